#pragma once
#include "Component.h"
#include "Vector3.h"

class MeshRenderer;

// Turns its actor about the vertical axis to the player camera's yaw each frame, shifting
// the actor so that the model's pivot (measured once) stays where it was: the picture
// swivels about its own pivot.
class Billboard : public Component
{
    TYPEINFO_SUB(Billboard, Component);
public:
    // Finds the renderer, measures the pivot and faces the camera at once.
    explicit Billboard(Actor* owner);
    // For the type record's factory: no renderer, zero pivot.
    explicit Billboard(TypeInfoNewTag) : Component(nullptr) { }

    // The pivot's current world position.
    Vector3 GetRotatePosition() const;

    // Turns the owner to the heading of the direction and brings the pivot back.
    void FaceDirection(const Vector3& direction);

protected:
    // Faces the current scene camera's forward direction (+Z without one).
    void OnLateUpdate(float deltaTime) override;

private:
    MeshRenderer* mMeshRenderer = nullptr;
    Vector3 mRotatePosition;
};
