#include "InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>

#include "Tools.h"
#include "Window.h"

InputManager gInputManager;

namespace
{
    void SDLPumpEvents() { SDL_PumpEvents(); }
    uint32_t SDLGetMouseState(int* x, int* y) { return SDL_GetMouseState(x, y); }
    uint32_t SDLGetRelativeMouseState(int* x, int* y) { return SDL_GetRelativeMouseState(x, y); }
    void SDLSetRelativeMouseMode(bool enabled) { SDL_SetRelativeMouseMode(enabled ? SDL_TRUE : SDL_FALSE); }
    void SDLWarpMouse(int x, int y) { SDL_WarpMouseInWindow(SDL_GetMouseFocus(), x, y); }
    void SDLCaptureMouse(bool enabled) { SDL_CaptureMouse(enabled ? SDL_TRUE : SDL_FALSE); }
    int SDLTakeEvents(SDL_Event* events, int capacity)
    {
        // Negative when SDL's event queue is not running: nothing to take.
        const int count = SDL_PeepEvents(events, capacity, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        return count > 0 ? count : 0;
    }
    bool SDLWaitEvent(SDL_Event* event, int timeoutMs) { return SDL_WaitEventTimeout(event, timeoutMs) == 1; }
}

const InputManager::Platform InputManager::kSDLPlatform = {
    &SDLPumpEvents, &SDLGetMouseState, &SDLGetRelativeMouseState, &SDLSetRelativeMouseMode, &SDLWarpMouse, &SDLCaptureMouse,
    &SDLTakeEvents, &SDLWaitEvent
};

InputManager::~InputManager()
{
    delete[] mPrevKeyboardState;
}

void InputManager::Init()
{
    int numKeys = 0;
    const uint8_t* state = SDL_GetKeyboardState(&numKeys);
    Init(state, numKeys, kSDLPlatform);
}

void InputManager::Init(const uint8_t* keyboardState, int numKeys, const Platform& platform)
{
    mPlatform = platform;
    mNumKeys = keyboardState != nullptr && numKeys > 0 ? numKeys : 0;
    mSDLKeyboardState = keyboardState;
    mFrameKeyboardState.assign(static_cast<size_t>(mNumKeys > 0 ? mNumKeys : 1), 0);
    mKeyboardState = keyboardState != nullptr ? mFrameKeyboardState.data() : nullptr;
    delete[] mPrevKeyboardState;
    mPrevKeyboardState = new uint8_t[mNumKeys > 0 ? mNumKeys : 1]();
    mPendingKeys.clear();
    mPendingButtons.clear();
    mFrameEvents.clear();
    mWaitedEvents.clear();
    // A new platform starts with nothing pressed: no edge may come from the previous one.
    mMouseButtonState = 0;
    mPrevMouseButtonState = 0;
    mMousePosition = Vector2(0.0f, 0.0f);
    mMouseDelta = Vector2(0.0f, 0.0f);
    mMouseWheelDelta = Vector2(0.0f, 0.0f);
    mMouseLocked = false;
    mLockMouseRequested = false;
    mLockedMousePosition = Vector2(0.0f, 0.0f);
}

void InputManager::Update()
{
    const bool toolsTakeKeyboard = Tools::EatingKeyboardInputs();

    // This frame's state becomes the previous one, also on the first frozen frame, so the
    // freeze holds what the game last saw rather than the frame before it.
    if(mKeyboardState != nullptr && mKeyboardState != mPrevKeyboardState)
    {
        std::memcpy(mPrevKeyboardState, mKeyboardState, static_cast<size_t>(mNumKeys));
    }

    mPrevMouseButtonState = mMouseButtonState;
    mMouseWheelDelta = Vector2(0.0f, 0.0f);

    mPlatform.pumpEvents();
    TakeFrameEvents();

    if(mSDLKeyboardState == nullptr)
    {
        mKeyboardState = nullptr;
    }
    else if(toolsTakeKeyboard)
    {
        // Keys typed into the tools are not the game's.
        mPendingKeys.clear();
        mKeyboardState = mPrevKeyboardState;
    }
    else
    {
        ApplyKeyChanges();
        mKeyboardState = mFrameKeyboardState.data();
    }

    if(Tools::EatingMouseInputs())
    {
        mPendingButtons.clear();
        mMouseButtonState = 0;
        mPrevMouseButtonState = 0;
        mMousePosition = Vector2(0.0f, 0.0f);
        mMouseDelta = Vector2(0.0f, 0.0f);
    }
    else
    {
        int x = 0;
        int y = 0;
        mMouseButtonState = ApplyButtonChanges(mPlatform.getMouseState(&x, &y));
        if(mMouseLocked)
        {
            int dx = 0;
            int dy = 0;
            mPlatform.getRelativeMouseState(&dx, &dy);
            mMouseDelta = Vector2(static_cast<float>(dx), static_cast<float>(-dy));
        }
        else
        {
            const float height = static_cast<float>(Window::GetResolution().height);
            Vector2 position(static_cast<float>(x), height - static_cast<float>(y));
            mMouseDelta = Vector2(std::trunc(position.x - mMousePosition.x), std::trunc(position.y - mMousePosition.y));
            mMousePosition = position;
        }
    }

    // The tools' own text fields need platform text input; the game's only while a field is active.
    if(toolsTakeKeyboard)
    {
        if(!SDL_IsTextInputActive())
        {
            SDL_StartTextInput();
        }
    }
    else if(mTextInput == nullptr && SDL_IsTextInputActive())
    {
        SDL_StopTextInput();
    }

    if(mLockMouseRequested && !mMouseLocked)
    {
        int x = 0;
        int y = 0;
        mPlatform.getMouseState(&x, &y);
        mLockedMousePosition = Vector2(static_cast<float>(x), static_cast<float>(y));
        mPlatform.setRelativeMouseMode(true);
        // Motion from before the lock must not show up as the first locked delta.
        mPlatform.getRelativeMouseState(nullptr, nullptr);
        mMouseLocked = true;
    }
    else if(!mLockMouseRequested && mMouseLocked)
    {
        mPlatform.setRelativeMouseMode(false);
        mPlatform.warpMouse(static_cast<int>(mLockedMousePosition.x), static_cast<int>(mLockedMousePosition.y));
        mMouseLocked = false;
    }

    // Keeps a drag reporting after it leaves the window.
    mPlatform.captureMouse(mMouseButtonState != 0);
}

void InputManager::TakeFrameEvents()
{
    mFrameEvents.swap(mWaitedEvents);
    mWaitedEvents.clear();
    // Taken without pumping again: the platform has just pumped, and every key and button
    // event it delivered is counted in this frame's snapshot.
    SDL_Event events[64];
    int count = 0;
    while(mPlatform.takeEvents != nullptr && (count = mPlatform.takeEvents(events, 64)) > 0)
    {
        mFrameEvents.insert(mFrameEvents.end(), events, events + std::min(count, 64));
    }
    for(const SDL_Event& event : mFrameEvents)
    {
        switch(event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key's repeats change nothing.
            if(event.key.repeat == 0 && event.key.keysym.scancode >= 0 && event.key.keysym.scancode < mNumKeys)
            {
                mPendingKeys.push_back({ static_cast<uint32_t>(event.key.keysym.scancode), event.type == SDL_KEYDOWN });
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if(event.button.button >= 1 && event.button.button <= 32)
            {
                mPendingButtons.push_back({ 1u << (event.button.button - 1), event.type == SDL_MOUSEBUTTONDOWN });
            }
            break;
        default:
            break;
        }
    }
}

namespace
{
    // Applies the queued changes that differ from what the last frame showed, at most one per
    // key or button; the rest wait for later frames. `current` starts as last frame's state;
    // `changed` receives each one that changed now.
    template<typename Read, typename Write>
    void ApplyOnePerFrame(std::deque<InputManager::Change>& pending, std::vector<uint32_t>& changed, Read read, Write write)
    {
        std::deque<InputManager::Change> later;
        for(const InputManager::Change& change : pending)
        {
            const bool alreadyChanged = std::find(changed.begin(), changed.end(), change.which) != changed.end();
            if(alreadyChanged)
            {
                later.push_back(change);
            }
            else if(read(change.which) != change.down)
            {
                write(change.which, change.down);
                changed.push_back(change.which);
            }
        }
        pending.swap(later);
    }
}

void InputManager::ApplyKeyChanges()
{
    std::vector<uint32_t> changed;
    std::vector<uint8_t> shown(mPrevKeyboardState, mPrevKeyboardState + mNumKeys);
    ApplyOnePerFrame(mPendingKeys, changed,
                     [&shown](uint32_t key) { return shown[key] != 0; },
                     [&shown](uint32_t key, bool down) { shown[key] = down ? 1 : 0; });
    // A key without a change to show reads as it is now.
    std::memcpy(mFrameKeyboardState.data(), mSDLKeyboardState, static_cast<size_t>(mNumKeys));
    for(uint32_t key : changed)
    {
        mFrameKeyboardState[key] = shown[key];
    }
}

uint32_t InputManager::ApplyButtonChanges(uint32_t liveButtons)
{
    std::vector<uint32_t> changed;
    uint32_t shown = mPrevMouseButtonState;
    ApplyOnePerFrame(mPendingButtons, changed,
                     [&shown](uint32_t mask) { return (shown & mask) != 0; },
                     [&shown](uint32_t mask, bool down) { shown = down ? (shown | mask) : (shown & ~mask); });
    uint32_t buttons = liveButtons;
    for(uint32_t mask : changed)
    {
        buttons = (buttons & ~mask) | (shown & mask);
    }
    return buttons;
}

bool InputManager::WaitForEvent(int timeoutMs)
{
    SDL_Event event;
    if(mPlatform.waitEvent != nullptr && mPlatform.waitEvent(&event, timeoutMs))
    {
        mWaitedEvents.push_back(event);
        return true;
    }
    return false;
}

bool InputManager::IsAnyKeyPressed() const
{
    for(int i = 0; i < mNumKeys; ++i)
    {
        if(mKeyboardState[i] != 0)
        {
            return true;
        }
    }
    return false;
}

bool InputManager::IsAnyKeyLeadingEdge() const
{
    for(int i = 0; i < mNumKeys; ++i)
    {
        if(mKeyboardState[i] == 1 && mPrevKeyboardState[i] == 0)
        {
            return true;
        }
    }
    return false;
}

void InputManager::StartTextInput(TextInput* textInput)
{
    SDL_StartTextInput();
    mTextInput = textInput;
}

void InputManager::StopTextInput()
{
    SDL_StopTextInput();
    mTextInput = nullptr;
}
