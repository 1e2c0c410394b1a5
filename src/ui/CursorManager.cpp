#include "CursorManager.h"

CursorManager gCursorManager;

void CursorManager::Init()
{
    mActive = CursorType::Default;
}

void CursorManager::Request(CursorType type, int priority, bool animated)
{
    if(priority < mRequestedPriority)
    {
        return;
    }
    mRequested = type;
    mRequestedAnimated = animated;
    mRequestedPriority = priority;
}

void CursorManager::Update(float)
{
    if(mRequested != CursorType::None && (mRequested != mActive || mRequestedAnimated != mActiveAnimated))
    {
        mActive = mRequested;
        mActiveAnimated = mRequestedAnimated;
    }
    mRequested = CursorType::None;
    mRequestedPriority = -1;
}
