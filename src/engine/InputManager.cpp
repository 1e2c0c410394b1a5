#include "InputManager.h"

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
}

const InputManager::Platform InputManager::kSDLPlatform = {
    &SDLPumpEvents, &SDLGetMouseState, &SDLGetRelativeMouseState, &SDLSetRelativeMouseMode, &SDLWarpMouse, &SDLCaptureMouse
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
    mKeyboardState = keyboardState;
    delete[] mPrevKeyboardState;
    mPrevKeyboardState = new uint8_t[mNumKeys > 0 ? mNumKeys : 1]();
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

    // The live array still holds last frame's state until the platform pumps events. It
    // becomes the previous state also on the first frozen frame, so the freeze holds what
    // the game last saw rather than the frame before it.
    if(mKeyboardState != nullptr && mKeyboardState != mPrevKeyboardState)
    {
        std::memcpy(mPrevKeyboardState, mKeyboardState, static_cast<size_t>(mNumKeys));
    }
    mKeyboardState = toolsTakeKeyboard ? mPrevKeyboardState : mSDLKeyboardState;

    mPrevMouseButtonState = mMouseButtonState;
    mMouseWheelDelta = Vector2(0.0f, 0.0f);

    mPlatform.pumpEvents();

    if(Tools::EatingMouseInputs())
    {
        mMouseButtonState = 0;
        mPrevMouseButtonState = 0;
        mMousePosition = Vector2(0.0f, 0.0f);
        mMouseDelta = Vector2(0.0f, 0.0f);
    }
    else
    {
        int x = 0;
        int y = 0;
        mMouseButtonState = mPlatform.getMouseState(&x, &y);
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
