#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "ActionManager.h"
#include "Animation.h"
#include "AnimationWriter.h"
#include "Animator.h"
#include "AssetManager.h"
#include "FakeInputPlatform.h"
#include "InputManager.h"
#include "MovieWriter.h"
#include "RQ3UI.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SheepAPITestSupport.h"
#include "ShownCaptions.h"
#include "TestSupport.h"
#include "VideoHelper.h"
#include "VideoPlayer.h"
#include "Window.h"

extern "C"
{
#include <libavutil/log.h>
}

// Scripts playing movies through the one movie player, with the movies' aliases and their
// caption animations on the global animator.
namespace
{
    class SheepAPIMovieThreadTest : public SheepAPITest
    {
    protected:
        void SetUp() override
        {
            SheepAPITest::SetUp();
            mSavedResolution = Window::currentResolution;
            Window::currentResolution = { 1280, 960 };
            StartFakeInput(gInputManager);
            // FFmpeg describes every movie it opens below that level.
            mSavedLogLevel = av_log_get_level();
            av_log_set_level(AV_LOG_WARNING);
        }

        void TearDown() override
        {
            // The player and the global animator go before the movies' captions are unloaded.
            {
                StdoutCapture quiet;
                gSceneManager.Shutdown();
            }
            gRQ3UI.ForgetActors();
            gRQ3UI.HideAllCaptions();
            Scene::ForgetGlobalAnimator();
            SheepAPITest::TearDown();
            gActionManager.ResetPlayState();
            gFakeInput.nextKeys.assign(SDL_NUM_SCANCODES, 0);
            gInputManager.UnlockMouse();
            gInputManager.Update();
            gInputManager.Init(nullptr, 0, kFakeInputPlatform);
            Window::currentResolution = mSavedResolution;
            av_log_set_level(mSavedLogLevel);
        }

        // A small picture movie of that many frames at 10 a second, in the game's assets.
        void WriteMovie(const std::string& fileName, int frames = 4)
        {
            MovieOptions options;
            options.frameCount = frames;
            options.frameRate = 10;
            const std::string path = game.Path("Assets/" + fileName);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            ASSERT_TRUE(::WriteMovie(path, options)) << fileName;
        }

        // A caption animation ("<name>.YAK") whose first frame shows the text.
        void WriteCaptions(const std::string& name, const std::string& text)
        {
            AnimationWriter writer;
            writer.frameCount = 100;
            writer.Add("RQ3", { "0, SPEAKERCAPTION, 90, NARRATOR, " + text });
            game.Write("Assets/" + name + ".YAK", writer.Write());
        }

        // Runs a script function with the movie player's "Generic" lines captured too.
        std::string RunMovie(const std::string& name, const std::string& function = "Main$")
        {
            LogStreamsToStdout generic({ "Generic" });
            return Run(name, function);
        }

        std::string RunStatements(const std::string& statements)
        {
            gApiTestLog.clear();
            WriteScript("MOVIE", "code { Main$() { " + statements + " ApiTestRecordString(\"on\"); } }\n");
            return RunMovie("MOVIE");
        }

        // One frame of the game loop: input, then every actor.
        void Frame(bool escapeDown = false)
        {
            gFakeInput.nextKeys[SDL_SCANCODE_ESCAPE] = escapeDown ? 1 : 0;
            gInputManager.Update();
            gSceneManager.Update(0.016f);
        }

        // Frames until the condition holds; false after a generous bound (not a timing).
        bool FramesUntil(const std::function<bool()>& condition)
        {
            return ::FramesUntil(condition, [this]() { Frame(); });
        }

        // The captions on the screen, as "speaker: text".
        static std::vector<std::string> NewCaptions() { return ShownCaptions::Lines(); }

        // The running states of the global animator, by animation name (asset names are kept
        // in upper case).
        static std::vector<std::string> CaptionAnimations()
        {
            std::vector<std::string> names;
            for(const AnimationState& state : Scene::GetGlobalAnimator()->GetStates())
            {
                if(!state.done && state.params.animation != nullptr)
                {
                    names.push_back(state.params.animation->GetName());
                }
            }
            return names;
        }

        static VideoPlayer* Player() { return gRQ3UI.GetVideoPlayer(); }

        ShownCaptions mShownCaptions { game };
        Window::Resolution mSavedResolution;
        int mSavedLogLevel = 0;
    };

    std::string Trying(const std::string& file)
    {
        return "PlayMovie: trying to play " + file + "\n";
    }
}

