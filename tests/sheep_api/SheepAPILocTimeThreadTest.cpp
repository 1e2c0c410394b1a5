#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssetManager.h"
#include "MainThreadPump.h"
#include "RQ3UI.h"
#include "SceneManager.h"
#include "SheepAPILocTimeSupport.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "TestSupport.h"
#include "TimeblockScreen.h"
#include "UIButton.h"

// Scripts waiting on location and time-block changes, which load scenes on the background loader.
namespace
{
    class SheepAPILocTimeThreadTest : public SheepAPILocTimeTest
    {
    protected:
        void TearDown() override
        {
            gSheepManager.vm.StopExecution("GlobalLayer");
            mScript.reset();
            {
                StdoutCapture quiet;
                gSceneManager.Shutdown();
            }
            SheepAPILocTimeTest::TearDown();
        }

        // The script and its thread outlive the scene unloads they cause, as global ones do.
        // Written before any scene loads: writing a script frees the scene's assets.
        void Prepare(const std::string& statements)
        {
            WriteScript("LOCWAIT", "code { Main$() { " + statements + " } }\n");
            StdoutCapture quiet;
            mScript.reset(gAssetManager.LoadSheep("LOCWAIT", AssetScope::Manual));
            ASSERT_NE(mScript, nullptr);
        }

        void Execute()
        {
            StdoutCapture quiet;
            gSheepManager.Execute(mScript.get(), "Main$", [this]() { ++finished; }, "GlobalLayer");
        }

        void Start(const std::string& statements)
        {
            Prepare(statements);
            Execute();
        }

        static bool SceneLoadedAt(const std::string& location)
        {
            return PumpMainThreadUntil([&location] {
                return !gSceneManager.IsLoading() && gSceneManager.GetScene() != nullptr &&
                       gSceneManager.GetScene()->GetLocation() == location;
            });
        }

        std::unique_ptr<SheepScript> mScript;
    };
}

TEST_F(SheepAPILocTimeThreadTest, ALocationChangeHoldsAWaitingScriptUntilTheSceneHasLoaded)
{
    Start("wait SetLocation(\"R25\"); ApiTestRecordInt(IsCurrentLocation(\"R25\"));");
    // Recorded for the next frame.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(gLocationManager.GetLocation(), "non");
    gLocationManager.Update();
    EXPECT_EQ(gLocationManager.GetLocation(), "R25");
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(PumpMainThreadUntil([this] { return finished == 1; }));
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "int:1" });
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), "R25");

    // Nobody waits: the script goes on, the change still happens.
    gApiTestLog.clear();
    finished = 0;
    Start("SetLocation(\"CSE\"); ApiTestRecordString(\"on\");");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(gLocationManager.GetLocation(), "R25");
    gLocationManager.Update();
    EXPECT_TRUE(SceneLoadedAt("CSE"));
    EXPECT_EQ(gLocationManager.GetLastLocation(), "R25");
}

// A waiting script resumes once the new block has started and its scene load is asked for.
TEST_F(SheepAPILocTimeThreadTest, ATimeblockChangeEndsOneBlockAndStartsTheNext)
{
    struct Case
    {
        const char* statements;
        bool waits;
        Timeblock timeblock;
        const char* location;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        { "wait SetTime(\"112P\"); ApiTestRecordInt(IsCurrentTime(\"112p\")); ApiTestRecordInt(WasLastTime(\"110A\"));", true,
          Timeblock(1, 12), "R25", { "int:1", "int:1" } },
        { "SetTime(\"202p\"); ApiTestRecordInt(IsCurrentTime(\"110A\"));", false, Timeblock(2, 14), "R25", { "int:1" } },
        { "wait SetLocationTime(\"CSE\", \"202P\"); ApiTestRecordInt(IsCurrentLocation(\"CSE\"));", true, Timeblock(2, 14),
          "CSE", { "int:1" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        gLocationManager.SetLocation("R25");
        Prepare(c.statements);
        {
            StdoutCapture quiet;
            gSceneManager.LoadScene("R25", nullptr, true);
        }
        ASSERT_TRUE(SceneLoadedAt("R25"));
        Execute();
        EXPECT_EQ(finished, c.waits ? 0 : 1);
        EXPECT_TRUE(gGameProgress.IsChangingTimeblock());
        EXPECT_EQ(gGameProgress.GetTimeblock(), Timeblock(1, 10));
        // The scene goes at the next frame, then the end movie (none here) ends at once and
        // the new block's card waits for Continue; the begin movie (none) ends at once.
        {
            StdoutCapture quiet;
            gSceneManager.UpdateLoading();
            ASSERT_NE(gRQ3UI.GetTimeblockScreen(), nullptr);
            EXPECT_TRUE(gRQ3UI.GetTimeblockScreen()->IsActive());
            EXPECT_EQ(finished, c.waits ? 0 : 1);
            gRQ3UI.GetTimeblockScreen()->GetContinueButton()->Press();
            // The location's scene asked for then starts loading at the next frame.
            gSceneManager.UpdateLoading();
        }
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(gApiTestLog, c.log);
        EXPECT_FALSE(gGameProgress.IsChangingTimeblock());
        EXPECT_EQ(gGameProgress.GetTimeblock(), c.timeblock);
        EXPECT_EQ(gGameProgress.GetLastTimeblock(), Timeblock(1, 10));
        // Asked for, not yet loaded.
        EXPECT_TRUE(gSceneManager.IsLoading());
        EXPECT_TRUE(SceneLoadedAt(c.location));
        TearDown();
        SetUp();
    }
}
