#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "BenchPair.h"
#include "ThreadUtil.h"
#include "ThreadedTaskQueue.h"
#include "Timers.h"

namespace
{
    // As RunBesideReference, with an untimed set-up before each iteration's two batches
    // (it refills what the timed calls use up), and the 1/60 s frame as a second column.
    // Call i of a batch is given i.
    template<typename SetUp, typename Engine, typename Reference>
    void RunBesideReferenceAfterSetUp(benchmark::State& state, int batch, SetUp&& setUp, Engine&& engine,
                                      Reference&& reference)
    {
        using Clock = std::chrono::steady_clock;
        double bestEngine = std::numeric_limits<double>::max();
        double bestReference = std::numeric_limits<double>::max();
        for(auto _ : state)
        {
            setUp();
            const Clock::time_point start = Clock::now();
            for(int i = 0; i < batch; ++i) { engine(i); }
            const Clock::time_point middle = Clock::now();
            for(int i = 0; i < batch; ++i) { reference(i); }
            const Clock::time_point end = Clock::now();
            bestEngine = std::min(bestEngine, std::chrono::duration<double>(middle - start).count());
            bestReference = std::min(bestReference, std::chrono::duration<double>(end - middle).count());
        }
        if(state.iterations() == 0 || batch <= 0)
        {
            state.SkipWithError("nothing was measured");
            return;
        }
        ReportBesideReferenceAndBudget(state, bestEngine / batch, bestReference / batch);
    }

    // The frame budget column for a row reported by RunBesideReference.
    void AddBudget(benchmark::State& state)
    {
        auto engine = state.counters.find("engine");
        if(engine != state.counters.end())
        {
            state.counters["budget_ratio"] = engine->second.value / kFrameBudgetSeconds;
        }
    }

    // What each side of a round trip saw: tasks handed over, work run (and off the main
    // thread), finish callbacks run (and on the main thread).
    struct RoundTrips
    {
        int handed = 0;
        int worked = 0;
        int workedOffMain = 0;
        int finished = 0;
        int finishedOnMain = 0;

        bool AllDone() const
        {
            return handed > 0 && worked == handed && workedOffMain == handed && finished == handed &&
                   finishedOnMain == handed;
        }
    };

    void Work(RoundTrips* trips)
    {
        ++trips->worked;
        if(!ThreadUtil::OnMainThread())
        {
            ++trips->workedOffMain;
        }
    }

    void Finish(RoundTrips* trips)
    {
        ++trips->finished;
        if(ThreadUtil::OnMainThread())
        {
            ++trips->finishedOnMain;
        }
    }

    // One worker thread fed through a deque under a mutex and a condition variable; the
    // finish callback comes back the same way and the caller waits for it.
    class ReferenceWorker
    {
    public:
        ReferenceWorker() : mThread(&ReferenceWorker::Serve, this) { }
        ~ReferenceWorker()
        {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mStopping = true;
            }
            mTaskAvailable.notify_one();
            mThread.join();
        }
        ReferenceWorker(const ReferenceWorker&) = delete;
        ReferenceWorker& operator=(const ReferenceWorker&) = delete;

        void RoundTrip(const std::function<void()>& work, const std::function<void()>& finish)
        {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mTasks.push_back(Task { work, finish });
            }
            mTaskAvailable.notify_one();
            std::function<void()> finished;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mFinishAvailable.wait(lock, [this] { return !mFinished.empty(); });
                finished = std::move(mFinished.front());
                mFinished.pop_front();
            }
            finished();
        }

    private:
        struct Task
        {
            std::function<void()> work;
            std::function<void()> finish;
        };

        void Serve()
        {
            std::unique_lock<std::mutex> lock(mMutex);
            while(true)
            {
                mTaskAvailable.wait(lock, [this] { return mStopping || !mTasks.empty(); });
                if(mStopping)
                {
                    return;
                }
                Task task = std::move(mTasks.front());
                mTasks.pop_front();
                lock.unlock();
                task.work();
                lock.lock();
                mFinished.push_back(std::move(task.finish));
                mFinishAvailable.notify_one();
            }
        }

        std::mutex mMutex;
        std::condition_variable mTaskAvailable;
        std::condition_variable mFinishAvailable;
        std::deque<Task> mTasks;
        std::deque<std::function<void()>> mFinished;
        bool mStopping = false;
        std::thread mThread;
    };
}

