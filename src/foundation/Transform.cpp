/*
 * Keeps a tree of transforms and converts points, directions and rotations between local and world
 * space. Only local values are authoritative: the setters change them and call SetDirty, and world
 * values are derived through the parent chain on request. Parent and child hold raw pointers to
 * each other without ownership, so SetParent and the destructor must keep both ends in step.
 */
#include "Transform.h"

#include <algorithm>
#include <cstdio>

#include "Actor.h"
#include "Vector4.h"

TYPEINFO_INIT(Transform, Component, 2);

void Transform::InitTypeInfo()
{
    TYPEINFO_VAR(Transform, VariableType::Vector3, mLocalPosition);
    TYPEINFO_VAR(Transform, VariableType::Quaternion, mLocalRotation);
    TYPEINFO_VAR(Transform, VariableType::Vector3, mLocalScale);
}

Transform::Transform(Actor* owner) :
    Component(owner)
{
}

Transform::~Transform()
{
    // The parent would otherwise keep a pointer to a destroyed child.
    if(mParent != nullptr)
    {
        mParent->RemoveChild(this);
    }
    SetDirty();
    mParent = nullptr;

    // Children become roots with their local values unchanged.
    for(Transform* child : mChildren)
    {
        child->mParent = nullptr;
        child->SetDirty();
    }
}

void Transform::SetPosition(const Vector3& position)
{
    mLocalPosition = position;
    SetDirty();
}

void Transform::SetRotation(const Quaternion& rotation)
{
    mLocalRotation = rotation;
    SetDirty();
}

void Transform::SetScale(const Vector3& scale)
{
    mLocalScale = scale;
    SetDirty();
}

void Transform::Translate(const Vector3& offset)
{
    mLocalPosition += offset;
    SetDirty();
}

void Transform::SetWorldPosition(const Vector3& position)
{
    // The stored position is relative to the parent. Under an unrotated, unscaled parent at x =
    // 10, world x = 12 is stored as 2.
    mLocalPosition = mParent != nullptr ? mParent->GetWorldToLocalMatrix().TransformPoint(position) : position;
    SetDirty();
}

void Transform::SetWorldRotation(const Quaternion& rotation)
{
    // World rotation is parent times local, so the parent's inverse on the left leaves the local
    // part.
    mLocalRotation = mParent != nullptr ? Quaternion::Inverse(mParent->GetWorldRotation()) * rotation : rotation;
    SetDirty();
}

Vector3 Transform::GetWorldPosition() const
{
    // The parent's matrix is used because this transform's own matrix already contains
    // mLocalPosition. CalcLocalPosition isn't called here for this transform, only when its matrix
    // is rebuilt.
    return mParent != nullptr ? mParent->GetLocalToWorldMatrix().TransformPoint(mLocalPosition) : mLocalPosition;
}

Quaternion Transform::GetWorldRotation() const
{
    return mParent != nullptr ? mParent->GetWorldRotation() * mLocalRotation : mLocalRotation;
}

Vector3 Transform::GetWorldScale() const
{
    Vector3 scale = mLocalScale;
    for(const Transform* t = mParent; t != nullptr; t = t->mParent)
    {
        scale = scale * t->mLocalScale;
    }
    return scale;
}

// The returned reference is to the cached member, so its contents change with a later rebuild.
// Copy it to keep a snapshot.
const Matrix4& Transform::GetLocalToWorldMatrix()
{
    if(!mLocalToWorldDirty)
    {
        return mLocalToWorldMatrix;
    }
    // Must come before the matrix is built, since an override may change mLocalPosition.
    CalcLocalPosition();
    // Applied right to left: scale, then rotation, then translation, so the position is affected
    // by neither the local scale nor the local rotation.
    Matrix4 matrix = Matrix4::MakeTranslate(mLocalPosition) *
                     Matrix4::MakeRotate(mLocalRotation) *
                     Matrix4::MakeScale(mLocalScale);
    if(mParent != nullptr)
    {
        // The parent rebuilds its own matrix first if it is dirty, and so on up to the nearest
        // clean ancestor or the root.
        matrix = mParent->GetLocalToWorldMatrix() * matrix;
    }
    mLocalToWorldMatrix = matrix;
    mLocalToWorldDirty = false;
    mWorldToLocalDirty = true;
    return mLocalToWorldMatrix;
}

