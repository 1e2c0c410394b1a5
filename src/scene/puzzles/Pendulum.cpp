/*
 * Runs the pendulum puzzle as a state machine driven by two clocks, the swing's cycle timer and
 * the ring's rotation. A frame first places the character and reads the mouse, then moves the
 * pendulum and tests for a hit, then turns the ring. Clicks start chains of animations whose
 * callbacks move mRowieState on, and that state decides which of the frame's steps apply. Which
 * platform lies under a swing end is computed from the ring's rotation, never stored. A hit or a
 * fall leads back to the entryway, while a landing on the altar ends in state 4 with the pendulum
 * hidden.
 */
#include "Pendulum.h"

#include <cmath>
#include <cstdio>

#include "ActionManager.h"
#include "Animator.h"
#include "AssetManager.h"
#include "CursorManager.h"
#include "MeshRenderer.h"
#include "DialogueManager.h"
#include "GameCamera.h"
#include "GameProgress.h"
#include "Heading.h"
#include "SceneFunctions.h"
#include "SceneInitFile.h"
#include "Timers.h"
#include "PersistState.h"
#include "Quaternion.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneManager.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
// One of the 24 platforms spans 15 degrees.
constexpr float kSector = kPi / 12.0f;
constexpr float kRingRadius = 800.0f;
// At the full swing of about 24.5 degrees this length carries the pendulum some 829 units
// sideways, close to the ring's radius of 800, which is why it meets the platforms at its ends.
constexpr float kPendulumLength = 2000.0f;

// The remainder of a negative number is negative in C++, so 24 is added before the second one: -3
// gives 21.
int Wrap24(int i)
{
    return ((i % 24) + 24) % 24;
}

// Tells how many whole platform widths the ring has turned. The clamp keeps the result a valid
// index if rounding puts the heading at a full turn.
int Sector(float ringRotation)
{
    const float h = Heading::FromRadians(ringRotation).ToRadians();
    int k = static_cast<int>(std::floor(h / kSector));
    return k < 0 ? 0 : (k > 23 ? 23 : k);
}

// Eases from 0 to 1 with no slope at either end, so the pendulum comes to rest where it reverses
// and is fastest in the middle.
float Smooth(float u)
{
    return 3.0f * u * u - 2.0f * u * u * u;
}
}

Pendulum::~Pendulum()
{
    // The death sequences leave two-second timers whose callbacks use this object; they must not
    // fire once it is gone.
    Timers::CancelTimers(this);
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
            // Model names count from 1 while indices count from 0: te3_r01 is platform 0 and
            // te3_r24 is platform 23. One that isn't found stays null and is skipped later.
            std::snprintf(name, sizeof(name), "te3_r%02d", i + 1);
            mPlatforms[i] = scene->GetSceneObjectByModelName(name);
        }
        mEgo = scene->GetEgo();
        mRwnMic = scene->GetSceneObjectByModelName("rwnmic");
        mGroundBlood = scene->GetSceneObjectByModelName("groundblood");
        mAltarHit = scene->GetSceneObjectByModelName("te3_hpaltar");
        if(const ScenePosition* lookout = scene->GetPosition("LookOut"))
        {
            mLookoutPosition = lookout->position;
        }
    }
    mCurrentPendulum = mNormalPendulum;
    if(mNormalPendulum != nullptr)
    {
        // Takes the model's placed position as the lowest point of the swing, so this must be read
        // before the first call that rotates the pendulum.
        mPivot = mNormalPendulum->GetTransform()->GetLocalPosition() + Vector3(0.0f, kPendulumLength, 0.0f);
    }
    mGrabCursor = gAssetManager.LoadCursor("c_grab.cur", AssetScope::Scene);
    mBreathAnimation = gAssetManager.LoadAnimation("rwnBreathMic", AssetScope::Scene);
    mIdleParams.animation = mBreathAnimation;
    mIdleParams.loop = true;
    // Matches the angle at cycle time 0, where the swing starts.
    SetPendulumActorRotation(kAmplitude);
    StartBreathing();
    if(scene != nullptr && scene->GetCamera() != nullptr)
    {
        scene->GetCamera()->SetIgnoreFloor(true);
    }
}

void Pendulum::StartBreathing()
{
    Scene* scene = gSceneManager.GetScene();
    // Without the animation there is nothing to loop (a null start would only call back).
    if(mBreathAnimation != nullptr && scene != nullptr && scene->GetAnimator() != nullptr)
    {
        scene->GetAnimator()->Start(mIdleParams);
    }
}

