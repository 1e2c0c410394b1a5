/*
 * Hangs one group below another by changing the child's parent pointer, then reapplies the
 * channels in use so that the new chain of volumes, mutes and pauses is heard at once. Both groups
 * must belong to the same system.
 */
#include "SoundGroup.h"

#include "SoundSystem.h"


SoundResult SoundGroup::AddGroup(SoundGroup child)
{
    auto* childState = SoundSystem::FindGroup(child.GetId());
    if(childState == nullptr)
    {
        return SoundResult::InvalidHandle;
    }
    if(SoundSystem::FindSystem(child.GetId()) != SoundSystem::FindSystem(mId))
    {
        return SoundResult::InvalidParam;
    }
    return SoundSystem::GroupCall(mId, [childState](SoundSystem& system, auto& group) {
        // A group cannot go below itself or its own descendants.
        for(const auto* g = &group; g != nullptr; g = g->parent)
        {
            // Gain and pause checks follow parents until null, so a cycle would never end. This
            // also keeps the master group at the top, because it is an ancestor of the other
            // groups.
            if(g == childState)
            {
                return SoundResult::InvalidParam;
            }
        }
        childState->parent = &group;
        system.ApplyAllChannels();
        return SoundResult::OK;
    });
}
