#include "Animator.h"

TYPEINFO_INIT(Animator, Component, 8);

void Animator::InitTypeInfo()
{
}

Animator::Animator(Actor* owner) : Component(owner)
{
}

void Animator::Start(const AnimParams& params, const std::function<void()>& finish)
{
    if(params.animation == nullptr)
    {
        if(finish)
        {
            finish();
        }
        else if(params.finishCallback)
        {
            params.finishCallback();
        }
    }
}

void Animator::Start(Animation* animation, const std::function<void()>& finish)
{
    AnimParams params;
    params.animation = animation;
    Start(params, finish);
}

void Animator::Stop(Animation* animation, bool clearCallback)
{
    (void)animation;
    (void)clearCallback;
}

void Animator::Sample(Animation* animation, int frame)
{
    (void)animation;
    (void)frame;
}

void Animator::Sample(Animation* animation, int frame, const std::string& modelName)
{
    (void)animation;
    (void)frame;
    (void)modelName;
}
