/*
 * Checks the timing helpers and the profiler against clocks read in the tests themselves and
 * against captured console output. The tests spin for a known time, so the lower bounds are firm,
 * while the upper bounds are wide or come from a clock reading that encloses the measured span.
 * The profiler keeps its frame number and open samples in static members shared by all tests, so
 * each profiler test reads the current frame number first instead of assuming a value.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include <SDL.h>

#include "DeltaTimer.h"
#include "Profiler.h"
#include "Sample.h"
#include "Stopwatch.h"
#include "TestSupport.h"

using namespace std::chrono_literals;

namespace
{
    // Busy-waits so that at least the given time has passed on return. The steady clock is not
    // affected by changes to the system time.
    void SpinFor(std::chrono::steady_clock::duration duration)
    {
        auto end = std::chrono::steady_clock::now() + duration;
        while(std::chrono::steady_clock::now() < end) { }
    }

    // Serves as an upper bound: with a start taken before the measured span and a call made after
    // it, the result covers the whole span.
    float SecondsSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    }

    // Milliseconds printed on each "[name] 1.23 ms" line for that name.
    std::vector<double> SampleMs(const std::string& output, const std::string& name)
    {
        std::vector<double> ms;
        // The name goes into the pattern unescaped, so it must not contain characters with a
        // meaning in regular expressions. The number of matches also tells how often the line was
        // printed.
        std::regex line("\\[" + name + "\\] ([0-9]+\\.[0-9]{2}) ms\n");
        for(auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        {
            ms.push_back(std::stod((*it)[1].str()));
        }
        return ms;
    }
}

// Timing checks use wide bounds: only the order of magnitude is asserted.
TEST(Stopwatch, MeasuresElapsedTimeAndRestarts)
{
    Stopwatch stopwatch;
    SpinFor(20ms);
    float seconds = stopwatch.GetSeconds();
    float ms = stopwatch.GetMilliseconds();
    // One millisecond below the 20 ms spun, to leave room for rounding.
    EXPECT_GE(seconds, 0.019f);
    EXPECT_LT(seconds, 5.0f);
    // The milliseconds are read after the seconds, so they can only be equal or larger.
    EXPECT_GE(ms, seconds * 1000.0f);
    EXPECT_LT(ms, seconds * 1000.0f + 1000.0f);

    // Counted from the reset: no more than the time that has passed since then, however
    // long the machine kept this thread waiting.
    const auto reset = std::chrono::steady_clock::now();
    stopwatch.Reset();
    const float sinceReset = stopwatch.GetSeconds();
    EXPECT_LE(sinceReset, SecondsSince(reset) + 0.001f);
    EXPECT_GE(sinceReset, 0.0f);
}

TEST(DeltaTimer, ThrottleHoldsEveryFrameToTheTargetRate)
{
    // Each frame is measured on the performance counter itself, between the
    // moments the throttle returns, so a sleep that wakes early would show.
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t minTicks = DeltaTimer::MinimumFrameTicks(60);
    // The two bounds pin rounding up. At a frequency of 1000000 the result is 16667, and 16667 *
    // 60 = 1000020 lies within 1000000 to 1000060; rounded down, 16666 * 60 = 999960 would make
    // frames slightly too short.
    EXPECT_GE(minTicks * 60, frequency);
    EXPECT_LT(minTicks * 60, frequency + 60);

    DeltaTimer timer;
    // This first call only lines things up: its return marks the end of a frame, from which the
    // first measured one is counted.
    timer.GetDeltaTimeWithFpsThrottle(60, 1.0f);
    uint64_t last = SDL_GetPerformanceCounter();
    for(int frame = 0; frame < 20; ++frame)
    {
        // Some frames do work first, one all but a frame's worth.
        if(frame % 5 == 1) { SpinFor(3ms); }
        // Leaves less than a millisecond of the roughly 16.67 ms to wait, where an overlong or
        // skipped wait would be easiest to miss.
        if(frame == 7) { SpinFor(16ms); }
        float delta = timer.GetDeltaTimeWithFpsThrottle(60, 1.0f);
        uint64_t now = SDL_GetPerformanceCounter();
        // Allow 50 us for the moments between the throttle's own reading and ours.
        EXPECT_GE(now - last + frequency / 20000, minTicks) << "frame " << frame;
        EXPECT_GE(delta, 1.0f / 60.0f - 1e-5f) << "frame " << frame;
        EXPECT_LT(delta, 1.0f) << "frame " << frame;
        last = now;
    }
    // A rate of 0 means no minimum, and it must not lead to a division by zero.
    EXPECT_EQ(DeltaTimer::MinimumFrameTicks(0), 0u);
}

TEST(DeltaTimer, SlowFrameIsCappedAtTheMaximumStep)
{
    DeltaTimer timer;
    SpinFor(200ms);
    // Exact equality works because 200 ms is far above the cap, so the cap itself is returned.
    EXPECT_EQ(timer.GetDeltaTimeWithFpsThrottle(60, 0.05f), 0.05f);
    // The clock restarted at the end of that frame, not 0.05 s earlier.
    float next = timer.GetDeltaTimeWithFpsThrottle(60, 0.05f);
    // The throttle holds this frame to about 16.67 ms, and the cap serves as the upper bound, so a
    // stalled machine cannot fail the test.
    EXPECT_GE(next, 0.0166f);
    EXPECT_LT(next, 0.05f + 1e-6f);
}

TEST(DeltaTimer, ZeroTargetRateDoesNotWait)
{
    DeltaTimer timer;
    SpinFor(5ms);
    float delta = timer.GetDeltaTimeWithFpsThrottle(0, 1.0f);
    EXPECT_GE(delta, 0.004f);
    EXPECT_LT(delta, 1.0f);
}

TEST(DeltaTimer, UnthrottledDeltaIsTheTimeSinceTheLastCall)
{
    // Read before the timer exists, as beforeFirst is before the first call. Both spans end after
    // the second call, so each one encloses the delta it is compared with.
    const auto made = std::chrono::steady_clock::now();
    DeltaTimer timer;
    SpinFor(20ms);
    const auto beforeFirst = std::chrono::steady_clock::now();
    float first = timer.GetDeltaTime();
    float second = timer.GetDeltaTime();
    const float sinceMade = SecondsSince(made);
    const float sinceFirst = SecondsSince(beforeFirst);
    EXPECT_GE(first, 0.019f);
    EXPECT_LE(first, sinceMade + 0.001f);
    // The second call measures from the first, not from the timer's start.
    EXPECT_GE(second, 0.0f);
    EXPECT_LE(second, sinceFirst + 0.001f);
}

TEST(Sample, PrintsItsNameAndMillisecondsWhenItEnds)
{
    StdoutCapture capture;
    {
        // The line is printed when the sample is destroyed, so the scope must close before the
        // capture stops.
        Sample sample("Scene::Load");
        SpinFor(12ms);
    }
    std::string output = capture.Stop();
    // The pattern has to match the whole output, so an extra line would fail here too.
    EXPECT_THAT(output, testing::MatchesRegex("\\[Scene::Load\\] [0-9]+\\.[0-9][0-9] ms\n"));
    std::vector<double> ms = SampleMs(output, "Scene::Load");
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_GE(ms[0], 11.99);
    EXPECT_LT(ms[0], 5000.0);
}

TEST(Sample, MovedSamplePrintsOnce)
{
    StdoutCapture capture;
    {
        Sample first("moved");
        // Both objects are destroyed at the end of the scope, but only the one that took over the
        // measurement may print.
        Sample second(std::move(first));
    }
    EXPECT_EQ(SampleMs(capture.Stop(), "moved").size(), 1u);
}

TEST(Sample, RunsOnAnyThread)
{
    StdoutCapture capture;
    std::thread worker([] { Sample sample("worker"); });
    // Joining first guarantees that the sample has ended and printed before the capture stops.
    worker.join();
    EXPECT_EQ(SampleMs(capture.Stop(), "worker").size(), 1u);
}

TEST(Profiler, FramesBracketTheirSamples)
{
    uint64_t frame = Profiler::sFrameNumber;
    std::string n = std::to_string(frame);

    StdoutCapture capture;
    Profiler::BeginFrame();
    Profiler::BeginSample("Update");
    Profiler::EndSample();
    Profiler::EndFrame();
    std::string output = capture.Stop();

    // The Total line belongs to the frame itself: BeginFrame opens that sample and EndFrame closes
    // it, after Update has been closed by EndSample.
    EXPECT_THAT(output, testing::MatchesRegex(
        "===== Begin Frame " + n + " =====\n"
        "\\[Update\\] [0-9.]+ ms\n"
        "\\[Total\\] [0-9.]+ ms\n"
        "===== End Frame " + n + " =====\n"));
    EXPECT_EQ(Profiler::sFrameNumber, frame + 1);
    EXPECT_TRUE(Profiler::sActiveSamples.empty());
}

TEST(Profiler, BeginFrameClosesOpenSamplesOldestFirst)
{
    uint64_t frame = Profiler::sFrameNumber;
    std::string n = std::to_string(frame);

    StdoutCapture capture;
    Profiler::BeginFrame();
    Profiler::BeginSample("Outer");
    Profiler::BeginSample("Inner");
    // Closes Total, Outer and Inner in the order they were opened. The frame number advances only
    // in EndFrame, so the same number is printed for both beginnings.
    Profiler::BeginFrame();
    Profiler::EndFrame();
    std::string output = capture.Stop();

    EXPECT_THAT(output, testing::MatchesRegex(
        "===== Begin Frame " + n + " =====\n"
        "\\[Total\\] [0-9.]+ ms\n"
        "\\[Outer\\] [0-9.]+ ms\n"
        "\\[Inner\\] [0-9.]+ ms\n"
        "===== Begin Frame " + n + " =====\n"
        "\\[Total\\] [0-9.]+ ms\n"
        "===== End Frame " + n + " =====\n"));
    EXPECT_TRUE(Profiler::sActiveSamples.empty());
}

TEST(Profiler, EndingWithNothingOpenOnlyEndsTheFrame)
{
    uint64_t frame = Profiler::sFrameNumber;
    StdoutCapture capture;
    // With no sample open this prints nothing. EndFrame then prints no Total line, because no
    // frame was begun, but it still advances the frame number.
    Profiler::EndSample();
    Profiler::EndFrame();
    EXPECT_EQ(capture.Stop(), "===== End Frame " + std::to_string(frame) + " =====\n");
    EXPECT_EQ(Profiler::sFrameNumber, frame + 1);
}
