#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "ActionManager.h"
#include "BinocsOverlay.h"
#include "BoundedLoop.h"
#include "Corvel.h"
#include "DeathScreen.h"
#include "DrivingScreen.h"
#include "FingerprintScreen.h"
#include "InputManager.h"
#include "InventoryInspectScreen.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "QuitPopup.h"
#include "RQ3UI.h"
#include "SceneManager.h"
#include "SheepAPITestSupport.h"
#include "TestSupport.h"
#include "UIButton.h"

// Scripts opening the game's special screens and ending the program.
namespace
{
    class SheepAPIRQ3Test : public SheepAPITest
    {
    protected:
        void SetUp() override
        {
            SheepAPITest::SetUp();
            // Made up front: without its pictures the map says so once, and that is not the
            // scripts' output.
            StdoutCapture quiet;
            gRQ3UI.GetDrivingScreen();
        }
        void TearDown() override
        {
            // The map's location change must not reach the next test.
            gLocationManager.ChangeLocation("", nullptr);
            if(DrivingScreen* map = gRQ3UI.GetExistingDrivingScreen())
            {
                map->Hide();
            }
            if(FingerprintScreen* kit = gRQ3UI.GetFingerprintScreen())
            {
                kit->Hide();
            }
            SheepAPITest::TearDown();
        }

        // The travel map asks for the location "MAP" and shows once it is entered. A new
        // request (here an empty one) drops a pending change and calls its callback at once,
        // which shows the map as entering would, without a scene to load. Gives the map's
        // follow mode, or -1 when it did not show.
        static int EnterMap()
        {
            DrivingScreen* map = gRQ3UI.GetDrivingScreen();
            if(map->IsActive())
            {
                return -1;
            }
            StdoutCapture quiet;
            gLocationManager.ChangeLocation("", nullptr);
            return map->IsActive() ? static_cast<int>(map->GetFollowMode()) : -1;
        }

        std::string RunStatements(const std::string& statements)
        {
            WriteScript("RQ3", "code { Main$() { " + statements + " } }\n");
            return Run("RQ3");
        }
    };
}

TEST_F(SheepAPIRQ3Test, EachMapFunctionOpensTheMapInItsFollowMode)
{
    struct Case { const char* statements; int followMode; };
    const Case cases[] = {
        { "ShowDrivingInterface();", DrivingScreen::None },
        // The five follow sequences; 3, like every other code, shows the map without one.
        { "FollowOnDrivingMap(1);", DrivingScreen::FollowSorrel },
        { "FollowOnDrivingMap(2);", DrivingScreen::FollowPenrod },
        { "FollowOnDrivingMap(4);", DrivingScreen::CircuitIlsa },
        { "FollowOnDrivingMap(5);", DrivingScreen::CircuitTwoMen },
        { "FollowOnDrivingMap(6);", DrivingScreen::FollowIlsa },
        { "FollowOnDrivingMap(3);", DrivingScreen::None },
        { "FollowOnDrivingMap(0);", DrivingScreen::None },
        { "FollowOnDrivingMap(7);", DrivingScreen::None },
        { "FollowOnDrivingMap(-1);", DrivingScreen::None },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(EnterMap(), c.followMode);
        gRQ3UI.GetDrivingScreen()->Hide();
    }
}

TEST_F(SheepAPIRQ3Test, TheGadgetFunctionsOpenTheirGadgets)
{
    EXPECT_EQ(RunStatements("ShowFingerprintInterface(\"Door_Handle\");"), "");
    FingerprintScreen* kit = gRQ3UI.GetFingerprintScreen();
    ASSERT_NE(kit, nullptr);
    EXPECT_TRUE(kit->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer(&kit->GetLayer()));
    kit->Hide();

    // No binoculars data: the view opens and closes at once, saying why.
    EXPECT_EQ(RunStatements("ShowBinocs();"), "ERROR: Using binocs from an invalid location or timeblock\n");
    BinocsOverlay* binocs = gRQ3UI.GetBinocsOverlay();
    ASSERT_NE(binocs, nullptr);
    EXPECT_FALSE(binocs->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack(binocs->GetLayer().GetName()));
    // Neither opens the map.
    EXPECT_EQ(EnterMap(), -1);
}

TEST_F(SheepAPIRQ3Test, ShowCorvelOpensTheComputer)
{
    Corvel* corvel = nullptr;
    {
        // Without game data the computer says which of its files are missing.
        StdoutCapture quiet;
        corvel = gRQ3UI.GetCorvel();
    }
    ASSERT_FALSE(corvel->IsActive());
    EXPECT_EQ(RunStatements("ShowCorvel();"), "");
    EXPECT_TRUE(corvel->IsActive());
    EXPECT_EQ(EnterMap(), -1);
    corvel->SetActive(false);
    gSceneManager.Shutdown();
}

