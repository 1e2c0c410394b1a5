/*
 * Builds the kit's widgets and its table of objects once, then runs the work as a small state
 * machine over mToolState. Show picks an object from the table and resets three print slots; the
 * press handlers change the tool, and OnUpdate turns mouse movement with a dusted brush into dust
 * on the slots. A fully dusted print can go onto the tape, and the cloth handler then marks it
 * collected, hands out its rewards and either frees the tool or hides the kit. Dialogue lines run
 * as actions, so several steps continue in callbacks that fire after the handler has returned.
 */
#include "FingerprintScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>

#include "ActionManager.h"
#include "AssetManager.h"
#include "CursorManager.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "LayerManager.h"
#include "NVC.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "Scene.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIUtil.h"

namespace
{
    // A hot spot of the kit picture: an invisible button.
    UIButton* MakeHotSpot(const std::string& name, Actor* parent, const Vector2& position, const Vector2& size)
    {
        UIButton* button = UI::CreateWidgetActor<UIButton>(name, parent);
        RectTransform* rect = button->GetRectTransform();
        rect->SetAnchor(AnchorPreset::BottomLeft, true);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return button;
    }

    // The line of a dialogue license as the kit's actions play it.
    std::string DialogueLine(const char* license)
    {
        return std::string("wait StartDialogue(\"") + license + "\", 1)";
    }
}

FingerprintScreen::FingerprintScreen() : Actor("FingerprintScreen", TransformType::RectTransform), mLayer("FingerprintLayer")
{
    UI::AddCanvas(this, 7, Color32::Black);
    // The button sits on the screen's own actor, so a press that reaches the background rather
    // than a kit widget puts the brush down.
    UIButton* background = AddComponent<UIButton>();
    background->SetPressCallback([this](UIButton*) { OnBackgroundButtonPressed(); });

    UIImage* kit = UI::CreateWidgetActor<UIImage>("Background", this);
    kit->SetTexture(gAssetManager.LoadTexture("FP_BASE.BMP", AssetScope::Global), true);
    Actor* kitActor = kit->GetOwner();

    mExitButton = UI::CreateWidgetActor<UIButton>("ExitButton", kitActor);
    mExitButton->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    mExitButton->GetRectTransform()->SetAnchoredPosition(5.0f, 9.0f);
    mExitButton->SetUpTexture(gAssetManager.LoadTexture("EXITN.BMP", AssetScope::Global), Color32::White);
    mExitButton->SetDownTexture(gAssetManager.LoadTexture("EXITD.BMP", AssetScope::Global), Color32::White);
    mExitButton->SetHoverTexture(gAssetManager.LoadTexture("EXITHOV.BMP", AssetScope::Global), Color32::White);
    mExitButton->SetDisabledTexture(gAssetManager.LoadTexture("EXITDIS.BMP", AssetScope::Global), Color32::White);
    mExitButton->SetTooltipText("fingerprintexit");
    mExitButton->SetPressCallback([this](UIButton*) { Hide(); });

    mBrushImage = UI::CreateWidgetActor<UIImage>("Brush", kitActor);
    mBrushImage->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    mBrushImage->GetRectTransform()->SetAnchoredPosition(128.0f, 90.0f);
    mBrushImage->SetTexture(gAssetManager.LoadTexture("FP_BRUSH.BMP", AssetScope::Global), true);
    // Image and button share one actor but are enabled separately. Picking the brush up disables
    // only the image, so its empty place can still be pressed to put the brush back.
    mBrushButton = mBrushImage->GetOwner()->AddComponent<UIButton>();
    mBrushButton->SetTooltipText("fingerprintbrush");
    mBrushButton->SetPressCallback([this](UIButton*) { OnBrushButtonPressed(); });

    mDustButton = MakeHotSpot("DustButton", kitActor, Vector2(149, 143), Vector2(127, 108));
    mDustButton->SetTooltipText("fingerprintdust");
    mDustButton->SetPressCallback([this](UIButton*) { OnDustButtonPressed(); });
    mTapeButton = MakeHotSpot("TapeButton", kitActor, Vector2(278, 103), Vector2(106, 154));
    mTapeButton->SetTooltipText("fingerprinttape");
    mTapeButton->SetPressCallback([this](UIButton*) { OnTapeButtonPressed(); });
    mClothButton = MakeHotSpot("ClothButton", kitActor, Vector2(0, 94), Vector2(140, 160));
    mClothButton->SetTooltipText("fingerprintcloth");
    mClothButton->SetPressCallback([this](UIButton*) { OnClothButtonPressed(); });
    mRightPanelButton = MakeHotSpot("RightPanelButton", kitActor, Vector2(-2, -2), Vector2(249, 476));
    // MakeHotSpot anchors to the bottom left, so the panel is anchored again here and its offset
    // of (-2, -2) counts from the top right corner.
    mRightPanelButton->GetRectTransform()->SetAnchor(AnchorPreset::TopRight, true);
    mRightPanelButton->SetTooltipText("fingerprintobject");
    mRightPanelButton->SetPressCallback([this](UIButton*) { OnRightPanelPressed(); });
    // The close-up and the prints are children of this panel, so the positions in the object table
    // are relative to the panel and not to the whole kit picture.
    Actor* panel = mRightPanelButton->GetOwner();

    mObjectImage = UI::CreateWidgetActor<UIImage>("FingerprintObjectImage", panel);
    mObjectImage->SetTexture(&Texture::Black, false);
    mObjectImage->GetRectTransform()->SetAnchor(AnchorPreset::Left, true);
    mObjectImage->GetRectTransform()->SetAnchoredPosition(0.0f, -8.0f);
    for(int k = 0; k < 3; ++k)
    {
        PrintSlot& slot = mPrintSlots[k];
        slot.image = UI::CreateWidgetActor<UIImage>("Fingerprint" + std::to_string(k), panel);
        slot.image->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
        slot.image->SetEnabled(false);
        slot.button = slot.image->GetOwner()->AddComponent<UIButton>();
        slot.button->SetEnabled(false);
        // k is captured by value: the handler runs long after the loop has ended and must keep its
        // own slot number.
        slot.button->SetPressCallback([this, k](UIButton*) { OnFingerprintPressed(k); });
    }

    mBrushCursor = gAssetManager.LoadCursor("C_FPBRUSH.CUR", AssetScope::Global);
    mBrushWithDustCursor = gAssetManager.LoadCursor("C_FPBRUSH_WDUST.CUR", AssetScope::Global);
    mTapeCursor = gAssetManager.LoadCursor("C_FPTAPE_NOFP.CUR", AssetScope::Global);
    mTapeWithPrintCursor = gAssetManager.LoadCursor("C_FPTAPE_FP.CUR", AssetScope::Global);

    // The table is filled before the kit can be shown, and the kit starts inactive until Show
    // activates it.
    AddObjects();
    SetActive(false);
}

