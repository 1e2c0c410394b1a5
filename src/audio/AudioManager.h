#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Fader.h"
#include "PlayAudioParams.h"
#include "PlayingSoundHandle.h"
#include "SoundGroup.h"

class Audio;
class Sound;
class SoundSystem;
class Vector3;

// The sounds one screen layer paused when it was pushed.
struct AudioSaveState
{
    std::vector<PlayingSoundHandle> playingSounds;
};

// The game's one sound system: a master group and four channel groups (effects, dialogue,
// ambience, music), sounds made once per Audio and cached, the playing sounds with their
// finish callbacks, volume fades, the 3D listener, the volumes and mutes of the player's
// preferences, pausing on focus loss and pausing per screen layer. Main thread only.
//
// Without a sound device everything still runs silently: sounds end when they would have
// ended, so whatever waits on them goes on.
class AudioManager
{
public:
    AudioManager() = default;
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Starts the sound system, its groups and the volumes and mutes of the preferences; false
    // when the sound system fails (a missing device is not a failure).
    bool Initialize();
    // Frees every sound made, then closes the sound system.
    void Shutdown();

    // Once per frame: fades, finished sounds (their callbacks run here), deferred releases.
    void Update(float deltaTime);

    // Suspends and resumes the mixer and every playing channel on focus changes.
    void Pause();
    void Resume();
    bool IsPaused() const { return mPaused; }

    void UpdateListener(const Vector3& position, const Vector3& velocity, const Vector3& forward, const Vector3& up);

    // Starts one sound and returns a copy of its handle. A request that cannot start returns
    // an empty handle, and its callback runs at the next Update, so that nobody waits forever.
    PlayingSoundHandle Play(const PlayAudioParams& params);
    // Plays the sound once in the effects group; the callback runs when it has ended
    // (empty: nobody waits).
    PlayingSoundHandle PlaySFX(Audio* audio, std::function<void()> finishCallback);

    void Stop(PlayingSoundHandle& soundHandle, float fadeOutTime = 0.0f);
    // Stops the first playing sound made from the audio.
    void Stop(Audio* audio);
    // Stops every playing sound without calling any finish callback.
    void StopAll();
    // Stops effects and dialogue started at or after the frame (a skipped action's sounds).
    void StopOnOrAfterFrame(uint32_t frame);

    void SetMasterVolume(float volume);
    float GetMasterVolume() const;
    void SetVolume(AudioType audioType, float volume);
    float GetVolume(AudioType audioType) const;
    void SetMuted(bool muted);
    bool GetMuted() const;
    void SetMuted(AudioType audioType, bool muted);
    bool GetMuted(AudioType audioType) const;

    // Pauses the playing sounds of the chosen categories and moves them into the state.
    void SaveAudioState(bool sfx, bool vo, bool ambientAndMusic, AudioSaveState& state);
    // Resumes the sounds kept in the state and puts them back among the playing ones.
    void RestoreAudioState(AudioSaveState& state);

    // From the Audio destructor: releases the sound made from it, or once nothing plays it.
    void ReleaseAudioData(Audio* audio);

    Sound* CreateSound(Audio* audio, AudioType audioType, bool is3D, bool loop);
    SoundChannel CreateChannel(Sound* sound, SoundGroup channelGroup);
    void DestroySound(Sound* sound);

    SoundGroup GetChannelGroupForAudioType(AudioType audioType) const;
    float GetVolumeMultiplierForAudioType(AudioType audioType) const;

    // Set once the global manager has been destroyed at exit, so that assets freed after it
    // leave it alone.
    static bool sDestroyed;

    SoundSystem* mSystem = nullptr;
    SoundGroup mMasterChannelGroup;
    SoundGroup mSFXChannelGroup;
    SoundGroup mVOChannelGroup;
    SoundGroup mAmbientChannelGroup;
    SoundGroup mMusicChannelGroup;

    // Running volume fades; order not kept.
    std::vector<Fader> mFades;

    float mDefaultMinDistance = 200.0f;
    float mDefaultMaxDistance = 2000.0f;

    // Every sound started and not yet seen finished; order not kept.
    std::vector<PlayingSoundHandle> mPlayingSounds;

    // The sound made for each Audio, made once and reused.
    std::unordered_map<Audio*, Sound*> mAudioToSound;
    // Sounds whose Audio went away while they played; released once nothing plays them.
    std::vector<Sound*> mSoundsToRelease;

private:
    // Focus loss and gain: the mixer and every playing channel.
    void SetAllPaused(bool paused);

    bool mPaused = false;
    // The music volume as set: the group holds it times 0.6, which does not divide back exactly.
    float mMusicVolume = 1.0f;
};

extern AudioManager gAudioManager;
