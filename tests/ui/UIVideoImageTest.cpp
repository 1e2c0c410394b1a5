/*
 * Exercises a video image whose movie cannot be played, and checks the return value, the
 * completion callback and the picture left on the widget. Play reports failure twice over: it
 * returns false, and it has already run the callback by then, so callers that only wait for the
 * callback still go on.
 */
#include <gtest/gtest.h>

#include "Texture.h"
#include "UITestSupport.h"
#include "UIUtil.h"
#include "UIVideoImage.h"
#include "VideoState.h"

namespace
{
    class UIVideoImageTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            mGame = std::make_unique<TestGameFolder>();
            mGame->InitAssets();
            mVideo = UI::CreateWidgetActor<UIVideoImage>("Video", MakeCanvas("C", 0)->GetOwner());
        }

        // Actors are deleted while the game folder still exists. The base TearDown shuts the scene
        // manager down again, so Shutdown has to bear a second call.
        void TearDown() override
        {
            gSceneManager.Shutdown();
            mGame.reset();
            UITest::TearDown();
        }

        std::unique_ptr<TestGameFolder> mGame;
        UIVideoImage* mVideo = nullptr;
    };
}

// Movies do not open until the movie player exists: only the paths that do not play are tested.
TEST_F(UIVideoImageTest, MissingMovieCallsBackOnceAndKeepsThePicture)
{
    Texture picture(4, 4, Texture::Format::RGBA);
    mVideo->SetTexture(&picture);
    int calls = 0;
    EXPECT_FALSE(mVideo->Play("NOSUCHMOVIE", [&calls]() { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(mVideo->IsPlaying());
    EXPECT_EQ(mVideo->GetTexture(), &picture);

    // Nothing plays: Stop and the frame update call nothing.
    mVideo->Stop();
    mVideo->GetOwner()->Update(0.1f);
    EXPECT_EQ(calls, 1);
    // The picture is a local, while the widget lives until TearDown, so the widget must let go of
    // it here.
    mVideo->SetTexture(nullptr);
}

TEST_F(UIVideoImageTest, TransparentColourForm)
{
    int calls = 0;
    EXPECT_FALSE(mVideo->Play("NOSUCHMOVIE.AVI", Color32::Green, [&calls]() { ++calls; }));
    EXPECT_EQ(*mVideo->GetMaterial().GetColor("gDiscardColor"), Color32::Green);
    EXPECT_EQ(calls, 1);
    // A movie file that is there but cannot be opened fails the same way.
    mGame->Write("Assets/BROKEN.BIK", "not a movie");
    EXPECT_FALSE(mVideo->Play("BROKEN", [&calls]() { ++calls; }));
    EXPECT_EQ(calls, 2);
}

TEST_F(UIVideoImageTest, CallbackThatPlaysAgainKeepsItsOwnCallback)
{
    std::vector<std::string> log;
    std::function<void()> second = [&log]() { log.push_back("second"); };
    // The inner Play replaces the stored callback while the first is still running. Each must run
    // once, in this order, and the later Stop must find nothing left to call.
    EXPECT_FALSE(mVideo->Play("FIRST", [&]() {
        log.push_back("first");
        mVideo->Play("SECOND", second);
    }));
    EXPECT_EQ(log, (std::vector<std::string>{ "first", "second" }));
    mVideo->Stop();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(UIVideoImageTest, ReportsTheImageTypeRecord)
{
    // Compared by address: the video image has no type record of its own and answers with that of
    // UIImage.
    EXPECT_EQ(&mVideo->GetTypeInfo(), &UIImage::sTypeInfo);
    VideoState state("");
    EXPECT_EQ(state.GetPlayState(), VideoState::Stopped);
    EXPECT_EQ(state.GetVideoTexture(), nullptr);
}
