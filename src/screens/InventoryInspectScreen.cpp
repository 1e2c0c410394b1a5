/*
 * Shows the close-up of one inventory item on a layer of its own, or lays out the book "LSR" page
 * by page from the game flags. Show picks between the two, and the same buttons serve both: the
 * close-up button carries the item or the page picture, and its three children carry the stanzas.
 * A click on an item or a stanza ends in OnClicked, which builds the verb bar for its noun. The
 * pushed layer and the active state belong together, so code that switches the screen off also
 * pops the layer.
 */
#include "InventoryInspectScreen.h"

#include <algorithm>

#include <SDL_scancode.h>

#include "ActionBar.h"
#include "ActionManager.h"
#include "AssetManager.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "RQ3UI.h"
#include "RectTransform.h"
#include "ScreenAssets.h"
#include "Scene.h"
#include "StringUtil.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIUtil.h"

namespace
{
    Texture* LoadTexture(const std::string& name)
    {
        return gAssetManager.LoadTexture(name, AssetScope::Global);
    }

    // The thirteen signs in book order, each the game flag of its stanza.
    const char* const kSigns[] = { "Aquarius", "Pisces", "Aries", "Taurus", "Gemini", "Cancer", "Leo",
                                   "Virgo", "Libra", "Scorpio", "Ophiuchus", "Sagittarius", "Capricorn" };

    // One row per stanza: its place on the page, the noun a click acts on and its two pictures.
    // The button field indexes mStanzaButtons and sign indexes kSigns, so reordering the signs
    // would break the rows.
    struct Stanza
    {
        int page;
        int button;
        int sign;
        const char* noun;
        const char* open;
        const char* finished;
        float x;
        float y;
        // Zero: always textured.
        float width;
        float height;
    };

    const Stanza kStanzas[] = {
        { 1, 0, 0, "LSR_AQUARIUS", "LSR_PG1_AQU_LIT.BMP", "LSR_PG1_AQU_FIN.BMP", 150, 188, 0, 0 },
        { 1, 1, 1, "LSR_PISCES", "LSR_PG1_PIS_LIT.BMP", "LSR_PG1_PIS_FIN.BMP", 150, 12, 307, 178 },
        { 2, 0, 2, "LSR_ARIES", "LSR_PG2_ARI_LIT.BMP", "LSR_PG2_ARI_FIN.BMP", 165, 217, 294, 172 },
        { 2, 1, 3, "LSR_TAURUS", "LSR_PG2_TAU_LIT.BMP", "LSR_PG2_TAU_FIN.BMP", 156, 23, 308, 183 },
        { 3, 0, 4, "LSR_GEMINI", "LSR_PG3_GEM_LIT.BMP", "LSR_PG3_GEM_FIN.BMP", 170, 162, 299, 232 },
        { 3, 1, 5, "LSR_CANCER", "LSR_PG3_CAN_LIT.BMP", "LSR_PG3_CAN_FIN.BMP", 170, 163, 299, 97 },
        { 3, 2, 6, "LSR_LEO", "LSR_PG3_LEO_LIT.BMP", "LSR_PG3_LEO_FIN.BMP", 154, 14, 311, 149 },
        { 4, 0, 7, "LSR_VIRGO", "LSR_PG4_VIR_LIT.BMP", "LSR_PG4_VIR_FIN.BMP", 170, 219, 292, 176 },
        { 4, 1, 8, "LSR_LIBRA", "LSR_PG4_LIB_LIT.BMP", "LSR_PG4_LIB_FIN.BMP", 155, 10, 309, 209 },
        { 5, 0, 9, "LSR_SCORPIO", "LSR_PG5_SCO_LIT.BMP", "LSR_PG5_SCO_FIN.BMP", 172, 204, 294, 191 },
        { 5, 1, 10, "LSR_OPHIUCHUS", "LSR_PG5_OPH_LIT.BMP", "LSR_PG5_OPH_FIN.BMP", 155, 12, 312, 190 },
        { 6, 0, 11, "LSR_SAGITTARIUS", "LSR_PG6_SAG_LIT.BMP", "LSR_PG6_SAG_FIN.BMP", 149, 232, 323, 166 },
        { 6, 1, 12, "LSR_CAPRICORN", "LSR_PG6_CAP_LIT.BMP", "LSR_PG6_CAP_FIN.BMP", 135, 12, 340, 221 },
    };
}

