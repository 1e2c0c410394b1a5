/*
 * Shows the player's saves as a scrolling list and turns clicks, keys and button presses into save
 * and load requests. Show picks the mode, has the save manager rescan its directory and fills the
 * list; PopulateSaveList maps a window of save indices, starting at mScrollRow, onto a small pool
 * of reused rows. Nearly every handler changes the scroll row or the selection and then goes
 * through PopulateSaveList or SetSelectedSaveIndex, which keep the rows, highlight, thumbnail and
 * scrollbar in step. Saving takes two stages: a name is first typed over the chosen row, after a
 * confirmation if a save is there already, and the Save button then queues the request. The mode
 * is not stored on its own: it is read from whether the Save button is enabled.
 */
#include "SaveLoadScreen.h"

#include <algorithm>
#include <cstdio>

#include <SDL_scancode.h>

#include "AssetManager.h"
#include "AudioManager.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "LayerManager.h"
#include "Localizer.h"
#include "FileSystem.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "SaveManager.h"
#include "ScreenAssets.h"
#include "ScreenLayout.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScrollbar.h"
#include "UITextInput.h"
#include "UIUtil.h"

namespace
{
    // The distance from one row to the next. Row buttons are 14 high, which leaves a gap of 3, and
    // 21 visible rows take 357 of the list's height of 376.
    constexpr float kRowHeight = 17.0f;
    constexpr const char* kListFont = "F_SSERIF_T8.FON";

    RectTransform* RectOf(UIWidget* widget)
    {
        return widget->GetRectTransform();
    }

    // Offsets run from the parent's top left corner, and a negative y moves down, so row 3 of the
    // list sits at y = -51.
    void PlaceTopLeft(RectTransform* rect, float x, float y, float width, float height)
    {
        rect->SetAnchor(AnchorPreset::TopLeft, true);
        rect->SetAnchoredPosition(x, y);
        rect->SetSizeDelta(width, height);
    }

    UIButton* MakeButton(const std::string& name, Actor* parent, const std::string& prefix, AnchorPreset anchor,
                         float x, float y, const std::string& tooltip)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        ScreenAssets::SetButtonPictures(button, prefix);
        button->GetRectTransform()->SetAnchor(anchor, true);
        button->GetRectTransform()->SetAnchoredPosition(x, y);
        button->SetTooltipText(tooltip);
        return button;
    }
}

