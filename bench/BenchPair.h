#pragma once
#include <algorithm>
#include <chrono>
#include <limits>

#include <benchmark/benchmark.h>

// Times the engine and a reference doing the same work, alternately in the same
// run, `batch` units each per iteration, and reports the counters every paired
// benchmark reports: "engine" and "reference" in seconds per unit (the best batch
// of each, the figure least disturbed by other work on the machine) and "ratio",
// engine over reference (1 is parity, lower is better).
template<typename Engine, typename Reference>
void RunBesideReference(benchmark::State& state, int batch, Engine&& engine, Reference&& reference)
{
    using Clock = std::chrono::steady_clock;
    double bestEngine = std::numeric_limits<double>::max();
    double bestReference = std::numeric_limits<double>::max();
    for(auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for(int i = 0; i < batch; ++i) { engine(); }
        const Clock::time_point middle = Clock::now();
        for(int i = 0; i < batch; ++i) { reference(); }
        const Clock::time_point end = Clock::now();
        bestEngine = std::min(bestEngine, std::chrono::duration<double>(middle - start).count() / batch);
        bestReference = std::min(bestReference, std::chrono::duration<double>(end - middle).count() / batch);
    }
    state.counters["engine"] = bestEngine;
    state.counters["reference"] = bestReference;
    state.counters["ratio"] = bestReference > 0.0 ? bestEngine / bestReference : 0.0;
}
