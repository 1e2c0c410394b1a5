/*
 * Resets a pooled script thread and counts its waits: AddWait raises the count and hands out a
 * completion callback, and RemoveWait lowers it and resumes the blocked thread at zero.
 */
#include "SheepThread.h"

#include "SheepInstance.h"
#include "SheepVM.h"

void SheepThread::Reset()
{
    mInstance = nullptr;
    mStack.Clear();
    mCodeOffset = 0;
    mFunctionName.clear();
    mRunning = false;
    mBlocked = false;
    mFinishCallback = nullptr;
    mWaitCount = 0;
    mInWaitBlock = false;
    mWaitStartOffset = 0;
    mTag.clear();
    mInstanceReleased = false;
}

std::string SheepThread::GetName() const
{
    std::string scriptName = mInstance != nullptr ? mInstance->GetName() : std::string();
    return scriptName + ":" + mFunctionName;
}

std::function<void()> SheepThread::AddWait()
{
    if(!mInWaitBlock || mVM == nullptr)
    {
        return std::function<void()>();
    }
    ++mWaitCount;
    NotifyLink* link = mVM->GetNotifyLink();
    link->mThread = this;
    return link->AddNotify();
}

void SheepThread::RemoveWait()
{
    --mWaitCount;
    // Without the mBlocked test, a wait that completes before EndWait is reached would re-enter a
    // pass still in progress.
    if(mBlocked && mWaitCount <= 0 && mRunning && mVM != nullptr)
    {
        mVM->ContinueExecution(this);
    }
}
