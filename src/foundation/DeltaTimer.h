#pragma once
#include <cstdint>

// The frame timer: seconds between calls on the performance counter, optionally
// pacing the caller to a target frame rate.
class DeltaTimer
{
public:
    DeltaTimer();

    float GetDeltaTime();

    // Busy-waits until 1/targetFps seconds have passed since the last call, then
    // returns the elapsed seconds, never below 0 nor above maxDelta.
    float GetDeltaTimeWithFpsThrottle(unsigned int targetFps, float maxDelta);

private:
    float mTicksPerSecond = 0.0f;
    uint64_t mLastTicks = 0;
};