SaveLoadScreen::SaveLoadScreen() :
    Actor("SaveLoadScreen", TransformType::RectTransform),
    mSaveLayer("SaveLayer"),
    mLoadLayer("LoadLayer")
{
    // Effects and dialogue pause; ambience and music play on.
    mSaveLayer.OverrideAudioState(true, true, false);
    mLoadLayer.OverrideAudioState(true, true, false);
    UI::AddCanvas(this, 21, Color32::Black);

    UIImage* background = UI::CreateWidgetActor<UIImage>("Background", this);
    ScreenAssets::SetPicture(background, "LOADSAVE.BMP");
    Actor* back = background->GetOwner();

    mExitButton = MakeButton("ExitButton", back, "EXIT", AnchorPreset::BottomLeft, 5.0f, 19.0f, "exitloadsave");
    mExitButton->SetPressCallback([this](UIButton*) { OnExitButtonPressed(); });
    mSaveButton = MakeButton("SaveButton", back, "SAVE", AnchorPreset::TopRight, -22.0f, -31.0f, "savegame");
    mSaveButton->SetPressCallback([this](UIButton*) { OnSaveButtonPressed(); });
    // Takes the same place as the Save button; Show enables exactly one of the two.
    mLoadButton = MakeButton("LoadButton", back, "RESTORE", AnchorPreset::TopRight, -22.0f, -31.0f, "loadgame");
    mLoadButton->SetPressCallback([this](UIButton*) { OnLoadButtonPressed(); });

    mSaveList = new Actor("SaveList", TransformType::RectTransform);
    mSaveList->GetTransform()->SetParent(back->GetTransform());
    PlaceTopLeft(static_cast<RectTransform*>(mSaveList->GetTransform()), 34.0f, -72.0f, 396.0f, 376.0f);

    // One parent for the three bars, so that moving mHighlight moves them together.
    Actor* highlight = new Actor("Highlight", TransformType::RectTransform);
    highlight->GetTransform()->SetParent(mSaveList->GetTransform());
    mHighlight = static_cast<RectTransform*>(highlight->GetTransform());
    PlaceTopLeft(mHighlight, 0.0f, 0.0f, 396.0f, kRowHeight);
    // The gaps between the three bars separate the columns.
    const struct { const char* name; float x; float width; } bars[] = {
        { "LeftHighlight", 0.0f, 179.0f }, { "MiddleHighlight", 184.0f, 147.0f }, { "RightHighlight", 336.0f, 60.0f },
    };
    for(const auto& bar : bars)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(bar.name, highlight);
        image->SetColor(Color32::Gray);
        PlaceTopLeft(RectOf(image), bar.x, 0.0f, bar.width, kRowHeight);
    }

    Actor* nameActor = new Actor("SaveNameTextInput", TransformType::RectTransform);
    nameActor->GetTransform()->SetParent(mSaveList->GetTransform());
    mNameInput = nameActor->AddComponent<UITextInput>();
    mNameInput->SetFont(gAssetManager.LoadFont(kListFont, AssetScope::Global));
    mNameInput->SetVerticalAlignment(VerticalAlignment::Top);
    // Only the screen focuses and unfocuses the field.
    mNameInput->SetFocusOnClick(false);
    // Matches the name column's x and width, so typed text appears where the row's label was.
    PlaceTopLeft(RectOf(mNameInput), 2.0f, 0.0f, 179.0f, kRowHeight);
    UIImage* caret = UI::CreateWidgetActor<UIImage>("Caret", nameActor);
    caret->SetTexture(&Texture::White, false);
    caret->SetColor(Color32(198, 170, 41));
    RectOf(caret)->SetAnchor(Vector2(0.0f, 0.0f));
    RectOf(caret)->SetPivot(1.0f, 0.15f);
    RectOf(caret)->SetSizeDelta(2.0f, kRowHeight);
    mNameInput->SetCaret(caret);
    mNameInput->SetCaretBlinkInterval(0.5f);

    mThumbnail = UI::CreateWidgetActor<UIImage>("SaveThumbnail", back);
    mThumbnail->SetColor(Color32::White);
    RectOf(mThumbnail)->SetAnchor(AnchorPreset::TopRight, true);
    RectOf(mThumbnail)->SetAnchoredPosition(-14.0f, -120.0f);
    RectOf(mThumbnail)->SetSizeDelta(160.0f, 120.0f);

    UIScrollbarParams params = ScreenAssets::GoldScrollbar("SAVELOAD");
    Actor* scrollActor = new Actor("Scrollbar", TransformType::RectTransform);
    scrollActor->GetTransform()->SetParent(back->GetTransform());
    mScrollbar = scrollActor->AddComponent<UIScrollbar>(params);
    RectTransform* scrollRect = static_cast<RectTransform*>(scrollActor->GetTransform());
    // The scrollbar's own width is read before the anchor and size change, then put back together
    // with the new height.
    const float scrollWidth = scrollRect->GetSizeDelta().x;
    scrollRect->SetAnchor(AnchorPreset::BottomLeft, true);
    scrollRect->SetAnchoredPosition(430.0f, 28.0f);
    scrollRect->SetSizeDelta(scrollWidth, 385.0f);
    mScrollbar->mDecreaseValueCallback = [this]() { OnScrollbarUpArrowPressed(); };
    mScrollbar->mIncreaseValueCallback = [this]() { OnScrollbarDownArrowPressed(); };
    mScrollbar->mValueChangedCallback = [this](float value) { OnScrollbarValueChanged(value); };
}

// Without this call the facade would keep handing out a pointer to a deleted screen.
SaveLoadScreen::~SaveLoadScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
}

void SaveLoadScreen::ShowSave()
{
    Show(true);
}

void SaveLoadScreen::ShowLoad()
{
    Show(false);
}

// The selection, scroll position and any naming left from an earlier showing are all reset here.
void SaveLoadScreen::Show(bool save)
{
    SetActive(true);
    gLayerManager.PushLayer(save ? &mSaveLayer : &mLoadLayer);
    // Must come before PopulateSaveList, which reads the Save button's state to decide whether the
    // list gets its "[Empty]" row.
    mSaveButton->SetEnabled(save);
    mLoadButton->SetEnabled(!save);
    // Read afresh each time: a save may have been damaged, removed or added (by another copy
    // of the game) since the list last showed. The thumbnail shown belongs to the old list.
    mThumbnail->SetTexture(&Texture::Black, false);
    gSaveManager.RescanSaveDirectory();
    PopulateSaveList(true);
    mNameInput->SetEnabled(false);
}

