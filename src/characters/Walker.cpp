/*
 * Takes a character along a path to a destination, turns it to a final direction and then reports
 * arrival. A request becomes a plan in mWalkActions, used as a stack: the last step lies at the
 * front and the current one at the back. mPath runs the same way, with the goal at the front and
 * the next point at the back. NextAction starts the step at the back, OnUpdate steers and checks
 * progress every frame, and finish callbacks from the scene's animator move the plan on or ask for
 * the walk loop again. An empty plan leads to OnWalkToFinished, which releases the waiting
 * callback.
 */
#include "Walker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "AABB.h"
#include "ActionManager.h"
#include "Animation.h"
#include "Animator.h"
#include "Camera.h"
#include "CharacterConfig.h"
#include "Collisions.h"
#include "Color32.h"
#include "Debug.h"
#include "Frustum.h"
#include "LineSegment.h"
#include "MeshRenderer.h"
#include "PersistState.h"
#include "Quaternion.h"
#include "RQActor.h"
#include "Ray.h"
#include "Rect.h"
#include "Renderer.h"
#include "ReportManager.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "WalkerBoundary.h"

TYPEINFO_INIT(Walker, Component, 7);

void Walker::InitTypeInfo()
{
    TYPEINFO_VAR(Walker, VariableType::Float, mCurrentWalkActionTimer);
    TYPEINFO_VAR(Walker, VariableType::Vector3, mTurnToFaceDir);
    TYPEINFO_VAR(Walker, VariableType::Bool, mFromAutoscript);
    TYPEINFO_VAR(Walker, VariableType::Bool, mNeedContinueWalkAnim);
}

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// Within this distance a walk needs no path, and inner path points count as reached.
constexpr float kNearDistance = 12.25f;
constexpr float kNearDistanceSq = kNearDistance * kNearDistance;
// The destination itself must be reached more closely.
constexpr float kDestinationReach = 2.0f;
// A turn ends within 4 degrees.
constexpr float kFacingTolerance = 0.06981317f;
// Start-turn animations turn only during their first part.
constexpr float kStartTurnDelay = 0.66f;
// A start-turn animation is chosen for destinations farther than this, behind the character.
constexpr float kStartTurnDistanceSq = 900.0f;
// Objects farther than this from the eye are not in view.
constexpr float kViewDistance = 200.0f;
// The walk-to-see goal stands this far in front of the target.
constexpr float kWalkToSeeOffset = 5.0f;

// A heading outside 0 to two pi stands for no final turn. A value that is not a number fails both
// comparisons and counts as invalid too.
bool IsHeadingValid(const Heading& heading)
{
    const float radians = heading.ToRadians();
    return radians >= 0.0f && radians <= kTwoPi;
}

Animator* GetSceneAnimator()
{
    Scene* scene = gSceneManager.GetScene();
    return scene != nullptr ? scene->GetAnimator() : nullptr;
}

Vector3 BoxCentre(const AABB& box)
{
    return (box.min + box.max) * 0.5f;
}

// Drops the height, so that a slope or a tall target does not affect turning.
Vector3 Horizontal(const Vector3& v)
{
    return Vector3(v.x, 0.0f, v.z);
}
}

// The cast gives null for an owner that is not an RQActor; the walker then moves the owner's
// transform directly.
Walker::Walker(Actor* owner) :
    Component(owner),
    mCharacter(dynamic_cast<RQActor*>(owner))
{
}

Walker::~Walker()
{
    // Pending walk animations must not call back into a deleted walker.
    StopAllWalkAnimations();
    // The boundary was given a pointer to this walker, which must not outlast it.
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->RemoveWalker(this);
    }
}

void Walker::SetCharacterConfig(const CharacterConfig& config)
{
    // Kept as a pointer, so the configuration must live as long as the walker uses it for height
    // and shoe thickness.
    mCharConfig = &config;
    mWalkStartAnim = config.walkStartAnim;
    mWalkLoopAnim = config.walkContAnim;
    mWalkStartTurnLeftAnim = config.walkStartTurnLeftAnim;
    mWalkStartTurnRightAnim = config.walkStartTurnRightAnim;
}

// Replaces the clips alone; height and shoe thickness still come from the configuration. Unless
// both start-turn clips are given, walks begin with the plain start.
void Walker::SetWalkAnims(Animation* start, Animation* loop, Animation* startTurnLeft, Animation* startTurnRight)
{
    mWalkStartAnim = start;
    mWalkLoopAnim = loop;
    mWalkStartTurnLeftAnim = startTurnLeft;
    mWalkStartTurnRightAnim = startTurnRight;
}

void Walker::SetWalkerBoundary(WalkerBoundary* boundary)
{
    // Leaves the old boundary first, so the walker is not left registered with two of them.
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->RemoveWalker(this);
    }
    mWalkerBoundary = boundary;
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->AddWalker(this);
    }
}

void Walker::OnEnable()
{
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->AddWalker(this);
    }
}

void Walker::OnDisable()
{
    // A disabled walker is taken out of the boundary; OnEnable puts it back.
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->RemoveWalker(this);
    }
}

// Not exact: the walk ends at the last point the search gives, not necessarily at the position.
// When the search gives no points there is no walking at all, just the final turn if one is asked
// for.
void Walker::WalkToBestEffort(const Vector3& position, const Heading& heading, const std::function<void()>& done)
{
    WalkToInternal(position, heading, done, false, false);
}

void Walker::WalkToExact(const Vector3& position, const Heading& heading, const std::function<void()>& done)
{
    WalkToInternal(position, heading, done, false, true);
}

