#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameProgress.h"
#include "Kelvane.h"
#include "SheepAPITestSupport.h"
#include "Timers.h"

// Scripts reading and changing the story state, waiting on timers and drawing random numbers.
namespace
{
    class SheepAPIGameLogicTest : public SheepAPITest
    {
    protected:
        void TearDown() override
        {
            gGameProgress.SetScore(0);
            for(const char* flag : { "DoorOpen", "Lamp" }) { gGameProgress.mGameFlags.Clear(flag); }
            SheepAPITest::TearDown();
        }

        // Runs one statement list as Main$.
        std::string RunStatements(const std::string& statements)
        {
            WriteScript("LOGIC", "code { Main$() { " + statements + " } }\n");
            return Run("LOGIC");
        }
    };
}

TEST_F(SheepAPIGameLogicTest, FlagsAndScoreLiveInTheGameProgress)
{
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
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIGameLogicTest, DumpFlagsListsTheGameFlags)
{
    gGameProgress.mGameFlags.Set("Lamp");
    EXPECT_EQ(RunStatements("DumpFlags();"), "Dumping game flags...\n\nflag \"Lamp\" is true\n\n");
}

// A timer holds a waiting script for game time; one nobody waits for is refused.
TEST_F(SheepAPIGameLogicTest, TimersHoldOnlyAWaitingScript)
{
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
        finished = 0;
        EXPECT_EQ(RunStatements(std::string(c.statements) + " ApiTestRecordString(\"on\");"), c.printed);
        if(c.blockedFor > 0.0f)
        {
            EXPECT_EQ(finished, 0);
            Timers::Update(c.blockedFor - 0.1f);
            EXPECT_EQ(finished, 0);
            Timers::Update(0.2f);
        }
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIGameLogicTest, TheTimeMultiplierIsTheEngines)
{
    Kelvane engine;
    EXPECT_EQ(RunStatements("ApiTestRecordFloat(GetTimeMultiplier()); SetTimeMultiplier(2.5);"), "");
    EXPECT_EQ(engine.GetTimeMultiplier(), 2.5f);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "float:1.000000" });
}

TEST_F(SheepAPIGameLogicTest, RandomNumbersStayWithinTheirBounds)
{
    WriteScript("LOGIC", R"(code {
        Equal$() { ApiTestRecordInt(GetRandomInt(7, 7)); ApiTestRecordFloat(GetRandomFloat(2.5, 2.5)); }
        Draw$() { ApiTestRecordInt(GetRandomInt(0, 1)); ApiTestRecordInt(GetRandomInt(5, 2)); ApiTestRecordFloat(GetRandomFloat(1.0, 2.0)); }
    }
)");
    EXPECT_EQ(Run("LOGIC", "Equal$"), "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:7", "float:2.500000" }));

    std::set<std::string> bits;
    std::set<std::string> swapped;
    for(int i = 0; i < 200; ++i)
    {
        gApiTestLog.clear();
        Run("LOGIC", "Draw$");
        ASSERT_EQ(gApiTestLog.size(), 3u);
        bits.insert(gApiTestLog[0]);
        // Bounds given the wrong way round draw from the range between them.
        swapped.insert(gApiTestLog[1]);
        const float value = std::stof(gApiTestLog[2].substr(6));
        EXPECT_GE(value, 1.0f);
        EXPECT_LT(value, 2.0f);
    }
    EXPECT_EQ(bits, (std::set<std::string>{ "int:0", "int:1" }));
    EXPECT_EQ(swapped, (std::set<std::string>{ "int:2", "int:3", "int:4", "int:5" }));
}