// One task through a single-worker queue and its finish callback back through the
// main-thread queue, as every background load travels. The reference hands the same
// task to one worker thread of its own through a std::deque, std::mutex and
// std::condition_variable and waits on another condition variable for the finish
// callback, then runs it. Both must run every task's work off the main thread and every
// finish callback on it. Seconds per round trip; not a frame's work (the callback comes
// back in a later frame), so no budget column.
static void BM_TaskRoundTrip(benchmark::State& state)
{
    ThreadUtil::Init();
    ThreadedTaskQueue queue(1);
    ReferenceWorker worker;
    RoundTrips engineTrips;
    RoundTrips referenceTrips;
    RunBesideReference(
        state, 100,
        [&queue, trips = &engineTrips] {
            bool finished = false;
            ++trips->handed;
            queue.AddTask([trips] { Work(trips); }, [&finished, trips] { finished = true; Finish(trips); });
            while(!finished)
            {
                ThreadUtil::RunFunctionsOnMainThread();
            }
        },
        [&worker, trips = &referenceTrips] {
            ++trips->handed;
            worker.RoundTrip([trips] { Work(trips); }, [trips] { Finish(trips); });
        });
    queue.Shutdown();
    if(!engineTrips.AllDone() || !referenceTrips.AllDone() || engineTrips.handed != referenceTrips.handed)
    {
        state.SkipWithError("a task's work or finish callback did not run once, or not on its thread");
    }
}
BENCHMARK(BM_TaskRoundTrip);

// Draining a frame's worth of queued functions on the main thread: the frame's queue is
// handed over under the lock (filled outside the clock, as the workers would have filled
// it), then drained. The reference hands a std::deque<std::function<void()>> over the
// same way and drains it under a std::mutex, calling and popping from the front. Every
// function counts its own calls, and each must have run once per drain on both sides.
// Seconds per frame's drain.
static void BM_DrainMainThreadQueue(benchmark::State& state)
{
    ThreadUtil::Init();
    const int count = static_cast<int>(state.range(0));
    // About 16k functions per batch, whatever the queue length.
    const int batch = std::max(1, 16384 / count);

    std::vector<int> engineRuns(count, 0);
    std::vector<int> referenceRuns(count, 0);
    std::vector<std::function<void()>> engineFuncs;
    std::deque<std::function<void()>> referenceFuncs;
    for(int i = 0; i < count; ++i)
    {
        engineFuncs.push_back([runs = &engineRuns[i]] { ++*runs; });
        referenceFuncs.push_back([runs = &referenceRuns[i]] { ++*runs; });
    }

    std::vector<std::vector<std::function<void()>>> engineFrames(batch);
    std::vector<std::deque<std::function<void()>>> referenceFrames(batch);
    std::mutex referenceMutex;
    std::deque<std::function<void()>> referenceQueue;
    int engineDrains = 0;
    int referenceDrains = 0;
    {
        std::lock_guard<std::mutex> lock(ThreadUtil::sMutex);
        ThreadUtil::sMainThreadFuncs.clear();
    }
    RunBesideReferenceAfterSetUp(
        state, batch,
        [&] {
            for(int i = 0; i < batch; ++i)
            {
                engineFrames[i] = engineFuncs;
                referenceFrames[i] = referenceFuncs;
            }
        },
        [&](int i) {
            {
                std::lock_guard<std::mutex> lock(ThreadUtil::sMutex);
                ThreadUtil::sMainThreadFuncs.swap(engineFrames[i]);
            }
            ThreadUtil::RunFunctionsOnMainThread();
            ++engineDrains;
        },
        [&](int i) {
            {
                std::lock_guard<std::mutex> lock(referenceMutex);
                referenceQueue.swap(referenceFrames[i]);
            }
            std::lock_guard<std::mutex> lock(referenceMutex);
            while(!referenceQueue.empty())
            {
                referenceQueue.front()();
                referenceQueue.pop_front();
            }
            ++referenceDrains;
        });

    bool left = false;
    {
        std::lock_guard<std::mutex> lock(ThreadUtil::sMutex);
        left = !ThreadUtil::sMainThreadFuncs.empty();
        ThreadUtil::sMainThreadFuncs.clear();
    }
    const bool engineOnce = std::all_of(engineRuns.begin(), engineRuns.end(), [&](int runs) { return runs == engineDrains; });
    const bool referenceOnce = std::all_of(referenceRuns.begin(), referenceRuns.end(),
                                           [&](int runs) { return runs == referenceDrains; });
    if(left || !referenceQueue.empty() || engineDrains == 0 || engineDrains != referenceDrains || !engineOnce ||
       !referenceOnce)
    {
        state.SkipWithError("a queued function did not run exactly once per drain");
    }
}
BENCHMARK(BM_DrainMainThreadQueue)->Arg(16)->Arg(1024);

