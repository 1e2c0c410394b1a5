#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "ActionManager.h"
#include "FakeInputPlatform.h"
#include "InputManager.h"
#include "MovieWriter.h"
#include "RQ3UI.h"
#include "SceneManager.h"
#include "SheepAPITestSupport.h"
#include "VideoPlayer.h"
#include "Window.h"

// Scripts playing movies on the game's one movie player, with and without waiting for them.
namespace
{
    class SheepAPIMovieThreadTest : public SheepAPITest
    {
    protected:
        void SetUp() override
        {
            SheepAPITest::SetUp();
            mSavedResolution = Window::currentResolution;
            Window::currentResolution = { 1920, 1080 };
            StartFakeInput(gInputManager);
            // Six pictures at ten a second.
            MovieOptions options;
            options.width = 64;
            options.height = 48;
            options.frameCount = 6;
            options.frameRate = 10;
            const std::string path = game.Path("Assets/intro.bik");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            ASSERT_TRUE(WriteMovie(path, options));
        }

        void TearDown() override
        {
            SheepAPITest::TearDown();
            {
                StdoutCapture quiet;
                gSceneManager.Shutdown();
            }
            gActionManager.ResetPlayState();
            gInputManager.Init(nullptr, 0, kFakeInputPlatform);
            gInputManager.UnlockMouse();
            Window::currentResolution = mSavedResolution;
        }

        std::string RunStatements(const std::string& statements)
        {
            WriteScript("MOVIES", "code { Main$() { " + statements + " } }\n");
            return Run("MOVIES");
        }

        // Game frames until the script has finished; false when it still has not after a
        // generous bound (not a timing).
        bool FramesUntilFinished()
        {
            const uint32_t start = SDL_GetTicks();
            while(finished == 0)
            {
                if(SDL_GetTicks() - start > 30000)
                {
                    return false;
                }
                gInputManager.Update();
                gSceneManager.Update(0.016f);
                SDL_Delay(2);
            }
            return true;
        }

        Window::Resolution mSavedResolution;
    };
}

TEST_F(SheepAPIMovieThreadTest, AWaitedMovieHoldsTheScriptUntilItEnds)
{
    struct Case { const char* statements; int sizing; bool shownAfterwards; };
    const std::vector<Case> cases = {
        { "wait PlayFullScreenMovie(\"intro\");", VideoPlayer::Fill, false },
        { "wait PlayMovie(\"intro\");", VideoPlayer::MovieSize, false },
        { "wait PlayFullScreenMovieX(\"intro\", 7);", VideoPlayer::Fill, false },
        // The player stays up after the end.
        { "wait PlayFullScreenMovieX(\"intro\", 0);", VideoPlayer::Fill, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        finished = 0;
        gApiTestLog.clear();
        RunStatements(std::string(c.statements) + " ApiTestRecordInt(1);");
        VideoPlayer* player = gRQ3UI.GetVideoPlayer();
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_EQ(player->GetSizingMode(), c.sizing);
        EXPECT_TRUE(gApiTestLog.empty());

        ASSERT_TRUE(FramesUntilFinished());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->IsActive(), c.shownAfterwards);
        EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));
        player->Hide();
    }
}

TEST_F(SheepAPIMovieThreadTest, WithoutWaitTheScriptGoesOnWhileTheMoviePlays)
{
    RunStatements("PlayFullScreenMovie(\"intro\"); ApiTestRecordInt(1);");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));
    EXPECT_TRUE(gRQ3UI.GetVideoPlayer()->IsPlaying());
    gRQ3UI.GetVideoPlayer()->Stop();
}

TEST_F(SheepAPIMovieThreadTest, AMovieThatCannotOpenEndsTheWaitAtOnce)
{
    const std::string printed = RunStatements("wait PlayMovie(\"nosuchmovie\"); ApiTestRecordInt(1);");
    EXPECT_NE(printed.find("No movie specified for the movie layer."), std::string::npos) << printed;
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));
    EXPECT_FALSE(gRQ3UI.GetVideoPlayer()->IsPlaying());
}

// While the current action is skipped no movie starts and nothing waits.
TEST_F(SheepAPIMovieThreadTest, WhileSkippingNoMovieStarts)
{
    gActionManager.RequestSkip();
    const std::string printed = RunStatements("wait PlayFullScreenMovie(\"intro\"); wait PlayFullScreenMovieX(\"intro\", 0);"
                                              " wait PlayMovie(\"intro\"); ApiTestRecordInt(1);");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));
    EXPECT_FALSE(gRQ3UI.GetVideoPlayer()->IsPlaying());
    EXPECT_FALSE(gRQ3UI.GetVideoPlayer()->IsActive());
}
