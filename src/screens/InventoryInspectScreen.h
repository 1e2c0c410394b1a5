#pragma once
#include <string>

// The close-up of one inventory item.
// TODO: the full screen is an actor on the layer "CloseUpLayer" showing the item's close-up
// picture, or the book "LSR" at the page the game flags choose, with page turning 1 to 6.
class InventoryInspectScreen
{
public:
    void Show(const std::string& item) { mActive = true; mItem = item; }
    void Hide() { mActive = false; }
    // TODO: its layer is the top layer; until layers hold it, whether it is shown.
    bool IsShowing() const { return mActive; }
    // TODO: turn the pages of "LSR".
    void TurnLSRPageLeft() { }
    void TurnLSRPageRight() { }

    const std::string& GetItem() const { return mItem; }

private:
    bool mActive = false;
    std::string mItem;
};
