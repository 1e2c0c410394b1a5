#include "FootstepManager.h"

FootstepManager gFootstepManager;

void FootstepManager::Init()
{
}

Audio* FootstepManager::GetFootstep(const std::string&, const std::string&)
{
    // TODO: no tables are read yet, so no floor has sounds.
    return nullptr;
}

Audio* FootstepManager::GetFootscuff(const std::string&, const std::string&)
{
    // TODO: no tables are read yet, so no floor has sounds.
    return nullptr;
}