void SaveLoadScreen::Hide()
{
    SetActive(false);
    // Finds the layer that Show pushed from the button state that Show set, so the two buttons
    // must not be switched while the screen is open.
    gLayerManager.PopLayer(mSaveButton->IsEnabled() ? &mSaveLayer : &mLoadLayer);
    mNameInput->Unfocus();
}

bool SaveLoadScreen::IsSaveMode() const
{
    return mSaveButton->IsEnabled();
}

// The name field is enabled only by ActivateTextInput and switched off by Show, so its enabled
// state serves as the naming flag.
bool SaveLoadScreen::IsNaming() const
{
    return mNameInput->IsEnabled();
}

// Also the list index of the "[Empty]" row in save mode, since that row follows the last save.
int SaveLoadScreen::GetSaveCount() const
{
    return static_cast<int>(gSaveManager.GetSaves().size());
}

// Grows the pool until rowIndex exists; rows are kept and reused for other saves as the list
// scrolls. The returned reference is good only until the pool grows again, because push_back may
// move the entries.
SaveLoadScreen::SaveListEntry& SaveLoadScreen::GetOrCreateRow(int rowIndex, int saveIndex)
{
    while(static_cast<int>(mSaveListEntries.size()) <= rowIndex)
    {
        const int index = static_cast<int>(mSaveListEntries.size());
        SaveListEntry entry;
        entry.button = UI::CreateWidgetActor<UIButton>("SaveEntry" + std::to_string(saveIndex), mSaveList);
        entry.button->SetResizeBasedOnTexture(false);
        PlaceTopLeft(RectOf(entry.button), 0.0f, -kRowHeight * static_cast<float>(index), 396.0f, 14.0f);
        // Captures the row's place in the pool, not the save index: the row shows different saves
        // over time, and the handler adds the current scroll row when pressed.
        entry.button->SetPressCallback([this, index](UIButton*) { OnListEntryButtonPressed(index); });
        Font* font = gAssetManager.LoadFont(kListFont, AssetScope::Global);
        const struct { const char* name; float x; float width; UILabel** label; } columns[] = {
            { "NameLabel", 2.0f, 179.0f, &entry.nameLabel },
            { "TimeblockLabel", 186.0f, 147.0f, &entry.timeblockLabel },
            { "ScoreLabel", 338.0f, 60.0f, &entry.scoreLabel },
        };
        for(const auto& column : columns)
        {
            UILabel* label = UI::CreateWidgetActor<UILabel>(column.name, entry.button->GetOwner());
            PlaceTopLeft(RectOf(label), column.x, -2.0f, column.width, 14.0f);
            label->SetFont(font);
            label->SetVerticalAlignment(VerticalAlignment::Top);
            *column.label = label;
        }
        // The entry is copied into the pool, so its label pointers must be filled in by the loop
        // before this.
        mSaveListEntries.push_back(entry);
    }
    return mSaveListEntries[rowIndex];
}