void Pendulum::StopBreathing(bool clearCallback)
{
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->GetAnimator() != nullptr)
    {
        scene->GetAnimator()->Stop(mBreathAnimation, clearCallback);
    }
}

Actor* Pendulum::GetModelActor() const
{
    MeshRenderer* renderer = mEgo != nullptr ? mEgo->GetMeshRenderer() : nullptr;
    return renderer != nullptr ? renderer->GetOwner() : nullptr;
}

void Pendulum::SetEgoTransformPosition(const Vector3& position)
{
    // The ego's own transform only; its body is placed separately.
    if(mEgo != nullptr)
    {
        mEgo->GetTransform()->SetPosition(position);
    }
}

void Pendulum::SetSceneInteract(bool enabled)
{
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->GetCamera() != nullptr)
    {
        scene->GetCamera()->SetSceneInteractEnabled(enabled);
    }
}

// Each half of the cycle eases across the whole swing: the angle is +A at 0 seconds, 0 at 3.125,
// -A at 6.25 and +A again at 12.5. The time must lie within one period.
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
    // The tolerance is about 8 degrees, so an end counts as reached from roughly 1.6 seconds
    // before the turning point to 1.6 seconds after it. The positive end is the left one.
    if(std::fabs(kAmplitude - std::fabs(angle)) < kEndTolerance)
    {
        return angle > 0.0f ? 1 : 2;
    }
    return 0;
}

// The three lookups name fixed places around a ring that turns. With the ring at 0 they give
// platforms 23, 5 and 17, centred near +Z, +X and -X. For each 15 degrees turned the index drops
// by one, as the next lower platform moves in. The first needs no wrap because a sector is 0 to
// 23.
int Pendulum::GetIndexOfPlatformAtEntryway(float r) { return 23 - Sector(r); }
int Pendulum::GetIndexOfPlatformAtLeftPendulumSlot(float r) { return Wrap24(29 - Sector(r)); }
int Pendulum::GetIndexOfPlatformAtRightPendulumSlot(float r) { return Wrap24(17 - Sector(r)); }

bool Pendulum::CanGrabFrom(int platformIndex, int slot)
{
    // Lower indices are the ones the ring carries toward the slot next, so the character grabs
    // just ahead of the platform where the pendulum kills. The wrap matters near the seam: slot 0
    // accepts 23 and 22.
    return platformIndex == Wrap24(slot - 1) || platformIndex == Wrap24(slot - 2);
}

Vector3 Pendulum::GetPlatformPosition(int index) const
{
    // Half a sector is added to aim at the platform's middle rather than its edge. With the ring
    // at 0, platform 5 sits at 82.5 degrees.
    const float a = static_cast<float>(index) * kSector + kSector * 0.5f + mPlatformRotation;
    return Vector3(0.0f, 25.0f, 0.0f) + Vector3(std::sin(a), 0.0f, std::cos(a)) * kRingRadius;
}

void Pendulum::SetPendulumActorRotation(float angle)
{
    if(mCurrentPendulum == nullptr)
    {
        return;
    }
    // The model is both rotated and moved, because its origin hangs a full length below the pivot;
    // rotation alone would spin it in place.
    Transform* t = mCurrentPendulum->GetTransform();
    t->SetRotation(Quaternion(Vector3::UnitZ, angle));
    // -Y turned about +Z by the angle.
    t->SetPosition(mPivot + Vector3(std::sin(angle), -std::cos(angle), 0.0f) * kPendulumLength);
}

void Pendulum::UpdatePlatforms(float deltaTime)
{
    // The rotation keeps growing past a full turn; the index lookups reduce it through Heading.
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
        // The excess is carried over instead of reset to zero, so the swing keeps its rhythm at
        // any frame rate.
        mPendulumCycleTimer -= kPeriod;
    }
    // The visible model is chosen again from the state on each call, so a loaded game shows the
    // right one without extra work.
    if(mRowieState == 4)
    {
        if(mNormalPendulum != nullptr) { mNormalPendulum->SetActive(false); }
        if(mRiderPendulum != nullptr) { mRiderPendulum->SetActive(false); }
    }
    else if(mRowieState == 3)
    {
        UseRowiePendulum();
    }
    else
    {
        UseNormalPendulum();
    }
    const float angle = GetPendulumAngle();
    SetPendulumActorRotation(angle);

    mPendulumEnd = GetPendulumEnd(angle);
    // Only a character standing on a platform (state 2) can be hit; during a jump the state is 1
    // and the pendulum passes harmlessly.
    if(mPendulumEnd != 0 && mRowieState == 2)
    {
        const int slot = mPendulumEnd == 1 ? GetIndexOfPlatformAtLeftPendulumSlot() : GetIndexOfPlatformAtRightPendulumSlot();
        if(mRowiePlatformIndex == slot)
        {
            OnPendulumPlatformDeath(mPendulumEnd == 1, mPendulumCycleTimer > kPeriod * 0.5f);
        }
    }
}

