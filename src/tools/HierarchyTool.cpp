/*
 * Draws a tree of actors beside the reflected variables of the one selected in it. Render starts
 * the tree at the actors whose transform has no parent, and AddTreeNodeForActor recurses through
 * the child transforms. A click there sets mSelectedActor, which the right pane reads later in the
 * same frame, after the selection has been checked against the scene manager's list. The edits
 * write straight into the objects, so the selected transform is marked dirty at the end.
 */
#include "HierarchyTool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Actor.h"
#include "Component.h"
#include "Debug.h"
#include "GameCamera.h"
#include "InspectorUtil.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Transform.h"
#include "imgui.h"

const char* HierarchyTool::GetBestTypeLabelForActor(Actor* actor)
{
    const char* name = actor->GetTypeInfo().GetName();
    if(std::strcmp(name, "Actor") != 0)
    {
        return name;
    }
    // The first match in component order decides: a plain Actor holding a Transform and then a
    // component of type "Light" is labelled "Light".
    for(Component* component : actor->GetComponents())
    {
        const char* componentName = component->GetTypeInfo().GetName();
        if(std::strcmp(componentName, "Transform") != 0 && std::strcmp(componentName, "RectTransform") != 0)
        {
            return componentName;
        }
    }
    return "Actor";
}

void HierarchyTool::AddTreeNodeForActor(Actor* actor)
{
    // Each node uses the same ID string, "Object", so the actor's address is what keeps their open
    // states and clicks apart.
    ImGui::PushID(actor);
    Transform* transform = actor->GetTransform();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
    if(transform->GetChildren().empty())
    {
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_Bullet;
    }
    if(actor == mSelectedActor)
    {
        flags |= ImGuiTreeNodeFlags_Selected;
    }
    const bool open = ImGui::TreeNodeEx("Object", flags, "%s [%s]", actor->GetName().c_str(), GetBestTypeLabelForActor(actor));
    // The click test refers to the last item drawn, so it must directly follow the tree node. A
    // click that opens or closes the node leaves the selection alone.
    if(ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen())
    {
        mSelectedActor = actor;
        Scene* scene = gSceneManager.GetScene();
        GameCamera* camera = scene != nullptr ? scene->GetCamera() : nullptr;
        if(ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && camera != nullptr)
        {
            Transform* cameraTransform = camera->GetTransform();
            cameraTransform->SetPosition(Vector3::Lerp(cameraTransform->GetWorldPosition(), transform->GetWorldPosition(), 0.9f));
        }
    }
    if(open)
    {
        // A copy: the tree must not change under the loop.
        const std::vector<Transform*> children = transform->GetChildren();
        for(Transform* child : children)
        {
            AddTreeNodeForActor(child->GetOwner());
        }
        // Popped only when the node was open; an unconditional pop would unbalance the ID and
        // indent stacks.
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void HierarchyTool::Render(bool& open)
{
    if(!open)
    {
        return;
    }
    ImGui::SetNextWindowSize(ImVec2(430.0f, 450.0f), ImGuiCond_FirstUseEver);
    if(!ImGui::Begin("Scene Hierarchy", &open))
    {
        // End is owed even when Begin returns false for a collapsed window.
        ImGui::End();
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, 2.0f));
    // With 432 pixels available and a spacing of 8, each pane gets (432 - 32) / 2 = 200. The floor
    // of 1 matters because ImGui reads a zero or negative child size as "fill what remains".
    const float paneWidth = std::max(1.0f, (ImGui::GetContentRegionAvail().x - 4.0f * ImGui::GetStyle().ItemSpacing.x) / 2.0f);

    const std::vector<Actor*> actors = gSceneManager.GetActors();
    ImGui::BeginGroup();
    if(ImGui::BeginChild("Hierarchy", ImVec2(paneWidth, ImGui::GetContentRegionAvail().y), true))
    {
        for(Actor* actor : actors)
        {
            if(actor->GetTransform()->GetParent() == nullptr)
            {
                AddTreeNodeForActor(actor);
            }
        }
    }
    // Checked whether or not the pane shows, so a deleted actor is never read below.
    if(mSelectedActor != nullptr && std::find(actors.begin(), actors.end(), mSelectedActor) == actors.end())
    {
        mSelectedActor = nullptr;
    }
    ImGui::EndChild();
    ImGui::EndGroup();

    ImGui::SameLine();
    ImGui::BeginGroup();
    // BeginChild stands first in the condition so that it runs without a selection too, matching
    // the unconditional EndChild.
    if(ImGui::BeginChild("Properties", ImVec2(paneWidth, ImGui::GetContentRegionAvail().y), true) && mSelectedActor != nullptr)
    {
        Debug::DrawAxes(mSelectedActor->GetTransform()->GetLocalToWorldMatrix(), 0.0f);
        ImGui::TextColored(ImVec4(1.0f, 1.0f, 1.0f, 1.0f), "%s", mSelectedActor->GetName().c_str());
        ImGui::Separator();
        InspectorUtil::RenderVariables(&mSelectedActor->GetTypeInfo(), mSelectedActor);
        for(Component* component : mSelectedActor->GetComponents())
        {
            InspectorUtil::RenderVariables(&component->GetTypeInfo(), component);
        }
    }
    ImGui::EndChild();
    ImGui::EndGroup();

    ImGui::PopStyleVar();
    ImGui::End();

    if(mSelectedActor != nullptr)
    {
        // The inspector writes members by offset and calls no setter, so the transform has to be
        // told. This happens on each frame drawn with a selection, edited or not.
        mSelectedActor->GetTransform()->SetDirty();
    }
}
