#include "SheepAPI.h"

// System functions for movies.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc1(PlayFullScreenMovie, SheepVoid, SheepString, true, false);
NotBuiltFunc2(PlayFullScreenMovieX, SheepVoid, SheepString, SheepInt, true, false);
NotBuiltFunc1(PlayMovie, SheepVoid, SheepString, true, false);

void LinkSheepAPI_Rendering()
{
}
