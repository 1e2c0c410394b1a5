/*
 * Plays Audio assets through the sound system, sorted by type into four channel groups below a
 * master group. Play finds or creates the asset's Sound in mAudioToSound, starts a channel for it
 * and records a handle in mPlayingSounds. Update has to run regularly: it advances fades, removes
 * finished handles, runs their callbacks and frees sounds whose asset is gone. Volume and mute
 * setters change the groups and store the choice in the preferences, which Initialize reads back.
 * SaveAudioState takes handles out of the playing list, and RestoreAudioState puts them back.
 */
#include "AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "AssetManager.h"
#include "Audio.h"
#include "Config.h"
#include "Preferences.h"
#include "Sample.h"
#include "SaveManager.h"
#include "Sound.h"
#include "SoundSystem.h"

AudioManager gAudioManager;
bool AudioManager::sDestroyed = false;

namespace
{
    const uint32_t kChannelCount = 32;

    // The type's preference of a table by sound type; a type outside it is taken as effects.
    template<typename T, size_t N>
    const ConfigKey<T>& ByType(const ConfigKey<T> (&table)[N], AudioType type)
    {
        const int index = static_cast<int>(type);
        return table[index >= 0 && index < static_cast<int>(N) ? index : 0];
    }

    // A volume as the stored percentage. Rounded, so that a percentage read at start-up and
    // divided by 100 is written back as the same number.
    int ToPercent(float volume)
    {
        return static_cast<int>(std::lround(volume * 100.0f));
    }

    float ClampVolume(float volume)
    {
        // Negative values become 0 and 1.5 becomes 1. The comparison is false for NaN as well, so
        // that also ends as 0.
        return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    }

    Config* Prefs()
    {
        return gSaveManager.GetPrefs();
    }
}

AudioManager::~AudioManager()
{
    sDestroyed = true;
}

bool AudioManager::Initialize()
{
    Sample sample("AudioManager::Initialize");
    // A repeated call succeeds without creating a second system or reading the preferences again.
    if(mSystem != nullptr)
    {
        return true;
    }

    SoundSystem* system = nullptr;
    if(PrintSoundError(SoundSystem::Create(&system)))
    {
        return false;
    }
    // Stored before the checks that follow, because Shutdown closes and releases whatever mSystem
    // holds when one of them fails.
    mSystem = system;
    uint32_t version = 0;
    if(PrintSoundError(mSystem->GetVersion(&version)))
    {
        Shutdown();
        return false;
    }
    // An older library is refused, while a newer one than the header is accepted.
    if(version < SoundSystem::kHeaderVersion)
    {
        std::printf("Sound lib version %u doesn't match header version %u\n", version, SoundSystem::kHeaderVersion);
        Shutdown();
        return false;
    }
    // The chain stops at the first call that reports an error. The system has to be initialized
    // before its groups are created, and the groups must exist before the preferences are applied
    // to them below.
    if(PrintSoundError(mSystem->Init(kChannelCount, 0, nullptr)) ||
       PrintSoundError(mSystem->Set3DSettings(1.0f, 1.0f, 1.0f)) ||
       PrintSoundError(mSystem->CreateChannelGroup("SFX", &mSFXChannelGroup)) ||
       PrintSoundError(mSystem->CreateChannelGroup("VO", &mVOChannelGroup)) ||
       PrintSoundError(mSystem->CreateChannelGroup("Ambient", &mAmbientChannelGroup)) ||
       PrintSoundError(mSystem->CreateChannelGroup("Music", &mMusicChannelGroup)) ||
       PrintSoundError(mSystem->GetMasterChannelGroup(&mMasterChannelGroup)))
    {
        Shutdown();
        return false;
    }
    // A missing device is not a failure: the setup continues and the function still answers true.
    if(!mSystem->HasOutput())
    {
        std::printf("No sound device could be opened; the game plays without sound.\n");
    }

    Config* prefs = Prefs();
    SetMuted(!prefs->Get(Preferences::kSoundEnabled));
    for(AudioType type : { AudioType::SFX, AudioType::VO, AudioType::Ambient, AudioType::Music })
    {
        SetMuted(type, !prefs->Get(ByType(Preferences::kTypeSoundEnabled, type)));
    }
    // Preferences hold percentages and the groups take fractions, so 70 becomes 0.7. The setter
    // writes the value straight back, as 70 again.
    SetMasterVolume(static_cast<float>(prefs->Get(Preferences::kVolume)) / 100.0f);
    for(AudioType type : { AudioType::SFX, AudioType::VO, AudioType::Ambient, AudioType::Music })
    {
        SetVolume(type, static_cast<float>(prefs->Get(ByType(Preferences::kTypeVolume, type))) / 100.0f);
    }

    // Without the file, or without one of its keys, the distances keep the values they had.
    if(Config* config = gAssetManager.LoadConfig("GAME.CFG"))
    {
        mDefaultMinDistance = config->GetFloat("Sound", "Default Sound Min Distance", mDefaultMinDistance);
        mDefaultMaxDistance = config->GetFloat("Sound", "Default Sound Max Distance", mDefaultMaxDistance);
    }
    mPaused = false;
    return true;
}

