#pragma once
#include <set>
#include <string>

#include "PersistMap.h"

class Actor;
class InventoryInspectScreen;
class InventoryScreen;
class PersistState;
class TextAsset;
class Texture;

// What each player character carries and holds in hand, every item name of the game with
// the base name of its pictures, and the inventory and close-up screens.
class InventoryManager
{
public:
    struct InventoryItemTextures
    {
        std::string spriteName;
        Texture* iconTexture = nullptr;
        Texture* listTexture = nullptr;
        Texture* closeupTexture = nullptr;
    };

    InventoryManager();
    ~InventoryManager();
    InventoryManager(InventoryManager&&) noexcept;
    InventoryManager& operator=(InventoryManager&&) noexcept;

    // Queues the parse of "INVENTORYSPRITES.TXT" on the loader, creates the screens and
    // gives both player characters their starting items. The screens are actors kept for
    // the whole run; a manager that was never initialised makes them on first need.
    void Init();
    // Fills the item table from the sprite table's text; "UNDEFINED" is always there after.
    void ParseInventorySprites(const TextAsset* text);

    bool IsValidInventoryItem(const std::string& item) const;

    // The forms without an actor act on the current player character.
    void AddInventoryItem(const std::string& actor, const std::string& item);
    void AddInventoryItem(const std::string& item);
    void RemoveInventoryItem(const std::string& actor, const std::string& item);
    void RemoveInventoryItem(const std::string& item);
    bool HasInventoryItem(const std::string& actor, const std::string& item) const;
    bool HasInventoryItem(const std::string& item) const;
    // Stored as given; the actor need not carry it.
    void SetActiveInventoryItem(const std::string& actor, const std::string& item);
    void SetActiveInventoryItem(const std::string& item);
    std::string GetActiveInventoryItem(const std::string& actor) const;
    std::string GetActiveInventoryItem() const;
    // The items of the actor, null when the actor has no inventory.
    const std::set<std::string>* GetInventory(const std::string& actor) const;

    void ShowInventory();
    void ShowInventory(const std::string& actor);
    void HideInventory();
    bool IsInventoryShowing() const;
    void InventoryInspect();
    void InventoryInspect(const std::string& item);
    void InventoryUninspect();
    bool IsInventoryInspectShowing() const;
    void InventoryInspectTurnLSRPageLeft();
    void InventoryInspectTurnLSRPageRight();

    // Items the table does not list get the pictures of "UNDEFINED"; null when no file loads.
    Texture* GetInventoryItemIconTexture(const std::string& item);
    Texture* GetInventoryItemListTexture(const std::string& item);
    Texture* GetInventoryItemCloseupTexture(const std::string& item);

    // Made on first need.
    InventoryScreen* GetInventoryScreen();
    InventoryInspectScreen* GetInventoryInspectScreen();
    // Whether the actor is one of this manager's screens.
    bool OwnsScreen(const Actor* actor) const;
    // A screen's actor going away (the scene manager deletes actors at shutdown).
    void NotifyScreenDestruct(const Actor* actor);

    void OnPersist(PersistState& ps);

private:
    StoryMap<InventoryItemTextures> mInventoryItems;
    // Node-based: a showing inventory screen keeps a reference to one of the sets.
    StoryMap<std::set<std::string>> mInventories;
    StoryMap<std::string> mActiveInventoryItems;
    // Actors: the scene manager owns and deletes them, and their destructors tell us.
    InventoryScreen* mInventoryScreen = nullptr;
    InventoryInspectScreen* mInventoryInspectScreen = nullptr;

    InventoryItemTextures* FindItemTextures(const std::string& item);
    void RefreshInventoryScreen();
};

extern InventoryManager gInventoryManager;
