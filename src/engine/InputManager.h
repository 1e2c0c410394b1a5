#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include <SDL_events.h>

#include "Vector2.h"

class TextInput;

// One snapshot of keyboard and mouse per frame, so that every reader sees the same
// frame-stable state; the mouse lock (relative mode); the active text input. The frame's
// window-system events are taken here too: a key or button that went down and up again
// between two frames (a quick click or tap) reads as pressed in one frame and released in
// the next, so that no edge is lost; each key or button changes at most once per frame.
class InputManager
{
public:
    // The platform calls behind the snapshot and the frame's events. SDL by default; tests
    // put in their own.
    struct Platform
    {
        // Has the window system deliver what it has into the event queue.
        void (*pumpEvents)();
        // Buttons and position in window pixels, origin top-left.
        uint32_t (*getMouseState)(int* x, int* y);
        // Motion since the last call; either output may be null.
        uint32_t (*getRelativeMouseState)(int* x, int* y);
        void (*setRelativeMouseMode)(bool enabled);
        // Moves the pointer inside the focused window.
        void (*warpMouse)(int x, int y);
        void (*captureMouse)(bool enabled);
        // Takes up to `capacity` of the queued events, oldest first, without pumping again:
        // how many it took (0 when none is left). Without the event calls (null) a platform
        // has no events.
        int (*takeEvents)(SDL_Event* events, int capacity) = nullptr;
        // Waits up to timeoutMs, sleeping, for an event and takes it: true when one came.
        bool (*waitEvent)(SDL_Event* event, int timeoutMs) = nullptr;
    };
    static const Platform kSDLPlatform;

    // A key or button going down or up, as an event reported it.
    struct Change
    {
        uint32_t which; // a scancode, or a button mask
        bool down;
    };

    InputManager() = default;
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Takes SDL's live keyboard array.
    void Init();
    // Takes the given live keyboard array (one byte per scancode) and platform calls.
    void Init(const uint8_t* keyboardState, int numKeys, const Platform& platform);

    // Called once per frame: pumps the platform, takes the frame's events from its queue
    // and makes the snapshot.
    void Update();
    // The events the last Update took, oldest first, for the engine to handle.
    const std::vector<SDL_Event>& GetFrameEvents() const { return mFrameEvents; }
    // Waits up to timeoutMs for an event through the platform (not spinning); it comes with
    // the next Update. True when one came.
    bool WaitForEvent(int timeoutMs);

    bool IsKeyPressed(int scancode) const { return InRange(scancode) && mKeyboardState[scancode] == 1; }
    bool IsKeyLeadingEdge(int scancode) const
    {
        return InRange(scancode) && mKeyboardState[scancode] == 1 && mPrevKeyboardState[scancode] == 0;
    }
    bool IsKeyTrailingEdge(int scancode) const
    {
        return InRange(scancode) && mKeyboardState[scancode] == 0 && mPrevKeyboardState[scancode] == 1;
    }
    bool IsAnyKeyPressed() const;
    bool IsAnyKeyLeadingEdge() const;

    // Masks: 1 left, 2 middle, 4 right.
    bool IsMouseButtonPressed(uint32_t mask) const { return (mMouseButtonState & mask) != 0; }
    bool IsMouseButtonLeadingEdge(uint32_t mask) const
    {
        return (mMouseButtonState & mask) != 0 && (mPrevMouseButtonState & mask) == 0;
    }
    bool IsMouseButtonTrailingEdge(uint32_t mask) const
    {
        return (mMouseButtonState & mask) == 0 && (mPrevMouseButtonState & mask) != 0;
    }
    bool IsAnyMouseButtonPressed() const { return (mMouseButtonState & 7) != 0; }

    // Window pixels, origin bottom-left.
    const Vector2& GetMousePosition() const { return mMousePosition; }
    const Vector2& GetMouseDelta() const { return mMouseDelta; }
    const Vector2& GetMouseWheelDelta() const { return mMouseWheelDelta; }
    // Written by the engine from this frame's wheel events.
    void SetMouseWheelDelta(const Vector2& delta) { mMouseWheelDelta = delta; }

    // Both take effect at the next Update.
    void LockMouse() { mLockMouseRequested = true; }
    void UnlockMouse() { mLockMouseRequested = false; }
    // A requested lock counts as a lock.
    bool IsMouseLocked() const { return mMouseLocked || mLockMouseRequested; }

    void StartTextInput(TextInput* textInput);
    void StopTextInput();
    TextInput* GetTextInput() const { return mTextInput; }

private:
    Platform mPlatform = kSDLPlatform;

    int mNumKeys = 0;
    const uint8_t* mSDLKeyboardState = nullptr;
    const uint8_t* mKeyboardState = nullptr;
    uint8_t* mPrevKeyboardState = nullptr;
    // This frame's keys: the live array, but for keys with a change from events still to show.
    std::vector<uint8_t> mFrameKeyboardState;

    // Changes from events that later frames show, one per key or button and frame, in order.
    std::deque<Change> mPendingKeys;
    std::deque<Change> mPendingButtons;

    std::vector<SDL_Event> mFrameEvents;
    // Taken while waiting, handed out with the next frame's events.
    std::vector<SDL_Event> mWaitedEvents;

    uint32_t mMouseButtonState = 0;
    uint32_t mPrevMouseButtonState = 0;
    Vector2 mMousePosition;
    Vector2 mMouseDelta;
    Vector2 mMouseWheelDelta;

    bool mMouseLocked = false;
    bool mLockMouseRequested = false;
    Vector2 mLockedMousePosition;

    TextInput* mTextInput = nullptr;

    bool InRange(int scancode) const { return scancode >= 0 && scancode < mNumKeys && mKeyboardState != nullptr; }

    void TakeFrameEvents();
    // This frame's keys and buttons from the live state and the queued changes.
    void ApplyKeyChanges();
    uint32_t ApplyButtonChanges(uint32_t liveButtons);
};

extern InputManager gInputManager;
