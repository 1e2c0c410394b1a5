#include "SheepAPI.h"

// System functions for locations, visit counts and time blocks.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc0(GetEgoCurrentLocationCount, SheepInt, false, false);
NotBuiltFunc1(GetEgoLocationCount, SheepInt, SheepString, false, false);
NotBuiltFunc2(SetEgoLocationCount, SheepVoid, SheepString, SheepInt, false, true);
NotBuiltFunc1(WasEgoEverInLocation, SheepInt, SheepString, false, false);
NotBuiltFunc2(IsActorAtLocation, SheepInt, SheepString, SheepString, false, false);
NotBuiltFunc1(IsActorOffstage, SheepInt, SheepString, false, false);
NotBuiltFunc2(SetActorLocation, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc1(SetActorOffstage, SheepVoid, SheepString, false, false);
NotBuiltFunc1(IsCurrentLocation, SheepInt, SheepString, false, false);
NotBuiltFunc1(WasLastLocation, SheepInt, SheepString, false, false);
NotBuiltFunc1(SetLocation, SheepVoid, SheepString, true, false);
NotBuiltFunc1(IsCurrentTime, SheepInt, SheepString, false, false);
NotBuiltFunc1(WasLastTime, SheepInt, SheepString, false, false);
NotBuiltFunc1(SetTime, SheepVoid, SheepString, true, false);
NotBuiltFunc2(SetLocationTime, SheepVoid, SheepString, SheepString, true, false);

void LinkSheepAPI_LocTime()
{
}