FingerprintScreen::~FingerprintScreen()
{
    gRQ3UI.NotifyActorDestruct(this);
}

const FingerprintScreen::FingerprintObject* FingerprintScreen::GetObject(const std::string& key) const
{
    auto it = mObjects.find(key);
    // The pointer leads into mObjects itself. It stays valid for the kit's life as long as no
    // entry is removed, since an unordered_map keeps its elements in place even when it grows.
    return it != mObjects.end() ? &it->second : nullptr;
}

void FingerprintScreen::Show(const std::string& noun)
{
    // Shown again while open: the layer stays pushed once.
    if(!IsActive())
    {
        gLayerManager.PushLayer(&mLayer);
    }
    mCurrentObject = nullptr;
    mNoun = noun;
    auto it = mObjects.find(noun);
    if(it == mObjects.end())
    {
        // Some objects depend on the time of the game. With a timeblock string of 202A, the noun
        // BLOODLINE_MANUSCRIPT misses the first lookup and then finds BLOODLINE_MANUSCRIPT_202A. A
        // plain key wins when both exist.
        it = mObjects.find(noun + "_" + gGameProgress.GetTimeblock().ToString());
    }
    if(it != mObjects.end())
    {
        mCurrentObject = &it->second;
        mObjectImage->SetTexture(gAssetManager.LoadTexture(mCurrentObject->image, AssetScope::Global), true);
        mObjectImage->GetRectTransform()->SetAnchor(static_cast<AnchorPreset>(mCurrentObject->anchor), true);
        mObjectImage->GetRectTransform()->SetAnchoredPosition(mCurrentObject->position);
    }
    else
    {
        // A noun without an entry still opens the kit, with a black picture and no slots in use.
        // mCurrentObject stays null, which OnUpdate and the cloth handler check before they touch
        // prints.
        mObjectImage->SetTexture(&Texture::Black, false);
    }

    mCollectedCount = 0;
    const size_t printCount = mCurrentObject != nullptr ? mCurrentObject->fingerprints.size() : 0;
    // There are three slots, so prints from the fourth on are reported, one message each, and not
    // shown. An object with five prints would give two messages.
    for(size_t k = 3; k < printCount; ++k)
    {
        std::printf("ERROR: Ran out of fingerprint images when showing fingerprint object!\n");
    }
    for(int k = 0; k < 3; ++k)
    {
        PrintSlot& slot = mPrintSlots[k];
        slot.dust = 0.0f;
        slot.collected = false;
        const bool used = static_cast<size_t>(k) < printCount;
        // Image and button of a slot are enabled exactly when the object has a print with that
        // index. Other methods rely on this and take an enabled image as proof that
        // fingerprints[k] exists.
        slot.image->SetEnabled(used);
        slot.button->SetEnabled(used);
        if(!used)
        {
            continue;
        }
        const FingerprintObject::Fingerprint& print = mCurrentObject->fingerprints[k];
        slot.image->SetTexture(gAssetManager.LoadTexture(print.image, AssetScope::Global), true);
        slot.image->SetTransparentColor(Color32::Black);
        slot.image->GetRectTransform()->SetAnchoredPosition(print.position);
        // Full transparency hides the print while its button already works; OnFingerprintPressed
        // therefore checks the dust itself. The first dusting replaces this colour with white at a
        // growing alpha.
        slot.image->SetColor(Color32(0, 0, 0, 0));
        // Either flag marks the print as collected, whichever character is being played. Such
        // prints also count in mCollectedCount, so with one of the three prints of
        // BLOODLINE_MANUSCRIPT_312P already taken, the next one raises the count to 2 and plays
        // the second collect line.
        slot.collected = (!print.flag.empty() && gGameProgress.GetFlag(print.flag)) ||
                         (!print.nadiaFlag.empty() && gGameProgress.GetFlag(print.nadiaFlag));
        if(slot.collected)
        {
            ++mCollectedCount;
        }
    }

    mToolState = NoTool;
    mBrushImage->SetEnabled(true);
    mTapePrintIndex = -1;
    mRubDistance = 0.0f;
    SetActive(true);
}

