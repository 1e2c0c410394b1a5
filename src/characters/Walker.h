#pragma once
#include <functional>
#include <vector>

#include "Component.h"
#include "Heading.h"
#include "Vector3.h"

class Animation;
class PersistState;
class RQObject;
class VertexAnimation;
class WalkerBoundary;
struct CharacterConfig;

// The component that walks a character along paths found on the scene's walk mask.
// TODO: walk plans (start, follow path, end, turn to face), path finding, walking to see an
// object, trigger regions, skipping and saving.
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

    // Keeps the entry and takes its four walk animations.
    void SetCharacterConfig(const CharacterConfig& config);

    // Leaves the old boundary's walker list and joins the new one's.
    void SetWalkerBoundary(WalkerBoundary* boundary);
    WalkerBoundary* GetWalkerBoundary() const { return mWalkerBoundary; }

    // TODO: plan and walk the path, calling done on arrival.
    void WalkToBestEffort(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    void WalkToExact(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    void WalkToZel(const Vector3& position, const Heading& heading, const std::function<void()>& done);
    void WalkToSee(RQObject* target, const std::function<void()>& done);
    // TODO: stop the walk animations and drop the plan.
    void StopWalk();

    // One of the four walk animations holds that vertex animation.
    bool IsWalkAnimation(VertexAnimation* vertexAnimation) const;

    // TODO: the walk state of a saved game.
    void OnPersist(PersistState& state);

    // A walk is under way while the plan holds steps; its last one is the current step.
    bool IsWalking() const { return !mWalkActions.empty(); }
    WalkOp GetCurrentWalkOp() const { return mWalkActions.empty() ? WalkOp::None : mWalkActions.back(); }
    // The destination first, the next point to reach last.
    const std::vector<Vector3>& GetPath() const { return mPath; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    const CharacterConfig* mCharConfig = nullptr;
    WalkerBoundary* mWalkerBoundary = nullptr;
    Animation* mWalkStartAnim = nullptr;
    Animation* mWalkLoopAnim = nullptr;
    Animation* mWalkStartTurnLeftAnim = nullptr;
    Animation* mWalkStartTurnRightAnim = nullptr;
    std::vector<WalkOp> mWalkActions;
    std::vector<Vector3> mPath;
};
