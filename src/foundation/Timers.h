#pragma once
#include <functional>

// One-shot callbacks counted down by game-world frame time (main thread only).
//
// Timers live for the whole run and survive scene changes, so a callback that
// captures an object must not outlive it: pass the object as the owner when
// scheduling and call CancelTimers(owner) from its destructor (or whenever its
// pending callbacks no longer apply).
class Timers
{
public:
    // Calls the callback after the given seconds of game time; at once when the
    // time is 0 or less.
    static void AddTimerSeconds(float seconds, const std::function<void()>& callback, const void* owner = nullptr);
    static void AddTimerMilliseconds(unsigned int milliseconds, const std::function<void()>& callback, const void* owner = nullptr);

    // Drops every pending timer of this owner without calling it; a null owner
    // drops nothing.
    static void CancelTimers(const void* owner);

    // Counts every timer down and fires those that run out.
    static void Update(float deltaTime);
};
