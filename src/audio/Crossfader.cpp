/*
 * Crossfades two child groups of one parent: Init fills the handles that the faders copy, Swap
 * only sets up two fades, and Update then moves the volumes.
 */
#include "Crossfader.h"

#include <cstdio>

#include "SoundSystem.h"

bool Crossfader::Init(SoundSystem* system, const char* name)
{
    if(system == nullptr || name == nullptr)
    {
        return false;
    }
    if(PrintSoundError(system->CreateChannelGroup(name, &mGroup)))
    {
        return false;
    }
    for(int i = 0; i < 2; ++i)
    {
        char childName[64];
        std::snprintf(childName, sizeof(childName), "%s %i", name, i);
        if(PrintSoundError(system->CreateChannelGroup(childName, &mChildren[i])) ||
           PrintSoundError(mGroup.AddGroup(mChildren[i])))
        {
            return false;
        }
        mFaders[i] = Fader(mChildren[i]);
    }
    return true;
}

void Crossfader::Swap()
{
    // Both fades start at the present volume, so a swap halfway, at 0.4 say, goes on from 0.4
    // without a jump.
    mFaders[mCurrent].SetFade(1.0f, 0.0f, -1.0f);
    mCurrent = (mCurrent + 1) % 2;
    mFaders[mCurrent].SetFade(1.0f, 1.0f, -1.0f);
}

void Crossfader::Update(float deltaSeconds)
{
    mFaders[0].Update(deltaSeconds);
    mFaders[1].Update(deltaSeconds);
}
