// The scene's ray casts and the road from a player's click to a running action.
#include "Scene.h"

#include <algorithm>
#include <iostream>

#include "ActionBar.h"
#include "ActionManager.h"
#include "Animation.h"
#include "AssetManager.h"
#include "BSP.h"
#include "BSPActor.h"
#include "Collisions.h"
#include "GameCamera.h"
#include "Heading.h"
#include "InventoryManager.h"
#include "MeshRenderer.h"
#include "RQActor.h"
#include "RQObject.h"
#include "RaycastTool.h"
#include "Ray.h"
#include "ReportManager.h"
#include "SceneData.h"
#include "SceneManager.h"
#include "Skybox.h"
#include "StringUtil.h"
#include "Transform.h"
#include "Walker.h"
#include "WalkerBoundary.h"

namespace
{
    // Compares by pointer. A null list or a count of zero or less means that nothing is ignored.
    bool IsIgnored(const RQObject* object, RQObject** ignore, int ignoreCount)
    {
        if(ignore == nullptr || ignoreCount <= 0)
        {
            return false;
        }
        return std::find(ignore, ignore + ignoreCount, object) != ignore + ignoreCount;
    }

    // Within this distance of its walk target the ego only turns toward a model.
    constexpr float kNearModelDistanceSq = 60.0f * 60.0f;

    Vector3 BoxCentre(const AABB& box)
    {
        return box.min + (box.max - box.min) * 0.5f;
    }

    // The one-off action that a verb added to the bar runs.
    void AddInspectVerb(ActionBar* bar, const std::string& noun, const std::string& verb,
                        const std::string& script, bool enabled)
    {
        // A verb already on the bar keeps its own action and its enabled state.
        if(bar->HasVerb(verb))
        {
            return;
        }
        // The strings are captured by copy because the button runs long after the references
        // passed in here may have ended.
        bar->AddVerbToFront(verb, [noun, verb, script] {
            gActionManager.ExecuteCustomAction(noun, verb, "ALL", script, nullptr);
        });
        bar->SetVerbEnabled(verb, enabled);
    }

    // With only interactive objects wanted, inactive and nounless ones are no answer.
    RQObject* Answer(RQObject* object, bool interactiveOnly)
    {
        if(interactiveOnly && (!object->IsActive() || object->GetNoun().empty()))
        {
            return nullptr;
        }
        return object;
    }
}

// Works in three stages that share result.hit.distance as the nearest distance so far: object
// meshes, then the BSP, then the skybox. A later stage replaces the answer only when it lies
// nearer, or, for the skybox, when nothing was hit at all.
SceneRaycastResult Scene::Raycast(const Ray& ray, bool interactiveOnly, RQObject** ignore, int ignoreCount) const
{
    SceneRaycastResult result;
    for(RQObject* object : mObjects)
    {
        if(object == nullptr || !object->IsActive() || IsIgnored(object, ignore, ignoreCount))
        {
            continue;
        }
        MeshRenderer* meshRenderer = object->GetMeshRenderer();
        if(meshRenderer == nullptr)
        {
            continue;
        }
        RaycastHit hit;
        if(!meshRenderer->Raycast(ray, hit))
        {
            continue;
        }
        hit.name = object->GetNoun();
        hit.actor = object;
        RaycastTool::LogRaycastHit(hit);
        if(hit.distance < result.hit.distance)
        {
            result.hit = hit;
            // The nearest mesh decides even when Answer rejects it. With a nounless object at
            // distance 10 and one with a noun at 20, the result is a hit at 10 with a null object,
            // whichever comes first in mObjects: the front one blocks the one behind.
            result.object = Answer(object, interactiveOnly);
        }
    }
    if(result.object != nullptr)
    {
        result.hit.name = result.object->GetNoun();
    }

    BSP* bsp = GetBSP();
    RaycastHit bspHit;
    // Level geometry in front of a mesh hides it, so the object found so far is dropped and only a
    // BSP actor carrying the surface's name can take its place. At equal distances the mesh keeps
    // the hit.
    if(bsp != nullptr && bsp->RaycastNearest(ray, bspHit, false) && bspHit.distance < result.hit.distance)
    {
        result.hit = bspHit;
        result.object = nullptr;
        // Of several actors with the hit's name, the last one decides; an ignored one ends the search.
        for(BSPActor* actor : mBSPActors)
        {
            if(actor == nullptr || !StringUtil::EqualsIgnoreCase(actor->GetName(), bspHit.name))
            {
                continue;
            }
            if(IsIgnored(actor, ignore, ignoreCount))
            {
                break;
            }
            result.object = Answer(actor, interactiveOnly);
        }
    }

    Skybox* skybox = mSceneData != nullptr ? mSceneData->GetSkybox() : nullptr;
    // A distance still at its default means that neither a mesh nor the BSP was hit, so the ray
    // reaches the sky. Index 0 stands for no sky object.
    if(result.hit.distance == RaycastHit().distance && skybox != nullptr)
    {
        const int index = skybox->Raycast(ray);
        if(index != 0)
        {
            auto it = mSkyboxObjects.find(static_cast<uint8_t>(index));
            if(it != mSkyboxObjects.end())
            {
                result.object = it->second;
            }
        }
    }
    return result;
}

