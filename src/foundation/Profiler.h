#pragma once
#include <cstdint>
#include <vector>

#include "Sample.h"

// Frame and sample bracketing that prints timing lines on standard output.
class Profiler
{
public:
    static void BeginFrame();
    static void EndFrame();

    static void BeginSample(const char* name);
    static void EndSample();

    // Open samples, oldest first.
    static std::vector<Sample> sActiveSamples;
    static uint64_t sFrameNumber;
};
