/*
 * Runs the frame of the analyze screen: it builds the window, menus and preview, holds the current
 * file id and state, and hands map, image and text work to the AnalyzeMap, AnalyzeImage and
 * AnalyzeText methods. A chosen file goes through OpenFile, which shows the preview for a file not
 * yet analyzed and enters the state of its kind otherwise; the Analyze button leads from the first
 * to the second. SetState switches windows, menus and button to suit the state. Init has to run
 * before Show, Hide or SetState, which use the window pointers unchecked.
 */
#include "CorvelAnalyze.h"

#include <cstdio>

#include "Actor.h"
#include "AssetManager.h"
#include "Corvel.h"
#include "CorvelButton.h"
#include "CorvelFakeInputPopup.h"
#include "CorvelFiles.h"
#include "CorvelPopup.h"
#include "CorvelUtil.h"
#include "InventoryManager.h"
#include "Localizer.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "StringUtil.h"
#include "Texture.h"
#include "Timers.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"

CorvelAnalyze::~CorvelAnalyze()
{
    // Timed steps of a sequence call back into this screen.
    Timers::CancelTimers(this);
}

// The callbacks set up here capture this, so the object must stay at one address; the deleted copy
// operations in the class see to that.
void CorvelAnalyze::Init(Corvel* corvel, CorvelFiles* files, CorvelTranslate* translate)
{
    mCorvel = corvel;
    mCorvelFiles = files;
    mCorvelTranslate = translate;
    mWindow = CorvelUtil::CreateBackground(corvel);
    mWindow->SetName("Analyze");

    CorvelUtil::CreateMainMenuButton(mWindow, [this] { Hide(); });

    AnalyzeMap_Init();
    AnalyzeImage_Init();
    AnalyzeText_Init();

    const Localizer& text = CorvelUtil::GetAnalyzeLocalizer();
    mMenuBar.Init(mWindow, text.GetText("ScreenName"));
    mMenuBar.SetFirstDropdownPosition(24.0f);
    mMenuBar.SetDropdownSpacing(26.0f);

    // Dropdowns and choices are addressed later by position, counted from 0 in the order they are
    // added here. The index fields in the header (mTextMenuIndex = 1, mAnagramParserIndex = 2 and
    // so on) must change along with this order.
    mMenuBar.AddDropdown(text.GetText("Menu1Name"));
    mMenuBar.AddDropdownChoice(text.GetText("MenuItem1"), [this] {
        if(mCorvelFiles != nullptr)
        {
            mCorvelFiles->Show([this](CorvelFile* file) {
                // A null file leaves the current file and state as they are.
                if(file != nullptr)
                {
                    OpenFile(file->id);
                }
            });
        }
    });

    mMenuBar.AddDropdown(text.GetText("Menu2Name"));
    mMenuBar.AddDropdownChoice(text.GetText("Menu2Item1"), [this] { AnalyzeImage_OnExtractAnomoliesPressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu2Item2"), [this] { AnalyzeText_OnTranslateButtonPressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu2Item3"), [this] { AnalyzeText_OnAnagramParserPressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu2Item4"), [this] { AnalyzeImage_OnAnalyzeTextPressed(); });

    mMenuBar.AddDropdown(text.GetText("Menu3Name"));
    mMenuBar.AddDropdownChoice(text.GetText("Menu3Item1"), [this] { AnalyzeImage_OnViewGeometryButtonPressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu3Item2"), [this] { AnalyzeImage_OnRotateShapeButtonPressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu3Item3"), [this] { AnalyzeImage_OnZoomClarifyButtonPressed(); });
    // The separator takes no choice index: the entry after it is mUseShapeIndex = 3, directly
    // after mZoomClarifyIndex = 2, although its text key jumps to Menu3Item5.
    mMenuBar.AddDropdownChoiceSeparator();
    mMenuBar.AddDropdownChoice(text.GetText("Menu3Item5"), [this] { AnalyzeMap_OnUseShapePressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu3Item7"), [this] { AnalyzeMap_OnEraseShapePressed(); });

    mMenuBar.AddDropdown(text.GetText("Menu4Name"));
    mMenuBar.AddDropdownChoice(text.GetText("Menu4Item1"), [this] { AnalyzeMap_OnEnterPointsPressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu4Item2"), [this] { AnalyzeMap_OnClearPointsPressed(); });
    mMenuBar.AddDropdownChoiceSeparator();
    mMenuBar.AddDropdownChoice(text.GetText("Menu4Item4"), [this] { AnalyzeMap_OnDrawGridPressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu4Item5"), [this] { AnalyzeMap_OnEraseGridPressed(); });

    mAnalyzeButton = CorvelUtil::CreateBigButton(mWindow);
    mAnalyzeButton->SetName("AnalyzeButton");
    mAnalyzeButton->SetText(text.GetText("MenuItem2"));
    RectTransform* buttonRect = static_cast<RectTransform*>(mAnalyzeButton->GetTransform());
    // The width follows the localized label plus 12 units of room, so a label 60 wide gives a
    // button 72 wide. The text has to be set before it is measured.
    buttonRect->SetSizeDeltaX(mAnalyzeButton->GetLabel()->GetTextWidth() + 12.0f);
    buttonRect->SetPivot(1.0f, 0.0f);
    buttonRect->SetAnchor(Vector2(1.0f, 0.0f));
    buttonRect->SetAnchoredPosition(-113.0f, 10.0f);
    mAnalyzeButton->mButton->SetCanInteract(false);
    mAnalyzeButton->mPressCallback = [this] { OnAnalyzeButtonPressed(); };

    const CorvelUtil::FilePreviewWindow preview = CorvelUtil::CreateFilePreviewWindow(mWindow);
    mPreviewWindow = preview.window;
    mPreviewHeaderLabel = preview.header;
    mPreviewImage = preview.image;
    RectTransform* previewRect = static_cast<RectTransform*>(mPreviewWindow->GetTransform());
    previewRect->SetAnchor(AnchorPreset::BottomLeft, true);
    previewRect->SetAnchoredPosition(40.0f, 203.0f);
    mPreviewWindow->SetActive(false);

    mPopup = new CorvelPopup(mWindow);
    mChoicePopup = new CorvelPopup(mWindow);
    mSetTextPopup = new CorvelFakeInputPopup(mWindow, "Set Text Popup");

    // Comes after the windows and the Analyze button are set up, because SetState dereferences
    // them; only the text window is checked for null there.
    SetState(State::None);
    mWindow->SetActive(false);
    if(mCorvelFiles != nullptr)
    {
        mCorvelFiles->HideAllFileWindows();
    }
}

void CorvelAnalyze::Show(int fileId)
{
    mWindow->SetActive(true);
    if(fileId == -1 || fileId == mAnalyzeFileId)
    {
        // Entering the same state again refreshes the windows and menus. This is also what brings
        // the screen in line after a load, since OnPersist sets mState without touching any
        // window.
        SetState(mState);
    }
    else
    {
        OpenFile(fileId);
    }
}

void CorvelAnalyze::Hide()
{
    // The state and file id are kept, so a later Show(-1) resumes where the player left off.
    mWindow->SetActive(false);
    if(mCorvelFiles != nullptr)
    {
        mCorvelFiles->HideAllFileWindows();
    }
}

void CorvelAnalyze::OnUpdate(float deltaTime)
{
    // While the screen is hidden, neither the menu bar nor the map is updated. The null test
    // covers frames before Init.
    if(mWindow == nullptr || !mWindow->IsActive())
    {
        return;
    }
    mMenuBar.Update();
    AnalyzeMap_Update(deltaTime);
}

void CorvelAnalyze::OnPersist(PersistState& ps)
{
    // The enum passes through a plain integer so that one Xfer call serves both directions; when
    // saving, the value simply comes back unchanged.
    int32_t state = static_cast<int32_t>(mState);
    ps.Xfer("mState", state);
    // A state from a damaged file counts as no state at all.
    mState = state >= static_cast<int32_t>(State::None) && state <= static_cast<int32_t>(State::Audio)
           ? static_cast<State>(state) : State::None;
    mMapState.OnPersist(ps);
    int32_t fileId = mAnalyzeFileId;
    ps.Xfer("mAnalyzeFileId", fileId);
    // Only ids from 0 to kFileCount - 1 survive; anything else becomes -1, meaning no file.
    mAnalyzeFileId = fileId >= 0 && static_cast<size_t>(fileId) < CorvelFiles::kFileCount ? fileId : -1;
    CorvelUtil::UpdateLSRState();
    // Runs on loading only, and after the map state and file id have been read.
    if(ps.IsLoading() && ps.GetSaveVersion() <= 2)
    {
        AnalyzeMap_FixOldSaveGames();
    }
}

void CorvelAnalyze::OpenFile(int fileId)
{
    // Stored before the state changes, because SetStateFromFile and ShowPreAnalyzeUI look the file
    // up by this id.
    mAnalyzeFileId = fileId;
    CorvelFile* file = fileId >= 0 && mCorvelFiles != nullptr ? mCorvelFiles->GetFile(static_cast<size_t>(fileId)) : nullptr;
    if(file == nullptr)
    {
        SetState(State::None);
    }
    else if(file->hasBeenAnalyzed)
    {
        SetStateFromFile();
    }
    else
    {
        SetState(State::PreAnalyze);
    }
}

void CorvelAnalyze::SetState(State state)
{
    mPreviewWindow->SetActive(false);
    mMapWindow->SetActive(false);
    mImageWindow->SetActive(false);
    if(mAnalyzeTextWindow != nullptr)
    {
        mAnalyzeTextWindow->SetActive(false);
    }
    mMenuBar.SetDropdownEnabled(mFileMenuIndex, true);
    mMenuBar.SetDropdownEnabled(mTextMenuIndex, false);
    mMenuBar.SetDropdownEnabled(mGraphicMenuIndex, false);
    mMenuBar.SetDropdownEnabled(mMapMenuIndex, false);
    // mState still holds the state being left, so this must stay above the assignment below.
    // Re-entering Text therefore runs its exit step and then its enter step.
    if(mState == State::Text)
    {
        AnalyzeText_ExitState();
    }

    mState = state;
    switch(state)
    {
    case State::PreAnalyze:
        ShowPreAnalyzeUI();
        break;
    case State::Map:
        AnalyzeMap_EnterState();
        break;
    case State::Image:
        AnalyzeImage_EnterState();
        break;
    case State::Text:
        AnalyzeText_EnterState();
        break;
    case State::Audio:
        // Audio has no window of its own and reuses the file preview. Each of the four text menu
        // choices is set explicitly, so nothing set for another state carries over; only
        // translating stays available.
        ShowPreAnalyzeUI();
        mMenuBar.SetDropdownEnabled(mTextMenuIndex, true);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mExtractAnomaliesIndex, false);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mAnagramParserIndex, false);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mAnalyzeTextIndex, false);
        mMenuBar.SetDropdownChoiceEnabled(mTextMenuIndex, mTranslateIndex, true);
        break;
    default:
        break;
    }
    mAnalyzeButton->mButton->SetCanInteract(mState != State::None);
}

void CorvelAnalyze::SetStateFromFile()
{
    // The sign is tested before the cast, since -1 as a size_t would become a huge index.
    CorvelFile* file = mAnalyzeFileId >= 0 && mCorvelFiles != nullptr
                     ? mCorvelFiles->GetFile(static_cast<size_t>(mAnalyzeFileId)) : nullptr;
    if(file == nullptr)
    {
        SetState(State::None);
    }
    else if(file->id == kMapFileId)
    {
        SetState(State::Map);
    }
    else if(file->type == CorvelFileType::Image)
    {
        SetState(State::Image);
    }
    else if(file->type == CorvelFileType::Text)
    {
        SetState(State::Text);
    }
    else if(file->type == CorvelFileType::Audio)
    {
        SetState(State::Audio);
    }
    else
    {
        // The state stays as it was. A file opened into PreAnalyze remains there, and
        // OnAnalyzeButtonPressed then does not mark it as analyzed.
        std::printf("Unknown analyze state!\n");
    }
}

void CorvelAnalyze::ShowPreAnalyzeUI()
{
    mPreviewWindow->SetActive(true);
    CorvelFile* file = mAnalyzeFileId >= 0 && mCorvelFiles != nullptr
                     ? mCorvelFiles->GetFile(static_cast<size_t>(mAnalyzeFileId)) : nullptr;
    if(file == nullptr)
    {
        // The preview is already visible at this point and keeps its earlier header and picture.
        return;
    }
    // Text keys count from 1 while ids count from 0: id 19 reads "ScanItem20".
    mPreviewHeaderLabel->SetText(CorvelUtil::GetAddDataLocalizer().GetText("ScanItem" + std::to_string(file->id + 1)));
    Texture* texture = gInventoryManager.GetInventoryItemListTexture(file->invItemName);
    // A texture whose name starts with "Undefined" counts as missing too, and both cases get the
    // stock picture.
    if(texture == nullptr || StringUtil::StartsWithIgnoreCase(texture->GetName(), "Undefined"))
    {
        texture = gAssetManager.LoadTexture("CVLFILE_9.BMP", AssetScope::Global);
    }
    mPreviewImage->SetTexture(texture, false);
}

void CorvelAnalyze::OnAnalyzeButtonPressed()
{
    if(mAnalyzeFileId == -1)
    {
        return;
    }
    // Remembered because SetStateFromFile overwrites mState, and the map case needs to know
    // whether the map was already open. A map analyzed earlier opens straight into Map, so its
    // first press there does analyze.
    const State before = mState;
    SetStateFromFile();
    switch(mState)
    {
    case State::Map:
        // The first press lays the chart out in the map views: nothing is placed on them
        // yet, so there is nothing to analyze; the status line says how to begin.
        if(before == State::Map)
        {
            AnalyzeMap_OnAnalyzeButtonPressed();
        }
        else
        {
            AnalyzeMap_SetStatusText(CorvelUtil::GetAnalyzeLocalizer().GetText("MapOpenedNote"), 5.0f);
        }
        break;
    case State::Image:
        AnalyzeImage_OnAnalyzeButtonPressed();
        break;
    case State::Text:
        AnalyzeText_OnAnalyzeButtonPressed();
        break;
    case State::Audio:
        ShowAnalyzeMessage("AnalyzeTape", Vector2::Zero, HorizontalAlignment::Center, false);
        break;
    default:
        break;
    }
    // From now on OpenFile skips the preview for this file. The first press on the map counts as
    // well, although it only shows the note.
    if(mState != State::PreAnalyze && mAnalyzeFileId >= 0 && mCorvelFiles != nullptr)
    {
        if(CorvelFile* file = mCorvelFiles->GetFile(static_cast<size_t>(mAnalyzeFileId)))
        {
            file->hasBeenAnalyzed = true;
        }
    }
}

void CorvelAnalyze::ShowAnalyzeMessage(const std::string& key, const Vector2& position, HorizontalAlignment alignment,
                                       bool noButton)
{
    // The same pop-up serves every message, so settings from the previous one are cleared before
    // the new ones are applied.
    mPopup->ResetToDefaults();
    mPopup->SetWindowPosition(position);
    mPopup->SetTextAlignment(alignment);
    mPopup->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText(key));
    if(noButton)
    {
        mPopup->ShowNoButton();
    }
    else
    {
        mPopup->ShowOneButton(nullptr);
    }
}
