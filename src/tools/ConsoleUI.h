#pragma once
#include "Actor.h"

// The developer console overlay actor "Console".
// TODO: the scrollback text, the command line with history, and the mini layout.
class ConsoleUI : public Actor
{
public:
    explicit ConsoleUI(bool mini);
    bool IsMini() const { return mMini; }

private:
    bool mMini = false;
};
