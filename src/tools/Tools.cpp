#include "Tools.h"

#include <SDL.h>

#include "InputManager.h"
#include "imgui.h"
#include "imgui_impl_sdl.h"

bool Tools::sActive = false;

void Tools::Init()
{
    if(ImGui::GetCurrentContext() == nullptr)
    {
        ImGui::CreateContext();
    }
}

void Tools::Shutdown()
{
    if(ImGui::GetCurrentContext() != nullptr)
    {
        ImGui::DestroyContext();
    }
}

void Tools::ProcessEvent(const SDL_Event& event)
{
    // Only once the renderer has started the GUI's SDL back end.
    if(ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().BackendPlatformUserData != nullptr)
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
        sActive = !sActive;
    }
}

void Tools::Render()
{
}

void Tools::ShowSettings()
{
    sActive = true;
}
