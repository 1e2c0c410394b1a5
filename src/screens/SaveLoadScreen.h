#pragma once
#include <string>
#include <vector>

#include "Actor.h"
#include "Layer.h"

class RectTransform;
class UIButton;
class UIImage;
class UILabel;
class UIScrollbar;
class UITextInput;

// The one screen for saving under a name of the player's choice and for loading a save:
// a list of the saves (description, time block, score), oldest at the top, the selected
// save's thumbnail, and in save mode a last row "[Empty]" for a new save. The screen only
// queues requests with the save manager, which performs them between frames.
class SaveLoadScreen : public Actor
{
public:
    struct SaveListEntry
    {
        UIButton* button = nullptr;
        UILabel* nameLabel = nullptr;
        UILabel* timeblockLabel = nullptr;
        UILabel* scoreLabel = nullptr;
    };

    // At most this many rows show at once.
    static constexpr int kVisibleRows = 21;

    SaveLoadScreen();
    ~SaveLoadScreen() override;

    void ShowSave();
    void ShowLoad();
    void Show(bool save);
    void Hide();

    void PopulateSaveList(bool resetScroll);
    void SetSelectedSaveIndex(int saveIndex);
    // The visible active row showing the save index, or -1.
    int SaveIndexToListEntryIndex(int saveIndex) const;
    int ListEntryIndexToSaveIndex(int rowIndex) const { return mScrollRow + rowIndex; }

    void OnListEntryButtonPressed(int rowIndex);
    void ShowSaveOverwriteConfirm(int rowIndex);
    void ActivateTextInput(int rowIndex);

    void OnSaveButtonPressed();
    void OnLoadButtonPressed();
    void OnExitButtonPressed();

    void OnScrollbarUpArrowPressed();
    void OnScrollbarDownArrowPressed();
    void OnScrollbarValueChanged(float value);

    bool IsSaveMode() const;
    bool IsNaming() const;
    int GetSelectedSaveIndex() const { return mSelectedSaveIndex; }
    int GetListCount() const { return mListCount; }
    int GetScrollRow() const { return mScrollRow; }
    int GetMaxScrollRow() const { return mMaxScrollRow; }
    const std::vector<SaveListEntry>& GetSaveListEntries() const { return mSaveListEntries; }
    RectTransform* GetHighlight() const { return mHighlight; }
    UITextInput* GetNameInput() const { return mNameInput; }
    UIImage* GetThumbnail() const { return mThumbnail; }
    UIScrollbar* GetScrollbar() const { return mScrollbar; }
    UIButton* GetSaveButton() const { return mSaveButton; }
    UIButton* GetLoadButton() const { return mLoadButton; }
    UIButton* GetExitButton() const { return mExitButton; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    Layer mSaveLayer;
    Layer mLoadLayer;
    UIButton* mExitButton = nullptr;
    UIButton* mSaveButton = nullptr;
    UIButton* mLoadButton = nullptr;
    Actor* mSaveList = nullptr;
    RectTransform* mHighlight = nullptr;
    UITextInput* mNameInput = nullptr;
    UIImage* mThumbnail = nullptr;
    std::vector<SaveListEntry> mSaveListEntries;
    int mSelectedSaveIndex = -1;
    int mListCount = 0;
    UIScrollbar* mScrollbar = nullptr;
    int mScrollRow = 0;
    int mMaxScrollRow = 0;

    SaveListEntry& GetOrCreateRow(int rowIndex, int saveIndex);
    // Scrolls the list the least so that the item shows on a row; its row, or -1.
    int ScrollIntoView(int saveIndex);
    int GetSaveCount() const;
    static void PlayButtonSound();
};