// Marked as an autoscript's walk, which keeps the arrival from starting the idle fidget and keeps
// the start of the walk from being skipped ahead into view.
void Walker::WalkToZel(const Vector3& position, const Heading& heading, const std::function<void()>& done)
{
    WalkToInternal(position, heading, done, true, true);
}

// Builds the plan from the last step to the first. A full plan is TurnToFaceDir, FollowPathEnd,
// FollowPath and a start step, carried out from the back. Without a valid heading the turn is
// missing, and close to the destination the walking steps are missing.
void Walker::WalkToInternal(const Vector3& target, const Heading& heading, const std::function<void()>& done,
                            bool fromAutoscript, bool exact)
{
    mFromAutoscript = fromAutoscript;
    // A callback that was waiting is dropped: the new request replaces the walk.
    mFinishCallback = done;

    // Read before the plan is cleared, because the end of this method decides by it how the new
    // plan takes over.
    const WalkOp previous = GetCurrentWalkOp();
    mWalkActions.clear();

    Vector3 dest = target;
    dest.y = GetFloorY(target);

    // While an action is being skipped nothing is animated: the character is put at the
    // destination at once and the caller is told before this returns.
    if(gActionManager.IsSkippingCurrentAction() && mAllowSkip)
    {
        StopAllWalkAnimations();
        SetPosition(dest);
        if(IsHeadingValid(heading))
        {
            SetHeading(heading);
        }
        // Cleared before the call, so that a walk started inside done keeps its own callback.
        mFinishCallback = nullptr;
        if(done)
        {
            done();
        }
        return;
    }

    if(IsHeadingValid(heading))
    {
        const float angle = heading.ToRadians();
        // Heading 0 faces +Z and 90 degrees gives (1, 0, 0), so sine belongs to x and cosine to z.
        mTurnToFaceDir = Vector3::Normalize(Vector3(std::sin(angle), 0.0f, std::cos(angle)));
        // Pushed first and therefore carried out last.
        mWalkActions.push_back(WalkOp::TurnToFaceDir);
    }

    Vector3 position = GetPosition();
    // Equal heights make the distance test a flat one. A destination 10 units away gets no path
    // and the character stays where it stands; one 20 units away gets a path.
    position.y = dest.y;
    if((position - dest).GetLengthSq() > kNearDistanceSq)
    {
        mPath.clear();
        const Vector3 from = GetPosition();
        Vector3 to = dest;
        if(mWalkToSeeTarget != nullptr && mWalkToSeeTarget->GetTransform() != nullptr)
        {
            to = dest + mWalkToSeeTarget->GetTransform()->GetWorldRotation().Rotate(Vector3::UnitZ) * kWalkToSeeOffset;
        }

        bool reachable = true;
        if(mWalkerBoundary != nullptr)
        {
            // The walker must not block its own path.
            mWalkerBoundary->RemoveWalker(this);
            reachable = mWalkerBoundary->FindPath(from, to, mPath);
            // A disabled walker was not in the boundary and must not enter it through this search.
            if(IsActiveAndEnabled())
            {
                mWalkerBoundary->AddWalker(this);
            }
        }
        if(exact)
        {
            if(mPath.empty())
            {
                // No path was found, so the walk goes straight. The current position at the back
                // counts as reached in the first check, which leaves the goal as the next point.
                mPath = { to, from };
            }
            else if(reachable)
            {
                // The exact destination ahead of the texel-centred goal. An unreachable one
                // is left out: the walk ends at the closest point the search reached.
                mPath.insert(mPath.begin(), to);
            }
        }
        for(Vector3& point : mPath)
        {
            // Each point is laid on the floor, so standing the character on one later gives it the
            // right height.
            point.y = GetFloorY(point);
        }

        // Shortening: stop where the target comes into view or an active trigger begins.
        int cut = 0;
        bool useEntry = false;
        Vector3 entry;
        if(mWalkToSeeTarget != nullptr)
        {
            Vector3 seenFrom;
            const int n = FindPathNodeWhereWalkToSeeIsInView(seenFrom, mTurnToFaceDir);
            const int t = FindEarliestPathNodeInsideActiveTriggerRegion(entry);
            // Indices fall toward the goal. When the target is first seen from point 5, the walk
            // goes on to point 4; for 1 and 0 the value stays as it is.
            const int k = n > 1 ? n - 1 : n;
            // The larger index is reached sooner. With a trigger at 6 and the view at 4, the walk
            // ends at the trigger.
            if(t >= 0 && k < t)
            {
                cut = t;
                useEntry = true;
            }
            else
            {
                cut = k;
            }
        }
        else
        {
            const int t = FindEarliestPathNodeInsideActiveTriggerRegion(entry);
            if(t > 0)
            {
                cut = t;
                useEntry = true;
            }
        }
        // The points before the cut lie beyond the stop and are erased, so the point at the cut
        // becomes the goal. A cut of 0 changes nothing.
        if(cut > 0 && cut < static_cast<int>(mPath.size()))
        {
            mPath.erase(mPath.begin(), mPath.begin() + cut);
            if(useEntry)
            {
                // The stop is the place where the path crosses into the trigger, not the path
                // point further inside.
                mPath.front() = entry;
            }
        }

        // Needs the turn step already in the plan, because it looks there for the heading to use.
        // After a jump the walk begins in the loop, without a start animation.
        const bool skipped = SkipPathNodesOutsideFrustum();
        if(!mPath.empty())
        {
            // Remembered separately, since mPath is empty by the time FollowPathEnd puts the
            // character on the goal.
            mWalkDestination = mPath.front();
            mWalkActions.push_back(WalkOp::FollowPathEnd);
            mWalkActions.push_back(WalkOp::FollowPath);
            if(!skipped)
            {
                WalkOp start = WalkOp::FollowPathStart;
                const Vector3 toDestination = mWalkDestination - GetPosition();
                if(mWalkStartTurnLeftAnim != nullptr && mWalkStartTurnRightAnim != nullptr &&
                   toDestination.GetLengthSq() > kStartTurnDistanceSq)
                {
                    const Vector3 forward = GetForward();
                    const Vector3 direction = Vector3::Normalize(toDestination);
                    // Zero or less means the destination is at the side or behind.
                    if(Vector3::Dot(forward, direction) <= 0.0f)
                    {
                        // Facing +Z with the destination toward +X gives a cross product with y =
                        // 1, so the right turn is taken.
                        start = Vector3::Cross(forward, direction).y > 0.0f ? WalkOp::FollowPathStartTurnRight
                                                                            : WalkOp::FollowPathStartTurnLeft;
                    }
                }
                mWalkActions.push_back(start);
            }
        }
    }

    // Continue from what the old plan was doing.
    switch(previous)
    {
    case WalkOp::FollowPathStart:
    case WalkOp::FollowPathStartTurnLeft:
    case WalkOp::FollowPathStartTurnRight:
        // The running start animation's end takes the new plan's start step off.
        break;
    case WalkOp::FollowPath:
        // Keep walking without a new start animation.
        while(!mWalkActions.empty() && mWalkActions.back() >= WalkOp::FollowPathStart &&
              mWalkActions.back() <= WalkOp::FollowPathStartTurnRight)
        {
            mWalkActions.pop_back();
        }
        break;
    case WalkOp::FollowPathEnd:
        break;
    // Nothing of the old plan is in motion that would lead into the new one, so it is started
    // here. An empty plan finishes at once and calls the callback.
    default:
        NextAction();
        break;
    }
}

