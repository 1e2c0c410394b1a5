#pragma once
#include <functional>
#include <vector>

#include "Component.h"
#include "Heading.h"
#include "Vector3.h"

class Animation;
class Frustum;
class PersistState;
class RQActor;
class RQObject;
class Rect;
class Transform;
class VertexAnimation;
class WalkerBoundary;
struct CharacterConfig;

// The component that walks a character. A walk request becomes a plan, a stack of steps
// whose last element runs first: a start animation, following the path with the looping walk
// animation while turning toward the next point, stopping at the destination, and turning
// on the spot to a requested heading. The walk animations move the body; the walker chooses
// and restarts them, turns the character and places it where a walk ends or is cut short.
// Every walk ends by calling the requester's callback, unless a new request or StopWalk
// replaces it first.
//
// On an owner that is not a character the walker moves and turns the owner's transform.
class Walker : public Component
{
    TYPEINFO_SUB(Walker, Component);
public:
    enum class WalkOp
    {
        None = 0,
        FollowPathStart = 1,
        FollowPathStartTurnLeft = 2,
        FollowPathStartTurnRight = 3,
        FollowPath = 4,
        FollowPathEnd = 5,
        TurnToFaceDir = 6
    };

    explicit Walker(Actor* owner);
    // For the type record's factory: no owner.
    explicit Walker(TypeInfoNewTag) : Component(nullptr) { }
    ~Walker() override;

    void SetCharacterConfig(const CharacterConfig& config);
    void SetWalkAnims(Animation* start, Animation* loop, Animation* startTurnLeft, Animation* startTurnRight);
    // The animations last given (null: none).
    Animation* GetWalkStartAnim() const { return mWalkStartAnim; }
    Animation* GetWalkLoopAnim() const { return mWalkLoopAnim; }
    Animation* GetWalkStartTurnLeftAnim() const { return mWalkStartTurnLeftAnim; }
    Animation* GetWalkStartTurnRightAnim() const { return mWalkStartTurnRightAnim; }

    // Leaves the old boundary's walker list and joins the new one's.
    void SetWalkerBoundary(WalkerBoundary* boundary);
    WalkerBoundary* GetWalkerBoundary() const { return mWalkerBoundary; }

    // A heading outside [0, 2pi] (such as Heading::None) means no final turn.
    void WalkToBestEffort(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    void WalkToExact(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    void WalkToZel(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    void WalkToSee(RQObject* target, const std::function<void()>& done);
    // Walks toward the point and calls done as soon as the character stands outside the region.
    void WalkOutOfRegion(int region, const Vector3& position, const Heading& heading, const std::function<void()>& done);

    void SkipToEnd(bool force);
    // Ends the walk without calling its callback.
    void StopWalk();

    bool AtPosition(const Vector3& position, float radius) const;
    bool IsWalkAnimation(VertexAnimation* vertexAnimation) const;

    void SetAllowSkip(bool allowSkip) { mAllowSkip = allowSkip; }

    // Whether a walk is under way, its current step and its points, destination first.
    bool IsWalking() const { return !mWalkActions.empty(); }
    WalkOp GetCurrentWalkOp() const { return mWalkActions.empty() ? WalkOp::None : mWalkActions.back(); }
    WalkOp GetCurrentWalkAction() const { return mCurrentWalkAction; }
    const std::vector<WalkOp>& GetWalkActions() const { return mWalkActions; }
    const std::vector<Vector3>& GetPath() const { return mPath; }
    const Vector3& GetWalkDestination() const { return mWalkDestination; }
    const Vector3& GetTurnToFaceDir() const { return mTurnToFaceDir; }

    void OnPersist(PersistState& ps);

    // The part of the trigger check that needs no scene: the earliest path index (from the
    // character's end) lying in one of the rectangles of the XZ plane, and where the path
    // enters it; -1 for none.
    int FindEarliestPathNodeInsideRects(const std::vector<Rect>& rects, Vector3& entry) const;
    // The part of the off-screen start that needs no scene: moves the character to the last
    // point before the path enters the frustum. False when its own point is visible.
    bool SkipPathNodesOutside(const Frustum& frustum);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate(float deltaTime) override;

private:
    RQActor* mCharacter = nullptr;
    const CharacterConfig* mCharConfig = nullptr;
    WalkerBoundary* mWalkerBoundary = nullptr;

    Animation* mWalkStartAnim = nullptr;
    Animation* mWalkLoopAnim = nullptr;
    Animation* mWalkStartTurnLeftAnim = nullptr;
    Animation* mWalkStartTurnRightAnim = nullptr;

    std::vector<WalkOp> mWalkActions;
    WalkOp mCurrentWalkAction = WalkOp::None;
    float mCurrentWalkActionTimer = 0.0f;

    std::vector<Vector3> mPath;
    Vector3 mWalkDestination;
    Vector3 mTurnToFaceDir = Vector3::UnitX;
    RQObject* mWalkToSeeTarget = nullptr;
    std::function<void()> mFinishCallback;

    bool mFromAutoscript = false;
    bool mNeedContinueWalkAnim = false;
    bool mAllowSkip = true;

    int mExitRegionIndex = -1;
    std::function<void()> mExitRegionCallback;

    void WalkToInternal(const Vector3& target, const Heading& heading, const std::function<void()>& done,
                        bool fromAutoscript, bool exact);
    void NextAction();
    void PopAndNextAction();
    bool AdvancePath();
    float GetWalkTurnSpeed(const Vector3& toPoint) const;
    bool TurnToFace(float deltaTime, const Vector3& direction, float speed);
    void TurnTowardNextPoint(float deltaTime);
    void PlayWalkLoopAnim(bool fromStart);
    void StartWalkAnim(Animation* animation, int startFrame, const std::function<void()>& finish);
    void StopAllWalkAnimations();
    void SampleStandingPose();
    void OnWalkToFinished();

    bool IsWalkToSeeTargetInView(Vector3& direction) const;
    bool IsTargetInViewFrom(const Vector3& eye, Vector3& direction) const;
    int FindPathNodeWhereWalkToSeeIsInView(Vector3& point, Vector3& direction) const;
    int FindEarliestPathNodeInsideActiveTriggerRegion(Vector3& entry) const;
    bool SkipPathNodesOutsideFrustum();

    // The character's (or bare owner's) place, facing and moves.
    Transform* GetOwnerTransform() const;
    Vector3 GetPosition() const;
    Vector3 GetForward() const;
    void SetPosition(const Vector3& position);
    void SetHeading(const Heading& heading);
    void Rotate(float radians);
    float GetFloorY(const Vector3& point) const;
    float GetWalkerHeight() const;
    float GetShoeThickness() const;
    bool IsEgo() const;
};
