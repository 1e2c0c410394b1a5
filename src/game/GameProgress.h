#pragma once
#include "Timeblock.h"

// The story state: time blocks, score, flags, variables and counters.
// TODO: the full class also keeps the previous time block, score, flags,
// variables and chat counts, changes time blocks and persists its state.
class GameProgress
{
public:
    // TODO: set by SetTimeblock/StartTimeblock once those exist.
    const Timeblock& GetTimeblock() const { return mTimeblock; }

private:
    Timeblock mTimeblock;
};

extern GameProgress gGameProgress;
