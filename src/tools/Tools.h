#pragma once

union SDL_Event;
class AssetsTool;
class HierarchyTool;
class MainMenuTool;

// Construction mode: Dear ImGui windows drawn over the running game, a main menu bar and
// the "Scene Hierarchy", "Assets", "Raycasts" and "Settings" windows. Tab switches it on and
// off; while it is on and the GUI wants the mouse or keyboard, the game gets neither.
class Tools
{
public:
    // Creates the Dear ImGui context once; called before the renderer starts, whose back
    // end starts the GUI's SDL2 and OpenGL back ends on it. The GUI keeps its windows' layout
    // in kLayoutFileName in the per-user folder.
    static void Init();
    static constexpr const char* kLayoutFileName = "imgui.ini";
    // Destroys the GUI context when there is one.
    static void Shutdown();

    // Every window-system event goes here before the engine handles it.
    static void ProcessEvent(const SDL_Event& event);

    // True only while construction mode is on and the GUI wants the keyboard (the mouse).
    static bool EatingKeyboardInputs();
    static bool EatingMouseInputs();

    // Tab (pressed this frame) switches construction mode and brings the menu bar back.
    static void Update();
    // One GUI frame, every rendered frame: the menu bar and open windows while construction
    // mode is on. When nothing at all was drawn (the last window closed with no menu bar),
    // construction mode ends.
    static void Render();

    // The parts of Render between the GUI's new frame and its draw, and after the draw.
    static void RenderWindows();
    static void EndFrame();

    static void SetActive(bool active);
    static bool Active() { return sActive; }
    // The option bar's settings button: construction mode with the "Settings" window alone.
    static void ShowSettings();

    // Back to a fresh run's state: off, menu bar on, every window closed, no selections.
    static void Reset();

    static MainMenuTool& GetMainMenu();
    static HierarchyTool& GetHierarchy();
    static AssetsTool& GetAssets();
    static bool IsRenderingMainMenu();

    // Construction mode is on.
    static bool sActive;
};
