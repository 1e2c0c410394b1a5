#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "ThreadUtil.h"
#include "ThreadedTaskQueue.h"
#include "Timers.h"

// One task through a single-worker queue and its finish callback back through
// the main-thread queue, as every background load travels.
static void BM_TaskRoundTrip(benchmark::State& state)
{
    ThreadUtil::Init();
    ThreadedTaskQueue queue(1);
    for(auto _ : state)
    {
        bool finished = false;
        queue.AddTask([] { }, [&finished] { finished = true; });
        while(!finished)
        {
            ThreadUtil::RunFunctionsOnMainThread();
        }
    }
    queue.Shutdown();
}
BENCHMARK(BM_TaskRoundTrip);

// Draining a frame's worth of queued functions on the main thread.
static void BM_DrainMainThreadQueue(benchmark::State& state)
{
    ThreadUtil::Init();
    const int count = static_cast<int>(state.range(0));
    std::vector<std::function<void()>> funcs(count, [] { });
    for(auto _ : state)
    {
        state.PauseTiming();
        {
            std::lock_guard<std::mutex> lock(ThreadUtil::sMutex);
            ThreadUtil::sMainThreadFuncs = funcs;
        }
        state.ResumeTiming();
        ThreadUtil::RunFunctionsOnMainThread();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrainMainThreadQueue)->Arg(16)->Arg(1024);

// A frame's countdown over pending timers that do not fire.
static void BM_TimersUpdate(benchmark::State& state)
{
    int owner = 0;
    const int count = static_cast<int>(state.range(0));
    for(int i = 0; i < count; ++i)
    {
        Timers::AddTimerSeconds(1e9f, [] { }, &owner);
    }
    for(auto _ : state)
    {
        Timers::Update(0.016f);
    }
    Timers::CancelTimers(&owner);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TimersUpdate)->Arg(8)->Arg(256);
