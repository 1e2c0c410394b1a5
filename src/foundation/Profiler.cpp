/*
 * Keeps a stack of open samples per frame, with "Total" at the bottom. Calls must nest: EndSample
 * closes the newest sample whatever its name, and EndFrame relies on that sample being "Total".
 * The stack is static and has no lock, so use it from one thread.
 */
#include "Profiler.h"

#include <cstdio>

std::vector<Sample> Profiler::sActiveSamples;
uint64_t Profiler::sFrameNumber = 0;

void Profiler::BeginFrame()
{
    // Close whatever the last frame left open, oldest first.
    std::vector<Sample> open;
    open.swap(sActiveSamples);
    for(Sample& sample : open)
    {
        // The local takes over the sample and is destroyed at the end of each pass, which fixes
        // the closing order.
        Sample closing(std::move(sample));
    }

    std::printf("===== Begin Frame %lu =====\n", static_cast<unsigned long>(sFrameNumber));
    BeginSample("Total");
}

void Profiler::EndFrame()
{
    EndSample();
    std::printf("===== End Frame %lu =====\n", static_cast<unsigned long>(sFrameNumber));
    ++sFrameNumber;
}

void Profiler::BeginSample(const char* name)
{
    sActiveSamples.emplace_back(name);
}

void Profiler::EndSample()
{
    // A surplus call is ignored, since pop_back on an empty vector is undefined.
    if(!sActiveSamples.empty())
    {
        sActiveSamples.pop_back();
    }
}
