/*
 * Keeps a set of upper-case item names and one active item name per actor, and tells the inventory
 * screen when they change. Init creates the screens, queues the sprite table on the loader and
 * hands out the starting items; pictures are loaded later, on first request, and remembered in the
 * item's table record. The screens are actors that the scene manager owns, so the pointers here
 * are cleared through NotifyScreenDestruct when one goes away. An open inventory screen refers
 * directly to a set inside mInventories, which is why showing, loading and move assignment must
 * mind where those sets live.
 */
#include "InventoryManager.h"

#include <initializer_list>

#include "AssetManager.h"
#include "IniParser.h"
#include "InventoryInspectScreen.h"
#include "InventoryScreen.h"
#include "Loader.h"
#include "PersistState.h"
#include "Sample.h"
#include "Scene.h"
#include "TextAsset.h"
#include "Texture.h"

InventoryManager gInventoryManager;

InventoryManager::InventoryManager() = default;
InventoryManager::~InventoryManager() = default;

// Unlike move assignment, construction takes the screens along with the data.
InventoryManager::InventoryManager(InventoryManager&& other) noexcept :
    mInventoryItems(std::move(other.mInventoryItems)),
    mInventories(std::move(other.mInventories)),
    mActiveInventoryItems(std::move(other.mActiveInventoryItems)),
    mInventoryScreen(other.mInventoryScreen),
    mInventoryInspectScreen(other.mInventoryInspectScreen)
{
    // Cleared so that the moved-from manager no longer claims the screens in OwnsScreen or creates
    // a second link to them.
    other.mInventoryScreen = nullptr;
    other.mInventoryInspectScreen = nullptr;
}

// The screens stay with this manager: they live for the whole run. They close first: an
// open inventory shows one of the sets being replaced.
InventoryManager& InventoryManager::operator=(InventoryManager&& other) noexcept
{
    // Moving the maps onto themselves could lose their contents, and the screens would close for
    // nothing.
    if(this != &other)
    {
        if(mInventoryInspectScreen != nullptr)
        {
            mInventoryInspectScreen->Hide();
        }
        if(mInventoryScreen != nullptr)
        {
            mInventoryScreen->Hide();
        }
        mInventoryItems = std::move(other.mInventoryItems);
        mInventories = std::move(other.mInventories);
        mActiveInventoryItems = std::move(other.mActiveInventoryItems);
    }
    return *this;
}

InventoryScreen* InventoryManager::GetInventoryScreen()
{
    if(mInventoryScreen == nullptr)
    {
        mInventoryScreen = new InventoryScreen();
        // Keeps the screen through scene changes, so the stored pointer stays good from one scene
        // to the next.
        mInventoryScreen->SetIsDestroyOnLoad(false);
    }
    return mInventoryScreen;
}

InventoryInspectScreen* InventoryManager::GetInventoryInspectScreen()
{
    if(mInventoryInspectScreen == nullptr)
    {
        mInventoryInspectScreen = new InventoryInspectScreen();
        mInventoryInspectScreen->SetIsDestroyOnLoad(false);
    }
    return mInventoryInspectScreen;
}

bool InventoryManager::OwnsScreen(const Actor* actor) const
{
    // The null test comes first because a screen not made yet is also a null pointer, and a null
    // actor would match it.
    return actor != nullptr && (actor == mInventoryScreen || actor == mInventoryInspectScreen);
}

// An actor that is neither screen changes nothing. Once a pointer is cleared, the matching getter
// makes a new screen on the next request.
void InventoryManager::NotifyScreenDestruct(const Actor* actor)
{
    if(actor != nullptr && actor == mInventoryScreen)
    {
        mInventoryScreen = nullptr;
    }
    if(actor != nullptr && actor == mInventoryInspectScreen)
    {
        mInventoryInspectScreen = nullptr;
    }
}

