#include "SoundControl.h"

#include <cmath>

#include "SoundSystem.h"


SoundResult SoundControl::SetVolume(float volume)
{
    if(!std::isfinite(volume))
    {
        return SoundResult::InvalidParam;
    }
    const SoundResult result = SoundSystem::ChannelCall(mId, [volume](SoundSystem& system, auto& channel) {
        channel.volume = volume;
        system.ApplyChannel(channel);
        return SoundResult::OK;
    });
    if(result != SoundResult::InvalidHandle)
    {
        return result;
    }
    return SoundSystem::GroupCall(mId, [volume](SoundSystem& system, auto& group) {
        group.volume = volume;
        system.ApplyAllChannels();
        return SoundResult::OK;
    });
}

SoundResult SoundControl::GetVolume(float* volume) const
{
    if(volume == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    const SoundResult result = SoundSystem::ChannelCall(mId, [volume](SoundSystem&, auto& channel) {
        *volume = channel.volume;
        return SoundResult::OK;
    });
    if(result != SoundResult::InvalidHandle)
    {
        return result;
    }
    return SoundSystem::GroupCall(mId, [volume](SoundSystem&, auto& group) {
        *volume = group.volume;
        return SoundResult::OK;
    });
}

SoundResult SoundControl::SetPaused(bool paused)
{
    const SoundResult result = SoundSystem::ChannelCall(mId, [paused](SoundSystem& system, auto& channel) {
        channel.paused = paused;
        system.ApplyChannel(channel);
        return SoundResult::OK;
    });
    if(result != SoundResult::InvalidHandle)
    {
        return result;
    }
    return SoundSystem::GroupCall(mId, [paused](SoundSystem& system, auto& group) {
        group.paused = paused;
        system.ApplyAllChannels();
        return SoundResult::OK;
    });
}

SoundResult SoundControl::GetPaused(bool* paused) const
{
    if(paused == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    const SoundResult result = SoundSystem::ChannelCall(mId, [paused](SoundSystem&, auto& channel) {
        *paused = channel.paused;
        return SoundResult::OK;
    });
    if(result != SoundResult::InvalidHandle)
    {
        return result;
    }
    return SoundSystem::GroupCall(mId, [paused](SoundSystem&, auto& group) {
        *paused = group.paused;
        return SoundResult::OK;
    });
}

SoundResult SoundControl::SetMute(bool mute)
{
    const SoundResult result = SoundSystem::ChannelCall(mId, [mute](SoundSystem& system, auto& channel) {
        channel.mute = mute;
        system.ApplyChannel(channel);
        return SoundResult::OK;
    });
    if(result != SoundResult::InvalidHandle)
    {
        return result;
    }
    return SoundSystem::GroupCall(mId, [mute](SoundSystem& system, auto& group) {
        group.mute = mute;
        system.ApplyAllChannels();
        return SoundResult::OK;
    });
}

SoundResult SoundControl::GetMute(bool* mute) const
{
    if(mute == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    const SoundResult result = SoundSystem::ChannelCall(mId, [mute](SoundSystem&, auto& channel) {
        *mute = channel.mute;
        return SoundResult::OK;
    });
    if(result != SoundResult::InvalidHandle)
    {
        return result;
    }
    return SoundSystem::GroupCall(mId, [mute](SoundSystem&, auto& group) {
        *mute = group.mute;
        return SoundResult::OK;
    });
}

SoundResult SoundControl::Stop()
{
    const SoundResult result = SoundSystem::ChannelCall(mId, [](SoundSystem& system, auto& channel) {
        system.FreeChannel(channel);
        return SoundResult::OK;
    });
    if(result != SoundResult::InvalidHandle)
    {
        return result;
    }
    return SoundSystem::GroupCall(mId, [](SoundSystem& system, auto& group) {
        system.StopChannelsWhere([&group](const auto& channel) { return SoundSystem::IsInGroup(channel, &group); });
        return SoundResult::OK;
    });
}
