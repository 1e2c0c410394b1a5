#pragma once
#include <csignal>

// The signals that ask the game to quit: SIGINT (Ctrl+C in the terminal) and SIGTERM. The
// game handles them on its main thread alone; every other thread starts with them blocked.
class QuitSignals
{
public:
    static constexpr int kSignals[] = { SIGINT, SIGTERM };

    // The quit signals as a set, for signal masks.
    static sigset_t Set();
};