void InventoryManager::Init()
{
    Sample sample("InventoryManager::InventoryManager");
    GetInventoryScreen();
    GetInventoryInspectScreen();
    // The job captures this manager's address, so the manager must still be there when the job
    // runs. The text is freed as soon as it is parsed.
    Loader::Load([this]() {
        Sample load("InventoryManager::Load");
        std::unique_ptr<TextAsset> text(gAssetManager.LoadText("INVENTORYSPRITES.TXT", AssetScope::Manual));
        ParseInventorySprites(text.get());
    });
    // Adding does not look at the sprite table, so these items can go in whether or not the queued
    // parse has run.
    for(const char* item : { "DAGGER", "ROWIES_PASSPORT", "NOTEPAD", "PRINCE_EDRIC_CARD", "R25_ROOM_KEY", "TALISMAN",
                             "TAPE_RECORDER", "WALLET" })
    {
        AddInventoryItem("ROWAN", item);
    }
    for(const char* item : { "NADIA_WALLET", "NADIAS_PASSPORT", "R25_ROOM_KEY_NADIA", "SKETCHPAD" })
    {
        AddInventoryItem("NADIA", item);
    }
}

// Null text skips the parse but still leaves the fallback record in place.
void InventoryManager::ParseInventorySprites(const TextAsset* text)
{
    if(text != nullptr && text->GetText() != nullptr)
    {
        IniParser parser(text->GetText(), text->GetTextLength());
        while(parser.ReadLine())
        {
            while(parser.ReadKeyValuePair())
            {
                const IniKeyValue& pair = parser.mCurrentKeyValue;
                // Entries without a key and those starting with a semicolon are not items.
                if(pair.key.empty() || pair.key[0] == ';')
                {
                    continue;
                }
                // The first entry for a key wins. A repeated key, or a second parse, therefore
                // keeps the existing record and the textures already stored in it.
                mInventoryItems.try_emplace(pair.key, InventoryItemTextures { pair.value });
            }
        }
    }
    // Comes last so that an entry of this name in the table is kept. Otherwise the name itself
    // becomes the picture base, and the icon lookup starts with UNDEFINED3.BMP.
    mInventoryItems.try_emplace("UNDEFINED", InventoryItemTextures { "UNDEFINED" });
}

bool InventoryManager::IsValidInventoryItem(const std::string& item) const
{
    return mInventoryItems.find(item) != mInventoryItems.end();
}

void InventoryManager::AddInventoryItem(const std::string& actor, const std::string& item)
{
    // The first item creates the actor's set. Names are stored in upper case, so adding "Wallet"
    // after "WALLET" changes nothing; removal and lookup convert the same way.
    mInventories[actor].insert(StringUtil::ToUpperCopy(item));
    RefreshInventoryScreen();
}

void InventoryManager::AddInventoryItem(const std::string& item)
{
    AddInventoryItem(Scene::GetEgoName(), item);
}

void InventoryManager::RemoveInventoryItem(const std::string& actor, const std::string& item)
{
    // Removing an item that is not carried is harmless, though an unknown actor gains an empty
    // set.
    mInventories[actor].erase(StringUtil::ToUpperCopy(item));
    auto active = mActiveInventoryItems.find(actor);
    // The active name is stored as it was given, not in upper case, so it must be compared without
    // regard to case. Clearing it keeps the actor from holding an item just removed.
    if(active != mActiveInventoryItems.end() && StringUtil::EqualsIgnoreCase(active->second, item))
    {
        active->second.clear();
    }
    RefreshInventoryScreen();
}

void InventoryManager::RemoveInventoryItem(const std::string& item)
{
    RemoveInventoryItem(Scene::GetEgoName(), item);
}

bool InventoryManager::HasInventoryItem(const std::string& actor, const std::string& item) const
{
    // Goes through the const lookup, so asking about an unknown actor does not create an
    // inventory.
    const std::set<std::string>* items = GetInventory(actor);
    return items != nullptr && items->count(StringUtil::ToUpperCopy(item)) > 0;
}

bool InventoryManager::HasInventoryItem(const std::string& item) const
{
    return HasInventoryItem(Scene::GetEgoName(), item);
}

