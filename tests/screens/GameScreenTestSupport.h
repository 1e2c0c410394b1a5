#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "AssetManager.h"
#include "FakeInputPlatform.h"
#include "Font.h"
#include "FontWriter.h"
#include "ImageWriters.h"
#include "InputManager.h"
#include "LayerManager.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "UICanvas.h"
#include "Window.h"

// Files of a screen's game data written into the test's game folder.
struct ScreenFiles
{
    // A plain 24-bit BMP "Assets/<name>" of one colour.
    static void WriteImage(const TestGameFolder& game, const std::string& name, uint32_t width, uint32_t height,
                           const Color32& color = Color32(200, 200, 200))
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        for(uint32_t i = 0; i < width * height; ++i)
        {
            image.pixels.insert(image.pixels.end(), { color.GetB(), color.GetG(), color.GetR() });
        }
        const std::vector<uint8_t> bytes = WriteBmp(image);
        game.Dir().Write("Assets/" + name, bytes.data(), bytes.size());
    }

    // A one-row font "Assets/<name>.FON" with glyphs of one size for the characters given.
    static void WriteMonoFont(const TestGameFolder& game, const std::string& name, const std::string& characters,
                              int glyphWidth = 6, int glyphHeight = 10)
    {
        const std::vector<uint8_t> bmp = WriteFontBitmap(MakeMonoFontBitmap(static_cast<int>(characters.size()), glyphWidth, glyphHeight));
        game.Dir().Write("Assets/" + name + ".BMP", bmp.data(), bmp.size());
        game.Write("Assets/" + name + ".FON", WriteFontText({ { "font", characters } }));
    }

    // Every printable ASCII character but the two that separate the font file's pairs.
    static std::string Printable()
    {
        std::string text;
        for(char c = ' '; c <= '~'; ++c)
        {
            if(c != ',' && c != '=')
            {
                text += c;
            }
        }
        return text;
    }
};

// A screen without a window: a game folder for its data, a 640 x 480 window size, the
// input manager on a fake keyboard and mouse, and one frame of the engine loop at a time.
// Every actor is deleted and the layer stack emptied afterwards.
class GameScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gSceneManager.Shutdown();
        mSavedResolution = Window::currentResolution;
        Window::currentResolution = { 640, 480 };
        StartFakeInput(gInputManager);
        gInputManager.Update();
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        while(gLayerManager.GetLayers().size() > 1)
        {
            gLayerManager.RemoveLayer(*gLayerManager.GetTopLayer());
        }
        Window::currentResolution = mSavedResolution;
    }

    void InitAssets() { mGame.InitAssets(); }

    // Bottom-left window coordinates.
    static void MoveMouse(float x, float y)
    {
        gFakeInput.x = static_cast<int>(x);
        gFakeInput.y = static_cast<int>(Window::currentResolution.height) - static_cast<int>(y);
    }
    static void SetLeftButton(bool down) { gFakeInput.buttons = down ? (gFakeInput.buttons | 1u) : (gFakeInput.buttons & ~1u); }
    static void SetKey(SDL_Scancode key, bool down) { gFakeInput.nextKeys[key] = down ? 1 : 0; }

    // One frame of the engine loop: input, pointer routing, the actors' update.
    static void Frame(float deltaTime = 0.05f)
    {
        gInputManager.Update();
        UICanvas::UpdateMouseInput();
        gSceneManager.Update(deltaTime);
    }

    // A key pressed for one frame and released the next.
    static void TapKey(SDL_Scancode key)
    {
        SetKey(key, true);
        Frame();
        SetKey(key, false);
        Frame();
    }

    // A left click at the centre of the rectangle: down in one frame, up in the next.
    static void Click(RectTransform* rect)
    {
        const Rect r = rect->GetWorldRect(false);
        MoveMouse(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
        Frame();
        SetLeftButton(true);
        Frame();
        SetLeftButton(false);
        Frame();
    }

    // Frames until the pressed-look countdown of a key press has run out (0.25 s).
    static void FinishAnimatedPress()
    {
        for(int i = 0; i < 8; ++i)
        {
            Frame(0.05f);
        }
    }

    TestGameFolder mGame;
    Window::Resolution mSavedResolution;
};
