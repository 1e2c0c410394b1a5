#include "GameCamera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>

#include <SDL_scancode.h>

#include "ActionBar.h"
#include "ActionManager.h"
#include "AudioListener.h"
#include "Camera.h"
#include "Collisions.h"
#include "Config.h"
#include "CursorManager.h"
#include "Heading.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Mesh.h"
#include "Model.h"
#include "OptionBar.h"
#include "PersistState.h"
#include "Preferences.h"
#include "RQ3UI.h"
#include "RQObject.h"
#include "SaveManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sphere.h"
#include "StringUtil.h"
#include "Submesh.h"
#include "Triangle.h"
#include "VideoPlayer.h"
#include "Tools.h"
#include "UICanvas.h"
#include "VerbManager.h"
#include "Window.h"

namespace
{
    // Just short of straight up or down, where yaw would flip.
    constexpr float kMaxPitch = 1.5607964f;
    constexpr uint32_t kLeftButton = 1;
    constexpr uint32_t kRightButton = 4;
    constexpr float kContactSkin = 0.01f;

    constexpr int kSlidePasses = 2;
    // How much deeper than at the move's start a face may be reached into: rounding.
    constexpr float kDepthTolerance = 1e-3f;

    bool Held(SDL_Scancode a, SDL_Scancode b)
    {
        return gInputManager.IsKeyPressed(a) || gInputManager.IsKeyPressed(b);
    }

    // A bounds triangle as the camera's collision sees it during one move.
    struct BoundsFace
    {
        BoundsFace(const Triangle& triangle, const Vector3& start, float radius) :
            triangle(triangle), normal(triangle.GetNormal(true, true))
        {
            // The faces are one-sided: a sphere whose center starts behind one may cross it.
            depthLimit = SignedDistance(start) < 0.0f ? FLT_MAX : FrontDepth(start, radius);
        }

        float SignedDistance(const Vector3& p) const { return Vector3::Dot(p - triangle.p0, normal); }
        float Distance(const Vector3& p) const { return (triangle.GetClosestPoint(p) - p).GetLength(); }

        // How far a sphere at p reaches into the triangle with its center in front of it.
        float FrontDepth(const Vector3& p, float radius) const
        {
            const float sd = SignedDistance(p);
            return sd < 0.0f || sd >= radius ? 0.0f : std::max(0.0f, radius - Distance(p));
        }

        // Whether a sphere at p, its center in front, reaches in further than the limit allows.
        bool ReachesPastLimit(const Vector3& p, float radius) const
        {
            const float sd = SignedDistance(p);
            // The nearest the center may come; the plane is never further than the triangle.
            const float nearest = radius - depthLimit - kDepthTolerance;
            return sd >= 0.0f && sd < nearest && (triangle.GetClosestPoint(p) - p).GetLengthSq() < nearest * nearest;
        }

        // Whether the straight way from a to b passes through the triangle from its front.
        bool CrossesToBack(const Vector3& a, const Vector3& b) const
        {
            const float da = SignedDistance(a);
            const float db = SignedDistance(b);
            if(!(da >= 0.0f && db < 0.0f))
            {
                return false;
            }
            const Vector3 crossing = a + (b - a) * (da / (da - db));
            return Distance(crossing) < 1e-3f;
        }

        Triangle triangle;
        Vector3 normal;
        // How far into the triangle, from its front, the sphere may reach during the move.
        float depthLimit = 0.0f;
    };

    // The corner of b off the edge it shares with a; null when they share no edge.
    const Vector3* CornerPastSharedEdge(const Triangle& a, const Triangle& b)
    {
        const Vector3* off = nullptr;
        int shared = 0;
        for(const Vector3* q : { &b.p0, &b.p1, &b.p2 })
        {
            const bool onA = (a.p0 - *q).GetLengthSq() < 1e-6f || (a.p1 - *q).GetLengthSq() < 1e-6f ||
                             (a.p2 - *q).GetLengthSq() < 1e-6f;
            shared += onA ? 1 : 0;
            off = onA ? off : q;
        }
        return shared == 2 ? off : nullptr;
    }

