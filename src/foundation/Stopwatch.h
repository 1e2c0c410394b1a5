#pragma once
#include <cstdint>

// Elapsed real time on the performance counter, in single-precision seconds.
class Stopwatch
{
public:
    Stopwatch();

    void Reset();

    float GetSeconds() const;
    float GetMilliseconds() const;

private:
    float mTicksPerSecond = 0.0f;
    uint64_t mStartTicks = 0;
};
