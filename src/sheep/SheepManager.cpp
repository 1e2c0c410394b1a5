#include "SheepManager.h"

SheepManager gSheepManager;

void SheepManager::OnPersist(PersistState&)
{
}
