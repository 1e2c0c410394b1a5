#pragma once
#include <functional>
#include <vector>

#include "PlayingSoundHandle.h"
#include "Vector3.h"

class Audio;

// The sounds one screen layer paused when it was pushed.
struct AudioSaveState
{
    std::vector<PlayingSoundHandle> playingSounds;
};

// A request to play one sound.
struct PlayAudioParams
{
    // Null plays nothing.
    Audio* audio = nullptr;
    AudioType audioType = AudioType::SFX;
    // Seconds; below 1e-6: no fade.
    float fadeInTime = 0.0f;
    // 0 to 1.
    float volume = 1.0f;
    // 0 plays once, -1 loops for ever, n repeats n more times.
    int loopCount = 0;
    std::function<void()> finishCallback;
    bool is3D = false;
    Vector3 position;
    // Negative: the manager's defaults.
    float minDist = -1.0f;
    float maxDist = -1.0f;
};

// Plays sounds through four channel groups (effects, dialogue, ambience, music).
// TODO: initialise the playback device and the groups, play and stop sounds with
// fades and 3D placement, volumes and mutes from the preferences, pause and resume
// on focus changes, and notice finished sounds each frame.
class AudioManager
{
public:
    // TODO: start the sound system (32 channels, the "SFX", "VO", "Ambient" and "Music"
    // groups, the sound preferences); false when it cannot start. Nothing starts yet.
    bool Initialize();
    // Releases the sound system; harmless when it never started.
    void Shutdown();

    // Suspends and resumes the mixer and every playing channel on focus changes.
    // TODO: the mixer; for now only the paused state.
    void Pause() { mPaused = true; }
    void Resume() { mPaused = false; }
    bool IsPaused() const { return mPaused; }

    // TODO: fades, finished sounds and their callbacks, with the unscaled frame time.
    void Update(float deltaTime);

    // Plays the sound once in the effects group; the callback runs when it has ended
    // (empty: nobody waits).
    // TODO: play the sound on a channel of the "SFX" group and call the callback when
    // Update sees it finish. Until sounds play, it ends at once, so waiters are never stuck.
    void PlaySFX(Audio* audio, std::function<void()> callback);

    // Starts one sound and returns its handle.
    // TODO: create the sound, play it in its group with its volume, fade, loops and 3D
    // placement. Until sounds play, the request is kept as the last one and ends at once.
    PlayingSoundHandle Play(const PlayAudioParams& params);
    // TODO: the last request given to Play, until sounds play.
    PlayAudioParams mLastPlayRequest;

    // Pauses the playing sounds of the chosen categories and moves them into the state.
    void SaveAudioState(bool sfx, bool vo, bool ambientAndMusic, AudioSaveState& state);

    // Resumes the sounds kept in the state and puts them back among the playing ones.
    void RestoreAudioState(AudioSaveState& state);

    // Every sound started and not yet seen finished; order not kept.
    // TODO: filled by Play once sounds play.
    std::vector<PlayingSoundHandle> mPlayingSounds;

private:
    bool mPaused = false;
};

extern AudioManager gAudioManager;