// Refills the rows from the save manager's list. With resetScroll it jumps to the end and selects
// the last item; without it the scroll row and selection stay as they are. In save mode with 25
// saves, mListCount is 26, so a reset gives scroll row 5 and shows items 5 to 25 on rows 0 to 20,
// with "[Empty]" selected.
void SaveLoadScreen::PopulateSaveList(bool resetScroll)
{
    // Rows the loop below does not reach stay inactive, and SaveIndexToListEntryIndex relies on
    // that to tell which rows show an item.
    for(SaveListEntry& entry : mSaveListEntries)
    {
        entry.button->GetOwner()->SetActive(false);
    }

    const std::vector<SaveSummary>& saves = gSaveManager.GetSaves();
    const int saveCount = static_cast<int>(saves.size());
    mLoadButton->SetCanInteract(saveCount > 0);
    mListCount = saveCount + (mSaveButton->IsEnabled() ? 1 : 0);

    int last = 0;
    if(resetScroll)
    {
        mScrollRow = std::max(0, mListCount - kVisibleRows);
        // In load mode with no saves this is -1: the loop does not run, nothing is selected and
        // the highlight is hidden.
        last = mListCount - 1;
    }
    else
    {
        last = std::min(mScrollRow + kVisibleRows, mListCount) - 1;
    }

    for(int saveIndex = mScrollRow; saveIndex <= last; ++saveIndex)
    {
        const int row = saveIndex - mScrollRow;
        SaveListEntry& entry = GetOrCreateRow(row, saveIndex);
        entry.button->GetOwner()->SetActive(true);
        if(saveIndex < saveCount && saves[saveIndex].damaged)
        {
            // A damaged save is listed by its file name, with no score, and its header is not used
            // for the text.
            entry.nameLabel->SetText(Path::GetFileName(saves[saveIndex].filePath));
            entry.timeblockLabel->SetText("Damaged");
            entry.scoreLabel->SetText("");
        }
        else if(saveIndex < saveCount)
        {
            const PersistHeader& header = saves[saveIndex].persistHeader;
            entry.nameLabel->SetText(header.userDescription);
            entry.timeblockLabel->SetText(gGameProgress.GetTimeblockDisplayName(header.timeblock));
            char score[64];
            // Pads to three digits: a score of 45 out of 965 reads "045 / 965".
            std::snprintf(score, sizeof(score), "%03i / %03i", header.score, header.maxScore);
            entry.scoreLabel->SetText(score);
        }
        else
        {
            entry.nameLabel->SetText("[Empty]");
            entry.timeblockLabel->SetText("");
            entry.scoreLabel->SetText("");
        }
        RectOf(entry.button)->SetAnchoredPosition(0.0f, -kRowHeight * static_cast<float>(row));
    }

    // Comes after the rows are switched on, since the highlight is placed only on an active row.
    SetSelectedSaveIndex(resetScroll ? last : mSelectedSaveIndex);

    // Negative when the list is shorter than the window: 4 items give -17. Code that uses it as an
    // upper limit for scrolling therefore raises it to 0 first.
    mMaxScrollRow = mListCount - kVisibleRows;
    if(mMaxScrollRow > 0)
    {
        // With 26 items the last scroll row is 5, so the handle takes a fifth of the track, and
        // scroll row 5 gives a value of 1.
        mScrollbar->SetHandleNormalizedSize(1.0f / static_cast<float>(mMaxScrollRow));
        mScrollbar->SetValueSilently(static_cast<float>(mScrollRow) / static_cast<float>(mMaxScrollRow));
        mScrollbar->SetCanInteract(true);
    }
    else
    {
        mScrollbar->SetCanInteract(false);
    }
}

// With scroll row 5, save 25 is on row 20, while save 26 would need row 21 and gives -1. An index
// past the end of the list also gives -1, because its row is inactive or was never made.
int SaveLoadScreen::SaveIndexToListEntryIndex(int saveIndex) const
{
    const int row = saveIndex - mScrollRow;
    if(saveIndex < 0 || row < 0 || row >= kVisibleRows || row >= static_cast<int>(mSaveListEntries.size()))
    {
        return -1;
    }
    return mSaveListEntries[row].button->GetOwner()->IsActive() ? row : -1;
}

// The selection may lie outside the visible window: the index is kept and only the highlight is
// hidden, so scrolling back shows it again.
void SaveLoadScreen::SetSelectedSaveIndex(int saveIndex)
{
    mSelectedSaveIndex = saveIndex;
    const int row = SaveIndexToListEntryIndex(saveIndex);
    if(row >= 0)
    {
        mHighlight->GetOwner()->SetActive(true);
        mHighlight->SetAnchoredPosition(0.0f, -kRowHeight * static_cast<float>(row));
    }
    else
    {
        mHighlight->GetOwner()->SetActive(false);
    }

    // Black stands in for the "[Empty]" row, for no selection and for a save without a thumbnail.
    // Otherwise the picture is a plain pointer into the save manager's list, which is why Show
    // replaces it before rescanning.
    Texture* thumbnail = &Texture::Black;
    const std::vector<SaveSummary>& saves = gSaveManager.GetSaves();
    if(saveIndex >= 0 && saveIndex < static_cast<int>(saves.size()) && saves[saveIndex].persistHeader.thumbnail != nullptr)
    {
        thumbnail = saves[saveIndex].persistHeader.thumbnail.get();
    }
    mThumbnail->SetTexture(thumbnail, false);
}

