#include "Timers.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace
{
    struct Timer
    {
        float secondsLeft = 0.0f;
        // Empty marks a free slot.
        std::function<void()> callback;
        const void* owner = nullptr;
    };

    // Slots are reused, never removed.
    std::vector<Timer> timers;
}

void Timers::AddTimerSeconds(float seconds, const std::function<void()>& callback, const void* owner)
{
    // Written as "not above 0" so that a NaN time fires at once rather than
    // holding its slot forever.
    if(!(seconds > 0.0f))
    {
        if(callback)
        {
            callback();
        }
        return;
    }
    if(!callback)
    {
        return;
    }

    for(Timer& timer : timers)
    {
        if(!timer.callback)
        {
            timer.secondsLeft = seconds;
            timer.callback = callback;
            timer.owner = owner;
            return;
        }
    }
    timers.push_back(Timer { seconds, callback, owner });
}

void Timers::AddTimerMilliseconds(unsigned int milliseconds, const std::function<void()>& callback, const void* owner)
{
    AddTimerSeconds(static_cast<float>(milliseconds) * 0.001f, callback, owner);
}

void Timers::CancelTimers(const void* owner)
{
    if(owner == nullptr)
    {
        return;
    }
    for(Timer& timer : timers)
    {
        if(timer.owner == owner && timer.callback)
        {
            timer.secondsLeft = 0.0f;
            timer.callback = nullptr;
            timer.owner = nullptr;
        }
    }
}

void Timers::Update(float deltaTime)
{
    // By index over the count at the start: callbacks may append (and so
    // reallocate) while the pass runs; appended slots wait for the next pass.
    // The slots' address is taken again only after a callback has run.
    const size_t count = timers.size();
    Timer* slots = timers.data();
    for(size_t i = 0; i < count; ++i)
    {
        Timer& timer = slots[i];
        if(timer.secondsLeft > 0.0f)
        {
            timer.secondsLeft -= deltaTime;
            if(timer.secondsLeft <= 0.0f && timer.callback)
            {
                // Free the slot before calling, so the callback may reuse it.
                std::function<void()> callback = std::move(timer.callback);
                timer.callback = nullptr;
                timer.owner = nullptr;
                callback();
                slots = timers.data();
            }
        }
    }
}