void AudioManager::Shutdown()
{
    mPaused = false;
    if(mSystem == nullptr)
    {
        return;
    }
    // Every sound dies with the system; forgetting them here keeps a later start-up from
    // playing sounds of the system that is gone.
    for(auto& [audio, sound] : mAudioToSound)
    {
        // The map also holds null for assets whose sound could not be created.
        if(sound != nullptr)
        {
            DestroySound(sound);
        }
    }
    mAudioToSound.clear();
    for(Sound* sound : mSoundsToRelease)
    {
        DestroySound(sound);
    }
    mSoundsToRelease.clear();

    // Comes after the sounds are destroyed, since DestroySound releases a sound only while mSystem
    // is set.
    mSystem->Close();
    mSystem->Release();
    mSystem = nullptr;
    // Empty groups test as false, which makes SetVolume and GetVolume return early until the next
    // start-up.
    mMasterChannelGroup = SoundGroup();
    mSFXChannelGroup = SoundGroup();
    mVOChannelGroup = SoundGroup();
    mAmbientChannelGroup = SoundGroup();
    mMusicChannelGroup = SoundGroup();
}

void AudioManager::Update(float deltaTime)
{
    if(mSystem != nullptr)
    {
        mSystem->Update();
    }

    for(size_t i = 0; i < mFades.size();)
    {
        if(mFades[i].Update(deltaTime))
        {
            // The last fade fills the gap and the index stays, so the moved fade gets its own
            // update in this frame.
            mFades[i] = mFades.back();
            mFades.pop_back();
        }
        else
        {
            ++i;
        }
    }

    // A callback may start, stop or drop sounds (even all of them); the walk goes on with
    // whatever is still in the list and never holds on to an element across a callback.
    for(size_t i = mPlayingSounds.size(); i-- > 0;)
    {
        // If a callback shrank the list from 9 entries to 4 while the walk was at 8, the index
        // becomes 4 and the loop goes on at 3. With an empty list it becomes 0 and the loop ends.
        if(i >= mPlayingSounds.size())
        {
            i = mPlayingSounds.size();
            continue;
        }
        bool playing = false;
        const PlayingSoundHandle& handle = mPlayingSounds[i];
        // An entry without a channel, or whose channel gives an error, counts as finished just
        // like one that has stopped playing.
        if(handle.channel && handle.channel.IsPlaying(&playing) == SoundResult::OK && playing)
        {
            continue;
        }
        // The callback is taken out before its slot is overwritten and runs after the entry is
        // removed, so it sees a list without this sound and may change it freely.
        std::function<void()> callback = std::move(mPlayingSounds[i].finishCallback);
        // The test avoids moving the last entry onto itself. The entry moved in was passed earlier
        // in this backward walk, or was added by a callback and waits for the next update.
        if(i + 1 != mPlayingSounds.size())
        {
            mPlayingSounds[i] = std::move(mPlayingSounds.back());
        }
        mPlayingSounds.pop_back();
        if(callback)
        {
            callback();
        }
    }

    // Runs after the finished handles are gone, so a sound that ended in this update can also be
    // freed in it.
    for(size_t i = mSoundsToRelease.size(); i-- > 0;)
    {
        if(i >= mSoundsToRelease.size())
        {
            i = mSoundsToRelease.size();
            continue;
        }
        Sound* sound = mSoundsToRelease[i];
        const bool used = std::any_of(mPlayingSounds.begin(), mPlayingSounds.end(),
                                      [sound](const PlayingSoundHandle& handle) { return handle.sound == sound; });
        if(!used)
        {
            mSoundsToRelease[i] = mSoundsToRelease.back();
            mSoundsToRelease.pop_back();
            DestroySound(sound);
        }
    }
}

