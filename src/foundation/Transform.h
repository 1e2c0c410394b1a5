#pragma once
#include <vector>

#include "Component.h"
#include "Matrix4.h"
#include "Quaternion.h"
#include "Vector3.h"

// Places an actor: local position, rotation and scale relative to a parent transform, with
// cached local-to-world and world-to-local matrices. Every change marks the transform and
// its whole subtree dirty; a matrix is rebuilt only when asked for.
class Transform : public Component
{
    TYPEINFO_SUB(Transform, Component);
public:
    enum class Space
    {
        Local = 0,
        World = 1
    };

    explicit Transform(Actor* owner = nullptr);
    ~Transform() override;

    const Vector3& GetLocalPosition() const { return mLocalPosition; }
    const Quaternion& GetLocalRotation() const { return mLocalRotation; }
    const Vector3& GetLocalScale() const { return mLocalScale; }
    Transform* GetParent() const { return mParent; }
    const std::vector<Transform*>& GetChildren() const { return mChildren; }

    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetScale(const Vector3& scale);
    // The offset is in the parent's space.
    void Translate(const Vector3& offset);

    void SetWorldPosition(const Vector3& position);
    void SetWorldRotation(const Quaternion& rotation);
    Vector3 GetWorldPosition() const;
    Quaternion GetWorldRotation() const;
    // Product of the local scales up the chain; rotations are not taken into account.
    Vector3 GetWorldScale() const;

    const Matrix4& GetLocalToWorldMatrix();
    const Matrix4& GetWorldToLocalMatrix();

    Vector3 LocalToWorldPoint(const Vector3& point);
    Vector3 WorldToLocalPoint(const Vector3& point);
    // Directions are carried as surface normals are (not normalised).
    Vector3 LocalToWorldDirection(const Vector3& direction);
    Vector3 WorldToLocalDirection(const Vector3& direction);
    Quaternion LocalToWorldRotation(const Quaternion& rotation) const;

    void Rotate(const Quaternion& rotation, Space space);
    void Rotate(const Vector3& axis, float angle, Space space);
    void RotateAround(const Vector3& point, const Quaternion& rotation);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);

    // Moves this transform under a new parent (null: a root). Refuses, with a message, a
    // parent that is this transform or one of its descendants, which would make a cycle.
    bool SetParent(Transform* parent);

    // Bookkeeping for SetParent and the destructor; nothing else changes.
    void AddChild(Transform* child);
    void RemoveChild(Transform* child);

    // Marks both matrices of this transform and every descendant dirty.
    void SetDirty();

    // Refreshes the local position before a matrix rebuild; layouts override it.
    virtual void CalcLocalPosition() { }

protected:
    Vector3 mLocalPosition;
    Quaternion mLocalRotation;
    Vector3 mLocalScale = Vector3::One;

private:
    Matrix4 mLocalToWorldMatrix;
    Matrix4 mWorldToLocalMatrix;
    bool mLocalToWorldDirty = true;
    bool mWorldToLocalDirty = true;

    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
};
