#pragma once

class PersistState;

// The player characters' inventories.
// TODO: queue the parsing of "INVENTORYSPRITES.TXT" on the background loader, create the
// inventory screens, and keep and save the items and the active item of each character.
class InventoryManager
{
public:
    void Init();
    void OnPersist(PersistState& ps);
};

extern InventoryManager gInventoryManager;
