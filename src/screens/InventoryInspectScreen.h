#pragma once
#include <string>

#include "Actor.h"
#include "Layer.h"

class UIButton;

// One inventory item large on a black screen, with the verb bar on a click: "INSPECT_UNDO"
// closes it and "PICKUP" holds the item. The item "LSR" is a six-page book instead, each
// page showing two or three stanzas whose look (hidden, open, finished) follows the zodiac
// game flags, each stanza a button with a noun of its own. Only the inventory manager
// drives it.
class InventoryInspectScreen : public Actor
{
public:
    InventoryInspectScreen();
    ~InventoryInspectScreen() override;

    // A second Show while shown keeps one layer entry.
    void Show(const std::string& item);
    void Hide();
    // Its layer is the top layer.
    bool IsShowing() const;
    bool IsLSR() const;
    // The demo's intro item turns its pages by clicks alone.
    bool IsDemoIntro() const;

    // Only for the book; the page stays within 1 to 6.
    void TurnLSRPageLeft();
    void TurnLSRPageRight();
    void InitLSR();

    void OnClicked(const std::string& noun);

    const std::string& GetItem() const { return mItemName; }
    int GetLSRPage() const { return mLsrPage; }
    bool WasItemOwned() const { return mItemWasOwned; }
    UIButton* GetCloseupButton() const { return mCloseupButton; }
    UIButton* GetStanzaButton(int index) const { return mStanzaButtons[index]; }
    UIButton* GetExitButton() const { return mExitButton; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    Layer mLayer;
    UIButton* mExitButton = nullptr;
    UIButton* mCloseupButton = nullptr;
    std::string mItemName;
    bool mItemWasOwned = true;
    UIButton* mStanzaButtons[3] = { nullptr, nullptr, nullptr };
    int mLsrPage = 1;
};
