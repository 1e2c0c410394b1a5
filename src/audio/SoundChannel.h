#pragma once
#include "SoundControl.h"

class SoundGroup;
class Vector3;

// One sound playing (or paused) in a group. See SoundControl for the handle's life.
class SoundChannel : public SoundControl
{
public:
    SoundChannel() = default;

    // False once it has played to its end; InvalidHandle once it was stopped or ended
    // and noticed by an update.
    SoundResult IsPlaying(bool* playing) const;
    // -1 for ever, 0 once, n for n more times; applies while the mode loops.
    SoundResult SetLoopCount(int loopCount);
    SoundResult GetMode(uint32_t* mode) const;
    // Only the loop bits are taken.
    SoundResult SetMode(uint32_t mode);
    SoundResult Set3DAttributes(const Vector3* position, const Vector3* velocity);
    SoundResult Get3DAttributes(Vector3* position, Vector3* velocity) const;
    SoundResult Set3DMinMaxDistance(float minDistance, float maxDistance);
    SoundResult Get3DMinMaxDistance(float* minDistance, float* maxDistance) const;
    SoundResult GetChannelGroup(SoundGroup* group) const;

private:
    friend class SoundSystem;
    explicit SoundChannel(uint64_t id) : SoundControl(id) { }
};
