/*
 * Shows a row of verb buttons and runs the choice behind the one pressed. Show fills mButtons from
 * a list of actions, may add buttons for the active inventory item and for cancelling, then lays
 * out, places and activates the row. Buttons are pooled: Hide moves them to mFreeButtons, and
 * AddButton takes them from there before creating more. After a change to the row,
 * RefreshButtonLayout must run before KeepOnScreen, which depends on the new width. With
 * mAllowDismiss set, a press on the background, a key or a playing action closes the bar.
 */
#include "ActionBar.h"

#include <algorithm>

#include <SDL.h>

#include "ActionManager.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Matrix4.h"
#include "NVC.h"
#include "RQ3UI.h"
#include "Rect.h"
#include "RectTransform.h"
#include "UIButton.h"
#include "UIUtil.h"
#include "Window.h"

namespace
{
    bool IsInspectVerb(const std::string& verb)
    {
        return StringUtil::EqualsIgnoreCase(verb, "INSPECT") || StringUtil::EqualsIgnoreCase(verb, "INSPECT_UNDO");
    }

    // Puts the inspect verbs first and orders the rest by verb. That second comparison is
    // case-sensitive, so "Zoom" comes before "apple". Both pointers are dereferenced, so nulls
    // must be removed before sorting.
    bool SortActions(const Action* a, const Action* b)
    {
        const bool inspectA = IsInspectVerb(a->verb);
        const bool inspectB = IsInspectVerb(b->verb);
        if(inspectA != inspectB)
        {
            return inspectA;
        }
        return a->verb < b->verb;
    }

    // Reads the resolution at each call, so a changed window size takes effect the next time the
    // bar is placed.
    Rect WindowRect()
    {
        const Window::Resolution& resolution = Window::GetResolution();
        return Rect(0.0f, 0.0f, static_cast<float>(resolution.width), static_cast<float>(resolution.height));
    }
}

ActionBar::ActionBar() : Actor("ActionBar", TransformType::RectTransform)
{
    UI::AddCanvas(this, 11, Color32::Clear);

    mBackgroundButton = AddComponent<UIButton>();
    // No texture and a clear colour in every state keep this button invisible while it still takes
    // presses for dismissing the bar.
    mBackgroundButton->SetUpTexture(nullptr, Color32::Clear);
    mBackgroundButton->SetDownTexture(nullptr, Color32::Clear);
    mBackgroundButton->SetHoverTexture(nullptr, Color32::Clear);
    mBackgroundButton->SetDisabledTexture(nullptr, Color32::Clear);
    mBackgroundButton->SetPressCallback([this](UIButton*) {
        if(mAllowDismiss)
        {
            Hide(true);
        }
    });

    Actor* holder = new Actor("ButtonHolder", TransformType::RectTransform);
    holder->SetIsDestroyOnLoad(false);
    mButtonHolder = static_cast<RectTransform*>(holder->GetTransform());
    mButtonHolder->SetParent(GetTransform());
    // Equal anchors tie the holder to one point, so its anchored position is a plain offset from
    // there; the half pivot makes that offset refer to the row's centre.
    mButtonHolder->SetAnchorMin(Vector2::Zero);
    mButtonHolder->SetAnchorMax(Vector2::Zero);
    mButtonHolder->SetPivot(0.5f, 0.5f);
    const float width = gVerbManager.GetVerbIcon("CANCEL").GetWidth();
    mButtonHolder->SetSizeDelta(width, width);

    // Hide uses both the holder and the background button, so it can run only once they exist.
    Hide(false);
}

ActionBar::~ActionBar()
{
    gActionManager.OnActionBarDestroyed(this);
}

