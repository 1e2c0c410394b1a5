/*
 * Draws the main menu bar and turns menu choices into state changes. Debug flags are toggled in
 * Debug, scene-specific switches go to the current scene's construction object, and the window
 * flags are members that Tools passes to each window's Render. A window's close button clears the
 * same flag, so the menu's tick follows it.
 */
#include "MainMenuTool.h"

#include "Debug.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Tools.h"
#include "imgui.h"

void MainMenuTool::Render()
{
    if(!ImGui::BeginMainMenuBar())
    {
        // Unlike a window's End, EndMainMenuBar may be called only when its Begin returned true.
        return;
    }
    if(ImGui::BeginMenu("File"))
    {
        if(ImGui::MenuItem("Exit Construction Mode"))
        {
            Tools::SetActive(false);
        }
        ImGui::EndMenu();
    }

    // Read before the menu draws, so a choice acts on what was shown.
    Scene* scene = gSceneManager.GetScene();
    // Without a scene the switches read as false and their items are disabled. A disabled item
    // never reports a click, which is what keeps the scene pointer from being used while null
    // below.
    const bool showCameraBounds = scene != nullptr && scene->GetConstruction().GetShowCameraBounds();
    const bool showRegionsTriggers = scene != nullptr && scene->GetConstruction().GetShowRegionsTriggers();
    const bool showWalkerBoundary = scene != nullptr && scene->GetConstruction().GetShowWalkerBoundary();
    const bool sceneLoaded = scene != nullptr;

    if(ImGui::BeginMenu("View"))
    {
        if(ImGui::MenuItem("Draw Debug Shapes Over Geometry", nullptr, Debug::sDebugFlags.Get("DrawDebugShapesOverGeometry")))
        {
            // The item only displays the value it was given, so the flag has to be flipped by
            // hand.
            Debug::sDebugFlags.Toggle("DrawDebugShapesOverGeometry");
        }
        if(ImGui::MenuItem("Bounding Boxes", nullptr, Debug::sDebugFlags.Get("ShowBoundingBoxes")))
        {
            Debug::sDebugFlags.Toggle("ShowBoundingBoxes");
        }
        if(ImGui::MenuItem("Camera Bounds", nullptr, showCameraBounds, sceneLoaded))
        {
            scene->GetConstruction().SetShowCameraBounds(!showCameraBounds);
        }
        if(ImGui::MenuItem("Regions/Triggers", nullptr, showRegionsTriggers, sceneLoaded))
        {
            scene->GetConstruction().SetShowRegionsTriggers(!showRegionsTriggers);
        }
        if(ImGui::MenuItem("Walker Bounds", nullptr, showWalkerBoundary, sceneLoaded))
        {
            scene->GetConstruction().SetShowWalkerBoundary(!showWalkerBoundary);
        }
        // This flag lives in Debug rather than in the scene, so it keeps its value while no scene
        // is loaded, though the item then shows no tick.
        if(ImGui::MenuItem("Walker Paths", nullptr, sceneLoaded && Debug::sDebugFlags.Get("ShowWalkerPaths"), sceneLoaded))
        {
            Debug::sDebugFlags.Toggle("ShowWalkerPaths");
        }
        ImGui::EndMenu();
    }
    if(ImGui::BeginMenu("Window"))
    {
        // Given a pointer, MenuItem flips the flag itself, so no click handling is needed.
        ImGui::MenuItem("Scene Hierarchy", nullptr, &renderSceneHierarchy);
        ImGui::MenuItem("Assets", nullptr, &renderAssets);
        ImGui::MenuItem("Raycasts", nullptr, &renderRaycasts);
        ImGui::MenuItem("Settings", nullptr, &renderSettings);
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}
