#pragma once

// Which cursor shows: the requests of one frame by priority, activated once per frame.
// TODO: the cursor assets ("C_POINT.CUR", "C_ZOOM.CUR", "C_ZOOM_2.CUR", "C_WAIT.CUR"),
// the SDL colour cursors, animation, and the highlight cursors.
class CursorManager
{
public:
    enum class CursorType { None, Default, Wait };

    // TODO: load the four cursors.
    void Init();

    // The wait cursor at priority 100: animated while loading, still while an action plays.
    void UseLoadCursor() { Request(CursorType::Wait, 100, true); }
    void UseWaitCursor() { Request(CursorType::Wait, 100, false); }
    void UseDefaultCursor(int priority) { Request(CursorType::Default, priority, false); }

    bool IsWaitCursorActive() const { return mActive == CursorType::Wait; }
    CursorType GetActiveCursor() const { return mActive; }

    // Activates this frame's request when it differs from the shown one, then resets the
    // request priority. TODO: animate the shown cursor.
    void Update(float deltaTime);

private:
    CursorType mActive = CursorType::None;
    CursorType mRequested = CursorType::None;
    bool mRequestedAnimated = false;
    bool mActiveAnimated = false;
    int mRequestedPriority = -1;

    // A request of lower priority than this frame's one is ignored.
    void Request(CursorType type, int priority, bool animated);
};

extern CursorManager gCursorManager;
