/*
 * Places one head of a five-head ring facing the ring's centre, turns it between the headings of a
 * table and stretches its beam to whatever stands in front. Turn records the new index, starts the
 * matching animation and rewinds a timer; the visible rotation happens in OnUpdate, which also
 * refits the beam every frame. The heads share one list of beams, filled by the constructor and
 * cleared by the destructor, so that no ray stops at a beam.
 */
#include "LaserHead.h"

#include <cmath>
#include <string>

#include "Actor.h"
#include "Animator.h"
#include "AssetManager.h"
#include "GameProgress.h"
#include "Heading.h"
#include "PersistState.h"
#include "Quaternion.h"
#include "RQObject.h"
#include "Ray.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Vector3.h"

TYPEINFO_INIT(LaserHead, Component, 11);

void LaserHead::InitTypeInfo()
{
}

namespace
{
const Vector3 cs2HeadsCenter(4.02f, 57.0f, 18.9f);
// Rows are heads, columns are turn positions. The middle column faces the centre from five places
// about 72 degrees apart. Angles wrap at 180: the first row's step from 160.57 to -163.08 is a
// turn of 36.35 degrees, not 323.65.
const float cs2HeadAngles[5][5] = {
    { 160.57f, -163.08f, -145.32f, -126.91f, -90.95f },
    { -126.72f, -90.69f, -72.84f, -54.56f, -18.47f },
    { -54.56f, -18.47f, -0.7f, 16.62f, 53.28f },
    { 17.77f, 53.09f, 71.4f, 89.31f, 125.44f },
    { 89.05f, 125.27f, 143.58f, 161.53f, -162.23f },
};
// The beams found so far; every beam's ray ignores all five.
RQObject* lasers[5] = {};

Vector3 Direction(float radians)
{
    return Vector3::Normalize(Vector3(std::sin(radians), 0.0f, std::cos(radians)));
}

// Variable names count from 1, so head 0 writes Cs2Head1.
std::string HeadVariable(int headIndex)
{
    return "Cs2Head" + std::to_string(headIndex + 1);
}
}

float LaserHead::GetHeadAngle(int headIndex, int turnIndex)
{
    if(headIndex < 0 || headIndex > 4 || turnIndex < 0 || turnIndex > 4)
    {
        return 0.0f;
    }
    return cs2HeadAngles[headIndex][turnIndex];
}

LaserHead::LaserHead(Actor* owner, int headIndex) : Component(owner)
{
    // Only five heads exist; another index is kept inside the table.
    mHeadIndex = (headIndex >= 0 && headIndex <= 4) ? headIndex : 0;
    // The turn index is still 2 here, from its member initializer, so head 0 starts at -145.32
    // degrees.
    const Heading h = Heading::FromDegrees(GetHeadAngle(mHeadIndex, mTurnIndex));
    const Vector3 d = Direction(h.ToRadians());
    RQObject* object = dynamic_cast<RQObject*>(owner);
    if(object != nullptr)
    {
        object->SetHeading(h);
    }
    if(owner != nullptr)
    {
        // Stepping back against the facing direction puts the head 129.5 units from the centre,
        // looking at it. Later turns change only the rotation, so the head pivots on this spot.
        Vector3 position = cs2HeadsCenter + d * -129.5f;
        position.y = 52.0f;
        owner->GetTransform()->SetPosition(position);
    }

    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr)
    {
        mLaser = scene->GetSceneObjectByModelName("cs2laser_0" + std::to_string(mHeadIndex + 1));
    }
    if(mLaser != nullptr)
    {
        lasers[mHeadIndex] = mLaser;
        if(owner != nullptr)
        {
            // The parent is set before the world position, so the beam ends up at that position
            // whatever attaching did to its transform; from then on it turns with the head.
            mLaser->GetTransform()->SetParent(owner->GetTransform());
        }
        Vector3 position = cs2HeadsCenter + d * -128.0f;
        position.y = cs2HeadsCenter.y;
        mLaser->GetTransform()->SetWorldPosition(position);
        mLaser->GetTransform()->SetScale(Vector3(0.2f, 0.2f, 1.0f));
    }
    gGameProgress.SetGameVariable(HeadVariable(mHeadIndex), mTurnIndex);
}

LaserHead::~LaserHead()
{
    // The shared list must not keep a beam that goes with its scene.
    if(mLaser != nullptr && lasers[mHeadIndex] == mLaser)
    {
        // Cleared only while the slot still holds this head's beam, since another head with the
        // same index may have stored its own there.
        lasers[mHeadIndex] = nullptr;
    }
}

