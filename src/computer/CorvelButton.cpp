/*
 * Builds a clickable label in a frame and holds back its action until a short flash has run. A
 * click on the inner UIButton goes to Press, which plays the sound and starts mPressTimer;
 * OnUpdate counts the timer down, switches the frame color and runs mPressCallback at the end.
 * Font, frame and presses all follow the inner button's can-interact flag, so there is no second
 * enabled state to keep in step.
 */
#include "CorvelButton.h"

#include <cmath>
#include <vector>

#include "AssetManager.h"
#include "AudioManager.h"
#include "Color32.h"
#include "CorvelUtil.h"
#include "Font.h"
#include "RectTransform.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

CorvelButton::CorvelButton(const std::string& name, Actor* parent) : Actor(name, TransformType::RectTransform)
{
    if(parent != nullptr)
    {
        GetTransform()->SetParent(parent->GetTransform());
    }
    // The black rectangle behind the label.
    UIImage* backing = AddComponent<UIImage>();
    backing->SetColor(Color32::Black);

    mLabel = UI::CreateWidgetActor<UILabel>("Label", this);
    mLabel->SetHorizontalAlignment(HorizontalAlignment::Center);
    mLabel->SetVerticalAlignment(VerticalAlignment::Center);
    mLabel->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
    mLabel->GetRectTransform()->SetSizeDelta(-12.0f, 0.0f);

    mBox = UI::CreateWidgetActor<UINineSlice>("Box", this, CorvelUtil::GetGrayBoxParams(Color32::Clear));
    mBox->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
    mBox->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);

    mButton = mBox->GetOwner()->AddComponent<UIButton>();
    mButton->SetPressCallback([this](UIButton*) { Press(); });
    // Drawn by its box and label, not by the button itself: the pointer still shows it can be clicked.
    mButton->SetAlwaysHighlightCursor(true);

    mPressSound = gAssetManager.LoadAudio("CVLBUTTON5.WAV", AssetScope::Global);
    // Has to come after the label is made, since SetFont writes to mLabel. It also gives the
    // button its first height.
    SetFont("CVL_PDN_10_L.FON", "CVL_PDN_10_UL.FON");
}

CorvelButton::CorvelButton(Actor* parent) : CorvelButton("CorvelButton", parent)
{
}

CorvelButton::~CorvelButton() = default;

// Leaves the width to the owner of the button. A null font leaves the height as it was.
void CorvelButton::SetFont(Font* font, Font* disabledFont)
{
    mFont = font;
    mDisabledFont = disabledFont != nullptr ? disabledFont : font;
    mLabel->SetFont(font);
    if(font != nullptr)
    {
        static_cast<RectTransform*>(GetTransform())->SetSizeDeltaY(static_cast<float>(font->GetGlyphHeight()));
    }
}

void CorvelButton::SetFont(const std::string& font, const std::string& disabledFont)
{
    Font* disabled = disabledFont.empty() ? nullptr : gAssetManager.LoadFont(disabledFont, AssetScope::Global);
    SetFont(gAssetManager.LoadFont(font, AssetScope::Global), disabled);
}

void CorvelButton::SetText(const std::string& text)
{
    mLabel->SetText(text);
}

void CorvelButton::SetTextAlignment(HorizontalAlignment alignment)
{
    mLabel->SetHorizontalAlignment(alignment);
    mLabel->SetDirty();
}

void CorvelButton::Press()
{
    if(mPressTimer > 0.0f || !mButton->CanInteract())
    {
        return;
    }
    if(mPressSound != nullptr)
    {
        gAudioManager.PlaySFX(mPressSound, nullptr);
    }
    mPressTimer = kPressFlashSeconds;
}

// Climbs from the button to the nearest ancestor that carries a canvas. Without one there is no
// list to take the widgets out of, so it returns.
void CorvelButton::PrepareToDestroy()
{
    UICanvas* canvas = nullptr;
    for(Transform* t = GetTransform(); t != nullptr && canvas == nullptr; t = t->GetParent())
    {
        if(t->GetOwner() != nullptr)
        {
            canvas = t->GetOwner()->GetComponent<UICanvas>();
        }
    }
    if(canvas == nullptr)
    {
        return;
    }
    std::vector<UIWidget*> widgets;
    GetComponents<UIWidget>(widgets, true);
    for(UIWidget* widget : widgets)
    {
        canvas->RemoveWidget(widget);
    }
}

void CorvelButton::SetGold(bool gold)
{
    mGold = gold;
    mBox->SetTexturesAndColors(gold ? CorvelUtil::GetGoldBoxParams(Color32::Clear) : CorvelUtil::GetGrayBoxParams(Color32::Clear), true);
}

void CorvelButton::OnUpdate(float deltaTime)
{
    const bool canInteract = mButton->CanInteract();
    Font* font = canInteract ? mFont : mDisabledFont;
    if(mLabel->GetFont() != font)
    {
        mLabel->SetFont(font);
    }
    // A button disabled during its flash returns before the countdown. The timer stands still, and
    // the flash and its callback go on once the button is enabled again.
    if(!canInteract)
    {
        SetGold(false);
        return;
    }
    if(mPressTimer <= 0.0f)
    {
        // While an action holds the pointer back from the screens (the wait cursor shows),
        // the hover of the moment it began is stale: the button does not light as if it
        // could be clicked.
        SetGold((!CorvelUtil::IsPointerHeldBack() && mButton->IsPointerOver()) || mSelected);
        return;
    }
    mPressTimer -= deltaTime;
    // Steps of 0.05 s: odd steps gray, even steps gold.
    const long step = static_cast<long>(std::trunc(mPressTimer * 20.0f));
    // With 0.28 s left, 0.28 * 20 = 5.6 is cut to 5, so gray; with 0.22 s left it is 4, so gold. A
    // final value just below zero is cut to 0 and ends on gold.
    SetGold(step % 2 == 0);
    if(mPressTimer <= 0.0f && mPressCallback)
    {
        // A copy: the callback may replace or clear the button's own.
        std::function<void()> callback = mPressCallback;
        // The timer has run out by now, so the callback may call Press and start a new flash.
        // Nothing of the button is touched after the call.
        callback();
    }
}
