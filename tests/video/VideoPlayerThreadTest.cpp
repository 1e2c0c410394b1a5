#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <SDL.h>

#include "InputManager.h"
#include "LayerManager.h"
#include "MovieTestSupport.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "Texture.h"
#include "UIImage.h"
#include "UIVideoImage.h"
#include "VideoPlayer.h"
#include "Window.h"

namespace
{
    constexpr int kEscape = SDL_SCANCODE_ESCAPE;

    const InputManager::Platform kStillMouse = {
        [] { },
        [](int* x, int* y) -> uint32_t { if(x) { *x = 0; } if(y) { *y = 0; } return 0; },
        [](int* x, int* y) -> uint32_t { if(x) { *x = 0; } if(y) { *y = 0; } return 0; },
        [](bool) { },
        [](int, int) { },
        [](bool) { },
    };

    // The video player on a window size without a window, a keyboard the test presses,
    // and every actor deleted afterwards.
    class VideoPlayerThreadTest : public MovieTest
    {
    protected:
        void SetUp() override
        {
            MovieTest::SetUp();
            mSavedResolution = Window::currentResolution;
            Window::currentResolution = { 1920, 1080 };
            mKeys.assign(SDL_NUM_SCANCODES, 0);
            gInputManager.Init(mKeys.data(), static_cast<int>(mKeys.size()), kStillMouse);
            mPlayer = new VideoPlayer();
        }

        void TearDown() override
        {
            gSceneManager.Shutdown();
            gInputManager.Init(nullptr, 0, kStillMouse);
            gInputManager.UnlockMouse();
            Window::currentResolution = mSavedResolution;
            MovieTest::TearDown();
        }

        // One frame of the game loop: input, then every actor.
        void Frame(bool escapeDown = false)
        {
            // What the platform's event pump leaves in the live array, read by the update.
            mKeys[kEscape] = escapeDown ? 1 : 0;
            gInputManager.Update();
            gSceneManager.Update(0.016f);
        }

        // Frames until the condition holds; false when it still does not after a generous bound.
        bool FramesUntil(const std::function<bool()>& condition)
        {
            return ::FramesUntil(condition, [this]() { Frame(); });
        }

        static Vector2 SizeOf(Component* widget)
        {
            return static_cast<RectTransform*>(widget->GetOwner()->GetTransform())->GetSizeDelta();
        }

        static MovieOptions Picture(int width, int height, int frames, const char* codec = "rawvideo")
        {
            MovieOptions options;
            options.width = width;
            options.height = height;
            options.frameCount = frames;
            options.frameRate = 10;
            options.videoCodec = codec;
            return options;
        }

        VideoPlayer* mPlayer = nullptr;
        std::vector<uint8_t> mKeys;
        Window::Resolution mSavedResolution;
    };
}

TEST_F(VideoPlayerThreadTest, StartsHiddenAboveEveryScreen)
{
    EXPECT_EQ(mPlayer->GetName(), "Video Player");
    EXPECT_FALSE(mPlayer->IsActive());
    EXPECT_EQ(mPlayer->GetLayer().GetName(), "MovieLayer");
    EXPECT_TRUE(mPlayer->GetLayer().PausesSFX());
    EXPECT_TRUE(mPlayer->GetLayer().PausesVO());
    EXPECT_TRUE(mPlayer->GetLayer().PausesAmbientAndMusic());
    EXPECT_EQ(mPlayer->GetLetterboxImage()->GetOwner()->GetName(), "Letterbox");
    EXPECT_EQ(mPlayer->GetVideoImage()->GetOwner()->GetName(), "Video");
    EXPECT_EQ(mPlayer->GetVideoImage()->GetTexture(), &Texture::Black);
    EXPECT_FALSE(mPlayer->IsPlaying());
    EXPECT_TRUE(mPlayer->GetAllowSkip());
}

TEST_F(VideoPlayerThreadTest, MissingMovieCallsDoneOnceAndShowsNothing)
{
    int calls = 0;
    StdoutCapture capture;
    mPlayer->Play("NOSUCHMOVIE", true, true, [&calls]() { ++calls; });
    const std::string output = capture.Stop();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(mPlayer->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack(&mPlayer->GetLayer()));
    // The unlock takes effect at the input's next update.
    gInputManager.Update();
    EXPECT_FALSE(gInputManager.IsMouseLocked());
    EXPECT_NE(output.find("PlayMovie: trying to play NOSUCHMOVIE"), std::string::npos) << output;
    EXPECT_NE(output.find("No movie specified for the movie layer."), std::string::npos) << output;

    // Names that would leave the game folder never open either.
    for(const char* name : { "../intro", "/tmp/intro.bik", "http://host/intro.bik" })
    {
        mPlayer->Play(name, true, true, [&calls]() { ++calls; });
    }
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(mPlayer->IsActive());
}