InventoryInspectScreen::InventoryInspectScreen() :
    Actor("InventoryInspectScreen", TransformType::RectTransform),
    mLayer("CloseUpLayer")
{
    mLayer.OverrideAudioState(true, true, false);
    UI::AddCanvas(this, 6, Color32::Black);

    // Centred; a button whose anchors meet takes its texture's size.
    mCloseupButton = UI::CreateWidgetActor<UIButton>("CloseupButton", this);
    // The stanzas are children of the close-up button's actor, so the positions in kStanzas count
    // from the corner of the page picture, not of the screen.
    for(int i = 0; i < 3; ++i)
    {
        UIButton* stanza = UI::CreateWidgetActor<UIButton>("LsrStanza" + std::to_string(i), mCloseupButton->GetOwner());
        stanza->SetEnabled(false);
        stanza->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
        mStanzaButtons[i] = stanza;
    }

    mExitButton = UI::CreateWidgetActor<UIButton>("ExitButton", this);
    ScreenAssets::SetButtonPictures(mExitButton, "EXIT");
    mExitButton->SetTooltipText("closeupexit");
    mExitButton->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    mExitButton->GetRectTransform()->SetAnchoredPosition(10.0f, 10.0f);
    mExitButton->SetPressCallback([this](UIButton*) { Hide(); });

    SetActive(false);
}

InventoryInspectScreen::~InventoryInspectScreen()
{
    gInventoryManager.NotifyScreenDestruct(this);
}

void InventoryInspectScreen::Show(const std::string& item)
{
    // Shown again while shown: the one layer entry stays.
    if(!gLayerManager.IsLayerInStack(&mLayer))
    {
        gLayerManager.PushLayer(&mLayer);
    }
    mItemName = item;
    // Noted before the action runs: OnClicked closes the close-up only for an item that was owned
    // here and is gone afterwards.
    mItemWasOwned = gInventoryManager.HasInventoryItem(item);
    if(IsLSR())
    {
        mLsrPage = 1;
        // Each flag is the last sign of a page, tested from the back, so the book opens on the
        // page after it. With Pisces and Taurus set but none of the later three, the loop stops at
        // Taurus and opens page 3; with none set, page 1 stays.
        const struct { const char* flag; int page; } choices[] = {
            { "Ophiuchus", 6 }, { "Libra", 5 }, { "Leo", 4 }, { "Taurus", 3 }, { "Pisces", 2 },
        };
        for(const auto& choice : choices)
        {
            if(gGameProgress.GetFlag(choice.flag))
            {
                mLsrPage = choice.page;
                break;
            }
        }
        InitLSR();
    }
    else
    {
        // An item without a close-up picture shows none: the button would otherwise keep
        // drawing the texture of the item shown before.
        Texture* closeup = gInventoryManager.GetInventoryItemCloseupTexture(item);
        mCloseupButton->SetUpTexture(closeup, closeup != nullptr ? Color32::White : Color32::Clear);
        mCloseupButton->SetEnabled(closeup != nullptr);
        // InitLSR clears this callback for the book, so it has to be set again for a plain item.
        mCloseupButton->SetPressCallback([this](UIButton*) { OnClicked(mItemName); });
        for(UIButton* stanza : mStanzaButtons)
        {
            stanza->SetEnabled(false);
        }
    }
    SetActive(true);
}

void InventoryInspectScreen::Hide()
{
    if(!IsActive())
    {
        return;
    }
    SetActive(false);
    gLayerManager.PopLayer(&mLayer);
}

// False while another layer lies on top, even if the screen is still active underneath.
bool InventoryInspectScreen::IsShowing() const
{
    return gLayerManager.IsTopLayer(&mLayer);
}

bool InventoryInspectScreen::IsLSR() const
{
    return StringUtil::EqualsIgnoreCase(mItemName, "LSR");
}

bool InventoryInspectScreen::IsDemoIntro() const
{
    return Kelvane::sInstance != nullptr && Kelvane::sInstance->IsDemoMode() &&
           StringUtil::StartsWithIgnoreCase(mItemName, "MS3I");
}

// Turning stops at the ends: on page 1 this gives max(0, 1) = 1, and the same page is laid out
// again.
void InventoryInspectScreen::TurnLSRPageLeft()
{
    if(IsLSR())
    {
        mLsrPage = std::max(mLsrPage - 1, 1);
        InitLSR();
    }
}

void InventoryInspectScreen::TurnLSRPageRight()
{
    if(IsLSR())
    {
        mLsrPage = std::min(mLsrPage + 1, 6);
        InitLSR();
    }
}

