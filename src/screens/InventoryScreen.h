#pragma once
#include <set>
#include <string>
#include <vector>

#include "Actor.h"
#include "Layer.h"

class UIButton;
class UIImage;
class UIScrollbar;

// One character's items as rows of icon buttons over the darkened scene, the held item
// framed, with a scrollbar when the rows do not fit. Clicking an item opens its verb bar
// with "INSPECT" (the close-up) and "PICKUP" (hold it) added. Only the inventory manager
// shows, hides and refreshes it.
class InventoryScreen : public Actor
{
public:
    InventoryScreen();
    ~InventoryScreen() override;

    // Keeps the owner and the live set, which must outlive the showing; nothing happens
    // while the screen shows already.
    void Show(const std::string& actorName, const std::set<std::string>& items);
    void Hide();
    // Its layer is the top layer: false under the close-up although the screen is open.
    bool IsShowing() const;
    void RefreshLayout();

    void OnItemClicked(UIButton* button, const std::string& item);
    void OnScrollbarUpArrowPressed();
    void OnScrollbarDownArrowPressed();
    void OnScrollbarValueChanged(float value);

    const std::string& GetActorName() const { return mInventoryOwner; }
    // The set shown; null while hidden.
    const std::set<std::string>* GetItems() const { return mItems; }
    const std::vector<UIButton*>& GetItemButtons() const { return mItemButtons; }
    // The item names of the enabled buttons, in layout order.
    std::vector<std::string> GetVisibleItems() const;
    UIImage* GetActiveHighlight() const { return mActiveHighlight; }
    UIButton* GetExitButton() const { return mExitButton; }
    UIScrollbar* GetScrollbar() const { return mScrollbar; }
    int GetScrollRow() const { return mScrollRow; }
    int GetMaxScrollRow() const { return mMaxScrollRow; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    int mHighlightOffsetX = -4;
    Layer mLayer;
    UIButton* mExitButton = nullptr;
    UIScrollbar* mScrollbar = nullptr;
    std::vector<UIButton*> mItemButtons;
    // Which item each pooled button shows.
    std::vector<std::string> mItemButtonNames;
    UIImage* mActiveHighlight = nullptr;
    std::string mInventoryOwner;
    const std::set<std::string>* mItems = nullptr;
    int mScrollRow = 0;
    int mMaxScrollRow = 0;
};
