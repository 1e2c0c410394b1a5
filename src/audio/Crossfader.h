#pragma once
#include "Fader.h"
#include "SoundGroup.h"

class SoundSystem;

// Two groups under one named group, faded against each other: one swap fades the current
// one out and the other in over a second.
class Crossfader
{
public:
    // Makes the group and its two children "<name> 0" and "<name> 1"; false on a failure.
    bool Init(SoundSystem* system, const char* name);
    void Swap();
    void Update(float deltaSeconds);

    SoundGroup GetGroup() const { return mGroup; }
    SoundGroup GetChild(int index) const { return mChildren[index & 1]; }
    int GetCurrent() const { return mCurrent; }

private:
    SoundGroup mGroup;
    SoundGroup mChildren[2];
    Fader mFaders[2];
    int mCurrent = 0;
};
