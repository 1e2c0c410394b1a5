/*
 * Assembles a vertical scrollbar from a track, two arrow buttons, a slider and a nine-slice
 * handle, and reports input through callbacks. Dragging or SetValue goes through the slider to
 * OnSliderValueChanged and on to mValueChangedCallback. The arrows only call their own callbacks
 * and leave the value alone, so the owner decides how far a press scrolls and then sets the value.
 * The handle actor's active state also decides whether arrow presses are passed on.
 */
#include "UIScrollbar.h"

#include <cmath>

#include "Actor.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIDrag.h"
#include "UIImage.h"
#include "UISlider.h"
#include "UIUtil.h"

UIScrollbar::UIScrollbar(Actor* owner, const UIScrollbarParams& params) : UIWidget(owner)
{
    mRectTransform->SetAnchor(AnchorPreset::RightStretch, true);

    // The width comes from the backing texture if there is one, otherwise from the top arrow, and
    // is 32 when both are null.
    float width = 32.0f;
    if(params.backingTexture != nullptr)
    {
        width = static_cast<float>(params.backingTexture->GetWidth());
    }
    else if(params.decreaseValueUpTexture != nullptr)
    {
        width = static_cast<float>(params.decreaseValueUpTexture->GetWidth());
    }
    mRectTransform->SetSizeDelta(width, 0.0f);
    float arrowHeight = 0.0f;
    if(params.decreaseValueUpTexture != nullptr)
    {
        arrowHeight += static_cast<float>(params.decreaseValueUpTexture->GetHeight());
    }
    if(params.increaseValueUpTexture != nullptr)
    {
        arrowHeight += static_cast<float>(params.increaseValueUpTexture->GetHeight());
    }

    Actor* backingActor = new Actor("Backing", TransformType::RectTransform);
    backingActor->GetTransform()->SetParent(owner->GetTransform());
    UIImage* backingImage = backingActor->AddComponent<UIImage>();
    backingImage->SetTexture(params.backingTexture, false);
    backingImage->SetColor(params.backingColor);
    backingImage->SetDrawMode(UIImage::DrawMode::Tiled);
    mBacking = static_cast<RectTransform*>(backingActor->GetTransform());
    mBacking->SetAnchor(AnchorPreset::CenterStretch, true);
    // Takes both arrows off the track's height: arrows of 16 and 16 on a bar of 200 leave 168. A
    // missing arrow texture takes off nothing.
    mBacking->SetSizeDelta(0.0f, -arrowHeight);

    mDecreaseValueButton = UI::CreateWidgetActor<UIButton>("DecScrollButton", owner);
    mDecreaseValueButton->SetUpTexture(params.decreaseValueUpTexture, Color32::White);
    mDecreaseValueButton->SetDownTexture(params.decreaseValueDownTexture, Color32::White);
    mDecreaseValueButton->SetPressCallback([this](UIButton*) { OnDecreaseValueButtonPressed(); });
    mDecreaseValueButton->GetRectTransform()->SetAnchor(AnchorPreset::Top, true);

    mIncreaseValueButton = UI::CreateWidgetActor<UIButton>("IncScrollButton", owner);
    mIncreaseValueButton->SetUpTexture(params.increaseValueUpTexture, Color32::White);
    mIncreaseValueButton->SetDownTexture(params.increaseValueDownTexture, Color32::White);
    mIncreaseValueButton->SetPressCallback([this](UIButton*) { OnIncreaseValueButtonPressed(); });
    mIncreaseValueButton->GetRectTransform()->SetAnchor(AnchorPreset::Bottom, true);

    // The slider sits on the track's actor, not on the whole bar, so the arrows are outside its
    // rectangle.
    mSlider = backingActor->AddComponent<UISlider>();
    mSlider->SetOrientation(SliderOrientation::TopToBottom);
    mSlider->mValueChangedCallback = [this](float value) { OnSliderValueChanged(value); };

    Actor* handleActor = new Actor("Handle", TransformType::RectTransform);
    handleActor->GetTransform()->SetParent(mBacking);
    handleActor->AddComponent<UINineSlice>(params.handleParams);
    RectTransform* handleRect = static_cast<RectTransform*>(handleActor->GetTransform());
    handleRect->SetAnchor(AnchorPreset::TopRight, true);
    // Reads the track's width, so the track must have its anchor and size by now. The height of 25
    // holds until SetHandleSize is called.
    handleRect->SetSizeDelta(mBacking->GetRect().width, 25.0f);
    mSlider->SetHandleActor(handleActor);
    // Has to come after SetHandleActor, which gives the slider its handle. The methods below use
    // mHandle without a null check.
    mHandle = mSlider->GetHandle();
}

void UIScrollbar::SetValue(float value)
{
    // A changed value reaches the owner through the slider's callback. For one within 1e-6 of the
    // current value, the other branch calls the owner directly.
    if(std::fabs(mSlider->mValue - value) >= 1e-6f)
    {
        mSlider->SetValue(value);
    }
    else if(mValueChangedCallback)
    {
        mValueChangedCallback(value);
    }
}

void UIScrollbar::SetValueSilently(float value)
{
    mSlider->SetValueSilently(value);
}

float UIScrollbar::GetValue() const
{
    return mSlider->mValue;
}

void UIScrollbar::SetHandleSize(float height)
{
    mHandle->GetRectTransform()->SetSizeDeltaY(height);
}

void UIScrollbar::SetHandleNormalizedSize(float fraction)
{
    // Uses the track's height at the time of the call: 0.25 on a track of 168 gives 42. After the
    // track is resized, the fraction has to be set again.
    SetHandleSize(fraction * mBacking->GetRect().height);
}

bool UIScrollbar::IsHandleBeingDragged() const
{
    return mHandle->IsDragging();
}

void UIScrollbar::SetCanInteract(bool canInteract)
{
    // Hiding the handle also blocks the arrow callbacks, since both press handlers test whether
    // its actor is active.
    mHandle->GetOwner()->SetActive(canInteract);
    mSlider->SetEnabled(canInteract);
    mDecreaseValueButton->SetCanInteract(canInteract);
    mIncreaseValueButton->SetCanInteract(canInteract);
}

void UIScrollbar::OnDecreaseValueButtonPressed()
{
    if(mHandle->GetOwner()->IsActive() && mDecreaseValueCallback)
    {
        mDecreaseValueCallback();
    }
}

void UIScrollbar::OnIncreaseValueButtonPressed()
{
    if(mHandle->GetOwner()->IsActive() && mIncreaseValueCallback)
    {
        mIncreaseValueCallback();
    }
}

void UIScrollbar::OnSliderValueChanged(float value)
{
    // Owners may leave the callback unset, and calling an empty std::function throws.
    if(mValueChangedCallback)
    {
        mValueChangedCallback(value);
    }
}
