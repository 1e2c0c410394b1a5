#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Component.h"

class Actor;
class Animation;

// The request to play an animation.
struct AnimParams
{
    Animation* animation = nullptr;
    int startFrame = 0;
    bool allowMove = false;
    bool fromAutoscript = false;
    uint8_t audioType = 0;
    bool loop = false;
    bool noParent = false;
    Actor* parent = nullptr;
    std::function<void()> finishCallback;
};

// Plays animations: runs the actions of each frame reached and calls each one's finish
// callback when it is done.
// TODO: the playing states, frame stepping and catch-up, loops, stopping and sampling.
class Animator : public Component
{
    TYPEINFO_SUB(Animator, Component);
public:
    explicit Animator(Actor* owner = nullptr);

    // A null animation calls the callback (finish, else the request's) at once.
    // TODO: play the animation.
    void Start(const AnimParams& params, const std::function<void()>& finish);
    void Start(Animation* animation, const std::function<void()>& finish);
    // TODO: stop every playing state of that animation.
    void Stop(Animation* animation, bool clearCallback);
    // TODO: run the frame's actions without playing.
    void Sample(Animation* animation, int frame);
    void Sample(Animation* animation, int frame, const std::string& modelName);
};
