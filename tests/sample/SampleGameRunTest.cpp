#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "SampleGameRun.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace
{
    // Stands in for the game: notes its own id and that of a child that sleeps for minutes,
    // then waits for the child, or, with STAND_IN_LEAVES set, ends at once and leaves it.
    const char* kStandIn = "#!/bin/sh\n"
                           "echo $$ > stand-in.pid\n"
                           "sleep 300 &\n"
                           "echo $! > child.pid\n"
                           "echo stand-in started\n"
                           "[ -n \"$STAND_IN_LEAVES\" ] && exit 0\n"
                           "wait\n";

    pid_t ReadPid(const fs::path& file)
    {
        std::ifstream in(file);
        long pid = 0;
        in >> pid;
        return static_cast<pid_t>(pid);
    }

    // Gone, or dead and waiting only for its parent to reap it.
    bool Gone(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if(!std::getline(stat, text))
        {
            return true;
        }
        const size_t close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
    }
}

// A run whose program outlives its limit, or ends and leaves a process behind, fails the test
// as soon as that is known, and nothing of it is left running. (A run through a shell pipe
// waited as long as anything held the pipe open: here, the child's five minutes.)
TEST(SampleGameRun, ARunThatOutlivesItsLimitOrLeavesAChildFailsAndLeavesNothing)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> environment;
        const char* failure;
    };
    const Case cases[] = {
        { "the program outlives its limit", {}, "still ran after 5000 ms; killed" },
        { "the program leaves a child behind", { "STAND_IN_LEAVES=1" }, "left these behind (killed):" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SampleGameRun game;
        const fs::path standIn = game.Folder().Write("stand-in.sh", kStandIn);
        fs::permissions(standIn, fs::perms::owner_all);
        game.UseProgram(standIn.string());
        game.SetLimit(std::chrono::seconds(5));

        testing::TestPartResultArray failures;
        bool returned = false;
        CommandResult result;
        {
            testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS,
                                                               &failures);
            std::future<CommandResult> run = std::async(std::launch::async, [&] { return game.RunFromTheTitle("", c.environment); });
            // The test's own bound, far below the child's sleep; past it the stand-in and its
            // child are ended here so that the test fails instead of hanging.
            returned = run.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
            if(!returned)
            {
                for(const char* file : { "child.pid", "stand-in.pid" })
                {
                    const pid_t pid = ReadPid(game.Folder().Path() / file);
                    if(pid > 0)
                    {
                        kill(pid, SIGKILL);
                    }
                }
            }
            result = run.get();
        }
        EXPECT_TRUE(returned) << "the run still waited after 60 s";
        EXPECT_NE(result.output.find("stand-in started"), std::string::npos) << result.output;
        EXPECT_EQ(failures.size(), 1);
        if(failures.size() == 1)
        {
            EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
            EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(c.failure), std::string::npos)
                << failures.GetTestPartResult(0).message();
        }
        for(const char* file : { "stand-in.pid", "child.pid" })
        {
            const pid_t pid = ReadPid(game.Folder().Path() / file);
            ASSERT_GT(pid, 0) << file;
            EXPECT_TRUE(Gone(pid)) << file << " " << pid << " still runs";
        }
    }
}
