#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Actor.h"
#include "AssetManager.h"
#include "Cursor.h"
#include "FakeInputPlatform.h"
#include "FontWriter.h"
#include "ImageWriters.h"
#include "TestSupport.h"
#include "CursorManager.h"
#include "InputManager.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "UICanvas.h"
#include "UIUtil.h"
#include "UIWidget.h"
#include "Window.h"

// Scripted pointer input and frame clock for the control tests: the mouse is placed in
// bottom-left window coordinates and each Frame runs input, pointer routing, the actors'
// update and the cursor choice, as the engine loop does.
class ControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gSceneManager.Shutdown();
        gAssetManager.AddSearchPath(mAssets.Str());
        // Cursors without pictures: enough to tell which one is asked for.
        for(const char* name : { "C_POINT.CUR", "C_ZOOM.CUR", "C_ZOOM_2.CUR", "C_WAIT.CUR" })
        {
            mAssets.Write(name, "frame count = 1\r\n");
        }
        {
            StdoutCapture quiet;
            gCursorManager.Init();
        }
        mSavedResolution = Window::GetResolution();
        Window::SetResolution({ 800, 600 });
        StartFakeInput(gInputManager);
        gInputManager.UnlockMouse();
        MoveMouse(0.0f, 0.0f);
        Frame(0.0f);
        mCanvas = UI::CreateCanvas("Canvas", static_cast<Actor*>(nullptr), 0, Color32::Clear);
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        gInputManager.UnlockMouse();
        gInputManager.Update();
        Window::SetResolution(mSavedResolution);
        gAssetManager.Shutdown();
    }

    static bool HighlightCursorShown()
    {
        Cursor* active = gCursorManager.GetActiveCursor();
        return active != nullptr &&
               (active == gCursorManager.GetHighlightCursor() || active == gCursorManager.GetHighlightAltCursor());
    }
    static bool DefaultCursorShown()
    {
        return gCursorManager.GetActiveCursor() != nullptr &&
               gCursorManager.GetActiveCursor() == gCursorManager.GetDefaultCursor();
    }

    // Bottom-left window coordinates, as the UI sees them.
    void MoveMouse(float x, float y)
    {
        gFakeInput.x = static_cast<int>(x);
        gFakeInput.y = static_cast<int>(Window::GetResolution().height) - static_cast<int>(y);
    }
    void MoveMouse(const Vector2& position) { MoveMouse(position.x, position.y); }
    // The wheel movement of the next frame (y > 0: away from the player).
    void TurnWheel(float y) { mWheel = Vector2(0.0f, y); }
    void SetLeftButton(bool down) { gFakeInput.buttons = down ? (gFakeInput.buttons | 1u) : (gFakeInput.buttons & ~1u); }

    // One frame of the engine loop.
    void Frame(float deltaTime = 0.1f)
    {
        gInputManager.Update();
        gInputManager.SetMouseWheelDelta(mWheel);
        mWheel = Vector2(0.0f, 0.0f);
        UICanvas::UpdateMouseInput();
        gSceneManager.Update(deltaTime);
        gCursorManager.Update(deltaTime);
    }

    // A widget actor under the canvas with a fixed rectangle whose bottom-left corner is at
    // (x, y) in the window.
    template<typename T>
    T* MakeWidget(const char* name, float x, float y, float width, float height)
    {
        T* widget = UI::CreateWidgetActor<T>(name, mCanvas->GetOwner());
        Place(widget->GetRectTransform(), x, y, width, height);
        return widget;
    }

    // A plain 24-bit BMP of that size in the folder.
    void WriteImage(const std::string& name, uint32_t width, uint32_t height) const
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * height * 3, 200);
        const std::vector<uint8_t> bytes = WriteBmp(image);
        mAssets.Write(name, bytes.data(), bytes.size());
    }

    // "DEFAULT.TIP" with the settings given and a font "F_TIP" of 8 x 10 glyphs, so that
    // tooltips have text to show (without a font they show nothing).
    void WriteTooltipSettings(const std::string& settings) const
    {
        const std::vector<uint8_t> bitmap = WriteFontBitmap(MakeMonoFontBitmap(6, 8, 10));
        mAssets.Write("F_TIP.BMP", bitmap.data(), bitmap.size());
        mAssets.Write("F_TIP.FON", WriteFontText({ { "font", "TIP_AB" } }));
        mAssets.Write("DEFAULT.TIP", "[Tooltip]\nFont Name = F_TIP\n" + settings);
    }

    static void Place(RectTransform* rect, float x, float y, float width, float height)
    {
        rect->SetAnchor(AnchorPreset::BottomLeft, true);
        rect->SetAnchoredPosition(x, y);
        rect->SetSizeDelta(width, height);
    }

    static Vector2 Center(RectTransform* rect)
    {
        const Rect r = rect->GetWorldRect(false);
        return Vector2(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    }

    // Searched for assets; tests put their files here.
    TempDir mAssets;
    UICanvas* mCanvas = nullptr;
    Vector2 mWheel = Vector2(0.0f, 0.0f);
    Window::Resolution mSavedResolution;
};
