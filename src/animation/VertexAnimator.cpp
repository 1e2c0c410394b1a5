#include "VertexAnimator.h"

#include <utility>

#include "Actor.h"
#include "MeshRenderer.h"

TYPEINFO_INIT(VertexAnimator, Component, 10);

void VertexAnimator::InitTypeInfo()
{
}

VertexAnimator::VertexAnimator(Actor* owner) : Component(owner)
{
    mMeshRenderer = owner != nullptr ? owner->GetComponent<MeshRenderer>() : nullptr;
}

void VertexAnimator::Start(const VertexAnimParams& params)
{
    Stop(nullptr);
    mAnimParams = params;
}

void VertexAnimator::Stop(VertexAnimation* vertexAnimation)
{
    if(mAnimParams.vertexAnimation == nullptr)
    {
        return;
    }
    if(vertexAnimation != nullptr && vertexAnimation != mAnimParams.vertexAnimation)
    {
        return;
    }
    // Taken out first: the callback may start another animation here.
    mAnimParams.vertexAnimation = nullptr;
    std::function<void()> callback = std::move(mAnimParams.stopCallback);
    mAnimParams.stopCallback = nullptr;
    if(callback)
    {
        callback();
    }
}

void VertexAnimator::Sample(VertexAnimation* vertexAnimation, int frame)
{
    (void)vertexAnimation;
    (void)frame;
}
