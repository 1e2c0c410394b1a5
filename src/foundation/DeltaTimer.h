#pragma once
#include <cstdint>

// The frame timer: seconds between calls on the performance counter, optionally
// pacing the caller to a target frame rate.
class DeltaTimer
{
public:
    DeltaTimer();

    float GetDeltaTime();

    // Waits until 1/targetFps seconds have passed on the performance counter since
    // the last call (sleeping for most of it), then returns the elapsed seconds,
    // never below 0 nor above maxDelta.
    float GetDeltaTimeWithFpsThrottle(unsigned int targetFps, float maxDelta);

    // Performance-counter ticks a throttled frame lasts at least (0 for no pacing).
    static uint64_t MinimumFrameTicks(unsigned int targetFps);

private:
    float mTicksPerSecond = 0.0f;
    uint64_t mLastTicks = 0;
};
