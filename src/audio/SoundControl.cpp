/*
 * Carries volume, pause, mute and stop requests from a handle's id to the live channel or group
 * behind it. The setters and getters wrap a field access in a lambda; SoundSystem finds the state,
 * takes the feed lock and runs the lambda on it. A channel change is applied to that channel
 * alone, a group change to all channels in use, because gain and pause are worked out by walking
 * up from a channel through its groups.
 */
#include "SoundControl.h"

#include <cmath>

#include "SoundSystem.h"

template<typename OnChannel, typename OnGroup>
SoundResult SoundControl::Dispatch(uint64_t id, OnChannel onChannel, OnGroup onGroup)
{
    // Channels and groups draw ids from one sequence, so an id not found among channels can be
    // tried among groups without ambiguity.
    const SoundResult result = SoundSystem::ChannelCall(id, onChannel);
    return result != SoundResult::InvalidHandle ? result : SoundSystem::GroupCall(id, onGroup);
}

template<typename Change>
SoundResult SoundControl::Set(Change change)
{
    return Dispatch(
        mId,
        [&change](SoundSystem& system, auto& channel) {
            change(channel);
            system.ApplyChannel(channel);
            return SoundResult::OK;
        },
        [&change](SoundSystem& system, auto& group) {
            change(group);
            system.ApplyAllChannels();
            return SoundResult::OK;
        });
}

template<typename Read>
SoundResult SoundControl::Get(Read read) const
{
    auto call = [&read](SoundSystem&, auto& control) {
        read(control);
        return SoundResult::OK;
    };
    return Dispatch(mId, call, call);
}

SoundResult SoundControl::SetVolume(float volume)
{
    // A NaN or infinite group volume would spoil the gain product of the channels below it. The
    // range is left to EffectiveGain, which clamps the product.
    if(!std::isfinite(volume))
    {
        return SoundResult::InvalidParam;
    }
    return Set([volume](auto& control) { control.volume = volume; });
}

SoundResult SoundControl::GetVolume(float* volume) const
{
    if(volume == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    // Reads the control's own volume: a channel at 0.5 in a group at 0.5 reports 0.5, though the
    // two multiply to 0.25.
    return Get([volume](const auto& control) { *volume = control.volume; });
}

SoundResult SoundControl::SetPaused(bool paused)
{
    return Set([paused](auto& control) { control.paused = paused; });
}

SoundResult SoundControl::GetPaused(bool* paused) const
{
    if(paused == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    return Get([paused](const auto& control) { *paused = control.paused; });
}

SoundResult SoundControl::SetMute(bool mute)
{
    return Set([mute](auto& control) { control.mute = mute; });
}

SoundResult SoundControl::GetMute(bool* mute) const
{
    if(mute == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    return Get([mute](const auto& control) { *mute = control.mute; });
}

SoundResult SoundControl::Stop()
{
    return Dispatch(
        mId,
        [](SoundSystem& system, auto& channel) {
            system.FreeChannel(channel);
            return SoundResult::OK;
        },
        [](SoundSystem& system, auto& group) {
            // The group itself stays alive, so its handle still works afterwards.
            system.StopChannelsWhere([&group](const auto& channel) { return SoundSystem::IsInGroup(channel, &group); });
            return SoundResult::OK;
        });
}
