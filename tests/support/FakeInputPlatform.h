#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <SDL.h>

#include "InputManager.h"

// The platform under the input manager as tests set it: a live keyboard array that
// becomes nextKeys at every pump, the mouse in window pixels from the top-left, an event
// queue of its own (SDL's event subsystem is not used), and what the manager last asked of
// the platform.
struct FakeInput
{
    uint32_t buttons = 0;
    int x = 0;
    int y = 0;
    // Motion since the last read; reading it clears it.
    int relX = 0;
    int relY = 0;
    bool relativeMode = false;
    int warpX = -1;
    int warpY = -1;
    bool captured = false;
    int pumps = 0;
    std::vector<uint8_t> keys;
    std::vector<uint8_t> nextKeys;

    // What the window system has queued, oldest first: the manager takes it all at its next
    // update, or one event when it waits.
    std::deque<SDL_Event> events;
    // The time limit of every wait the manager made, in milliseconds, in order. A wait does
    // not sleep: with nothing queued it returns at once, as after its whole time limit.
    std::vector<int> waits;
    // Called at every pump, after the keys have changed (a test queues events or presses
    // keys there, as the window system would deliver them at that pump).
    std::function<void()> onPump;
    // Called at every wait before it looks at the queue, with the number of that wait
    // (1 for the first): what the window system delivers while the game sleeps.
    std::function<void(int wait)> onWait;
};
inline FakeInput gFakeInput;

inline const InputManager::Platform kFakeInputPlatform = {
    [] {
        ++gFakeInput.pumps;
        gFakeInput.keys = gFakeInput.nextKeys;
        if(gFakeInput.onPump)
        {
            gFakeInput.onPump();
        }
    },
    [](int* x, int* y) -> uint32_t {
        if(x) { *x = gFakeInput.x; }
        if(y) { *y = gFakeInput.y; }
        return gFakeInput.buttons;
    },
    [](int* x, int* y) -> uint32_t {
        if(x) { *x = gFakeInput.relX; }
        if(y) { *y = gFakeInput.relY; }
        gFakeInput.relX = 0;
        gFakeInput.relY = 0;
        return gFakeInput.buttons;
    },
    [](bool enabled) { gFakeInput.relativeMode = enabled; },
    [](int x, int y) { gFakeInput.warpX = x; gFakeInput.warpY = y; },
    [](bool enabled) { gFakeInput.captured = enabled; },
    [](SDL_Event* events, int capacity) -> int {
        int count = 0;
        while(count < capacity && !gFakeInput.events.empty())
        {
            events[count++] = gFakeInput.events.front();
            gFakeInput.events.pop_front();
        }
        return count;
    },
    [](SDL_Event* event, int timeoutMs) -> bool {
        gFakeInput.waits.push_back(timeoutMs);
        if(gFakeInput.onWait)
        {
            gFakeInput.onWait(static_cast<int>(gFakeInput.waits.size()));
        }
        if(gFakeInput.events.empty())
        {
            return false;
        }
        *event = gFakeInput.events.front();
        gFakeInput.events.pop_front();
        return true;
    },
};

// A fresh fake (no key, no button, the mouse at the origin, no event) under the given
// input manager, with a whole keyboard of scancodes.
inline void StartFakeInput(InputManager& input)
{
    gFakeInput = FakeInput();
    gFakeInput.keys.assign(SDL_NUM_SCANCODES, 0);
    gFakeInput.nextKeys = gFakeInput.keys;
    input.Init(gFakeInput.keys.data(), static_cast<int>(gFakeInput.keys.size()), kFakeInputPlatform);
}

// Events as the window system delivers them, for the fake's queue.
inline SDL_Event FakeWindowEvent(SDL_WindowEventID which)
{
    SDL_Event event = { };
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<uint8_t>(which);
    return event;
}

inline SDL_Event FakeKeyEvent(SDL_Scancode key, bool down, bool repeat = false)
{
    SDL_Event event = { };
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = key;
    return event;
}

inline SDL_Event FakeButtonEvent(uint8_t button, bool down)
{
    SDL_Event event = { };
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// Queues an event on the fake: the manager takes it at its next update (or wait).
inline void QueueFakeEvent(const SDL_Event& event)
{
    gFakeInput.events.push_back(event);
}
