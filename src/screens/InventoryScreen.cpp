/*
 * Lays out the items of one inventory as rows of picture buttons, with a scrollbar when some rows
 * are out of view. Show takes the owner and the item set, and RefreshLayout turns them into
 * buttons; each change of the scroll row runs it again. The buttons come from a pool that grows
 * but does not shrink, so the enabled flag tells which are in use. The position is held in
 * mScrollRow, and the scrollbar's value is derived from it.
 */
#include "InventoryScreen.h"

#include <SDL_scancode.h>

#include "ActionBar.h"
#include "ActionManager.h"
#include "AssetManager.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "StringUtil.h"
#include "Texture.h"
#include "ScreenAssets.h"
#include "ScreenLayout.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIScrollbar.h"
#include "UIUtil.h"

InventoryScreen::InventoryScreen() : Actor("InventoryScreen", TransformType::RectTransform), mLayer("InventoryLayer")
{
    // Effects and dialogue pause; ambience and music play on.
    mLayer.OverrideAudioState(true, true, false);
    UI::AddCanvas(this, 5, Color32(0, 0, 0, 128));

    mExitButton = UI::CreateWidgetActor<UIButton>("ExitButton", this);
    ScreenAssets::SetButtonPictures(mExitButton, "EXIT");
    mExitButton->SetTooltipText("inventoryexit");
    mExitButton->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    mExitButton->GetRectTransform()->SetAnchoredPosition(10.0f, 10.0f);
    mExitButton->SetPressCallback([this](UIButton*) { Hide(); });

    UIScrollbarParams params = ScreenAssets::GoldScrollbar("INV");
    Actor* scrollActor = new Actor("Scrollbar", TransformType::RectTransform);
    scrollActor->GetTransform()->SetParent(GetTransform());
    mScrollbar = scrollActor->AddComponent<UIScrollbar>(params);
    // The bar's value is the scroll row divided by its maximum, so it grows downwards and the up
    // arrow is the one that decreases it.
    mScrollbar->mDecreaseValueCallback = [this]() { OnScrollbarUpArrowPressed(); };
    mScrollbar->mIncreaseValueCallback = [this]() { OnScrollbarDownArrowPressed(); };
    mScrollbar->mValueChangedCallback = [this](float value) { OnScrollbarValueChanged(value); };

    mActiveHighlight = UI::CreateWidgetActor<UIImage>("ActiveHighlight", this);
    mActiveHighlight->SetTexture(gAssetManager.LoadTexture("INV_HIGHLIGHT.BMP", AssetScope::Global), true);
    mActiveHighlight->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    mActiveHighlight->SetEnabled(false);

    SetActive(false);
}

InventoryScreen::~InventoryScreen()
{
    gInventoryManager.NotifyScreenDestruct(this);
}

void InventoryScreen::Show(const std::string& actorName, const std::set<std::string>& items)
{
    // Shown already; unless its layer was taken off the stack under it (a load unwinding
    // the screens, a reset), which showing again mends.
    if(IsActive() && gLayerManager.IsLayerInStack(&mLayer))
    {
        return;
    }
    gLayerManager.PushLayer(&mLayer);
    SetActive(true);
    mInventoryOwner = actorName;
    // Only the address is kept, so the set must outlive the showing; Hide drops it. A change to
    // the set appears at the next RefreshLayout.
    mItems = &items;
    mScrollRow = 0;
    RefreshLayout();
}

void InventoryScreen::Hide()
{
    if(!IsActive())
    {
        return;
    }
    SetActive(false);
    gLayerManager.PopLayer(&mLayer);
    mInventoryOwner.clear();
    mItems = nullptr;
}

bool InventoryScreen::IsShowing() const
{
    return gLayerManager.IsTopLayer(&mLayer);
}

std::vector<std::string> InventoryScreen::GetVisibleItems() const
{
    std::vector<std::string> items;
    for(size_t i = 0; i < mItemButtons.size(); ++i)
    {
        // Names of disabled buttons are left over from an earlier layout and must not be reported.
        if(mItemButtons[i]->IsEnabled())
        {
            items.push_back(mItemButtonNames[i]);
        }
    }
    return items;
}

