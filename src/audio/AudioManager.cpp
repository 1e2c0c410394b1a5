#include "AudioManager.h"

AudioManager gAudioManager;

void AudioManager::PlaySFX(Audio*, std::function<void()> callback)
{
    // TODO: start the sound (none for a null one) and keep its handle with the callback in
    // mPlayingSounds.
    if(callback)
    {
        callback();
    }
}

void AudioManager::SaveAudioState(bool sfx, bool vo, bool ambientAndMusic, AudioSaveState& state)
{
    state.playingSounds.clear();
    if(!sfx && !vo && !ambientAndMusic)
    {
        return;
    }

    // Walk backwards so that removal by swapping with the last handle skips nothing.
    for(size_t i = mPlayingSounds.size(); i-- > 0;)
    {
        const AudioType type = mPlayingSounds[i].type;
        bool take = false;
        switch(type)
        {
        case AudioType::VO: take = vo; break;
        case AudioType::Ambient:
        case AudioType::Music: take = ambientAndMusic; break;
        default: take = sfx; break;
        }
        if(!take)
        {
            continue;
        }

        // TODO: pause the handle's channel.
        state.playingSounds.push_back(mPlayingSounds[i]);
        if(i + 1 != mPlayingSounds.size())
        {
            mPlayingSounds[i] = std::move(mPlayingSounds.back());
        }
        mPlayingSounds.pop_back();
    }
}

void AudioManager::RestoreAudioState(AudioSaveState& state)
{
    // TODO: unpause each handle's channel. The state keeps its copies until it is saved into again.
    mPlayingSounds.insert(mPlayingSounds.end(), state.playingSounds.begin(), state.playingSounds.end());
}

bool AudioManager::Initialize()
{
    return true;
}

void AudioManager::Shutdown()
{
    mPaused = false;
}

void AudioManager::Update(float)
{
}

PlayingSoundHandle AudioManager::Play(const PlayAudioParams& params)
{
    mLastPlayRequest = params;
    mLastPlayRequest.finishCallback = nullptr;
    PlayingSoundHandle handle;
    handle.type = params.audioType;
    if(params.finishCallback)
    {
        params.finishCallback();
    }
    return handle;
}
