/*
 * Carries out autoscript steps on behalf of a ZelPlayer. Execute returns 0 when a step is done at
 * once, a number of seconds for a wait, and -1 when the end is signalled through a callback
 * obtained from MakeNodeCallback. Jumps, variables and interrupt settings are changed on the
 * player, while walks and animations are handed to the character, the player or the scene's
 * animator. Chances, choices and wait times draw from one shared random generator, so the order of
 * draws affects later results.
 */
#include "ZelNodes.h"

#include <chrono>
#include <cstdint>
#include <random>

#include "Animator.h"
#include "LocationManager.h"
#include "RQActor.h"
#include "Scene.h"
#include "SceneInitFile.h"
#include "SceneManager.h"
#include "Transform.h"
#include "Walker.h"
#include "ZelPlayer.h"

namespace
{
    namespace Random
    {
        // Seeded from the clock once; minstd turns a seed of 0 into 1.
        std::minstd_rand generator(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 2147483647u);
    }

    // A chance roll in [1, 100].
    int Roll()
    {
        // Both ends are included, so a chance of 100 always passes and a chance of 0 never does.
        std::uniform_int_distribution<int> range(1, 100);
        return range(Random::generator);
    }

    // Uniform over [0, count - 1]; count must be above 0.
    size_t RandomIndex(size_t count)
    {
        // With a count of 0 the subtraction would wrap round to the largest size_t.
        std::uniform_int_distribution<size_t> range(0, count - 1);
        return range(Random::generator);
    }

    // low + (high - low) * u with u in [0, 1).
    float RandomTime(float low, float high)
    {
        // The generator's smallest value is not 0, so it is subtracted; the extra 1 in the divisor
        // keeps u below 1. With low 2, high 6 and u 0.25 the result is 3.
        const double u = static_cast<double>(Random::generator() - std::minstd_rand::min()) /
                         (static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0);
        const float time = static_cast<float>(low + (static_cast<double>(high) - low) * u);
        // Rounding to float may reach the top of the range; it stays excluded.
        return time < high ? time : low;
    }

    Animator* SceneAnimator()
    {
        Scene* scene = gSceneManager.GetScene();
        return scene != nullptr ? scene->GetAnimator() : nullptr;
    }

    const ScenePosition* ScenePositionNamed(const std::string& name)
    {
        Scene* scene = gSceneManager.GetScene();
        return scene != nullptr ? scene->GetPosition(name) : nullptr;
    }
}

// Restarts the shared generator: the same seed followed by the same draws gives the same rolls,
// choices and times.
void ZelNode::SeedRandom(uint32_t seed)
{
    Random::generator.seed(seed);
}

float AnimZelNode::Execute(ZelPlayer* player)
{
    // Rolled before the animation is checked, so a missing animation does not shift the random
    // sequence. A chance of 30 plays on rolls 1 to 30 and skips on 31 to 100.
    const int roll = Roll();
    if(chance < roll || animation == nullptr)
    {
        return 0.0f;
    }
    player->StartAnimation(animation, player->MakeNodeCallback());
    return -1.0f;
}

OneOfZelNode::~OneOfZelNode()
{
    for(AnimZelNode* option : options)
    {
        delete option;
    }
}

float OneOfZelNode::Execute(ZelPlayer* player)
{
    if(options.empty())
    {
        return 0.0f;
    }
    // The chosen option still makes its own chance roll; if that fails, nothing plays and no other
    // option is tried.
    return options[RandomIndex(options.size())]->Execute(player);
}

float WaitZelNode::Execute(ZelPlayer*)
{
    const int roll = Roll();
    if(chance < roll)
    {
        return 0.0f;
    }
    // Equal bounds need no draw from the generator.
    if(minSeconds == maxSeconds)
    {
        return minSeconds;
    }
    return RandomTime(minSeconds, maxSeconds);
}

float GotoZelNode::Execute(ZelPlayer* player)
{
    player->SetNodeIndex(target);
    return 0.0f;
}

float SetZelNode::Execute(ZelPlayer* player)
{
    player->SetVariable(variable, value);
    return 0.0f;
}

float IncZelNode::Execute(ZelPlayer* player)
{
    player->SetVariable(variable, player->GetVariable(variable) + 1);
    return 0.0f;
}

float DecZelNode::Execute(ZelPlayer* player)
{
    player->SetVariable(variable, player->GetVariable(variable) - 1);
    return 0.0f;
}

float IfZelNode::Execute(ZelPlayer* player)
{
    const int current = player->GetVariable(variable);
    bool holds = false;
    // The codes are those ParseLine assigns to '=', '<' and '>'.
    switch(comparison)
    {
    case 0: holds = current == value; break;
    case 1: holds = current < value; break;
    case 2: holds = current > value; break;
    default: break;
    }
    // When the comparison fails the node index is left alone.
    if(holds)
    {
        player->SetNodeIndex(target);
    }
    return 0.0f;
}

