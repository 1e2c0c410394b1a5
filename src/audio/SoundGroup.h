#pragma once
#include "SoundControl.h"

// A named group of channels (and of other groups) sharing a volume, pause and mute.
class SoundGroup : public SoundControl
{
public:
    SoundGroup() = default;

    // Moves the group under this one.
    SoundResult AddGroup(SoundGroup group);

private:
    friend class SoundSystem;
    friend class SoundChannel;
    explicit SoundGroup(uint64_t id) : SoundControl(id) { }
};
