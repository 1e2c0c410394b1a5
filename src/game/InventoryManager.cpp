#include "InventoryManager.h"

#include "Scene.h"

InventoryManager gInventoryManager;

void InventoryManager::Init()
{
}

void InventoryManager::OnPersist(PersistState&)
{
}

const std::string& InventoryManager::GetActiveInventoryItem() const
{
    return GetActiveInventoryItem(Scene::GetEgoName());
}

const std::string& InventoryManager::GetActiveInventoryItem(const std::string& actor) const
{
    static const std::string kNone;
    auto it = mActiveItems.find(actor);
    return it != mActiveItems.end() ? it->second : kNone;
}

void InventoryManager::SetActiveInventoryItem(const std::string& actor, const std::string& item)
{
    mActiveItems[actor] = item;
}
