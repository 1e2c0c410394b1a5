#pragma once
#include <string>
#include <utility>
#include <vector>

#include "AssetManager.h"
#include "Font.h"
#include "FontWriter.h"
#include "TestGameFolder.h"

// Writes "Assets/<name>.BMP" and "Assets/<name>.FON" into the game folder.
inline void WriteFont(const TestGameFolder& game, const std::string& name, const FontBitmap& bitmap,
                      const std::vector<std::pair<std::string, std::string>>& keys)
{
    const std::vector<uint8_t> bmp = WriteFontBitmap(bitmap);
    game.Dir().Write("Assets/" + name + ".BMP", bmp.data(), bmp.size());
    game.Write("Assets/" + name + ".FON", WriteFontText(keys));
}

// A one-row font whose glyphs are all glyphWidth wide and glyphHeight high, holding the
// given characters; the asset manager must be initialised in the game folder.
inline Font* LoadMonoFont(const TestGameFolder& game, const std::string& name, const std::string& characters,
                          int glyphWidth = 8, int glyphHeight = 10)
{
    WriteFont(game, name, MakeMonoFontBitmap(static_cast<int>(characters.size()), glyphWidth, glyphHeight),
              { { "font", characters } });
    return gAssetManager.LoadFont(name, AssetScope::Global);
}

#include "Actor.h"
#include "FakeInputPlatform.h"
#include "InputManager.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "UICanvas.h"
#include "UIWidget.h"
#include "Window.h"

// A window size without a window, the input manager on a fake mouse, and every actor
// deleted afterwards.
class UITest : public testing::Test
{
protected:
    void SetUp() override
    {
        mSavedResolution = Window::currentResolution;
        SetResolution(640, 480);
        StartFakeInput(gInputManager);
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        Window::currentResolution = mSavedResolution;
        EXPECT_TRUE(UICanvas::GetCanvases().empty());
        EXPECT_EQ(UICanvas::GetMouseOverWidget(), nullptr);
    }

    static void SetResolution(uint32_t width, uint32_t height)
    {
        Window::currentResolution = { width, height };
    }

    // Moves the mouse (y up) with the given buttons and takes the frame's input.
    static void Mouse(int x, int y, uint32_t buttons = 0)
    {
        gFakeInput.x = x;
        // The platform reports y from the top.
        gFakeInput.y = static_cast<int>(Window::currentResolution.height) - y;
        gFakeInput.buttons = buttons;
        gInputManager.Update();
    }

    // A root actor with a RectTransform and a canvas.
    static UICanvas* MakeCanvas(const std::string& name, int drawOrder)
    {
        Actor* actor = new Actor(name, TransformType::RectTransform);
        return actor->AddComponent<UICanvas>(drawOrder);
    }

public:
    // A child actor of the parent at (x, y) from the parent's bottom-left corner.
    static Actor* MakeChildOf(const std::string& name, Actor* parent, float x, float y, float width, float height)
    {
        return MakeChild(name, parent, x, y, width, height);
    }

protected:
    static Actor* MakeChild(const std::string& name, Actor* parent, float x, float y, float width, float height)
    {
        Actor* actor = new Actor(name, TransformType::RectTransform);
        actor->GetTransform()->SetParent(parent->GetTransform());
        RectTransform* rect = static_cast<RectTransform*>(actor->GetTransform());
        rect->SetAnchor(AnchorPreset::BottomLeft, true);
        rect->SetAnchoredPosition(x, y);
        rect->SetSizeDelta(width, height);
        return actor;
    }

    Window::Resolution mSavedResolution;
};
