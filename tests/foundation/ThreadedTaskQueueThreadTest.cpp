#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include <pthread.h>

#include "Loader.h"
#include "QuitSignals.h"
#include "ThreadPool.h"
#include "ThreadTestSupport.h"
#include "ThreadedTaskQueue.h"
#include "ThreadUtil.h"

class ThreadedTaskQueueThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        ThreadUtil::RunFunctionsOnMainThread();
    }
};

TEST_F(ThreadedTaskQueueThreadTest, WorkRunsOnWorkerAndFinishCallbacksOnMainThreadInOrder)
{
    ThreadedTaskQueue queue(1);
    std::thread::id mainId = std::this_thread::get_id();

    std::mutex workMutex;
    std::vector<std::thread::id> workThreads;
    std::vector<int> finished;
    bool finishOffMain = false;

    int args[5] = { 0, 1, 2, 3, 4 };
    for(int i = 0; i < 5; ++i)
    {
        // Every other task has no finish callback; it must simply be skipped.
        std::function<void()> finish;
        if(i % 2 == 0)
        {
            finish = [&, i] {
                finishOffMain |= std::this_thread::get_id() != mainId;
                finished.push_back(i);
            };
        }
        queue.AddTask([&](void* arg) {
            std::lock_guard<std::mutex> lock(workMutex);
            workThreads.push_back(std::this_thread::get_id());
            EXPECT_EQ(*static_cast<int*>(arg), static_cast<int>(workThreads.size()) - 1);
        }, &args[i], finish);
    }

    ASSERT_TRUE(DrainMainThreadUntil([&] { return finished.size() == 3; }));
    EXPECT_EQ(finished, (std::vector<int> { 0, 2, 4 }));
    EXPECT_FALSE(finishOffMain);

    std::lock_guard<std::mutex> lock(workMutex);
    ASSERT_EQ(workThreads.size(), 5u);
    for(std::thread::id id : workThreads)
    {
        EXPECT_NE(id, mainId);
        EXPECT_EQ(id, workThreads[0]);
    }
}

TEST_F(ThreadedTaskQueueThreadTest, FinishCallbackWaitsForTheNextDrain)
{
    ThreadedTaskQueue queue(1);
    Gate workDone;
    bool finished = false;
    queue.AddTask([&] { workDone.Open(); }, [&] { finished = true; });

    ASSERT_TRUE(workDone.WaitFor());
    // Posted (or about to be) by the worker, but nothing runs until the main thread drains.
    EXPECT_FALSE(finished);
    ASSERT_TRUE(DrainMainThreadUntil([&] { return finished; }));
}

TEST_F(ThreadedTaskQueueThreadTest, EmptyWorkIsIgnoredAndItsFinishNeverRuns)
{
    ThreadedTaskQueue queue(1);
    bool emptyFinishRan = false;
    bool laterFinishRan = false;
    queue.AddTask(std::function<void()>(), [&] { emptyFinishRan = true; });
    queue.AddTask(std::function<void(void*)>(), nullptr, [&] { emptyFinishRan = true; });
    EXPECT_EQ(ThreadedTaskQueueTestAccess::QueuedCount(queue), 0u);

    // One worker runs in order: once the later task's finish has run, an
    // accepted empty task would have run before it.
    queue.AddTask([] { }, [&] { laterFinishRan = true; });
    ASSERT_TRUE(DrainMainThreadUntil([&] { return laterFinishRan; }));
    EXPECT_FALSE(emptyFinishRan);
}

// Shutdown and destruction both stop with work still queued: the running task
// completes, the waiting ones never run, and neither do their finish callbacks.
TEST_F(ThreadedTaskQueueThreadTest, StoppingWithQueuedTasksJoinsAndDropsThem)
{
    for(bool byDestructor : { false, true })
    {
        SCOPED_TRACE(byDestructor ? "destructor" : "Shutdown");
        auto queue = std::make_unique<ThreadedTaskQueue>(1);
        Gate started;
        std::atomic<bool> sawStop = false;
        std::atomic<int> droppedWorkRuns = 0;
        bool runningFinished = false;
        bool droppedFinished = false;

        ThreadedTaskQueue* raw = queue.get();
        queue->AddTask([&, raw] {
            started.Open();
            sawStop = ThreadedTaskQueueTestAccess::WaitUntilStopping(*raw);
        }, [&] { runningFinished = true; });
        ASSERT_TRUE(started.WaitFor());
        for(int i = 0; i < 3; ++i)
        {
            queue->AddTask([&] { ++droppedWorkRuns; }, [&] { droppedFinished = true; });
        }

        if(byDestructor)
        {
            queue.reset();
        }
        else
        {
            queue->Shutdown();
            EXPECT_EQ(ThreadedTaskQueueTestAccess::ThreadCount(*queue), 0u);
            EXPECT_EQ(ThreadedTaskQueueTestAccess::QueuedCount(*queue), 3u);
            // A second stop is harmless.
            queue->Shutdown();
        }

        EXPECT_TRUE(sawStop);
        EXPECT_EQ(droppedWorkRuns, 0);
        // The task that was running still hands its finish callback over.
        ThreadUtil::RunFunctionsOnMainThread();
        EXPECT_TRUE(runningFinished);
        EXPECT_FALSE(droppedFinished);
        queue.reset();
        EXPECT_EQ(droppedWorkRuns, 0);
    }
}

