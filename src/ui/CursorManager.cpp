#include "CursorManager.h"

#include "AssetManager.h"
#include "Cursor.h"

CursorManager gCursorManager;

void CursorManager::Init()
{
    mDefaultCursor = gAssetManager.LoadCursor("C_POINT.CUR", AssetScope::Global);
    mHighlightCursor = gAssetManager.LoadCursor("C_ZOOM.CUR", AssetScope::Global);
    mHighlightAltCursor = gAssetManager.LoadCursor("C_ZOOM_2.CUR", AssetScope::Global);
    mWaitCursor = gAssetManager.LoadCursor("C_WAIT.CUR", AssetScope::Global);
}

void CursorManager::UseDefaultCursor(int priority)
{
    SetDesiredCursor(mDefaultCursor, priority, true);
}

void CursorManager::UseHighlightCursor(int priority)
{
    if(mHighlightCursor == nullptr || mHighlightCursor == mActiveCursor)
    {
        SetDesiredCursor(mHighlightAltCursor, priority, true);
    }
    else
    {
        SetDesiredCursor(mHighlightCursor, priority, true);
    }
}

void CursorManager::UseRedHighlightCursor(int priority)
{
    SetDesiredCursor(mHighlightCursor, priority, true);
}

void CursorManager::UseWaitCursor()
{
    SetDesiredCursor(mWaitCursor, 100, false);
}

void CursorManager::UseLoadCursor()
{
    SetDesiredCursor(mWaitCursor, 100, true);
}

void CursorManager::UseCustomCursor(Cursor* cursor, int priority)
{
    SetDesiredCursor(cursor, priority, true);
}

void CursorManager::SetDesiredCursor(Cursor* cursor, int priority, bool animate)
{
    if(priority >= mDesiredCursorPriority)
    {
        mDesiredCursor = cursor;
        mDesiredCursorPriority = priority;
        mDesiredCursorAnimate = animate;
    }
}

void CursorManager::Update(float deltaTime)
{
    if(mDesiredCursor != nullptr &&
       (mDesiredCursor != mActiveCursor || mActiveCursor->IsAnimating() != mDesiredCursorAnimate))
    {
        mActiveCursor = mDesiredCursor;
        mActiveCursor->Activate(mDesiredCursorAnimate);
    }
    // Also after a request for a cursor that is missing, so its priority can't block later frames.
    mDesiredCursor = nullptr;
    mDesiredCursorPriority = -1;
    mDesiredCursorAnimate = true;
    if(mActiveCursor != nullptr)
    {
        mActiveCursor->Update(deltaTime);
    }
}

void CursorManager::OnCursorDestroyed(Cursor* cursor)
{
    if(cursor == nullptr)
    {
        return;
    }
    for(Cursor** held : { &mActiveCursor, &mDesiredCursor, &mDefaultCursor, &mHighlightCursor, &mHighlightAltCursor,
                          &mWaitCursor })
    {
        if(*held == cursor)
        {
            *held = nullptr;
        }
    }
}
