#pragma once
#include <cstdint>
#include <functional>

#include "SoundChannel.h"

class Sound;
class Vector3;

// The sound category; it picks the channel group a sound plays in.
enum class AudioType : int
{
    SFX = 0,
    VO = 1,
    Ambient = 2,
    Music = 3
};

// A sound that the audio manager started; the manager keeps one copy and callers get others.
// A copy stays safe to call after the sound ended: the channel then refuses and the call
// does nothing.
struct PlayingSoundHandle
{
    PlayingSoundHandle() = default;
    // Stamped with the engine's current frame, with an empty callback.
    PlayingSoundHandle(SoundChannel channel, Sound* sound);

    void Pause();
    void Resume();
    bool IsPlaying() const;
    // Clamped to [0, 1].
    void SetVolume(float volume);
    void SetPosition(const Vector3& position);
    // At once below 1e-6 seconds (this copy loses its channel), else a fade to silence.
    void Stop(float fadeOutSeconds = 0.0f);

    // Empty when nothing plays or this copy stopped it.
    SoundChannel channel;
    Sound* sound = nullptr;
    std::function<void()> finishCallback;
    // The engine's frame number when the sound started.
    uint32_t frame = 0;
};