void AudioManager::Pause()
{
    SetAllPaused(true);
}

void AudioManager::Resume()
{
    SetAllPaused(false);
}

void AudioManager::SetAllPaused(bool paused)
{
    mPaused = paused;
    if(mSystem != nullptr)
    {
        PrintSoundError(paused ? mSystem->MixerSuspend() : mSystem->MixerResume());
    }
    // Handles held by an AudioSaveState are not in this list, so resuming leaves those channels
    // paused until they are restored.
    for(PlayingSoundHandle& handle : mPlayingSounds)
    {
        if(handle.channel)
        {
            PrintSoundError(handle.channel.SetPaused(paused));
        }
    }
}

void AudioManager::UpdateListener(const Vector3& position, const Vector3& velocity, const Vector3& forward,
                                  const Vector3& up)
{
    if(mSystem != nullptr)
    {
        PrintSoundError(mSystem->Set3DListenerAttributes(0, &position, &velocity, &forward, &up));
    }
}

PlayingSoundHandle AudioManager::Play(const PlayAudioParams& params)
{
    // A sound that never starts still owes its waiter the callback: an entry without a
    // channel is seen as finished by the next Update.
    auto notStarted = [this, &params]() {
        if(params.finishCallback)
        {
            PlayingSoundHandle pending;
            pending.finishCallback = params.finishCallback;
            mPlayingSounds.push_back(std::move(pending));
        }
        return PlayingSoundHandle();
    };

    if(params.audio == nullptr)
    {
        return notStarted();
    }
    Sound* sound = CreateSound(params.audio, params.audioType, params.is3D, params.loopCount != 0);
    if(sound == nullptr)
    {
        return notStarted();
    }
    // The channel starts paused, so distances, looping and volume are all in place before anything
    // is heard; the SetPaused call at the end lets it run.
    SoundChannel channel = CreateChannel(sound, GetChannelGroupForAudioType(params.audioType));
    if(!channel)
    {
        return notStarted();
    }

    mPlayingSounds.emplace_back(channel, sound);
    // This reference stays valid to the return because nothing below adds to mPlayingSounds. The
    // caller receives a copy, so clearing the channel in that copy leaves the list entry as it is.
    PlayingSoundHandle& handle = mPlayingSounds.back();
    handle.finishCallback = params.finishCallback;

    if(params.is3D)
    {
        // A negative distance asks for the default. The maximum is raised to the minimum where
        // needed, so 500 and 200 become 500 and 500.
        const float minimum = params.minDist < 0.0f ? mDefaultMinDistance : params.minDist;
        const float maximum = params.maxDist < 0.0f ? mDefaultMaxDistance : params.maxDist;
        PrintSoundError(channel.Set3DMinMaxDistance(minimum, std::max(minimum, maximum)));
        PrintSoundError(channel.Set3DAttributes(&params.position, nullptr));
    }

    // The sound is shared by all plays of an asset and keeps the loop mode of its first one, so
    // looping is set again on this channel.
    PrintSoundError(channel.SetLoopCount(params.loopCount));
    if(params.loopCount != 0)
    {
        uint32_t mode = 0;
        if(!PrintSoundError(channel.GetMode(&mode)))
        {
            PrintSoundError(channel.SetMode((mode & ~SoundMode::LoopOff) | SoundMode::LoopNormal));
        }
    }

    const float volume = ClampVolume(params.volume);
    if(std::fabs(params.fadeInTime) < 1e-6f)
    {
        PrintSoundError(channel.SetVolume(volume));
    }
    else
    {
        // Silenced before it is unpaused, so that the start is not heard at full volume ahead of
        // the first fade update.
        PrintSoundError(channel.SetVolume(0.0f));
        Fader fader(channel);
        fader.duration = params.fadeInTime;
        fader.target = volume;
        mFades.push_back(fader);
    }

    PrintSoundError(channel.SetPaused(false));
    return handle;
}