// Starts the step at the back but leaves it there; a step comes off when it ends. FollowPathEnd is
// the exception, as it does its work here and goes straight on to the next step.
void Walker::NextAction()
{
    // Counts the time within one step; the start turns wait on it before steering.
    mCurrentWalkActionTimer = 0.0f;
    if(mWalkActions.empty())
    {
        OnWalkToFinished();
        return;
    }
    const WalkOp step = mWalkActions.back();
    switch(step)
    {
    case WalkOp::FollowPathStart:
    case WalkOp::FollowPathStartTurnLeft:
    case WalkOp::FollowPathStartTurnRight:
    {
        Animation* animation = step == WalkOp::FollowPathStart ? mWalkStartAnim
                             : step == WalkOp::FollowPathStartTurnLeft ? mWalkStartTurnLeftAnim
                             : mWalkStartTurnRightAnim;
        StartWalkAnim(animation, 0, [this]() {
            // The plan may have changed while the clip played, for example when the goal was
            // reached early. If no start step is at the back any more, there is nothing to take
            // off.
            if(!mWalkActions.empty() && mWalkActions.back() < WalkOp::FollowPath)
            {
                // Recorded before NextAction, because the walk loop chooses its first frame by the
                // start that came before.
                mCurrentWalkAction = mWalkActions.back();
                mWalkActions.pop_back();
                NextAction();
            }
        });
        break;
    }
    case WalkOp::FollowPath:
        PlayWalkLoopAnim(true);
        break;
    case WalkOp::FollowPathEnd:
        StopAllWalkAnimations();
        // A walk to see something ends wherever the target came into view, so the character is not
        // moved onto the stored destination.
        if(mWalkToSeeTarget == nullptr)
        {
            SetPosition(mWalkDestination);
        }
        SampleStandingPose();
        mCurrentWalkAction = step;
        mWalkActions.pop_back();
        NextAction();
        break;
    case WalkOp::TurnToFaceDir:
        // The frame update turns.
        break;
    default:
        OnWalkToFinished();
        break;
    }
}

// Despite its name, mCurrentWalkAction holds the step that has just ended; the running one is at
// the back of the plan.
void Walker::PopAndNextAction()
{
    if(!mWalkActions.empty())
    {
        mCurrentWalkAction = mWalkActions.back();
        mWalkActions.pop_back();
    }
    NextAction();
}