void FingerprintScreen::Hide()
{
    // Several callbacks end in Hide, so a call on a closed kit must do nothing; otherwise the
    // layer would be taken out a second time.
    if(!IsActive())
    {
        return;
    }
    SetActive(false);
    // A screen above (a progress bar) may hold the top: the layer leaves from where it is.
    if(gLayerManager.IsTopLayer(&mLayer))
    {
        gLayerManager.PopLayer(&mLayer);
    }
    else
    {
        gLayerManager.RemoveLayer(mLayer);
    }
}

bool FingerprintScreen::IsShowing() const
{
    // This is narrower than IsActive: with another layer above it, the kit is still active but not
    // showing. Show, Hide and saving therefore test IsActive instead.
    return gLayerManager.IsTopLayer(&mLayer);
}

bool FingerprintScreen::CanExit() const
{
    return gLayerManager.IsTopLayer(&mLayer) && !gActionManager.IsActionPlaying() && !gActionManager.IsSkippingCurrentAction();
}

void FingerprintScreen::OnPersistWithScene(PersistState& ps)
{
    // The method is static because the kit may not exist yet. In that case a save writes only the
    // flag false and ends there; on loading, the flag from the file decides whether the rest
    // follows.
    FingerprintScreen* kit = gRQ3UI.GetFingerprintScreen();
    bool showing = kit != nullptr && kit->IsActive();
    ps.Xfer("fingerprintKitShowing", showing);
    if(!showing)
    {
        return;
    }
    std::string noun = kit != nullptr ? kit->mNoun : std::string();
    ps.Xfer("noun", noun);
    if(ps.IsLoading())
    {
        // The kit is opened before the remaining values are read, because Show clears the tool,
        // the tape, the counts and the dust and sets up the slots that the checks below look at.
        // The pointer is fetched again since it may have been null until now.
        gRQ3UI.ShowFingerprintInterface(noun);
        kit = gRQ3UI.GetFingerprintScreen();
    }
    // The tool, tape index and count pass through plain integers, so that a loaded value is
    // checked before it reaches the enum or is used as an array index.
    int32_t toolState = kit->mToolState;
    int32_t tapePrint = kit->mTapePrintIndex;
    int32_t collectedCount = kit->mCollectedCount;
    ps.Xfer("mToolState", toolState);
    ps.Xfer("mTapePrintIndex", tapePrint);
    ps.Xfer("mCollectedCount", collectedCount);
    ps.Xfer("mRubDistance", kit->mRubDistance);
    for(PrintSlot& slot : kit->mPrintSlots)
    {
        ps.Xfer("dust", slot.dust);
        ps.Xfer("collected", slot.collected);
    }
    if(!ps.IsLoading())
    {
        return;
    }
    // Values from the file are brought back into their ranges before the kit uses them.
    kit->mToolState = toolState >= NoTool && toolState <= TapeWithPrint ? static_cast<ToolState>(toolState) : NoTool;
    // An index counts only if its slot is in use for the object now shown; anything else becomes
    // -1, meaning no print on the tape.
    kit->mTapePrintIndex = tapePrint >= 0 && tapePrint < 3 && kit->mPrintSlots[tapePrint].image->IsEnabled() ? tapePrint : -1;
    // Tape with a print needs a valid slot, since the cloth handler has nothing to collect without
    // one. The state falls back to empty tape, from which a print can be lifted again.
    if(kit->mToolState == TapeWithPrint && kit->mTapePrintIndex < 0)
    {
        kit->mToolState = Tape;
    }
    kit->mCollectedCount = std::clamp(collectedCount, 0, 3);
    // The visibility of the brush picture is not saved but derived from the tool: it is hidden
    // while the brush is in hand, with or without dust.
    kit->mBrushImage->SetEnabled(kit->mToolState != Brush && kit->mToolState != BrushWithDust);
    for(PrintSlot& slot : kit->mPrintSlots)
    {
        // The finite test comes first because std::clamp passes a NaN through unchanged, and
        // converting that to an integer alpha is undefined.
        slot.dust = std::isfinite(slot.dust) ? std::clamp(slot.dust, 0.0f, 1.0f) : 0.0f;
        if(slot.image->IsEnabled())
        {
            slot.image->SetColor(Color32(255, 255, 255, static_cast<int>(slot.dust * 255.0f)));
        }
    }
}

