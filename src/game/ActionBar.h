#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Actor.h"
#include "VerbManager.h"

class RectTransform;
class UIButton;
struct Action;

// The pop-up verb bar: a row of square icon buttons, one per verb (or topic) offered for
// the clicked noun, then the held item and CANCEL. Buttons are pooled, never destroyed.
class ActionBar : public Actor
{
public:
    ActionBar();
    ~ActionBar() override;

    // Replaces whatever was shown by buttons for the actions (sorted) and shows the bar.
    void Show(const std::string& noun, VerbType verbType, std::vector<const Action*> actions,
              const std::function<void(const Action*)>& selectCallback,
              const std::function<void()>& cancelCallback, bool centerOnPointer);
    // With cancel the cancel callback runs, once.
    void Hide(bool cancel);
    // Hide(true) unless the bar is modal.
    void Dismiss();
    bool IsShowing() const;
    bool IsModal() const { return !mAllowDismiss; }

    bool HasVerb(const std::string& verb) const;
    int GetVerbIndex(const std::string& verb) const;
    void SetVerbEnabled(const std::string& verb, bool enabled);
    void RemoveVerb(const std::string& verb);
    void AddVerbAtIndex(const std::string& verb, int index, const std::function<void()>& callback);
    void AddVerbToFront(const std::string& verb, const std::function<void()>& callback);
    // Gives a verb's button another tooltip text key (the same verb may mean something else
    // on an item's bar than on a thing's).
    void SetVerbTooltipText(const std::string& verb, const std::string& key);
    // Lands in front of the held-item and CANCEL buttons.
    void AddVerbToBack(const std::string& verb, const std::function<void()>& callback);

    void OnCancelButtonPressed() { Hide(true); }

    // The shown buttons, left to right.
    struct ActionButton
    {
        std::string mVerb;
        UIButton* mButton = nullptr;
    };
    const std::vector<ActionButton>& GetButtons() const { return mButtons; }
    RectTransform* GetButtonHolder() const { return mButtonHolder; }

    // Written by the script functions; CANCEL button shown / player may dismiss the bar.
    bool mAllowCancel = true;
    bool mAllowDismiss = true;

protected:
    void OnUpdate(float deltaTime) override;

private:
    UIButton* mBackgroundButton = nullptr;
    RectTransform* mButtonHolder = nullptr;
    std::deque<UIButton*> mFreeButtons;
    std::vector<ActionButton> mButtons;
    bool mHasInventoryButton = false;
    std::function<void()> mCancelCallback;

    UIButton* AddButton(int index, const VerbIcon& icon, const std::string& name);
    void RefreshButtonLayout();
    void CenterOnPointer();
    void KeepOnScreen();
};
