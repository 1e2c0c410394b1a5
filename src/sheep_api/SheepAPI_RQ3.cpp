#include "SheepAPI.h"

// System functions for game screens.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc0(ForceQuitGame, SheepVoid, false, true);
NotBuiltFunc0(QuitApp, SheepVoid, false, true);
NotBuiltFunc0(ShowDrivingInterface, SheepVoid, false, false);
NotBuiltFunc0(ShowBinocs, SheepVoid, false, false);
NotBuiltFunc1(ShowFingerprintInterface, SheepVoid, SheepString, false, false);
NotBuiltFunc0(ShowCorvel, SheepVoid, false, false);
NotBuiltFunc1(DoesCorvelFileExist, SheepInt, SheepString, false, false);
NotBuiltFunc1(FollowOnDrivingMap, SheepVoid, SheepInt, true, false);
NotBuiltFunc0(TurnLSRPageLeft, SheepVoid, false, false);
NotBuiltFunc0(TurnLSRPageRight, SheepVoid, false, false);
NotBuiltFunc0(ShowDeathLayer, SheepVoid, false, false);
NotBuiltFunc0(FinishedScreen, SheepVoid, false, false);

void LinkSheepAPI_RQ3()
{
}
