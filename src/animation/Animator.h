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

// Plays animations and calls their finish callbacks after the end.
// TODO: frames and their nodes at each animation's own rate, looping, catch-up to the start
// frame and finish callbacks in the late update; sampling poses the world at a frame.
class Animator : public Component
{
    TYPEINFO_SUB(Animator, Component);
public:
    explicit Animator(Actor* owner);
    explicit Animator(TypeInfoNewTag) { }

    // A null animation calls finish, or else the request's callback, at once.
    // TODO: play real animations; until then they are only kept as started.
    void Start(const AnimParams& params, const std::function<void()>& finish = nullptr);

    // Stops every started request of the animation; with clearCallback its callback never
    // runs, otherwise it runs now.
    void Stop(Animation* animation, bool clearCallback = false);

    // TODO: pose the world as at that frame without playing it.
    void Sample(Animation* animation, int frame);

private:
    struct Started
    {
        Animation* animation = nullptr;
        std::function<void()> finish;
    };
    std::vector<Started> mStarted;
};