const Matrix4& Transform::GetWorldToLocalMatrix()
{
    if(mWorldToLocalDirty)
    {
        // GetLocalToWorldMatrix may set mWorldToLocalDirty again during a rebuild, so the flag can
        // be cleared only after this call.
        mWorldToLocalMatrix = Matrix4::InverseTransform(GetLocalToWorldMatrix());
        mWorldToLocalDirty = false;
    }
    return mWorldToLocalMatrix;
}

Vector3 Transform::LocalToWorldPoint(const Vector3& point)
{
    return GetLocalToWorldMatrix().TransformPoint(point);
}

Vector3 Transform::WorldToLocalPoint(const Vector3& point)
{
    return GetWorldToLocalMatrix().TransformPoint(point);
}

Vector3 Transform::LocalToWorldDirection(const Vector3& direction)
{
    // A row vector times the inverse matrix is the inverse-transpose rule for normals: with x
    // scaled by 2, direction (1, 0, 0) becomes (0.5, 0, 0). Translation reaches only w, which is
    // dropped.
    Vector4 result = Vector4(direction, 0.0f) * GetWorldToLocalMatrix();
    return Vector3(result.x, result.y, result.z);
}

Vector3 Transform::WorldToLocalDirection(const Vector3& direction)
{
    Vector4 result = Vector4(direction, 0.0f) * GetLocalToWorldMatrix();
    return Vector3(result.x, result.y, result.z);
}

Quaternion Transform::LocalToWorldRotation(const Quaternion& rotation) const
{
    return GetWorldRotation() * rotation;
}

void Transform::Rotate(const Quaternion& rotation, Space space)
{
    if(space == Space::Local)
    {
        // On the right, the new rotation acts about the transform's own axes; on the left, as
        // below, about the world axes.
        mLocalRotation = mLocalRotation * rotation;
    }
    else
    {
        Quaternion world = rotation * GetWorldRotation();
        mLocalRotation = mParent != nullptr ? Quaternion::Inverse(mParent->GetWorldRotation()) * world : world;
    }
    SetDirty();
}

void Transform::Rotate(const Vector3& axis, float angle, Space space)
{
    Rotate(Quaternion(axis, angle), space);
}

void Transform::RotateAround(const Vector3& point, const Quaternion& rotation)
{
    Vector3 world = GetWorldPosition();
    // Turns the offset from the point and adds it back: with the point at x = 5 and the transform
    // at x = 7, a half turn about y gives x = 3.
    SetWorldPosition(point + rotation.Rotate(world - point));
    mLocalRotation = mLocalRotation * rotation;
    SetDirty();
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle)
{
    RotateAround(point, Quaternion(axis, angle));
}

bool Transform::SetParent(Transform* parent)
{
    // Every walk up or down the hierarchy would be endless with a cycle.
    for(const Transform* t = parent; t != nullptr; t = t->mParent)
    {
        if(t == this)
        {
            std::printf("Transform::SetParent: refused to parent a transform under itself or one of its descendants.\n");
            return false;
        }
    }

    // Reached only once the new parent is accepted, so a refusal changes nothing. Local values are
    // kept, so the world placement usually shifts with the new parent.
    if(mParent != nullptr)
    {
        mParent->RemoveChild(this);
    }
    mParent = parent;
    if(mParent != nullptr)
    {
        mParent->AddChild(this);
    }
    SetDirty();
    return true;
}

void Transform::AddChild(Transform* child)
{
    mChildren.push_back(child);
}

void Transform::RemoveChild(Transform* child)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    // A transform that isn't in the list is ignored; erasing keeps the order of the remaining
    // children.
    if(it != mChildren.end())
    {
        mChildren.erase(it);
    }
}

void Transform::SetDirty()
{
    mLocalToWorldDirty = true;
    mWorldToLocalDirty = true;
    // Descendants' cached matrices include this transform's, so they are stale too. The walk
    // doesn't stop at transforms already dirty, so each change costs a visit to the whole subtree.
    for(Transform* child : mChildren)
    {
        child->SetDirty();
    }
}
