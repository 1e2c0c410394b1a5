#pragma once
#include "SheepVM.h"

// The script system as the rest of the engine uses it.
// TODO: compile and evaluate scripts, execute them tagged with the top layer's
// name, and save and restore running threads.
class SheepManager
{
public:
    SheepVM vm;
};

extern SheepManager gSheepManager;
