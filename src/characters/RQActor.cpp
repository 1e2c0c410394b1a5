#include "RQActor.h"

TYPEINFO_INIT(RQActor, RQObject, 0);

void RQActor::InitTypeInfo()
{
}

void RQActor::SetPosition(const Vector3& position)
{
    if(GetTransform() != nullptr)
    {
        GetTransform()->SetPosition(position);
    }
}

void RQActor::SnapToFloor()
{
}

void RQActor::Rotate(float radians)
{
    if(GetTransform() != nullptr)
    {
        GetTransform()->Rotate(Vector3::UnitY, radians, Transform::Space::Local);
    }
}

Vector3 RQActor::GetHeadPosition() const
{
    const Vector3 position = GetTransform() != nullptr ? GetTransform()->GetLocalPosition() : Vector3::Zero;
    return position + Vector3(0.0f, 72.0f, 0.0f);
}

void RQActor::StartFidget(FidgetType)
{
}
