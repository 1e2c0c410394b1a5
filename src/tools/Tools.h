#pragma once

union SDL_Event;

// The developer tool windows (construction mode).
// TODO: the GUI frame with the tool windows (assets, scene hierarchy, ray casts, UI
// scaling) and the construction-mode switch.
class Tools
{
public:
    // Creates the Dear ImGui context; called before the renderer starts, whose back
    // end starts the GUI's SDL2 and OpenGL back ends on it.
    static void Init();
    // Destroys the GUI context when there is one.
    static void Shutdown();

    // Every window-system event goes here before the engine handles it.
    static void ProcessEvent(const SDL_Event& event);

    // True only while the tools are active and the GUI wants the keyboard (the mouse).
    static bool EatingKeyboardInputs();
    static bool EatingMouseInputs();

    // Switches the tools on without their main menu bar and opens the settings window.
    // TODO: the settings window; for now only the switch.
    static void ShowSettings();

    // Tab toggles the tools.
    static void Update();
    // TODO: run the GUI frame and draw the open tool windows.
    static void Render();

    static bool sActive;
};