// The first press selects. In save mode a press on the row already selected goes further: to
// naming on "[Empty]", or to the overwrite question on an existing save. In load mode it merely
// selects the row again.
void SaveLoadScreen::OnListEntryButtonPressed(int rowIndex)
{
    // While a name is being typed the selection must not move, as it decides which save the Save
    // button writes.
    if(mNameInput->IsEnabled())
    {
        return;
    }
    const int saveIndex = ListEntryIndexToSaveIndex(rowIndex);
    if(saveIndex == mSelectedSaveIndex && mSaveButton->IsEnabled())
    {
        if(mSelectedSaveIndex == GetSaveCount())
        {
            ActivateTextInput(rowIndex);
        }
        else
        {
            ShowSaveOverwriteConfirm(rowIndex);
        }
    }
    SetSelectedSaveIndex(saveIndex);
}

int SaveLoadScreen::ScrollIntoView(int saveIndex)
{
    if(saveIndex < 0 || saveIndex >= mListCount)
    {
        return -1;
    }
    if(SaveIndexToListEntryIndex(saveIndex) < 0)
    {
        const int maxRow = std::max(0, mMaxScrollRow);
        // An item above the window becomes the top row, one below it the bottom row. From scroll
        // row 0, item 25 gives 25 - 20 = 5 and lands on row 20.
        mScrollRow = saveIndex < mScrollRow ? saveIndex : saveIndex - (kVisibleRows - 1);
        // The upper limit was raised to 0 above because std::clamp needs a lower bound no greater
        // than the upper one.
        mScrollRow = std::clamp(mScrollRow, 0, maxRow);
        PopulateSaveList(false);
    }
    return SaveIndexToListEntryIndex(saveIndex);
}

void SaveLoadScreen::ShowSaveOverwriteConfirm(int rowIndex)
{
    // The question names the save, not the row: the list may scroll before the answer.
    const int saveIndex = ListEntryIndexToSaveIndex(rowIndex);
    gRQ3UI.ShowConfirmPopup(gLocalizer.GetText("OverwriteSave"), [this, saveIndex](bool yes) {
        // The answer comes later, when the screen may have been hidden. A yes does not save yet:
        // it opens the name field, and if the item is no longer in the list, ScrollIntoView gives
        // -1 and ActivateTextInput does nothing.
        if(yes && IsActive())
        {
            ActivateTextInput(ScrollIntoView(saveIndex));
        }
    });
}

void SaveLoadScreen::ActivateTextInput(int rowIndex)
{
    // Only a visible row of the pool can be named.
    if(rowIndex < 0 || rowIndex >= static_cast<int>(mSaveListEntries.size()) ||
       !mSaveListEntries[rowIndex].button->GetOwner()->IsActive())
    {
        return;
    }
    RectOf(mNameInput)->SetAnchoredPosition(2.0f, -kRowHeight * static_cast<float>(rowIndex) - 2.0f);
    mNameInput->SetEnabled(true);
    UILabel* nameLabel = mSaveListEntries[rowIndex].nameLabel;
    // An existing save starts from the name on its row, which for a damaged one is the file name;
    // a new save starts blank.
    if(ListEntryIndexToSaveIndex(rowIndex) < GetSaveCount())
    {
        mNameInput->SetText(nameLabel->GetText());
    }
    else
    {
        mNameInput->Clear();
    }
    // Emptied only after its text was copied, so that the old name does not show behind the field.
    nameLabel->SetText("");
    mNameInput->Focus();
    // The field stays at a fixed position, so scrolling would slide the rows away beneath it. The
    // next PopulateSaveList decides afresh whether the scrollbar can be used.
    mScrollbar->SetCanInteract(false);
}

void SaveLoadScreen::PlayButtonSound()
{
    gAudioManager.PlaySFX(gAssetManager.LoadAudio("CVLBUTN-1.WAV", AssetScope::Global), nullptr);
}

// Handles both stages for both kinds of row. If the name field is open, the request is queued with
// the selected index, or with -1 for a new save; if not, the press leads to the overwrite question
// or straight to naming.
void SaveLoadScreen::OnSaveButtonPressed()
{
    PlayButtonSound();
    const int saveCount = GetSaveCount();
    if(mSelectedSaveIndex >= 0 && mSelectedSaveIndex < saveCount)
    {
        if(mNameInput->IsEnabled())
        {
            // The text is taken before Hide unfocuses the field.
            const std::string description = mNameInput->GetTextInput()->GetText();
            const int index = mSelectedSaveIndex;
            Hide();
            gSaveManager.Save(description, index, false);
        }
        else
        {
            // A selection scrolled out of view comes back before it is overwritten.
            const int row = ScrollIntoView(mSelectedSaveIndex);
            if(row >= 0)
            {
                ShowSaveOverwriteConfirm(row);
            }
        }
    }
    else if(mNameInput->IsEnabled())
    {
        const std::string description = mNameInput->GetTextInput()->GetText();
        Hide();
        gSaveManager.Save(description, -1, false);
    }
    else
    {
        // The new-save row; an item scrolled out of view comes back first.
        ActivateTextInput(ScrollIntoView(mSelectedSaveIndex));
    }
}

