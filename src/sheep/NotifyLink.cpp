/*
 * AddNotify arms the link and returns its callback; OnNotify clears mThread before RemoveWait, so
 * one wait is released once.
 */
#include "NotifyLink.h"

#include "SheepThread.h"

std::function<void()> NotifyLink::AddNotify()
{
    mNotified = false;
    return std::bind(&NotifyLink::OnNotify, this);
}

void NotifyLink::OnNotify()
{
    SheepThread* thread = mThread;
    if(thread != nullptr)
    {
        mThread = nullptr;
        thread->RemoveWait();
    }
    mNotified = true;
}