// A coarser test than Raycast: it uses bounding boxes, so an object without a mesh renderer can be
// hit too, and the BSP serves only to block objects behind it.
SceneRaycastResult Scene::RaycastAABBs(const Ray& ray, RQObject** ignore, int ignoreCount) const
{
    SceneRaycastResult result;
    for(RQObject* object : mObjects)
    {
        if(object == nullptr || !object->IsActive() || IsIgnored(object, ignore, ignoreCount))
        {
            continue;
        }
        float t = 0.0f;
        if(Intersect::TestRayAABB(ray, object->GetAABB(), t) && t < result.hit.distance)
        {
            result.hit.distance = t;
            result.object = object;
        }
    }
    // Without a box hit the BSP is not tested, so the result keeps its default distance even if
    // the ray would strike level geometry.
    if(result.object == nullptr)
    {
        return result;
    }

    BSP* bsp = GetBSP();
    RaycastHit bspHit;
    if(bsp != nullptr && bsp->RaycastNearest(ray, bspHit, false) && bspHit.distance < result.hit.distance)
    {
        result.hit = bspHit;
        result.object = nullptr;
    }
    else
    {
        result.hit.name = result.object->GetNoun();
        result.hit.actor = result.object;
    }
    return result;
}

void Scene::Interact(const Ray& ray, RQObject* object)
{
    // While the bar or the inventory is up, a click on the scene is dropped.
    if(gActionManager.IsActionBarShowing() || gInventoryManager.IsInventoryShowing())
    {
        return;
    }
    // A caller that has already picked an object passes it in; otherwise the ray finds an
    // interactive one.
    if(object == nullptr)
    {
        object = Raycast(ray, true).object;
    }
    if(object == nullptr)
    {
        BSP* bsp = GetBSP();
        RaycastHit hit;
        // With no object under the click, it counts only if the BSP surface hit is the scene's
        // floor model; the name comparison ignores case.
        if(bsp == nullptr || mSceneData == nullptr || !bsp->RaycastNearest(ray, hit, true) ||
           !StringUtil::EqualsIgnoreCase(hit.name, mSceneData->GetGeneralSettings().floorModelName))
        {
            return;
        }
        // A registered floor callback replaces the walk.
        if(mFloorClickCallback)
        {
            mFloorClickCallback();
            return;
        }
        WalkerBoundary* boundary = mSceneData->GetWalkerBoundary();
        if(mEgo != nullptr && boundary != nullptr)
        {
            // The distance scales the ray's direction: from (0, 10, 0) along (0, -1, 0), a
            // distance of 10 gives (0, 0, 0). That point may be off the walkable area, so the ego
            // heads for the nearest walkable one.
            const Vector3 point = ray.origin + ray.direction * hit.distance;
            mEgo->WalkToBestEffort(boundary->FindNearestWalkablePosition(point), Heading::None, nullptr);
        }
        return;
    }

    // Set before an action can start, because InspectActiveObject takes its noun from here.
    mActiveObject = object;
    const std::string noun = object->GetNoun();
    // An object with a verb of its own skips the bar, provided an action exists for that noun and
    // verb; otherwise the bar opens as usual.
    if(!object->GetVerb().empty())
    {
        const Action* action = gActionManager.GetAction(noun, object->GetVerb());
        if(action != nullptr)
        {
            ExecuteAction(action);
            return;
        }
    }

    // The bar outlives scenes: a choice made after this scene went away runs nothing.
    gActionManager.ShowActionBar(noun, true, [this](const Action* chosen) {
        if(gSceneManager.GetScene() == this)
        {
            ExecuteAction(chosen);
        }
    });
    // Fetched after ShowActionBar, so that the inspect verbs join the verbs of the bar now
    // showing.
    ActionBar* bar = gActionManager.GetActionBar();
    if(bar == nullptr || mCamera == nullptr)
    {
        return;
    }
    // In forced cinematic mode a verb added here still appears, but disabled.
    const bool enabled = !mCamera->IsForcedCinematicMode();
    // The bar offers one verb of the pair: undo when the camera is already inspecting this noun,
    // inspect otherwise. The opposite verb is removed in case the noun's own actions brought it
    // along.
    if(StringUtil::EqualsIgnoreCase(mCamera->GetInspectNoun(), noun))
    {
        AddInspectVerb(bar, noun, "INSPECT_UNDO", "wait UnInspect()", enabled);
        bar->RemoveVerb("INSPECT");
    }
    else
    {
        AddInspectVerb(bar, noun, "INSPECT", "wait InspectObject()", enabled);
        bar->RemoveVerb("INSPECT_UNDO");
    }
}

