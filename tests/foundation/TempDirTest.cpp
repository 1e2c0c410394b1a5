#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace fs = std::filesystem;

// Run only as a child process by the test below, with a temporary folder of its own: its
// children make folders and end without unwinding, and it checks that its folders are where
// it was told to make them.
TEST(TempDirTest, DISABLED_ChildrenEndWithoutUnwinding)
{
    const char* temporary = std::getenv("TMPDIR");
    ASSERT_NE(temporary, nullptr);
    TempDir mine;
    mine.Write("mine.txt", "mine");
    EXPECT_EQ(mine.Str().rfind(temporary, 0), 0u) << mine.Str();

    // A forked child that ends at once, and death tests, forked and started afresh, one of
    // them killed.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if(child == 0)
    {
        TempDir its;
        its.Write("forked.txt", "forked");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT({ TempDir its; its.Write("fast.txt", "fast"); _exit(0); }, testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT({ TempDir its; its.Write("afresh.txt", "afresh"); std::exit(0); }, testing::ExitedWithCode(0), "");
    EXPECT_EXIT({ TempDir its; its.Write("killed.txt", "killed"); raise(SIGKILL); }, testing::KilledBySignal(SIGKILL), "");
}

// Once a test process has ended, nothing of its temporary folders is left: neither its own
// nor what its children left there when they ended without unwinding.
TEST(TempDirTest, ATestProcessLeavesNoTemporaryFolders)
{
    TempDir watched;
    // The child's folders go under the watched folder, not into this process's own.
    const CommandResult result = RunCommand("env -u KELVANE_TEST_TEMP_ROOT TMPDIR=" + ShellQuote(watched.Str()) + " " +
                                            ShellQuote("/proc/" + std::to_string(getpid()) + "/exe") +
                                            " --gtest_filter=TempDirTest.DISABLED_ChildrenEndWithoutUnwinding"
                                            " --gtest_also_run_disabled_tests 2>&1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
    std::string left;
    for(const fs::directory_entry& entry : fs::recursive_directory_iterator(watched.Path()))
    {
        left += "\n  " + entry.path().string();
    }
    EXPECT_TRUE(left.empty()) << "left behind:" << left;
}

// A forked child owns none of its parent's folders: one that destroys its copy of a folder
// object (as a static one is at exit) leaves the folder to its parent.
TEST(TempDirTest, AForkedChildLeavesItsParentsFoldersBe)
{
    std::optional<TempDir> dir(std::in_place);
    dir->Write("kept.txt", "kept");
    const fs::path path = dir->Path();
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if(child == 0)
    {
        dir.reset();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(path / "kept.txt"), "kept") << "the folder went with the child";

    // Its own process removes it.
    dir.reset();
    EXPECT_FALSE(fs::exists(path));
}
