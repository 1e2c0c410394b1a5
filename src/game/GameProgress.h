#pragma once
#include <functional>

#include "FlagSet.h"
#include "Timeblock.h"

class PersistState;

// The story state: time blocks, score, flags, variables and counters.
// TODO: the full class also keeps flags, variables, counters and chat counts, reads the
// maximum score from "GAME.CFG", and runs the time-block start sequence.
class GameProgress
{
public:
    // TODO: read [Logic] "Max Score" from "GAME.CFG" and the score table.
    void Init();

    const Timeblock& GetTimeblock() const { return mTimeblock; }
    const Timeblock& GetLastTimeblock() const { return mLastTimeblock; }
    // The current time block becomes the last one and the given one becomes current.
    void SetTimeblock(const Timeblock& timeblock);

    // Makes the time block current, remembering the previous one.
    // TODO: hide the video player and run the time-block start sequence (card, scene
    // of the location); until then the change completes at once and calls done.
    void StartTimeblock(const Timeblock& timeblock, bool loadingSave, const std::function<void()>& done);
    bool IsChangingTimeblock() const { return mChangingTimeblock; }

    int32_t GetScore() const { return mScore; }
    int32_t GetMaxScore() const { return mMaxScore; }
    // TODO: scoring by score name from the score table; for now the value only.
    void SetScore(int32_t score) { mScore = score; }

    bool GetFlag(const std::string& name) const { return mGameFlags.Get(name); }

    // TODO: also flags, variables, counters and chat counts.
    void OnPersist(PersistState& ps);

    // The game flags; scripts and autoscripts set and clear them here.
    // TODO: saved with the game progress.
    FlagSet mGameFlags;

private:
    Timeblock mTimeblock;
    Timeblock mLastTimeblock;
    int32_t mScore = 0;
    int32_t mMaxScore = 0;
    bool mChangingTimeblock = false;
};

extern GameProgress gGameProgress;
