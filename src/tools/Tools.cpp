#include "Tools.h"

#include "imgui.h"

void Tools::Init()
{
    if(ImGui::GetCurrentContext() == nullptr)
    {
        ImGui::CreateContext();
    }
}
