/*
 * Turns a type's reflected variable list into ImGui widgets that edit an object in place. It walks
 * from the given type up its base types, adds each variable's offset to the object's address, and
 * lets the variable's type tag choose both the cast and the widget. Nothing is buffered, so an
 * edit reaches the object in the same frame.
 */
#include "InspectorUtil.h"

#include <cstdint>
#include <string>

#include "Asset.h"
#include "Quaternion.h"
#include "TypeInfo.h"
#include "Vector2.h"
#include "Vector3.h"
#include "imgui.h"
#include "imgui_stdlib.h"

void InspectorUtil::RenderVariables(GTypeInfo* type, void* object)
{
    if(type == nullptr || object == nullptr)
    {
        return;
    }
    if(!ImGui::CollapsingHeader(type->GetName(), ImGuiTreeNodeFlags_DefaultOpen))
    {
        return;
    }
    // Keeps equally named fields of different objects apart, since ImGui derives widget IDs from
    // labels.
    ImGui::PushID(object);
    ImGui::Indent();
    uint8_t* base = static_cast<uint8_t*>(object);
    // Offsets at each level are applied to the same address, so a base type's offsets must also
    // count from the start of the whole object.
    for(GTypeInfo* current = type; current != nullptr; current = current->GetBaseType())
    {
        for(const VariableInfo& variable : current->GetVariables())
        {
            void* member = base + variable.offset;
            switch(variable.type)
            {
            case VariableType::Int:
                ImGui::InputInt(variable.name, static_cast<int*>(member), 1, 100);
                break;
            case VariableType::Float:
                // A step of zero leaves out the plus and minus buttons.
                ImGui::InputFloat(variable.name, static_cast<float*>(member), 0.0f, 0.0f, "%.3f");
                break;
            case VariableType::Bool:
                ImGui::Checkbox(variable.name, static_cast<bool*>(member));
                break;
            case VariableType::String:
                ImGui::InputText(variable.name, static_cast<std::string*>(member));
                break;
            case VariableType::Vector2:
                // The widget treats the address of x as an array of two floats, so y must directly
                // follow x in memory.
                ImGui::DragFloat2(variable.name, &static_cast<Vector2*>(member)->x, 1.0f, 0.0f, 0.0f, "%.3f");
                break;
            case VariableType::Vector3:
                ImGui::DragFloat3(variable.name, &static_cast<Vector3*>(member)->x, 1.0f, 0.0f, 0.0f, "%.3f");
                break;
            case VariableType::Quaternion:
            {
                Quaternion* rotation = static_cast<Quaternion*>(member);
                // The angles exist only for this call: they are derived from the rotation, offered
                // for editing, and turned back into a rotation each time the field is drawn.
                Vector3 angles = rotation->GetEulerAngles();
                ImGui::DragFloat3(variable.name, &angles.x, 1.0f, 0.0f, 0.0f, "%.3f");
                rotation->Set(angles.x, angles.y, angles.z);
                break;
            }
            case VariableType::Asset:
            {
                // The member is itself a pointer, hence the double indirection. The asset is shown
                // by name and type and cannot be changed here.
                const Asset* asset = *static_cast<Asset**>(member);
                if(asset != nullptr)
                {
                    ImGui::LabelText(variable.name, "%s [%s]", asset->GetName().c_str(), asset->GetTypeInfo().GetName());
                }
                else
                {
                    ImGui::LabelText(variable.name, "null");
                }
                break;
            }
            default:
                ImGui::TextColored(ImVec4(1.0f, 1.0f, 1.0f, 1.0f), "%s", variable.name);
                break;
            }
        }
    }
    ImGui::Unindent();
    ImGui::PopID();
}
