/*
 * Collects the cursor requests of a frame in one slot (cursor, priority, animate flag) and settles
 * them in Update. The Use methods pick one of the cursors Init loaded, or the caller's own, and
 * pass it to SetDesiredCursor. Until Init has run those four pointers are null, and a request for
 * a null cursor leaves the shown one in place.
 */
#include "CursorManager.h"

#include <cstdio>

#include "AssetManager.h"
#include "Cursor.h"

CursorManager gCursorManager;

void CursorManager::Init()
{
    // A missing one would leave the pointer unchanged wherever it is asked for, silently.
    auto load = [](const char* name) {
        Cursor* cursor = gAssetManager.LoadCursor(name, AssetScope::Global);
        if(cursor == nullptr)
        {
            std::printf("Couldn't load cursor %s.\n", name);
            std::fflush(stdout);
        }
        return cursor;
    };
    mDefaultCursor = load("C_POINT.CUR");
    mHighlightCursor = load("C_ZOOM.CUR");
    mHighlightAltCursor = load("C_ZOOM_2.CUR");
    mWaitCursor = load("C_WAIT.CUR");
}

void CursorManager::UseDefaultCursor(int priority)
{
    SetDesiredCursor(mDefaultCursor, priority, true);
}

void CursorManager::UseHighlightCursor(int priority)
{
    // mActiveCursor changes only in Update or when a cursor is destroyed, so repeated calls within
    // one frame normally pick the same cursor.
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
    // The empty slot has priority -1, so a request at 0 gets in and one at -2 is ignored. After a
    // wait request at 100, one at 50 changes nothing.
    if(priority >= mDesiredCursorPriority)
    {
        mDesiredCursor = cursor;
        mDesiredCursorPriority = priority;
        mDesiredCursorAnimate = animate;
    }
}

void CursorManager::Update(float deltaTime)
{
    // Activate restarts the animation, so calling it for an unchanged request each frame would
    // hold the cursor at its first frame.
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
    // One cursor can be held in several places, for example as both active and default, so the
    // loop goes on after a match.
    for(Cursor** held : { &mActiveCursor, &mDesiredCursor, &mDefaultCursor, &mHighlightCursor, &mHighlightAltCursor,
                          &mWaitCursor })
    {
        if(*held == cursor)
        {
            *held = nullptr;
        }
    }
}
