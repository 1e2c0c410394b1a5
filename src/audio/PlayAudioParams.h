#pragma once
#include <functional>

#include "PlayingSoundHandle.h"
#include "Vector3.h"

class Audio;

// A request to play one sound.
struct PlayAudioParams
{
    // Null plays nothing.
    Audio* audio = nullptr;
    // The channel group; ambience and music stream.
    AudioType audioType = AudioType::SFX;
    // Seconds from silence to the volume; below 1e-6 no fade.
    float fadeInTime = 0.0f;
    // Clamped to [0, 1].
    float volume = 1.0f;
    // 0 once, -1 for ever, n for n more times.
    int loopCount = 0;
    // Once when the sound has finished or was stopped (not after StopAll).
    std::function<void()> finishCallback;
    bool is3D = false;
    Vector3 position;
    // Negative: the manager's default distances.
    float minDist = -1.0f;
    float maxDist = -1.0f;
};
