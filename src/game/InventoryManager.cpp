#include "InventoryManager.h"

InventoryManager gInventoryManager;

void InventoryManager::Init()
{
}

void InventoryManager::OnPersist(PersistState&)
{
}