void Pendulum::OnUpdate(float deltaTime)
{
    // The ring turns last, so the character's placement, the mouse test and the hit test of one
    // frame all use the same ring rotation. The mouse test sees the swing end found in the
    // previous frame.
    UpdateRowie(deltaTime);
    UpdatePendulum(deltaTime);
    UpdatePlatforms(deltaTime);
}

void Pendulum::UpdateRowie(float deltaTime)
{
    Actor* body = GetModelActor();
    // States set in this class: 0 waiting at the entryway, 1 jumping, 2 standing on a platform, 3
    // riding the pendulum, 4 on the altar, 6 dying, 7 lying dead on the ring. States 3, 4 and 6
    // need no placement here.
    switch(mRowieState)
    {
    case 0:
        SetEgoTransformPosition(mLookoutPosition);
        break;
    case 1:
        // In the first part of the jump from the entryway the index is still -1, and the animation
        // alone moves the body.
        if(body != nullptr && mRowiePlatformIndex >= 0)
        {
            body->GetTransform()->SetPosition(GetPlatformPosition(mRowiePlatformIndex));
        }
        if(mJumpBlendTimer > 0.0f)
        {
            // The timer runs from 1 second down to 0, so 0.75 left means a quarter of the way. The
            // target is computed afresh each frame because the platform keeps moving under the
            // jump.
            mJumpBlendTimer -= deltaTime;
            if(body != nullptr && mJumpTargetPlatform >= 0)
            {
                body->GetTransform()->SetPosition(
                    Vector3::Lerp(mJumpStartPosition, GetPlatformPosition(mJumpTargetPlatform), 1.0f - mJumpBlendTimer));
            }
        }
        break;
    case 2:
        if(mRowiePlatformIndex >= 0)
        {
            const Vector3 platform = GetPlatformPosition(mRowiePlatformIndex);
            if(body != nullptr)
            {
                body->GetTransform()->SetPosition(platform);
            }
            if(mEgo != nullptr)
            {
                mEgo->SetHeading(Heading::FromDirection(-platform));
            }
        }
        break;
    case 7:
    {
        // The body lies on the turning ring.
        const float angle = kRingSpeed * deltaTime;
        // Turned about the ring's centre by the same step as the platforms, so the body, the
        // microphone object and the blood stay put relative to the ring.
        for(Actor* rider : { body, static_cast<Actor*>(mRwnMic), static_cast<Actor*>(mGroundBlood) })
        {
            if(rider != nullptr)
            {
                rider->GetTransform()->RotateAround(Vector3::Zero, Vector3::UnitY, angle);
            }
        }
        break;
    }
    default:
        break;
    }
    UpdateRowieInteract();
}

void Pendulum::UpdateRowieInteract()
{
    GameCamera* camera = SceneFunctions::EnableSceneInteract();
    if(camera == nullptr || !camera->IsSceneInteractAllowed())
    {
        return;
    }
    if(mRowieState != 0 && mRowieState != 2 && mRowieState != 3)
    {
        return;
    }
    // While riding, the camera's own handling of the scene is switched off and InteractWith alone
    // answers the mouse.
    if(mRowieState == 3)
    {
        camera->SetSceneInteractEnabled(false);
    }
    InteractWith(camera->RaycastIntoScene(false), SceneFunctions::IsLeftButtonReleased());
}

