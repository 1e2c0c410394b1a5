// The scene's ray casts and the road from a player's click to a running action.
#include "Scene.h"

#include <algorithm>

#include "BSP.h"
#include "BSPActor.h"
#include "Collisions.h"
#include "MeshRenderer.h"
#include "RQObject.h"
#include "RaycastTool.h"
#include "Ray.h"
#include "SceneData.h"
#include "Skybox.h"
#include "StringUtil.h"

namespace
{
    bool IsIgnored(const RQObject* object, RQObject** ignore, int ignoreCount)
    {
        if(ignore == nullptr || ignoreCount <= 0)
        {
            return false;
        }
        return std::find(ignore, ignore + ignoreCount, object) != ignore + ignoreCount;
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
            result.object = Answer(object, interactiveOnly);
        }
    }
    if(result.object != nullptr)
    {
        result.hit.name = result.object->GetNoun();
    }

    BSP* bsp = GetBSP();
    RaycastHit bspHit;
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
