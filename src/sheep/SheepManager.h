#pragma once
#include "SheepVM.h"

class PersistState;

// The script system as the rest of the engine uses it.
// TODO: compile and evaluate scripts, execute them tagged with the top layer's
// name, and save and restore running threads.
class SheepManager
{
public:
    SheepVM vm;

    // TODO: the running script threads, for save versions above 3.
    void OnPersist(PersistState& ps);
};

extern SheepManager gSheepManager;