PlayingSoundHandle AudioManager::PlaySFX(Audio* audio, std::function<void()> finishCallback)
{
    PlayAudioParams params;
    params.audio = audio;
    params.finishCallback = std::move(finishCallback);
    return Play(params);
}

void AudioManager::Stop(PlayingSoundHandle& soundHandle, float fadeOutTime)
{
    if(!soundHandle.channel)
    {
        return;
    }
    if(std::fabs(fadeOutTime) < 1e-6f)
    {
        // The finish callback does not run here. The entry in mPlayingSounds still has it, and the
        // next Update that finds the channel no longer playing calls it.
        soundHandle.channel.Stop();
        soundHandle.channel = SoundChannel();
        return;
    }
    Fader fader(soundHandle.channel);
    fader.duration = fadeOutTime;
    fader.target = 0.0f;
    // Fading starts from the channel's present volume, so a sound playing at 0.4 goes from 0.4 to
    // 0 without a jump. The handle keeps its channel meanwhile.
    soundHandle.channel.GetVolume(&fader.start);
    mFades.push_back(fader);
}

void AudioManager::Stop(Audio* audio)
{
    auto found = mAudioToSound.find(audio);
    // An asset that was not played yet has no entry, and one whose sound could not be created has
    // a null entry; neither has anything to stop.
    if(audio == nullptr || found == mAudioToSound.end() || found->second == nullptr)
    {
        return;
    }
    for(PlayingSoundHandle& handle : mPlayingSounds)
    {
        if(handle.sound == found->second)
        {
            handle.channel.Stop();
            // The empty channel marks the entry as finished for the next Update, which then runs
            // its callback. Just the first match is stopped; further plays of the same asset go
            // on.
            handle.channel = SoundChannel();
            return;
        }
    }
}

void AudioManager::StopAll()
{
    // Moved out first: stopping never calls back, but keep the walk independent of the list.
    std::vector<PlayingSoundHandle> stopping = std::move(mPlayingSounds);
    // The callbacks leave the list together with their handles, so sounds stopped here do not
    // report that they finished.
    mPlayingSounds.clear();
    for(PlayingSoundHandle& handle : stopping)
    {
        handle.channel.Stop();
    }
}

void AudioManager::StopOnOrAfterFrame(uint32_t frame)
{
    for(PlayingSoundHandle& handle : mPlayingSounds)
    {
        // The limit itself is included: for frame 100, a sound from frame 99 plays on and one from
        // frame 100 stops.
        if(handle.frame < frame || !handle.channel)
        {
            continue;
        }
        SoundGroup group;
        handle.channel.GetChannelGroup(&group);
        // Music and ambient sound go on whatever frame they started in.
        if(group && (group == mMusicChannelGroup || group == mAmbientChannelGroup))
        {
            continue;
        }
        handle.channel.Stop();
        handle.channel = SoundChannel();
    }
}

void AudioManager::SetMasterVolume(float volume)
{
    volume = ClampVolume(volume);
    mMasterChannelGroup.SetVolume(volume);
    Prefs()->Set(Preferences::kVolume, ToPercent(volume));
}

float AudioManager::GetMasterVolume() const
{
    float volume = 0.0f;
    mMasterChannelGroup.GetVolume(&volume);
    return volume;
}