    // A sphere overlapping a triangle at the start may reach as deep into the triangles it can slide
    // onto without going deeper into the prop: the rest of the triangle's flat face (it comes nearer
    // the next triangle across their seam) and the faces past that face's convex edges (it comes round
    // the corner). Not past a concave edge: the way out of one side there leads into the other.
    void ShareDepthLimits(std::vector<BoundsFace>& faces, size_t first, size_t end)
    {
        std::vector<float> own;
        for(size_t i = first; i < end; ++i)
        {
            own.push_back(faces[i].depthLimit);
        }
        std::vector<size_t> flat;
        for(size_t i = first; i < end; ++i)
        {
            const float depth = own[i - first];
            if(depth <= 0.0f || depth == FLT_MAX)
            {
                continue;
            }
            flat.assign(1, i);
            for(size_t k = 0; k < flat.size(); ++k)
            {
                const BoundsFace& face = faces[flat[k]];
                for(size_t j = first; j < end; ++j)
                {
                    const Vector3* corner = CornerPastSharedEdge(face.triangle, faces[j].triangle);
                    if(corner == nullptr)
                    {
                        continue;
                    }
                    const float past = face.SignedDistance(*corner);
                    if(std::fabs(past) < 0.01f && Vector3::Dot(face.normal, faces[j].normal) > 0.9999f)
                    {
                        if(std::find(flat.begin(), flat.end(), j) == flat.end())
                        {
                            flat.push_back(j);
                        }
                    }
                    else if(past < 0.0f)
                    {
                        faces[j].depthLimit = std::max(faces[j].depthLimit, depth);
                    }
                }
                faces[flat[k]].depthLimit = std::max(faces[flat[k]].depthLimit, depth);
            }
        }
    }

    // The bounds models' triangles, taken into the camera's space by each mesh's own matrix.
    std::vector<BoundsFace> GatherBoundsFaces(const std::vector<Model*>& bounds, const Vector3& start, float radius)
    {
        std::vector<BoundsFace> faces;
        for(Model* model : bounds)
        {
            if(model == nullptr)
            {
                continue;
            }
            for(Mesh* mesh : model->GetMeshes())
            {
                const Matrix4& toLocal = mesh->GetMeshToLocalMatrix();
                for(Submesh* submesh : mesh->GetSubmeshes())
                {
                    const size_t first = faces.size();
                    const int triangleCount = submesh->GetTriangleCount();
                    for(int i = 0; i < triangleCount; ++i)
                    {
                        Vector3 a;
                        Vector3 b;
                        Vector3 c;
                        if(submesh->GetTriangle(i, a, b, c))
                        {
                            faces.emplace_back(Triangle(toLocal.TransformPoint(a), toLocal.TransformPoint(b),
                                                        toLocal.TransformPoint(c)), start, radius);
                        }
                    }
                    ShareDepthLimits(faces, first, faces.size());
                }
            }
        }
        return faces;
    }
}

GameCamera::GameCamera() : Actor("Camera")
{
    mCamera = AddComponent<Camera>();
    AddComponent<AudioListener>();
    gRQ3UI.GetVideoPlayer()->SetAllowSkip(false);
    mOptionBar = new OptionBar();
}

GameCamera::~GameCamera()
{
    // The player may have gone first (shutdown); never make a new one here.
    if(VideoPlayer* player = gRQ3UI.GetExistingVideoPlayer())
    {
        player->SetAllowSkip(true);
    }
}

Quaternion GameCamera::RotationFromYawPitch(float yaw, float pitch)
{
    return Quaternion(Vector3::UnitY, yaw) * Quaternion(Vector3::UnitX, pitch);
}

