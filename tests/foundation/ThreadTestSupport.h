#pragma once
// Helpers for the thread tests: bounded waits, and a look at a queue's own state.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "ThreadedTaskQueue.h"
#include "ThreadUtil.h"

using namespace std::chrono_literals;

// Generous bound for anything a thread should do "soon"; only reached on failure.
constexpr std::chrono::milliseconds kThreadWait = 10s;

// A one-shot signal between threads.
class Gate
{
public:
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mOpen = true;
        }
        mCondition.notify_all();
    }

    bool WaitFor(std::chrono::milliseconds timeout = kThreadWait)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCondition.wait_for(lock, timeout, [this] { return mOpen; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mOpen = false;
};

// Counts arrivals; WaitFor returns once count threads have arrived.
class Barrier
{
public:
    explicit Barrier(int count) : mCount(count) { }

    bool ArriveAndWait(std::chrono::milliseconds timeout = kThreadWait)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mArrived;
        mCondition.notify_all();
        return mCondition.wait_for(lock, timeout, [this] { return mArrived >= mCount; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    int mCount;
    int mArrived = 0;
};

// Acts as the frame loop: drains the main-thread queue until the condition
// holds or the time is up.
inline bool DrainMainThreadUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kThreadWait)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while(true)
    {
        ThreadUtil::RunFunctionsOnMainThread();
        if(condition())
        {
            return true;
        }
        if(std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
}

class ThreadedTaskQueueTestAccess
{
public:
    // Waits on the queue's own signal until Shutdown (or the destructor) has
    // begun; lets a running task hold its worker until the stop is certain.
    // Only for queues with one worker: it shares the workers' wake-up signal.
    static bool WaitUntilStopping(ThreadedTaskQueue& queue, std::chrono::milliseconds timeout = kThreadWait)
    {
        std::unique_lock<std::mutex> lock(queue.mMutex);
        return queue.mTaskAvailable.wait_for(lock, timeout, [&queue] { return queue.mStopping; });
    }

    static size_t ThreadCount(ThreadedTaskQueue& queue)
    {
        return queue.mThreads.size();
    }

    static size_t QueuedCount(ThreadedTaskQueue& queue)
    {
        std::lock_guard<std::mutex> lock(queue.mMutex);
        return queue.mTasks.size();
    }
};
