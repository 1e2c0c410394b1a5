#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Actor.h"
#include "Animation.h"
#include "AssetCache.h"
#include "AssetManager.h"
#include "Audio.h"
#include "BSP.h"
#include "BSPLightmap.h"
#include "Cursor.h"
#include "Font.h"
#include "ImageWriters.h"
#include "Model.h"
#include "NVC.h"
#include "SceneAsset.h"
#include "SceneInitFile.h"
#include "Sequence.h"
#include "Shader.h"
#include "SheepScript.h"
#include "Soundtrack.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "TextAsset.h"
#include "Texture.h"
#include "ZEL.h"
#include "AssetsTool.h"
#include "Config.h"
#include "Debug.h"
#include "HierarchyTool.h"
#include "Paths.h"
#include "MainMenuTool.h"
#include "RaycastHit.h"
#include "RaycastTool.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "Tools.h"
#include "UILabel.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "FakeInputPlatform.h"
#include "InputManager.h"

namespace
{
// The GUI without a window: a context with its font atlas built, a display of 1280 x 1024 and
// the mouse injected straight into the GUI's input state. Each frame runs the tools as the
// engine's GUI frame does, between the GUI's new frame and its draw.
class ToolWindowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Tools::Shutdown();
        Tools::Init();
        ImGui::GetIO().IniFilename = nullptr;
        PrepareFrames();
        *gSaveManager.GetPrefs() = Config("Prefs.ini", AssetScope::Manual);
    }

    void TearDown() override
    {
        Tools::Reset();
        Tools::Shutdown();
        gSceneManager.Shutdown();
        *gSaveManager.GetPrefs() = Config("Prefs.ini", AssetScope::Manual);
    }

    // The screen the frames are laid out on, and the font atlas a frame needs built.
    static void PrepareFrames()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280.0f, 1024.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }

    static void Frame(ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool down = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        Tools::RenderWindows();
        ImGui::Render();
        Tools::EndFrame();
    }

    // Hover, press and release at a point.
    static void Click(ImVec2 at)
    {
        Frame(at);
        Frame(at, true);
        Frame(at);
    }

    static void DoubleClick(ImVec2 at)
    {
        Frame(at);
        Frame(at, true);
        Frame(at);
        Frame(at, true);
        Frame(at);
    }

    static ImGuiWindow* Window(const char* name) { return ImGui::FindWindowByName(name); }

    // The centre of a window's close button, at the right end of its title bar.
    static ImVec2 CloseButtonOf(const char* name)
    {
        ImGuiWindow* window = Window(name);
        const float titleHeight = window->TitleBarHeight();
        return ImVec2(window->Pos.x + window->Size.x - ImGui::GetStyle().FramePadding.x - titleHeight * 0.5f,
                      window->Pos.y + titleHeight * 0.5f);
    }

    // The first row of a window's contents, a little in from the left.
    static ImVec2 FirstRowOf(const char* name, float x = 14.0f)
    {
        ImGuiWindow* window = Window(name);
        return ImVec2(window->Pos.x + x, window->Pos.y + window->TitleBarHeight() + ImGui::GetStyle().WindowPadding.y +
                                             ImGui::GetFrameHeight() * 0.5f);
    }

    // The centre of the n-th label of the main menu bar.
    static ImVec2 MenuLabel(int index)
    {
        const char* labels[] = { "File", "View", "Window" };
        const ImGuiStyle& style = ImGui::GetStyle();
        float x = std::max(style.DisplaySafeAreaPadding.x, style.WindowPadding.x);
        for(int i = 0; i < index; ++i)
        {
            x += ImGui::CalcTextSize(labels[i]).x + style.ItemSpacing.x;
        }
        return ImVec2(x + style.ItemSpacing.x * 0.5f + ImGui::CalcTextSize(labels[index]).x * 0.5f, ImGui::GetFrameHeight() * 0.5f);
    }

    // The centre of the n-th item of the open menu popup.
    static ImVec2 MenuItem(int index)
    {
        ImGuiWindow* popup = nullptr;
        for(ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        {
            if((window->Flags & ImGuiWindowFlags_ChildMenu) != 0 && window->Active)
            {
                popup = window;
            }
        }
        EXPECT_NE(popup, nullptr) << "no menu is open";
        if(popup == nullptr)
        {
            return ImVec2(-1.0f, -1.0f);
        }
        const ImGuiStyle& style = ImGui::GetStyle();
        const float row = ImGui::GetTextLineHeight() + style.ItemSpacing.y;
        return ImVec2(popup->Pos.x + popup->Size.x * 0.5f,
                      popup->Pos.y + style.WindowPadding.y + row * static_cast<float>(index) + ImGui::GetTextLineHeight() * 0.5f);
    }
};
}