void ActionBar::Show(const std::string& noun, VerbType verbType, std::vector<const Action*> actions,
                     const std::function<void(const Action*)>& selectCallback,
                     const std::function<void()>& cancelCallback, bool centerOnPointer)
{
    // Returns the buttons of an earlier showing to the pool, so the indices below start from an
    // empty row. The earlier cancel callback is not called, only replaced.
    Hide(false);
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    std::sort(actions.begin(), actions.end(), SortActions);
    mCancelCallback = cancelCallback;

    // A press hides the bar first, so the callback finds it hidden and may show it again.
    auto pressFor = [this, selectCallback](const Action* action) {
        // Each button's callback holds its own copy of selectCallback, which therefore outlives
        // this call to Show.
        return [this, selectCallback, action](UIButton*) {
            Hide(false);
            if(selectCallback)
            {
                selectCallback(action);
            }
            else
            {
                gActionManager.ExecuteAction(action, nullptr, true);
            }
        };
    };

    const bool inventoryShowing = gInventoryManager.IsInventoryShowing();
    const Action* cancelAction = nullptr;
    int count = 0;
    for(const Action* action : actions)
    {
        // Picking up makes no sense for something seen in the open inventory, so the verb is left
        // out there.
        if(inventoryShowing && StringUtil::EqualsIgnoreCase(action->verb, "PICKUP"))
        {
            continue;
        }
        if(StringUtil::EqualsIgnoreCase(action->verb, "CANCEL"))
        {
            // Set aside instead of getting a button here, so that the Cancel button can be added
            // last and run it.
            cancelAction = action;
            continue;
        }
        const VerbIcon* icon = nullptr;
        if(verbType == VerbType::Verb)
        {
            icon = &gVerbManager.GetVerbIcon(action->verb);
        }
        else if(verbType == VerbType::Topic)
        {
            icon = &gVerbManager.GetTopicIcon(action->verb);
        }
        // A verb type other than Verb or Topic has no icon source here, so its actions get no
        // button.
        if(icon == nullptr)
        {
            continue;
        }
        // count rises only for buttons really added, so skipped actions leave no gaps and each
        // button goes to the end of the row.
        UIButton* button = AddButton(count++, *icon, action->verb);
        button->SetPressCallback(pressFor(action));
        button->SetTooltipText("v_" + action->verb);
    }

    if(verbType == VerbType::Verb)
    {
        // The replaced names serve for the action lookup, the icon and the tooltip; the comparison
        // with the noun below uses the item's own name.
        std::string item = gInventoryManager.GetActiveInventoryItem();
        if(StringUtil::EqualsIgnoreCase(item, "FINGERPRINT_KIT_NADIAS"))
        {
            item = "FINGERPRINT_KIT";
        }
        else if(StringUtil::EqualsIgnoreCase(item, "PREPARATION_H_TUBE"))
        {
            item = "PREPARATION_H";
        }
        const Action* use = item.empty() ? nullptr : gActionManager.GetAction(noun, item);
        // An item the verb table does not list would show the default icon, and with no
        // action for it the button would do nothing: it is left out.
        mHasInventoryButton = !item.empty() && !StringUtil::EqualsIgnoreCase(gInventoryManager.GetActiveInventoryItem(), noun) &&
                              (use != nullptr || gVerbManager.IsInventoryItem(item));
        if(mHasInventoryButton)
        {
            UIButton* button = AddButton(count++, gVerbManager.GetInventoryIcon(item), "INV");
            // use is null when the item is a listed inventory item without an action for this
            // noun, so a select callback must be ready to receive null.
            button->SetPressCallback(pressFor(use));
            button->SetTooltipText("v_" + item);
        }
    }

    if(mAllowCancel)
    {
        UIButton* button = AddButton(count++, gVerbManager.GetVerbIcon("CANCEL"), "CANCEL");
        button->SetPressCallback([this, cancelAction](UIButton*) {
            // Without a CANCEL action the button reports through the cancel callback; with one,
            // that action is executed and the callback is not called.
            if(cancelAction == nullptr)
            {
                Hide(true);
            }
            else
            {
                gActionManager.ExecuteAction(cancelAction, nullptr, true);
                Hide(false);
            }
        });
        button->SetTooltipText("v_t_cancel");
    }

    // Sets the row's width, which both ways of placing the bar below rely on.
    RefreshButtonLayout();
    if(centerOnPointer)
    {
        CenterOnPointer();
    }
    else
    {
        // A zero position counts as not placed yet and is replaced by the window's middle, (960,
        // 540) for 1920 x 1080. Any other position is kept from the last showing.
        if(mButtonHolder->GetAnchoredPosition() == Vector2::Zero)
        {
            const Window::Resolution& resolution = Window::GetResolution();
            mButtonHolder->SetAnchoredPosition(resolution.width * 0.5f, resolution.height * 0.5f);
        }
        KeepOnScreen();
    }

    mButtonHolder->GetOwner()->SetActive(true);
    mBackgroundButton->SetReceivesInput(true);
}

