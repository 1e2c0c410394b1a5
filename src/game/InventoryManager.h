#pragma once
#include <string>
#include <unordered_map>

#include "StringUtil.h"

class PersistState;

// The player characters' inventories.
// TODO: queue the parsing of "INVENTORYSPRITES.TXT" on the background loader, create the
// inventory screens, and keep and save the items and the active item of each character.
class InventoryManager
{
public:
    void Init();
    void OnPersist(PersistState& ps);

    // The inventory screen is the top layer.
    // TODO: the inventory screen; until it exists it never shows.
    bool IsInventoryShowing() const { return false; }

    // The item an actor holds, empty when none; without an actor, the current ego's.
    // TODO: checks of the actor and item names, and saving.
    const std::string& GetActiveInventoryItem() const;
    const std::string& GetActiveInventoryItem(const std::string& actor) const;
    void SetActiveInventoryItem(const std::string& actor, const std::string& item);

private:
    std::unordered_map<std::string, std::string, StringUtil::CaseInsensitiveHash,
                       StringUtil::CaseInsensitiveCompare> mActiveItems;
};

extern InventoryManager gInventoryManager;