void SaveLoadScreen::OnLoadButtonPressed()
{
    PlayButtonSound();
    const std::vector<SaveSummary>& saves = gSaveManager.GetSaves();
    // With no saves the selection is -1, so there is no entry to read.
    if(mSelectedSaveIndex < 0 || mSelectedSaveIndex >= static_cast<int>(saves.size()))
    {
        return;
    }
    const SaveSummary& save = saves[mSelectedSaveIndex];
    if(save.damaged)
    {
        // Nothing is loaded: the player reads why, and the list stays open.
        gRQ3UI.ShowConfirmPopup("The saved game " + Path::GetFileName(save.filePath) + " cannot be loaded: " + save.whyDamaged + ".",
                                nullptr);
        return;
    }
    // Copied because save is a reference into the save manager's list, while the path is needed
    // after the screen has closed.
    const std::string path = save.filePath;
    Hide();
    gRQ3UI.HideTitleScreen();
    gSaveManager.Load(path);
}

void SaveLoadScreen::OnExitButtonPressed()
{
    PlayButtonSound();
    Hide();
}

void SaveLoadScreen::OnScrollbarUpArrowPressed()
{
    if(mScrollRow > 0)
    {
        --mScrollRow;
    }
    // Runs even at the top row, which puts the scrollbar's value back in line with the row shown.
    PopulateSaveList(false);
}

void SaveLoadScreen::OnScrollbarDownArrowPressed()
{
    if(mScrollRow < mMaxScrollRow)
    {
        ++mScrollRow;
    }
    PopulateSaveList(false);
}

// A drag can report many values that fall on the same row, so the list is refilled only when the
// row changes.
void SaveLoadScreen::OnScrollbarValueChanged(float value)
{
    if(mMaxScrollRow <= 0 || value < 0.0f)
    {
        return;
    }
    const int row = ScreenLayout::ScrollRowAt(value, mMaxScrollRow);
    if(row != mScrollRow)
    {
        mScrollRow = row;
        PopulateSaveList(false);
    }
}

// Keys count only while one of this screen's own layers is on top, so a layer above it keeps them
// from acting here.
void SaveLoadScreen::OnUpdate(float)
{
    if(!gLayerManager.IsTopLayer(&mSaveLayer) && !gLayerManager.IsTopLayer(&mLoadLayer))
    {
        return;
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_UP) && !mNameInput->IsEnabled() && mSelectedSaveIndex > 0)
    {
        // Stepping off the top edge scrolls by one: with scroll row 5 and item 5 selected, item 4
        // is not visible, so the scroll row becomes 4 and item 4 appears on row 0.
        if(SaveIndexToListEntryIndex(mSelectedSaveIndex - 1) < 0)
        {
            mScrollRow = std::max(0, mScrollRow - 1);
            PopulateSaveList(false);
        }
        SetSelectedSaveIndex(mSelectedSaveIndex - 1);
    }
    // The limit is mListCount, not the number of saves, so in save mode the selection can reach
    // "[Empty]".
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_DOWN) && !mNameInput->IsEnabled() && mSelectedSaveIndex < mListCount - 1)
    {
        if(SaveIndexToListEntryIndex(mSelectedSaveIndex + 1) < 0)
        {
            mScrollRow = std::min(mScrollRow + 1, std::max(0, mMaxScrollRow));
            PopulateSaveList(false);
        }
        SetSelectedSaveIndex(mSelectedSaveIndex + 1);
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE))
    {
        mExitButton->AnimatePress(0.25f);
    }
    if(gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_RETURN))
    {
        // Return goes to whichever button the mode enabled, so it follows the same path as a
        // click.
        if(mSaveButton->IsEnabled())
        {
            mSaveButton->AnimatePress(0.25f);
        }
        else if(mLoadButton->IsEnabled())
        {
            mLoadButton->AnimatePress(0.25f);
        }
    }
}
