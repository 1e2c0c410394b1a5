/*
 * Lets scripts ask about and change what the characters carry, and open or close the inventory
 * screens. A typed function does the work, an overload taking Value arguments unpacks them and
 * calls it, and a RegFunc line registers the name with its result and argument types. The item
 * lists and the active item are held by gInventoryManager, under an owner's name. Functions about
 * the ego ask Scene::GetEgoName() on each call, so they follow whichever character that currently
 * names.
 */
#include "SheepAPI.h"

#include <array>

#include "InventoryManager.h"
#include "LayerManager.h"
#include "ReportManager.h"
#include "Scene.h"
#include "StringUtil.h"

// System functions for inventories.

namespace
{
    // A name the sprite table does not list is only logged; the script goes on.
    bool CheckItem(const std::string& item, const char* prefix = "Error: ")
    {
        if(gInventoryManager.IsValidInventoryItem(item))
        {
            return true;
        }
        // The inner parentheses matter: prefix is a plain char pointer, and adding a literal
        // straight to it would not compile. Joining the item first makes a std::string that the
        // prefix can be added to.
        gReportManager.Log("Error", prefix + ("'" + item + "' is not a valid inventory item name."));
        return false;
    }
}

// All or nothing: one bad name among the three leaves the inventory as it was. Whether the ego
// really holds the two ingredients is not tested here.
static int CombineInvItems(const std::string& first, const std::string& second, const std::string& result)
{
    // Every name is checked, so each bad one gets its own line.
    bool valid = true;
    for(const std::string* item : { &first, &second, &result })
    {
        // CheckItem stands on the left of && so that it runs even after an earlier name has
        // failed. The other way round, the first bad name would short-circuit the rest and their
        // log lines would be lost.
        valid = CheckItem(*item, "") && valid;
    }
    if(valid)
    {
        const std::string& ego = Scene::GetEgoName();
        // The ingredients go before the result comes in. If a script combines A and B into A, the
        // ego still ends up with A; adding first would let the removal take it away again.
        gInventoryManager.RemoveInventoryItem(ego, first);
        gInventoryManager.RemoveInventoryItem(ego, second);
        gInventoryManager.AddInventoryItem(ego, result);
        gInventoryManager.SetActiveInventoryItem(ego, result);
    }
    return 0;
}
// The strings from GetString() pick the overload above, so this is not a recursive call. The int
// it returns is converted to a Value.
static Value CombineInvItems(const Value& first, const Value& second, const Value& result)
{
    return CombineInvItems(first.GetString(), second.GetString(), result.GetString());
}
RegFunc3(CombineInvItems, SheepVoid, SheepString, SheepString, SheepString, false, false);

static int SetInvItemStatus(const std::string& item, const std::string& status)
{
    // The result is kept instead of returning at once, so that a call with both a bad item and a
    // bad status logs both.
    const bool validItem = CheckItem(item);

    // Each status: the owner of each change in order, and whether it adds or removes.
    struct Change { const char* owner; bool add; };
    struct Status { const char* name; std::array<Change, 2> changes; };
    // The first three statuses have the same effect, since both characters lose the item; which of
    // them was set is not stored here. Each row needs exactly two changes, because the array's
    // size is fixed and a missing one would hold a null owner.
    static const Status kStatuses[] = {
        { "NotPlaced", { { { "Rowan", false }, { "Nadia", false } } } },
        { "Placed", { { { "Rowan", false }, { "Nadia", false } } } },
        { "Used", { { { "Rowan", false }, { "Nadia", false } } } },
        { "NadiaHas", { { { "Nadia", true }, { "Rowan", false } } } },
        { "RowieHas", { { { "Rowan", true }, { "Nadia", false } } } },
        { "BothHave", { { { "Rowan", true }, { "Nadia", true } } } },
    };
    for(const Status& entry : kStatuses)
    {
        // Case is ignored, so "nadiahas" finds the "NadiaHas" row: Nadia gains the item, then
        // Rowan loses it.
        if(!StringUtil::EqualsIgnoreCase(status, entry.name))
        {
            continue;
        }
        // A known status with a bad item changes nothing, but still returns below without the
        // status error.
        if(validItem)
        {
            for(const Change& change : entry.changes)
            {
                if(change.add)
                {
                    gInventoryManager.AddInventoryItem(change.owner, item);
                }
                else
                {
                    gInventoryManager.RemoveInventoryItem(change.owner, item);
                }
            }
        }
        return 0;
    }
    // Reached only when no row matched, because a match returns from inside the loop.
    gReportManager.Log("Error", "Error: '" + status + "' is not a valid inventory status.");
    return 0;
}
static Value SetInvItemStatus(const Value& item, const Value& status)
{
    return SetInvItemStatus(item.GetString(), status.GetString());
}
RegFunc2(SetInvItemStatus, SheepVoid, SheepString, SheepString, false, false);

// The owner is fixed, so the answer does not depend on who the ego is. The item name is not
// checked, so this function logs nothing for an unknown one.
static int DoesRowieHaveInvItem(const std::string& item)
{
    return gInventoryManager.HasInventoryItem("Rowan", item) ? 1 : 0;
}
static Value DoesRowieHaveInvItem(const Value& item)
{
    return DoesRowieHaveInvItem(item.GetString());
}
RegFunc1(DoesRowieHaveInvItem, SheepInt, SheepString, false, false);

