/*
 * Derives view and projection matrices from the owning actor's transform, the window size and the
 * lens settings. Each call computes them afresh, so nothing here goes stale when the actor moves
 * or the window is resized. The renderer holds a plain pointer to one camera, which construction
 * sets and destruction clears.
 */
#include "Camera.h"

#include "Actor.h"
#include "Quaternion.h"
#include "RenderTransforms.h"
#include "Renderer.h"
#include "Transform.h"
#include "Window.h"

TYPEINFO_INIT(Camera, Component, 12);

void Camera::InitTypeInfo()
{
}

Camera::Camera(TypeInfoNewTag) :
    Component(nullptr)
{
}

Camera::Camera(Actor* owner) :
    Component(owner)
{
    gRenderer.SetCamera(this);
}

Camera::~Camera()
{
    // A newer camera may have taken over since, and destroying an older one must not unset it.
    if(gRenderer.GetCamera() == this)
    {
        gRenderer.SetCamera(nullptr);
    }
}

void Camera::GetAxes(Vector3& eye, Vector3& forward, Vector3& up) const
{
    // These defaults stand for a camera without an owner: at the origin, looking along +Z with +Y
    // up.
    eye = Vector3::Zero;
    forward = Vector3::UnitZ;
    up = Vector3::UnitY;
    if(mOwner != nullptr)
    {
        const Transform* transform = mOwner->GetTransform();
        eye = transform->GetLocalPosition();
        forward = transform->GetLocalRotation().Rotate(Vector3::UnitZ);
        up = transform->GetLocalRotation().Rotate(Vector3::UnitY);
    }
}

Matrix4 Camera::GetLookAtMatrix() const
{
    Vector3 eye;
    Vector3 forward;
    Vector3 up;
    GetAxes(eye, forward, up);
    return RenderTransforms::MakeLookAt(eye, eye + forward, up);
}

Matrix4 Camera::GetLookAtMatrixNoTranslate() const
{
    Vector3 eye;
    Vector3 forward;
    Vector3 up;
    GetAxes(eye, forward, up);
    return RenderTransforms::MakeLookAt(Vector3::Zero, forward, up);
}

Matrix4 Camera::GetProjectionMatrix() const
{
    const Window::Resolution& resolution = Window::GetResolution();
    const float aspect = static_cast<float>(resolution.width) / static_cast<float>(resolution.height);
    return RenderTransforms::MakePerspective(mFovRadians, aspect, mNearClipPlane, mFarClipPlane);
}

Frustum Camera::GetWorldSpaceViewFrustum() const
{
    // The view matrix stands on the right because it applies first, taking world space to camera
    // space before projection.
    return Frustum(GetProjectionMatrix() * GetLookAtMatrix());
}

Vector3 Camera::ScreenToWorldPoint(const Vector2& screenPoint, float depth) const
{
    return ScreenToWorldPoint(screenPoint, depth, GetLookAtMatrix(), GetProjectionMatrix());
}

Vector3 Camera::ScreenToWorldPoint(const Vector2& screenPoint, float depth, const Matrix4& viewMatrix,
                                   const Matrix4& projectionMatrix)
{
    const Window::Resolution& resolution = Window::GetResolution();
    const Vector4 ndc = RenderTransforms::ScreenPointToNDCPoint(screenPoint, depth, static_cast<float>(resolution.width),
                                                                static_cast<float>(resolution.height));
    // Inverting the combined matrix runs the projection backwards; the result is homogeneous, so
    // dividing by w is what yields a real position.
    const Vector4 world = Matrix4::Inverse(projectionMatrix * viewMatrix) * ndc;
    return Vector3(world.x / world.w, world.y / world.w, world.z / world.w);
}

void Camera::SetCameraFovRadians(float radians)
{
    // Written so that NaN fails the first test.
    if(!(radians > 0.0f))
    {
        mFovRadians = 0.0f;
    }
    else if(radians > 3.1415927f)
    {
        mFovRadians = 3.1415927f;
    }
    else
    {
        mFovRadians = radians;
    }
}

void Camera::SetCameraFovDegrees(float degrees)
{
    // NaN fails this comparison as well and so stores 0.
    if(!(degrees > 0.0f))
    {
        mFovRadians = 0.0f;
    }
    else if(degrees > 180.0f)
    {
        mFovRadians = 3.1415927f;
    }
    else
    {
        // Degrees times pi/180: 60 gives about 1.0472, the default field of view.
        mFovRadians = degrees * 0.017453292f;
    }
}