// A 320 x 240 movie full screen on a 1920 x 1080 window is shown at twice its size at
// most, over opaque black; Escape stops it, hides the player and calls done once.
TEST_F(VideoPlayerThreadTest, FullScreenMovieSizesAndEscapeSkips)
{
    WriteAsset("intro.bik", Picture(320, 240, 40));
    int calls = 0;
    mPlayer->Play("intro", true, true, [&calls]() { ++calls; });
    ASSERT_TRUE(mPlayer->IsPlaying());
    EXPECT_TRUE(mPlayer->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer(&mPlayer->GetLayer()));
    EXPECT_TRUE(gInputManager.IsMouseLocked());
    EXPECT_EQ(mPlayer->GetSizingMode(), VideoPlayer::Fill);

    Frame();
    Frame();
    EXPECT_EQ(SizeOf(mPlayer->GetLetterboxImage()), Vector2(640.0f, 480.0f));
    EXPECT_EQ(SizeOf(mPlayer->GetVideoImage()), Vector2(640.0f, 480.0f));
    ASSERT_NE(mPlayer->GetBackgroundImage()->GetMaterial().GetColor("uColor"), nullptr);
    EXPECT_EQ(*mPlayer->GetBackgroundImage()->GetMaterial().GetColor("uColor"), Color32::Black);
    Texture* picture = mPlayer->GetVideoImage()->GetTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 320u);

    Frame(true);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(mPlayer->IsPlaying());
    EXPECT_FALSE(mPlayer->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack(&mPlayer->GetLayer()));
    // The unlock takes effect at the input's next update.
    gInputManager.Update();
    EXPECT_FALSE(gInputManager.IsMouseLocked());
    // The last picture stays with the widget.
    EXPECT_EQ(mPlayer->GetVideoImage()->GetTexture(), picture);
    Frame(false);
    Frame(true);
    EXPECT_EQ(calls, 1);
}

// Not full screen: the movie's own size over the game dimmed by black at alpha 160; while
// skipping is off Escape does nothing; without hide-when-done the player stays up after
// the movie ends, until it is hidden.
TEST_F(VideoPlayerThreadTest, WindowedMovieStaysUntilHidden)
{
    WriteAsset("clip.bik", Picture(640, 480, 6, "mpeg4"));
    mPlayer->SetAllowSkip(false);
    int calls = 0;
    mPlayer->Play("clip", false, false, [&calls]() { ++calls; });
    ASSERT_TRUE(mPlayer->IsPlaying());
    EXPECT_EQ(mPlayer->GetSizingMode(), VideoPlayer::MovieSize);
    Frame();
    EXPECT_EQ(SizeOf(mPlayer->GetLetterboxImage()), Vector2(640.0f, 480.0f));
    EXPECT_EQ(SizeOf(mPlayer->GetVideoImage()), Vector2(640.0f, 480.0f));
    ASSERT_NE(mPlayer->GetBackgroundImage()->GetMaterial().GetColor("uColor"), nullptr);
    EXPECT_EQ(*mPlayer->GetBackgroundImage()->GetMaterial().GetColor("uColor"), Color32(0, 0, 0, 160));
    Frame(true);
    EXPECT_TRUE(mPlayer->IsPlaying());
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(FramesUntil([&calls]() { return calls == 1; }));
    EXPECT_FALSE(mPlayer->IsPlaying());
    EXPECT_TRUE(mPlayer->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer(&mPlayer->GetLayer()));
    mPlayer->Hide();
    EXPECT_FALSE(mPlayer->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack(&mPlayer->GetLayer()));
    // The unlock takes effect at the input's next update.
    gInputManager.Update();
    EXPECT_FALSE(gInputManager.IsMouseLocked());
    EXPECT_EQ(calls, 1);
}

// A second Play ends the first movie (its done runs) before the new one starts; a done
// that plays the next movie chains them, as the opening movies do.
TEST_F(VideoPlayerThreadTest, PlayingAgainEndsTheFirstMovie)
{
    WriteAsset("Halvern.avi", SoundOnly(2.0));
    WriteAsset("intro.bik", Picture(32, 24, 30));
    std::vector<std::string> log;
    mPlayer->Play("Halvern.avi", true, true, [&]() { log.push_back("first"); });
    ASSERT_TRUE(mPlayer->IsPlaying());
    mPlayer->Play("intro.bik", true, true, [&]() { log.push_back("second"); });
    EXPECT_EQ(log, std::vector<std::string>{ "first" });
    EXPECT_TRUE(mPlayer->IsPlaying());
    EXPECT_TRUE(mPlayer->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer(&mPlayer->GetLayer()));
    mPlayer->Stop();
    EXPECT_EQ(log, (std::vector<std::string>{ "first", "second" }));
    EXPECT_FALSE(mPlayer->IsActive());

    // Chained: the sound-only movie ends by itself, then the next one plays.
    log.clear();
    WriteAsset("short.avi", SoundOnly(0.3));
    mPlayer->Play("short.avi", true, true, [&]() {
        log.push_back("short");
        mPlayer->Play("intro.bik", true, true, [&]() { log.push_back("intro"); });
    });
    ASSERT_TRUE(FramesUntil([&log]() { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{ "short", "intro" }));
    EXPECT_FALSE(mPlayer->IsActive());
}

// The player deleted while its movie plays (the scene manager's shutdown) stops the
// movie's threads; its done no longer runs.
TEST_F(VideoPlayerThreadTest, DeletedWhilePlaying)
{
    WriteAsset("intro.bik", VideoWithSound(40));
    int calls = 0;
    mPlayer->Play("intro", true, true, [&calls]() { ++calls; });
    ASSERT_TRUE(mPlayer->IsPlaying());
    Frame();
    gSceneManager.Shutdown();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(gLayerManager.IsLayerInStack("MovieLayer"));
}
