/*
 * Keeps an actor's model turned to the yaw of the scene camera. The constructor records the world
 * position of the model's pivot before the first turn, and each late update passes the camera's
 * forward direction to the turning step. That step rotates the actor, measures the pivot again and
 * moves the actor by the difference, so the recorded position is the fixed reference throughout.
 */
#include "Billboard.h"

#include <algorithm>

#include "Actor.h"
#include "GameCamera.h"
#include "Heading.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "Quaternion.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Submesh.h"

TYPEINFO_INIT(Billboard, Component, 0);

void Billboard::InitTypeInfo()
{
}

Billboard::Billboard(Actor* owner) : Component(owner)
{
    // The order matters: measuring the pivot needs the renderer, and the pivot has to be recorded
    // before the first turn moves it.
    mMeshRenderer = owner != nullptr ? owner->GetComponent<MeshRenderer>() : nullptr;
    mRotatePosition = GetRotatePosition();
    OnLateUpdate(0.0f);
}

void Billboard::OnLateUpdate(float)
{
    Vector3 direction = Vector3::UnitZ;
    Scene* scene = gSceneManager.GetScene();
    GameCamera* camera = scene != nullptr ? scene->GetCamera() : nullptr;
    if(camera != nullptr && camera->GetTransform() != nullptr)
    {
        direction = camera->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ);
    }
    FaceDirection(direction);
}

void Billboard::FaceDirection(const Vector3& direction)
{
    if(mOwner == nullptr || mOwner->GetTransform() == nullptr)
    {
        return;
    }
    Transform* transform = mOwner->GetTransform();
    transform->SetRotation(Quaternion(Vector3::UnitY, Heading::FromDirection(direction).ToRadians()));
    // The turn carries an off-centre pivot away: if it went from (10, 0, 0) to (8, 0, 2), the
    // actor is moved by (2, 0, -2). This also pulls an actor that was moved elsewhere back to the
    // recorded pivot.
    transform->Translate(mRotatePosition - GetRotatePosition());
}

Vector3 Billboard::GetRotatePosition() const
{
    if(mMeshRenderer == nullptr || mOwner == nullptr || mOwner->GetTransform() == nullptr)
    {
        return Vector3::Zero;
    }
    const std::vector<Mesh*>& meshes = mMeshRenderer->GetMeshes();
    if(meshes.empty())
    {
        return Vector3::Zero;
    }
    const Matrix4& ownerToWorld = mOwner->GetTransform()->GetLocalToWorldMatrix();
    if(meshes.size() == 1)
    {
        // Bottom centre of the picture: mean x and z over every vertex (submeshes without
        // vertices add nothing), lowest y.
        Mesh* mesh = meshes[0];
        Vector3 sum;
        float minY = 0.0f;
        unsigned int count = 0;
        for(Submesh* submesh : mesh->GetSubmeshes())
        {
            const int vertexCount = static_cast<int>(submesh->GetVertexCount());
            for(int i = 0; i < vertexCount; ++i)
            {
                const Vector3 position = submesh->GetVertexPosition(i);
                sum += position;
                // The first vertex sets the minimum, since a start at 0 would win over a model
                // that lies above it: heights 3 and 5 must give 3.
                minY = count == 0 ? position.y : std::min(minY, position.y);
                ++count;
            }
        }
        Vector3 pivot;
        if(count > 0)
        {
            pivot = Vector3(sum.x / count, minY, sum.z / count);
        }
        return (ownerToWorld * mesh->GetMeshToLocalMatrix()).TransformPoint(pivot);
    }

    // Several meshes: the origin of the mesh nearest the centre of the world box.
    const AABB box = mMeshRenderer->GetAABB();
    const Vector3 center = box.min + (box.max - box.min) * 0.5f;
    Vector3 nearest;
    float nearestDistance = 0.0f;
    bool first = true;
    for(Mesh* mesh : meshes)
    {
        const Matrix4 meshToWorld = ownerToWorld * mesh->GetMeshToLocalMatrix();
        const Vector3 origin = meshToWorld.TransformPoint(Vector3::Zero);
        const Vector3 offset = origin - center;
        const float distance = Vector3::Dot(offset, offset);
        // Squared distances sort like real ones. The first mesh is taken without a comparison
        // because nearestDistance starts at 0; a tie keeps the earlier mesh.
        if(first || distance < nearestDistance)
        {
            nearest = origin;
            nearestDistance = distance;
            first = false;
        }
    }
    return nearest;
}
