/*
 * Moves a volume linearly from start to target: SetFade fixes both ends, and each Update adds time
 * and sets the volume for it.
 */
#include "Fader.h"

#include <algorithm>

#include "SoundSystem.h"

void Fader::SetFade(float fadeDuration, float fadeTarget, float fadeStart)
{
    duration = fadeDuration;
    elapsed = 0.0f;
    target = std::clamp(fadeTarget, 0.0f, 1.0f);
    if(fadeStart >= 0.0f)
    {
        start = std::min(fadeStart, 1.0f);
    }
    else
    {
        float volume = 0.0f;
        channel.GetVolume(&volume);
        start = volume;
    }
}

bool Fader::Update(float deltaSeconds)
{
    if(elapsed < duration)
    {
        // A positive step added first lifts a fade-in from 0 above 0 before the stop test; 0.5 s
        // into a 2 s fade from 0 to 1 gives 0.25.
        elapsed += deltaSeconds;
        const float volume = start + (elapsed / duration) * (target - start);
        channel.SetVolume(volume);
        if(volume <= 0.0f)
        {
            channel.Stop();
        }
    }
    return elapsed >= duration;
}