// This and PutDownBrush change the tool state and the brush picture together. Setting only the
// state would show the brush in its place and on the cursor at once, or in neither.
void FingerprintScreen::PickUpBrush()
{
    mToolState = Brush;
    mBrushImage->SetEnabled(false);
}

void FingerprintScreen::PutDownBrush()
{
    mToolState = NoTool;
    mBrushImage->SetEnabled(true);
}

// Only the brush is put down this way; tape stays in hand.
void FingerprintScreen::OnBackgroundButtonPressed()
{
    if(mToolState == Brush || mToolState == BrushWithDust)
    {
        PutDownBrush();
    }
}

void FingerprintScreen::OnBrushButtonPressed()
{
    if(mToolState == NoTool)
    {
        PickUpBrush();
    }
    else if(mToolState == Brush || mToolState == BrushWithDust)
    {
        PutDownBrush();
    }
}

// Dust is taken only with a clean brush. Dusting does not use it up: the brush stays dusted until
// it is put down.
void FingerprintScreen::OnDustButtonPressed()
{
    if(mToolState == Brush)
    {
        mToolState = BrushWithDust;
    }
}

// Pressing the tape takes it or puts it back. With the brush in hand the press only puts the brush
// down, so a second press is needed to take the tape. Tape that holds a print matches no branch:
// the print has to go to the cloth.
void FingerprintScreen::OnTapeButtonPressed()
{
    if(mToolState == NoTool)
    {
        mToolState = Tape;
    }
    else if(mToolState == Tape)
    {
        mToolState = NoTool;
    }
    else if(mToolState == Brush || mToolState == BrushWithDust)
    {
        PutDownBrush();
    }
}

void FingerprintScreen::OnRightPanelPressed()
{
    // A dusted brush is deliberately left alone here, because holding the mouse button down over
    // this panel is how the object is dusted. Putting it down would end the dusting at the first
    // press.
    if(mToolState == Brush)
    {
        PutDownBrush();
    }
}

void FingerprintScreen::OnFingerprintPressed(int slot)
{
    // A print can be lifted only at full dust, and OnUpdate caps the value at exactly 1.0, so the
    // comparison is reliable. At 0.99 the press is ignored.
    if(slot < 0 || slot > 2 || mPrintSlots[slot].dust < 1.0f)
    {
        return;
    }
    if(mToolState == Brush)
    {
        PutDownBrush();
    }
    else if(mToolState == Tape)
    {
        mToolState = TapeWithPrint;
        // The slot number is kept until the tape reaches the cloth, which reads it to learn which
        // print is being collected.
        mTapePrintIndex = slot;
    }
}

