#pragma once
#include <cstdint>
#include <functional>

#include "Actor.h"
#include "Animator.h"
#include "Vector3.h"

class Animation;
class Cursor;
class PersistState;
class RQActor;
class RQObject;

// The swinging pendulum over a turning ring of 24 platforms: the player character hops
// between platforms, grabs the pendulum at the end of its swing and jumps off onto the altar.
class Pendulum : public Actor
{
public:
    static constexpr float kAmplitude = 0.42760566f;
    static constexpr float kPeriod = 12.5f;
    static constexpr float kRingSpeed = 0.12566371f;
    static constexpr float kEndTolerance = 0.13962634f;

    Pendulum();
    ~Pendulum() override;

    void OnPersist(PersistState& ps);

    float GetPendulumAngle() const { return GetPendulumAngle(mPendulumCycleTimer); }
    // The swing angle at a time within the cycle: eased from +A to -A and back.
    static float GetPendulumAngle(float cycleTime);
    // 0 while the swing is away from its ends, 1 at the left end, 2 at the right end.
    static int32_t GetPendulumEnd(float angle);

    // The platforms in front of the entryway and under the two ends of the swing.
    int GetIndexOfPlatformAtEntryway() const { return GetIndexOfPlatformAtEntryway(mPlatformRotation); }
    int GetIndexOfPlatformAtLeftPendulumSlot() const { return GetIndexOfPlatformAtLeftPendulumSlot(mPlatformRotation); }
    int GetIndexOfPlatformAtRightPendulumSlot() const { return GetIndexOfPlatformAtRightPendulumSlot(mPlatformRotation); }
    static int GetIndexOfPlatformAtEntryway(float ringRotation);
    static int GetIndexOfPlatformAtLeftPendulumSlot(float ringRotation);
    static int GetIndexOfPlatformAtRightPendulumSlot(float ringRotation);
    // Whether a character on that platform may grab the pendulum at the slot: one or two
    // platforms before it.
    static bool CanGrabFrom(int platformIndex, int slot);

    Vector3 GetPlatformPosition(int index) const;
    void SetPendulumActorRotation(float angle);
    void UpdatePlatforms(float deltaTime);
    void UpdatePendulum(float deltaTime);

    int32_t GetRowieState() const { return mRowieState; }
    int32_t GetRowiePlatformIndex() const { return mRowiePlatformIndex; }
    float GetCycleTimer() const { return mPendulumCycleTimer; }
    float GetPlatformRotation() const { return mPlatformRotation; }
    void SetCycleTimer(float t) { mPendulumCycleTimer = t; }
    void SetRowieOnPlatform(int index);
    int32_t GetPendulumEndNow() const { return mPendulumEnd; }
    RQObject* GetCurrentPendulum() const { return mCurrentPendulum; }
    Cursor* GetGrabCursor() const { return mGrabCursor; }
    Animation* GetBreathAnimation() const { return mBreathAnimation; }

    void UpdateRowie(float deltaTime);
    void UpdateRowieInteract();
    // The interaction of a frame with the object under the mouse (null for none), the
    // camera's scene interaction already allowed; released: the left button went up.
    void InteractWith(RQObject* hovered, bool released);

    void UseNormalPendulum();
    void UseRowiePendulum();
    void ResetAtEntryway();
    void OnForwardJumpStarted();
    void OnLeftJumpStarted(int target);
    void OnRightJumpStarted(int target);
    void OnGrabPendulum();
    void OnPendulumPlatformDeath(bool leftEnd, bool secondHalf);
    void OnFallToDeath();
    void OnFallToAltar();
    // The jump off the pendulum toward the altar; where it lands depends on the angle when
    // the jump ends.
    void JumpOffPendulum();
    // Where a jump off the pendulum that ends at that angle lands: the altar or death.
    static bool LandsOnAltar(float angle);

protected:
    void OnUpdate(float deltaTime) override;

private:
    void SideJump(int target, const char* start, const char* middle, const char* end);
    // On the scene animator; jump: with the jump parameters, which let it move the body.
    void Play(const char* animation, bool jump, bool noParent, const std::function<void()>& done);
    void SetCamera(const char* name);
    void SetForcedCinematic(bool forced);
    void SetSceneInteract(bool enabled);
    void StartBreathing();
    void StopBreathing(bool clearCallback);
    // The actor that carries the ego's body (its renderer's owner), or null.
    Actor* GetModelActor() const;
    void SetEgoTransformPosition(const Vector3& position);

    RQObject* mNormalPendulum = nullptr;
    RQObject* mRiderPendulum = nullptr;
    RQObject* mCurrentPendulum = nullptr;
    Vector3 mPivot;
    float mPendulumCycleTimer = 0.0f;
    int32_t mPendulumEnd = 0;
    RQObject* mPlatforms[24] = {};
    float mPlatformRotation = 0.0f;
    RQActor* mEgo = nullptr;
    RQObject* mRwnMic = nullptr;
    RQObject* mGroundBlood = nullptr;
    RQObject* mAltarHit = nullptr;
    Vector3 mLookoutPosition;
    int32_t mRowiePlatformIndex = -1;
    int32_t mRowieState = 0;
    Cursor* mGrabCursor = nullptr;
    Animation* mBreathAnimation = nullptr;
    AnimParams mIdleParams;
    Vector3 mJumpStartPosition;
    int32_t mJumpTargetPlatform = -1;
    float mJumpBlendTimer = 0.0f;
};
