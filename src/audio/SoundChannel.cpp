/*
 * Turns calls on a channel handle into reads and changes of the channel behind its id. ChannelCall
 * gets the id and a lambda that does the work, and its result goes back to the caller. Outputs are
 * written inside the lambda, so they keep their old value when it does not run. Setters for
 * position, velocity and distances also call ApplyChannel, while loop count and mode are only
 * stored.
 */
#include "SoundChannel.h"

#include <cmath>

#include "SoundGroup.h"
#include "SoundSystem.h"
#include "Vector3.h"


SoundResult SoundChannel::IsPlaying(bool* playing) const
{
    if(playing == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    return SoundSystem::ChannelCall(mId, [playing](SoundSystem& system, auto& channel) {
        *playing = system.IsChannelPlaying(channel);
        return SoundResult::OK;
    });
}

SoundResult SoundChannel::SetLoopCount(int loopCount)
{
    // -1 is the lowest value with a meaning (loop for ever), so -2 is refused and the old count
    // stays.
    if(loopCount < -1)
    {
        return SoundResult::InvalidParam;
    }
    return SoundSystem::ChannelCall(mId, [loopCount](SoundSystem&, auto& channel) {
        channel.loopCount = loopCount;
        return SoundResult::OK;
    });
}

SoundResult SoundChannel::GetMode(uint32_t* mode) const
{
    if(mode == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    return SoundSystem::ChannelCall(mId, [mode](SoundSystem&, auto& channel) {
        *mode = channel.mode;
        return SoundResult::OK;
    });
}

SoundResult SoundChannel::SetMode(uint32_t mode)
{
    return SoundSystem::ChannelCall(mId, [mode](SoundSystem&, auto& channel) {
        const uint32_t loopBits = SoundMode::LoopOff | SoundMode::LoopNormal;
        uint32_t loop = mode & loopBits;
        // The two loop bits exclude each other, so asking for both is refused before the mode
        // changes.
        if(loop == loopBits)
        {
            return SoundResult::InvalidParam;
        }
        // With neither bit given the mode stays as it is and the call still returns OK; otherwise
        // both old bits are cleared first, so just one is set afterwards.
        if(loop != 0)
        {
            channel.mode = (channel.mode & ~loopBits) | loop;
        }
        return SoundResult::OK;
    });
}

SoundResult SoundChannel::Set3DAttributes(const Vector3* position, const Vector3* velocity)
{
    // Both vectors are checked before either is stored, so a NaN in the velocity leaves the
    // position unchanged too. A null one is skipped and keeps its present value.
    for(const Vector3* v : { position, velocity })
    {
        if(v != nullptr && !(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)))
        {
            return SoundResult::InvalidParam;
        }
    }
    return SoundSystem::ChannelCall(mId, [position, velocity](SoundSystem& system, auto& channel) {
        if(position != nullptr)
        {
            channel.position = *position;
        }
        if(velocity != nullptr)
        {
            channel.velocity = *velocity;
        }
        system.ApplyChannel(channel);
        return SoundResult::OK;
    });
}

SoundResult SoundChannel::Get3DAttributes(Vector3* position, Vector3* velocity) const
{
    return SoundSystem::ChannelCall(mId, [position, velocity](SoundSystem&, auto& channel) {
        if(position != nullptr)
        {
            *position = channel.position;
        }
        if(velocity != nullptr)
        {
            *velocity = channel.velocity;
        }
        return SoundResult::OK;
    });
}

SoundResult SoundChannel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // NaN would slip through the two comparisons, hence the finite tests. Equal distances are
    // accepted; 200 with 100 is refused.
    if(!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < minDistance)
    {
        return SoundResult::InvalidParam;
    }
    return SoundSystem::ChannelCall(mId, [minDistance, maxDistance](SoundSystem& system, auto& channel) {
        channel.minDistance = minDistance;
        channel.maxDistance = maxDistance;
        system.ApplyChannel(channel);
        return SoundResult::OK;
    });
}

SoundResult SoundChannel::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const
{
    // Either pointer may be null when the caller wants just the other distance.
    return SoundSystem::ChannelCall(mId, [minDistance, maxDistance](SoundSystem&, auto& channel) {
        if(minDistance != nullptr)
        {
            *minDistance = channel.minDistance;
        }
        if(maxDistance != nullptr)
        {
            *maxDistance = channel.maxDistance;
        }
        return SoundResult::OK;
    });
}

SoundResult SoundChannel::GetChannelGroup(SoundGroup* group) const
{
    if(group == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    // The caller gets a new handle made from the group's id, not the group object itself.
    return SoundSystem::ChannelCall(mId, [group](SoundSystem&, auto& channel) {
        *group = SoundGroup(channel.group->id);
        return SoundResult::OK;
    });
}
