#pragma once
#include <functional>

class SheepThread;

// Carries one completion callback back to the thread that waits for it.
class NotifyLink
{
public:
    std::function<void()> AddNotify();
    void OnNotify();

    // A link with no thread that has been notified is free.
    bool IsFree() const { return mThread == nullptr && mNotified; }

    SheepThread* mThread = nullptr;
    bool mNotified = true;
};
