#include "InventoryScreen.h"

void InventoryScreen::Show(const std::string& actorName, const std::set<std::string>& items)
{
    if(mActive)
    {
        return;
    }
    mActive = true;
    mActorName = actorName;
    mItems = &items;
    RefreshLayout();
}

void InventoryScreen::Hide()
{
    mActive = false;
    mItems = nullptr;
}
