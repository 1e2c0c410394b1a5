#pragma once
#include <functional>

#include "ThreadedTaskQueue.h"

// General worker pool over one shared queue; started and stopped by the engine.
class ThreadPool
{
public:
    static void Init(int threadCount);
    static void Shutdown();

    static void AddTask(const std::function<void(void*)>& work, void* arg, const std::function<void()>& finishCallback);
    static void AddTask(const std::function<void()>& work, const std::function<void()>& finishCallback);

    static ThreadedTaskQueue sTaskQueue;
};
