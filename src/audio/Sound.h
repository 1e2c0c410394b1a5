#pragma once
#include <cstdint>

#include "SoundSystem.h"

// Sound data made by SoundSystem::CreateSound: a sample decoded whole, or a stream
// decoded while it plays. Freed with Release (which ends the channels playing it).
class Sound
{
public:
    SoundResult Release();
    SoundResult SetUserData(void* userData);
    SoundResult GetUserData(void** userData) const;
    // Seconds of one pass through the sound.
    SoundResult GetLength(float* seconds) const;

private:
    friend class SoundSystem;
    Sound() = default;
    ~Sound();

    SoundSystem* mSystem = nullptr;
    uint32_t mMode = 0;
    void* mUserData = nullptr;
    // Streams decode from these bytes (not owned).
    const uint8_t* mData = nullptr;
    uint32_t mLength = 0;
    // A sample's decoded buffer (none while silent).
    unsigned int mBuffer = 0;
    int mChannels = 0;
    int mSampleRate = 0;
    int64_t mFrames = 0;
};