void FingerprintScreen::OnClothButtonPressed()
{
    if(mToolState == Brush || mToolState == BrushWithDust)
    {
        PutDownBrush();
        return;
    }
    // The index is checked against both the slot array and the object's own prints, because the
    // two can differ in length: three slots, but often a single print.
    if(mToolState != TapeWithPrint || mCurrentObject == nullptr || mTapePrintIndex < 0 || mTapePrintIndex > 2 ||
       static_cast<size_t>(mTapePrintIndex) >= mCurrentObject->fingerprints.size())
    {
        return;
    }
    const int k = mTapePrintIndex;
    PrintSlot& slot = mPrintSlots[k];
    // A print taken earlier can be dusted and lifted again. It gets a spoken line and frees the
    // tool, but gives no second reward and does not raise the count.
    if(slot.collected)
    {
        gActionManager.ExecuteDialogueAction("2FL8S27SG1", 1, nullptr);
        mToolState = NoTool;
        return;
    }
    slot.collected = true;
    ++mCollectedCount;
    const FingerprintObject::Fingerprint& print = mCurrentObject->fingerprints[k];
    // A print with its own handler leaves the rest to it: rewards, dialogue and closing the kit.
    // The slot is already marked and counted at this point.
    if(print.onCollect)
    {
        print.onCollect();
        return;
    }
    GrantInvItemFlagAndScore(print);
    // Collect lines go by the order of collecting, not by slot. The count was just raised, so the
    // first print gives index 0. HAND_MIRROR has no lines, so 0 < 0 fails and the collection
    // finishes at once without dialogue.
    const int licenseIndex = mCollectedCount - 1;
    if(licenseIndex >= 0 && static_cast<size_t>(licenseIndex) < mCurrentObject->collectLicenses.size())
    {
        // The final step waits for the line to end, so the kit stays open while it is spoken.
        gActionManager.ExecuteDialogueAction(mCurrentObject->collectLicenses[licenseIndex], 1,
                                             [this, k](const Action*) { OnCollectedFingerprint(k); });
    }
    else
    {
        OnCollectedFingerprint(k);
    }
}

// Decides whether the kit closes, looking at all slots in use rather than at the one just
// collected. With three prints on the manuscript, the first two leave the kit open with a free
// tool, and the third finds nothing waiting and hides it.
void FingerprintScreen::OnCollectedFingerprint(int)
{
    for(const PrintSlot& slot : mPrintSlots)
    {
        if(slot.image->IsEnabled() && !slot.collected)
        {
            // The tape is used up; more prints wait.
            mToolState = NoTool;
            return;
        }
    }
    Hide();
}

// Empty fields are skipped one by one, so a table row may leave out any reward: POP_BOTTLE gives
// no item, and DIRTY_WINE_GLASS_VARGA changes no score.
void FingerprintScreen::GrantInvItemFlagAndScore(const FingerprintObject::Fingerprint& print)
{
    if(!print.inventoryItem.empty())
    {
        gInventoryManager.AddInventoryItem(print.inventoryItem);
    }
    const std::string& ego = Scene::GetEgoName();
    // Nadia sets her own flag only where the table has one, as for WATER_BOTTLE_ON_MOPED; for
    // other prints she sets the common flag.
    const std::string& flag = StringUtil::EqualsIgnoreCase(ego, "Nadia") && !print.nadiaFlag.empty() ? print.nadiaFlag : print.flag;
    if(!flag.empty())
    {
        gGameProgress.mGameFlags.Set(flag);
    }
    if(!print.scoreEvent.empty())
    {
        gGameProgress.ChangeScore(print.scoreEvent);
    }
}

void FingerprintScreen::OnCollectPenrodDirtyGlass()
{
    OnCollectDirtyGlass(true);
}

void FingerprintScreen::OnCollectVargaDirtyGlass()
{
    OnCollectDirtyGlass(false);
}

