/*
 * Passes calls on to the channel if the handle has one; Stop goes through gAudioManager instead,
 * with this copy passed by reference so that its channel can be cleared.
 */
#include "PlayingSoundHandle.h"

#include <algorithm>

#include "AudioManager.h"
#include "Kelvane.h"
#include "SoundSystem.h"
#include "Vector3.h"

// The frame is 0 while there is no engine instance.
PlayingSoundHandle::PlayingSoundHandle(SoundChannel channel, Sound* sound) :
    channel(channel),
    sound(sound),
    frame(Kelvane::sInstance != nullptr ? Kelvane::sInstance->GetFrameNumber() : 0)
{
}

void PlayingSoundHandle::Pause()
{
    if(channel)
    {
        PrintSoundError(channel.SetPaused(true));
    }
}

void PlayingSoundHandle::Resume()
{
    if(channel)
    {
        PrintSoundError(channel.SetPaused(false));
    }
}

bool PlayingSoundHandle::IsPlaying() const
{
    bool playing = false;
    // A channel that refuses the call counts as not playing, so a stale copy gives false.
    return channel && channel.IsPlaying(&playing) == SoundResult::OK && playing;
}

void PlayingSoundHandle::SetVolume(float volume)
{
    if(channel)
    {
        // Testing for above 0 also turns NaN into 0.
        channel.SetVolume(volume > 0.0f ? std::min(volume, 1.0f) : 0.0f);
    }
}

void PlayingSoundHandle::SetPosition(const Vector3& position)
{
    if(channel)
    {
        channel.Set3DAttributes(&position, nullptr);
    }
}

void PlayingSoundHandle::Stop(float fadeOutSeconds)
{
    gAudioManager.Stop(*this, fadeOutSeconds);
}
