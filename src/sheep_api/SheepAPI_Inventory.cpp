#include "SheepAPI.h"

// System functions for inventories.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc3(CombineInvItems, SheepVoid, SheepString, SheepString, SheepString, false, false);
NotBuiltFunc2(SetInvItemStatus, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc1(DoesRowieHaveInvItem, SheepInt, SheepString, false, false);
NotBuiltFunc1(DoesNadiaHaveInvItem, SheepInt, SheepString, false, false);
NotBuiltFunc1(EgoTakeInvItem, SheepVoid, SheepString, false, false);
NotBuiltFunc1(DoesEgoHaveInvItem, SheepInt, SheepString, false, false);
NotBuiltFunc0(DumpEgoActiveInvItem, SheepVoid, false, true);
NotBuiltFunc1(SetEgoActiveInvItem, SheepVoid, SheepString, false, false);
NotBuiltFunc1(IsActiveInvItem, SheepInt, SheepString, false, false);
NotBuiltFunc0(ShowInventory, SheepVoid, false, false);
NotBuiltFunc0(HideInventory, SheepVoid, false, false);
NotBuiltFunc1(InventoryInspect, SheepVoid, SheepString, false, false);
NotBuiltFunc0(InventoryUninspect, SheepVoid, false, false);
NotBuiltFunc0(IsTopLayerInventory, SheepInt, false, false);

void LinkSheepAPI_Inventory()
{
}
