#include <cmath>
#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "MovieWriter.h"
#include "RendererWindowTest.h"
#include "SceneManager.h"
#include "Texture.h"
#include "VideoPlayer.h"

namespace
{
    bool Near(const Color32& a, const Color32& b)
    {
        return std::abs(a.GetR() - b.GetR()) <= 6 && std::abs(a.GetG() - b.GetG()) <= 6 && std::abs(a.GetB() - b.GetB()) <= 6;
    }

    std::string Describe(const Color32& c)
    {
        return std::to_string(c.GetR()) + "," + std::to_string(c.GetG()) + "," + std::to_string(c.GetB());
    }

    Color32 FrameColor(int frame)
    {
        uint8_t rgb[3];
        MovieFrameColor(frame, rgb);
        return Color32(rgb[0], rgb[1], rgb[2]);
    }

    // Movies drawn by the engine's renderer on a real window under Xvfb: pictures decoded
    // on the movie's threads, uploaded on this one, read back from the frame buffer.
    class MovieGLTest : public RendererWindowTest
    {
    protected:
        void SetUp() override
        {
            RendererWindowTest::SetUp();
            MovieOptions options;
            options.frameCount = 8;
            options.frameRate = 10;
            ASSERT_TRUE(WriteMovie(mFolder.Path("Assets/intro.bik"), options));
            mFolder.InitAssets();
            ASSERT_TRUE(StartRenderer());
        }

        void TearDown() override
        {
            gSceneManager.Shutdown();
            RendererWindowTest::TearDown();
        }

        // x from the left, y from the bottom.
        static Color32 At(const Texture& frame, int x, int y)
        {
            return frame.GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(kSize - 1 - y));
        }
    };
}

// Full screen: the 32 x 24 movie fills the 64-pixel window's width at its aspect, in a
// black letterbox; the pictures change as the movie plays, and its last picture stays on
// the screen once it ends.
TEST_F(MovieGLTest, FullScreenPicturesReachTheScreen)
{
    VideoPlayer* player = new VideoPlayer();
    int calls = 0;
    player->Play("intro", true, false, [&calls]() { ++calls; });
    ASSERT_TRUE(player->IsPlaying());
    gSceneManager.Update(0.016f);

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Near(At(*frame, 32, 32), FrameColor(0))) << Describe(At(*frame, 32, 32));
    EXPECT_TRUE(Near(At(*frame, 2, 12), FrameColor(0))) << Describe(At(*frame, 2, 12));
    // Above and below the movie: black.
    EXPECT_TRUE(Near(At(*frame, 32, 2), Color32::Black)) << Describe(At(*frame, 32, 2));
    EXPECT_TRUE(Near(At(*frame, 32, 61), Color32::Black)) << Describe(At(*frame, 32, 61));

    // Played to its end, drawn all the while (pictures in between may pass unseen on a
    // slow machine); then the last picture is drawn.
    const uint32_t start = SDL_GetTicks();
    while(calls == 0 && SDL_GetTicks() - start < 20000)
    {
        gSceneManager.Update(0.016f);
        frame = DrawFrame();
        SDL_Delay(5);
    }
    ASSERT_EQ(calls, 1) << "the movie did not end within 20 s";
    EXPECT_FALSE(player->IsPlaying());
    gSceneManager.Update(0.016f);
    frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Near(At(*frame, 32, 32), FrameColor(7))) << Describe(At(*frame, 32, 32));
    EXPECT_TRUE(Near(At(*frame, 32, 2), Color32::Black)) << Describe(At(*frame, 32, 2));
    player->Hide();
    EXPECT_EQ(calls, 1);
}
