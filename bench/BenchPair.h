#pragma once
#include <algorithm>
#include <chrono>
#include <limits>

#include <benchmark/benchmark.h>

// Sets the counters every paired benchmark reports: "engine" and "reference" in
// seconds per unit of work and "ratio", engine over reference (1 is parity, lower
// is better). A reference of no time at all means nothing was measured.
inline void ReportBesideReference(benchmark::State& state, double engineSeconds, double referenceSeconds)
{
    if(!(referenceSeconds > 0.0) || !(engineSeconds >= 0.0))
    {
        state.SkipWithError("nothing was measured");
        return;
    }
    state.counters["engine"] = engineSeconds;
    state.counters["reference"] = referenceSeconds;
    state.counters["ratio"] = engineSeconds / referenceSeconds;
}

// Times the engine and a reference doing the same work, alternately in the same
// run, `batch` calls each per iteration, and reports them per unit of work (one call
// does `unitsPerCall` units): the best batch of each, the figure least disturbed by
// other work on the machine.
template<typename Engine, typename Reference>
void RunBesideReference(benchmark::State& state, int batch, Engine&& engine, Reference&& reference,
                        double unitsPerCall = 1.0)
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
        bestEngine = std::min(bestEngine, std::chrono::duration<double>(middle - start).count());
        bestReference = std::min(bestReference, std::chrono::duration<double>(end - middle).count());
    }
    const double units = static_cast<double>(batch) * unitsPerCall;
    if(state.iterations() == 0 || !(units > 0.0))
    {
        state.SkipWithError("nothing was measured");
        return;
    }
    ReportBesideReference(state, bestEngine / units, bestReference / units);
}

// The frame a game screen has to fit in, for the second column of per-frame rows.
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// As ReportBesideReference, and "budget_ratio": the engine's seconds over the 1/60 s
// frame (1 or less fits), for work that happens within one frame of play.
inline void ReportBesideReferenceAndBudget(benchmark::State& state, double engineSeconds, double referenceSeconds)
{
    ReportBesideReference(state, engineSeconds, referenceSeconds);
    if(referenceSeconds > 0.0 && engineSeconds >= 0.0)
    {
        state.counters["budget_ratio"] = engineSeconds / kFrameBudgetSeconds;
    }
}
