#pragma once

class Cursor;

// Which cursor shows. During a frame any code may request a cursor with a priority; the
// highest request wins (the last among equals), and Update activates it and clears the
// request.
class CursorManager
{
public:
    // Loads "C_POINT.CUR", "C_ZOOM.CUR", "C_ZOOM_2.CUR" and "C_WAIT.CUR" at the global scope;
    // each that cannot be loaded is named on standard output.
    void Init();

    void UseDefaultCursor(int priority = 0);
    // The highlight cursor, or the alternate one when the highlight cursor is missing or
    // already shown: requested every frame, the two take turns.
    void UseHighlightCursor(int priority = 0);
    void UseRedHighlightCursor(int priority = 0);
    // The wait cursor at priority 100, still.
    void UseWaitCursor();
    // The wait cursor at priority 100, animated.
    void UseLoadCursor();
    void UseCustomCursor(Cursor* cursor, int priority = 0);
    void SetDesiredCursor(Cursor* cursor, int priority, bool animate);

    // Activates this frame's request unless it is shown already with the same animate
    // flag, clears the request, then animates the shown cursor.
    void Update(float deltaTime);

    bool IsWaitCursorActive() const { return mActiveCursor != nullptr && mActiveCursor == mWaitCursor; }
    Cursor* GetActiveCursor() const { return mActiveCursor; }
    Cursor* GetDesiredCursor() const { return mDesiredCursor; }
    int GetDesiredCursorPriority() const { return mDesiredCursorPriority; }
    Cursor* GetDefaultCursor() const { return mDefaultCursor; }
    Cursor* GetHighlightCursor() const { return mHighlightCursor; }
    Cursor* GetHighlightAltCursor() const { return mHighlightAltCursor; }
    Cursor* GetWaitCursor() const { return mWaitCursor; }

    // A cursor being deleted is forgotten wherever it is held.
    void OnCursorDestroyed(Cursor* cursor);

private:
    Cursor* mActiveCursor = nullptr;
    Cursor* mDesiredCursor = nullptr;
    int mDesiredCursorPriority = -1;
    bool mDesiredCursorAnimate = true;
    Cursor* mDefaultCursor = nullptr;
    Cursor* mHighlightCursor = nullptr;
    Cursor* mHighlightAltCursor = nullptr;
    Cursor* mWaitCursor = nullptr;
};

extern CursorManager gCursorManager;
