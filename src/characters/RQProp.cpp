/*
 * Builds a prop from a scene entry or a model and shares its one vertex animator between scripts
 * and the prop's autoscript. The constructors chain from entry to model to bare components, so
 * each can rely on the components being there. A scripted animation pauses the autoscript player,
 * and the animator's stop callback resumes it.
 */
#include "RQProp.h"

#include "AssetManager.h"
#include "Billboard.h"
#include "Material.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "Quaternion.h"
#include "SceneData.h"
#include "SceneInitFile.h"
#include "Vector4.h"
#include "VertexAnimator.h"
#include "ZelPlayer.h"

TYPEINFO_INIT(RQProp, RQObject, 32);

void RQProp::InitTypeInfo()
{
}

RQProp::RQProp() : RQObject()
{
    mMeshRenderer = AddComponent<MeshRenderer>();
    if(Shader* lit = gAssetManager.GetShader("LitTexture"))
    {
        mMeshRenderer->SetShader(lit);
    }
    mVertexAnimator = AddComponent<VertexAnimator>();
    mZelPlayer = AddComponent<ZelPlayer>();
}

RQProp::RQProp(Model* model) : RQProp()
{
    mMeshRenderer->SetModel(model);
    // The name is asked from the renderer, so the model must be set before.
    SetName(mMeshRenderer->GetModelName());
    if(model != nullptr && model->IsBillboard())
    {
        AddComponent<Billboard>();
    }
}

RQProp::RQProp(const SceneModel& entry) : RQProp(entry.model)
{
    mNoun = entry.noun;
    mVerb = entry.verb;
    if(entry.type == SceneModelType::ZelProp)
    {
        mFidget = entry.zel;
    }
    SetActive(!entry.hidden);
    // Magenta in the entry means that no fixed colour is wanted.
    if(entry.color != Color32::Magenta)
    {
        SetFixedLightingColor(entry.color);
    }
}

void RQProp::Init(const SceneData& data)
{
    const Vector4 lightPosition(data.GetGeneralSettings().lightPosition, 1.0f);
    for(Material& material : mMeshRenderer->GetMaterials())
    {
        material.SetVector4("uLightPos", lightPosition);
        // Fixed lighting has coloured it already.
        if(material.GetColor("uAmbientColor") == nullptr)
        {
            material.SetColor("uAmbientColor", Color32(126, 126, 126));
        }
    }
    // Set for autoscript props; other props start with nothing to play.
    if(mFidget != nullptr)
    {
        mZelPlayer->Play(mFidget);
    }
}

void RQProp::StartFidget()
{
    mZelPlayer->Play(mFidget);
}

void RQProp::StartFidget(ZEL* zel)
{
    mZelPlayer->Play(zel);
}

void RQProp::StopFidget(std::function<void()> done)
{
    mZelPlayer->Stop(done);
}

void RQProp::StartAnimation(VertexAnimParams& params)
{
    if(MustIgnoreAnimation(params, mVertexAnimator))
    {
        return;
    }
    if(!params.fromAutoscript)
    {
        mZelPlayer->Pause();
    }
    // The callback travels inside the request, so it must be set before Start. It is attached to
    // autoscript requests too, and holds a plain pointer to this prop.
    params.stopCallback = [this]() { OnVertexAnimationStop(); };
    mVertexAnimator->Start(params);
    PlaceAbsolute(GetTransform(), params);
}

void RQProp::SampleAnimation(VertexAnimParams& params, int frame)
{
    mVertexAnimator->Sample(params.vertexAnimation, frame);
    // Placed after sampling, so an absolute request decides where the prop stands.
    PlaceAbsolute(GetTransform(), params);
}

void RQProp::StopAnimation(VertexAnimation* vertexAnimation)
{
    mVertexAnimator->Stop(vertexAnimation);
}

void RQProp::OnVertexAnimationStop()
{
    mZelPlayer->Resume();
}

AABB RQProp::GetAABB() const
{
    return mMeshRenderer->GetAABB();
}