void Walker::OnUpdate(float deltaTime)
{
    if(!mPath.empty() && Debug::sDebugFlags.Get("ShowWalkerPaths"))
    {
        const Vector3 up(0.0f, 10.0f, 0.0f);
        Debug::DrawLine(GetPosition(), mPath.back(), Color32::White, 0.0f);
        Debug::DrawLine(mPath.back(), mPath.back() + up, Color32::White, 0.0f);
        // The path is not empty here, so size() - 1 cannot wrap around.
        for(size_t i = mPath.size() - 1; i > 0; --i)
        {
            Debug::DrawLine(mPath[i], mPath[i - 1], Color32::Orange, 0.0f);
            Debug::DrawLine(mPath[i - 1], mPath[i - 1] + up, Color32::Orange, 0.0f);
        }
    }

    const WalkOp step = GetCurrentWalkOp();
    if(step != WalkOp::None)
    {
        if(gActionManager.IsSkippingCurrentAction() && mAllowSkip)
        {
            SkipToEnd(true);
            return;
        }
        mCurrentWalkActionTimer += deltaTime;
        if(mCharacter != nullptr)
        {
            // Walk animations move the character over the floor, so its height is corrected every
            // frame.
            mCharacter->SnapToFloor();
        }

        switch(step)
        {
        case WalkOp::FollowPathStart:
            if(AdvancePath())
            {
                // The goal was reached before the start clip ended. Dropping the start and
                // FollowPath leaves FollowPathEnd next, so the loop is not begun at all.
                while(!mWalkActions.empty() && mWalkActions.back() != WalkOp::FollowPathEnd)
                {
                    mWalkActions.pop_back();
                }
                NextAction();
            }
            else
            {
                TurnTowardNextPoint(deltaTime);
            }
            break;
        case WalkOp::FollowPathStartTurnLeft:
        case WalkOp::FollowPathStartTurnRight:
            // Path points are taken off even during the delay. If the goal is reached, the step
            // still waits for its clip to end, and FollowPath then finishes at once on the empty
            // path.
            if(!AdvancePath() && mCurrentWalkActionTimer > kStartTurnDelay)
            {
                TurnTowardNextPoint(deltaTime);
            }
            break;
        case WalkOp::FollowPath:
            // Checked before the loop is renewed, so no new cycle begins once the goal is reached.
            if(AdvancePath())
            {
                if(mWalkToSeeTarget != nullptr)
                {
                    // The final direction is measured again from the place where the walk really
                    // ended.
                    const Vector3 toTarget = Horizontal(BoxCentre(mWalkToSeeTarget->GetAABB()) - GetPosition());
                    mTurnToFaceDir = Vector3::Normalize(toTarget);
                }
                PopAndNextAction();
            }
            else
            {
                // Set by the loop clip's finish callback. Restarting here rather than in the
                // callback leaves the decision to this frame's progress check.
                if(mNeedContinueWalkAnim)
                {
                    PlayWalkLoopAnim(false);
                }
                TurnTowardNextPoint(deltaTime);
            }
            break;
        case WalkOp::FollowPathEnd:
            if(mWalkActions.front() == WalkOp::TurnToFaceDir)
            {
                TurnToFace(deltaTime, mTurnToFaceDir, kTwoPi);
            }
            break;
        case WalkOp::TurnToFaceDir:
            // At a full circle per second, a turn to the opposite side takes about half a second.
            if(TurnToFace(deltaTime, mTurnToFaceDir, kTwoPi))
            {
                PopAndNextAction();
            }
            break;
        default:
            break;
        }
    }

    // Region watch.
    if(mExitRegionIndex >= 0)
    {
        if(mExitRegionCallback)
        {
            // Still inside, so the callback keeps waiting. Any other region index, or having no
            // boundary, counts as having left.
            if(mWalkerBoundary != nullptr && mWalkerBoundary->GetRegionIndex(GetPosition()) == mExitRegionIndex)
            {
                return;
            }
            // Both fields are cleared before the call, so the callback can itself ask to leave
            // another region.
            mExitRegionIndex = -1;
            std::function<void()> callback = std::move(mExitRegionCallback);
            mExitRegionCallback = nullptr;
            callback();
        }
        else
        {
            mExitRegionIndex = -1;
        }
    }
}

void Walker::TurnTowardNextPoint(float deltaTime)
{
    if(mPath.empty())
    {
        return;
    }
    const Vector3 toPoint = Horizontal(mPath.back() - GetPosition());
    TurnToFace(deltaTime, Vector3::Normalize(toPoint), GetWalkTurnSpeed(toPoint));
}

// Removes the points already reached and returns true when none are left. The search begins at the
// goal, so the reached point nearest to it wins and the ones before it are dropped with it. With
// six points and point 2 in reach, points 2 to 5 go and point 1 is next.
bool Walker::AdvancePath()
{
    if(mPath.empty())
    {
        // An empty path counts as arrived, which also lets a step that starts without points end.
        return true;
    }
    const Vector3 position = GetPosition();
    for(size_t i = 0; i < mPath.size(); ++i)
    {
        Vector3 flat = position;
        // Height is ignored, so a step in the floor cannot keep a point from being reached.
        flat.y = mPath[i].y;
        const float reach = i == 0 ? kDestinationReach : kNearDistance;
        if((flat - mPath[i]).GetLengthSq() <= reach * reach)
        {
            mPath.erase(mPath.begin() + static_cast<std::ptrdiff_t>(i), mPath.end());
            return mPath.empty();
        }
    }
    return false;
}

// Gives radians per second, faster when the point is near or far off to the side. The angle
// becomes 0 ahead to 1 behind, the distance 0 up to 30 units and 1 from 100 on. A point 65 units
// straight ahead gives x = 0.5 and about 0.81 pi, or 146 degrees per second. The range is 0.5 pi
// to 3 pi.
float Walker::GetWalkTurnSpeed(const Vector3& toPoint) const
{
    const float cosine = std::clamp(Vector3::Dot(GetForward(), Vector3::Normalize(toPoint)), -1.0f, 1.0f);
    const float a = std::acos(cosine) / kPi;
    const float f = std::clamp((toPoint.GetLength() - 30.0f) / 70.0f, 0.0f, 1.0f);
    const float x = std::max(a, 1.0f - f);
    return 3.0f * kPi - 2.5f * kPi * (1.0f - x * x * x);
}

