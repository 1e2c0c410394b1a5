#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Console.h"
#include "ReportManager.h"
#include "ReportStream.h"

// Loader and worker threads log while the main thread draws the scrollback.
TEST(ConsoleThreadTest, ScrollbackTakesLinesFromManyThreadsWhileRead)
{
    gConsole.Reset();
    // A stream that writes to the console only, so the test prints nothing.
    gReportManager.AddStreamOutput("ConsoleThreadTest", ReportStream::kOutputConsole);
    gReportManager.AddStreamContent("ConsoleThreadTest", ReportStream::kContentText);
    constexpr int kThreads = 4;
    constexpr int kLines = 400;
    std::atomic<int> finished{ 0 };
    std::vector<std::thread> writers;
    for(int t = 0; t < kThreads; ++t)
    {
        writers.emplace_back([t, &finished]() {
            for(int i = 0; i < kLines; ++i)
            {
                if(i % 2 == 0)
                {
                    gConsole.AddToScrollback("thread " + std::to_string(t) + " line " + std::to_string(i) + "\n");
                }
                else
                {
                    gReportManager.Log("ConsoleThreadTest", "logged " + std::to_string(t));
                }
            }
            ++finished;
        });
    }
    // The main thread reads as the console window does until the writers are done.
    int badLines = 0;
    while(finished < kThreads)
    {
        const size_t count = gConsole.GetScrollbackLineCount();
        EXPECT_LE(count, 1000u);
        for(const std::string& line : gConsole.GetScrollbackLines(count > 10 ? count - 10 : 0, count))
        {
            badLines += line.rfind("thread ", 0) == 0 || line.rfind("logged ", 0) == 0 ? 0 : 1;
        }
        std::this_thread::yield();
    }
    for(std::thread& writer : writers)
    {
        writer.join();
    }
    EXPECT_EQ(badLines, 0);
    EXPECT_EQ(gConsole.GetScrollbackLineCount(), 1000u);
    // Every line arrived: half added directly, half through the stream.
    EXPECT_EQ(gConsole.GetScrollbackVersion(), static_cast<uint64_t>(kThreads * kLines));
    gConsole.Reset();
}
