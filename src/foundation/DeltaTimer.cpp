#include "DeltaTimer.h"

#include <chrono>
#include <thread>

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

uint64_t DeltaTimer::MinimumFrameTicks(unsigned int targetFps)
{
    // A target of 0 would divide by zero; it means no pacing. Rounded up so that
    // no frame comes out a fraction of a tick short of 1/targetFps.
    if(targetFps == 0)
    {
        return 0;
    }
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    return (frequency + targetFps - 1) / targetFps;
}

float DeltaTimer::GetDeltaTimeWithFpsThrottle(unsigned int targetFps, float maxDelta)
{
    const uint64_t minTicks = MinimumFrameTicks(targetFps);

    // Sleep through most of the wait, then spin the last stretch: a sleep can
    // overshoot by about a scheduler tick, a spin cannot, and spinning the whole
    // wait keeps a core busy while the game idles.
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t spinTicks = frequency / 1000;
    uint64_t now = SDL_GetPerformanceCounter();
    while(now - mLastTicks + spinTicks < minTicks)
    {
        const uint64_t sleepTicks = minTicks - (now - mLastTicks) - spinTicks;
        const auto sleepNs = static_cast<int64_t>(static_cast<double>(sleepTicks) * 1e9 / static_cast<double>(frequency));
        std::this_thread::sleep_for(std::chrono::nanoseconds(sleepNs));
        now = SDL_GetPerformanceCounter();
    }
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