float WalkToZelNode::Execute(ZelPlayer* player)
{
    RQActor* character = player->GetCharacter();
    // Without a character there is nobody to walk, so the step ends at once.
    if(character == nullptr)
    {
        return 0.0f;
    }
    Vector3 destination = position;
    // Plain coordinates carry no heading; a named scene position brings its own.
    Heading heading = Heading::None;
    if(!positionName.empty())
    {
        const ScenePosition* named = ScenePositionNamed(positionName);
        if(named != nullptr)
        {
            destination = named->position;
            heading = named->heading;
        }
    }
    character->WalkToZel(destination, heading, player->MakeNodeCallback());
    return -1.0f;
}

float ChooseWalkZelNode::Execute(ZelPlayer* player)
{
    RQActor* character = player->GetCharacter();
    if(character == nullptr || positionNames.empty())
    {
        return 0.0f;
    }
    const size_t count = positionNames.size();
    // A random start followed by one trip round the list tries each entry at most once: with 4
    // names and start 3 the order is 3, 0, 1, 2.
    const size_t start = RandomIndex(count);
    for(size_t k = 0; k < count; ++k)
    {
        const ScenePosition* named = ScenePositionNamed(positionNames[(start + k) % count]);
        if(named == nullptr)
        {
            continue;
        }
        // Standing there already: the walk would end before it began.
        if(character->mWalker != nullptr && character->mWalker->AtPosition(named->position, 12.25f))
        {
            continue;
        }
        character->WalkToZel(named->position, named->heading, player->MakeNodeCallback());
        return -1.0f;
    }
    // No entry was both known and away from the character, so no callback was handed out and the
    // step must not return -1.
    return 0.0f;
}

float UseIPosZelNode::Execute(ZelPlayer* player)
{
    // Held by reference so that the changes land in the player's own settings.
    InterruptSettings& settings = player->GetSettings(talk);
    settings.interruptPosition = ScenePositionNamed(positionName);
    settings.interruptAnimation = animation;
    return 0.0f;
}

float UseCleanupZelNode::Execute(ZelPlayer* player)
{
    // Both are needed, the first as the key and the second as the value; a later statement for the
    // same animation replaces the earlier cleanup.
    if(animation != nullptr && cleanupAnimation != nullptr)
    {
        player->GetSettings(talk).cleanups[animation] = cleanupAnimation;
    }
    return 0.0f;
}

float UseNewIdleZelNode::Execute(ZelPlayer* player)
{
    player->GetSettings(talk).newIdle = zel;
    return 0.0f;
}

float UseClearFlagZelNode::Execute(ZelPlayer* player)
{
    player->GetSettings(talk).clearFlag = flag;
    return 0.0f;
}

float NewIdleZelNode::Execute(ZelPlayer* player)
{
    // Copied so that the lambda captures the autoscript pointer and not this node. Play runs from
    // the callback given to Stop.
    ZEL* next = zel;
    player->Stop(player->Guarded([player, next]() { player->Play(next); }));
    return 0.0f;
}

float WhenNearZelNode::Execute(ZelPlayer* player)
{
    // Just registers the node; the distance is tested in CheckCondition. The player receives a
    // pointer to this node, so the node must outlive its use there.
    player->AddDistanceCondition(this);
    return 0.0f;
}

bool WhenNearZelNode::CheckCondition(ZelPlayer* player) const
{
    Scene* scene = gSceneManager.GetScene();
    if(scene == nullptr)
    {
        return false;
    }
    RQObject* object = scene->GetSceneObjectByNoun(noun);
    if(object == nullptr)
    {
        return false;
    }
    Actor* other = otherNoun.empty() ? player->GetOwner() : scene->GetSceneObjectByNoun(otherNoun);
    if(other == nullptr || object->GetTransform() == nullptr || other->GetTransform() == nullptr)
    {
        return false;
    }
    const Vector3 offset = object->GetTransform()->GetWorldPosition() - other->GetTransform()->GetWorldPosition();
    // Squared lengths are compared, which avoids a square root. An offset of (3, 0, 4) gives 25,
    // equal to the limit for a distance of 5, and at that exact boundary both the near and the
    // no-longer-near form hold.
    const float distanceSquared = Vector3::Dot(offset, offset);
    const float limit = distance * distance;
    return noLongerNear ? distanceSquared >= limit : distanceSquared <= limit;
}

float DialogueZelNode::Execute(ZelPlayer* player)
{
    std::function<void()> done = player->MakeNodeCallback();
    Animator* animator = SceneAnimator();
    if(animator == nullptr)
    {
        // With no animator to call it later, the callback runs here, and -1 is still right because
        // the end has been signalled that way.
        done();
        return -1.0f;
    }
    AnimParams params;
    params.animation = yak;
    params.audioType = 1;
    animator->Start(params, done);
    return -1.0f;
}

float LocationZelNode::Execute(ZelPlayer* player)
{
    RQObject* owner = player->GetOwnerObject();
    // An owner that is not such an object has no noun to record a location for.
    if(owner != nullptr)
    {
        gLocationManager.SetActorLocation(owner->GetNoun(), location);
    }
    return 0.0f;
}
