#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "FakeInputPlatform.h"
#include "Kelvane.h"

// What a bounded run of the engine's frame loop came to.
struct LoopRun
{
    // Passes the loop made (each pumps the input platform once).
    int passes = 0;
    // The test's limit ended the loop, not the engine itself; the test has failed.
    bool stoppedByLimit = false;
};

// How long past its time limit a loop whose pass never comes back to the input platform may
// take before the test executable is ended.
inline constexpr std::chrono::seconds kHangGrace { 30 };

// Runs the engine's frame loop (Kelvane::Run) with a limit of the test's own, so that a loop
// that would not end by itself (a focus that never comes back, a quit key never seen) fails
// its test within that limit instead of stalling the test executable until ctest's. The input
// manager must be on the fake platform (StartFakeInput): its pump counts the passes.
//
// Once the loop has made maxPasses passes, or timeLimit has gone by, the next pass ends it
// (Kelvane::Quit from its pump; that pass still completes) and the test fails, naming the
// limit. A pass that never comes back to the platform cannot be ended so: when the loop has
// not returned kHangGrace after the time limit, the test executable ends at once with a
// failure status and a line naming the test on standard error.
inline LoopRun RunLoopWithin(Kelvane& engine, int maxPasses, std::chrono::milliseconds timeLimit = std::chrono::seconds(60))
{
    LoopRun run;
    const int startPumps = gFakeInput.pumps;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeLimit;
    std::string limitReached;
    std::function<void()> testsPump = gFakeInput.onPump;
    gFakeInput.onPump = [&] {
        run.passes = gFakeInput.pumps - startPumps;
        if(limitReached.empty() && run.passes > maxPasses)
        {
            limitReached = "its limit of " + std::to_string(maxPasses) + " passes";
        }
        else if(limitReached.empty() && std::chrono::steady_clock::now() > deadline)
        {
            limitReached = "its time limit of " + std::to_string(timeLimit.count()) + " ms, after " +
                           std::to_string(run.passes - 1) + " passes";
        }
        if(!limitReached.empty())
        {
            run.stoppedByLimit = true;
            engine.Quit();
            return;
        }
        if(testsPump)
        {
            testsPump();
        }
    };

    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string testName = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
    std::mutex mutex;
    std::condition_variable returnedChanged;
    bool returned = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if(!returnedChanged.wait_for(lock, timeLimit + kHangGrace, [&] { return returned; }))
        {
            std::fprintf(stderr, "\n[  FAILED  ] %s: the engine's frame loop has not returned %lld s past the test's "
                         "time limit (a pass never came back to the input platform); ending the test executable.\n",
                         testName.c_str(), static_cast<long long>(kHangGrace.count()));
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    engine.Run();
    {
        std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    returnedChanged.notify_one();
    watchdog.join();

    gFakeInput.onPump = testsPump;
    if(!run.stoppedByLimit)
    {
        run.passes = gFakeInput.pumps - startPumps;
    }
    EXPECT_FALSE(run.stoppedByLimit) << "the engine's frame loop did not end by itself: the test ended it at " << limitReached;
    return run;
}
