#include "ThreadedTaskQueue.h"

#include <csignal>

#include <pthread.h>

#include "QuitSignals.h"
#include "ThreadUtil.h"

ThreadedTaskQueue::ThreadedTaskQueue(int threadCount)
{
    AddThreads(threadCount);
}

ThreadedTaskQueue::~ThreadedTaskQueue()
{
    Shutdown();

    // Workers are gone; whatever is left is dropped unrun.
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.clear();
}

void ThreadedTaskQueue::AddThreads(int count)
{
    // SIGINT and SIGTERM are the main thread's alone: a worker starts with them blocked (it
    // takes its signal mask from this thread), so that they wait for the main thread whenever
    // it holds them off. Some queues start before main does.
    const sigset_t quitSignals = QuitSignals::Set();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
    for(int i = 0; i < count; ++i)
    {
        mThreads.emplace_back(&ThreadedTaskQueue::TaskThread, this);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void ThreadedTaskQueue::AddTask(const std::function<void(void*)>& work, void* arg, const std::function<void()>& finishCallback)
{
    if(!work)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTasks.push_back(Task { work, arg, finishCallback });
    }
    mTaskAvailable.notify_one();
}

void ThreadedTaskQueue::AddTask(const std::function<void()>& work, const std::function<void()>& finishCallback)
{
    if(!work)
    {
        return;
    }
    AddTask([work](void*) { work(); }, nullptr, finishCallback);
}

void ThreadedTaskQueue::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mTaskAvailable.notify_all();

    for(std::thread& thread : mThreads)
    {
        if(thread.joinable())
        {
            thread.join();
        }
    }
    mThreads.clear();
}

void ThreadedTaskQueue::TaskThread()
{
    while(true)
    {
        Task task;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mTaskAvailable.wait(lock, [this] { return mStopping || !mTasks.empty(); });
            if(mStopping)
            {
                return;
            }
            task = std::move(mTasks.front());
            mTasks.pop_front();
        }

        task.func(task.arg);
        ThreadUtil::RunOnMainThread(task.finishCallback);
    }
}
