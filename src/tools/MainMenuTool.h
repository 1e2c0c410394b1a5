#pragma once

// The construction-mode main menu bar: File (leave construction mode), View (debug drawing
// switches) and Window (which tool windows are open). Holds the windows' open flags.
class MainMenuTool
{
public:
    void Render();

    bool renderSceneHierarchy = false;
    bool renderAssets = false;
    bool renderSettings = false;
    bool renderRaycasts = false;
};
