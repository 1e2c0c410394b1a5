#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A first-in, first-out queue of tasks served by worker threads. A task's work
// runs on a worker; its finish callback is handed to the main-thread queue.
class ThreadedTaskQueue
{
public:
    explicit ThreadedTaskQueue(int threadCount);
    ~ThreadedTaskQueue();
    ThreadedTaskQueue(const ThreadedTaskQueue&) = delete;
    ThreadedTaskQueue& operator=(const ThreadedTaskQueue&) = delete;

    void AddThreads(int count);

    void AddTask(const std::function<void(void*)>& work, void* arg, const std::function<void()>& finishCallback);
    void AddTask(const std::function<void()>& work, const std::function<void()>& finishCallback);

    // Stops and joins every worker; tasks still queued never run.
    void Shutdown();

private:
    // Lets tests wait on the queue's own state.
    friend class ThreadedTaskQueueTestAccess;

    struct Task
    {
        std::function<void(void*)> func;
        void* arg = nullptr;
        std::function<void()> finishCallback;
    };

    std::deque<Task> mTasks;
    bool mStopping = false;
    std::mutex mMutex;
    std::condition_variable mTaskAvailable;
    std::vector<std::thread> mThreads;

    void TaskThread();
};
