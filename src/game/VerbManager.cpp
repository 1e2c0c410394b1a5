#include "VerbManager.h"

VerbManager gVerbManager;

void VerbManager::Init()
{
}
