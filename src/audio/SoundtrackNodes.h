#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlayingSoundHandle.h"
#include "Vector3.h"

class RQObject;
class Soundtrack;
class SoundtrackRandom;

// The minimal-standard generator (state × 16807 modulo 2147483647) that soundtrack nodes draw
// their chances, waits and picks from. Each soundtrack player has its own; tests seed it.
class SoundtrackRandom
{
public:
    // Seeded from the clock: the low 32 bits of its count modulo 2147483647, 0 becoming 1.
    SoundtrackRandom();
    explicit SoundtrackRandom(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t seed);
    // Uniform over [low, high]; an empty range gives low.
    int Range(int low, int high);

private:
    uint32_t Next();
    uint32_t mState = 1;
};

// What the last executed node leaves for its playing soundtrack.
struct SoundtrackNodeResults
{
    PlayingSoundHandle soundHandle;
    // 0 plays to its end, 1 fades out over the fade-out time, 2 stops at once.
    int stopMethod = 0;
    int fadeOutTimeMs = 0;
    // The scene object the sound follows, or null.
    RQObject* followObj = nullptr;
    // The generator the nodes draw from (the player's); null: one shared by all soundtracks.
    SoundtrackRandom* random = nullptr;
};

// One step of a soundtrack.
class SoundtrackNode
{
public:
    virtual ~SoundtrackNode() = default;
    // Runs the node; the milliseconds the soundtrack waits before its next node.
    virtual int Execute(Soundtrack* soundtrack, SoundtrackNodeResults& results) = 0;
    // Only a looping sound node holds its soundtrack.
    virtual bool IsLooping() { return false; }

    // Runs per playing of the soundtrack; 0 or less: no limit.
    int repeat = 0;
    // Percent chance (1 to 100) that the node does anything.
    int random = 100;
};

// Plays one sound.
class SoundNode : public SoundtrackNode
{
public:
    int Execute(Soundtrack* soundtrack, SoundtrackNodeResults& results) override;
    bool IsLooping() override { return loop; }

    std::string name;
    int volume = 100;
    bool loop = false;
    int fadeInMs = 0;
    int stopMethod = 0;
    int fadeOutMs = 0;
    bool is3D = false;
    float minDist = 0.0f;
    float maxDist = 0.0f;
    Vector3 position;
    // Model name of a scene object whose position the sound takes and keeps following.
    std::string follow;
};

// Waits a while.
class WaitNode : public SoundtrackNode
{
public:
    int Execute(Soundtrack* soundtrack, SoundtrackNodeResults& results) override;

    int minWaitMs = 0;
    int maxWaitMs = 0;
};

// Plays one sound picked at random from a group.
class PrsNode : public SoundtrackNode
{
public:
    ~PrsNode() override;
    int Execute(Soundtrack* soundtrack, SoundtrackNodeResults& results) override;

    // Owned.
    std::vector<SoundNode*> soundNodes;
};
