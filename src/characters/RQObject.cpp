/*
 * Carries what scene objects share: a heading kept as a rotation about +Y, lighting by one fixed
 * colour, a point for sound, and saving. One sequence of calls serves both save and load, since
 * OnPersist reads a value, passes it through Xfer and writes it back, so the order of those calls
 * is the binary format. PersistWithLength puts a byte count around that data, which lets a load
 * step over an object that does not match. A model is reached through the virtual GetMeshRenderer,
 * and a null renderer or transform makes the methods do less or fall back to a default.
 */
#include "RQObject.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "Material.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "PersistState.h"
#include "Quaternion.h"
#include "ReportManager.h"
#include "Submesh.h"
#include "VertexAnimator.h"

TYPEINFO_INIT(RQObject, Actor, 31);

void RQObject::InitTypeInfo()
{
    TYPEINFO_VAR(RQObject, VariableType::String, mNoun);
    TYPEINFO_VAR(RQObject, VariableType::String, mVerb);
}

RQObject::RQObject() : Actor()
{
}

void RQObject::SetHeading(const Heading& heading)
{
    // Objects from the type record's factory have no transform; for them the heading is dropped.
    if(GetTransform() != nullptr)
    {
        GetTransform()->SetRotation(Quaternion(Vector3::UnitY, heading.ToRadians()));
    }
}

Heading RQObject::GetHeading() const
{
    if(GetTransform() == nullptr)
    {
        return Heading();
    }
    return Heading::FromQuaternion(GetTransform()->GetLocalRotation());
}

AABB RQObject::GetAABB() const
{
    // A local position of (10, 0, 5) gives a box from (9.5, -0.5, 4.5) to (10.5, 0.5, 5.5).
    Vector3 center = GetTransform() != nullptr ? GetTransform()->GetLocalPosition() : Vector3::Zero;
    return AABB::FromCenterAndSize(center, Vector3::One);
}

bool RQObject::MustIgnoreAnimation(const VertexAnimParams& params, const VertexAnimator* animator)
{
    // All four conditions must hold. A script's request is therefore never held back, and an
    // autoscript may replace another autoscript's animation.
    return params.fromAutoscript && animator != nullptr && animator->IsPlaying() && !animator->GetAnimParams().fromAutoscript;
}

void RQObject::PlaceAbsolute(Transform* transform, const VertexAnimParams& params)
{
    if(params.absolute && transform != nullptr)
    {
        transform->SetPosition(params.absolutePosition);
        transform->SetRotation(Quaternion(Vector3::UnitY, params.absoluteHeading.ToRadians()));
    }
}

void RQObject::SetFixedLightingColor(const Color32& color)
{
    MeshRenderer* renderer = GetMeshRenderer();
    if(renderer == nullptr)
    {
        return;
    }
    // Colours the materials present now, so the model has to be set first, as RQProp's
    // constructors do.
    for(Material& material : renderer->GetMaterials())
    {
        material.SetColor("uAmbientColor", color);
        material.SetColor("uLightColor", Color32::Black);
    }
}

Vector3 RQObject::GetAudioPosition() const
{
    MeshRenderer* renderer = GetMeshRenderer();
    if(renderer != nullptr)
    {
        const AABB box = renderer->GetAABB();
        // Half the extent added to the lower corner: a box from y 0 to y 70 gives a height of 35.
        return box.min + (box.max - box.min) * 0.5f;
    }
    return GetTransform() != nullptr ? GetTransform()->GetWorldPosition() : Vector3::Zero;
}

void RQObject::DumpPosition()
{
    std::ostringstream text;
    text << "actor '" << GetName() << "' " << "h=" << GetHeading() << ", " << "pos=";
    if(GetTransform() != nullptr)
    {
        text << GetTransform()->GetLocalPosition();
    }
    else
    {
        text << Vector3::Zero;
    }
    gReportManager.Log("Dump", text.str());
}

