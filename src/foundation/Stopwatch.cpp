/*
 * Measures time as counter ticks since construction or the last Reset, divided by a tick rate read
 * once at construction.
 */
#include "Stopwatch.h"

#include <SDL.h>

Stopwatch::Stopwatch() :
    mTicksPerSecond(static_cast<float>(SDL_GetPerformanceFrequency())),
    mStartTicks(SDL_GetPerformanceCounter())
{
}

void Stopwatch::Reset()
{
    mStartTicks = SDL_GetPerformanceCounter();
}

float Stopwatch::GetSeconds() const
{
    // Subtract as integers: a float is too coarse for large raw counter values.
    uint64_t elapsed = SDL_GetPerformanceCounter() - mStartTicks;
    return static_cast<float>(elapsed) / mTicksPerSecond;
}

float Stopwatch::GetMilliseconds() const
{
    return GetSeconds() * 1000.0f;
}