// Places the items on one long sheet of rows, then gives buttons only to rows that fall inside the
// visible band after scrolling. Buttons and highlight are switched off first, so whatever is not
// placed again disappears.
void InventoryScreen::RefreshLayout()
{
    mActiveHighlight->SetEnabled(false);
    for(UIButton* button : mItemButtons)
    {
        button->SetEnabled(false);
    }
    if(mItems == nullptr)
    {
        return;
    }
    if(mItems->empty())
    {
        mScrollbar->GetOwner()->SetActive(false);
        // Below 0, so the down arrow, OnScrollbarValueChanged and OnUpdate leave the row alone.
        mMaxScrollRow = -1;
        return;
    }

    const std::string activeItem = gInventoryManager.GetActiveInventoryItem(mInventoryOwner);
    const Rect screen = static_cast<RectTransform*>(GetTransform())->GetRect();
    const float width = screen.width;
    const float height = screen.height;

    float x = 60.0f;
    float rowTop = -90.0f;
    int row = 0;
    int firstVisibleRow = -1;
    int lastVisibleRow = 0;
    size_t poolIndex = 0;
    for(const std::string& item : *mItems)
    {
        Texture* texture = gInventoryManager.GetInventoryItemListTexture(item);
        const float w = texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
        const float h = texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
        // On a screen 640 wide the limit is 576. Pictures 100 wide start at 60, 170, 280 and 390;
        // a fifth at 500 would end at 600, so it opens a new row.
        if(x + w > 0.9f * width)
        {
            ++row;
            x = 60.0f;
            rowTop -= h + 10.0f;
        }
        // Both the row step and the scroll shift use this item's own height, so rows line up when
        // the pictures share one height.
        const float y = rowTop + static_cast<float>(mScrollRow) * (h + 10.0f);
        // The top edge decides. At height 480 with pictures 80 high, rows at -90, -180, -270 and
        // -360 are shown; one scroll step moves the first to 0, out of the band, and the fifth
        // from -450 to -360, into it.
        if(y >= -0.75f * height && y <= -90.0f)
        {
            if(firstVisibleRow == -1)
            {
                firstVisibleRow = row;
            }
            if(poolIndex >= mItemButtons.size())
            {
                UIButton* created = UI::CreateWidgetActor<UIButton>("InvItem", this);
                created->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
                mItemButtons.push_back(created);
                mItemButtonNames.emplace_back();
            }
            UIButton* button = mItemButtons[poolIndex];
            mItemButtonNames[poolIndex] = item;
            ++poolIndex;
            button->SetEnabled(true);
            button->GetRectTransform()->SetAnchoredPosition(x, y);
            button->GetRectTransform()->SetSizeDelta(w, h);
            button->SetUpTexture(texture, Color32::White);
            // The item is captured by copy, as the set may have changed by the time of the click.
            button->SetPressCallback([this, item](UIButton* pressed) { OnItemClicked(pressed, item); });
            // Without its picture the frame would draw as a white box.
            if(StringUtil::EqualsIgnoreCase(item, activeItem) && mActiveHighlight->GetTexture() != nullptr)
            {
                mActiveHighlight->GetRectTransform()->SetAnchoredPosition(x + static_cast<float>(mHighlightOffsetX), y + 2.0f);
                mActiveHighlight->SetEnabled(true);
            }
            lastVisibleRow = row;
        }
        x += w + 10.0f;
    }

    // All rows minus the visible ones. Six rows with four visible give 5 - 3 + 0 = 2, and after
    // one step 5 - 4 + 1 = 2 again, so the range holds still while scrolling.
    mMaxScrollRow = row - lastVisibleRow + firstVisibleRow;
    mScrollbar->GetOwner()->SetActive(mMaxScrollRow > 0);
    if(mMaxScrollRow > 0)
    {
        mScrollbar->SetHandleNormalizedSize(1.0f / static_cast<float>(mMaxScrollRow));
        mScrollbar->SetValueSilently(static_cast<float>(mScrollRow) / static_cast<float>(mMaxScrollRow));
    }
}

void InventoryScreen::OnItemClicked(UIButton*, const std::string& item)
{
    gActionManager.ShowActionBar(item, true, nullptr);
    ActionBar* bar = gActionManager.GetActionBar();
    if(bar == nullptr)
    {
        return;
    }
    // Copied, because Hide clears mInventoryOwner and the verb runs after this method has
    // returned.
    const std::string owner = mInventoryOwner;
    bar->AddVerbAtIndex("PICKUP", bar->GetVerbIndex("LOOK") + 1,
                        [owner, item]() { gInventoryManager.SetActiveInventoryItem(owner, item); });
    // On an item the hand takes it in hand: its own tooltip, not the one of picking things up.
    bar->SetVerbTooltipText("PICKUP", "v_PICKUP_ITEM");
    bar->AddVerbToFront("INSPECT", [item]() { gInventoryManager.InventoryInspect(item); });
}

void InventoryScreen::OnScrollbarUpArrowPressed()
{
    if(mScrollRow > 0)
    {
        --mScrollRow;
        mScrollbar->SetValueSilently(static_cast<float>(mScrollRow) / static_cast<float>(mMaxScrollRow));
        RefreshLayout();
    }
}

void InventoryScreen::OnScrollbarDownArrowPressed()
{
    if(mScrollRow < mMaxScrollRow)
    {
        ++mScrollRow;
        mScrollbar->SetValueSilently(static_cast<float>(mScrollRow) / static_cast<float>(mMaxScrollRow));
        RefreshLayout();
    }
}

void InventoryScreen::OnScrollbarValueChanged(float value)
{
    // A maximum of 0 takes no value (0 / 0 is not a number).
    if(mMaxScrollRow <= 0 || value < 0.0f)
    {
        return;
    }
    const int row = ScreenLayout::ScrollRowAt(value, mMaxScrollRow);
    // Many handle positions fall on the same row; only a new row needs another layout.
    if(row != mScrollRow)
    {
        mScrollRow = row;
        RefreshLayout();
    }
}

void InventoryScreen::OnUpdate(float)
{
    if(gRQ3UI.CanExitScreen(mLayer) && gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE))
    {
        mExitButton->AnimatePress(0.25f);
    }
    // Puts the handle back on the exact place of its row, 0.5 for row 1 of 2, so one let go
    // between rows snaps into line. During a drag it is left alone, or it would be pulled from
    // under the mouse.
    if(mScrollbar->GetOwner()->IsActive() && mScrollbar->IsEnabled() && !mScrollbar->IsHandleBeingDragged() && mMaxScrollRow > 0)
    {
        mScrollbar->SetValueSilently(static_cast<float>(mScrollRow) / static_cast<float>(mMaxScrollRow));
    }
}
