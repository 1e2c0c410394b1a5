#pragma once
#include <functional>

#include "Component.h"

class ZEL;

// Runs one ZEL autoscript (fidget) for the character or prop that owns it.
// TODO: stepping through the autoscript's nodes, distance conditions, cleanups, the
// interrupt position, animation and new idle, and the variables 'A' to 'Z'.
class ZelPlayer : public Component
{
    TYPEINFO_SUB(ZelPlayer, Component);
public:
    // A paused player without a script.
    explicit ZelPlayer(Actor* owner = nullptr);

    // TODO: runs the autoscript from its first node; null stops it.
    void Play(ZEL* zel);
    // No script any more. TODO: run the cleanups before done.
    void Stop(const std::function<void()>& done);
    void Pause();
    void Resume();
    // TODO: cleanups, walk to the interrupt position, interrupt animation, new idle and
    // flag before done.
    void Interrupt(bool talk, const std::function<void()>& done);
    // No script any more. TODO: stop the current animation with its callback dropped.
    void StopAndCancelAnims();

    ZEL* GetZel() const { return mZel; }
    bool IsPaused() const { return mPaused; }

private:
    ZEL* mZel = nullptr;
    bool mPaused = true;
};
