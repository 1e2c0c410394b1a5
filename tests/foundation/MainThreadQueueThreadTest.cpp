/*
 * Checks the queue that carries functions from other threads to the main thread. RunOnMainThread
 * runs a function at once when called on the main thread, and otherwise stores it until the main
 * thread calls RunFunctionsOnMainThread. The queue is static and shared by the tests, so the
 * fixture drains it before each one. Most tests join the posting thread before they drain, which
 * makes the order of posts certain.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ThreadTestSupport.h"
#include "ThreadUtil.h"

class MainThreadQueueThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Init runs on the test's own thread, which then counts as the main thread. The drain
        // after it clears out functions an earlier test may have left in the queue.
        ThreadUtil::Init();
        ThreadUtil::RunFunctionsOnMainThread();
    }
};

TEST_F(MainThreadQueueThreadTest, KnowsTheMainThread)
{
    EXPECT_TRUE(ThreadUtil::OnMainThread());
    // Starts as true, so the check also fails if the thread never writes its answer. The join
    // makes the later read free of a data race.
    bool otherIsMain = true;
    std::thread other([&] { otherIsMain = ThreadUtil::OnMainThread(); });
    other.join();
    EXPECT_FALSE(otherIsMain);
}

TEST_F(MainThreadQueueThreadTest, OnMainThreadRunsAtOnce)
{
    bool ran = false;
    ThreadUtil::RunOnMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    // Empty functions are ignored everywhere.
    ThreadUtil::RunOnMainThread(nullptr);
    // From another thread a function would normally be queued, so this shows that an empty one is
    // dropped before it gets there. The queue is inspected under its own mutex.
    std::thread other([] { ThreadUtil::RunOnMainThread(nullptr); });
    other.join();
    std::lock_guard<std::mutex> lock(ThreadUtil::sMutex);
    EXPECT_TRUE(ThreadUtil::sMainThreadFuncs.empty());
}

TEST_F(MainThreadQueueThreadTest, OtherThreadsQueueForTheNextDrainInPostingOrder)
{
    std::vector<std::string> order;
    std::thread::id mainId = std::this_thread::get_id();
    bool allOnMain = true;
    // The returned function holds its own copy of the name, because it runs long after the
    // argument is gone. The vector and the flag are held by reference and must outlive the drain.
    auto record = [&](std::string name) {
        return [&, name] {
            allOnMain &= std::this_thread::get_id() == mainId;
            order.push_back(name);
        };
    };

    // The first thread is joined before the second starts. Without that, "c" could be posted ahead
    // of "a" or "b".
    std::thread first([&] { ThreadUtil::RunOnMainThread(record("a")); ThreadUtil::RunOnMainThread(record("b")); });
    first.join();
    std::thread second([&] { ThreadUtil::RunOnMainThread(record("c")); });
    second.join();
    EXPECT_TRUE(order.empty());

    ThreadUtil::RunFunctionsOnMainThread();
    EXPECT_EQ(order, (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_TRUE(allOnMain);

    // The queue is emptied: a second drain runs nothing again.
    ThreadUtil::RunFunctionsOnMainThread();
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(MainThreadQueueThreadTest, FunctionPostedDuringDrainFromMainThreadRunsAtOnce)
{
    std::vector<std::string> order;
    std::thread poster([&] {
        // The outer function is posted from another thread and so waits for the drain. By then it
        // runs on the main thread, so its own post runs inside it, ahead of "next", which was
        // queued earlier.
        ThreadUtil::RunOnMainThread([&] {
            order.push_back("outer");
            ThreadUtil::RunOnMainThread([&] { order.push_back("inner"); });
            order.push_back("after inner");
        });
        ThreadUtil::RunOnMainThread([&] { order.push_back("next"); });
    });
    poster.join();
    ThreadUtil::RunFunctionsOnMainThread();
    EXPECT_EQ(order, (std::vector<std::string> { "outer", "inner", "after inner", "next" }));
}

// A queued function may wait for a worker that is itself posting to the main
// thread; the drain must not hold the queue's lock meanwhile. What the worker
// posts then lands in the next drain.
TEST_F(MainThreadQueueThreadTest, DrainedFunctionCanWaitForAThreadThatPosts)
{
    Gate posted;
    bool waitedOk = false;
    bool latePostRan = false;
    std::thread worker;

    // Posting from a separate thread puts the function in the queue. Posted from the test's thread
    // it would run at once, and no drain would be involved.
    std::thread first([&] {
        ThreadUtil::RunOnMainThread([&] {
            // The worker opens the gate only after its post has returned. If the drain held the
            // lock while running this function, the worker would block in its post, the wait would
            // time out after five seconds and waitedOk would be false.
            worker = std::thread([&] {
                ThreadUtil::RunOnMainThread([&] { latePostRan = true; });
                posted.Open();
            });
            waitedOk = posted.WaitFor(5s);
        });
    });
    first.join();

    ThreadUtil::RunFunctionsOnMainThread();
    // The worker thread is created during the drain, so it can be joined only after it.
    worker.join();
    EXPECT_TRUE(waitedOk);
    EXPECT_FALSE(latePostRan);
    ThreadUtil::RunFunctionsOnMainThread();
    EXPECT_TRUE(latePostRan);
}

TEST_F(MainThreadQueueThreadTest, ManyThreadsPostingConcurrentlyLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    // The outer vector has its full size from the start and never moves its elements. The inner
    // ones are filled by functions that run on the main thread, so they need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for(int t = 0; t < kThreads; ++t)
    {
        // The thread number is copied, since the loop changes t while the threads are already
        // running.
        threads.emplace_back([&, t] {
            for(int i = 0; i < kPerThread; ++i)
            {
                ThreadUtil::RunOnMainThread([&, t, i] { seen[t].push_back(i); });
            }
        });
    }
    // Drain while they post, as the frame loop would.
    bool drained = DrainMainThreadUntil([&] {
        // Counts what has run so far. The goal is 4 * 200 = 800 functions.
        size_t total = 0;
        for(auto& s : seen)
        {
            total += s.size();
        }
        return total == kThreads * kPerThread;
    });
    for(std::thread& thread : threads)
    {
        thread.join();
    }
    // Comes after the joins on purpose: a failed ASSERT leaves the test at once, and destroying a
    // thread that is still joinable ends the whole process.
    ASSERT_TRUE(drained);
    // Each thread's posts keep their order.
    for(int t = 0; t < kThreads; ++t)
    {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for(int i = 0; i < kPerThread; ++i)
        {
            EXPECT_EQ(seen[t][i], i);
        }
    }
}
