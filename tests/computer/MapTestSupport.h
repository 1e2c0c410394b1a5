#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "Actor.h"
#include "FakeInputPlatform.h"
#include "GameProgress.h"
#include "ImageWriters.h"
#include "InputManager.h"
#include "MapState.h"
#include "RecordingGAPI.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "SheepManager.h"
#include "TestGameFolder.h"
#include "UICanvas.h"
#include "UIShapes.h"
#include "Window.h"

// A 24-bit BMP of one colour (red, green, blue) in the folder's "Assets".
inline void WriteSolidBmp(const TestGameFolder& game, const std::string& name, uint32_t width, uint32_t height,
                          uint8_t r, uint8_t g, uint8_t b)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    for(size_t i = 0; i < image.pixels.size(); i += 3)
    {
        // BMP pixels are stored blue, green, red.
        image.pixels[i] = b;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = r;
    }
    const std::vector<uint8_t> bytes = WriteBmp(image);
    game.Dir().Write("Assets/" + name, bytes.data(), bytes.size());
}

// The map pictures at the sizes the map logic expects (342 and 1368 square) and small
// overlays, so that the views lay out as in the game.
inline void WriteMapPictures(const TestGameFolder& game)
{
    WriteSolidBmp(game, "CORVELLITTLEMAP.BMP", 342, 342, 200, 180, 140);
    WriteSolidBmp(game, "CORVELBIGMAP.BMP", 1368, 1368, 200, 180, 140);
    for(const char* name : { "MAPSM_THE.BMP", "MAPSM_SITE.BMP", "SERPLITMAP.BMP" })
    {
        WriteSolidBmp(game, name, 20, 10, 90, 40, 10);
    }
    for(const char* name : { "MAPLG_THE.BMP", "MAPLG_SITE.BMP", "SERPENT.BMP" })
    {
        WriteSolidBmp(game, name, 80, 40, 90, 40, 10);
    }
}

// The overview map's bottom-left corner in the window, when its window is the whole
// 640 x 480 window.
inline const Vector2 kOverviewOrigin(289.0f, 55.0f);
// The detail map's window.
inline const Vector2 kDetailOrigin(9.0f, 73.0f);

// Both map views on a 640 x 480 window without a real window, the fake mouse and a fresh
// story state; every actor is deleted afterwards.
class MapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mSavedResolution = Window::currentResolution;
        Window::currentResolution = { 640, 480 };
        StartFakeInput(gInputManager);
        mGame.InitAssets();
        WriteMapPictures(mGame);
        gGameProgress = GameProgress();
        gActionManager.ResetPlayState();
        mWindow = new Actor("Analyze Map", TransformType::RectTransform);
        mWindow->AddComponent<UICanvas>(0);
        mState.Init(mWindow);
    }

    void TearDown() override
    {
        gSheepManager.vm.StopExecution("");
        gActionManager.ResetPlayState();
        gGameProgress = GameProgress();
        gSceneManager.Shutdown();
        Window::currentResolution = mSavedResolution;
    }

    // The mouse at a window position with the given buttons (1 left, 4 right), read as one
    // frame's input, the pointer given to the canvases.
    static void Mouse(const Vector2& window, uint32_t buttons)
    {
        gFakeInput.x = static_cast<int>(window.x);
        gFakeInput.y = static_cast<int>(Window::currentResolution.height) - static_cast<int>(window.y);
        gFakeInput.buttons = buttons;
        gInputManager.Update();
        UICanvas::UpdateMouseInput();
    }

    // One frame of the overview's manipulation with the pointer over an overview point.
    void OverviewFrame(const Vector2& mapPoint, uint32_t buttons)
    {
        Mouse(kOverviewOrigin + mapPoint, buttons);
        if(buttons == 0)
        {
            mState.mDragState = MapDragState::None;
        }
        mState.UpdateZoomedOutShapeManipulation();
    }

    // A press at from, held moves through the steps to to, then the release.
    void Drag(const Vector2& from, const Vector2& to, int steps = 4)
    {
        OverviewFrame(from, 0);
        OverviewFrame(from, 1);
        for(int i = 1; i <= steps; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            OverviewFrame(from + (to - from) * t, 1);
        }
        OverviewFrame(to, 0);
    }

    static void SetFlags(std::initializer_list<const char*> flags)
    {
        for(const char* flag : flags)
        {
            gGameProgress.mGameFlags.Set(flag);
        }
    }

    ScopedRecordingGAPI mGapi;
    TestGameFolder mGame;
    Actor* mWindow = nullptr;
    MapState mState;
    Window::Resolution mSavedResolution;
};
