/*
 * Keeps the user pointer and length of a sound and leaves freeing to the SoundSystem, so the
 * object must not be used after Release.
 */
#include "Sound.h"

Sound::~Sound() = default;

SoundResult Sound::Release()
{
    mSystem->ReleaseSound(this);
    return SoundResult::OK;
}

SoundResult Sound::SetUserData(void* userData)
{
    mUserData = userData;
    return SoundResult::OK;
}

SoundResult Sound::GetUserData(void** userData) const
{
    if(userData == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    *userData = mUserData;
    return SoundResult::OK;
}

// Divides as double before narrowing: 66150 frames at 44100 give 1.5 s, and a rate of 0 gives 0.
SoundResult Sound::GetLength(float* seconds) const
{
    if(seconds == nullptr)
    {
        return SoundResult::InvalidParam;
    }
    *seconds = mSampleRate > 0 ? static_cast<float>(static_cast<double>(mFrames) / mSampleRate) : 0.0f;
    return SoundResult::OK;
}
