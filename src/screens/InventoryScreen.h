#pragma once
#include <set>
#include <string>

// The inventory grid of one character's items.
// TODO: the full screen is an actor on the layer "InventoryLayer" with a scrolling grid of
// item buttons drawn from the items' list pictures and the owner's active item marked.
class InventoryScreen
{
public:
    // Keeps the owner and a reference to the set, which must outlive the showing.
    void Show(const std::string& actorName, const std::set<std::string>& items);
    void Hide();
    // TODO: its layer is the top layer; until layers hold it, whether it is shown.
    bool IsShowing() const { return mActive; }
    bool IsActive() const { return mActive; }
    // TODO: lay the item buttons out again from the kept set.
    void RefreshLayout() { ++mLayoutCount; }

    const std::string& GetActorName() const { return mActorName; }
    // The set shown; null while hidden.
    const std::set<std::string>* GetItems() const { return mActive ? mItems : nullptr; }
    int GetLayoutCount() const { return mLayoutCount; }

private:
    bool mActive = false;
    std::string mActorName;
    const std::set<std::string>* mItems = nullptr;
    int mLayoutCount = 0;
};
