/*
 * Plays keyframed vertex motion by pushing sampled poses into the meshes of the owner's renderer.
 * Start stores a request and poses the model at once; OnUpdate then advances the timer, samples,
 * and ends playback when the duration is reached. By-frame and by-time sampling share the Pose
 * template, which writes vertex positions, mesh transforms and boxes. The timer, the request and
 * the stopwatch carry playback between calls, and the stopwatch supplies the time to catch up when
 * the component is enabled again.
 */
#include "VertexAnimator.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "Actor.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "VertexAnimation.h"

TYPEINFO_INIT(VertexAnimator, Component, 10);

void VertexAnimator::InitTypeInfo()
{
}

VertexAnimator::VertexAnimator(Actor* owner) : Component(owner)
{
    if(owner != nullptr)
    {
        // Looked up once, so the renderer must already be on the actor; without one, Pose returns
        // at once.
        mMeshRenderer = owner->GetComponent<MeshRenderer>();
    }
}

void VertexAnimator::Start(const VertexAnimParams& params)
{
    // The old request must end before the assignment below, which would overwrite its callback
    // unrun.
    Stop(nullptr);
    mAnimParams = params;
    mTimer = params.startTime;
    // Shows the starting pose now instead of waiting for the next update.
    TakeSample(mAnimParams.vertexAnimation, mTimer);
    mStopwatch.Reset();
}

void VertexAnimator::Stop(VertexAnimation* vertexAnimation)
{
    if(mAnimParams.vertexAnimation != nullptr &&
       (vertexAnimation == nullptr || vertexAnimation == mAnimParams.vertexAnimation))
    {
        StopPlaying();
    }
}