void LaserHead::Turn(int step, const std::function<void()>& done)
{
    const int t = mTurnIndex + step;
    // A step past either end changes nothing but still calls done, so a waiting script goes on.
    if(t < 0 || t > 4)
    {
        if(done) { done(); }
        return;
    }
    mTurnIndex = t;
    gGameProgress.SetGameVariable(HeadVariable(mHeadIndex), t);
    // The animation is picked by direction and by the position reached: from 2, a step of 1 plays
    // NadCs2TrnHeadL3 and a step of -1 plays NadCs2TrnHeadR1.
    const std::string name = std::string(step > 0 ? "NadCs2TrnHeadL" : "NadCs2TrnHeadR") + std::to_string(t);
    Animation* animation = gAssetManager.LoadAnimation(name, AssetScope::Scene);
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->GetAnimator() != nullptr)
    {
        scene->GetAnimator()->Start(animation, done);
    }
    else if(done)
    {
        done();
    }
    // Starting below zero holds the head still for 0.8 seconds of the animation; the turn then
    // takes mTurnDuration, so it ends 2.8 seconds after the call.
    mTurnTimer = -0.8f;
}

void LaserHead::SetLaserEnabled(bool enabled)
{
    if(mLaser != nullptr)
    {
        mLaser->SetActive(enabled);
    }
}

bool LaserHead::IsLaserEnabled() const
{
    return mLaser != nullptr && mLaser->IsActive();
}

void LaserHead::OnPersist(PersistState& ps)
{
    ps.Xfer("mTurnIndex", mTurnIndex);
    ps.Xfer("mTurnTimer", mTurnTimer);
    if(ps.IsLoading())
    {
        // A turn position outside the table would index past it.
        if(mTurnIndex < 0 || mTurnIndex > 4)
        {
            mTurnIndex = 2;
        }
        // A timer of minus infinity would never reach the duration, so a value that is not finite
        // counts as a finished turn.
        if(!std::isfinite(mTurnTimer))
        {
            mTurnTimer = mTurnDuration;
        }
        gGameProgress.SetGameVariable(HeadVariable(mHeadIndex), mTurnIndex);
    }
}

void LaserHead::OnUpdate(float deltaTime)
{
    RQObject* object = dynamic_cast<RQObject*>(GetOwner());
    if(object != nullptr && mTurnTimer < mTurnDuration)
    {
        mTurnTimer += deltaTime;
        // Directions are blended instead of angles, so a step across 180 degrees takes the short
        // way. The start is the heading of the moment, not the one the turn began with, so the
        // head closes in faster than linearly and lands on the target at t = 1.
        const Vector3 from = Direction(object->GetHeading().ToRadians());
        const Vector3 to = Direction(Heading::FromDegrees(GetHeadAngle(mHeadIndex, mTurnIndex)).ToRadians());
        float t = mTurnTimer / mTurnDuration;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const Heading h = Heading::FromDirection(Vector3::Lerp(from, to, t));
        object->GetTransform()->SetRotation(Quaternion(Vector3::UnitY, h.ToRadians()));
    }
    UpdateBeam();
}

void LaserHead::UpdateBeam()
{
    Scene* scene = gSceneManager.GetScene();
    if(mLaser == nullptr || GetOwner() == nullptr || scene == nullptr)
    {
        return;
    }
    // Runs after the rotation of the same frame, so the beam follows a turning head without lag.
    const Vector3 forward = GetOwner()->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ);
    const Vector3 beamStart = mLaser->GetTransform()->GetWorldPosition();
    const Vector3 origin = beamStart + forward * 10.0f;
    const SceneRaycastResult result = scene->Raycast(Ray(origin, forward), false, lasers, 5);
    mLaser->GetTransform()->SetScale(GetBeamScale(mLaser->GetTransform()->GetLocalScale(), beamStart, origin, forward,
                                                  result.hit.distance));
}

Vector3 LaserHead::GetBeamScale(const Vector3& scale, const Vector3& beamStart, const Vector3& origin,
                                const Vector3& forward, float distance)
{
    // A ray into open space reports the largest float; the beam then ends far away, but
    // at a finite length its transform can still hold.
    if(!(distance < kMaxBeamLength))
    {
        distance = kMaxBeamLength;
    }
    // The ray starts 10 units ahead of the beam, and the length counts that gap too: a hit at
    // distance 240 gives 250 units and a z scale of 2.5.
    const Vector3 end = origin + forward * distance;
    // The beam model is 100 units long along +Z.
    return Vector3(scale.x, scale.y, (beamStart - end).GetLength() / 100.0f);
}
