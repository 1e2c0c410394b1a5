#pragma once
#include <algorithm>
#include <string>

#include "StringUtil.h"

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
    // Only while the book "LSR" is shown, one page within 1 to 6.
    // TODO: show the turned page; Show opens the book at the page the game flags choose.
    void TurnLSRPageLeft() { TurnLSRPage(-1); }
    void TurnLSRPageRight() { TurnLSRPage(1); }
    int GetLSRPage() const { return mLSRPage; }

    const std::string& GetItem() const { return mItem; }

private:
    void TurnLSRPage(int step)
    {
        if(mActive && StringUtil::EqualsIgnoreCase(mItem, "LSR"))
        {
            mLSRPage = std::clamp(mLSRPage + step, 1, 6);
        }
    }

    bool mActive = false;
    std::string mItem;
    int mLSRPage = 1;
};
