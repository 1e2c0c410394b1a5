#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL.h>

#include "AssetManager.h"
#include "BoundedLoop.h"
#include "Color32.h"
#include "FakeInputPlatform.h"
#include "ImageWriters.h"
#include "InputManager.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "ScreenAssets.h"
#include "TestGameFolder.h"
#include "UICanvas.h"
#include "UIWidget.h"
#include "Window.h"

// A game folder for the screens' art, a window size without a window, the input manager on
// a fake keyboard and mouse, and an engine object for the screens that quit or change its
// flags. Every actor (the screens with their layers) is deleted afterwards.
class ScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mSavedResolution = Window::currentResolution;
        SetResolution(640, 480);
        StartFakeInput(gInputManager);
        mFolder.InitAssets();
        ScreenAssets::ForgetReported();
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        gRQ3UI.ForgetActors();
        Window::currentResolution = mSavedResolution;
        EXPECT_EQ(gLayerManager.GetLayers().size(), 1u) << "a screen left its layer";
        EXPECT_TRUE(UICanvas::GetCanvases().empty());
    }

    static void SetResolution(uint32_t width, uint32_t height) { Window::currentResolution = { width, height }; }

    // "Assets/<name>" as a 24-bit BMP of one colour.
    void WriteTexture(const std::string& name, uint32_t width, uint32_t height, const Color32& color) const
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.pixels.reserve(static_cast<size_t>(width) * height * 3);
        for(uint32_t i = 0; i < width * height; ++i)
        {
            image.pixels.push_back(static_cast<uint8_t>(color.GetB()));
            image.pixels.push_back(static_cast<uint8_t>(color.GetG()));
            image.pixels.push_back(static_cast<uint8_t>(color.GetR()));
        }
        const std::vector<uint8_t> bytes = WriteBmp(image);
        mFolder.Dir().Write("Assets/" + name, bytes.data(), bytes.size());
    }

    // Held from the next frame until released.
    static void Hold(SDL_Scancode key) { gFakeInput.nextKeys[key] = 1; }
    static void Release(SDL_Scancode key) { gFakeInput.nextKeys[key] = 0; }
    static void ReleaseAll() { std::fill(gFakeInput.nextKeys.begin(), gFakeInput.nextKeys.end(), 0); gFakeInput.buttons = 0; }

    // The pointer at (x, y) with y up, with these buttons, from the next frame on.
    static void Pointer(int x, int y, uint32_t buttons = 0)
    {
        gFakeInput.x = x;
        gFakeInput.y = static_cast<int>(Window::currentResolution.height) - y;
        gFakeInput.buttons = buttons;
    }

    // One frame as the engine runs it: input, the pointer over the canvases, then every
    // actor's update.
    static void Frame(float deltaTime = 0.05f)
    {
        gInputManager.Update();
        UICanvas::UpdateMouseInput();
        gSceneManager.Update(deltaTime);
    }

    // A key pressed for one frame and released in the next.
    static void Tap(SDL_Scancode key, float deltaTime = 0.05f)
    {
        Hold(key);
        Frame(deltaTime);
        Release(key);
        Frame(deltaTime);
    }

    // A left click at (x, y): down in one frame, up in the next.
    static void Click(float x, float y)
    {
        Pointer(static_cast<int>(x), static_cast<int>(y), 0);
        Frame();
        Pointer(static_cast<int>(x), static_cast<int>(y), SDL_BUTTON_LMASK);
        Frame();
        Pointer(static_cast<int>(x), static_cast<int>(y), 0);
        Frame();
    }

    // The centre of a widget's rectangle on screen (y up).
    static Vector2 CentreOf(const UIWidget* widget)
    {
        const Rect rect = widget->GetRectTransform()->GetWorldRect(false);
        return Vector2(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
    }

    static void ClickOn(const UIWidget* widget)
    {
        const Vector2 centre = CentreOf(widget);
        Click(centre.x, centre.y);
    }

    // Runs the engine's own frame loop, calling perFrame after each frame, until it quits or
    // maxFrames have run; returns the frames run. Passes that make no frame (without the
    // focus) count towards the limit too: a loop that makes no frames fails the test.
    int RunEngine(int maxFrames, const std::function<void(int frame)>& perFrame)
    {
        int frames = 0;
        mEngine.SetFrameCallback([&](Kelvane& engine) {
            ++frames;
            perFrame(frames);
            if(frames >= maxFrames)
            {
                engine.Quit();
            }
        });
        RunLoopWithin(mEngine, maxFrames);
        mEngine.SetFrameCallback(nullptr);
        return frames;
    }

    TestGameFolder mFolder;
    Kelvane mEngine;
    Window::Resolution mSavedResolution;
};