namespace
{
    // Position, rotation and scale of one transform, each written back after the exchange.
    void PersistTransform(PersistState& state, Transform* transform, const char* positionKey,
                          const char* rotationKey, const char* scaleKey)
    {
        Vector3 position = transform->GetLocalPosition();
        state.Xfer(positionKey, position);
        transform->SetPosition(position);

        Quaternion rotation = transform->GetLocalRotation();
        state.Xfer(rotationKey, rotation);
        transform->SetRotation(rotation);

        Vector3 scale = transform->GetLocalScale();
        state.Xfer(scaleKey, scale);
        transform->SetScale(scale);
    }
}

void RQObject::OnPersist(PersistState& state)
{
    Transform* transform = GetTransform();
    if(transform == nullptr)
    {
        return;
    }
    PersistTransform(state, transform, "position", "rotation", "scale");

    bool active = IsActive();
    state.Xfer("active", active);
    SetActive(active);

    MeshRenderer* renderer = GetMeshRenderer();
    if(renderer == nullptr)
    {
        return;
    }
    // For a prop the renderer's owner is the prop itself, so its transform is exchanged a second
    // time under the mesh keys; a character has a separate model actor here.
    Actor* modelActor = renderer->GetOwner();
    if(modelActor != nullptr && modelActor->GetTransform() != nullptr)
    {
        PersistTransform(state, modelActor->GetTransform(), "meshPosition", "meshRotation", "meshScale");
    }

    // No counts are written: the loops take them from the model in memory. Another model therefore
    // reads a different number of bytes, which PersistWithLength notices.
    for(Mesh* mesh : renderer->GetMeshes())
    {
        Matrix4 matrix = mesh->GetMeshToLocalMatrix();
        state.Xfer("matrix", matrix);
        mesh->SetMeshToLocalMatrix(matrix);

        for(Submesh* submesh : mesh->GetSubmeshes())
        {
            const int vertexCount = static_cast<int>(submesh->GetVertexCount());
            // Packed as x, y, z for each vertex, so vertex 2 fills elements 6 to 8.
            std::vector<float> positions(static_cast<size_t>(vertexCount) * 3);
            for(int i = 0; i < vertexCount; ++i)
            {
                Vector3 position = submesh->GetVertexPosition(i);
                state.Xfer("vertexPosition", position);
                submesh->SetVertexPosition(i, position);
                positions[i * 3] = position.x;
                positions[i * 3 + 1] = position.y;
                positions[i * 3 + 2] = position.z;
            }
            // The drawn copy follows the restored positions.
            if(vertexCount > 0)
            {
                submesh->SetPositions(positions.data());
            }
        }
    }
}

void RQObject::PersistWithLength(PersistState& state, RQObject* object)
{
    if(BinaryWriter* writer = state.GetBinaryWriter())
    {
        const uint32_t lengthPosition = writer->GetPosition();
        // The length is unknown until the object has written itself, so a zero holds its place. If
        // the data runs from 104 to 164, the value filled in is 60; a null object leaves 0.
        writer->WriteUInt(0);
        const uint32_t start = writer->GetPosition();
        if(object != nullptr)
        {
            object->OnPersist(state);
        }
        const uint32_t end = writer->GetPosition();
        writer->Seek(lengthPosition);
        writer->WriteUInt(end - start);
        // Back to the end, or the next write would land on the object's data.
        writer->Seek(end);
        return;
    }
    if(BinaryReader* reader = state.GetBinaryReader())
    {
        const uint32_t length = reader->ReadUInt();
        // Without a length there is no known end to seek to.
        if(!reader->OK())
        {
            return;
        }
        const uint32_t start = reader->GetPosition();
        if(object != nullptr)
        {
            object->OnPersist(state);
        }
        // Reading too little and reading too much both count. A null object has read nothing, so
        // its bytes are passed over here without marking the save damaged.
        if(reader->GetPosition() != start + length || !reader->OK())
        {
            if(object != nullptr)
            {
                // The bytes of an object that is there do not fit it: the save is damaged.
                state.MarkDamaged();
                std::printf("Saved state of object %s does not fit its model - skipping.\n", object->GetName().c_str());
            }
            reader->Seek(start + length);
        }
        return;
    }
    // In a form that is not binary the object is exchanged without a length.
    if(object != nullptr)
    {
        object->OnPersist(state);
    }
}