bool Walker::TurnToFace(float deltaTime, const Vector3& direction, float speed)
{
    const Vector3 forward = GetForward();
    // Rounding can push the dot product just past 1, where acos has no result.
    const float angle = std::acos(std::clamp(Vector3::Dot(forward, direction), -1.0f, 1.0f));
    if(angle <= kFacingTolerance)
    {
        return true;
    }
    // With the direction exactly behind, y is 0 and the turn goes the positive way instead of
    // stalling.
    const float side = Vector3::Cross(forward, direction).y >= 0.0f ? 1.0f : -1.0f;
    // A step that would end within the tolerance turns by the whole remaining angle, so the
    // character ends on the direction without overshooting. With 0.15 radians left and a step of
    // 0.105, all 0.15 are turned.
    const bool done = angle - speed * deltaTime <= kFacingTolerance;
    Rotate(side * (done ? angle : speed * deltaTime));
    return done;
}

void Walker::StartWalkAnim(Animation* animation, int startFrame, const std::function<void()>& finish)
{
    Animator* animator = GetSceneAnimator();
    if(animator == nullptr)
    {
        // Nothing can play: the step is over at once.
        if(finish)
        {
            // Called before this returns. A start step thus passes directly to the loop, whose
            // callback just sets a flag, so the calls do not go round endlessly.
            finish();
        }
        return;
    }
    AnimParams params;
    params.animation = animation;
    params.startFrame = startFrame;
    // The clips carry the character forward. The frame update steers and snaps it to the floor but
    // does not push it along the path.
    params.allowMove = true;
    params.fromAutoscript = mFromAutoscript;
    MeshRenderer* meshRenderer = mCharacter != nullptr ? mCharacter->GetMeshRenderer() : nullptr;
    params.parent = meshRenderer != nullptr ? meshRenderer->GetOwner() : nullptr;
    animator->Start(params, finish);
}

void Walker::PlayWalkLoopAnim(bool fromStart)
{
    // Cleared before the start, because the finish callback may set it again at once.
    mNeedContinueWalkAnim = false;
    // Applies to the first cycle right after a right start turn; the repeats pass false and begin
    // at frame 0.
    const bool rowanAfterRightTurn = fromStart && mCurrentWalkAction == WalkOp::FollowPathStartTurnRight &&
                                     GetOwner() != nullptr && GetOwner()->GetName() == "RWN";
    // The loop is restarted by the walker, not looped by the animator.
    StartWalkAnim(mWalkLoopAnim, rowanAfterRightTurn ? 10 : 0, [this]() { mNeedContinueWalkAnim = true; });
}

void Walker::StopAllWalkAnimations()
{
    Animator* animator = GetSceneAnimator();
    if(animator == nullptr)
    {
        return;
    }
    // The walker does not track which clip is running, so all four are stopped.
    animator->Stop(mWalkStartAnim, true);
    animator->Stop(mWalkStartTurnLeftAnim, true);
    animator->Stop(mWalkStartTurnRightAnim, true);
    animator->Stop(mWalkLoopAnim, true);
}

void Walker::SampleStandingPose()
{
    Animator* animator = GetSceneAnimator();
    if(animator != nullptr)
    {
        // The first frame of the start clip serves as the standing pose.
        animator->Sample(mWalkStartAnim, 0);
    }
}

void Walker::OnWalkToFinished()
{
    mPath.clear();
    mWalkToSeeTarget = nullptr;
    // An autoscript's walk leaves the fidget alone, since the script that asked for the walk goes
    // on itself.
    if(!mFromAutoscript && mCharacter != nullptr)
    {
        mCharacter->StartFidget(RQActor::FidgetType::Idle);
    }
    if(mFinishCallback)
    {
        // Moved out before the call, so a walk requested inside the callback can store its own.
        // The idle fidget has been started by then, so the callback can still replace it.
        std::function<void()> callback = std::move(mFinishCallback);
        mFinishCallback = nullptr;
        callback();
    }
}

void Walker::WalkToSee(RQObject* target, const std::function<void()>& done)
{
    // Set first, because the view test and the path planning below both read it.
    mWalkToSeeTarget = target;
    mFinishCallback = done;
    mFromAutoscript = false;

    Vector3 direction;
    if(!IsWalkToSeeTargetInView(direction))
    {
        // A null target is not in view and gives the character's own position. That is too near
        // for a path, so the plan holds just the turn.
        const Vector3 centre = target != nullptr ? BoxCentre(target->GetAABB()) : GetPosition();
        // The heading only makes the plan end with a turn; the walk replaces its direction.
        WalkToInternal(centre, Heading::FromDegrees(0.0f), done, false, false);
        return;
    }

    const WalkOp previous = GetCurrentWalkOp();
    mWalkActions.clear();
    // 0.8 is the cosine of about 37 degrees; a target within that angle needs no turn.
    if(Vector3::Dot(GetForward(), direction) < 0.8f)
    {
        mTurnToFaceDir = direction;
        mWalkActions.push_back(WalkOp::TurnToFaceDir);
    }
    if(previous >= WalkOp::FollowPathStart && previous <= WalkOp::FollowPath)
    {
        StopAllWalkAnimations();
        // Ends the walk where the character stands, because with a target set this step does not
        // move it.
        mWalkActions.push_back(WalkOp::FollowPathEnd);
        NextAction();
    }
    else if(mWalkActions.empty())
    {
        // No turn is needed. Both branches end in OnWalkToFinished, since NextAction finishes on
        // an empty plan.
        if(previous != WalkOp::None)
        {
            NextAction();
        }
        else
        {
            OnWalkToFinished();
        }
    }
    else if(mWalkActions.back() != previous)
    {
        // A turn already running is not started again; the frame update picks up the new direction
        // from mTurnToFaceDir.
        NextAction();
    }
}