// Works through "DirtyGlassPrint": 0 means no glass identified yet, 1 and 3 Varga's glass named
// right and wrong, 2 and 4 Penrod's glass named right and wrong, and 5 that both are done. The
// player is asked only for the first glass, as the second takes the name left over. Penrod's glass
// named wrong gives 4; Varga's glass then finds 4, adds the item labeled as Penrod's and moves to
// 5.
void FingerprintScreen::OnCollectDirtyGlass(bool penrod)
{
    mToolState = NoTool;
    const char* object = penrod ? "DIRTY_GLASS_PENROD" : "DIRTY_GLASS_VARGA";
    const char* mislabeled = penrod ? "PENROD_FINGERPRINT_LABELED_VARGA" : "VARGAS_FINGERPRINT_LABELED_PENROD";
    // The values of "DirtyGlassPrint" for this glass named right and named wrong; the other
    // glass's are the two others.
    const int namedRight = penrod ? 2 : 1;
    const int namedWrong = penrod ? 4 : 3;
    const int otherRight = penrod ? 1 : 2;
    const int otherWrong = penrod ? 3 : 4;
    // The lambda holds its own copies because it may run in a callback after this method has
    // returned. The object name is a string literal, so the copied pointer stays valid.
    auto grant = [this, object]() {
        const FingerprintObject* glass = GetObject(object);
        if(glass != nullptr && !glass->fingerprints.empty())
        {
            GrantInvItemFlagAndScore(glass->fingerprints.front());
        }
    };

    const int state = gGameProgress.GetGameVariable("DirtyGlassPrint");
    // With Varga's print from the suitcase at hand, no name is asked for. The first glass goes
    // straight to its right value and the second to 5: Penrod's glass turns 0 into 2, then Varga's
    // turns 2 into 5.
    if(gGameProgress.GetFlag("GotSuitcaseVargaPrint"))
    {
        gGameProgress.SetGameVariable("DirtyGlassPrint", state != 0 ? 5 : namedRight);
        if(penrod)
        {
            gActionManager.ExecuteSheepAction(DialogueLine("1EK4259NS1"), [this, grant](const Action*) {
                grant();
                Hide();
            });
        }
        else
        {
            gActionManager.ExecuteSheepAction(DialogueLine("1EK0259NS1"), [this](const Action*) { Hide(); });
        }
        return;
    }
    if(state == 0)
    {
        const char* noun = penrod ? "Crow" : "Dagger";
        const char* topic = penrod ? "T_PENROD" : "T_VARGA";
        // Three steps are chained through callbacks: a line, the topic bar, then a closing line
        // that hides the kit. The captures are copies because these locals are gone by the time
        // the callbacks run.
        gActionManager.ExecuteSheepAction(DialogueLine("1EK0259291"), [=, this](const Action*) {
            gActionManager.ShowTopicBar(noun, false, [=, this](const Action* chosen) {
                // Only the topic that belongs to this glass counts as right. Any other choice, and
                // also a null action, is stored as named wrong and gives the mislabeled item.
                if(chosen != nullptr && StringUtil::EqualsIgnoreCase(chosen->verb, topic))
                {
                    gGameProgress.SetGameVariable("DirtyGlassPrint", namedRight);
                    grant();
                }
                else
                {
                    gGameProgress.SetGameVariable("DirtyGlassPrint", namedWrong);
                    gInventoryManager.AddInventoryItem(mislabeled);
                }
                gActionManager.ExecuteSheepAction(DialogueLine("1EK0259292"), [this](const Action*) { Hide(); });
            });
        });
        return;
    }
    // The first glass was named right, so the remaining name is right too, and this glass gets its
    // normal reward without a question.
    if(state == otherRight)
    {
        gGameProgress.SetGameVariable("DirtyGlassPrint", 5);
        grant();
        Hide();
    }
    else if(state == otherWrong)
    {
        gGameProgress.SetGameVariable("DirtyGlassPrint", 5);
        gInventoryManager.AddInventoryItem(mislabeled);
        Hide();
    }
}

void FingerprintScreen::OnUpdate(float deltaSeconds)
{
    // The cursor is set again on each update from the tool state, so handlers need only change
    // mToolState.
    switch(mToolState)
    {
    case Brush: gCursorManager.UseCustomCursor(mBrushCursor, 10); break;
    case BrushWithDust: gCursorManager.UseCustomCursor(mBrushWithDustCursor, 10); break;
    case Tape: gCursorManager.UseCustomCursor(mTapeCursor, 10); break;
    case TapeWithPrint: gCursorManager.UseCustomCursor(mTapeWithPrintCursor, 10); break;
    default: gCursorManager.UseDefaultCursor(0); break;
    }

    if(mCurrentObject != nullptr && mToolState == BrushWithDust && gInputManager.IsMouseButtonPressed(SDL_BUTTON_LMASK))
    {
        const Vector2& mouse = gInputManager.GetMousePosition();
        const float movement = gInputManager.GetMouseDelta().GetLength();
        if(!mCurrentObject->fingerprints.empty())
        {
            // The loop does not stop at the first hit, so where prints overlap, one stroke dusts
            // all of them that lie under the mouse.
            for(int k = 0; k < 3; ++k)
            {
                PrintSlot& slot = mPrintSlots[k];
                if(!slot.image->IsEnabled() || !slot.image->GetRectTransform()->GetWorldRect(false).Contains(mouse))
                {
                    continue;
                }
                const float old = slot.dust;
                // Dust grows with both mouse movement and frame time. A movement of 20 in a frame
                // of 0.05 seconds adds 20 * 0.05 * 0.2 = 0.2, so five such frames fill a print. A
                // mouse held still adds nothing.
                const float dust = old + movement * deltaSeconds * 0.2f;
                if(dust <= 0.0f)
                {
                    slot.dust = 0.0f;
                    slot.image->SetColor(Color32(255, 255, 255, 0));
                    continue;
                }
                slot.dust = dust < 1.0f ? dust : 1.0f;
                // The dust becomes the alpha of the print, cut to a whole number: 0.5 gives 127,
                // and 1.0 gives 255.
                slot.image->SetColor(Color32(255, 255, 255, static_cast<int>(slot.dust * 255.0f)));
                const FingerprintObject::Fingerprint& print = mCurrentObject->fingerprints[k];
                // The line plays only in the frame that crosses full dust. Afterwards old is
                // already 1.0, so further rubbing does not repeat it.
                if(old < 1.0f && dust >= 1.0f && !print.dustedLicense.empty())
                {
                    gActionManager.ExecuteDialogueAction(print.dustedLicense, 1, nullptr);
                }
            }
        }
        else if(mRubDistance < 800.0f && mRightPanelButton->GetRectTransform()->GetWorldRect(false).Contains(mouse))
        {
            mRubDistance += movement;
            if(mRubDistance >= 800.0f)
            {
                gActionManager.ExecuteDialogueAction(mCurrentObject->noPrintsLicense, 1, [this](const Action*) { Hide(); });
            }
        }
    }

    if(CanExit() && gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE))
    {
        // Escape works through the exit button's press animation, not by calling Hide here.
        mExitButton->AnimatePress(0.25f);
    }
}