void Pendulum::InteractWith(RQObject* hovered, bool released)
{
    if(mRowieState == 0 || mRowieState == 2)
    {
        int platform = -1;
        for(int i = 0; i < 24 && hovered != nullptr; ++i)
        {
            if(mPlatforms[i] == hovered) { platform = i; }
        }
        // The neighbours wrap around the ring: from platform 23 the left one is 0, and from 0 the
        // right one is 23.
        const bool left = mRowieState == 2 && platform >= 0 && platform == Wrap24(mRowiePlatformIndex + 1);
        const bool right = mRowieState == 2 && platform >= 0 && platform == Wrap24(mRowiePlatformIndex - 1);
        if((mRowieState == 0 && platform >= 0) || left || right)
        {
            gCursorManager.UseRedHighlightCursor(1);
            if(released)
            {
                // At the entryway a click on any platform starts the same jump; the landing
                // platform is not the clicked one but is chosen during the jump.
                if(mRowieState == 0) { OnForwardJumpStarted(); }
                else if(left) { OnLeftJumpStarted(platform); }
                else { OnRightJumpStarted(platform); }
            }
        }
        // Grabbing needs the swing near an end and the mouse on the pendulum model now shown.
        if(mRowieState == 2 && mPendulumEnd != 0 && hovered != nullptr && hovered == mCurrentPendulum)
        {
            const int slot = mPendulumEnd == 1 ? GetIndexOfPlatformAtLeftPendulumSlot() : GetIndexOfPlatformAtRightPendulumSlot();
            if(CanGrabFrom(mRowiePlatformIndex, slot))
            {
                gCursorManager.UseCustomCursor(mGrabCursor, 10);
                SetSceneInteract(false);
                if(released)
                {
                    OnGrabPendulum();
                }
            }
        }
        return;
    }
    if(mRowieState != 3)
    {
        return;
    }
    if(hovered == nullptr)
    {
        gCursorManager.UseDefaultCursor(0);
    }
    else if(hovered == mAltarHit)
    {
        // The jump is offered within 15 degrees of the lowest point, far wider than the range that
        // lands on the altar, so the player still has to time the click.
        if(std::fabs(GetPendulumAngle()) < kSector)
        {
            if(released)
            {
                JumpOffPendulum();
            }
            gCursorManager.UseCustomCursor(mGrabCursor, 10);
        }
        else
        {
            gCursorManager.UseDefaultCursor(0);
        }
    }
    else if(hovered->IsActive() && !hovered->GetNoun().empty())
    {
        gCursorManager.UseRedHighlightCursor(1);
        if(released)
        {
            gActionManager.ExecuteDialogueAction("1SERM44V51", 1, nullptr);
        }
    }
    else
    {
        gCursorManager.UseDefaultCursor(0);
    }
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
            // The test above is written as a negated range so that a timer that is not a number
            // fails it too.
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
        // A jump's animations and callbacks are not saved, so nothing would ever end state 1 after
        // a load; the character resumes standing instead.
        if(mRowieState == 1)
        {
            mRowieState = 2;
        }
        if(mRowieState < 0 || mRowieState > 7)
        {
            mRowieState = 0;
        }
        // A step of zero time puts the models at the loaded angle and shows the one that fits the
        // loaded state.
        UpdatePendulum(0.0f);
        // The constructor started the breathing loop before the state was known; beyond state 2 it
        // must not run.
        if(mRowieState > 2)
        {
            StopBreathing(true);
        }
    }
}

bool Pendulum::LandsOnAltar(float angle)
{
    // The limit is 3 degrees either side of the lowest point. The swing moves at nearly 12 degrees
    // a second there, so each pass leaves about half a second.
    return std::fabs(angle) < 0.05235988f;
}

void Pendulum::Play(const char* animation, bool jump, bool noParent, const std::function<void()>& done)
{
    Scene* scene = gSceneManager.GetScene();
    AnimParams params;
    params.animation = gAssetManager.LoadAnimation(animation, AssetScope::Scene);
    // Only the jumps carry the body with them.
    params.allowMove = jump;
    params.noParent = noParent;
    // Without an animator the callback runs at once, so a chain of animations still reaches its
    // final state.
    if(scene == nullptr || scene->GetAnimator() == nullptr)
    {
        if(done) { done(); }
        return;
    }
    scene->GetAnimator()->Start(params, SceneFunctions::WhileSceneCurrent(done));
}

void Pendulum::SetForcedCinematic(bool forced)
{
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->GetCamera() != nullptr)
    {
        scene->GetCamera()->SetForcedCinematicMode(forced);
    }
}

void Pendulum::SetCamera(const char* name)
{
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr)
    {
        scene->SetCameraPosition(name);
    }
}

void Pendulum::UseNormalPendulum()
{
    if(mRiderPendulum != nullptr) { mRiderPendulum->SetActive(false); }
    if(mNormalPendulum != nullptr) { mNormalPendulum->SetActive(true); }
    // The current pendulum must change before the rotation call below, which moves only the
    // current one; otherwise the model just shown would appear at an old angle.
    mCurrentPendulum = mNormalPendulum;
    if(mEgo != nullptr) { mEgo->SetActive(true); }
    if(mRwnMic != nullptr) { mRwnMic->SetActive(true); }
    SetPendulumActorRotation(GetPendulumAngle());
}