// The short names of the table play their listed files, whatever their case, directory or
// extension; other names reach the player as given.
TEST_F(SheepAPIMovieThreadTest, AliasesNameTheFilesToPlay)
{
    const std::string missing = "No movie specified for the movie layer.\n";
    struct Case { const char* name; std::string file; };
    const std::vector<Case> cases = {
        { "Day3-a", "day3-a.bik" },
        { "DAY3-A", "day3-a.bik" },
        { "Movies/day3-A.bik", "day3-a.bik" },
        { "202AEnd", "202aend.bik" },
        { "205pend", "205PEND.BIK" },
        { "212PBegin", "212pBegin.bik" },
        { "310ABEGIN", "310abegin.bik" },
        { "Day2-2", "day2-2.bik" },
        { "day3-9", "day3-9.bik" },
        { "Day3-B", "day3-b.bik" },
        { "Day3-c", "Day3-c" },
        { "Movies/Intro.avi", "Movies/Intro.avi" },
        { "202A", "202A" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // None of the files exists: each call ends its wait at once.
        EXPECT_EQ(RunStatements(std::string("wait PlayMovie(\"") + c.name + "\");"), Trying(c.file) + missing);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_FALSE(Player()->IsActive());
    }
}

TEST_F(SheepAPIMovieThreadTest, AWaitHoldsUntilTheMovieEndsWithItsCaptions)
{
    WriteMovie("day3-a.bik");
    WriteCaptions("Day3-a", "Long ago");
    gRQ3UI.AddCaption("left over", "GABE");

    EXPECT_EQ(RunStatements("wait PlayMovie(\"Day3-a\");"), Trying("day3-a.bik"));
    EXPECT_TRUE(gApiTestLog.empty());
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(Player()->IsPlaying());
    EXPECT_TRUE(Player()->IsActive());
    // At the movie's own size.
    EXPECT_EQ(Player()->GetSizingMode(), VideoPlayer::MovieSize);
    // The captions run on the global animator, their sounds as dialogue.
    EXPECT_EQ(CaptionAnimations(), std::vector<std::string>{ "DAY3-A.YAK" });
    EXPECT_EQ(Scene::GetGlobalAnimator()->GetStates()[0].params.audioType, 1);
    EXPECT_EQ(NewCaptions(), (std::vector<std::string>{ "GABE: left over", "NARRATOR: Long ago" }));

    ASSERT_TRUE(FramesUntil([this] { return finished == 1; }));
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_FALSE(Player()->IsActive());
    EXPECT_TRUE(NewCaptions().empty());
    EXPECT_TRUE(CaptionAnimations().empty());
}

TEST_F(SheepAPIMovieThreadTest, OutsideAWaitTheScriptGoesOnWhileTheMoviePlays)
{
    WriteMovie("LOOSE.nut");
    EXPECT_EQ(RunStatements("PlayFullScreenMovie(\"LOOSE.nut\");"), Trying("LOOSE.nut"));
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Player()->IsPlaying());
    EXPECT_EQ(Player()->GetSizingMode(), VideoPlayer::Fill);
    // No caption animation: the movie plays without captions.
    EXPECT_TRUE(CaptionAnimations().empty());
    ASSERT_TRUE(FramesUntil([] { return !Player()->IsActive(); }));
    EXPECT_FALSE(Player()->IsPlaying());
}