// The GUI writes its windows' layout, when its context goes, into the per-user folder with
// the game's other files, not into the working folder (the game's folder).
TEST_F(ToolWindowsTest, TheWindowsLayoutIsWrittenToThePerUserFolder)
{
    const std::string layout = Paths::GetUserDataPath(Tools::kLayoutFileName);
    ASSERT_FALSE(layout.empty());
    std::filesystem::remove(layout);
    TempDir gameFolder;
    {
        WorkingDirGuard inTheGameFolder(gameFolder.Path());
        Tools::Shutdown();
        Tools::Init();
        ImGuiIO& io = ImGui::GetIO();
        ASSERT_NE(io.IniFilename, nullptr);
        EXPECT_EQ(std::string(io.IniFilename), layout);
        PrepareFrames();
        Tools::SetActive(true);
        Tools::GetMainMenu().renderSettings = true;
        Frame();
        Frame();
        Tools::Shutdown();
    }
    const std::string written = ReadFileBytes(layout);
    EXPECT_NE(written.find("[Window][Settings]"), std::string::npos) << written;
    EXPECT_TRUE(std::filesystem::is_empty(gameFolder.Path()));
    std::filesystem::remove(layout);

    // Back to the fixture's context, which keeps no layout.
    Tools::Init();
    ImGui::GetIO().IniFilename = nullptr;
    PrepareFrames();
}

TEST_F(ToolWindowsTest, MenuBarKeepsConstructionModeOnAndNothingDrawnEndsIt)
{
    Frame();
    EXPECT_FALSE(Tools::Active());
    EXPECT_EQ(ImGui::GetIO().MetricsActiveWindows, 1) << "only the GUI's own fallback window";

    Tools::SetActive(true);
    Frame();
    Frame();
    EXPECT_TRUE(Tools::Active()) << "the menu bar counts as a window";
    ASSERT_NE(Window("##MainMenuBar"), nullptr);
    EXPECT_TRUE(Window("##MainMenuBar")->Active);

    // File > Exit Construction Mode.
    Click(MenuLabel(0));
    Click(MenuItem(0));
    EXPECT_FALSE(Tools::Active());
}

TEST_F(ToolWindowsTest, WindowMenuOpensToolWindowsAndTheViewMenuSetsFlags)
{
    Tools::SetActive(true);
    Frame();
    // Window > Assets, Window > Raycasts.
    Click(MenuLabel(2));
    Click(MenuItem(1));
    EXPECT_TRUE(Tools::GetMainMenu().renderAssets);
    Click(MenuLabel(2));
    Click(MenuItem(2));
    EXPECT_TRUE(Tools::GetMainMenu().renderRaycasts);
    Frame();
    EXPECT_TRUE(Window("Assets")->Active);
    EXPECT_TRUE(Window("Raycasts")->Active);

    // View > Bounding Boxes toggles its flag; without a scene, Walker Paths is disabled.
    Click(MenuLabel(1));
    Click(MenuItem(1));
    EXPECT_TRUE(Debug::sDebugFlags.Get("ShowBoundingBoxes"));
    Click(MenuLabel(1));
    Click(MenuItem(5));
    EXPECT_FALSE(Debug::sDebugFlags.Get("ShowWalkerPaths"));
    // A disabled item leaves its menu open; a click elsewhere closes it.
    Click(ImVec2(1000.0f, 900.0f));

    // Both open at the same first-use place; the close button of the front one, opened
    // last, closes it alone. Construction mode stays on with the menu bar.
    Click(CloseButtonOf("Raycasts"));
    EXPECT_FALSE(Tools::GetMainMenu().renderRaycasts);
    EXPECT_TRUE(Tools::GetMainMenu().renderAssets);
    EXPECT_TRUE(Tools::Active());
}

TEST_F(ToolWindowsTest, SettingsAloneFromTheOptionBarEndsConstructionModeWhenClosed)
{
    Tools::ShowSettings();
    Frame();
    Frame();
    EXPECT_TRUE(Tools::Active());
    EXPECT_FALSE(Tools::IsRenderingMainMenu());
    EXPECT_EQ(Window("##MainMenuBar"), nullptr) << "no menu bar was ever drawn";
    EXPECT_TRUE(Window("Settings")->Active);

    // The first frame stored the defaults of every missing key.
    Config* prefs = gSaveManager.GetPrefs();
    EXPECT_TRUE(prefs->GetBool("UI", "Use Original UI Scaling Logic", false));
    EXPECT_TRUE(prefs->GetBool("UI", "Scale UIs at High Resolutions", false));
    EXPECT_EQ(prefs->GetInt("UI", "Scale UIs Minimum Resolution Height", 0), 1280);
    EXPECT_TRUE(prefs->GetBool("UI", "Pixel Perfect UI Scaling", false));
    EXPECT_EQ(prefs->GetFloat("UI", "UI Scaling Bias", 5.0f), 0.0f);

    // Clicking the first check box clears that preference.
    Click(FirstRowOf("Settings"));
    EXPECT_FALSE(prefs->GetBool("UI", "Use Original UI Scaling Logic", true));

    Click(CloseButtonOf("Settings"));
    EXPECT_FALSE(Tools::GetMainMenu().renderSettings);
    EXPECT_TRUE(Tools::Active()) << "the window still drew in the frame of the click";
    Frame();
    EXPECT_FALSE(Tools::Active()) << "nothing was drawn, so construction mode ended";

    // The next switch brings the menu bar back.
    Tools::SetActive(true);
    EXPECT_TRUE(Tools::IsRenderingMainMenu());
}

