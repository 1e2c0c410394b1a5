#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include <SDL.h>

#include "Actor.h"
#include "ImageWriters.h"
#include "MainMenuTool.h"
#include "RendererWindowTest.h"
#include "Texture.h"
#include "Tools.h"
#include "UILabel.h"
#include "imgui.h"

namespace
{
// Construction mode drawn by the GUI's OpenGL back end over a real 640 x 480 frame.
class ToolsGLTest : public RendererWindowTest
{
protected:
    void SetUp() override
    {
        RendererWindowTest::SetUp();
        gSaveManager.GetPrefs()->Set("Engine", "Screen Width", 640);
        gSaveManager.GetPrefs()->Set("Engine", "Screen Height", 480);
        mFolder.InitAssets();
        ASSERT_TRUE(StartRenderer());
    }

    void TearDown() override
    {
        Tools::Reset();
        RendererWindowTest::TearDown();
        // The GUI's back ends went with the renderer; a fresh context for the next test.
        Tools::Shutdown();
    }

    // One frame as the engine draws it, GUI included, read back top row first.
    static std::unique_ptr<Texture> DrawToolsFrame()
    {
        gRenderer.Clear();
        gRenderer.Render();
        Tools::Render();
        std::unique_ptr<Texture> shot(gRenderer.TakeScreenshotToTexture());
        gRenderer.Present();
        return shot;
    }

    static bool Near(const Color32& a, const Color32& b, int tolerance = 4)
    {
        return std::abs(a.GetR() - b.GetR()) <= tolerance && std::abs(a.GetG() - b.GetG()) <= tolerance &&
               std::abs(a.GetB() - b.GetB()) <= tolerance;
    }
};
}

TEST_F(ToolsGLTest, ConstructionModeDrawsTheMenuBarAndWindowsOverTheFrame)
{
    Actor* parent = new Actor("Parent");
    Actor* child = new Actor("Child", TransformType::RectTransform);
    child->AddComponent<UILabel>();
    child->GetTransform()->SetParent(parent->GetTransform());

    std::unique_ptr<Texture> off = DrawToolsFrame();
    ASSERT_NE(off, nullptr);
    ASSERT_EQ(off->GetWidth(), 640u);
    const Color32 clear = off->GetPixelColor(320, 240);
    // Nothing of the GUI while construction mode is off.
    for(uint32_t y : { 5u, 70u, 300u })
    {
        EXPECT_EQ(off->GetPixelColor(200, y), clear) << y;
    }

    Tools::SetActive(true);
    Tools::GetMainMenu().renderSceneHierarchy = true;
    std::unique_ptr<Texture> on;
    for(int i = 0; i < 3; ++i)
    {
        on = DrawToolsFrame();
    }
    ASSERT_TRUE(Tools::Active());
    const char* shotPath = std::getenv("KELVANE_TOOLS_SCREENSHOT");
    if(shotPath != nullptr)
    {
        PngImage png;
        png.width = on->GetWidth();
        png.height = on->GetHeight();
        for(uint32_t y = 0; y < png.height; ++y)
        {
            for(uint32_t x = 0; x < png.width; ++x)
            {
                const Color32 c = on->GetPixelColor(x, y);
                png.rows.insert(png.rows.end(), { c.GetR(), c.GetG(), c.GetB() });
            }
        }
        const std::vector<uint8_t> bytes = WritePng(png);
        std::ofstream(shotPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
    }

    // The dark style's menu bar across the top, right of its labels.
    const ImVec4 menuBar = ImGui::GetStyle().Colors[ImGuiCol_MenuBarBg];
    const Color32 menuColor(static_cast<int>(menuBar.x * 255.0f + 0.5f), static_cast<int>(menuBar.y * 255.0f + 0.5f),
                            static_cast<int>(menuBar.z * 255.0f + 0.5f));
    EXPECT_TRUE(Near(on->GetPixelColor(600, 8), menuColor)) << int(on->GetPixelColor(600, 8).GetR());

    // The hierarchy window at its first-use place and size: title bar, then the dark body
    // over the clear colour; outside it the frame is untouched.
    const Color32 title = on->GetPixelColor(300, 66);
    EXPECT_NE(title, clear);
    const Color32 body = on->GetPixelColor(470, 400);
    EXPECT_NE(body, clear);
    EXPECT_LT(body.GetR() + body.GetG() + body.GetB(), 3 * 60) << int(body.GetR());
    EXPECT_EQ(on->GetPixelColor(560, 300), clear);
    EXPECT_EQ(on->GetPixelColor(300, 40), clear);

    // Text was drawn: the body holds light pixels of the actors' names.
    int light = 0;
    for(uint32_t y = 85; y < 160; ++y)
    {
        for(uint32_t x = 64; x < 280; ++x)
        {
            const Color32 c = on->GetPixelColor(x, y);
            light += (c.GetR() + c.GetG() + c.GetB() > 3 * 150) ? 1 : 0;
        }
    }
    EXPECT_GT(light, 20);

    // Off again: the GUI draws nothing.
    Tools::SetActive(false);
    std::unique_ptr<Texture> again = DrawToolsFrame();
    EXPECT_EQ(again->GetPixelColor(300, 66), clear);
    EXPECT_EQ(again->GetPixelColor(600, 8), clear);
}

// The GUI's frames leave the pointer to the game: the cursor the game set is still the one
// shown after them, with construction mode off and on.
TEST_F(ToolsGLTest, TheGuiLeavesTheGamesCursorAlone)
{
    SDL_Surface* picture = SDL_CreateRGBSurface(0, 16, 16, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    ASSERT_NE(picture, nullptr);
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 240, 190, 40, 255));
    SDL_Cursor* game = SDL_CreateColorCursor(picture, 8, 8);
    SDL_FreeSurface(picture);
    ASSERT_NE(game, nullptr) << SDL_GetError();
    SDL_SetCursor(game);
    for(bool active : { false, true })
    {
        Tools::SetActive(active);
        for(int i = 0; i < 3; ++i)
        {
            DrawToolsFrame();
        }
        EXPECT_EQ(SDL_GetCursor(), game) << (active ? "construction mode on" : "construction mode off");
    }
    Tools::SetActive(false);
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(game);
}
