#pragma once
#include <functional>

#include "Component.h"
#include "Heading.h"
#include "Vector3.h"

class Actor;
class MeshRenderer;
class VertexAnimation;

// The request to play or sample a vertex animation on a scene object's model.
struct VertexAnimParams
{
    VertexAnimation* vertexAnimation = nullptr;
    int framesPerSecond = 15;
    float startTime = 0.0f;
    bool absolute = false;
    Vector3 absolutePosition;
    Heading absoluteHeading = Heading::None;
    Actor* parent = nullptr;
    bool allowMove = false;
    bool fromAutoscript = false;
    std::function<void()> stopCallback;
};

// Plays one vertex animation at a time on the model of its owner's mesh renderer.
// TODO: posing the model from the animation's keyframes on Start, Sample and every update,
// finishing by time, catching up after being disabled and following the request's parent.
class VertexAnimator : public Component
{
    TYPEINFO_SUB(VertexAnimator, Component);
public:
    explicit VertexAnimator(Actor* owner = nullptr);

    // Stops what plays (its stop callback runs), then takes the request.
    // TODO: poses the model at the start time.
    void Start(const VertexAnimParams& params);
    // Null or the playing animation: forgets it, then calls its stop callback once.
    void Stop(VertexAnimation* vertexAnimation);
    // TODO: poses the model at that frame of the animation.
    void Sample(VertexAnimation* vertexAnimation, int frame);

    bool IsPlaying() const { return mAnimParams.vertexAnimation != nullptr; }
    // The current request; its animation is null when nothing plays.
    const VertexAnimParams& GetAnimParams() const { return mAnimParams; }

private:
    MeshRenderer* mMeshRenderer = nullptr;
    VertexAnimParams mAnimParams;
};
