#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Knows the main thread and holds the functions other threads hand to it.
class ThreadUtil
{
public:
    // Records the calling thread as the main thread.
    static void Init();

    static bool OnMainThread();

    // Runs the function now on the main thread; from any other thread queues it
    // for the next RunFunctionsOnMainThread.
    static void RunOnMainThread(const std::function<void()>& func);

    // Runs every queued function in the order queued; called once per frame.
    static void RunFunctionsOnMainThread();

    // Atomic: workers read it while the main thread may record itself.
    static std::atomic<std::thread::id> sMainThreadId;
    static std::vector<std::function<void()>> sMainThreadFuncs;
    static std::mutex sMutex;
};