void AudioManager::SetVolume(AudioType audioType, float volume)
{
    SoundGroup group = GetChannelGroupForAudioType(audioType);
    if(!group)
    {
        return;
    }
    volume = ClampVolume(volume);
    if(audioType == AudioType::Music)
    {
        // The group's own volume is scaled down for music, so the chosen value is kept apart for
        // GetVolume to return.
        mMusicVolume = volume;
    }
    Prefs()->Set(ByType(Preferences::kTypeVolume, audioType), ToPercent(volume));
    // Music set to 0.5 is stored as 50 percent but plays at 0.3, because its multiplier is 0.6;
    // the other types use the value unchanged.
    group.SetVolume(volume * GetVolumeMultiplierForAudioType(audioType));
}

float AudioManager::GetVolume(AudioType audioType) const
{
    SoundGroup group = GetChannelGroupForAudioType(audioType);
    float volume = 0.0f;
    if(!group || group.GetVolume(&volume) != SoundResult::OK)
    {
        return 0.0f;
    }
    if(audioType == AudioType::Music)
    {
        return mMusicVolume;
    }
    return volume;
}

void AudioManager::SetMuted(bool muted)
{
    mMasterChannelGroup.SetMute(muted);
    // The preference says whether sound is enabled, hence the inversion. The volume is not
    // touched, so unmuting brings back the old level.
    Prefs()->Set(Preferences::kSoundEnabled, !muted);
}

bool AudioManager::GetMuted() const
{
    bool muted = false;
    mMasterChannelGroup.GetMute(&muted);
    return muted;
}

void AudioManager::SetMuted(AudioType audioType, bool muted)
{
    GetChannelGroupForAudioType(audioType).SetMute(muted);
    Prefs()->Set(ByType(Preferences::kTypeSoundEnabled, audioType), !muted);
}

bool AudioManager::GetMuted(AudioType audioType) const
{
    bool muted = false;
    GetChannelGroupForAudioType(audioType).GetMute(&muted);
    return muted;
}