static int DoesNadiaHaveInvItem(const std::string& item)
{
    return gInventoryManager.HasInventoryItem("Nadia", item) ? 1 : 0;
}
static Value DoesNadiaHaveInvItem(const Value& item)
{
    return DoesNadiaHaveInvItem(item.GetString());
}
RegFunc1(DoesNadiaHaveInvItem, SheepInt, SheepString, false, false);

// The item is added before it is made active, so the ego already owns it when it is selected. A
// bad name does neither.
static int EgoTakeInvItem(const std::string& item)
{
    if(CheckItem(item))
    {
        gInventoryManager.AddInventoryItem(Scene::GetEgoName(), item);
        gInventoryManager.SetActiveInventoryItem(Scene::GetEgoName(), item);
    }
    return 0;
}
static Value EgoTakeInvItem(const Value& item)
{
    return EgoTakeInvItem(item.GetString());
}
RegFunc1(EgoTakeInvItem, SheepVoid, SheepString, false, false);

static int DoesEgoHaveInvItem(const std::string& item)
{
    return gInventoryManager.HasInventoryItem(Scene::GetEgoName(), item) ? 1 : 0;
}
static Value DoesEgoHaveInvItem(const Value& item)
{
    return DoesEgoHaveInvItem(item.GetString());
}
RegFunc1(DoesEgoHaveInvItem, SheepInt, SheepString, false, false);

static int DumpEgoActiveInvItem()
{
    const std::string item = gInventoryManager.GetActiveInventoryItem(Scene::GetEgoName());
    // An empty name means that no item is active, and it is logged as NONE rather than as a pair
    // of empty quotes.
    gReportManager.Log("Dump", "Ego active inventory item is '" + (item.empty() ? std::string("NONE") : item) + "'.");
    return 0;
}
// Functions without script arguments still get one Value, which is left unnamed because nothing
// reads it.
static Value DumpEgoActiveInvItem(const Value&)
{
    return DumpEgoActiveInvItem();
}
RegFunc0(DumpEgoActiveInvItem, SheepVoid, false, true);

// Only an invalid name stops the change. An item the ego does not hold is logged as a warning and
// made active all the same.
static int SetEgoActiveInvItem(const std::string& item)
{
    if(!CheckItem(item))
    {
        return 0;
    }
    const std::string& ego = Scene::GetEgoName();
    if(!gInventoryManager.HasInventoryItem(ego, item))
    {
        gReportManager.Log("Warning", ego + " does not have " + item + ".");
    }
    gInventoryManager.SetActiveInventoryItem(ego, item);
    return 0;
}
static Value SetEgoActiveInvItem(const Value& item)
{
    return SetEgoActiveInvItem(item.GetString());
}
RegFunc1(SetEgoActiveInvItem, SheepVoid, SheepString, false, false);

// Compares names without regard to case and gives 1 or 0. The script's name is not checked, so a
// misspelt one simply does not match.
static int IsActiveInvItem(const std::string& item)
{
    return StringUtil::EqualsIgnoreCase(gInventoryManager.GetActiveInventoryItem(Scene::GetEgoName()), item) ? 1 : 0;
}
static Value IsActiveInvItem(const Value& item)
{
    return IsActiveInvItem(item.GetString());
}
RegFunc1(IsActiveInvItem, SheepInt, SheepString, false, false);

static int ShowInventory()
{
    gInventoryManager.ShowInventory();
    return 0;
}
static Value ShowInventory(const Value&)
{
    return ShowInventory();
}
RegFunc0(ShowInventory, SheepVoid, false, false);

static int HideInventory()
{
    // A close-up opened from the inventory goes with it; one opened on its own stays.
    if(gLayerManager.IsLayerInStack("InventoryLayer") && gInventoryManager.IsInventoryInspectShowing())
    {
        gInventoryManager.InventoryUninspect();
    }
    // Runs whether or not a close-up was closed above. The close-up is dealt with first, while the
    // inventory layer can still be found in the stack.
    gInventoryManager.HideInventory();
    return 0;
}
static Value HideInventory(const Value&)
{
    return HideInventory();
}
RegFunc0(HideInventory, SheepVoid, false, false);

// The name goes to the manager as the script gave it, without CheckItem.
static int InventoryInspect(const std::string& item)
{
    gInventoryManager.InventoryInspect(item);
    return 0;
}
static Value InventoryInspect(const Value& item)
{
    return InventoryInspect(item.GetString());
}
RegFunc1(InventoryInspect, SheepVoid, SheepString, false, false);

static int InventoryUninspect()
{
    gInventoryManager.InventoryUninspect();
    return 0;
}
static Value InventoryUninspect(const Value&)
{
    return InventoryUninspect();
}
RegFunc0(InventoryUninspect, SheepVoid, false, false);

static int IsTopLayerInventory()
{
    // The || binds tighter than the ?:, so either screen alone is enough for 1. Where a layer
    // stands in the stack is not looked at.
    return gInventoryManager.IsInventoryShowing() || gInventoryManager.IsInventoryInspectShowing() ? 1 : 0;
}
static Value IsTopLayerInventory(const Value&)
{
    return IsTopLayerInventory();
}
RegFunc0(IsTopLayerInventory, SheepInt, false, false);
