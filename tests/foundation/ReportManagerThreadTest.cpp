/*
 * Lets four threads log through one ReportManager while the main thread keeps adding and removing
 * an output under another name, then checks the captured standard output line by line. The stream
 * is set up before the threads start, a shared flag releases them, and the capture is read only
 * once they have all joined. A lost or doubled line shows up in the final counts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReportManager.h"
#include "ReportStream.h"
#include "TestSupport.h"

TEST(ReportManagerThreadTest, LoggingFromSeveralThreads)
{
    // The loader thread logs while the main thread does: the table, the settings and the
    // delivery (to the console and to standard output) must stay consistent.
    ReportManager manager;
    manager.AddStreamOutput("Threaded", ReportStream::kOutputConsole | ReportStream::kOutputStdout);
    manager.AddStreamContent("Threaded", ReportStream::kContentText);

    const int threadCount = 4;
    const int messagesPerThread = 200;
    StdoutCapture capture;
    std::atomic<bool> go{ false };
    std::vector<std::thread> threads;
    for(int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back([&, t]() {
            while(!go) { std::this_thread::yield(); }
            for(int i = 0; i < messagesPerThread; ++i)
            {
                // Differs from the registered "Threaded" only in case, and must still reach that
                // stream.
                manager.Log("threaded", std::to_string(t) + ":" + std::to_string(i));
                // New names grow (and rehash) the table meanwhile.
                manager.Log("Extra" + std::to_string(t) + "_" + std::to_string(i), "silent");
            }
        });
    }
    go = true;
    for(int i = 0; i < messagesPerThread; ++i)
    {
        manager.AddStreamOutput("Other", 0x4);
        manager.RemoveStreamOutput("Other", 0x4);
    }
    for(std::thread& thread : threads) { thread.join(); }

    std::istringstream lines(capture.Stop());
    std::vector<std::string> added;
    for(std::string line; std::getline(lines, line);)
    {
        added.push_back(line);
    }
    // 4 threads times 200 messages make 800 lines; a "silent" message reaching standard output
    // would raise the count.
    ASSERT_EQ(added.size(), static_cast<std::size_t>(threadCount * messagesPerThread));
    const std::set<std::string> unique(added.begin(), added.end());
    EXPECT_EQ(unique.size(), added.size());
    // The last message of the last thread: t is 3 and i is 199.
    EXPECT_EQ(unique.count("3:199"), 1u);
}
