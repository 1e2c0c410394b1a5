#include "Scene.h"

#include "Animator.h"
#include "BSP.h"
#include "BSPActor.h"
#include "GameCamera.h"
#include "RQActor.h"
#include "SceneManager.h"
#include "Renderer.h"
#include "ReportManager.h"
#include "StringUtil.h"

Animator* Scene::sGlobalAnimator = nullptr;

Animator* Scene::GetGlobalAnimator()
{
    if(sGlobalAnimator == nullptr)
    {
        Actor* actor = new Actor("Global Animator");
        actor->SetIsDestroyOnLoad(false);
        sGlobalAnimator = actor->AddComponent<Animator>();
    }
    return sGlobalAnimator;
}

Animator* Scene::GetActiveAnimator()
{
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->mAnimator != nullptr && scene->mAnimator->IsActiveAndEnabled())
    {
        return scene->mAnimator;
    }
    return GetGlobalAnimator();
}

Scene::Scene(const std::string& location) :
    mLocation(location)
{
    mCamera = new GameCamera();
    Actor* animatorActor = new Actor("Animator");
    mAnimator = animatorActor->AddComponent<Animator>();
}

void Scene::Load()
{
}

void Scene::Init()
{
}

void Scene::Enter()
{
    mEntered = true;
}

void Scene::OnPersist(PersistState&)
{
}

const ScenePosition* Scene::GetPosition(const std::string& name) const
{
    gReportManager.Log("Error", "Error: '" + name + "' is not a valid position. Call DumpPositions() to see valid positions.");
    return nullptr;
}

bool Scene::GetFloorInfo(const Vector3& position, float& height, Texture*& texture) const
{
    BSP* bsp = gRenderer.GetBSP();
    return bsp != nullptr && bsp->GetFloorInfo(position, height, texture);
}

float Scene::GetFloorY(const Vector3& position) const
{
    float height = 0.0f;
    Texture* texture = nullptr;
    return GetFloorInfo(position, height, texture) ? height : 0.0f;
}

RQObject* Scene::GetSceneObjectByModelName(const std::string& name) const
{
    for(RQObject* object : mObjects)
    {
        if(StringUtil::EqualsIgnoreCase(object->GetName(), name))
        {
            return object;
        }
    }
    return nullptr;
}

RQObject* Scene::GetSceneObjectByNoun(const std::string& noun) const
{
    for(RQObject* object : mObjects)
    {
        if(StringUtil::EqualsIgnoreCase(object->GetNoun(), noun))
        {
            return object;
        }
    }
    return nullptr;
}

RQActor* Scene::GetActorByNoun(const std::string& noun) const
{
    for(RQActor* actor : mActors)
    {
        if(StringUtil::EqualsIgnoreCase(actor->GetNoun(), noun))
        {
            return actor;
        }
    }
    gReportManager.Log("Error", "Error: Who the hell is '" + noun + "'?");
    return nullptr;
}

void Scene::SetCameraPosition(const std::string& name)
{
    gReportManager.Log("Error", "Error: '" + name + "' is not a valid room camera.");
}

void Scene::GlideToCameraPosition(const std::string& name, const std::function<void()>& callback)
{
    gReportManager.Log("Error", "Error: '" + name + "' is not a valid room camera.");
    if(callback)
    {
        callback();
    }
}

void Scene::ApplyTextureToSceneModel(const std::string& name, Texture* texture)
{
    if(BSP* bsp = gRenderer.GetBSP())
    {
        bsp->SetTexture(name, texture);
    }
}

void Scene::SetSceneModelVisibility(const std::string& name, bool visible)
{
    RQObject* object = GetSceneObjectByModelName(name);
    if(object != nullptr && object->GetTypeInfo().IsTypeOf(BSPActor::sTypeInfo.GetTypeId()))
    {
        // TODO: hit-test actors change only their visibility.
        object->SetActive(visible);
    }
    else if(BSP* bsp = gRenderer.GetBSP())
    {
        bsp->SetVisible(name, visible);
    }
}
