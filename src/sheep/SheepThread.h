#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "SheepStack.h"

class SheepInstance;
class SheepVM;

// One cooperative script thread: a stack, a position in its script's code and
// the state of the wait block it may be blocked in.
class SheepThread
{
public:
    explicit SheepThread(SheepVM* vm) : mVM(vm) { }

    void Reset();

    // Script name without extension, a colon and the function name.
    std::string GetName() const;

    // Inside a wait block: counts one pending wait and returns its completion
    // callback. Outside one: an empty callback.
    std::function<void()> AddWait();

    // One pending wait completed; resumes the thread when it was blocked on the last one.
    void RemoveWait();

    SheepVM* mVM = nullptr;
    SheepInstance* mInstance = nullptr;
    SheepStack mStack;
    int mCodeOffset = 0;
    std::string mFunctionName;
    bool mRunning = false;
    bool mBlocked = false;
    std::function<void()> mFinishCallback;
    int mWaitCount = 0;
    bool mInWaitBlock = false;
    int mWaitStartOffset = 0;
    std::string mTag;
    uint64_t mId = 0;

    // Number of execution passes of this thread in progress further up the call
    // stack; such a thread is never handed out again.
    int mPassDepth = 0;

    // Set once the thread's instance reference has been given back, so that a
    // thread stopped during its own pass is not released twice.
    bool mInstanceReleased = false;
};
