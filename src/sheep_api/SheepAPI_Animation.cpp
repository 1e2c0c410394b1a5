#include "SheepAPI.h"

// System functions for animations on the scene's animator.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc1(StartAnimation, SheepVoid, SheepString, true, false);
NotBuiltFunc1(LoopAnimation, SheepVoid, SheepString, false, false);
NotBuiltFunc1(StopAnimation, SheepVoid, SheepString, false, false);
NotBuiltFunc0(StopAllAnimations, SheepVoid, false, true);
NotBuiltFunc1(StartMoveAnimation, SheepVoid, SheepString, true, false);
NotBuiltFunc1(StartMom, SheepVoid, SheepString, true, false);

void LinkSheepAPI_Animation()
{
}
