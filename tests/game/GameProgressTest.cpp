/*
 * Checks the global game progress: score events and limits, the counters and flags with their key
 * rules, and the move from one timeblock to the next. The plain fixture resets the object and
 * names Rowan as the player character; InitWith adds a score table and game config where a test
 * needs them. The second fixture builds on it with scene loading, since ending a timeblock waits
 * for the scene to unload and starting one leads to a new load.
 */
#include <gtest/gtest.h>

#include "SceneTestAccess.h"
#include "GameProgress.h"
#include "LocationManager.h"
#include "MainThreadPump.h"
#include "RQ3UI.h"
#include "SceneManager.h"
#include "ThreadUtil.h"
#include "ReportManager.h"
#include "Scene.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "TimeblockScreen.h"
#include "UIButton.h"

namespace
{
    class GameProgressTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            gGameProgress = GameProgress();
            // Counter calls that name no actor count for this character.
            SceneTestAccess::SetEgoName("Rowan");
        }
        void TearDown() override
        {
            gGameProgress = GameProgress();
            SceneTestAccess::SetEgoName("");
        }

        // Reads the score table and game config written into a fresh game folder.
        void InitWith(const std::string& scores, const std::string& gameCfg)
        {
            // An empty text means the file is not written at all, which lets a test see the
            // defaults.
            if(!scores.empty())
            {
                mFolder.Write("Assets/Scores.txt", scores);
            }
            if(!gameCfg.empty())
            {
                mFolder.Write("Assets/GAME.CFG", gameCfg);
            }
            // The files have to be there first, because Init reads the score table and the config
            // through the assets.
            mFolder.InitAssets();
            gGameProgress.Init();
        }

        TestGameFolder mFolder;
    };
}

TEST_F(GameProgressTest, ScoreEventsCountOnceAndTheScoreStaysInRange)
{
    // One line may hold several entries, and sections do not keep names apart: FoundKey in the
    // second section replaces the 10 from the first with 25.
    InitWith("[SECTION1]\nFoundKey=10, Bribe=-30\n[Other Day1]\nBig = 500\nFoundKey = 25\nWord = abc\n",
             "[Logic]\nMax Score = 100\n");
    EXPECT_EQ(gGameProgress.GetMaxScore(), 100);

    // A later entry replaces the points; any letter case grants the same event once.
    gGameProgress.ChangeScore("FoundKey");
    EXPECT_EQ(gGameProgress.GetScore(), 25);
    gGameProgress.ChangeScore("FOUNDKEY");
    gGameProgress.ChangeScore("foundkey");
    EXPECT_EQ(gGameProgress.GetScore(), 25);
    // Never below 0, never above the maximum; text that is no number is worth 0.
    gGameProgress.ChangeScore("Bribe");
    // 25 - 30 would be -5, so the score stops at 0.
    EXPECT_EQ(gGameProgress.GetScore(), 0);
    gGameProgress.ChangeScore("Big");
    // 0 + 500 stops at the configured maximum of 100.
    EXPECT_EQ(gGameProgress.GetScore(), 100);
    gGameProgress.ChangeScore("Word");
    EXPECT_EQ(gGameProgress.GetScore(), 100);

    gGameProgress.SetScore(-5);
    EXPECT_EQ(gGameProgress.GetScore(), 0);
    gGameProgress.SetScore(10000);
    EXPECT_EQ(gGameProgress.GetScore(), 100);
    gGameProgress.IncreaseScore(-40);
    EXPECT_EQ(gGameProgress.GetScore(), 60);
    // 60 + 2147483647 does not fit in 32 bits, so the limit has to hold without a plain 32-bit
    // addition coming first.
    gGameProgress.IncreaseScore(INT32_MAX);
    EXPECT_EQ(gGameProgress.GetScore(), 100);
}