// Reads the flags as they are now, so a flag that changes while the book is open shows only after
// another call.
void InventoryInspectScreen::InitLSR()
{
    mCloseupButton->SetUpTexture(LoadTexture("LSR_PG" + std::to_string(mLsrPage) + "_BASE.BMP"), Color32::White);
    mCloseupButton->SetEnabled(true);
    // On the book only the stanzas react to clicks.
    mCloseupButton->SetPressCallback(nullptr);
    if(mLsrPage < 1 || mLsrPage > 6)
    {
        return;
    }
    for(const Stanza& stanza : kStanzas)
    {
        if(stanza.page != mLsrPage)
        {
            continue;
        }
        UIButton* button = mStanzaButtons[stanza.button];
        button->SetEnabled(true);
        button->GetRectTransform()->SetAnchoredPosition(stanza.x, stanza.y);
        // Only Aquarius has width 0 and skips this. As sign 0 it has no predecessor and is never
        // hidden, so its picture can give the size; the others need one for the time they have no
        // texture.
        if(stanza.width > 0.0f)
        {
            button->GetRectTransform()->SetSizeDelta(stanza.width, stanza.height);
        }
        // A stanza stays hidden until the sign before it is set. On page 4 with Leo set and Virgo
        // not, Virgo (7) looks at Leo (6) and shows open, while Libra (8) looks at Virgo (7) and
        // is hidden.
        const bool hidden = stanza.sign > 0 && !gGameProgress.GetFlag(kSigns[stanza.sign - 1]);
        if(hidden)
        {
            // Invisible, yet it keeps its size and answers clicks.
            button->SetUpTexture(nullptr, Color32::Clear);
        }
        else if(gGameProgress.GetFlag(kSigns[stanza.sign]))
        {
            button->SetUpTexture(LoadTexture(stanza.finished), Color32::White);
        }
        else
        {
            button->SetUpTexture(LoadTexture(stanza.open), Color32::White);
        }
        const std::string noun = stanza.noun;
        button->SetPressCallback([this, noun](UIButton*) { OnClicked(noun); });
    }
    // Buttons 0 and 1 are used on all six pages and were set up again above. Only page 3 has a
    // third stanza, so its button must be switched off on the others.
    if(mLsrPage != 3)
    {
        mStanzaButtons[2]->SetEnabled(false);
    }
}

void InventoryInspectScreen::OnClicked(const std::string& noun)
{
    if(IsDemoIntro())
    {
        gActionManager.ExecuteAction(noun, "TURN_RIGHT", nullptr);
        return;
    }

    // Copied, because mItemName may hold another item by the time the action ends.
    const std::string item = mItemName;
    auto finished = [this, noun, item](const Action*) {
        // An item used up by its own action from the inventory leaves the close-up.
        // The screen may be gone by the time a long action ends (shutdown).
        if(!gInventoryManager.OwnsScreen(this))
        {
            return;
        }
        // The stanza nouns differ from "LSR", so a click in the book never closes it here. Without
        // the inventory layer in the stack the close-up also stays, even if the item is gone.
        if(StringUtil::EqualsIgnoreCase(noun, item) && gLayerManager.IsLayerInStack("InventoryLayer") && mItemWasOwned &&
           !gInventoryManager.HasInventoryItem(item) && IsActive())
        {
            SetActive(false);
            gLayerManager.PopLayer(&mLayer);
        }
    };
    gActionManager.ShowActionBar(noun, true, [finished](const Action* action) {
        gActionManager.ExecuteAction(action, finished, true);
    });
    ActionBar* bar = gActionManager.GetActionBar();
    if(bar == nullptr)
    {
        return;
    }
    // PICKUP goes right behind LOOK, unless the noun brought its own, and takes the item rather
    // than the noun: on a stanza that is the whole book.
    if(!bar->HasVerb("PICKUP") && gInventoryManager.HasInventoryItem(item))
    {
        bar->AddVerbAtIndex("PICKUP", bar->GetVerbIndex("LOOK") + 1,
                            [item]() { gInventoryManager.SetActiveInventoryItem(item); });
        // On an item the hand takes it in hand: its own tooltip, not the one of picking things up.
        bar->SetVerbTooltipText("PICKUP", "v_PICKUP_ITEM");
    }
    if(!bar->HasVerb("INSPECT_UNDO"))
    {
        bar->AddVerbToFront("INSPECT_UNDO", []() { gInventoryManager.InventoryUninspect(); });
    }
    if(!gLayerManager.IsLayerInStack("InventoryLayer"))
    {
        bar->RemoveVerb("SCANNER");
    }
}

void InventoryInspectScreen::OnUpdate(float)
{
    // Escape works the Exit button, whose press callback is Hide, instead of closing the screen
    // here.
    if(gRQ3UI.CanExitScreen(mLayer) && gInputManager.IsKeyLeadingEdge(SDL_SCANCODE_ESCAPE))
    {
        mExitButton->AnimatePress(0.25f);
    }
}