void Scene::ExecuteAction(const Action* action)
{
    // Null is accepted, so the bar's callback can pass on its choice unchecked.
    if(action == nullptr)
    {
        return;
    }
    gReportManager.Log("Actions", "Playing NVC '" + action->noun + ":" + action->verb + ":" + action->caseLabel +
                                  "': " + action->scriptText);

    // Both lambdas hold the bare pointer, so the action must stay alive until the ego arrives,
    // which can be many frames later.
    auto run = [action] { gActionManager.ExecuteAction(action, nullptr, false); };
    // A verb bar opened while the ego approached keeps the action from running.
    auto runWhenDone = [action] {
        if(!gActionManager.IsActionBarShowing())
        {
            gActionManager.ExecuteAction(action, nullptr, false);
        }
    };
    WalkerBoundary* boundary = mSceneData != nullptr ? mSceneData->GetWalkerBoundary() : nullptr;

    // Each case either runs the action at once or gives runWhenDone to the ego. When the ego, the
    // target or the boundary a case needs is absent, the action runs without the approach rather
    // than being lost.
    switch(action->approach)
    {
    case Action::Approach::None:
    case Action::Approach::Region:
    case Action::Approach::TurnTo:
        run();
        break;
    case Action::Approach::WalkTo:
    {
        const ScenePosition* position = mSceneData != nullptr ? mSceneData->GetScenePosition(action->target) : nullptr;
        if(position != nullptr && mEgo != nullptr)
        {
            mEgo->WalkToExact(position->position, position->heading, runWhenDone);
        }
        else
        {
            run();
        }
        break;
    }
    case Action::Approach::Anim:
    {
        // Loaded in scene scope, so the animation is freed when the scene is unloaded.
        Animation* animation = gAssetManager.LoadAnimation(action->target, AssetScope::Scene);
        if(animation != nullptr && mEgo != nullptr)
        {
            mEgo->WalkToAnimationStart(animation, runWhenDone);
        }
        else
        {
            run();
        }
        break;
    }
    case Action::Approach::Near:
        std::cout << "Executed NEAR approach type!" << std::endl;
        run();
        break;
    case Action::Approach::NearModel:
    {
        RQObject* model = GetSceneObjectByModelName(action->target);
        if(model == nullptr || mEgo == nullptr || boundary == nullptr)
        {
            run();
            break;
        }
        const Vector3 centre = BoxCentre(model->GetAABB());
        Vector3 target = boundary->FindNearestWalkablePosition(centre);
        Heading heading = Heading::None;
        const Vector3 egoPosition = mEgo->GetTransform()->GetLocalPosition();
        // Both sides are squared, which saves a square root. An ego 50 units from the walk target
        // (2500 < 3600) gets its own position as the target and only turns to the model's centre;
        // at 70 units (4900) it walks and no heading is imposed. The distance is measured to the
        // walkable point, not to the model.
        if((target - egoPosition).GetLengthSq() < kNearModelDistanceSq)
        {
            target = egoPosition;
            heading = Heading::FromDirection(centre - egoPosition);
        }
        mEgo->WalkToBestEffort(target, heading, runWhenDone);
        break;
    }
    case Action::Approach::TurnToModel:
    {
        RQObject* model = GetSceneObjectByModelName(action->target);
        BSP* bsp = GetBSP();
        // Either source of a position will do. Past this check, a null model guarantees a BSP to
        // ask for the named position, and a model found in the scene takes precedence.
        if(mEgo == nullptr || (model == nullptr && bsp == nullptr))
        {
            run();
            break;
        }
        const Vector3 point = model != nullptr ? BoxCentre(model->GetAABB()) : bsp->GetPosition(action->target);
        mEgo->TurnTo(Heading::FromDirection(point - mEgo->GetTransform()->GetLocalPosition()), runWhenDone);
        break;
    }
    case Action::Approach::WalkToSee:
    {
        RQObject* model = GetSceneObjectByModelName(action->target);
        if(model == nullptr)
        {
            std::cout << "Could not find WalkToSee target " << action->target << std::endl;
            run();
        }
        else if(mEgo != nullptr)
        {
            mEgo->WalkToSee(model, runWhenDone);
        }
        else
        {
            run();
        }
        break;
    }
    default:
        // An unknown approach is logged, but the action still runs.
        gReportManager.Log("Error", "Invalid approach " + std::to_string(static_cast<int>(action->approach)));
        run();
        break;
    }
}

void Scene::SkipCurrentAction()
{
    // A playing action is asked to skip and the walkers are left alone. If no action plays, or a
    // skip is already under way, each walking actor is sent to the end of its walk instead.
    if(gActionManager.IsActionPlaying() && !gActionManager.IsSkippingCurrentAction())
    {
        gActionManager.RequestSkip();
        return;
    }
    for(RQActor* actor : mActors)
    {
        if(actor != nullptr && actor->mWalker != nullptr && actor->mWalker->IsWalking())
        {
            actor->mWalker->SkipToEnd(false);
        }
    }
}
