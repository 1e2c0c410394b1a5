/*
 * Opens game screens for scripts and turns the pages of the inventory's close-up. Nearly all of it
 * is passed straight to gRQ3UI, while page turning goes to gInventoryManager and the forced quit
 * to the Kelvane instance. None of these functions takes a wait, so a script is not held until a
 * screen closes.
 */
#include "SheepAPI.h"

#include "Corvel.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "RQ3UI.h"

// System functions for game screens.

static int ForceQuitGame()
{
    // The current frame still finishes.
    if(Kelvane::sInstance != nullptr)
    {
        // Without an instance there is nothing to stop, and the call does nothing.
        Kelvane::sInstance->Quit();
    }
    return 0;
}
static Value ForceQuitGame(const Value&)
{
    return ForceQuitGame();
}
RegFunc0(ForceQuitGame, SheepVoid, false, true);

// Only opens the popup and returns. Unlike ForceQuitGame, it does not call Quit itself.
static int QuitApp()
{
    gRQ3UI.ShowQuitPopup();
    return 0;
}
static Value QuitApp(const Value&)
{
    return QuitApp();
}
RegFunc0(QuitApp, SheepVoid, false, true);

static int ShowDrivingInterface()
{
    // A follow code of 0 opens the plain map. FollowOnDrivingMap makes the same call with the
    // script's code, so passing 0 there has the same effect as this function.
    gRQ3UI.ShowDrivingScreen(0);
    return 0;
}
static Value ShowDrivingInterface(const Value&)
{
    return ShowDrivingInterface();
}
RegFunc0(ShowDrivingInterface, SheepVoid, false, false);

static int ShowBinocs()
{
    gRQ3UI.ShowBinocsOverlay();
    return 0;
}
static Value ShowBinocs(const Value&)
{
    return ShowBinocs();
}
RegFunc0(ShowBinocs, SheepVoid, false, false);

// The noun goes to the screen as the script gave it; nothing is checked or logged here.
static int ShowFingerprintInterface(const std::string& noun)
{
    gRQ3UI.ShowFingerprintInterface(noun);
    return 0;
}
static Value ShowFingerprintInterface(const Value& noun)
{
    return ShowFingerprintInterface(noun.GetString());
}
RegFunc1(ShowFingerprintInterface, SheepVoid, SheepString, false, false);

static int ShowCorvel()
{
    gRQ3UI.ShowCorvel();
    return 0;
}
static Value ShowCorvel(const Value&)
{
    return ShowCorvel();
}
RegFunc0(ShowCorvel, SheepVoid, false, false);

// Asks the Corvel object that gRQ3UI holds, and turns its answer into the 1 or 0 that scripts use.
// The screen does not have to be opened by this call.
static int DoesCorvelFileExist(const std::string& fileName)
{
    return gRQ3UI.GetCorvel()->HasFile(fileName) ? 1 : 0;
}
static Value DoesCorvelFileExist(const Value& fileName)
{
    return DoesCorvelFileExist(fileName.GetString());
}
RegFunc1(DoesCorvelFileExist, SheepInt, SheepString, false, false);

static int FollowOnDrivingMap(int followCode)
{
    // Takes no wait: the map and its follow sequence run on by themselves.
    gRQ3UI.ShowDrivingScreen(followCode);
    return 0;
}
static Value FollowOnDrivingMap(const Value& followCode)
{
    return FollowOnDrivingMap(followCode.GetInt());
}
RegFunc1(FollowOnDrivingMap, SheepVoid, SheepInt, true, false);

// The pages belong to the inventory's close-up, so this goes to the inventory manager and not to
// gRQ3UI.
static int TurnLSRPageLeft()
{
    gInventoryManager.InventoryInspectTurnLSRPageLeft();
    return 0;
}
static Value TurnLSRPageLeft(const Value&)
{
    return TurnLSRPageLeft();
}
RegFunc0(TurnLSRPageLeft, SheepVoid, false, false);

static int TurnLSRPageRight()
{
    gInventoryManager.InventoryInspectTurnLSRPageRight();
    return 0;
}
static Value TurnLSRPageRight(const Value&)
{
    return TurnLSRPageRight();
}
RegFunc0(TurnLSRPageRight, SheepVoid, false, false);

static int ShowDeathLayer()
{
    gRQ3UI.ShowDeathScreen();
    return 0;
}
static Value ShowDeathLayer(const Value&)
{
    return ShowDeathLayer();
}
RegFunc0(ShowDeathLayer, SheepVoid, false, false);

static int FinishedScreen()
{
    gRQ3UI.ShowFinishedScreen();
    return 0;
}
static Value FinishedScreen(const Value&)
{
    return FinishedScreen();
}
RegFunc0(FinishedScreen, SheepVoid, false, false);