void InventoryManager::SetActiveInventoryItem(const std::string& actor, const std::string& item)
{
    // An empty name puts the item away: readers get the same empty string as for an actor without
    // an entry.
    mActiveInventoryItems[actor] = item;
    RefreshInventoryScreen();
}

void InventoryManager::SetActiveInventoryItem(const std::string& item)
{
    SetActiveInventoryItem(Scene::GetEgoName(), item);
}

std::string InventoryManager::GetActiveInventoryItem(const std::string& actor) const
{
    auto it = mActiveInventoryItems.find(actor);
    return it != mActiveInventoryItems.end() ? it->second : std::string();
}

std::string InventoryManager::GetActiveInventoryItem() const
{
    return GetActiveInventoryItem(Scene::GetEgoName());
}

const std::set<std::string>* InventoryManager::GetInventory(const std::string& actor) const
{
    auto it = mInventories.find(actor);
    // Points into the map itself, so it holds only until that entry is erased, which loading a
    // save can do.
    return it != mInventories.end() ? &it->second : nullptr;
}

void InventoryManager::ShowInventory()
{
    ShowInventory(Scene::GetEgoName());
}

void InventoryManager::ShowInventory(const std::string& actor)
{
    // An actor without an inventory gets an empty set here, because the screen needs a set that
    // goes on existing while it is shown.
    GetInventoryScreen()->Show(actor, mInventories[actor]);
}

void InventoryManager::HideInventory()
{
    // Closing does not create a screen just to hide it.
    if(mInventoryScreen != nullptr)
    {
        mInventoryScreen->Hide();
    }
}

bool InventoryManager::IsInventoryShowing() const
{
    return mInventoryScreen != nullptr && mInventoryScreen->IsShowing();
}

void InventoryManager::InventoryInspect()
{
    InventoryInspect(GetActiveInventoryItem());
}

void InventoryManager::InventoryInspect(const std::string& item)
{
    GetInventoryInspectScreen()->Show(item);
}

void InventoryManager::InventoryUninspect()
{
    if(mInventoryInspectScreen != nullptr)
    {
        mInventoryInspectScreen->Hide();
    }
}

bool InventoryManager::IsInventoryInspectShowing() const
{
    return mInventoryInspectScreen != nullptr && mInventoryInspectScreen->IsShowing();
}

void InventoryManager::InventoryInspectTurnLSRPageLeft()
{
    if(mInventoryInspectScreen != nullptr)
    {
        mInventoryInspectScreen->TurnLSRPageLeft();
    }
}

void InventoryManager::InventoryInspectTurnLSRPageRight()
{
    if(mInventoryInspectScreen != nullptr)
    {
        mInventoryInspectScreen->TurnLSRPageRight();
    }
}

// The result points at the stored record, so the picture getters can keep their textures in it.
// Null is possible only before the sprite table has been parsed, as the parse guarantees the
// fallback record.
InventoryManager::InventoryItemTextures* InventoryManager::FindItemTextures(const std::string& item)
{
    auto it = mInventoryItems.find(item);
    if(it == mInventoryItems.end())
    {
        it = mInventoryItems.find("UNDEFINED");
    }
    return it != mInventoryItems.end() ? &it->second : nullptr;
}

namespace
{
    // Gives a plain name its own OnPersist, so that a set can be transferred as a list of records.
    struct ItemName
    {
        std::string name;
        void OnPersist(PersistState& ps) { ps.Xfer("", name); }
    };

    // Tries the endings in the order given and stops at the first file that loads. With base "ABC"
    // and the icon endings, ABC3.BMP is tried before ABC_3.BMP.
    Texture* LoadFirst(const std::string& base, std::initializer_list<const char*> endings)
    {
        for(const char* ending : endings)
        {
            if(Texture* texture = gAssetManager.LoadTexture(base + ending, AssetScope::Global))
            {
                return texture;
            }
        }
        return nullptr;
    }
}

