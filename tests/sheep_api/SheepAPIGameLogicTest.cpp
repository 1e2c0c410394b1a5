/*
 * Runs short scripts against the engine's global story state and checks each of them from up to
 * three sides: the text that Run returns, the entries the ApiTestRecord functions leave in
 * gApiTestLog, and the state read back directly in C++. The simpler suite needs nothing but a
 * script, while the one built on it adds verbs, an action table and an ego for the functions that
 * count or trigger noun-verb pairs. The globals outlive a test, so each fixture or loop puts them
 * back before the next case. Waiting is tested by advancing the timers by hand, so no test depends
 * on the real clock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ActionBar.h"
#include "ActionManager.h"
#include "GameProgress.h"
#include "GameTimers.h"
#include "ImageWriters.h"
#include "Kelvane.h"
#include "NvcWriter.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "Timers.h"
#include "VerbManager.h"

// Scripts reading and changing the story state, waiting on timers and drawing random numbers.
namespace
{
    class SheepAPIGameLogicTest : public SheepAPITest
    {
    protected:
        // Score and flags sit in the global gGameProgress and would leak into the next case. Only
        // these two flags are cleared by name, so a test that sets another should add it here or
        // assign a fresh GameProgress, as the later tests do.
        void TearDown() override
        {
            gGameProgress.SetScore(0);
            for(const char* flag : { "DoorOpen", "Lamp" }) { gGameProgress.mGameFlags.Clear(flag); }
            SheepAPITest::TearDown();
        }

        // Runs one statement list as Main$.
        std::string RunStatements(const std::string& statements)
        {
            // The name LOGIC is part of the expected error texts, such as "An error occurred while
            // executing LOGIC:Main$", so the two have to change together.
            WriteScript("LOGIC", "code { Main$() { " + statements + " } }\n");
            return Run("LOGIC");
        }
    };

    // With a verb table of verbs and topics, an action table, and Rowan as the player character.
    class SheepAPIStoryCountsTest : public SheepAPIGameLogicTest
    {
    protected:
        void SetUp() override
        {
            SheepAPIGameLogicTest::SetUp();
            // A plain grey picture of 8 by 4 pixels at three bytes each, 96 bytes in all. The
            // three verbs below name it as their icon, and it is written before the verb manager
            // starts.
            BmpImage icon;
            icon.width = 8;
            icon.height = 4;
            icon.pixels.assign(8 * 4 * 3, 0x80);
            const std::vector<uint8_t> iconBytes = WriteBmp(icon);
            game.Dir().Write("Assets/ICON.BMP", iconBytes.data(), iconBytes.size());
            game.Write("Assets/VERBS.TXT", VerbsWriter()
                .Icon("OPEN", { "up = ICON" })
                .Icon("LOOK", { "up = ICON" })
                .Icon("T_WEATHER", { "up = ICON", "type = topic" })
                .Text());
            // Nouns in table order: DOOR 0, GABE 1; verbs: OPEN 0, LOOK 1, T_WEATHER 2.
            game.Write("Assets/LOGIC_ALL.NVC", NvcWriter()
                .Scripted("DOOR", "OPEN", "ALL", "ApiTestRecordString(\"opened\");")
                .Action("DOOR", "LOOK", "ALL")
                .Action("GABE", "T_WEATHER", "ALL")
                .Text());
            // Starts from an empty manager, so verbs left by an earlier test cannot mix with the
            // three written above. VERBS.TXT must already be on disk when Init runs.
            gVerbManager = VerbManager();
            {
                StdoutCapture quiet;
                gVerbManager.Init();
            }
            SceneTestAccess::SetEgoName("Rowan");
        }

        // The action table is an asset of the scene's scope, which writing a script unloads:
        // it is merged again after.
        std::string RunStatements(const std::string& statements)
        {
            // Hides the simpler version of the base class, so tests of this suite get the action
            // table merged with every script they run.
            WriteScript("LOGIC", "code { Main$() { " + statements + " } }\n");
            {
                // The capture ends with the block, before Run, so what merging the table prints
                // stays out of the text the cases compare. Clearing first keeps the same actions
                // from being merged twice.
                StdoutCapture quiet;
                gActionManager.ClearActionSets();
                gActionManager.AddActionSet("LOGIC_ALL.NVC");
            }
            return Run("LOGIC");
        }

        // The action sets, the verbs and the ego's name are global too, so they are emptied here
        // for the suites that follow.
        void TearDown() override
        {
            SheepAPIGameLogicTest::TearDown();
            gActionManager.ClearActionSets();
            gVerbManager = VerbManager();
            SceneTestAccess::SetEgoName("");
        }

        // The index of a name in the action manager's noun or verb table, in decimal.
        static std::string IndexOf(const std::string& name, bool noun)
        {
            // Eight slots cover the two nouns and three verbs of the table. The index is looked up
            // instead of assumed, and returned as text because the cases splice it into script
            // source. A missing name fails the test without stopping it, and -1 goes into the
            // script instead.
            for(int i = 0; i < 8; ++i)
            {
                if((noun ? gActionManager.GetNoun(i) : gActionManager.GetVerb(i)) == name) { return std::to_string(i); }
            }
            ADD_FAILURE() << name;
            return "-1";
        }
    };
}

TEST_F(SheepAPIGameLogicTest, FlagsAndScoreLiveInTheGameProgress)
{
    // The log holds what the script itself read, the last three fields what C++ reads afterwards.
    // In the third case both flags are set and DOOROPEN is cleared: DoorOpen reads 0 although the
    // spelling differs, and Lamp stays set.
    struct Case { const char* statements; std::vector<std::string> log; bool doorOpen; bool lamp; int score; };
    const std::vector<Case> cases = {
        { "ApiTestRecordInt(GetFlag(\"DoorOpen\"));", { "int:0" }, false, false, 0 },
        { "SetFlag(\"DoorOpen\"); ApiTestRecordInt(GetFlag(\"DOOROPEN\"));", { "int:1" }, true, false, 0 },
        { "SetFlag(\"doorOpen\"); SetFlag(\"Lamp\"); ClearFlag(\"DOOROPEN\"); ApiTestRecordInt(GetFlag(\"DoorOpen\"));",
          { "int:0" }, false, true, 0 },
        { "SetScore(12); ApiTestRecordInt(GetScore());", { "int:12" }, false, false, 12 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        gApiTestLog.clear();
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(gApiTestLog, c.log);
        EXPECT_EQ(gGameProgress.GetFlag("DoorOpen"), c.doorOpen);
        EXPECT_EQ(gGameProgress.GetFlag("Lamp"), c.lamp);
        EXPECT_EQ(gGameProgress.GetScore(), c.score);
        // Gives the next case a new fixture. The framework has called SetUp before the first case
        // and calls TearDown after the last, so the calls stay paired.
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIGameLogicTest, DumpFlagsListsTheGameFlags)
{
    // Set from C++, so that only the dump itself is under test. The exact comparison also fails if
    // an earlier test left another flag set.
    gGameProgress.mGameFlags.Set("Lamp");
    EXPECT_EQ(RunStatements("DumpFlags();"), "Dumping game flags...\n\nflag \"Lamp\" is true\n\n");
}

// A timer holds a waiting script for game time; one nobody waits for is refused.
TEST_F(SheepAPIGameLogicTest, TimersHoldOnlyAWaitingScript)
{
    // blockedFor is the game time in seconds for which the script must stay held. At 0 it has to
    // end within Run itself, with no timer update at all.
    struct Case { const char* statements; std::string printed; float blockedFor; };
    const std::vector<Case> cases = {
        { "wait SetTimerMs(500);", "", 0.5f },
        { "wait SetTimerSeconds(1.5);", "", 1.5f },
        { "wait SetTimerSeconds(0.0);", "", 0.0f },
        { "wait SetTimerSeconds(-2.0);", "", 0.0f },
        // A negative count has run out already rather than wrapping to weeks.
        { "wait SetTimerMs(-5);", "", 0.0f },
        { "SetTimerMs(250);",
          "No point setting a timer if you don't wait for it to finish. 250 millisecond timer request ignored.\n"
          "An error occurred while executing LOGIC:Main$\n", 0.0f },
        { "SetTimerSeconds(1.5);",
          "No point setting a timer if you don't wait for it to finish. 1.500000 second timer request ignored.\n"
          "An error occurred while executing LOGIC:Main$\n", 0.0f },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // Zeroed by hand so that the 1 expected below can only come from this case's script.
        finished = 0;
        EXPECT_EQ(RunStatements(std::string(c.statements) + " ApiTestRecordString(\"on\");"), c.printed);
        if(c.blockedFor > 0.0f)
        {
            // The two updates straddle the end of the timer by 0.1 s, which avoids depending on
            // exact float sums. For 500 ms, 0.4 s still holds the script and 0.6 s in total
            // releases it.
            EXPECT_EQ(finished, 0);
            Timers::Update(c.blockedFor - 0.1f);
            EXPECT_EQ(finished, 0);
            Timers::Update(0.2f);
        }
        EXPECT_EQ(finished, 1);
        // Expected of the refused timers as well: the error is printed, but the script goes on to
        // its next statement.
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIGameLogicTest, TheTimeMultiplierIsTheEngines)
{
    // The script functions reach this engine without being handed it, so it has to exist before
    // the script runs. The script reads the multiplier before setting it, which makes the logged
    // 1.0 the starting value. 2.5 has an exact binary form, so plain equality works.
    Kelvane engine;
    EXPECT_EQ(RunStatements("ApiTestRecordFloat(GetTimeMultiplier()); SetTimeMultiplier(2.5);"), "");
    EXPECT_EQ(engine.GetTimeMultiplier(), 2.5f);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "float:1.000000" });
}

TEST_F(SheepAPIGameLogicTest, RandomNumbersStayWithinTheirBounds)
{
    // Two functions in one script, so the 200 draws below only run Draw$ again and need not write
    // the script anew each time.
    WriteScript("LOGIC", R"(code {
        Equal$() { ApiTestRecordInt(GetRandomInt(7, 7)); ApiTestRecordFloat(GetRandomFloat(2.5, 2.5)); }
        Draw$() { ApiTestRecordInt(GetRandomInt(0, 1)); ApiTestRecordInt(GetRandomInt(5, 2)); ApiTestRecordFloat(GetRandomFloat(1.0, 2.0)); }
    }
)");
    // Equal bounds leave a single possible result, for floats too, although the upper bound of a
    // float range is otherwise excluded.
    EXPECT_EQ(Run("LOGIC", "Equal$"), "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:7", "float:2.500000" }));

    std::set<std::string> bits;
    std::set<std::string> swapped;
    // Enough draws to demand every value of a small range. If the four values from 2 to 5 are
    // equally likely, the chance of missing one in 200 draws is about 4 * 0.75^200, far below
    // anything a test run would meet.
    for(int i = 0; i < 200; ++i)
    {
        gApiTestLog.clear();
        Run("LOGIC", "Draw$");
        // Stops the test here if an entry is missing, since the lines below index the log.
        ASSERT_EQ(gApiTestLog.size(), 3u);
        bits.insert(gApiTestLog[0]);
        // Bounds given the wrong way round draw from the range between them.
        swapped.insert(gApiTestLog[1]);
        // Drops the six characters of "float:", so "float:1.250000" becomes 1.25.
        const float value = std::stof(gApiTestLog[2].substr(6));
        EXPECT_GE(value, 1.0f);
        EXPECT_LT(value, 2.0f);
    }
    EXPECT_EQ(bits, (std::set<std::string>{ "int:0", "int:1" }));
    EXPECT_EQ(swapped, (std::set<std::string>{ "int:2", "int:3", "int:4", "int:5" }));
}

TEST_F(SheepAPIGameLogicTest, ScoresAndGameVariables)
{
    // Names and points as the score table has them. OpenedDoor counts once despite its second
    // spelling, and FoundKey adds to it: 5 + 20 = 25.
    const char* scores = "OpenedDoor = 5\nFoundKey = 20\n";
    struct Case { const char* statements; std::string printed; std::vector<std::string> log; int score; };
    const std::vector<Case> cases = {
        { "IncreaseScore(7); IncreaseScore(3); ApiTestRecordInt(GetScore());", "", { "int:10" }, 10 },
        // Clamped by the game progress at 0.
        { "IncreaseScore(-4);", "", {}, 0 },
        // A named score event counts once.
        { "ChangeScore(\"OpenedDoor\"); ChangeScore(\"openeddoor\"); ChangeScore(\"FoundKey\");", "", {}, 25 },
        { "ChangeScore(\"Nothing\");", "Illegal score name (Nothing)\n", {}, 0 },
        { "ApiTestRecordInt(GetGameVariableInt(\"Visits\")); SetGameVariableInt(\"Visits\", -3); "
          "IncGameVariableInt(\"VISITS\"); ApiTestRecordInt(GetGameVariableInt(\"visits\"));",
          "", { "int:0", "int:-2" }, 0 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // The new object must come before the parsing, as it would throw the parsed scores away.
        // Replacing the whole progress also resets variables, which TearDown does not.
        gGameProgress = GameProgress();
        gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores), static_cast<unsigned int>(std::strlen(scores)));
        gApiTestLog.clear();
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(gApiTestLog, c.log);
        EXPECT_EQ(gGameProgress.GetScore(), c.score);
    }
    // Reads what the last case left, -3 + 1 = -2, so that case has to stay last.
    EXPECT_EQ(gGameProgress.GetGameVariable("Visits"), -2);
}

TEST_F(SheepAPIStoryCountsTest, NounVerbTopicAndChatCounts)
{
    // An empty script, run only because RunStatements merges the action table: without it IndexOf
    // would have no nouns or verbs to find.
    RunStatements("");
    const std::string door = IndexOf("DOOR", true);
    const std::string gabe = IndexOf("GABE", true);
    const std::string open = IndexOf("OPEN", false);
    const std::string weather = IndexOf("T_WEATHER", false);
    struct Case { std::string statements; std::string printed; std::vector<std::string> log; };
    // The same line for a read by name and a read by index, since an index is reported by the name
    // of its verb.
    const std::string notTopic = "Error: 'OPEN is not a valid verb name.\n";
    // HasTopicsLeft is 1 for GABE, who has the T_WEATHER action, and 0 for DOOR, which has no
    // topic. With DOOR at 0 and GABE at 1, chat index 99 ends at GABE and gives 3, while -99 ends
    // at DOOR and gives 0.
    const std::vector<Case> cases = {
        { "IncNounVerbCount(\"Door\", \"Open\"); IncNounVerbCount(\"DOOR\", \"OPEN\"); "
          "ApiTestRecordInt(GetNounVerbCount(\"door\", \"open\")); ApiTestRecordInt(GetNounVerbCountInt(" + door + ", " +
          open + "));",
          "", { "int:2", "int:2" } },
        // Both characters count, whoever plays.
        { "SetNounVerbCount(\"Door\", \"Look\", 4); IncNounVerbCountBoth(\"Door\", \"Look\"); "
          "ApiTestRecordInt(GetNounVerbCount(\"Door\", \"Look\"));",
          "", { "int:5" } },
        { "SetTopicCount(\"Gabe\", \"T_WEATHER\", 2); ApiTestRecordInt(GetTopicCount(\"GABE\", \"t_weather\")); "
          "ApiTestRecordInt(GetTopicCountInt(" + gabe + ", " + weather + "));",
          "", { "int:2", "int:2" } },
        // A verb that is no topic is refused when read, not when written.
        { "SetTopicCount(\"Door\", \"OPEN\", 3); ApiTestRecordInt(GetTopicCount(\"Door\", \"OPEN\"));", notTopic,
          { "int:0" } },
        { "ApiTestRecordInt(GetTopicCountInt(" + door + ", " + open + "));", notTopic, { "int:0" } },
        { "ApiTestRecordInt(HasTopicsLeft(\"gabe\")); ApiTestRecordInt(HasTopicsLeft(\"Door\"));", "",
          { "int:1", "int:0" } },
        // Indexes beyond the table read its last noun.
        { "SetChatCount(\"Gabe\", 3); ApiTestRecordInt(GetChatCount(\"GABE\")); ApiTestRecordInt(GetChatCountInt(" + gabe +
          ")); ApiTestRecordInt(GetChatCountInt(" + door + ")); ApiTestRecordInt(GetChatCountInt(99)); "
          "ApiTestRecordInt(GetChatCountInt(-99));",
          "", { "int:3", "int:3", "int:0", gabe == "1" ? "int:3" : "int:0",
                gabe == "0" ? "int:3" : "int:0" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        gGameProgress = GameProgress();
        gApiTestLog.clear();
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(gApiTestLog, c.log);
    }
    // The last case's state, and the counts kept per character.
    EXPECT_EQ(gGameProgress.GetChatCount("Gabe"), 3);
    // Starts from zero so that the sums are exact. Both characters get 9 for DOOR:OPEN, then the
    // single increment goes to the ego alone: Rowan 10, Nadia 9. LOOK goes from 0 to 1 for both.
    gGameProgress = GameProgress();
    RunStatements("SetNounVerbCountBoth(\"Door\", \"Open\", 9); IncNounVerbCount(\"Door\", \"Open\"); "
                  "IncNounVerbCountBoth(\"Door\", \"Look\");");
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Rowan", "DOOR", "OPEN"), 10);
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Nadia", "DOOR", "OPEN"), 9);
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Rowan", "DOOR", "LOOK"), 1);
    EXPECT_EQ(gGameProgress.GetNounVerbCount("Nadia", "DOOR", "LOOK"), 1);
    // The counts stay in gGameProgress while the ego changes, so the same script call now answers
    // with Nadia's 9 instead of Rowan's 10.
    SceneTestAccess::SetEgoName("Nadia");
    gApiTestLog.clear();
    RunStatements("ApiTestRecordInt(GetNounVerbCount(\"Door\", \"Open\"));");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "int:9" });
}

TEST_F(SheepAPIStoryCountsTest, TriggeredActionsAndGameTimersRunTheNounsVerb)
{
    // The action manager reports the start on its own stream.
    const std::string printed = RunStatements("TriggerNounVerb(\"door\", \"open\"); ApiTestRecordString(\"after\");");
    // Searched for rather than compared whole, as the action manager may print more around it. The
    // script wrote "door" and "open", the report uses the spelling of the table.
    EXPECT_NE(printed.find("Playing NVC 'DOOR:OPEN:ALL'"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Error"), std::string::npos) << printed;
    // The action's script ran as the current action, then the script went on.
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:opened", "string:after" }));
    // The finished action stays available as the last one, although none is playing any more. The
    // check for null must stop the test, since the next line goes through the pointer.
    ASSERT_NE(gActionManager.GetLastAction(), nullptr);
    EXPECT_EQ(gActionManager.GetLastAction()->noun, "DOOR");
    EXPECT_FALSE(gActionManager.IsActionPlaying());

    gApiTestLog.clear();
    // The table has no such verb for DOOR. The error is printed and the script still reaches its
    // next statement.
    EXPECT_NE(RunStatements("TriggerNounVerb(\"Door\", \"Kick\"); ApiTestRecordString(\"after\");")
                  .find("Error: unable to trigger noun-verb combination Door:Kick\n"),
              std::string::npos);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:after" });

    // A game timer waits 1.5 s of game time, then runs the action.
    gApiTestLog.clear();
    // Nothing is printed yet because the action has not started. The action table must still be
    // loaded when the timer runs out, so no other script may be written before the updates below.
    EXPECT_EQ(RunStatements("SetGameTimer(\"Door\", \"Open\", 1500);"), "");
    ASSERT_EQ(GameTimers::GetTimers().size(), 1u);
    EXPECT_FLOAT_EQ(GameTimers::GetTimers()[0].secondsRemaining, 1.5f);
    EXPECT_EQ(GameTimers::GetTimers()[0].noun, "Door");
    EXPECT_EQ(GameTimers::GetTimers()[0].verb, "Open");
    // 1.4 s leaves 0.1 s on the timer and nothing runs. The next 0.2 s passes the end, which runs
    // the action and removes the timer.
    GameTimers::Update(1.4f);
    EXPECT_TRUE(gApiTestLog.empty());
    GameTimers::Update(0.2f);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:opened" });
    EXPECT_TRUE(GameTimers::GetTimers().empty());
}

TEST_F(SheepAPIGameLogicTest, VerbBarSwitches)
{
    // Creates the action bar that the switches act on.
    gActionManager.Init();
    ActionBar* bar = gActionManager.GetActionBar();
    ASSERT_NE(bar, nullptr);
    struct Case { const char* statements; bool modal; bool cancel; };
    // The order matters, because no case resets the bar: the last one expects the non-modal state
    // left by the third. Any value other than 0 makes the bar modal, as -2 shows.
    const std::vector<Case> cases = {
        { "SetVerbModal(1);", true, true },
        { "SetVerbModal(-2); StopVerbCancel();", true, false },
        { "SetVerbModal(0); StartVerbCancel();", false, true },
        { "StopVerbCancel();", false, false },
    };
    // The switches stay as each script leaves them.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(bar->IsModal(), c.modal);
        EXPECT_EQ(bar->mAllowCancel, c.cancel);
    }
    // Shutting the scene manager down takes the bar away, so the pointer held above must not be
    // used after this.
    StdoutCapture quiet;
    gSceneManager.Shutdown();
    EXPECT_EQ(gActionManager.GetActionBar(), nullptr);
}