// The ego and its microphone object are hidden for as long as the rider model is shown;
// UseNormalPendulum brings them back.
void Pendulum::UseRowiePendulum()
{
    if(mRiderPendulum != nullptr) { mRiderPendulum->SetActive(true); }
    if(mNormalPendulum != nullptr) { mNormalPendulum->SetActive(false); }
    mCurrentPendulum = mRiderPendulum;
    StopBreathing(false);
    if(mEgo != nullptr) { mEgo->SetActive(false); }
    if(mRwnMic != nullptr) { mRwnMic->SetActive(false); }
    SetPendulumActorRotation(GetPendulumAngle());
}

// Puts the character's part of the puzzle back to its start. The swing timer and the ring's
// rotation are left alone, so both keep moving without a jump.
void Pendulum::ResetAtEntryway()
{
    SceneFunctions::CallSheep("TE3", "Die$", nullptr);
    mRowieState = 0;
    gGameProgress.mGameFlags.Clear("Te3RowieAtAltar");
    mRowiePlatformIndex = -1;
    // Clearing the blend keeps the next jump from sliding the body toward the platform of an
    // earlier one.
    mJumpTargetPlatform = -1;
    mJumpBlendTimer = 0.0f;
    StartBreathing();
    SetForcedCinematic(false);
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->GetAnimator() != nullptr)
    {
        // The door stands open again.
        scene->GetAnimator()->Sample(gAssetManager.LoadAnimation("TE3_DOORCLOSE", AssetScope::Scene), 0);
    }
}

void Pendulum::OnForwardJumpStarted()
{
    mRowieState = 1;
    gActionManager.StartManualAction();
    StopBreathing(false);
    Play("RWNTE3JUMPFS", true, false, [this]() {
        SetCamera("JUMP_OUT");
        // Chosen only when the first animation has ended, since the ring turns while it plays and
        // another platform may have reached the entryway.
        const int target = GetIndexOfPlatformAtEntryway();
        SetEgoTransformPosition(GetPlatformPosition(target));
        // From here UpdateRowie carries the body along with the platform while the landing
        // animation plays.
        mRowiePlatformIndex = target;
        Play("TE3_DOORCLOSE", false, false, nullptr);
        Play("RWNTE3JUMPFE", true, false, [this]() {
            mRowieState = 2;
            gActionManager.FinishManualAction();
            StartBreathing();
        });
    });
}

// Plays a jump as three animations in a row, with the slide between platforms running during the
// middle one. The names are kept as plain pointers until the later callbacks run, so callers must
// pass strings that outlive the jump, such as literals.
void Pendulum::SideJump(int target, const char* start, const char* middle, const char* end)
{
    if(target < 0 || target > 23)
    {
        return;
    }
    // State 1 also blocks further clicks, because the mouse is handled only in states 0, 2 and 3.
    mRowieState = 1;
    StopBreathing(false);
    if(mRowiePlatformIndex >= 0)
    {
        const Vector3 from = GetPlatformPosition(mRowiePlatformIndex);
        SetEgoTransformPosition(from);
        if(Actor* body = GetModelActor()) { body->GetTransform()->SetPosition(from); }
    }
    Play(start, true, false, [this, target, middle, end]() {
        Actor* body = GetModelActor();
        // The slide starts from wherever the first animation left the body, not from the
        // platform's middle, which avoids a visible snap.
        mJumpStartPosition = body != nullptr ? body->GetTransform()->GetLocalPosition() : GetPlatformPosition(target);
        mJumpTargetPlatform = target;
        mJumpBlendTimer = 1.0f;
        Play(middle, true, false, [this, target, end]() {
            SetEgoTransformPosition(GetPlatformPosition(target));
            // The index changes only after the middle animation, so until then the old platform
            // counts as the one stood on.
            mRowiePlatformIndex = target;
            Play(end, true, false, [this]() {
                mRowieState = 2;
                StartBreathing();
            });
        });
    });
}

void Pendulum::OnLeftJumpStarted(int target) { SideJump(target, "RWNTE3JUMPLS", "RWNTE3JUMPLM", "RWNTE3JUMPLE"); }
void Pendulum::OnRightJumpStarted(int target) { SideJump(target, "RWNTE3JUMPRS", "RWNTE3JUMPRM", "RWNTE3JUMPRE"); }