void VertexAnimator::StopPlaying()
{
    // The callback may start another animation on this animator.
    mAnimParams.vertexAnimation = nullptr;
    // Moved to a local because the callback may call Start, which overwrites mAnimParams while the
    // function is still running.
    std::function<void()> callback = std::move(mAnimParams.stopCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    mAnimParams.stopCallback = nullptr;
    if(callback)
    {
        callback();
    }
}

void VertexAnimator::Sample(VertexAnimation* vertexAnimation, int frame)
{
    if(vertexAnimation != nullptr)
    {
        TakeSample(vertexAnimation, frame);
    }
}

void VertexAnimator::TakeSample(VertexAnimation* vertexAnimation, int frame)
{
    Pose(vertexAnimation, frame);
}

void VertexAnimator::TakeSample(VertexAnimation* vertexAnimation, float time)
{
    Pose(vertexAnimation, time);
}

template<typename When>
void VertexAnimator::Pose(VertexAnimation* vertexAnimation, When when)
{
    if(mMeshRenderer == nullptr || vertexAnimation == nullptr)
    {
        return;
    }
    const int framesPerSecond = mAnimParams.framesPerSecond;
    auto vertices = [&](int mesh, int submesh, VertexAnimationVertexPose& pose) {
        // The two overloads differ in shape: by frame returns a new pose, by time fills the kept
        // one and reuses its storage.
        if constexpr(std::is_same_v<When, int>)
        {
            pose = vertexAnimation->SampleVertexPose(when, mesh, submesh);
        }
        else
        {
            vertexAnimation->SampleVertexPose(when, framesPerSecond, mesh, submesh, pose);
        }
    };
    auto transform = [&](int mesh) {
        if constexpr(std::is_same_v<When, int>)
        {
            return vertexAnimation->SampleTransformPose(when, mesh);
        }
        else
        {
            return vertexAnimation->SampleTransformPose(when, framesPerSecond, mesh);
        }
    };
    auto box = [&](int mesh) {
        if constexpr(std::is_same_v<When, int>)
        {
            return vertexAnimation->SampleAABBPose(when, mesh);
        }
        else
        {
            return vertexAnimation->SampleAABBPose(when, framesPerSecond, mesh);
        }
    };

    std::vector<float>& buffer = mPositionBuffer;
    VertexAnimationVertexPose& pose = mPose;
    const std::vector<Mesh*> meshes = mMeshRenderer->GetMeshes();
    for(size_t m = 0; m < meshes.size(); ++m)
    {
        Mesh* mesh = meshes[m];
        const int meshIndex = static_cast<int>(m);
        for(size_t s = 0; s < mesh->GetSubmeshCount(); ++s)
        {
            vertices(meshIndex, static_cast<int>(s), pose);
            // No keyframe for this submesh: its current positions stay.
            if(pose.frameNumber < 0)
            {
                continue;
            }
            Submesh* submesh = mesh->GetSubmesh(s);
            // Vertices the keyframe lacks keep their place; extra keyframe vertices are unused.
            const int vertexCount = static_cast<int>(submesh->GetVertexCount());
            // Three floats per vertex: vertex 2 occupies elements 6, 7 and 8.
            buffer.resize(static_cast<size_t>(vertexCount) * 3);
            // With 100 vertices and 80 keyframe positions, 0 to 79 come from the keyframe and 80
            // to 99 are read back from the submesh.
            const int covered = std::min(vertexCount, static_cast<int>(pose.positions.size()));
            for(int v = 0; v < covered; ++v)
            {
                const Vector3& p = pose.positions[v];
                buffer[v * 3] = p.x;
                buffer[v * 3 + 1] = p.y;
                buffer[v * 3 + 2] = p.z;
            }
            for(int v = covered; v < vertexCount; ++v)
            {
                const Vector3 p = submesh->GetVertexPosition(v);
                buffer[v * 3] = p.x;
                buffer[v * 3 + 1] = p.y;
                buffer[v * 3 + 2] = p.z;
            }
            // The call passes no length, so the buffer has to be filled for the whole submesh.
            submesh->SetPositions(buffer.data());
        }
        VertexAnimationTransformPose transformPose = transform(meshIndex);
        if(transformPose.frameNumber >= 0)
        {
            mesh->SetMeshToLocalMatrix(transformPose.transform);
        }
        VertexAnimationAABBPose boxPose = box(meshIndex);
        if(boxPose.frameNumber >= 0)
        {
            mesh->SetAABB(boxPose.aabb);
        }
    }
}

void VertexAnimator::OnEnable()
{
    // Catch up the real time that passed while disabled.
    OnUpdate(mStopwatch.GetSeconds());
}

void VertexAnimator::OnDisable()
{
    // Restarts the count so that OnEnable adds the disabled span alone.
    mStopwatch.Reset();
}

void VertexAnimator::OnUpdate(float deltaTime)
{
    VertexAnimation* animation = mAnimParams.vertexAnimation;
    if(animation == nullptr)
    {
        return;
    }
    mTimer += deltaTime;
    // Guards the division below against a zero or negative rate.
    const int framesPerSecond = mAnimParams.framesPerSecond > 0 ? mAnimParams.framesPerSecond : 15;
    // 30 frames at 15 per second last 2 seconds.
    const float duration = static_cast<float>(animation->GetFrameCount()) / static_cast<float>(framesPerSecond);
    // A timer of 2.1 against a duration of 2.0 samples at 2.0, so the end pose is shown before
    // playback stops.
    TakeSample(animation, std::clamp(mTimer, 0.0f, std::max(duration, 0.0f)));
    if(mTimer >= duration && mAnimParams.vertexAnimation == animation)
    {
        StopPlaying();
    }
}

void VertexAnimator::OnLateUpdate(float)
{
    Actor* parent = mAnimParams.parent;
    if(parent == nullptr || mOwner == nullptr || parent->GetTransform() == nullptr || mOwner->GetTransform() == nullptr)
    {
        return;
    }
    mOwner->GetTransform()->SetPosition(parent->GetTransform()->GetLocalPosition());
    mOwner->GetTransform()->SetRotation(parent->GetTransform()->GetLocalRotation());
}
