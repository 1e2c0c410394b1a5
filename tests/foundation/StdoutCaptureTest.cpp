#include <cstdio>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

// Run only as a child process by the test below: it fails inside a capture on purpose.
TEST(StdoutCaptureTest, DISABLED_FailsWhileStandardOutputIsCaptured)
{
    StdoutCapture quiet;
    std::printf("a line the capture keeps to itself\n");
    EXPECT_EQ(2 + 2, 5) << "the reason a capture must not swallow";
}

TEST(StdoutCaptureTest, KeepsWhatIsPrintedAndPutsStandardOutputBack)
{
    EXPECT_FALSE(StdoutCapture::IsActive());
    StdoutCapture outer;
    std::printf("outer ");
    {
        StdoutCapture inner;
        EXPECT_TRUE(StdoutCapture::IsActive());
        std::printf("inner\n");
        EXPECT_EQ(inner.Stop(), "inner\n");
    }
    std::printf("again\n");
    EXPECT_TRUE(StdoutCapture::IsActive());
    const std::string text = outer.Stop();
    EXPECT_EQ(text, "outer again\n");
    EXPECT_FALSE(StdoutCapture::IsActive());
    // A second Stop gives the same text and changes nothing.
    EXPECT_EQ(outer.Stop(), text);
    EXPECT_FALSE(StdoutCapture::IsActive());
}

// GoogleTest prints a failure on standard output: one inside a capture still reaches the
// output the test program started with, while what the test itself printed stays captured.
TEST(StdoutCaptureTest, AFailureInsideACaptureStillShows)
{
    const CommandResult result = RunCommand("/proc/" + std::to_string(getpid()) + "/exe"
                                            " --gtest_filter=StdoutCaptureTest.DISABLED_FailsWhileStandardOutputIsCaptured"
                                            " --gtest_also_run_disabled_tests 2>&1");
    EXPECT_NE(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("the reason a capture must not swallow"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("StdoutCaptureTest.cpp:14"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("a line the capture keeps to itself"), std::string::npos) << result.output;
}
