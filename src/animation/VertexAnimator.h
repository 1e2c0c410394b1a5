#pragma once
#include <functional>
#include <vector>

#include "Component.h"
#include "Heading.h"
#include "Stopwatch.h"
#include "Vector3.h"
#include "VertexAnimation.h"

class Actor;
class MeshRenderer;

// A request to play a vertex animation on a model.
struct VertexAnimParams
{
    VertexAnimation* vertexAnimation = nullptr;
    // Turns keyframe frame numbers into seconds.
    int framesPerSecond = 15;
    // Seconds into the animation where playback begins.
    float startTime = 0.0f;
    // The scene object places the model here.
    bool absolute = false;
    Vector3 absolutePosition;
    Heading absoluteHeading = Heading::None;
    // The actor whose local position and rotation the owner copies each late update.
    Actor* parent = nullptr;
    // The model may stay where the animation moved it.
    bool allowMove = false;
    bool fromAutoscript = false;
    // Called once when the animation finishes or is stopped.
    std::function<void()> stopCallback;
};

// Plays one vertex animation at a time on its owner's mesh renderer: vertex positions,
// mesh transforms and bounding boxes from the keyframes.
class VertexAnimator : public Component
{
    TYPEINFO_SUB(VertexAnimator, Component);
public:
    explicit VertexAnimator(Actor* owner);
    explicit VertexAnimator(TypeInfoNewTag) { }

    // Stops what plays (its callback runs), then plays the request from its start time.
    void Start(const VertexAnimParams& params);
    // Stops the playing animation when it is that one, or any with null.
    void Stop(VertexAnimation* vertexAnimation);
    // Poses the model at a frame without changing what plays.
    void Sample(VertexAnimation* vertexAnimation, int frame);

    void TakeSample(VertexAnimation* vertexAnimation, int frame);
    void TakeSample(VertexAnimation* vertexAnimation, float time);

    bool IsPlaying() const { return mAnimParams.vertexAnimation != nullptr; }
    const VertexAnimParams& GetAnimParams() const { return mAnimParams; }
    float GetTimer() const { return mTimer; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate(float deltaTime) override;
    void OnLateUpdate(float deltaTime) override;

private:
    MeshRenderer* mMeshRenderer = nullptr;
    VertexAnimParams mAnimParams;
    float mTimer = 0.0f;
    // Real time since the last start or disable.
    Stopwatch mStopwatch;
    // Kept between frames so posing does not allocate.
    VertexAnimationVertexPose mPose;
    std::vector<float> mPositionBuffer;

    // Forgets the playing animation, then calls its callback.
    void StopPlaying();
    // Poses by frame or by time through one walk over the meshes.
    template<typename When>
    void Pose(VertexAnimation* vertexAnimation, When when);
};