// Takes the row down and returns its buttons to the pool. With cancel set it also calls the cancel
// callback, at most once per Show; without it the callback stays stored until the next Show
// replaces it.
void ActionBar::Hide(bool cancel)
{
    for(ActionButton& entry : mButtons)
    {
        entry.mButton->SetEnabled(false);
        mFreeButtons.push_back(entry.mButton);
    }
    mButtons.clear();
    mButtonHolder->GetOwner()->SetActive(false);
    mBackgroundButton->SetReceivesInput(false);

    if(cancel && mCancelCallback)
    {
        // Moved out and cleared before the call, so a callback that shows the bar again can store
        // a new one without losing it, and a nested Hide(true) does not call this one twice.
        std::function<void()> callback = std::move(mCancelCallback);
        mCancelCallback = nullptr;
        callback();
    }
}

void ActionBar::Dismiss()
{
    if(mAllowDismiss)
    {
        Hide(true);
    }
}

bool ActionBar::IsShowing() const
{
    // Hide switches off only the holder's actor, so the bar's own actor being active says nothing
    // about whether the row is visible.
    return mButtonHolder->GetOwner()->IsActive() && mButtonHolder->IsEnabled();
}

bool ActionBar::HasVerb(const std::string& verb) const
{
    return GetVerbIndex(verb) >= 0;
}

