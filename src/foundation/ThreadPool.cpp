/*
 * Forwards every call to one static queue. Tasks added before Init wait there until it adds
 * workers. Shutdown is final: the queue's stop flag is never cleared, so workers added later exit
 * at once.
 */
#include "ThreadPool.h"

// No workers until the engine asks for them.
ThreadedTaskQueue ThreadPool::sTaskQueue(0);

void ThreadPool::Init(int threadCount)
{
    sTaskQueue.AddThreads(threadCount);
}

void ThreadPool::Shutdown()
{
    sTaskQueue.Shutdown();
}

void ThreadPool::AddTask(const std::function<void(void*)>& work, void* arg, const std::function<void()>& finishCallback)
{
    sTaskQueue.AddTask(work, arg, finishCallback);
}

void ThreadPool::AddTask(const std::function<void()>& work, const std::function<void()>& finishCallback)
{
    sTaskQueue.AddTask(work, finishCallback);
}