void AudioManager::SaveAudioState(bool sfx, bool vo, bool ambientAndMusic, AudioSaveState& state)
{
    // Cleared even when no type is asked for, so the state does not keep handles of an earlier
    // save.
    state.playingSounds.clear();
    if(!sfx && !vo && !ambientAndMusic)
    {
        return;
    }

    // Walk backwards so that removal by swapping with the last handle skips nothing.
    for(size_t i = mPlayingSounds.size(); i-- > 0;)
    {
        SoundGroup group;
        // Entries that merely wait to report their end have no channel and stay in the list, where
        // Update still runs their callbacks.
        if(!mPlayingSounds[i].channel || mPlayingSounds[i].channel.GetChannelGroup(&group) != SoundResult::OK)
        {
            continue;
        }
        const bool take = (group == mSFXChannelGroup && sfx) || (group == mVOChannelGroup && vo) ||
                          ((group == mAmbientChannelGroup || group == mMusicChannelGroup) && ambientAndMusic);
        if(!take)
        {
            continue;
        }
        PrintSoundError(mPlayingSounds[i].channel.SetPaused(true));
        // The copy carries the finish callback with it. Once the entry has left the playing list,
        // Update cannot take the sound for finished, and the callback waits until the state is
        // restored.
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
    // The state keeps its copies until it is saved into again.
    for(PlayingSoundHandle& handle : state.playingSounds)
    {
        // Stopped by its owner while covered (a scene's soundtrack when the scene unloads
        // under the quit pop-up): its channel is gone, so the copy ends here too and the
        // next update reports the sound as finished.
        bool playing = false;
        if(handle.channel && handle.channel.IsPlaying(&playing) == SoundResult::InvalidHandle)
        {
            handle.channel = SoundChannel();
        }
        if(handle.channel)
        {
            PrintSoundError(handle.channel.SetPaused(false));
        }
    }
    // From here on Update watches these sounds again. Restoring twice without saving in between
    // would list the same handles twice.
    mPlayingSounds.insert(mPlayingSounds.end(), state.playingSounds.begin(), state.playingSounds.end());
}

void AudioManager::ReleaseAudioData(Audio* audio)
{
    auto found = mAudioToSound.find(audio);
    if(found == mAudioToSound.end())
    {
        return;
    }
    Sound* sound = found->second;
    // The entry goes even if the sound still plays, because a new asset could be allocated at the
    // same address and would then find the old sound.
    mAudioToSound.erase(found);
    if(sound == nullptr)
    {
        return;
    }
    const bool playing = std::any_of(mPlayingSounds.begin(), mPlayingSounds.end(),
                                     [sound](const PlayingSoundHandle& handle) { return handle.sound == sound; });
    if(playing)
    {
        // Handles still refer to this sound, so Update destroys it once none of them is left in
        // the playing list.
        mSoundsToRelease.push_back(sound);
    }
    else
    {
        DestroySound(sound);
    }
}

Sound* AudioManager::CreateSound(Audio* audio, AudioType audioType, bool is3D, bool loop)
{
    auto found = mAudioToSound.find(audio);
    if(found != mAudioToSound.end())
    {
        // This may be null: an asset whose sound could not be created is not tried again until
        // ReleaseAudioData drops its entry.
        return found->second;
    }
    if(mSystem == nullptr || audio == nullptr)
    {
        return nullptr;
    }

    SoundCreateInfo info;
    info.length = audio->GetDataBufferLength();
    uint32_t mode = loop ? SoundMode::LoopNormal : SoundMode::LoopOff;
    mode |= is3D ? (SoundMode::Is3D | SoundMode::OpenMemory | SoundMode::LinearSquareRolloff) : SoundMode::OpenMemory;

    const uint8_t* data = audio->GetDataBuffer();
    uint8_t* copy = nullptr;
    if(audioType == AudioType::Ambient || audioType == AudioType::Music)
    {
        // Streams read their bytes while they play; a private copy outlives the asset.
        if(data != nullptr && info.length > 0)
        {
            copy = new uint8_t[info.length];
            std::memcpy(copy, data, info.length);
            data = copy;
        }
        mode |= SoundMode::CreateStream;
    }

    Sound* sound = nullptr;
    if(PrintSoundError(mSystem->CreateSound(data, mode, &info, &sound)))
    {
        delete[] copy;
        sound = nullptr;
    }
    else
    {
        // The sound carries the private copy, so DestroySound can free it without knowing the
        // type. For sounds that are not streamed the pointer is null.
        sound->SetUserData(copy);
    }
    mAudioToSound[audio] = sound;
    return sound;
}

SoundChannel AudioManager::CreateChannel(Sound* sound, SoundGroup channelGroup)
{
    SoundChannel channel;
    if(mSystem == nullptr || sound == nullptr)
    {
        return channel;
    }
    // The true argument starts the channel paused, as Play relies on. If the call fails, Play
    // tests the returned channel and treats an empty one as a sound that did not start.
    PrintSoundError(mSystem->PlaySound(sound, channelGroup, true, &channel));
    return channel;
}

void AudioManager::DestroySound(Sound* sound)
{
    if(sound == nullptr)
    {
        return;
    }
    void* userData = nullptr;
    // Read before the release, after which the sound can no longer be asked for its data.
    sound->GetUserData(&userData);
    if(mSystem != nullptr)
    {
        sound->Release();
    }
    // Freed last, because a stream may read these bytes until it is released. Deleting null does
    // nothing, which covers sounds without a copy.
    delete[] static_cast<uint8_t*>(userData);
}

SoundGroup AudioManager::GetChannelGroupForAudioType(AudioType audioType) const
{
    switch(audioType)
    {
    case AudioType::VO: return mVOChannelGroup;
    case AudioType::Ambient: return mAmbientChannelGroup;
    case AudioType::Music: return mMusicChannelGroup;
    // A type outside the list plays as effects, matching the first entry that ByType picks for its
    // preferences.
    default: return mSFXChannelGroup;
    }
}

float AudioManager::GetVolumeMultiplierForAudioType(AudioType audioType) const
{
    // Full music volume therefore reaches the group as 0.6.
    return audioType == AudioType::Music ? 0.6f : 1.0f;
}
