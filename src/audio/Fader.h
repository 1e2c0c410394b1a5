#pragma once
#include "SoundControl.h"

// One linear volume change on one channel or group.
struct Fader
{
    Fader() = default;
    explicit Fader(SoundControl control) : channel(control) { }

    // A start below 0 means the present volume; target and start are clamped to [0, 1].
    void SetFade(float fadeDuration, float fadeTarget, float fadeStart);
    // Advances the fade and sets the volume (unclamped); a volume at or below 0 also stops
    // the channel. True once the whole duration has run.
    bool Update(float deltaSeconds);

    float duration = 0.0f;
    float elapsed = 0.0f;
    float target = 0.0f;
    float start = 0.0f;
    SoundControl channel;
};
