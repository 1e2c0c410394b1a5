#pragma once
#include <gtest/gtest.h>

// Shows GoogleTest's failure messages that a StdoutCapture would otherwise swallow: while a
// capture holds standard output, each failure is also written, as GoogleTest prints it, to
// the standard output the program started with. Installed by the test main.
class CapturedFailureListener : public testing::EmptyTestEventListener
{
public:
    // Keeps its own copy of standard output as it is now: make it before any capture.
    CapturedFailureListener();
    ~CapturedFailureListener() override;
    CapturedFailureListener(const CapturedFailureListener&) = delete;
    CapturedFailureListener& operator=(const CapturedFailureListener&) = delete;

    void OnTestPartResult(const testing::TestPartResult& result) override;

private:
    int mOutputFd = -1;
};
