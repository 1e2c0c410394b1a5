#include "SheepAPI.h"

// System functions for asset search paths and extraction.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc1(AddPath, SheepVoid, SheepString, false, true);
NotBuiltFunc2(Extract, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc1(NeedDiscResources, SheepVoid, SheepInt, false, false);

void LinkSheepAPI_Assets()
{
}