void GameCamera::SetAngle(const Vector2& yawPitch)
{
    SetAngle(yawPitch.x, yawPitch.y);
}

void GameCamera::SetAngle(float yaw, float pitch)
{
    mYaw = yaw;
    mPitch = pitch;
    GetTransform()->SetRotation(RotationFromYawPitch(mYaw, mPitch));
}

void GameCamera::Glide(const Vector3& position, const Vector2& yawPitch, std::function<void()> callback)
{
    mGliding = true;
    mGlideCallback = std::move(callback);
    mGlidePosition = position;
    mGlideRotation = RotationFromYawPitch(yawPitch.x, yawPitch.y);
    mGlideStartPos = GetTransform()->GetLocalPosition();
    mGlideStartRot = GetTransform()->GetLocalRotation();
    mYaw = yawPitch.x;
    mPitch = yawPitch.y;
    mGlideTimer = 0.0f;
    mInspectNoun.clear();
}

void GameCamera::Inspect(const std::string& noun, const Vector3& position, const Vector2& yawPitch,
                         const std::function<void()>& callback)
{
    mInspectStartPos = GetTransform()->GetLocalPosition();
    mInspectStartYawPitch = Vector3(mYaw, mPitch, 0.0f);
    Glide(position, yawPitch, callback);
    mInspectNoun = noun;
}

void GameCamera::Uninspect(const std::function<void()>& callback)
{
    if(mInspectNoun.empty())
    {
        if(callback)
        {
            callback();
        }
        return;
    }
    Glide(mInspectStartPos, Vector2(mInspectStartYawPitch.x, mInspectStartYawPitch.y), callback);
    mInspectNoun.clear();
}

Ray GameCamera::GetSceneRayAtMousePos() const
{
    const Vector2& mouse = gInputManager.GetMousePosition();
    const Vector3 nearPoint = mCamera->ScreenToWorldPoint(mouse, 0.0f);
    const Vector3 farPoint = mCamera->ScreenToWorldPoint(mouse, 1.0f);
    return Ray(nearPoint, Vector3::Normalize(farPoint - nearPoint));
}

RQObject* GameCamera::RaycastIntoScene(bool interactiveOnly) const
{
    return RaycastIntoScene(GetSceneRayAtMousePos(), interactiveOnly);
}

RQObject* GameCamera::RaycastIntoScene(const Ray& ray, bool interactiveOnly) const
{
    Scene* scene = gSceneManager.GetScene();
    return scene != nullptr ? scene->Raycast(ray, interactiveOnly).object : nullptr;
}

bool GameCamera::IsSceneInteractAllowed() const
{
    return mSceneInteractEnabled && !gActionManager.IsActionPlaying() && !gInputManager.IsMouseLocked() &&
           UICanvas::GetMouseOverWidget() == nullptr;
}

void GameCamera::SaveFov()
{
    mSavedCameraFOV = mCamera->GetCameraFovRadians();
}

void GameCamera::RestoreFov()
{
    mCamera->SetCameraFovRadians(mSavedCameraFOV);
}

void GameCamera::AddBounds(Model* model)
{
    mBounds.push_back(model);
}

void GameCamera::RemoveBounds(Model* model)
{
    auto it = std::find(mBounds.begin(), mBounds.end(), model);
    if(it != mBounds.end())
    {
        mBounds.erase(it);
    }
}

bool GameCamera::IsCameraGlideEnabled()
{
    return gSaveManager.GetPrefs()->Get(Preferences::kCameraGlide);
}

void GameCamera::SetCameraGlideEnabled(bool enabled)
{
    gSaveManager.GetPrefs()->Set(Preferences::kCameraGlide, enabled);
}

bool GameCamera::AreCinematicsEnabled()
{
    return gSaveManager.GetPrefs()->Get(Preferences::kCinematics);
}

void GameCamera::SetCinematicsEnabled(bool enabled)
{
    gSaveManager.GetPrefs()->Set(Preferences::kCinematics, enabled);
}