// Whether the player hides at the end is the script's choice with PlayFullScreenMovieX.
TEST_F(SheepAPIMovieThreadTest, PlayFullScreenMovieXMayLeaveThePlayerShown)
{
    WriteMovie("SHORT.nut", 2);
    struct Case { const char* statements; bool shownAfter; };
    const std::vector<Case> cases = {
        { "wait PlayFullScreenMovieX(\"SHORT.nut\", 0);", true },
        { "wait PlayFullScreenMovieX(\"SHORT.nut\", 7);", false },
        { "wait PlayFullScreenMovie(\"SHORT.nut\");", false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        finished = 0;
        EXPECT_EQ(RunStatements(c.statements), Trying("SHORT.nut"));
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(Player()->GetSizingMode(), VideoPlayer::Fill);
        ASSERT_TRUE(FramesUntil([this] { return finished == 1; }));
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_FALSE(Player()->IsPlaying());
        EXPECT_EQ(Player()->IsActive(), c.shownAfter);
        Player()->Hide();
    }
}

TEST_F(SheepAPIMovieThreadTest, TheSkipKeyEndsTheWait)
{
    WriteMovie("LONG.nut", 200);
    EXPECT_EQ(RunStatements("wait PlayFullScreenMovie(\"LONG.nut\");"), Trying("LONG.nut"));
    ASSERT_TRUE(Player()->IsPlaying());
    Frame();
    EXPECT_EQ(finished, 0);
    Frame(true);
    Frame();
    ASSERT_TRUE(FramesUntil([this] { return finished == 1; }));
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_FALSE(Player()->IsActive());
}

// A new movie ends the one playing: its waiting script goes on and its captions go.
TEST_F(SheepAPIMovieThreadTest, ANewMovieEndsThePlayingOne)
{
    WriteMovie("212pBegin.bik", 200);
    WriteMovie("day3-b.bik", 2);
    WriteCaptions("212PBegin", "First");
    WriteCaptions("day3-B", "Second");
    WriteScript("FIRST", "code { Main$() { wait PlayMovie(\"212PBegin\"); ApiTestRecordString(\"first over\"); } }\n");
    WriteScript("SECOND", "code { Main$() { wait PlayFullScreenMovie(\"day3-B\"); ApiTestRecordString(\"second over\"); } }\n");

    EXPECT_EQ(RunMovie("FIRST"), Trying("212pBegin.bik"));
    // The captions are named after the movie as given ("212PBegin.YAK" is found), not after
    // its file ("212pBegin").
    EXPECT_EQ(CaptionAnimations(), std::vector<std::string>{ "212PBEGIN.YAK" });
    EXPECT_EQ(NewCaptions(), std::vector<std::string>{ "NARRATOR: First" });

    EXPECT_EQ(RunMovie("SECOND"), Trying("day3-b.bik"));
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:first over" });
    EXPECT_EQ(CaptionAnimations(), std::vector<std::string>{ "DAY3-B.YAK" });
    EXPECT_EQ(NewCaptions(), std::vector<std::string>{ "NARRATOR: Second" });
    EXPECT_TRUE(Player()->IsPlaying());

    ASSERT_TRUE(FramesUntil([this] { return finished == 2; }));
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:first over", "string:second over" }));
    EXPECT_TRUE(NewCaptions().empty());
}

// A movie that cannot open calls back at once and starts no captions, even when they exist.
TEST_F(SheepAPIMovieThreadTest, AMovieThatCannotOpenStartsNoCaptions)
{
    WriteCaptions("NOSUCH", "Never");
    int calls = 0;
    {
        StdoutCapture quiet;
        VideoHelper::PlayVideoWithCaptions("NOSUCH", true, true, [&calls]() { ++calls; });
        // An empty callback is allowed.
        VideoHelper::PlayVideoWithCaptions("NOSUCH", false, true, nullptr);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(CaptionAnimations().empty());
    EXPECT_TRUE(NewCaptions().empty());
    EXPECT_FALSE(Player()->IsActive());
}

TEST_F(SheepAPIMovieThreadTest, ASkippedActionShowsNoMovieAndHoldsNoWait)
{
    WriteMovie("day3-a.bik");
    gActionManager.RequestSkip();
    EXPECT_EQ(RunStatements("wait PlayMovie(\"Day3-a\"); wait PlayFullScreenMovie(\"Day3-a\"); "
                            "wait PlayFullScreenMovieX(\"Day3-a\", 0);"),
              "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Player()->IsActive());
    EXPECT_FALSE(Player()->IsPlaying());
}

// A movie that cannot open calls back at once; when that callback starts the next movie (as
// a time-block change does), only the next movie's captions run.
TEST_F(SheepAPIMovieThreadTest, AFailedMovieWhoseCallbackStartsAnotherLeavesOnlyItsCaptions)
{
    WriteMovie("day3-b.bik", 8);
    WriteCaptions("NOSUCH", "Never");
    WriteCaptions("Day3-b", "Next");
    bool nextOver = false;
    {
        StdoutCapture quiet;
        VideoHelper::PlayVideoWithCaptions("NOSUCH", true, true, [&nextOver]() {
            VideoHelper::PlayVideoWithCaptions("Day3-b", true, true, [&nextOver]() { nextOver = true; });
        });
    }
    EXPECT_TRUE(Player()->IsPlaying());
    EXPECT_EQ(CaptionAnimations(), std::vector<std::string>{ "DAY3-B.YAK" });
    EXPECT_EQ(NewCaptions(), std::vector<std::string>{ "NARRATOR: Next" });

    ASSERT_TRUE(FramesUntil([&nextOver] { return nextOver; }));
    EXPECT_TRUE(CaptionAnimations().empty());
    EXPECT_TRUE(NewCaptions().empty());
}

// The captions run on the global animator, which outlives scenes: unloading the scene's
// assets while the movie plays leaves them running until the movie ends.
TEST_F(SheepAPIMovieThreadTest, CaptionsOutliveASceneUnloadDuringTheMovie)
{
    WriteMovie("day3-a.bik", 6);
    WriteCaptions("Day3-a", "Long ago");
    EXPECT_EQ(RunStatements("PlayMovie(\"Day3-a\");"), Trying("day3-a.bik"));
    ASSERT_EQ(CaptionAnimations(), std::vector<std::string>{ "DAY3-A.YAK" });
    EXPECT_EQ(Scene::GetGlobalAnimator()->GetStates()[0].params.animation->GetScope(), AssetScope::Global);

    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    Frame();
    EXPECT_EQ(CaptionAnimations(), std::vector<std::string>{ "DAY3-A.YAK" });
    EXPECT_EQ(NewCaptions(), std::vector<std::string>{ "NARRATOR: Long ago" });

    // The player hides itself as the movie ends, before its completion runs.
    ASSERT_TRUE(FramesUntil([] { return !Player()->IsActive(); }));
    EXPECT_TRUE(CaptionAnimations().empty());
    EXPECT_TRUE(NewCaptions().empty());
}