bool Walker::IsWalkToSeeTargetInView(Vector3& direction) const
{
    const Vector3 eye = mCharacter != nullptr ? mCharacter->GetHeadPosition()
                                              : GetPosition() + Vector3(0.0f, GetWalkerHeight(), 0.0f);
    return IsTargetInViewFrom(eye, direction);
}

bool Walker::IsTargetInViewFrom(const Vector3& eye, Vector3& direction) const
{
    if(mWalkToSeeTarget == nullptr)
    {
        return false;
    }
    const AABB box = mWalkToSeeTarget->GetAABB();
    const Vector3 centre = (box.min + box.max) * 0.5f;
    // Measured to the centre, before the ray tests, which are then spared for distant targets.
    if((centre - eye).GetLength() > kViewDistance)
    {
        return false;
    }
    // A face is seen when nothing nearer than it stands in the way, or what stands there is
    // the target itself. The walking character never blocks its own view.
    Scene* scene = gSceneManager.GetScene();
    RQObject* self = dynamic_cast<RQObject*>(GetOwner());
    RQObject* ignore[] = { self };
    // The centres of the six sides of the box. One that can be seen is enough, so a target half
    // hidden behind furniture still counts.
    const Vector3 faces[] = {
        Vector3(centre.x, box.max.y, centre.z), Vector3(box.max.x, centre.y, centre.z),
        Vector3(centre.x, centre.y, box.max.z), Vector3(centre.x, box.min.y, centre.z),
        Vector3(box.min.x, centre.y, centre.z), Vector3(centre.x, centre.y, box.min.z)
    };
    for(const Vector3& face : faces)
    {
        bool seen = scene == nullptr;
        if(!seen)
        {
            const Vector3 toFace = face - eye;
            const float faceDistance = toFace.GetLength();
            // With the eye exactly on the face there is no direction to divide out, so the ray
            // takes +Y.
            const Ray ray(eye, faceDistance > 0.0f ? toFace / faceDistance : Vector3::UnitY);
            const SceneRaycastResult result = scene->Raycast(ray, false, ignore, self != nullptr ? 1 : 0);
            const std::string& noun = mWalkToSeeTarget->GetNoun();
            // The hit may carry the target's noun or its name, so both are compared, ignoring
            // case. A hit at or beyond the face does not cover it.
            seen = StringUtil::EqualsIgnoreCase(result.hit.name, noun) ||
                   StringUtil::EqualsIgnoreCase(result.hit.name, mWalkToSeeTarget->GetName()) ||
                   (result.object != nullptr && StringUtil::EqualsIgnoreCase(result.object->GetNoun(), noun)) ||
                   result.hit.distance >= faceDistance;
        }
        if(seen)
        {
            // Flattened, because the character turns about the vertical axis.
            direction = Vector3::Normalize(Horizontal(centre - eye));
            return true;
        }
    }
    return false;
}

// Searches from the character's end of the path toward the goal, so the first place with a view is
// found. The goal itself is not tested; 0 means that nothing can be cut off.
int Walker::FindPathNodeWhereWalkToSeeIsInView(Vector3& point, Vector3& direction) const
{
    if(mWalkToSeeTarget == nullptr || mPath.empty())
    {
        return 0;
    }
    const Vector3 raise(0.0f, GetWalkerHeight(), 0.0f);
    const int n = static_cast<int>(mPath.size());
    for(int i = n - 1; i >= 1; --i)
    {
        if(IsTargetInViewFrom(mPath[i] + raise, direction))
        {
            point = mPath[i];
            return i;
        }
        // Points between two nodes are tried as well, so a view that opens within a long segment
        // is not missed.
        for(float fraction : { 0.25f, 0.5f, 0.75f })
        {
            const Vector3 between = Vector3::Lerp(mPath[i], mPath[i - 1], fraction);
            if(IsTargetInViewFrom(between + raise, direction))
            {
                point = between;
                // The place lies between i and i - 1, so the node after it is the one to keep.
                return i - 1;
            }
        }
    }
    // Without a view along the path, the direction is taken from the goal to the target's centre.
    direction = BoxCentre(mWalkToSeeTarget->GetAABB()) - mPath.front();
    return 0;
}

int Walker::FindEarliestPathNodeInsideActiveTriggerRegion(Vector3& entry) const
{
    // Only an action's script keeps the ego from stopping at triggers: the manual action that
    // the character's own interrupt counts while it hands over to the walk must not.
    if(!IsEgo() || gActionManager.GetCurrentAction() != nullptr)
    {
        return -1;
    }
    std::vector<Rect> triggers;
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->GetSceneData() != nullptr)
    {
        for(const SceneRegionOrTrigger* trigger : scene->GetSceneData()->GetTriggers())
        {
            // A trigger counts as active when an action for walking into it exists at this moment.
            if(trigger != nullptr && gActionManager.GetAction(trigger->name, "WALK") != nullptr)
            {
                triggers.push_back(trigger->rect);
            }
        }
    }
    return FindEarliestPathNodeInsideRects(triggers, entry);
}

