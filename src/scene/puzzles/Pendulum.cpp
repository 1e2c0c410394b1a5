#include "Pendulum.h"

#include <cmath>
#include <cstdio>

#include "Heading.h"
#include "PersistState.h"
#include "Quaternion.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneManager.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kSector = kPi / 12.0f;
constexpr float kRingRadius = 800.0f;
constexpr float kPendulumLength = 2000.0f;

int Wrap24(int i)
{
    return ((i % 24) + 24) % 24;
}

int Sector(float ringRotation)
{
    const float h = Heading::FromRadians(ringRotation).ToRadians();
    int k = static_cast<int>(std::floor(h / kSector));
    return k < 0 ? 0 : (k > 23 ? 23 : k);
}

float Smooth(float u)
{
    return 3.0f * u * u - 2.0f * u * u * u;
}
}

Pendulum::Pendulum() : Actor("Pendulum Puzzle")
{
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr)
    {
        mNormalPendulum = scene->GetSceneObjectByModelName("te3_pendulum_center_code");
        mRiderPendulum = scene->GetSceneObjectByModelName("te3__pendulum_rowie");
        for(int i = 0; i < 24; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "te3_r%02d", i + 1);
            mPlatforms[i] = scene->GetSceneObjectByModelName(name);
        }
        mEgo = scene->GetEgo();
    }
    mCurrentPendulum = mNormalPendulum;
    if(mNormalPendulum != nullptr)
    {
        mPivot = mNormalPendulum->GetTransform()->GetLocalPosition() + Vector3(0.0f, kPendulumLength, 0.0f);
    }
    SetPendulumActorRotation(kAmplitude);
    // TODO: the grab cursor, the character's animations and breathing loop, the camera's
    // floor setting and the scene positions, once the camera and positions exist.
}

float Pendulum::GetPendulumAngle(float t)
{
    const float half = kPeriod * 0.5f;
    if(t <= half)
    {
        return kAmplitude - 2.0f * kAmplitude * Smooth(t / half);
    }
    return -kAmplitude + 2.0f * kAmplitude * Smooth((t - half) / half);
}

int32_t Pendulum::GetPendulumEnd(float angle)
{
    if(std::fabs(kAmplitude - std::fabs(angle)) < kEndTolerance)
    {
        return angle > 0.0f ? 1 : 2;
    }
    return 0;
}

int Pendulum::GetIndexOfPlatformAtEntryway(float r) { return 23 - Sector(r); }
int Pendulum::GetIndexOfPlatformAtLeftPendulumSlot(float r) { return Wrap24(29 - Sector(r)); }
int Pendulum::GetIndexOfPlatformAtRightPendulumSlot(float r) { return Wrap24(17 - Sector(r)); }

bool Pendulum::CanGrabFrom(int platformIndex, int slot)
{
    return platformIndex == Wrap24(slot - 1) || platformIndex == Wrap24(slot - 2);
}

Vector3 Pendulum::GetPlatformPosition(int index) const
{
    const float a = static_cast<float>(index) * kSector + kSector * 0.5f + mPlatformRotation;
    return Vector3(0.0f, 25.0f, 0.0f) + Vector3(std::sin(a), 0.0f, std::cos(a)) * kRingRadius;
}

void Pendulum::SetPendulumActorRotation(float angle)
{
    if(mCurrentPendulum == nullptr)
    {
        return;
    }
    Transform* t = mCurrentPendulum->GetTransform();
    t->SetRotation(Quaternion(Vector3::UnitZ, angle));
    // -Y turned about +Z by the angle.
    t->SetPosition(mPivot + Vector3(std::sin(angle), -std::cos(angle), 0.0f) * kPendulumLength);
}

void Pendulum::UpdatePlatforms(float deltaTime)
{
    mPlatformRotation += kRingSpeed * deltaTime;
    for(RQObject* platform : mPlatforms)
    {
        if(platform != nullptr)
        {
            platform->SetHeading(Heading::FromRadians(mPlatformRotation));
        }
    }
}

void Pendulum::SetRowieOnPlatform(int index)
{
    if(index >= 0 && index < 24)
    {
        mRowiePlatformIndex = index;
        mRowieState = 2;
    }
}

void Pendulum::UpdatePendulum(float deltaTime)
{
    mPendulumCycleTimer += deltaTime;
    if(mPendulumCycleTimer >= kPeriod)
    {
        mPendulumCycleTimer -= kPeriod;
    }
    const bool riding = mRowieState == 3;
    const bool atAltar = mRowieState == 4;
    if(mNormalPendulum != nullptr) { mNormalPendulum->SetActive(!riding && !atAltar); }
    if(mRiderPendulum != nullptr) { mRiderPendulum->SetActive(riding && !atAltar); }
    mCurrentPendulum = riding ? mRiderPendulum : mNormalPendulum;
    const float angle = GetPendulumAngle();
    SetPendulumActorRotation(angle);

    mPendulumEnd = GetPendulumEnd(angle);
    if(mPendulumEnd != 0 && mRowieState == 2)
    {
        const int slot = mPendulumEnd == 1 ? GetIndexOfPlatformAtLeftPendulumSlot() : GetIndexOfPlatformAtRightPendulumSlot();
        if(mRowiePlatformIndex == slot)
        {
            // TODO: the death animation and dialogue by end and half of the cycle, then the
            // reset at the entryway, once the action manager runs them.
            mRowieState = 6;
        }
    }
}

void Pendulum::OnUpdate(float deltaTime)
{
    // TODO: the character's steps and the interaction under the mouse.
    UpdatePendulum(deltaTime);
    UpdatePlatforms(deltaTime);
}

void Pendulum::OnPersist(PersistState& ps)
{
    ps.Xfer("mPendulumCycleTimer", mPendulumCycleTimer);
    ps.Xfer("mPlatformRotation", mPlatformRotation);
    ps.Xfer("mRowiePlatformIndex", mRowiePlatformIndex);
    ps.Xfer("mRowieState", mRowieState);
    if(ps.IsLoading())
    {
        // Values from a damaged save fall back to ones the puzzle can run from.
        if(!(mPendulumCycleTimer >= 0.0f && mPendulumCycleTimer < kPeriod))
        {
            mPendulumCycleTimer = 0.0f;
        }
        if(!std::isfinite(mPlatformRotation))
        {
            mPlatformRotation = 0.0f;
        }
        if(mRowiePlatformIndex < -1 || mRowiePlatformIndex > 23)
        {
            mRowiePlatformIndex = -1;
        }
        if(mRowieState == 1)
        {
            mRowieState = 2;
        }
        if(mRowieState < 0 || mRowieState > 7)
        {
            mRowieState = 0;
        }
        UpdatePendulum(0.0f);
    }
}