void Pendulum::OnGrabPendulum()
{
    mRowieState = 3;
    gActionManager.StartManualAction();
    const bool leftEnd = mPendulumEnd == 1;
    SetCamera(leftEnd ? "KILL_HIGH" : "KILL_LOW");
    SetForcedCinematic(true);
    UseRowiePendulum();
    if(mRiderPendulum != nullptr)
    {
        // One rider model serves both ends: a negative z scale mirrors it for a grab at the right
        // end.
        mRiderPendulum->GetTransform()->SetScale(Vector3(1.0f, 1.0f, leftEnd ? 1.0f : -1.0f));
    }
    Play("RWNJMPPNDULM", false, true, [this]() {
        SetCamera("LONG_ALTAR");
        gActionManager.FinishManualAction();
    });
    gGameProgress.ChangeScore("e_temple_grab_pendulum");
}

void Pendulum::JumpOffPendulum()
{
    Play("RWNJMPOFFPEN", false, true, [this]() {
        // The angle is read when the jump animation ends, not at the click, so the swing during
        // the animation decides the outcome.
        if(LandsOnAltar(GetPendulumAngle())) { OnFallToAltar(); }
        else { OnFallToDeath(); }
    });
}

void Pendulum::OnPendulumPlatformDeath(bool leftEnd, bool secondHalf)
{
    // Leaving state 2 at once matters: the pendulum stays near its end for many frames, and each
    // would start another death.
    mRowieState = 6;
    StopBreathing(false);
    SetCamera(leftEnd ? "KILL_HIGH" : "KILL_LOW");
    // The half of the cycle tells which way the pendulum moves. It nears the left end in the
    // second half and the right end in the first; those two cases use the PNFT animations, and the
    // swing back uses the PNBK ones.
    const char* death = leftEnd ? (secondHalf ? "RWNTE3PNFTH" : "RWNTE3PNBKH") : (secondHalf ? "RWNTE3PNBKL" : "RWNTE3PNFTL");
    // The remark and the death play as one held action up to the reset; a manual action
    // cannot be refused by one already running, which would leave the puzzle dead for good.
    gActionManager.StartManualAction();
    gDialogueManager.StartDialogue("1REGJ67Q81", 1, false, nullptr);
    Play(death, false, false, [this, leftEnd]() {
        mRowieState = 7;
        SetCamera(leftEnd ? "AFTERKILL_HIGH" : "AFTERKILL_LOW");
        Timers::AddTimerSeconds(2.0f, SceneFunctions::WhileSceneCurrent([this]() {
            gActionManager.FinishManualAction();
            ResetAtEntryway();
        }), this);
    });
}

void Pendulum::OnFallToDeath()
{
    mRowieState = 6;
    gActionManager.StartManualAction();
    // Comes first because it shows the ego again and makes the normal pendulum current at the
    // present angle; the body is then placed 250 units below it.
    UseNormalPendulum();
    if(mEgo != nullptr && mCurrentPendulum != nullptr)
    {
        mEgo->GetTransform()->SetPosition(mCurrentPendulum->GetTransform()->GetLocalPosition() - Vector3(0.0f, 250.0f, 0.0f));
    }
    SetCamera("FALL_DOWN");
    // State 7 is not used for this death, so the ring does not carry the body during the two
    // seconds before the reset.
    Play("ROWIEFALLDEATH", false, false, [this]() {
        Timers::AddTimerSeconds(2.0f, SceneFunctions::WhileSceneCurrent([this]() {
            gActionManager.FinishManualAction();
            ResetAtEntryway();
        }), this);
    });
}

void Pendulum::OnFallToAltar()
{
    // Needed to show the ego again after the ride; the pendulum it also shows is hidden by the
    // next UpdatePendulum in state 4.
    UseNormalPendulum();
    Scene* scene = gSceneManager.GetScene();
    const ScenePosition* landing = scene != nullptr ? scene->GetPosition("ALTAR_LAND") : nullptr;
    if(mEgo != nullptr && landing != nullptr)
    {
        mEgo->GetTransform()->SetPosition(landing->position);
        mEgo->SetHeading(landing->heading);
    }
    SetCamera("ALTAR_UP");
    SetForcedCinematic(false);
    mRowieState = 4;
    // The flag stays set until ResetAtEntryway clears it.
    gGameProgress.mGameFlags.Set("Te3RowieAtAltar");
    SetSceneInteract(true);
    SceneFunctions::CallSheep("TE3", "RowieOnPillar$", nullptr);
}
