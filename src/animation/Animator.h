#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Component.h"

class Actor;
class Animation;

// A request to play an animation.
struct AnimParams
{
    Animation* animation = nullptr;
    // Frames before it are caught up when playback starts.
    int startFrame = 0;
    // Vertex animations it starts may leave their model where they moved it.
    bool allowMove = false;
    bool fromAutoscript = false;
    // The AudioType its sound nodes play in (0 effects, 1 dialogue ...).
    uint8_t audioType = 0;
    bool loop = false;
    // Vertex animations it starts follow no actor.
    bool noParent = false;
    // The actor its vertex animations follow, when allowed.
    Actor* parent = nullptr;
    std::function<void()> finishCallback;
};

// One started animation.
struct AnimationState
{
    AnimParams params;
    // The frame playback has reached.
    int currentFrame = 0;
    // The frame whose nodes run now; below currentFrame only while catching up.
    int executingFrame = 0;
    // Seconds towards the next frame.
    float timer = 0.0f;
    // Finished or stopped: its callback runs and it goes at the next late update.
    bool done = false;

    // Stops the vertex animations of the frames reached so far and marks the state done.
    void Stop();
};

// Plays animations: runs the nodes of every frame each playing animation reaches, at the
// animation's own rate, and calls finish callbacks in the late update after the end.
class Animator : public Component
{
    TYPEINFO_SUB(Animator, Component);
public:
    explicit Animator(Actor* owner);
    explicit Animator(TypeInfoNewTag) { }

    // Runs frames 0 to the start frame at once (earlier ones only for catch-up nodes).
    // A null animation calls finish, or else the request's callback, at once.
    void Start(const AnimParams& params, const std::function<void()>& finish = nullptr);
    void Start(Animation* animation, const std::function<void()>& finish = nullptr);

    // Stops every running state of the animation; with clearCallback its callback never runs.
    void Stop(Animation* animation, bool clearCallback = false);
    void StopAll();

    // Poses the world as at that frame without playing it.
    void Sample(Animation* animation, int frame);
    void Sample(Animation* animation, int frame, const std::string& modelName);

    const std::vector<AnimationState>& GetStates() const { return mStates; }

protected:
    void OnUpdate(float deltaTime) override;
    void OnLateUpdate(float deltaTime) override;

private:
    std::vector<AnimationState> mStates;

    // Runs the nodes of a frame for the state at that index of the list.
    void ExecuteFrame(size_t stateIndex, int frame);
};