void GameCamera::OnPersist(PersistState& ps)
{
    Vector3 position = GetTransform()->GetLocalPosition();
    ps.Xfer("position", position);
    if(ps.IsLoading())
    {
        GetTransform()->SetPosition(position);
    }
    ps.Xfer("mForcedCinematicMode", mForcedCinematicMode);
    ps.Xfer("mSavedCameraFOV", mSavedCameraFOV);
    ps.Xfer("mSceneInteractEnabled", mSceneInteractEnabled);
    ps.Xfer("mYaw", mYaw);
    ps.Xfer("mPitch", mPitch);
    ps.Xfer("mHeight", mHeight);
    ps.Xfer("mIgnoreFloor", mIgnoreFloor);
    ps.Xfer("mBoundsEnabled", mBoundsEnabled);
    ps.Xfer("mGliding", mGliding);
    ps.Xfer("mGlideStartPos", mGlideStartPos);
    ps.Xfer("mGlideStartRot", mGlideStartRot);
    ps.Xfer("mGlidePosition", mGlidePosition);
    ps.Xfer("mGlideRotation", mGlideRotation);
    ps.Xfer("mGlideTimer", mGlideTimer);
    ps.Xfer("mInspectNoun", mInspectNoun);
    ps.Xfer("mInspectStartPos", mInspectStartPos);
    ps.Xfer("mInspectStartYawPitch", mInspectStartYawPitch);
    if(ps.IsLoading())
    {
        // The callback belonged to the run that saved.
        mGlideCallback = nullptr;
    }
}

void GameCamera::OnUpdate(float deltaTime)
{
    if(mSceneActive)
    {
        SceneUpdate(deltaTime);
        if(!mGliding)
        {
            GetTransform()->SetRotation(RotationFromYawPitch(mYaw, mPitch));
        }
    }

    // The release that ends a drag must not count as a right click.
    ActionBar* actionBar = gActionManager.GetActionBar();
    const bool actionBarShowing = actionBar != nullptr && actionBar->IsShowing();
    if(!mMouseLookActive)
    {
        if(gInputManager.IsMouseButtonTrailingEdge(kRightButton) && actionBarShowing && !actionBar->IsModal())
        {
            actionBar->Dismiss();
        }
        else if(gInputManager.IsMouseButtonTrailingEdge(kRightButton) && mSceneActive && mOptionBar != nullptr &&
                mOptionBar->CanShow() && !actionBarShowing)
        {
            mOptionBar->Show();
        }
    }
    else if(!gInputManager.IsMouseButtonPressed(kLeftButton) && !gInputManager.IsMouseButtonPressed(kRightButton))
    {
        mMouseLookActive = false;
    }

    if(gInputManager.GetTextInput() != nullptr)
    {
        return;
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_I) && !gActionManager.IsActionPlaying())
    {
        if(mSceneActive)
        {
            gInventoryManager.ShowInventory();
        }
        else if(gInventoryManager.IsInventoryShowing())
        {
            gInventoryManager.HideInventory();
        }
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_P) && mSceneActive)
    {
        gRQ3UI.ShowPauseScreen();
        std::cout << "Pos: " << GetTransform()->GetLocalPosition() << ", Heading: "
                  << Heading::FromQuaternion(GetTransform()->GetLocalRotation()) << std::endl;
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE))
    {
        // Showing is asked again: a right click this frame may have dismissed the bar.
        VideoPlayer* player = gRQ3UI.GetExistingVideoPlayer();
        if(actionBar != nullptr && actionBar->IsShowing() && !actionBar->IsModal())
        {
            actionBar->Dismiss();
        }
        else if(mOptionBar != nullptr && mOptionBar->IsActive())
        {
            mOptionBar->Hide();
        }
        else if(player != nullptr && player->IsPlaying())
        {
            player->Stop();
        }
        else if(!gActionManager.IsSkippingCurrentAction())
        {
            Scene* scene = gSceneManager.GetScene();
            if(scene != nullptr)
            {
                scene->SkipCurrentAction();
            }
        }
    }
}