// Returns the highest index of a node inside one of the rectangles, which is the one met first, or
// -1. Node 0 is left out, because the walk ends there anyway.
int Walker::FindEarliestPathNodeInsideRects(const std::vector<Rect>& rects, Vector3& entry) const
{
    int best = -1;
    const int n = static_cast<int>(mPath.size());
    for(const Rect& rect : rects)
    {
        for(int i = n - 1; i >= 1; --i)
        {
            const Vector3& point = mPath[i];
            // Rectangles lie in the floor plane, with world z as their second axis. Nodes at or
            // below the best index would be met later, so they cannot improve the result.
            if(!rect.Contains(Vector2(point.x, point.z)) || i <= best)
            {
                continue;
            }
            best = i;
            entry = point;
            if(i < n - 1)
            {
                const Vector3& before = mPath[i + 1];
                float tNear = 0.0f;
                float tFar = 0.0f;
                if(Intersect::LineSegmentRect2D(rect, Vector2(before.x, before.z), Vector2(point.x, point.z), tNear, tFar) &&
                   tNear <= 1.0f)
                {
                    // tNear is the fraction of the segment where it enters. From x = 0 to x = 20
                    // with the edge at x = 5 it is 0.25, so the entry lies on the edge.
                    entry = Vector3::Lerp(before, point, tNear);
                    entry.y = point.y;
                }
            }
        }
    }
    return best;
}

bool Walker::SkipPathNodesOutsideFrustum()
{
    // Applies to the ego's own walks; other characters and autoscripts play theirs from the
    // beginning.
    if(mFromAutoscript || !IsEgo() || mPath.empty())
    {
        return false;
    }
    Camera* camera = gRenderer.GetCamera();
    if(camera == nullptr)
    {
        return false;
    }
    return SkipPathNodesOutside(camera->GetWorldSpaceViewFrustum());
}

bool Walker::SkipPathNodesOutside(const Frustum& frustum)
{
    if(mPath.empty())
    {
        return false;
    }
    const Vector3 up(0.0f, GetWalkerHeight() + GetShoeThickness(), 0.0f);
    // A point counts as visible when an upright line of the character's height on it touches the
    // view.
    auto visible = [&](const Vector3& p) { return Intersect::TestFrustumLineSegment(frustum, LineSegment(p, p + up)); };

    const int n = static_cast<int>(mPath.size());
    // The walk begins in view, so it is played in full.
    if(visible(mPath[n - 1]))
    {
        return false;
    }
    int firstVisible = -1;
    for(int i = n - 2; i >= 0; --i)
    {
        if(visible(mPath[i]))
        {
            firstVisible = i;
            break;
        }
    }
    // The character will stand at the point just before the first visible one.
    const int keep = firstVisible >= 0 ? firstVisible + 1 : 0;
    Vector3 direction;
    // With six points and point 2 the first visible one, 5 and 4 are removed and the character
    // stands at 3, facing from 4 to 3. If none is visible, just the goal remains.
    while(static_cast<int>(mPath.size()) - 1 > keep)
    {
        const Vector3 removed = mPath.back();
        mPath.pop_back();
        direction = mPath.back() - removed;
    }

    Heading heading = GetOwnerTransform() != nullptr ? Heading::FromQuaternion(GetOwnerTransform()->GetLocalRotation())
                                                     : Heading::FromRadians(0.0f);
    // The whole walk is out of view, so the character is placed at the goal already facing its
    // final direction.
    if(firstVisible < 0 && !mWalkActions.empty() && mWalkActions.front() == WalkOp::TurnToFaceDir)
    {
        heading = Heading::FromDirection(mTurnToFaceDir);
    }
    else if(direction.GetLengthSq() > 0.0f)
    {
        heading = Heading::FromDirection(direction);
    }
    // Next to the first visible point nothing was removed: the character keeps its heading.

    const std::string name = GetOwner() != nullptr ? GetOwner()->GetName() : std::string();
    const Vector3 from = GetPosition();
    const Vector3& to = mPath.back();
    char line[512];
    snprintf(line, sizeof(line), "%s SkipToView from Point(%.1f, %.1f)", name.c_str(), from.x, from.z);
    gReportManager.Log("Generic", line);
    snprintf(line, sizeof(line), "%s SkipToView to Point(%.1f, %.1f) Heading(%.1f)", name.c_str(), to.x, to.z,
             heading.ToDegrees());
    gReportManager.Log("Generic", line);

    SetPosition(to);
    SetHeading(heading);
    return true;
}

// Jumps to the end of the walk. With force the final turn is skipped as well and the callback runs
// before this returns; without it the walking is skipped and the turn still plays. A plan already
// ending or turning is left alone unless forced.
void Walker::SkipToEnd(bool force)
{
    if(!mAllowSkip || mWalkActions.empty())
    {
        return;
    }
    const WalkOp step = mWalkActions.back();
    if(step == WalkOp::None || (!force && (step == WalkOp::FollowPathEnd || step == WalkOp::TurnToFaceDir)))
    {
        return;
    }
    StopAllWalkAnimations();
    SampleStandingPose();
    if(!mPath.empty())
    {
        // The goal, unless a walk to see something finds an earlier place with a view below.
        Vector3 position = mPath.front();
        Vector3 direction;
        if(mWalkActions.front() == WalkOp::TurnToFaceDir)
        {
            direction = mTurnToFaceDir;
        }
        else if(mPath.size() > 1)
        {
            // From the second-last point to the goal, which is how the character would have
            // arrived.
            direction = mPath[0] - mPath[1];
        }
        else
        {
            direction = mPath[0] - GetPosition();
        }
        if(mWalkToSeeTarget != nullptr)
        {
            FindPathNodeWhereWalkToSeeIsInView(position, direction);
            mTurnToFaceDir = direction;
        }
        SetPosition(position);
        // A direction without a horizontal part gives no heading, so the present one is kept.
        if(Horizontal(direction).GetLengthSq() > 0.0f)
        {
            SetHeading(Heading::FromDirection(direction));
        }
        mPath.clear();
    }
    else if(force && mWalkActions.front() == WalkOp::TurnToFaceDir)
    {
        // A turn on the spot skipped at once still ends facing its heading.
        SetHeading(Heading::FromDirection(mTurnToFaceDir));
    }
    if(force)
    {
        mWalkActions.clear();
        OnWalkToFinished();
        return;
    }
    // Leaves FollowPathEnd at the back, so the normal end of the walk and any turn after it
    // follow.
    while(!mWalkActions.empty() && mWalkActions.back() != WalkOp::FollowPathEnd)
    {
        mWalkActions.pop_back();
    }
    NextAction();
}