TEST_F(ThreadedTaskQueueThreadTest, WorkersRunTasksInParallel)
{
    ThreadedTaskQueue queue(2);
    queue.AddThreads(2);
    queue.AddThreads(0);
    queue.AddThreads(-3);
    EXPECT_EQ(ThreadedTaskQueueTestAccess::ThreadCount(queue), 4u);

    // Each task waits for all four to be running at once; fewer workers would
    // leave the barrier short.
    Barrier barrier(4);
    std::atomic<int> metAll = 0;
    int finished = 0;
    for(int i = 0; i < 4; ++i)
    {
        queue.AddTask([&] {
            if(barrier.ArriveAndWait())
            {
                ++metAll;
            }
        }, [&] { ++finished; });
    }
    ASSERT_TRUE(DrainMainThreadUntil([&] { return finished == 4; }));
    EXPECT_EQ(metAll, 4);
    queue.Shutdown();
    EXPECT_EQ(ThreadedTaskQueueTestAccess::ThreadCount(queue), 0u);
}

TEST_F(ThreadedTaskQueueThreadTest, NoWorkersMeansNothingRuns)
{
    ThreadedTaskQueue queue(0);
    bool ran = false;
    queue.AddTask([&] { ran = true; }, nullptr);
    EXPECT_EQ(ThreadedTaskQueueTestAccess::ThreadCount(queue), 0u);
    EXPECT_EQ(ThreadedTaskQueueTestAccess::QueuedCount(queue), 1u);
    queue.Shutdown();
    EXPECT_FALSE(ran);
}

// The pool is stopped for good, so this runs in a child process.
TEST(ThreadPoolThreadTest, StartsFourWorkersAndStopsThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({
        ThreadUtil::Init();
        if(ThreadedTaskQueueTestAccess::ThreadCount(ThreadPool::sTaskQueue) != 0)
        {
            std::_Exit(10);
        }
        ThreadPool::Init(4);
        if(ThreadedTaskQueueTestAccess::ThreadCount(ThreadPool::sTaskQueue) != 4)
        {
            std::_Exit(11);
        }

        // Both forms reach the shared queue, and all four workers serve it at once.
        Barrier barrier(4);
        std::atomic<int> metAll = 0;
        int finished = 0;
        int arg = 7;
        std::atomic<int> argSeen = 0;
        for(int i = 0; i < 3; ++i)
        {
            ThreadPool::AddTask([&] { metAll += barrier.ArriveAndWait() ? 1 : 0; }, [&] { ++finished; });
        }
        ThreadPool::AddTask([&](void* a) {
            argSeen = *static_cast<int*>(a);
            metAll += barrier.ArriveAndWait() ? 1 : 0;
        }, &arg, [&] { ++finished; });
        if(!DrainMainThreadUntil([&] { return finished == 4; }))
        {
            std::_Exit(12);
        }
        if(metAll != 4 || argSeen != 7)
        {
            std::_Exit(13);
        }

        ThreadPool::Shutdown();
        if(ThreadedTaskQueueTestAccess::ThreadCount(ThreadPool::sTaskQueue) != 0)
        {
            std::_Exit(14);
        }
        std::exit(0);
    }, testing::ExitedWithCode(0), "");
}

namespace
{
    // The quit signals and one other, as a worker's mask holds them.
    struct QuitMask
    {
        bool interrupt = false;
        bool terminate = false;
        bool other = false;
    };
    QuitMask ThisThreadsMask()
    {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        return { sigismember(&mask, SIGINT) == 1, sigismember(&mask, SIGTERM) == 1, sigismember(&mask, SIGUSR1) == 1 };
    }
}

// A worker never takes SIGINT or SIGTERM: it starts with them blocked, whatever the thread
// that starts it has (the loader's worker starts before main, the pool's during start-up), and
// the thread that starts it keeps its own mask.
TEST_F(ThreadedTaskQueueThreadTest, WorkersStartWithTheQuitSignalsBlocked)
{
    const sigset_t quitSignals = QuitSignals::Set();
    sigset_t previous;
    pthread_sigmask(SIG_UNBLOCK, &quitSignals, &previous);

    std::atomic<int> done = 0;
    QuitMask masks[3];
    ThreadedTaskQueue queue(2);
    Barrier barrier(2);
    for(int i = 0; i < 2; ++i)
    {
        queue.AddTask([&, i] { barrier.ArriveAndWait(); masks[i] = ThisThreadsMask(); ++done; }, nullptr);
    }
    Loader::sLoadingTasks.AddTask([&] { masks[2] = ThisThreadsMask(); ++done; }, nullptr);
    const QuitMask creator = ThisThreadsMask();
    ASSERT_TRUE(DrainMainThreadUntil([&] { return done == 3; }));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    for(const QuitMask& mask : masks)
    {
        EXPECT_TRUE(mask.interrupt);
        EXPECT_TRUE(mask.terminate);
        EXPECT_FALSE(mask.other);
    }
    EXPECT_FALSE(creator.interrupt);
    EXPECT_FALSE(creator.terminate);
}

// A quit signal that comes while the main thread holds it off waits for the main thread: no
// worker handles it (the engine holds them off while its error box's process starts).
TEST(ThreadPoolThreadTest, AQuitSignalWaitsForTheMainThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static std::atomic<pthread_t> sHandledOn {};
    static std::atomic<bool> sHandled = false;
    EXPECT_EXIT({
        struct sigaction action {};
        action.sa_handler = [](int) { sHandledOn = pthread_self(); sHandled = true; };
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigset_t terminate;
        sigemptyset(&terminate);
        sigaddset(&terminate, SIGTERM);
        pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
        ThreadUtil::Init();
        ThreadPool::Init(4);
        pthread_sigmask(SIG_BLOCK, &terminate, nullptr);
        kill(getpid(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if(sHandled)
        {
            std::_Exit(20);
        }
        // Delivered as the main thread lets it in, before that call returns.
        pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
        if(!sHandled || !pthread_equal(sHandledOn.load(), pthread_self()))
        {
            std::_Exit(21);
        }
        ThreadPool::Shutdown();
        std::_Exit(0);
    }, testing::ExitedWithCode(0), "");
}