float GameCamera::GetFloorY(const Vector3& position) const
{
    if(mIgnoreFloor)
    {
        return 0.0f;
    }
    Scene* scene = gSceneManager.GetScene();
    return scene != nullptr ? scene->GetFloorY(position) : 0.0f;
}

void GameCamera::SceneUpdate(float deltaTime)
{
    Transform* transform = GetTransform();
    if(mGliding)
    {
        float t = mGlideDuration > 0.0f ? std::clamp(mGlideTimer / mGlideDuration, 0.0f, 1.0f) : 1.0f;
        if(!IsCameraGlideEnabled())
        {
            t = 1.0f;
        }
        Quaternion rotation;
        Quaternion::Slerp(rotation, mGlideStartRot, mGlideRotation, t);
        transform->SetPosition(Vector3::Lerp(mGlideStartPos, mGlidePosition, t));
        transform->SetRotation(rotation);
        mGlideTimer += deltaTime;
        if(t >= 1.0f)
        {
            mGliding = false;
            if(mGlideCallback)
            {
                // A copy: the callback may start the next glide.
                std::function<void()> callback = mGlideCallback;
                callback();
            }
        }
        return;
    }

    mHeight = transform->GetLocalPosition().y - GetFloorY(transform->GetLocalPosition());
    SceneUpdateMovement(deltaTime);
    if(gSceneManager.GetScene() != nullptr)
    {
        Vector3 position = transform->GetLocalPosition();
        position.y = GetFloorY(position) + mHeight;
        transform->SetPosition(position);
    }
    SceneUpdateInteract(deltaTime);
    if(!gInputManager.IsMouseButtonPressed(kLeftButton))
    {
        gInputManager.UnlockMouse();
    }
}

