/*
 * Runs the built program once and checks its exit status and opening output.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

// The real executable, started in an empty folder.
TEST(Main, PrintsBannerWithVersion)
{
    TempDir dir;
    WorkingDirGuard cwd(dir.Path());
    CommandResult result = RunCommand(ShellQuote(KELVANE_BINARY) + " </dev/null 2>/dev/null");
    EXPECT_EQ(result.exitCode, 0);
    // With position 0, rfind matches only a prefix, so later output may vary.
    EXPECT_EQ(result.output.rfind("--------------------\nKelvane v0.5.1\n--------------------\n", 0), 0u)
        << result.output;
}