TEST_F(ToolWindowsTest, RaycastWindowListsTheNewestFrameNearestFirstAndPauses)
{
    Tools::SetActive(true);
    Tools::GetMainMenu().renderRaycasts = true;
    Frame();

    RaycastTool::StartFrame();
    {
        // The hit actor is deleted before the window draws: the log kept its type name.
        Actor* prop = new Actor("prop");
        RaycastHit hit;
        for(float distance : { 5.0f, 2.0f, 9.0f })
        {
            hit.distance = distance;
            hit.name = "hit" + std::to_string(static_cast<int>(distance));
            hit.actor = distance == 2.0f ? prop : nullptr;
            RaycastTool::LogRaycastHit(hit);
        }
        gSceneManager.Shutdown();
    }
    Frame();
    const std::vector<RaycastLogEntry>* frame = RaycastTool::GetNewestFrame();
    ASSERT_EQ(frame->size(), 3u);
    EXPECT_EQ((*frame)[0].name, "hit2");
    EXPECT_EQ((*frame)[0].actorTypeName, "Actor");
    EXPECT_EQ((*frame)[1].name, "hit5");
    EXPECT_EQ((*frame)[2].name, "hit9");

    // "Pause" stops recording; "Resume" starts it again.
    Click(FirstRowOf("Raycasts", 25.0f));
    EXPECT_TRUE(RaycastTool::IsPaused());
    RaycastTool::StartFrame();
    EXPECT_EQ(RaycastTool::GetNewestFrame()->size(), 3u);
    Click(FirstRowOf("Raycasts", 25.0f));
    EXPECT_FALSE(RaycastTool::IsPaused());
}

TEST_F(ToolWindowsTest, HierarchyLabelsSelectsAndForgetsDeletedActors)
{
    Actor* plain = new Actor("plain", TransformType::RectTransform);
    EXPECT_STREQ(HierarchyTool::GetBestTypeLabelForActor(plain), "Actor");
    Actor* labelled = new Actor("labelled", TransformType::RectTransform);
    labelled->AddComponent<UILabel>();
    EXPECT_STREQ(HierarchyTool::GetBestTypeLabelForActor(labelled), "UILabel");

    Tools::SetActive(true);
    Tools::GetMainMenu().renderSceneHierarchy = true;
    Frame();
    // The first actor's row in the left pane.
    ImGuiWindow* window = Window("Scene Hierarchy");
    const ImVec2 row(window->Pos.x + 40.0f, window->Pos.y + window->TitleBarHeight() + ImGui::GetStyle().WindowPadding.y +
                                                ImGui::GetStyle().FramePadding.y + 6.0f);
    Debug::sDrawCommands.clear();
    Click(row);
    EXPECT_EQ(Tools::GetHierarchy().GetSelectedActor(), plain);
    EXPECT_FALSE(Debug::sDrawCommands.empty()) << "the selected actor's axes are drawn";

    gSceneManager.Shutdown();
    Frame();
    EXPECT_EQ(Tools::GetHierarchy().GetSelectedActor(), nullptr);
}

TEST_F(ToolWindowsTest, WithConstructionModeOffTheToolsEatNoInput)
{
    ImGui::GetIO().WantCaptureKeyboard = true;
    ImGui::GetIO().WantCaptureMouse = true;
    EXPECT_FALSE(Tools::EatingKeyboardInputs());
    EXPECT_FALSE(Tools::EatingMouseInputs());
    Tools::SetActive(true);
    ImGui::GetIO().WantCaptureKeyboard = true;
    ImGui::GetIO().WantCaptureMouse = true;
    EXPECT_TRUE(Tools::EatingKeyboardInputs());
    EXPECT_TRUE(Tools::EatingMouseInputs());
}

