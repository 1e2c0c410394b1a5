#include "SheepAPI.h"

// System functions for debug flags.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc1(GetDebugFlag, SheepInt, SheepString, false, true);
NotBuiltFunc1(SetDebugFlag, SheepVoid, SheepString, false, true);
NotBuiltFunc1(ClearDebugFlag, SheepVoid, SheepString, false, true);
NotBuiltFunc1(ToggleDebugFlag, SheepVoid, SheepString, false, true);
NotBuiltFunc0(DumpDebugFlags, SheepVoid, false, true);
NotBuiltFunc0(DumpLayerStack, SheepVoid, false, true);

void LinkSheepAPI_Debug()
{
}