Texture* InventoryManager::GetInventoryItemIconTexture(const std::string& item)
{
    InventoryItemTextures* record = FindItemTextures(item);
    // A texture that loaded is reused. A failed load leaves null behind, so the next request tries
    // the files again.
    if(record != nullptr && record->iconTexture == nullptr)
    {
        record->iconTexture = LoadFirst(record->spriteName, { "3.BMP", "_3.BMP" });
    }
    return record != nullptr ? record->iconTexture : nullptr;
}

Texture* InventoryManager::GetInventoryItemListTexture(const std::string& item)
{
    InventoryItemTextures* record = FindItemTextures(item);
    if(record == nullptr)
    {
        return nullptr;
    }
    if(record->listTexture == nullptr)
    {
        record->listTexture = LoadFirst(record->spriteName, { "9.BMP", "_9.BMP" });
        if(record->listTexture == nullptr)
        {
            return nullptr;
        }
        // The mask is applied once, right after the first load, since later calls find the texture
        // stored. A picture without a mask file is used as it is.
        if(Texture* alpha = LoadFirst(record->spriteName, { "9_OP.BMP", "_9_OP.BMP" }))
        {
            record->listTexture->ApplyAlphaChannel(*alpha);
        }
    }
    return record->listTexture;
}

Texture* InventoryManager::GetInventoryItemCloseupTexture(const std::string& item)
{
    InventoryItemTextures* record = FindItemTextures(item);
    if(record != nullptr && record->closeupTexture == nullptr)
    {
        // The plain picture is preferred; the two alpha names are tried only when it does not
        // load.
        record->closeupTexture = LoadFirst(record->spriteName, { "6.BMP", "6_ALPHA.BMP", "_6_ALPHA.BMP" });
    }
    return record != nullptr ? record->closeupTexture : nullptr;
}

void InventoryManager::RefreshInventoryScreen()
{
    // A closed screen needs no layout now, as Show passes it the set again.
    if(mInventoryScreen != nullptr && mInventoryScreen->IsActive())
    {
        mInventoryScreen->RefreshLayout();
    }
}

void InventoryManager::OnPersist(PersistState& ps)
{
    // Other save forms neither write nor change the inventories.
    if(!PersistMap::IsBinary(ps))
    {
        return;
    }
    // Read aside: the inventory screen may show one of the sets, which must stay where it is.
    StoryMap<std::set<std::string>> inventories;
    // When loading, the map starts empty, so it ends up with just what the save holds.
    if(ps.IsSaving())
    {
        inventories = mInventories;
    }
    // One function serves both directions: the set becomes a list, the list is transferred, and
    // the set is rebuilt from it. When saving, this rebuilds the copy and leaves the live sets
    // alone.
    PersistMap::Exchange(ps, "mInventories", inventories, [&ps](std::set<std::string>& items) {
        std::vector<ItemName> list;
        for(const std::string& item : items)
        {
            list.push_back({ item });
        }
        ps.Xfer("", list, false);
        items.clear();
        for(ItemName& item : list)
        {
            items.insert(std::move(item.name));
        }
    });
    PersistMap::Xfer(ps, "mActiveInventoryItems", mActiveInventoryItems);
    // The live inventories are replaced only after a good read; saving or a failed read ends here.
    if(!ps.IsLoading() || !ps.GetBinaryReader()->OK())
    {
        return;
    }
    const std::set<std::string>* shown = mInventoryScreen != nullptr ? mInventoryScreen->GetItems() : nullptr;
    for(auto it = mInventories.begin(); it != mInventories.end();)
    {
        // The set on screen is emptied but not erased, since the screen still refers to it. The
        // others can go.
        if(&it->second == shown)
        {
            it->second.clear();
            ++it;
        }
        else
        {
            it = mInventories.erase(it);
        }
    }
    for(auto& [actor, items] : inventories)
    {
        // Assigns into the existing set where there is one, so the shown set keeps its address and
        // gets the loaded items. If the save lacks that actor, it stays empty.
        mInventories[actor] = std::move(items);
    }
    RefreshInventoryScreen();
}