TEST_F(SheepAPIRQ3Test, QuitAppAsksThroughTheQuitPopup)
{
    // The test folder has no art for it: the run says only which pictures are missing.
    std::istringstream output(RunStatements("QuitApp();"));
    for(std::string line; std::getline(output, line);)
    {
        EXPECT_EQ(line.rfind("Screen asset ", 0), 0u) << line;
    }
    QuitPopup* popup = gRQ3UI.GetQuitPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("ConfirmQuitLayer"));
    popup->Hide();
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ConfirmQuitLayer"));
}

TEST_F(SheepAPIRQ3Test, DeathAndFinishOpenTheirScreens)
{
    std::istringstream output(RunStatements("ShowDeathLayer(); FinishedScreen();"));
    for(std::string line; std::getline(output, line);)
    {
        EXPECT_EQ(line.rfind("Screen asset ", 0), 0u) << line;
    }
    ASSERT_NE(gRQ3UI.GetDeathScreen(), nullptr);
    EXPECT_TRUE(gRQ3UI.GetDeathScreen()->IsActive());
    EXPECT_TRUE(gLayerManager.IsLayerInStack("DeathLayer"));
    gRQ3UI.GetDeathScreen()->Hide();
    EXPECT_EQ(EnterMap(), -1);
}

// Retry hands control to the location's own script: its "PostDeath$" runs as an action.
// The location code is a script name, never script text: a code holding quotes and a call
// runs nothing.
TEST_F(SheepAPIRQ3Test, RetryRunsTheLocationsPostDeathFunction)
{
    WriteScript("R25", "code { PostDeath$() { ApiTestRecordString(\"again\"); } }\n");
    gApiTestLog.clear();
    gLocationManager.SetLocation("R25");
    {
        StdoutCapture quiet;
        gRQ3UI.ShowDeathScreen();
        gRQ3UI.GetDeathScreen()->GetRetryButton()->Press();
    }
    EXPECT_FALSE(gRQ3UI.GetDeathScreen()->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("DeathLayer"));
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:again" });
    EXPECT_FALSE(gActionManager.IsActionPlaying());

    gApiTestLog.clear();
    // Pasted into "wait CallSheep(\"%s\", \"PostDeath$\")" this would be three calls.
    gLocationManager.SetLocation("R25\", \"PostDeath$\"); ApiTestRecordString(\"injected\"); CallSheep(\"R25");
    {
        StdoutCapture quiet;
        gRQ3UI.ShowDeathScreen();
        gRQ3UI.GetDeathScreen()->GetRetryButton()->Press();
    }
    EXPECT_TRUE(gApiTestLog.empty());
    gActionManager.ResetPlayState();
}

// The map runs on by itself: nobody waits for it.
TEST_F(SheepAPIRQ3Test, FollowingOnTheMapHoldsNoScript)
{
    EXPECT_EQ(RunStatements("wait FollowOnDrivingMap(1); ApiTestRecordString(\"on\");"), "");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    EXPECT_EQ(EnterMap(), DrivingScreen::FollowSorrel);
}

TEST_F(SheepAPIRQ3Test, TheComputerIsMadeOnFirstUseAndHoldsNoFileYet)
{
    {
        StdoutCapture quiet;
        gRQ3UI.GetCorvel();
    }
    EXPECT_EQ(RunStatements("ApiTestRecordInt(DoesCorvelFileExist(\"Tarot.doc\")); ApiTestRecordInt(DoesCorvelFileExist(\"\"));"), "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:0", "int:0" }));
    EXPECT_NE(gRQ3UI.GetCorvel(), nullptr);
    // Asking opens nothing.
    EXPECT_EQ(EnterMap(), -1);
}

TEST_F(SheepAPIRQ3Test, PageTurnsGoToTheCloseUp)
{
    gInventoryManager = InventoryManager();
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
    closeUp->Show("LSR");
    EXPECT_EQ(RunStatements("TurnLSRPageRight(); TurnLSRPageLeft(); TurnLSRPageRight();"), "");
    EXPECT_TRUE(closeUp->IsShowing());
    EXPECT_EQ(closeUp->GetItem(), "LSR");
    gInventoryManager = InventoryManager();
}

// The frame in which a script quits still completes; the loop ends after it.
TEST_F(SheepAPIRQ3Test, ForceQuitEndsTheFrameLoop)
{
    // Without an engine there is nothing to stop.
    EXPECT_EQ(RunStatements("ForceQuitGame(); ApiTestRecordString(\"on\");"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });

    StartFakeInput(gInputManager);

    Kelvane engine;
    SDL_Event focus = { };
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    engine.HandleEvent(focus);
    int frames = 0;
    gApiTestLog.clear();
    engine.SetFrameCallback([this, &frames](Kelvane& running) {
        ++frames;
        if(frames == 1)
        {
            EXPECT_EQ(Run("RQ3"), "");
        }
        else if(frames > 5)
        {
            running.Quit();
        }
    });
    RunLoopWithin(engine, 10);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(engine.GetFrameNumber(), 1u);
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });

    gInputManager.Init(nullptr, 0, kFakeInputPlatform);
}
