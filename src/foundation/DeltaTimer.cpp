#include "DeltaTimer.h"

#include <SDL.h>

DeltaTimer::DeltaTimer() :
    mTicksPerSecond(static_cast<float>(SDL_GetPerformanceFrequency())),
    mLastTicks(SDL_GetPerformanceCounter())
{
}

float DeltaTimer::GetDeltaTime()
{
    uint64_t now = SDL_GetPerformanceCounter();
    float seconds = static_cast<float>(now - mLastTicks) / mTicksPerSecond;
    mLastTicks = now;
    return seconds;
}

float DeltaTimer::GetDeltaTimeWithFpsThrottle(unsigned int targetFps, float maxDelta)
{
    // A target of 0 would divide by zero; it means no pacing.
    uint64_t minTicks = 0;
    if(targetFps > 0)
    {
        minTicks = static_cast<uint64_t>((1.0f / static_cast<float>(targetFps)) * mTicksPerSecond);
    }

    // Spin rather than sleep: sleeping overshoots the frame by a scheduler tick.
    uint64_t now = SDL_GetPerformanceCounter();
    while(now - mLastTicks < minTicks)
    {
        now = SDL_GetPerformanceCounter();
    }

    float seconds = static_cast<float>(now - mLastTicks) / mTicksPerSecond;
    mLastTicks = now;

    if(!(seconds > 0.0f))
    {
        seconds = 0.0f;
    }
    if(seconds > maxDelta)
    {
        seconds = maxDelta;
    }
    return seconds;
}