TEST_F(GameProgressTest, UnknownScoreNamesAreReportedAndChangeNothing)
{
    // Without "GAME.CFG" the maximum stays at its default.
    InitWith("[S]\nKnown=5\n", "");
    EXPECT_EQ(gGameProgress.GetMaxScore(), 965);
    // Granted before the capture starts, so that the score has a value for the unknown name to
    // leave alone.
    gGameProgress.ChangeScore("Known");
    StdoutCapture capture;
    gGameProgress.ChangeScore("Unknown");
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("Illegal score name (Unknown)"), std::string::npos) << output;
    EXPECT_EQ(gGameProgress.GetScore(), 5);
}

TEST_F(GameProgressTest, CountersShareConcatenatedKeysWithoutRegardToCase)
{
    // The key is the three names joined, "RowanDOOROPEN", compared without regard to case.
    gGameProgress.IncNounVerbCount("Rowan", "DOOR", "OPEN");
    EXPECT_EQ(gGameProgress.GetNounVerbCount("rowan", "door", "open"), 1);
    // The two-argument forms act for the current player character.
    gGameProgress.IncNounVerbCount("door", "OPEN");
    // 2, because the call without an actor fills in Rowan and so reaches the counter raised above.
    EXPECT_EQ(gGameProgress.GetNounVerbCount("DOOR", "open"), 2);
    // Another split of the same letters is the same counter.
    EXPECT_EQ(gGameProgress.GetNounVerbCount("ROW", "ANDOOR", "OPEN"), 2);
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Nadia", "DOOR", "OPEN"), 0);

    // Negative counts are stored as given. This one belongs to Nadia, so the increment below, made
    // for Rowan, starts its own counter at 1.
    gGameProgress.SetTopicCount("Nadia", "Tulley", "T_BOOK", -3);
    gGameProgress.IncTopicCount("Tulley", "T_BOOK");
    EXPECT_EQ(gGameProgress.GetTopicCount("NADIA", "TULLEY", "t_book"), -3);
    EXPECT_EQ(gGameProgress.GetTopicCount("tulley", "t_book"), 1);

    gGameProgress.IncGameVariable("TwoMenState");
    EXPECT_EQ(gGameProgress.GetGameVariable("twomenstate"), 1);
    gGameProgress.SetGameVariable("TWOMENSTATE", 7);
    EXPECT_EQ(gGameProgress.GetGameVariable("TwoMenState"), 7);
    // A variable that was not set reads as 0.
    EXPECT_EQ(gGameProgress.GetGameVariable("Never"), 0);

    gGameProgress.mGameFlags.Set("UseCoordLER");
    EXPECT_TRUE(gGameProgress.GetFlag("usecoordler"));
    EXPECT_FALSE(gGameProgress.GetFlag("Other"));
}

TEST_F(GameProgressTest, ChatCountsLastOneTimeblock)
{
    gGameProgress.IncChatCount("Tulley");
    gGameProgress.SetChatCount("Denny", 4);
    gGameProgress.IncTopicCount("Tulley", "T_BOOK");
    gGameProgress.IncNounVerbCount("Tulley", "Talk");
    EXPECT_EQ(gGameProgress.GetChatCount("TULLEY"), 1);

    // The change of timeblock itself clears the chat counts, including Denny's, which was set
    // directly; topic and noun-verb counts stay.
    gGameProgress.SetTimeblock(Timeblock(2, 14));
    EXPECT_EQ(gGameProgress.GetTimeblock(), Timeblock(2, 14));
    // A fresh GameProgress starts at Timeblock(1, 10), so that becomes the last timeblock after a
    // single change.
    EXPECT_EQ(gGameProgress.GetLastTimeblock(), Timeblock(1, 10));
    EXPECT_EQ(gGameProgress.GetChatCount("Tulley"), 0);
    EXPECT_EQ(gGameProgress.GetChatCount("Denny"), 0);
    EXPECT_EQ(gGameProgress.GetTopicCount("Tulley", "T_BOOK"), 1);
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Tulley", "Talk"), 1);
}

TEST_F(GameProgressTest, TimeblockDisplayNamesComeFromTheLocalizer)
{
    gGameProgress.SetTimeblock(Timeblock(2, 14));
    // Without a strings table the key itself is the answer.
    EXPECT_EQ(gGameProgress.GetTimeblockDisplayName(), "Day202P");
    EXPECT_EQ(gGameProgress.GetTimeblockDisplayName("110A"), "Day110A");
}

