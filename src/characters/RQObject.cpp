#include "RQObject.h"

#include "MeshRenderer.h"
#include "Quaternion.h"
#include "Transform.h"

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
    Vector3 center = GetTransform() != nullptr ? GetTransform()->GetLocalPosition() : Vector3::Zero;
    return AABB::FromCenterAndSize(center, Vector3::One);
}

Vector3 RQObject::GetAudioPosition() const
{
    MeshRenderer* renderer = GetMeshRenderer();
    if(renderer != nullptr)
    {
        const AABB box = renderer->GetAABB();
        return box.min + (box.max - box.min) * 0.5f;
    }
    return GetTransform() != nullptr ? GetTransform()->GetWorldPosition() : Vector3::Zero;
}
