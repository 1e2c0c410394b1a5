#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Vector3.h"

class Animation;
class ZEL;
class ZelPlayer;

// One step of an autoscript. Execute answers 0 when the next node may run at once, a
// positive number of seconds to wait, or a negative number when the player waits for the
// node's completion callback.
class ZelNode
{
public:
    virtual ~ZelNode() = default;
    virtual float Execute(ZelPlayer* player) = 0;

    // The percent chance that an animation or wait node acts when it runs.
    int chance = 100;

    // Restarts the nodes' random generator from a seed (0 becomes 1), for repeatable runs.
    static void SeedRandom(uint32_t seed);
};

class AnimZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    Animation* animation = nullptr;
};

// Plays one of its entries, each equally likely; each entry then rolls its own chance.
class OneOfZelNode : public ZelNode
{
public:
    ~OneOfZelNode() override;
    float Execute(ZelPlayer* player) override;
    // Owned.
    std::vector<AnimZelNode*> options;
};

class WaitZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    float minSeconds = 0.0f;
    float maxSeconds = 0.0f;
};

class GotoZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    int target = 0;
};

class SetZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    char variable = 0;
    int value = 0;
};

class IncZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    char variable = 0;
};

class DecZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    char variable = 0;
};

class IfZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    char variable = 0;
    // 0 equal, 1 less than, 2 greater than.
    uint8_t comparison = 0;
    int value = 0;
    int target = 0;
};

class WalkToZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    // Empty: walk to position.
    std::string positionName;
    Vector3 position;
};

class ChooseWalkZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    std::vector<std::string> positionNames;
};

// USE lines write the player's plain interrupt settings, USETALK lines its talk settings.
class UseIPosZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    std::string positionName;
    Animation* animation = nullptr;
    bool talk = false;
};

class UseCleanupZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    Animation* animation = nullptr;
    Animation* cleanupAnimation = nullptr;
    bool talk = false;
};

class UseNewIdleZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    ZEL* zel = nullptr;
    bool talk = false;
};

class UseClearFlagZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    std::string flag;
    bool talk = false;
};

class NewIdleZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    ZEL* zel = nullptr;
};

class WhenNearZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    // Whether the two objects are near (or, for noLongerNear, no longer near) now.
    bool CheckCondition(ZelPlayer* player) const;

    bool noLongerNear = false;
    float distance = 0.0f;
    std::string noun;
    // Empty: the player's owner.
    std::string otherNoun;
    int target = 0;
};

class DialogueZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    Animation* yak = nullptr;
};

class LocationZelNode : public ZelNode
{
public:
    float Execute(ZelPlayer* player) override;
    std::string location;
};
