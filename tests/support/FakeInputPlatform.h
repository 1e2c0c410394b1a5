#pragma once
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "InputManager.h"

// The platform under the input manager as tests set it: a live keyboard array that
// becomes nextKeys at every pump, the mouse in window pixels from the top-left, and
// what the manager last asked of the platform.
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
};
inline FakeInput gFakeInput;

inline const InputManager::Platform kFakeInputPlatform = {
    [] { ++gFakeInput.pumps; gFakeInput.keys = gFakeInput.nextKeys; },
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
};

// A fresh fake (no key, no button, the mouse at the origin) under the given input
// manager, with a whole keyboard of scancodes.
inline void StartFakeInput(InputManager& input)
{
    gFakeInput = FakeInput();
    gFakeInput.keys.assign(SDL_NUM_SCANCODES, 0);
    gFakeInput.nextKeys = gFakeInput.keys;
    input.Init(gFakeInput.keys.data(), static_cast<int>(gFakeInput.keys.size()), kFakeInputPlatform);
}
