#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL.h>

#include "FakeInputPlatform.h"
#include "FontWriter.h"
#include "InputManager.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "Window.h"

// A game folder with the console's fonts, a 640 x 480 window size without a window and
// the input manager on a fake keyboard. Every actor is deleted afterwards.
class ToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mSavedResolution = Window::currentResolution;
        Window::currentResolution = { 640, 480 };
        StartFakeInput(gInputManager);
        const std::string characters = " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:;'()-_";
        const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(characters.size()), 6, 10));
        for(const char* name : { "F_CONSOLE_DISPLAY", "F_CONSOLE_COMMAND" })
        {
            mFolder.Dir().Write(std::string("Assets/") + name + ".BMP", bmp.data(), bmp.size());
            mFolder.Write(std::string("Assets/") + name + ".FON",
                          WriteFontText({ { "font", characters } }));
        }
        mFolder.InitAssets();
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        Window::currentResolution = mSavedResolution;
    }

    static void Hold(SDL_Scancode key) { gFakeInput.nextKeys[key] = 1; }
    static void Release(SDL_Scancode key) { gFakeInput.nextKeys[key] = 0; }

    // One frame as the engine runs it: input, then every actor's update.
    static void Frame(float deltaTime = 0.05f)
    {
        gInputManager.Update();
        gSceneManager.Update(deltaTime);
    }

    // Pressed in one frame, released in the next.
    static void Tap(SDL_Scancode key)
    {
        Hold(key);
        Frame();
        Release(key);
        Frame();
    }

    // A key tapped while a modifier is held.
    static void TapWith(SDL_Scancode modifier, SDL_Scancode key)
    {
        Hold(modifier);
        Tap(key);
        Release(modifier);
        Frame();
    }

    TestGameFolder mFolder;
    Window::Resolution mSavedResolution;
};