// Calls done as soon as the character has left the region, while the walk itself may go on.
// Outside the region already, or without a boundary, no walk starts and done runs at once.
void Walker::WalkOutOfRegion(int region, const Vector3& position, const Heading& heading, const std::function<void()>& done)
{
    // An earlier request still waiting is released now, so its caller is not left hanging.
    if(mExitRegionIndex >= 0 && mExitRegionCallback)
    {
        std::function<void()> pending = std::move(mExitRegionCallback);
        mExitRegionCallback = nullptr;
        mExitRegionIndex = -1;
        pending();
    }
    if(mWalkerBoundary != nullptr && mWalkerBoundary->GetRegionIndex(GetPosition()) == region)
    {
        mExitRegionIndex = region;
        mExitRegionCallback = done;
        // Gets no finish callback, because the region watch in OnUpdate calls done.
        WalkToInternal(position, heading, nullptr, false, true);
        return;
    }
    if(done)
    {
        done();
    }
}

void Walker::StopWalk()
{
    mPath.clear();
    // Emptied before the clips are stopped, so a start clip's finish callback finds no step to
    // advance.
    mWalkActions.clear();
    mCurrentWalkAction = WalkOp::None;
    // Dropped without being called: whoever waited for this walk hears nothing. A region watch
    // stays in place.
    mFinishCallback = nullptr;
    StopAllWalkAnimations();
}

// Distance in the floor plane; a point exactly at the radius counts as reached.
bool Walker::AtPosition(const Vector3& position, float radius) const
{
    Vector3 flat = GetPosition();
    flat.y = position.y;
    return (flat - position).GetLength() <= radius;
}

bool Walker::IsWalkAnimation(VertexAnimation* vertexAnimation) const
{
    for(Animation* animation : { mWalkStartAnim, mWalkLoopAnim, mWalkStartTurnLeftAnim, mWalkStartTurnRightAnim })
    {
        if(animation != nullptr && animation->ContainsVertexAnimation(vertexAnimation))
        {
            return true;
        }
    }
    return false;
}

void Walker::OnPersist(PersistState& ps)
{
    // The clips are saved because SetWalkAnims can change them. Their order is the format; the
    // plan, the path and the callbacks are not stored.
    ps.Xfer("", mWalkStartAnim);
    ps.Xfer("", mWalkLoopAnim);
    ps.Xfer("", mWalkStartTurnLeftAnim);
    ps.Xfer("", mWalkStartTurnRightAnim);
}

Transform* Walker::GetOwnerTransform() const
{
    return GetOwner() != nullptr ? GetOwner()->GetTransform() : nullptr;
}

Vector3 Walker::GetPosition() const
{
    Transform* transform = GetOwnerTransform();
    // Without a transform the walker stands at the origin, so callers need no check of their own.
    return transform != nullptr ? transform->GetLocalPosition() : Vector3::Zero;
}

Vector3 Walker::GetForward() const
{
    Transform* transform = GetOwnerTransform();
    return transform != nullptr ? transform->GetWorldRotation().Rotate(Vector3::UnitZ) : Vector3::UnitZ;
}

void Walker::SetPosition(const Vector3& position)
{
    if(mCharacter != nullptr)
    {
        // The character's own method keeps its model in step; moving the transform directly would
        // leave the body behind.
        mCharacter->SetPosition(position);
    }
    else if(GetOwnerTransform() != nullptr)
    {
        GetOwnerTransform()->SetPosition(position);
    }
}

void Walker::SetHeading(const Heading& heading)
{
    if(mCharacter != nullptr)
    {
        mCharacter->SetHeading(heading);
    }
    else if(GetOwnerTransform() != nullptr)
    {
        GetOwnerTransform()->SetRotation(Quaternion(Vector3::UnitY, heading.ToRadians()));
    }
}

void Walker::Rotate(float radians)
{
    if(mCharacter != nullptr)
    {
        // Goes through the character for the same reason, so the model turns with it.
        mCharacter->Rotate(radians);
    }
    else if(GetOwnerTransform() != nullptr)
    {
        GetOwnerTransform()->Rotate(Vector3::UnitY, radians, Transform::Space::Local);
    }
}

float Walker::GetFloorY(const Vector3& point) const
{
    // Without a scene there is no floor to stand on: heights stay as given.
    Scene* scene = gSceneManager.GetScene();
    return scene != nullptr ? scene->GetFloorY(point) : point.y;
}

float Walker::GetWalkerHeight() const
{
    // Until a configuration is set, a default one supplies the height.
    return mCharConfig != nullptr ? mCharConfig->walkerHeight : CharacterConfig().walkerHeight;
}

float Walker::GetShoeThickness() const
{
    return mCharConfig != nullptr ? mCharConfig->shoeThickness : CharacterConfig().shoeThickness;
}

bool Walker::IsEgo() const
{
    Scene* scene = gSceneManager.GetScene();
    // Compared by pointer, so a walker whose owner is not a character is never the ego.
    return scene != nullptr && mCharacter != nullptr && scene->GetEgo() == mCharacter;
}