void GameCamera::SceneUpdateMovement(float deltaTime)
{
    const bool allowed = Tools::Active() ||
                         (!mForcedCinematicMode && (!gActionManager.IsActionPlaying() || !AreCinematicsEnabled()));
    if(!allowed)
    {
        return;
    }

    float forward = 0.0f;
    float strafe = 0.0f;
    float rise = 0.0f;
    float yawRate = 0.0f;
    float pitchRate = 0.0f;
    const float M = mMoveSpeed;
    const float R = mTurnSpeed;
    const bool shift = Held(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
    const bool ctrl = Held(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
    const bool alt = Held(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);

    if(gInputManager.GetTextInput() == nullptr)
    {
        // +1 for W/Up, -1 for S/Down (W wins); D/Right and A/Left cancel.
        const int vertical = Held(SDL_SCANCODE_W, SDL_SCANCODE_UP) ? 1 : (Held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN) ? -1 : 0);
        const int horizontal = (Held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) ? 1 : 0) - (Held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT) ? 1 : 0);
        if(shift)
        {
            pitchRate += vertical * R;
            yawRate += horizontal * R;
        }
        else if(ctrl)
        {
            rise += vertical * M;
            strafe += horizontal * M;
        }
        else
        {
            forward += vertical * M;
            yawRate += horizontal * R;
        }
    }

    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_SPACE))
    {
        mPitch = 0.0f;
        mHeight = mDefaultHeight;
    }

    if(!gInputManager.IsMouseButtonPressed(kLeftButton))
    {
        mDragPending = false;
    }
    else if(UICanvas::GetMouseOverWidget() == nullptr)
    {
        if(gInputManager.IsMouseButtonLeadingEdge(kLeftButton))
        {
            mDragStartPos = gInputManager.GetMousePosition();
            mDragPending = true;
        }
        else if(mDragPending && (gInputManager.GetMousePosition() - mDragStartPos).GetLengthSq() > 25.0f)
        {
            mMouseLookActive = true;
            gInputManager.LockMouse();
        }

        if(gInputManager.IsMouseLocked())
        {
            const Vector2 d = gInputManager.GetMouseDelta() / mMouseDivisor;
            if(shift)
            {
                pitchRate += d.y * R;
                yawRate += d.x * R;
            }
            else if(gInputManager.IsMouseButtonPressed(kRightButton) || ctrl)
            {
                rise += d.y * M;
                strafe += d.x * M;
            }
            else
            {
                yawRate += d.x * R;
                forward += d.y * M;
            }
        }
    }

    if(alt)
    {
        forward *= mFastMultiplier;
        strafe *= mFastMultiplier;
        rise *= mFastMultiplier;
        yawRate *= mFastMultiplier;
        pitchRate *= mFastMultiplier;
    }

    Transform* transform = GetTransform();
    const Vector3 position = transform->GetLocalPosition();
    const Quaternion& rotation = transform->GetLocalRotation();
    Vector3 forwardDir = rotation.Rotate(Vector3::UnitZ);
    forwardDir.y = 0.0f;
    forwardDir = Vector3::Normalize(forwardDir);
    const Vector3 rightDir = rotation.Rotate(Vector3::UnitX);

    Vector3 target = position + forwardDir * forward * deltaTime + rightDir * strafe * deltaTime;
    target.y = GetFloorY(target) + mHeight + rise * deltaTime;

    const Vector3 move = target - position;
    const Vector3 newPosition = ResolveCollisions(position, move);
    transform->SetPosition(newPosition);
    // The height the bounds let the camera reach: from the target's, a ceiling or a floor
    // that stopped the camera would be undone by the floor following that comes next.
    mHeight = newPosition.y - GetFloorY(newPosition);

    mYaw += yawRate * deltaTime;
    mPitch = std::clamp(mPitch - pitchRate * deltaTime, -kMaxPitch, kMaxPitch);
    // The player's own moves keep an inspection, so that its way back stays offered after
    // a drag or a key's move: only another glide ends it.
}

