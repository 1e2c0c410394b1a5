#include "Tools.h"

#include <string>

#include <SDL.h>

#include "AssetsTool.h"
#include "GAPI.h"
#include "HierarchyTool.h"
#include "InputManager.h"
#include "MainMenuTool.h"
#include "Paths.h"
#include "RaycastTool.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SettingsTool.h"
#include "imgui.h"
#include "imgui_impl_sdl.h"

bool Tools::sActive = false;

namespace
{
    bool toolsInitialized = false;
    bool renderMainMenu = true;
    MainMenuTool mainMenu;
    HierarchyTool hierarchy;
    AssetsTool assets;
    SettingsTool settings;

    bool PlatformBackendStarted()
    {
        return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().BackendPlatformUserData != nullptr;
    }
}

void Tools::Init()
{
    if(toolsInitialized && ImGui::GetCurrentContext() != nullptr)
    {
        return;
    }
    // The installed library checks itself against the headers it was built with.
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // The windows' layout is kept with the other files the game writes, in the per-user
    // folder, never in the game's folder; without that folder it is not kept at all.
    static std::string layoutPath;
    layoutPath = Paths::GetUserDataPath(kLayoutFileName);
    ImGui::GetIO().IniFilename = layoutPath.empty() ? nullptr : layoutPath.c_str();
    // The game's cursors own the pointer; the GUI's back end would put its arrow back every frame.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    toolsInitialized = true;
}

void Tools::Shutdown()
{
    if(ImGui::GetCurrentContext() != nullptr)
    {
        ImGui::DestroyContext();
    }
    toolsInitialized = false;
}

void Tools::ProcessEvent(const SDL_Event& event)
{
    // Only once the renderer has started the GUI's SDL back end.
    if(PlatformBackendStarted())
    {
        ImGui_ImplSDL2_ProcessEvent(&event);
    }
}

bool Tools::EatingKeyboardInputs()
{
    return sActive && ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureKeyboard;
}

bool Tools::EatingMouseInputs()
{
    return sActive && ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureMouse;
}

void Tools::Update()
{
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_TAB))
    {
        SetActive(!sActive);
    }
}

void Tools::Render()
{
    Scene* scene = gSceneManager.GetScene();
    if(sActive && scene != nullptr)
    {
        // Its shapes are queued for one frame and drawn in the next.
        scene->GetConstruction().Render();
    }
    // Without the renderer's back ends (no window) there is no GUI frame to run.
    if(ImGui::GetCurrentContext() == nullptr || GAPI::sCurrent == nullptr || !PlatformBackendStarted() ||
       ImGui::GetIO().BackendRendererUserData == nullptr)
    {
        return;
    }
    GAPI::sCurrent->ImGuiNewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    RenderWindows();
    ImGui::Render();
    GAPI::sCurrent->ImGuiRenderDrawData();
    EndFrame();
}

void Tools::RenderWindows()
{
    if(!sActive)
    {
        return;
    }
    if(renderMainMenu)
    {
        mainMenu.Render();
    }
    hierarchy.Render(mainMenu.renderSceneHierarchy);
    assets.Render(mainMenu.renderAssets);
    RaycastTool::Render(mainMenu.renderRaycasts);
    settings.Render(mainMenu.renderSettings);
}

void Tools::EndFrame()
{
    // The count includes the GUI's own fallback window: 1 means nothing of ours was drawn.
    if(ImGui::GetIO().MetricsActiveWindows == 1)
    {
        sActive = false;
    }
}

void Tools::SetActive(bool active)
{
    sActive = active;
    renderMainMenu = true;
}

void Tools::ShowSettings()
{
    sActive = true;
    renderMainMenu = false;
    mainMenu.renderSettings = true;
}

void Tools::Reset()
{
    sActive = false;
    renderMainMenu = true;
    mainMenu = MainMenuTool();
    hierarchy.ClearSelection();
    assets.ClearSelection();
    RaycastTool::Clear();
}

MainMenuTool& Tools::GetMainMenu()
{
    return mainMenu;
}

HierarchyTool& Tools::GetHierarchy()
{
    return hierarchy;
}

AssetsTool& Tools::GetAssets()
{
    return assets;
}

bool Tools::IsRenderingMainMenu()
{
    return renderMainMenu;
}
