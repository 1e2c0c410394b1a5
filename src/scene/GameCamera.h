#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Actor.h"
#include "Quaternion.h"
#include "Ray.h"
#include "Vector2.h"
#include "Vector3.h"

class Camera;
class Model;
class OptionBar;
class PersistState;
class RQObject;

// The player's free camera in a scene: the actor "Camera". Keys and mouse drags move and
// turn it at a constant height above the floor; it slides along bounds models, glides to
// places scripts and inspection ask for, and carries the 3D sound listener.
// It builds the scene's option bar, which a right click opens and Escape closes.
class GameCamera : public Actor
{
public:
    // While the camera exists, Escape reaches it instead of the video player's own handling:
    // the camera stops a movie itself before it would skip the action.
    GameCamera();
    ~GameCamera() override;

    void SetAngle(const Vector2& yawPitch);
    void SetAngle(float yaw, float pitch);
    Vector2 GetAngle() const { return Vector2(mYaw, mPitch); }

    // Any earlier glide's callback is dropped uncalled.
    void Glide(const Vector3& position, const Vector2& yawPitch, std::function<void()> callback);
    void Inspect(const std::string& noun, const Vector3& position, const Vector2& yawPitch,
                 const std::function<void()>& callback);
    // Glides back to where the inspection started; not inspecting: the callback runs at once.
    void Uninspect(const std::function<void()>& callback);

    // From the mouse position into the scene through this camera.
    Ray GetSceneRayAtMousePos() const;
    // The scene object under the mouse, or along the ray; null without a scene.
    RQObject* RaycastIntoScene(bool interactiveOnly) const;
    RQObject* RaycastIntoScene(const Ray& ray, bool interactiveOnly) const;
    bool IsSceneInteractAllowed() const;

    void SaveFov();
    void RestoreFov();

    void AddBounds(Model* model);
    void RemoveBounds(Model* model);
    const std::vector<Model*>& GetBounds() const { return mBounds; }
    void SetBoundsEnabled(bool enabled) { mBoundsEnabled = enabled; }
    void SetIgnoreFloor(bool ignore) { mIgnoreFloor = ignore; }

    void SetForcedCinematicMode(bool forced) { mForcedCinematicMode = forced; }
    bool IsForcedCinematicMode() const { return mForcedCinematicMode; }
    void SetSceneInteractEnabled(bool enabled) { mSceneInteractEnabled = enabled; }
    // False while the scene is paused: no moving, gliding or pointing.
    void SetSceneActive(bool active) { mSceneActive = active; }
    bool IsSceneActive() const { return mSceneActive; }

    Camera* GetCamera() const { return mCamera; }
    OptionBar* GetOptionBar() const { return mOptionBar; }
    const std::string& GetInspectNoun() const { return mInspectNoun; }
    bool IsGliding() const { return mGliding; }
    const std::string& GetHoveredNoun() const { return mHoveredNoun; }
    float GetHeight() const { return mHeight; }

    // "Camera Glide" and "Cinematics" of the player's preferences, section "Engine".
    static bool IsCameraGlideEnabled();
    static void SetCameraGlideEnabled(bool enabled);
    static bool AreCinematicsEnabled();
    static void SetCinematicsEnabled(bool enabled);

    // The field of view, the bounds and a glide's callback are not saved.
    void OnPersist(PersistState& ps);

protected:
    void OnUpdate(float deltaTime) override;

private:
    Camera* mCamera = nullptr;
    // An actor of the scene, deleted with it.
    OptionBar* mOptionBar = nullptr;
    std::string mHoveredNoun;
    bool mSceneActive = true;
    bool mForcedCinematicMode = false;
    float mSavedCameraFOV = 0.0f;
    bool mSceneInteractEnabled = true;

    float mMoveSpeed = 500.0f;
    float mFastMultiplier = 2.0f;
    float mTurnSpeed = 3.14159265f;
    float mMouseDivisor = 12.0f;
    float mCollisionRadius = 16.0f;

    float mYaw = 0.0f;
    float mPitch = 0.0f;

    Vector2 mDragStartPos;
    bool mDragPending = false;
    bool mMouseLookActive = false;

    float mDefaultHeight = 60.0f;
    float mHeight = 60.0f;
    bool mIgnoreFloor = false;

    std::vector<Model*> mBounds;
    bool mBoundsEnabled = true;

    bool mGliding = false;
    Vector3 mGlideStartPos;
    Quaternion mGlideStartRot = Quaternion::Identity;
    Vector3 mGlidePosition;
    Quaternion mGlideRotation = Quaternion::Identity;
    float mGlideDuration = 0.25f;
    float mGlideTimer = 0.0f;
    std::function<void()> mGlideCallback;

    std::string mInspectNoun;
    Vector3 mInspectStartPos;
    Vector3 mInspectStartYawPitch;

    void SceneUpdate(float deltaTime);
    void SceneUpdateMovement(float deltaTime);
    void SceneUpdateInteract(float deltaTime);
    Vector3 ResolveCollisions(const Vector3& start, const Vector3& move) const;
    float GetFloorY(const Vector3& position) const;
    static Quaternion RotationFromYawPitch(float yaw, float pitch);
};
