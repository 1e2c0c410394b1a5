#include "FootstepManager.h"

FootstepManager gFootstepManager;

void FootstepManager::Init()
{
}