// Ignores case and returns the first match, or -1 when the verb is not in the row. The index holds
// only until the row changes.
int ActionBar::GetVerbIndex(const std::string& verb) const
{
    for(size_t i = 0; i < mButtons.size(); ++i)
    {
        if(StringUtil::EqualsIgnoreCase(mButtons[i].mVerb, verb))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Affects every button with the verb. A disabled button keeps its place, and AddButton makes it
// usable again when it is reused.
void ActionBar::SetVerbEnabled(const std::string& verb, bool enabled)
{
    for(ActionButton& entry : mButtons)
    {
        if(StringUtil::EqualsIgnoreCase(entry.mVerb, verb))
        {
            entry.mButton->SetCanInteract(enabled);
        }
    }
}

void ActionBar::RemoveVerb(const std::string& verb)
{
    const int index = GetVerbIndex(verb);
    if(index < 0)
    {
        return;
    }
    // Fetched before the erase, which destroys the entry that holds the pointer.
    UIButton* button = mButtons[index].mButton;
    mFreeButtons.push_back(button);
    button->SetEnabled(false);
    mButtons.erase(mButtons.begin() + index);
    RefreshButtonLayout();
    KeepOnScreen();
}

// Inserts a button into the current row without activating a hidden bar. The index is clamped by
// AddButton, so -3 means the front and 99 the back. A press hides the bar without cancelling and
// then runs the callback.
void ActionBar::AddVerbAtIndex(const std::string& verb, int index, const std::function<void()>& callback)
{
    UIButton* button = AddButton(index, gVerbManager.GetVerbIcon(verb), verb);
    button->SetPressCallback([this, callback](UIButton*) {
        Hide(false);
        if(callback)
        {
            callback();
        }
    });
    button->SetTooltipText("v_" + verb);
    RefreshButtonLayout();
    KeepOnScreen();
}

void ActionBar::SetVerbTooltipText(const std::string& verb, const std::string& key)
{
    for(const ActionButton& button : mButtons)
    {
        if(StringUtil::EqualsIgnoreCase(button.mVerb, verb))
        {
            button.mButton->SetTooltipText(key);
        }
    }
}

void ActionBar::AddVerbToFront(const std::string& verb, const std::function<void()>& callback)
{
    AddVerbAtIndex(verb, 0, callback);
}

void ActionBar::AddVerbToBack(const std::string& verb, const std::function<void()>& callback)
{
    // Counts back over the closing Cancel button and, if present, the inventory button before it:
    // with LOOK, INV and CANCEL, 3 - 1 - 1 = 1 puts the new verb right after LOOK.
    int index = static_cast<int>(mButtons.size()) - 1;
    if(mHasInventoryButton)
    {
        --index;
    }
    AddVerbAtIndex(verb, index, callback);
}

// Inserts a button at the index, reusing a pooled one when possible, and gives it the icon's
// textures and size. Callers set the press callback and tooltip themselves and then refresh the
// layout, since neighbouring buttons are not moved here.
UIButton* ActionBar::AddButton(int index, const VerbIcon& icon, const std::string& name)
{
    UIButton* button = nullptr;
    if(!mFreeButtons.empty())
    {
        button = mFreeButtons.back();
        mFreeButtons.pop_back();
        // Undoes what the last use left behind: Hide or RemoveVerb disabled the button,
        // SetVerbEnabled may have blocked it, and its old callback belongs to another action.
        button->SetEnabled(true);
        button->SetCanInteract(true);
        button->SetPressCallback(nullptr);
    }
    else
    {
        Actor* actor = new Actor(name, TransformType::RectTransform);
        actor->SetIsDestroyOnLoad(false);
        actor->GetTransform()->SetParent(mButtonHolder);
        button = actor->AddComponent<UIButton>();
    }
    button->GetOwner()->SetName(name);

    // Keeps the insert position valid; an index equal to the size appends.
    index = std::clamp(index, 0, static_cast<int>(mButtons.size()));
    mButtons.insert(mButtons.begin() + index, ActionButton { name, button });

    const float width = icon.GetWidth();
    button->GetRectTransform()->SetSizeDelta(width, width);
    button->SetUpTexture(icon.mUpTexture, Color32::White);
    button->SetDownTexture(icon.mDownTexture, Color32::White);
    button->SetHoverTexture(icon.mHoverTexture, Color32::White);
    button->SetDisabledTexture(icon.mDisableTexture, Color32::White);
    return button;
}

// Places the buttons side by side from the left edge and makes the holder as wide as their sum:
// widths 32, 32 and 40 give positions 0, 32 and 64 and a total of 104. An empty row gets width 0.
void ActionBar::RefreshButtonLayout()
{
    float x = 0.0f;
    for(ActionButton& entry : mButtons)
    {
        RectTransform* rect = entry.mButton->GetRectTransform();
        rect->SetAnchor(Vector2::Zero);
        rect->SetPivot(0.0f, 0.0f);
        rect->SetAnchoredPosition(x, 0.0f);
        x += rect->GetRect().width;
    }
    mButtonHolder->SetSizeDeltaX(x);
}

void ActionBar::CenterOnPointer()
{
    const Vector2& pointer = gInputManager.GetMousePosition();
    // The mouse position is converted into the bar's own space, because the holder's anchored
    // position is relative to its parent.
    const Vector3 local = GetTransform()->GetWorldToLocalMatrix().TransformPoint(Vector3(pointer.x, pointer.y, 0.0f));
    mButtonHolder->SetAnchoredPosition(Vector2(local.x, local.y));
    KeepOnScreen();
}

void ActionBar::KeepOnScreen()
{
    mButtonHolder->MoveInsideRect(WindowRect());
}

void ActionBar::OnUpdate(float)
{
    if(!IsShowing())
    {
        return;
    }
    // In the frame Escape goes down, the key check does not close the bar, even if another key is
    // pressed with it.
    const bool escapeWentDown = gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE);
    if(RQ3UI::IsAnyKeyPressedOutsideTextInputAndConsole() && !escapeWentDown && mAllowDismiss)
    {
        Hide(true);
        return;
    }
    // A playing action closes the bar without the cancel callback, since nothing was cancelled by
    // the player.
    if(gActionManager.IsActionPlaying() && mAllowDismiss)
    {
        Hide(false);
    }
}
