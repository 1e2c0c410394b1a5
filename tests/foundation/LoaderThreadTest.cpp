/*
 * Exercises the global Loader, which runs queued work on one thread of its own and counts
 * unfinished loads in sLoadingCount. Load raises the count at once, but the matching end step runs
 * on the main thread, so the tests must drain that thread before the count can fall. A burst lasts
 * from the count leaving zero until it returns there, and prints one start line and one timed
 * completion line. Shutdown can't be undone within a process, so those tests run in child
 * processes.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Loader.h"
#include "TestSupport.h"
#include "ThreadPool.h"
#include "ThreadTestSupport.h"
#include "ThreadUtil.h"

namespace
{
    // The "%f" seconds of every "Loading completed" line, in order.
    std::vector<double> CompletedSeconds(const std::string& output)
    {
        std::vector<double> seconds;
        // The regex is a named local because the iterators refer to it throughout the loop.
        std::regex line("Loading completed in ([0-9]+\\.[0-9]{6}) seconds\\.\n");
        for(auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        {
            seconds.push_back(std::stod((*it)[1].str()));
        }
        return seconds;
    }

    size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        // Each search resumes behind the last match, so overlapping matches count once. An empty
        // part would keep the search in place, so callers must pass some text.
        for(size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        {
            ++count;
        }
        return count;
    }
}

// The loader's state is global for the process: every test leaves it idle.
class LoaderThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        // End steps left by an earlier test are run first, so that the count can be zero below. A
        // fatal failure here skips the test body.
        ThreadUtil::RunFunctionsOnMainThread();
        ASSERT_EQ(Loader::sLoadingCount, 0);
        Loader::sLoadingFinishedCallback = nullptr;
    }

    void TearDown() override
    {
        // Queued end steps have to run here, or the next test would start in the middle of a
        // burst.
        EXPECT_TRUE(DrainMainThreadUntil([] { return Loader::sLoadingCount == 0; }));
        Loader::sLoadingFinishedCallback = nullptr;
    }
};

TEST_F(LoaderThreadTest, LoadingThreadRunsBeforeAnyoneStartsIt)
{
    // The queue already has its thread although the test has started nothing.
    EXPECT_EQ(ThreadedTaskQueueTestAccess::ThreadCount(Loader::sLoadingTasks), 1u);

    std::atomic<bool> onOtherThread = false;
    StdoutCapture capture;
    Loader::Load([&] { onOtherThread = !ThreadUtil::OnMainThread(); });
    // The wait also keeps onOtherThread alive until the work that writes to it has finished.
    ASSERT_TRUE(DrainMainThreadUntil([] { return !Loader::IsLoading(); }));
    EXPECT_TRUE(onOtherThread);
}

TEST_F(LoaderThreadTest, EmptyLoadChangesNothing)
{
    StdoutCapture capture;
    Loader::Load(nullptr);
    Loader::Load(std::function<void()>());
    EXPECT_EQ(Loader::sLoadingCount, 0);
    EXPECT_FALSE(Loader::IsLoading());
    EXPECT_EQ(capture.Stop(), "");
}

TEST_F(LoaderThreadTest, TwoLoadsMakeOneBurstTimedFromTheFirst)
{
    StdoutCapture capture;
    // Taken just before the first Load, so the measured time can be compared with the burst's own
    // clock.
    auto queued = std::chrono::steady_clock::now();
    Loader::Load([] { });
    Loader::Load([queued] {
        // Keep the burst going a known minimum time.
        while(std::chrono::steady_clock::now() - queued < 30ms) { }
    });
    // Reading 2 here is no race: even if the work is already done, its end steps wait for this
    // thread.
    EXPECT_EQ(Loader::sLoadingCount, 2);
    EXPECT_TRUE(Loader::IsLoading());

    ASSERT_TRUE(DrainMainThreadUntil([] { return Loader::sLoadingCount == 0; }));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - queued).count();
    std::string output = capture.Stop();

    EXPECT_THAT(output, testing::MatchesRegex("Starting load\nLoading completed in [0-9]+\\.[0-9]{6} seconds\\.\n"));
    std::vector<double> seconds = CompletedSeconds(output);
    ASSERT_EQ(seconds.size(), 1u) << output;
    // The burst's clock starts slightly after queued was taken, so it may show a little less than
    // the 30 ms spin.
    EXPECT_GE(seconds[0], 0.029);
    EXPECT_LE(seconds[0], wall + 0.01);
}

TEST_F(LoaderThreadTest, LoadsRunOneAtATimeInQueuedOrder)
{
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;

    StdoutCapture capture;
    for(int i = 0; i < 6; ++i)
    {
        Loader::Load([&, i] {
            // A second worker would raise running to 2 while this one yields, and mostAtOnce would
            // record it.
            int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            std::this_thread::yield();
            {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            }
            --running;
        });
    }
    ASSERT_TRUE(DrainMainThreadUntil([] { return Loader::sLoadingCount == 0; }));

    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(mostAtOnce, 1);
    for(std::thread::id id : threads)
    {
        EXPECT_EQ(id, threads[0]);
        EXPECT_NE(id, std::this_thread::get_id());
    }
    // Nothing drains the main thread between the six calls, so the count climbs to 6 without
    // touching zero and one burst starts.
    EXPECT_EQ(CountOf(capture.Stop(), "Starting load\n"), 1u);
}

TEST_F(LoaderThreadTest, CountFallsOnlyWhenTheMainThreadDrains)
{
    Gate workDone;
    StdoutCapture capture;
    Loader::Load([&] { workDone.Open(); });
    // Waiting on the gate lets the work finish without draining the main thread, which
    // DrainMainThreadUntil would do.
    ASSERT_TRUE(workDone.WaitFor());

    // The work has ended, but its end step waits for the main thread.
    EXPECT_EQ(Loader::sLoadingCount, 1);
    EXPECT_TRUE(Loader::IsLoading());
    EXPECT_EQ(CountOf(capture.Stop(), "Loading completed"), 0u);
    ASSERT_TRUE(DrainMainThreadUntil([] { return Loader::sLoadingCount == 0; }));
}

TEST_F(LoaderThreadTest, DoAfterLoadingWhileIdleRunsBeforeReturning)
{
    int calls = 0;
    Loader::DoAfterLoading([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // An idle loader calls the function directly and stores nothing, so a later burst can't run it
    // again.
    EXPECT_FALSE(static_cast<bool>(Loader::sLoadingFinishedCallback));

    // Nothing stored, nothing to run.
    Loader::DoAfterLoading(nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(LoaderThreadTest, DoAfterLoadingDuringLoadKeepsOnlyTheLastCallback)
{
    Gate release;
    std::vector<std::string> calls;
    bool sawIdle = false;
    bool onMain = false;

    StdoutCapture capture;
    // The gate holds the burst open, so the callbacks below are certain to arrive while loading is
    // under way.
    Loader::Load([&] { release.WaitFor(); });
    Loader::DoAfterLoading([&] { calls.push_back("first"); });
    Loader::DoAfterLoading([&] {
        calls.push_back("second");
        // The count has already dropped to zero when the callback runs, so the callback sees an
        // idle loader.
        sawIdle = !Loader::IsLoading();
        onMain = ThreadUtil::OnMainThread();
    });
    // An empty callback keeps the stored one.
    Loader::DoAfterLoading(nullptr);
    EXPECT_TRUE(calls.empty());

    release.Open();
    ASSERT_TRUE(DrainMainThreadUntil([] { return Loader::sLoadingCount == 0; }));
    EXPECT_EQ(calls, (std::vector<std::string> { "second" }));
    EXPECT_TRUE(sawIdle);
    EXPECT_TRUE(onMain);

    // It ran once and was emptied.
    Loader::DoAfterLoading(nullptr);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(CompletedSeconds(capture.Stop()).size(), 1u);
}

TEST_F(LoaderThreadTest, AfterLoadingCallbackMayStartTheNextBurst)
{
    bool secondWorkRan = false;
    bool secondCallbackRan = false;

    StdoutCapture capture;
    Loader::Load([] { });
    // The callback runs inside the end step that took the count to zero, so this Load raises it
    // from 0 to 1 and opens a new burst. The callback stored here must survive the emptying of the
    // one now running.
    Loader::DoAfterLoading([&] {
        Loader::Load([&] { secondWorkRan = true; });
        Loader::DoAfterLoading([&] { secondCallbackRan = true; });
    });
    // Waiting for the second callback also ensures that the second work is done before its flag is
    // read.
    ASSERT_TRUE(DrainMainThreadUntil([&] { return secondCallbackRan; }));
    EXPECT_TRUE(secondWorkRan);
    EXPECT_EQ(Loader::sLoadingCount, 0);

    std::string output = capture.Stop();
    EXPECT_EQ(CountOf(output, "Starting load\n"), 2u) << output;
    EXPECT_EQ(CompletedSeconds(output).size(), 2u) << output;
    // The first completion line comes before the second start line, so it is printed before the
    // callback runs.
    EXPECT_THAT(output, testing::MatchesRegex("Starting load\nLoading completed in [0-9.]+ seconds\\.\n"
                                              "Starting load\nLoading completed in [0-9.]+ seconds\\.\n"));
}

TEST_F(LoaderThreadTest, CountedLoadsWithoutWork)
{
    bool callbackRan = false;
    StdoutCapture capture;
    Loader::AddLoadingTask();
    Loader::AddLoadingTask();
    Loader::DoAfterLoading([&] { callbackRan = true; });
    EXPECT_EQ(Loader::sLoadingCount, 2);

    Loader::RemoveLoadingTask();
    EXPECT_TRUE(Loader::IsLoading());
    EXPECT_FALSE(callbackRan);
    // The count goes from 1 to 0 here, and the callback runs inside this call with no draining
    // needed.
    Loader::RemoveLoadingTask();
    EXPECT_FALSE(Loader::IsLoading());
    EXPECT_TRUE(callbackRan);

    // An unmatched end step must not push the count below zero, or the next
    // load would not count as loading.
    Loader::RemoveLoadingTask();
    EXPECT_EQ(Loader::sLoadingCount, 0);
    Loader::AddLoadingTask();
    EXPECT_TRUE(Loader::IsLoading());
    Loader::RemoveLoadingTask();

    std::string output = capture.Stop();
    // There are two bursts, the pair of tasks and the single one at the end. The unmatched end
    // step adds no completion line.
    EXPECT_EQ(CountOf(output, "Starting load\n"), 2u) << output;
    EXPECT_EQ(CompletedSeconds(output).size(), 2u) << output;
}

// Shutdown is for good, so these run in a child process, which also shows the
// process exits cleanly afterwards: static destructors find no live thread.
class LoaderShutdownThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This style runs the test program anew for the child. A plain fork would copy just the
        // calling thread, leaving the loader's queue without its worker.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(LoaderShutdownThreadTest, ShutdownWithLoadsQueuedJoinsAndDropsThem)
{
    // The exit codes 10 to 13 tell which check failed. They use _Exit, which skips static
    // destructors, while the final std::exit(0) runs them and so makes a clean teardown part of
    // the test.
    EXPECT_EXIT({
        ThreadUtil::Init();
        ThreadPool::Init(4);
        Gate started;
        std::atomic<bool> sawStop = false;
        std::atomic<bool> droppedRan = false;
        Loader::Load([&] {
            started.Open();
            // The first load occupies the only worker until shutdown begins, so the other two are
            // certain to be still queued.
            sawStop = ThreadedTaskQueueTestAccess::WaitUntilStopping(Loader::sLoadingTasks);
        });
        Loader::Load([&] { droppedRan = true; });
        Loader::Load([&] { droppedRan = true; });
        if(!started.WaitFor())
        {
            std::_Exit(10);
        }

        ThreadPool::Shutdown();
        Loader::Shutdown();
        if(ThreadedTaskQueueTestAccess::ThreadCount(Loader::sLoadingTasks) != 0 ||
           ThreadedTaskQueueTestAccess::ThreadCount(ThreadPool::sTaskQueue) != 0)
        {
            std::_Exit(11);
        }
        if(!sawStop || droppedRan)
        {
            std::_Exit(12);
        }
        // Dropped loads never end: the count stays where it was.
        ThreadUtil::RunFunctionsOnMainThread();
        if(Loader::sLoadingCount != 2)
        {
            std::_Exit(13);
        }
        std::exit(0);
    }, testing::ExitedWithCode(0), "");
}

TEST_F(LoaderShutdownThreadTest, IdleProcessExitsWithoutShutdown)
{
    // The static queues join their idle workers themselves.
    EXPECT_EXIT({
        ThreadUtil::Init();
        ThreadPool::Init(4);
        bool done = false;
        Loader::Load([] { });
        Loader::DoAfterLoading([&] { done = true; });
        if(!DrainMainThreadUntil([&] { return done; }))
        {
            std::_Exit(10);
        }
        std::exit(0);
    }, testing::ExitedWithCode(0), "");
}