namespace
{
    // A plain vector of pending timers: each frame counts every one down, then takes the
    // ones that ran out out of the vector and calls them.
    class ReferenceTimers
    {
    public:
        void Add(float seconds, std::function<void()> callback)
        {
            mTimers.push_back(Timer { seconds, std::move(callback) });
        }

        void Update(float deltaTime)
        {
            bool due = false;
            for(Timer& timer : mTimers)
            {
                timer.secondsLeft -= deltaTime;
                due = due || timer.secondsLeft <= 0.0f;
            }
            if(!due)
            {
                return;
            }
            std::vector<std::function<void()>> callbacks;
            for(Timer& timer : mTimers)
            {
                if(timer.secondsLeft <= 0.0f)
                {
                    callbacks.push_back(std::move(timer.callback));
                }
            }
            std::erase_if(mTimers, [](const Timer& timer) { return timer.secondsLeft <= 0.0f; });
            for(std::function<void()>& callback : callbacks)
            {
                callback();
            }
        }

    private:
        struct Timer
        {
            float secondsLeft = 0.0f;
            std::function<void()> callback;
        };
        std::vector<Timer> mTimers;
    };
}

// A frame's countdown over pending timers that do not fire, beside the same countdown
// over a plain std::vector of timers. Each timer counts its own calls. Afterwards both
// sides are moved on in two long steps: nothing may have fired during the countdown, the
// same timers must fire in the first step on both sides (some but not all of them), and
// every timer exactly once by the second. Seconds per frame's countdown.
static void BM_TimersUpdate(benchmark::State& state)
{
    int owner = 0;
    const int count = static_cast<int>(state.range(0));
    std::vector<int> engineFired(count, 0);
    std::vector<int> referenceFired(count, 0);
    ReferenceTimers reference;
    for(int i = 0; i < count; ++i)
    {
        // Spread over [1e9, 2e9) seconds: far beyond any run, and a long step fires about half.
        const float seconds = 1e9f * (1.0f + static_cast<float>(i) / static_cast<float>(count));
        Timers::AddTimerSeconds(seconds, [fired = &engineFired[i]] { ++*fired; }, &owner);
        reference.Add(seconds, [fired = &referenceFired[i]] { ++*fired; });
    }
    RunBesideReference(
        state, 1000,
        [] { Timers::Update(0.016f); },
        [&reference] { reference.Update(0.016f); });

    const bool quiet = std::all_of(engineFired.begin(), engineFired.end(), [](int fired) { return fired == 0; }) &&
                       std::all_of(referenceFired.begin(), referenceFired.end(), [](int fired) { return fired == 0; });
    Timers::Update(1.5e9f);
    reference.Update(1.5e9f);
    const std::vector<int> engineFirst = engineFired;
    const std::vector<int> referenceFirst = referenceFired;
    const auto firstCount = std::count(engineFirst.begin(), engineFirst.end(), 1);
    Timers::Update(1e9f);
    reference.Update(1e9f);
    Timers::CancelTimers(&owner);

    const bool once = std::all_of(engineFired.begin(), engineFired.end(), [](int fired) { return fired == 1; }) &&
                      std::all_of(referenceFired.begin(), referenceFired.end(), [](int fired) { return fired == 1; });
    if(!quiet || engineFirst != referenceFirst || firstCount == 0 || firstCount == count || !once)
    {
        state.SkipWithError("the engine's timers and the reference's did not fire alike");
        return;
    }
    AddBudget(state);
}
BENCHMARK(BM_TimersUpdate)->Arg(8)->Arg(256);
