#pragma once

// The developer tool windows (construction mode).
// TODO: Render (the GUI frame with the tool windows), the windows themselves, and the
// construction-mode switch.
class Tools
{
public:
    // Creates the Dear ImGui context; called before the renderer starts, whose back
    // end starts the GUI's SDL2 and OpenGL back ends on it.
    static void Init();
};