void FingerprintScreen::AddObjects()
{
    // The rows below are filled by position, so the order of these fields matters; it differs from
    // the order in Fingerprint. Unused texts must be written as "" because a field left out would
    // be a null pointer, which std::string cannot take. Only nadiaFlag has a default and may be
    // omitted.
    struct PrintRow
    {
        const char* image;
        Vector2 position;
        const char* dustedLicense;
        const char* inventoryItem;
        const char* flag;
        const char* scoreEvent;
        const char* nadiaFlag = "";
    };
    struct ObjectRow
    {
        const char* key;
        const char* image;
        int anchor;
        Vector2 position;
        const char* noPrintsLicense;
        std::vector<std::string> collectLicenses;
        std::vector<PrintRow> prints;
    };
    // An object has either prints or a noPrintsLicense, which OnUpdate plays when the print list
    // is empty. Keep to three prints per row, the number of slots, and list collect lines in the
    // order in which they should be heard.
    const ObjectRow rows[] = {
        { "RELIC_BOOK", "FP_RELICBOOK.BMP", 4, Vector2(0, 0), "10LCQ59291", {}, {} },
        { "HAND_MIRROR", "FP_LAHMIR.BMP", 6, Vector2(0, 0), "", {},
          { { "FP_LAHMIR_P1.BMP", Vector2(159, 134), "2O8A805PF1", "ASHCOMBES_FINGERPRINT", "GotMirrorAshcombePrint",
              "e_210a_r31_fingerprint_kit_mirror" } } },
        { "GUN_IN_CASE", "FP_PISTOL.BMP", 4, Vector2(0, 12), "", { "0A89N052H2" },
          { { "FP_PISTOL_P1.BMP", Vector2(65, 279), "0J8ES05291", "SORRELS_FINGERPRINT", "GotGunSorrelPrint",
              "e_210a_r29_fingerprint_kit_on_gun" } } },
        { "CIG_PACK_IN_DRAWER", "FP_CIGS.BMP", 4, Vector2(0, 0), "", { "0A89N052H2" },
          { { "FP_CIGS_P1.BMP", Vector2(101, 201), "0D83M05ML1", "AUBRIC_FINGERPRINT", "GotCigPackAubricPrint",
              "e_210a_fingerprint_kit_cigarette_pack" } } },
        { "SUITCASE", "FP_SUITCA.BMP", 4, Vector2(0, -8), "", { "0A89N052H2" },
          { { "FP_SUITCA_P1.BMP", Vector2(111, 370), "0A89N052H1", "VARGAS_FINGERPRINT", "GotSuitcaseVargaPrint",
              "e_210a_r21_fingerprint_kit_suitcase" } } },
        { "ILVANE_PICTURE", "FP_ILVANE.BMP", 4, Vector2(0, 0), "0K86F05PF1", {}, {} },
        { "BOOK_IN_DRAWER", "FP_BOOKELDERS.BMP", 4, Vector2(0, 0), "", {},
          { { "FP_BOOKELDERS_P1.BMP", Vector2(113, 144), "08BBY59411", "CORVAIN_FINGERPRINT", "GotEldersCorvainPrint",
              "e_212p_cs2_fingerprint_kit_elders_book" } } },
        { "DIRTY_GLASS_PENROD", "FP_OCTSHOT.BMP", 6, Vector2(0, 8), "", {},
          { { "FP_OCTSHOT_P1.BMP", Vector2(81, 214), "0A89N052H2", "PENROD_FINGERPRINT", "",
              "e_202p_lby_fingerprint_kit_penro_glass" } } },
        { "DIRTY_GLASS_VARGA", "FP_SQRSHOT.BMP", 6, Vector2(0, 0), "", {},
          { { "FP_SQRSHOT_P1.BMP", Vector2(150, 202), "0A89N052H2", "VARGAS_FINGERPRINT", "", "" } } },
        { "POP_BOTTLE", "FP_SODA.BMP", 6, Vector2(0, 0), "", {},
          { { "FP_SODA_P1.BMP", Vector2(147, 150), "", "", "GotPTulleyPrint", "e_202p_r25_fingerprint_kit_soda_bottle" } } },
        { "LSR_ENVELOPE_INV", "FP_LSRENV.BMP", 4, Vector2(0, 0), "", {},
          { { "FP_LSRENV_P1.BMP", Vector2(178, 305), "10LEM59291", "ILSAS_FINGERPRINT_LSR", "GotLIlsaPrint",
              "e_205p_inventory_fingerprint_kit_envelope" } } },
        { "DIRTY_WINE_GLASS_VARGA", "FP_VARGGLASS.BMP", 4, Vector2(0, 0), "", { "1077H59291" },
          { { "FP_VARGGLASS_P1.BMP", Vector2(82, 149), "", "VARGAS_FINGERPRINT", "GotWineVargaPrint", "" } } },
        { "GLASS", "FP_GLASS.BMP", 4, Vector2(0, 0), "1EPXH59291", {}, {} },
        { "BLOODLINE_MANUSCRIPT_202A", "FP_BLOMAN.BMP", 4, Vector2(0, 0), "", { "1037H59291" },
          { { "FP_BLOMAN_P6.BMP", Vector2(206, 301), "", "DENNYS_FINGERPRINT", "GotMDennyPrint",
              "e_302a_inventory_fingerprint_kit_manuscript" } } },
        { "BLOODLINE_MANUSCRIPT_312P", "FP_BLOMAN.BMP", 4, Vector2(0, 0), "", { "1077H59292", "1077H59293", "1077H59294" },
          { { "FP_BLOMAN_P1.BMP", Vector2(200, 243), "1EP02593L1", "UNKNOWN_PRINT_1", "GotMTulleyPrint",
              "e_312p_bmb_fingerprint_kit_manuscript1" },
            { "FP_BLOMAN_P2.BMP", Vector2(205, 98), "1077H59291", "UNKNOWN_PRINT_2", "GotMSorrelPrint",
              "e_312p_bmb_fingerprint_kit_manuscript2" },
            { "FP_BLOMAN_P3.BMP", Vector2(199, 344), "1077H59291", "UNKNOWN_PRINT_3", "GotMVargaPrint",
              "e_312p_bmb_fingerprint_kit_manuscript3" } } },
        { "WATER_BOTTLE_ON_MOPED", "FP_WATBTL.BMP", 6, Vector2(0, 0), "", { "0A89N052H2" },
          { { "FP_WATBTL_P1.BMP", Vector2(132, 278), "", "ILSAS_FINGERPRINT", "GotWaterBottleIlsaPrint",
              "e_303p_wod_fingerprint_kit_water_bottle", "GotWaterBottleIlsaPrintNadia" } } },
    };

    for(const ObjectRow& row : rows)
    {
        // A key that appears twice, in whatever letter case, would reach the same entry: the later
        // row would overwrite the plain fields and append its prints to the earlier ones.
        FingerprintObject& object = mObjects[row.key];
        object.image = row.image;
        object.anchor = row.anchor;
        object.position = row.position;
        object.noPrintsLicense = row.noPrintsLicense;
        object.collectLicenses = row.collectLicenses;
        for(const PrintRow& printRow : row.prints)
        {
            FingerprintObject::Fingerprint print;
            print.image = printRow.image;
            print.position = printRow.position;
            print.dustedLicense = printRow.dustedLicense;
            print.inventoryItem = printRow.inventoryItem;
            print.flag = printRow.flag;
            print.scoreEvent = printRow.scoreEvent;
            print.nadiaFlag = printRow.nadiaFlag;
            object.fingerprints.push_back(print);
        }
    }
    // The rows hold only plain data, so the special handlers are attached afterwards. Both keys
    // must exist above with at least one print: indexing with a missing key would create an empty
    // entry, and front() on its empty list is undefined.
    mObjects["DIRTY_GLASS_PENROD"].fingerprints.front().onCollect = [this]() { OnCollectPenrodDirtyGlass(); };
    mObjects["DIRTY_GLASS_VARGA"].fingerprints.front().onCollect = [this]() { OnCollectVargaDirtyGlass(); };
}