TEST_F(ToolWindowsTest, AssetsWindowSelectsAnAssetAndDropsItWhenUnloaded)
{
    TestGameFolder folder;
    BmpImage image;
    image.width = 2;
    image.height = 2;
    image.pixels.assign(12, 200);
    const std::vector<uint8_t> bmp = WriteBmp(image);
    folder.Dir().Write("Assets/RED.BMP", bmp.data(), bmp.size());
    folder.InitAssets();
    ASSERT_NE(gAssetManager.LoadTexture("RED.BMP", AssetScope::Scene), nullptr);

    Tools::SetActive(true);
    Tools::GetMainMenu().renderAssets = true;
    Frame();
    // Tall enough for every list.
    ImGui::SetWindowSize("Assets", ImVec2(430.0f, 950.0f));
    Frame();

    // The lists before the textures' own, in the window's order; a class without a cache has none.
    int row = 0;
    const std::vector<std::pair<uint32_t, const char*>> before = {
        { Animation::sTypeInfo.GetTypeId(), "ANM" }, { Audio::sTypeInfo.GetTypeId(), "" }, { BSP::sTypeInfo.GetTypeId(), "" },
        { BSPLightmap::sTypeInfo.GetTypeId(), "" }, { Config::sTypeInfo.GetTypeId(), "" }, { Cursor::sTypeInfo.GetTypeId(), "" },
        { Font::sTypeInfo.GetTypeId(), "" }, { ZEL::sTypeInfo.GetTypeId(), "" }, { Model::sTypeInfo.GetTypeId(), "" },
        { Animation::sTypeInfo.GetTypeId(), "MOM" }, { NVC::sTypeInfo.GetTypeId(), "" }, { SceneAsset::sTypeInfo.GetTypeId(), "" },
        { SceneInitFile::sTypeInfo.GetTypeId(), "" }, { Sequence::sTypeInfo.GetTypeId(), "" }, { Shader::sTypeInfo.GetTypeId(), "" },
        { SheepScript::sTypeInfo.GetTypeId(), "" }, { Soundtrack::sTypeInfo.GetTypeId(), "" }, { TextAsset::sTypeInfo.GetTypeId(), "" },
    };
    for(const auto& [typeId, name] : before)
    {
        row += AssetCacheBase::GetAssetCache(typeId, name) != nullptr ? 1 : 0;
    }
    ASSERT_NE(AssetCacheBase::GetAssetCache(Texture::sTypeInfo.GetTypeId(), ""), nullptr);

    ImGuiWindow* pane = nullptr;
    for(ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
    {
        if(window->ParentWindow == Window("Assets") && std::string(window->Name).find("Hierarchy") != std::string::npos)
        {
            pane = window;
        }
    }
    ASSERT_NE(pane, nullptr);
    // Tree nodes without a frame are one text line high.
    const float rowHeight = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
    auto rowCentre = [&](int index, float x) {
        return ImVec2(pane->Pos.x + ImGui::GetStyle().WindowPadding.x + x,
                      pane->Pos.y + ImGui::GetStyle().WindowPadding.y + rowHeight * static_cast<float>(index) + ImGui::GetFontSize() * 0.5f);
    };
    // The arrow opens the textures' list; its one entry, clicked, is selected.
    Click(rowCentre(row, 6.0f));
    Click(rowCentre(row + 1, 40.0f));
    ASSERT_NE(Tools::GetAssets().GetSelectedAsset(), nullptr) << "row " << row << " pane " << pane->Pos.y << " " << pane->Size.y;
    EXPECT_EQ(Tools::GetAssets().GetSelectedAsset()->GetName(), "RED.BMP");

    // Unloaded with the scene's assets: the window lets go of it before drawing again.
    gAssetManager.UnloadAssets(AssetScope::Scene);
    Frame();
    EXPECT_EQ(Tools::GetAssets().GetSelectedAsset(), nullptr);
}

TEST_F(ToolWindowsTest, TabSwitchesConstructionModeUnlessTheGuiHasTheKeyboard)
{
    StartFakeInput(gInputManager);
    auto tapTab = [] {
        gFakeInput.nextKeys[SDL_SCANCODE_TAB] = 1;
        gInputManager.Update();
        Tools::Update();
        gFakeInput.nextKeys[SDL_SCANCODE_TAB] = 0;
        gInputManager.Update();
        Tools::Update();
    };
    tapTab();
    EXPECT_TRUE(Tools::Active());
    EXPECT_TRUE(Tools::IsRenderingMainMenu());

    // A GUI text field has the keyboard: the game's keys are frozen and Tab does nothing.
    ImGui::GetIO().WantCaptureKeyboard = true;
    tapTab();
    EXPECT_TRUE(Tools::Active());

    ImGui::GetIO().WantCaptureKeyboard = false;
    tapTab();
    EXPECT_FALSE(Tools::Active());
}
