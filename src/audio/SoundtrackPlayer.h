#pragma once
#include <string>
#include <vector>

#include "Component.h"
#include "SoundtrackNodes.h"

class PersistState;
class Soundtrack;

// One soundtrack playing in a player: where it is in its node list and what its last node
// started.
struct PlayingSoundtrack
{
    PlayingSoundtrack(Soundtrack* soundtrack, bool playOnce);

    // Sizes the counts and runs the first node; the new timer.
    float Play();
    // Moves to the next node and runs it; the seconds until the one after.
    float ProcessNextNode();
    void Update(float deltaTime);
    // Stops the last node's sound by its stop method (play-to-end only when forced).
    void Stop(bool force);
    bool AllNodesHitRepeatLimit() const;

    Soundtrack* soundtrack = nullptr;
    bool playOnce = false;
    SoundtrackNodeResults results;
    // Per node: how many times the soundtrack has moved past it.
    std::vector<int> executionCounts;
    int currentNodeIndex = -1;
    // Seconds before the next node.
    float timer = 0.0f;
};

// Plays soundtracks for its actor: steps each from node to node as node times run out, keeps
// positional sounds on the objects they follow, ends soundtracks that have used up their
// repeat limits, and saves which soundtracks play.
class SoundtrackPlayer : public Component
{
    TYPEINFO_SUB(SoundtrackPlayer, Component);
public:
    explicit SoundtrackPlayer(Actor* owner = nullptr);
    ~SoundtrackPlayer() override;

    // Nothing for null or for a soundtrack this player already plays; else its first node
    // runs at once.
    void Play(Soundtrack* soundtrack, bool playOnce);
    void Stop(Soundtrack* soundtrack, bool force);
    // By asset name, with or without its extension, without regard to case.
    void Stop(const std::string& soundtrackName, bool force);
    void StopAll(bool force);

    void OnPersist(PersistState& ps);

    const std::vector<PlayingSoundtrack>& GetPlayingSoundtracks() const { return mPlayingSoundtracks; }
    // The player's own generator; tests seed it.
    SoundtrackRandom& GetRandom() { return mRandom; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    std::vector<PlayingSoundtrack> mPlayingSoundtracks;
    SoundtrackRandom mRandom;
};
