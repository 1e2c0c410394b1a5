#include "Walker.h"

#include "Animation.h"
#include "CharacterConfig.h"
#include "WalkerBoundary.h"

TYPEINFO_INIT(Walker, Component, 7);

void Walker::InitTypeInfo()
{
}

Walker::Walker(Actor* owner) :
    Component(owner)
{
}

Walker::~Walker()
{
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->RemoveWalker(this);
    }
}

void Walker::SetWalkerBoundary(WalkerBoundary* boundary)
{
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
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->RemoveWalker(this);
    }
}

void Walker::SetCharacterConfig(const CharacterConfig& config)
{
    mCharConfig = &config;
    mWalkStartAnim = config.walkStartAnim;
    mWalkLoopAnim = config.walkContAnim;
    mWalkStartTurnLeftAnim = config.walkStartTurnLeftAnim;
    mWalkStartTurnRightAnim = config.walkStartTurnRightAnim;
}

void Walker::WalkToBestEffort(const Vector3&, const Heading&, const std::function<void()>&)
{
}

void Walker::WalkToExact(const Vector3&, const Heading&, const std::function<void()>&)
{
}

void Walker::WalkToZel(const Vector3&, const Heading&, const std::function<void()>&)
{
}

void Walker::WalkToSee(RQObject*, const std::function<void()>&)
{
}

void Walker::StopWalk()
{
    mWalkActions.clear();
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

void Walker::OnPersist(PersistState&)
{
}
