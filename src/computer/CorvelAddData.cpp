/*
 * Runs a scan as a small state machine spread over script callbacks and frame updates. Start shows
 * a prompt, opens the inventory and then sets mWaitingForItem; OnUpdate waits until the inventory
 * and any action are done and calls FinishScan. That reads the variable "CvlScanner" and aborts,
 * reports a known file, or adds the file after a two-second scan. Init must have run before any of
 * this.
 */
#include "CorvelAddData.h"

#include "ActionManager.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "Color32.h"
#include "Corvel.h"
#include "CorvelFakeInputPopup.h"
#include "CorvelFiles.h"
#include "CorvelUtil.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "Scene.h"
#include "StringUtil.h"
#include "Timeblock.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

// The pop-up is attached to the computer and not to the message window, so it can show after that
// window has been hidden.
void CorvelAddData::Init(Corvel* parent, CorvelFiles* files)
{
    mComputer = parent;
    mFiles = files;

    UINineSlice* window = UI::CreateWidgetActor<UINineSlice>("Add Data", parent, CorvelUtil::GetGrayBoxParams(Color32(0, 0, 0, 160)));
    window->GetRectTransform()->SetSizeDelta(248.0f, 44.0f);
    mWindow = window->GetOwner();

    UINineSlice* labelBox = UI::CreateWidgetActor<UINineSlice>("LabelBox", mWindow, CorvelUtil::GetGrayBoxParams(Color32(0, 0, 0, 180)));
    labelBox->GetRectTransform()->SetSizeDelta(220.0f, 17.0f);

    // Both fonts stay loaded because blinking swaps between them and compares pointers to tell
    // which is in use.
    mGreenFont = gAssetManager.LoadFont("CVL_TEXT_14_GRN.FON", AssetScope::Global);
    mNormalFont = gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global);

    mLabel = UI::CreateWidgetActor<UILabel>("AddDataLabel", labelBox->GetOwner());
    mLabel->SetHorizontalAlignment(HorizontalAlignment::Center);
    mLabel->SetFont(mGreenFont);
    mLabel->SetMask(true);
    mLabel->GetRectTransform()->SetAnchor(AnchorPreset::Top, true);
    mLabel->GetRectTransform()->SetSizeDelta(200.0f, 16.0f);

    mWindow->SetActive(false);
    mInputPopup = new CorvelFakeInputPopup(parent, "Add Data Complete");
}

void CorvelAddData::ShowMessage(const std::string& key, bool blink)
{
    mWindow->SetActive(true);
    mLabel->SetText(CorvelUtil::GetAddDataLocalizer().GetText(key));
    mLabel->SetFont(mGreenFont);
    // A positive timer means blinking; minus one keeps the text steadily green.
    mBlinkTimer = blink ? mBlinkInterval : -1.0f;
}

void CorvelAddData::Start()
{
    if(gGameProgress.GetTimeblock() == Timeblock(2, 7))
    {
        gActionManager.ExecuteSheepAction("wait StartDialogue(\"0264G2ZPF1\", 2)", nullptr);
        return;
    }
    ShowMessage("WaitForInput", false);
    // The wait begins in the callback, after the inventory has been opened. The variable is reset
    // to 0 there, or an earlier scan's value would be taken for this item.
    gActionManager.ExecuteSheepAction("wait SetTimerSeconds(2); ShowInventory();", [this](const Action*) {
        mWindow->SetActive(false);
        mWaitingForItem = true;
        gGameProgress.mGameFlags.Set("UsingScanner");
        gGameProgress.SetGameVariable("CvlScanner", 0);
    });
}

void CorvelAddData::OnUpdate(float deltaTime)
{
    if(!mWaitingForItem)
    {
        // Blinking happens outside the waiting state, while the scan's two-second script runs.
        if(mWindow->IsActive() && mBlinkTimer > 0.0f)
        {
            mBlinkTimer -= deltaTime;
            if(mBlinkTimer <= 0.0f)
            {
                mLabel->SetFont(mLabel->GetFont() == mGreenFont ? mNormalFont : mGreenFont);
                mBlinkTimer = mBlinkInterval;
            }
        }
        return;
    }
    // An item's action may still be playing once the inventory has closed. Finishing then could
    // read the variable before a script has set it.
    if(gInventoryManager.IsInventoryShowing() || gInventoryManager.IsInventoryInspectShowing() || gActionManager.IsActionPlaying())
    {
        return;
    }
    FinishScan();
}

void CorvelAddData::FinishScan()
{
    // Cleared before the outcome is known, so that every path below leaves the waiting state and
    // this runs once per scan.
    gGameProgress.mGameFlags.Clear("UsingScanner");
    mWaitingForItem = false;

    // The variable holds the file index plus one: 0 becomes -1 and aborts, while 5 becomes index 4
    // and later names the text "ScanItem5".
    const int id = gGameProgress.GetGameVariable("CvlScanner") - 1;
    // The sign is tested first, since a negative id cast to size_t would become huge.
    if(id < 0 || static_cast<size_t>(id) >= CorvelFiles::kFileCount)
    {
        ShowMessage("AbortInput", false);
        gActionManager.ExecuteSheepAction("wait SetTimerSeconds(2);", [this](const Action*) { mWindow->SetActive(false); });
        return;
    }
    if(mFiles != nullptr && mFiles->HasFile(static_cast<size_t>(id)))
    {
        const bool rowan = StringUtil::EqualsIgnoreCase(Scene::GetEgoName(), "Rowan");
        gActionManager.ExecuteSheepAction(rowan ? "wait StartDialogue(\"02O4G2K6R1\", 1)" : "wait StartDialogue(\"02O4G716R1\", 1)", nullptr);
        return;
    }

    ShowMessage("ScanningItem", true);
    if(Audio* scan = gAssetManager.LoadAudio("CVLSCAN.WAV", AssetScope::Global))
    {
        gAudioManager.PlaySFX(scan, nullptr);
    }
    // The index is captured by value because this runs two seconds later. The file enters the
    // store only then, just before the pop-up names it.
    gActionManager.ExecuteSheepAction("wait SetTimerSeconds(2);", [this, id](const Action*) {
        if(mFiles != nullptr)
        {
            mFiles->AddFile(static_cast<size_t>(id));
        }
        mWindow->SetActive(false);
        const Localizer& text = CorvelUtil::GetAddDataLocalizer();
        mInputPopup->Show(text.GetText("InputComplete"), text.GetText("InputPrompt"),
                          text.GetText("ScanItem" + std::to_string(id + 1)), nullptr);
    });
}
