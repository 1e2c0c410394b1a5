#include "SheepAPI.h"

// System functions for actors: faces, fidgets, walking animations, lighting and shadows.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc1(Blink, SheepVoid, SheepString, false, false);
NotBuiltFunc2(BlinkX, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc1(EnableEyeJitter, SheepVoid, SheepString, false, false);
NotBuiltFunc1(DisableEyeJitter, SheepVoid, SheepString, false, false);
NotBuiltFunc1(EyeJitter, SheepVoid, SheepString, false, false);
NotBuiltFunc2(SetMood, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc1(ClearMood, SheepVoid, SheepString, false, false);
NotBuiltFunc2(Expression, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc2(SetIdleZEL, SheepVoid, SheepString, SheepString, true, false);
NotBuiltFunc2(SetListenZEL, SheepVoid, SheepString, SheepString, true, false);
NotBuiltFunc2(SetTalkZEL, SheepVoid, SheepString, SheepString, true, false);
NotBuiltFunc1(StartIdleFidget, SheepVoid, SheepString, true, false);
NotBuiltFunc1(StartListenFidget, SheepVoid, SheepString, true, false);
NotBuiltFunc1(StartTalkFidget, SheepVoid, SheepString, true, false);
NotBuiltFunc1(StopFidget, SheepVoid, SheepString, true, false);
NotBuiltFunc4(ActionWaitClearRegion, SheepVoid, SheepString, SheepInt, SheepFloat, SheepString, true, false);
NotBuiltFunc4(ClearRegion, SheepVoid, SheepString, SheepInt, SheepFloat, SheepString, true, false);
NotBuiltFunc5(SetWalkAnim, SheepVoid, SheepString, SheepString, SheepString, SheepString, SheepString, false, false);
NotBuiltFunc5(SetModelLighting, SheepVoid, SheepString, SheepFloat, SheepInt, SheepInt, SheepInt, false, false);
NotBuiltFunc1(EnableModelShadow, SheepVoid, SheepString, false, false);
NotBuiltFunc1(DisableModelShadow, SheepVoid, SheepString, false, false);
NotBuiltFunc1(StartPropFidget, SheepVoid, SheepString, false, false);
NotBuiltFunc1(StopPropFidget, SheepVoid, SheepString, true, false);

void LinkSheepAPI_Actors()
{
}
