#include <gtest/gtest.h>

#include <csignal>

#include "QuitSignals.h"

// The set holds the two quit signals and no other signal.
TEST(QuitSignals, TheSetHoldsInterruptAndTerminateAlone)
{
    const sigset_t set = QuitSignals::Set();
    for(int signal = 1; signal < NSIG; ++signal)
    {
        SCOPED_TRACE(signal);
        EXPECT_EQ(sigismember(&set, signal), signal == SIGINT || signal == SIGTERM ? 1 : 0);
    }
}
