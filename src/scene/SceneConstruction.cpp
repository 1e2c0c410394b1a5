/*
 * Prepares and draws the debugging views of a scene. Init gathers the camera-bound models and
 * builds a hidden quad for the walk mask; it needs the scene's floor to be available, since it
 * asks for its height. Render then draws the boxes, blocked areas and trigger rectangles that are
 * switched on, while the quad is an actor shown or hidden through its active flag.
 */
#include "SceneConstruction.h"

#include "Actor.h"
#include "AssetManager.h"
#include "Color32.h"
#include "Debug.h"
#include "Material.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneData.h"
#include "Transform.h"
#include "WalkerBoundary.h"

void SceneConstruction::Init(Scene* scene, SceneData* sceneData)
{
    mScene = scene;
    mSceneData = sceneData;
    mCameraBoundsModels.clear();
    mWalkerBoundaryActor = nullptr;
    if(sceneData == nullptr)
    {
        return;
    }
    for(const std::string& name : sceneData->GetGeneralSettings().cameraBoundsModelNames)
    {
        // A model that fails to load is left out, so Render can use the entries without a null
        // test.
        if(Model* model = gAssetManager.LoadModel(name, AssetScope::Scene))
        {
            mCameraBoundsModels.push_back(model);
        }
    }

    WalkerBoundary* boundary = sceneData->GetWalkerBoundary();
    if(boundary == nullptr)
    {
        return;
    }
    mWalkerBoundaryActor = new Actor("WalkerBoundaryVisualizer");
    MeshRenderer* renderer = mWalkerBoundaryActor->AddComponent<MeshRenderer>();
    renderer->SetMesh(quad);
    Material material;
    material.SetTexture("uDiffuse", boundary->GetTexture());
    material.SetColor("gDiscardColor", Color32(100, 0, 0, 0));
    renderer->SetMaterial(0, material);

    const Vector2& size = boundary->GetSize();
    const Vector2& offset = boundary->GetOffset();
    const float floorY = scene != nullptr ? scene->GetFloorY(Vector3::Zero) : 0.0f;
    Transform* transform = mWalkerBoundaryActor->GetTransform();
    // The offset shifts the mask's centre: width 200 and offset 50 put it at x = 100 - 50 = 50.
    // One floor height, taken at the origin, serves the whole quad, raised by 1 to keep it off the
    // floor.
    transform->SetPosition(Vector3(size.x * 0.5f - offset.x, floorY + 1.0f, size.y * 0.5f - offset.y));
    // A quarter turn about X lays the upright quad flat, so its scaled y side runs along z.
    transform->SetRotation(Quaternion(Vector3::UnitX, 1.5707964f));
    transform->SetScale(Vector3(size.x, size.y, 1.0f));
    mWalkerBoundaryActor->SetActive(false);
}

void SceneConstruction::SetShowWalkerBoundary(bool show)
{
    if(mWalkerBoundaryActor != nullptr)
    {
        mWalkerBoundaryActor->SetActive(show);
    }
}

bool SceneConstruction::GetShowWalkerBoundary() const
{
    return mWalkerBoundaryActor != nullptr && mWalkerBoundaryActor->IsActive();
}

void SceneConstruction::Render()
{
    if(mShowCameraBounds)
    {
        for(Model* model : mCameraBoundsModels)
        {
            for(Mesh* mesh : model->GetMeshes())
            {
                const Matrix4& transform = mesh->GetMeshToLocalMatrix();
                Debug::DrawAABB(mesh->GetAABB(), Color32::Red, 0.0f, &transform);
            }
        }
    }
    // Showing implies that the actor exists, and Init makes it only with a boundary, so the
    // boundary needs no test here.
    if(GetShowWalkerBoundary() && mSceneData != nullptr)
    {
        mSceneData->GetWalkerBoundary()->DrawUnwalkableAreas();
    }
    if(mShowRegionsTriggers && mSceneData != nullptr && mScene != nullptr)
    {
        for(const SceneRegionOrTrigger* trigger : mSceneData->GetTriggers())
        {
            const Rect& rect = trigger->rect;
            // The rectangle's y is world z: x 10, y 40, width 20, height 60 give the centre (20,
            // 0, 70), where the floor is sampled.
            const Vector3 centre(rect.x + rect.width * 0.5f, 0.0f, rect.y + rect.height * 0.5f);
            Debug::DrawRectXZ(rect, mScene->GetFloorY(centre) + 10.0f, Color32::Green, 0.0f, nullptr);
        }
    }
}