namespace
{
    // Adds the scene and location managers to the fixture above, for tests that take a whole
    // timeblock change through scene unloading and loading.
    class GameProgressTimeblockTest : public GameProgressTest
    {
    protected:
        void SetUp() override
        {
            // The base class goes first here and last in TearDown, so the scene is gone before the
            // progress and the player character are reset.
            GameProgressTest::SetUp();
            ThreadUtil::Init();
            gLocationManager = LocationManager();
        }
        void TearDown() override
        {
            gSceneManager.UnloadScene(nullptr);
            gSceneManager.UpdateLoading();
            // The screens a change makes (movie player, computer) outlive scene loads.
            gSceneManager.Shutdown();
            gLocationManager = LocationManager();
            GameProgressTest::TearDown();
        }

        static void LoadPending()
        {
            // Both conditions are needed, since an idle loader may also mean that there is no
            // scene. The result is dropped, so the test checks GetScene afterwards.
            PumpMainThreadUntil([] { return !gSceneManager.IsLoading() && gSceneManager.GetScene() != nullptr; });
        }
    };
}

TEST_F(GameProgressTimeblockTest, AChangeEndsOneBlockAndStartsTheNext)
{
    // The location decides which scene the new timeblock loads at the end of this test.
    gLocationManager.SetLocation("R25");
    // Set before the chat is counted, as a later change would clear the count.
    gGameProgress.SetTimeblock(Timeblock(1, 10));
    gGameProgress.IncChatCount("Tulley");
    gGameProgress.IncTopicCount("Tulley", "T_BOOK");
    gSceneManager.LoadScene("R25", nullptr, true);
    LoadPending();
    ASSERT_NE(gSceneManager.GetScene(), nullptr);

    // One capture spans the end of the old block and the start of the new one, so the order of the
    // two movies can be read from a single text.
    StdoutCapture capture;
    int ended = 0;
    gGameProgress.EndCurrentTimeblock([&ended] { ++ended; });
    EXPECT_TRUE(gGameProgress.IsChangingTimeblock());
    // The end movie waits for the scene to go.
    EXPECT_EQ(ended, 0);
    // Carries out the unload that EndCurrentTimeblock asked for. Only then does the end movie run
    // and the callback come, while the change itself stays open until the next block has started.
    gSceneManager.UpdateLoading();
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(gGameProgress.IsChangingTimeblock());

    int started = 0;
    gGameProgress.StartTimeblock(Timeblock(1, 12), false, [&started] { ++started; });
    // The new block's card waits for the player's Continue.
    EXPECT_EQ(started, 0);
    TimeblockScreen* card = gRQ3UI.GetTimeblockScreen();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->GetContinueButton()->IsEnabled());
    // Pressing finishes the change within the call: the callback has run and IsChangingTimeblock
    // is false with no further update.
    card->GetContinueButton()->Press();
    const std::string output = capture.Stop();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(gGameProgress.IsChangingTimeblock());
    EXPECT_EQ(gGameProgress.GetTimeblock(), Timeblock(1, 12));
    EXPECT_EQ(gGameProgress.GetLastTimeblock(), Timeblock(1, 10));
    EXPECT_EQ(gGameProgress.GetChatCount("Tulley"), 0);
    EXPECT_EQ(gGameProgress.GetTopicCount("Tulley", "T_BOOK"), 1);
    // The old block's end movie, then the new block's begin movie.
    const size_t endMovie = output.find("110Aend");
    // Timeblock(1, 12) is noon, which is written 112P.
    const size_t beginMovie = output.find("112Pbegin");
    EXPECT_NE(endMovie, std::string::npos) << output;
    // Has to be checked besides the order: npos is the largest size_t, so a missing begin movie
    // would still pass the comparison below.
    EXPECT_NE(beginMovie, std::string::npos) << output;
    EXPECT_LT(endMovie, beginMovie);

    // The change is over before the scene of the location has loaded.
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);
    LoadPending();
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), "R25");
}