Vector3 GameCamera::ResolveCollisions(const Vector3& start, const Vector3& move) const
{
    if(mBounds.empty() || !mBoundsEnabled || gInputManager.IsKeyPressed(SDL_SCANCODE_SPACE) ||
       move.GetLengthSq() < 1e-6f)
    {
        return start + move;
    }

    const float radius = mCollisionRadius;
    const std::vector<BoundsFace> faces = GatherBoundsFaces(mBounds, start, radius);
    // A place the camera may take: no face's front is reached further into than at the start, and
    // the way there from the start runs through no face from its front.
    auto allowed = [&](const Vector3& to) {
        return std::none_of(faces.begin(), faces.end(), [&](const BoundsFace& face) {
            return face.ReachesPastLimit(to, radius) || face.CrossesToBack(start, to);
        });
    };

    // Contacts are kept this far off the surface, so that rounding in the next sweep
    // cannot start the sphere behind it.
    const float contactRadius = radius + kContactSkin;
    Vector3 position = start;
    Vector3 velocity = move;
    for(int pass = 0; pass < kSlidePasses && velocity != Vector3::Zero; ++pass)
    {
        const Sphere sphere(position, radius);
        float nearest = 1.0f;
        const BoundsFace* hitFace = nullptr;
        Vector3 hitNormal;
        // How near the center lies to a face it is in front of; found only when asked.
        float frontGap = -1.0f;
        for(const BoundsFace& face : faces)
        {
            float fraction = 0.0f;
            Vector3 normal;
            if(!Collide::SphereTriangle(sphere, face.triangle, velocity, fraction, normal))
            {
                continue;
            }
            // Already cutting the plane: a contact only when the sphere touches the triangle
            // itself. The fraction is kept for the choice: the face it cut first wins over an
            // edge it overlaps now (at 0), such as the seam of the face's other triangle.
            Vector3 push;
            if(fraction < 0.0f && !Intersect::TestSphereTriangle(Sphere(position, contactRadius), face.triangle, push))
            {
                continue;
            }
            // A center behind the face is inside the prop only when this face is the nearest; a
            // nearer face it is in front of means the sphere reaches this one through a thin prop,
            // from the other side.
            const float behind = face.SignedDistance(position);
            if(fraction < 0.0f && behind < 0.0f)
            {
                if(frontGap < 0.0f)
                {
                    frontGap = FLT_MAX;
                    for(const BoundsFace& other : faces)
                    {
                        if(other.SignedDistance(position) >= 0.0f)
                        {
                            frontGap = std::min(frontGap, other.Distance(position));
                        }
                    }
                }
                if(frontGap < -behind)
                {
                    continue;
                }
            }
            if(fraction < nearest)
            {
                nearest = fraction;
                hitNormal = normal;
                hitFace = &face;
            }
        }

        // A sphere already in contact stops where it is; backing up along a grazing move would
        // throw it far along the face.
        const Vector3 before = position;
        const Vector3 reached = position + velocity * std::max(nearest, 0.0f);
        if(hitFace == nullptr)
        {
            // A move the sweep let through but that would go in stays where it is.
            if(allowed(reached))
            {
                position = reached;
            }
            break;
        }
        // Out of the contact triangle to the skin's distance. A face contact goes to the face's
        // front: a center behind the face would be pushed away from it on the far side, through
        // the wall. An edge or corner contact (its normal is not the face's) goes straight out of
        // the triangle along its normal; the face's plane would throw it over the edge.
        // A push that would take the sphere deeper into another face, or through one, is not
        // made: at a sharp edge or between two close faces the way out of one leads into the other.
        const float behind = hitFace->SignedDistance(reached);
        Vector3 pushed = reached;
        Vector3 push;
        if(behind < 0.0f && hitNormal == hitFace->normal)
        {
            pushed += hitFace->normal * (contactRadius - behind);
        }
        else if(Intersect::TestSphereTriangle(Sphere(reached, contactRadius), hitFace->triangle, push))
        {
            pushed += push;
        }
        if(allowed(pushed))
        {
            position = pushed;
        }
        else if(allowed(reached))
        {
            position = reached;
        }
        // Slide: what is left of the move, flattened onto the contact plane.
        const Vector3 n = Vector3::Normalize(hitNormal);
        const Vector3 desired = before + velocity;
        const Vector3 onPlane = desired - n * Vector3::Dot(desired - position, n);
        velocity = onPlane - position;
    }
    return position;
}

void GameCamera::SceneUpdateInteract(float)
{
    if(!IsSceneInteractAllowed())
    {
        mHoveredNoun.clear();
        return;
    }
    Scene* scene = gSceneManager.GetScene();
    if(scene == nullptr)
    {
        return;
    }
    const Ray ray = GetSceneRayAtMousePos();
    RQObject* object = scene->Raycast(ray, true).object;
    if(object == nullptr)
    {
        gCursorManager.UseDefaultCursor(0);
        mHoveredNoun.clear();
    }
    else if(!StringUtil::EqualsIgnoreCase(object->GetNoun(), mHoveredNoun))
    {
        // The cursor is asked for once per object pointed at; it stays until another is.
        Cursor* cursor = object->GetVerb().empty() ? nullptr : gVerbManager.GetVerbIcon(object->GetVerb()).mCursor;
        if(cursor != nullptr)
        {
            gCursorManager.UseCustomCursor(cursor, 1);
        }
        else
        {
            gCursorManager.UseHighlightCursor(1);
        }
        mHoveredNoun = object->GetNoun();
    }

    if(gInputManager.IsMouseButtonTrailingEdge(kLeftButton))
    {
        scene->Interact(ray, object);
    }
}
