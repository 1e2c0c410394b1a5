#include "Animator.h"

#include <utility>

TYPEINFO_INIT(Animator, Component, 0);

void Animator::InitTypeInfo()
{
}

Animator::Animator(Actor* owner) :
    Component(owner)
{
}

void Animator::Start(const AnimParams& params, const std::function<void()>& finish)
{
    std::function<void()> callback = finish ? finish : params.finishCallback;
    if(params.animation == nullptr)
    {
        if(callback)
        {
            callback();
        }
        return;
    }
    mStarted.push_back({ params.animation, std::move(callback) });
}

void Animator::Stop(Animation* animation, bool clearCallback)
{
    std::vector<std::function<void()>> callbacks;
    for(auto it = mStarted.begin(); it != mStarted.end();)
    {
        if(it->animation == animation)
        {
            if(!clearCallback && it->finish)
            {
                callbacks.push_back(std::move(it->finish));
            }
            it = mStarted.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for(auto& callback : callbacks)
    {
        callback();
    }
}

void Animator::Sample(Animation*, int)
{
}
