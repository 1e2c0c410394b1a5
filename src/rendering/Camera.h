#pragma once
#include "Component.h"
#include "Frustum.h"
#include "Matrix4.h"
#include "Vector2.h"
#include "Vector3.h"

// Turns its actor's transform into the view and projection matrices the renderer
// draws with. The most recently constructed camera is the renderer's camera.
class Camera : public Component
{
    TYPEINFO_SUB(Camera, Component);
public:
    // Defaults, owned by nobody, and not the renderer's camera.
    explicit Camera(TypeInfoNewTag);
    explicit Camera(Actor* owner);
    ~Camera() override;

    Matrix4 GetLookAtMatrix() const;
    // The view's rotation without its translation (for the skybox).
    Matrix4 GetLookAtMatrixNoTranslate() const;
    // From the field of view, the window's aspect and the planes.
    Matrix4 GetProjectionMatrix() const;
    Frustum GetWorldSpaceViewFrustum() const;

    // Depth 0 gives a point on the near plane, 1 on the far plane.
    Vector3 ScreenToWorldPoint(const Vector2& screenPoint, float depth) const;
    static Vector3 ScreenToWorldPoint(const Vector2& screenPoint, float depth, const Matrix4& viewMatrix,
                                      const Matrix4& projectionMatrix);

    float GetCameraFovRadians() const { return mFovRadians; }
    // Clamped to 0..pi; NaN stores 0.
    void SetCameraFovRadians(float radians);
    void SetCameraFovDegrees(float degrees);

    float GetNearClipPlaneDistance() const { return mNearClipPlane; }
    void SetNearClipPlaneDistance(float distance) { mNearClipPlane = distance; }
    float GetFarClipPlaneDistance() const { return mFarClipPlane; }
    void SetFarClipPlaneDistance(float distance) { mFarClipPlane = distance; }

private:
    // Vertical, in radians.
    float mFovRadians = 1.0472f;
    float mNearClipPlane = 8.0f;
    float mFarClipPlane = 24000.0f;

    void GetAxes(Vector3& eye, Vector3& forward, Vector3& up) const;
};
