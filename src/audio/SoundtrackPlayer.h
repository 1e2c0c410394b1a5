#pragma once
#include <string>
#include <vector>

#include "Component.h"

class Soundtrack;

// Plays soundtrack scripts.
// TODO: run each playing soundtrack's nodes, its sounds and fades, and save what plays.
class SoundtrackPlayer : public Component
{
    TYPEINFO_SUB(SoundtrackPlayer, Component);
public:
    explicit SoundtrackPlayer(Actor* owner) : Component(owner) { }
    explicit SoundtrackPlayer(TypeInfoNewTag) { }

    // Starts the soundtrack (null: nothing). TODO: start its first nodes; tbs plays it once.
    void Play(Soundtrack* soundtrack, bool tbs);
    // TODO: fade out its sounds when asked.
    void Stop(const std::string& soundtrackName, bool fadeOut);
    void StopAll(bool fadeOut);

    // TODO: with its playing state; for now only which soundtracks play, in start order.
    const std::vector<Soundtrack*>& GetPlaying() const { return mPlaying; }

private:
    std::vector<Soundtrack*> mPlaying;
};
