#include "GameCamera.h"

#include "Camera.h"
#include "Quaternion.h"
#include "Transform.h"
#include "Vector3.h"

GameCamera::GameCamera() : Actor("Camera")
{
    mCamera = AddComponent<Camera>();
}

void GameCamera::SetAngle(const Vector2& angle)
{
    mAngle = angle;
    // Turn about world up, then tilt about the turned X axis.
    const Quaternion turn(Vector3::UnitY, angle.x);
    const Quaternion tilt(Vector3::UnitX, angle.y);
    GetTransform()->SetRotation(turn * tilt);
}
