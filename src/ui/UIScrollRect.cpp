/*
 * Scrolls child actors by shifting their anchored positions, with a scrollbar built in the
 * constructor. The arrow buttons and SetNormalizedScrollValue set the slider, whose callback
 * OnSliderValueChanged takes back the old shift and applies the new one. mScrollOffset records the
 * shift currently applied to the content, and the height measurement relies on it, so the two must
 * change together. OnUpdate compares content and visible height, and shows, hides and sizes the
 * handle accordingly.
 */
#include "UIScrollRect.h"

#include <cmath>

#include "AssetManager.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UINineSlice.h"
#include "UISlider.h"
#include "UIUtil.h"

float EvenScrollbarWidth(float width)
{
    // A width of 31 leaves a remainder of 1 and becomes 32, while 32 leaves 0 and stays. fmod
    // keeps the sign of its first argument, hence the absolute value.
    return std::fabs(std::fmod(width, 2.0f)) >= 1e-6f ? width + 1.0f : width;
}

float ScrollHandleHeight(float visibleHeight, float contentHeight, float trackHeight)
{
    // The handle takes the same share of the track as the visible part takes of the content: 100
    // visible of 400 on a track of 80 gives 20. The content height must not be 0; OnUpdate calls
    // this only when the content is taller than the area.
    return visibleHeight / contentHeight * trackHeight;
}

float ScrollOffsetForValue(float visibleHeight, float contentHeight, float value)
{
    // With 100 visible of 400 the range is 300, so a value of 0.5 moves the content up by 150.
    return contentHeight <= visibleHeight ? 0.0f : (contentHeight - visibleHeight) * value;
}

UIScrollRect::UIScrollRect(Actor* parent) : Actor("ScrollRect", TransformType::RectTransform)
{
    if(parent != nullptr)
    {
        GetTransform()->SetParent(parent->GetTransform());
    }

    Texture* upTexture = gAssetManager.LoadTexture("S_SLIDER_UPARROW.BMP", AssetScope::Global);
    Texture* downTexture = gAssetManager.LoadTexture("S_SLIDER_DWNARROW.BMP", AssetScope::Global);
    // A texture that could not be loaded counts as size 0, so the layout below still works without
    // it.
    const float upWidth = upTexture != nullptr ? static_cast<float>(upTexture->GetWidth()) : 0.0f;
    const float upHeight = upTexture != nullptr ? static_cast<float>(upTexture->GetHeight()) : 0.0f;
    const float downHeight = downTexture != nullptr ? static_cast<float>(downTexture->GetHeight()) : 0.0f;

    mScrollbarActor = new Actor("Scrollbar", TransformType::RectTransform);
    // The scrollbar is a child like the content, which is why every loop over the children has to
    // skip it.
    mScrollbarActor->GetTransform()->SetParent(GetTransform());
    RectTransform* scrollbarRect = static_cast<RectTransform*>(mScrollbarActor->GetTransform());
    scrollbarRect->SetAnchor(AnchorPreset::RightStretch, true);
    scrollbarRect->SetAnchoredPosition(0.0f, 0.0f);
    scrollbarRect->SetSizeDelta(upWidth, 0.0f);

    Actor* backingActor = new Actor("Backing", TransformType::RectTransform);
    backingActor->GetTransform()->SetParent(scrollbarRect);
    UIImage* backingImage = backingActor->AddComponent<UIImage>();
    backingImage->SetTexture(&Texture::Black, false);
    mScrollbarBacking = static_cast<RectTransform*>(backingActor->GetTransform());
    mScrollbarBacking->SetAnchor(AnchorPreset::CenterStretch, true);
    mScrollbarBacking->SetAnchoredPosition(0.0f, 0.0f);
    // The negative height shortens the track by both arrows: with arrows 16 high, a bar of 200
    // keeps a track of 168.
    mScrollbarBacking->SetSizeDelta(0.0f, -(upHeight + downHeight));

    UIButton* upButton = UI::CreateWidgetActor<UIButton>("UpButton", mScrollbarActor);
    upButton->SetUpTexture(upTexture, Color32::White);
    upButton->SetPressCallback([this](UIButton*) { OnUpButtonPressed(); });
    upButton->GetRectTransform()->SetAnchor(AnchorPreset::Top, true);

    UIButton* downButton = UI::CreateWidgetActor<UIButton>("DownButton", mScrollbarActor);
    downButton->SetUpTexture(downTexture, Color32::White);
    downButton->SetPressCallback([this](UIButton*) { OnDownButtonPressed(); });
    downButton->GetRectTransform()->SetAnchor(AnchorPreset::Bottom, true);

    mScrollbarSlider = backingActor->AddComponent<UISlider>();
    mScrollbarSlider->SetOrientation(SliderOrientation::TopToBottom);
    // Set before the callback is assigned, so it cannot start a scroll while the scrollbar is
    // still being built.
    mScrollbarSlider->SetValue(0.0f);
    mScrollbarSlider->mValueChangedCallback = [this](float value) { OnSliderValueChanged(value); };

    // A grey block with a one-pixel frame, lit at the top and left.
    UINineSliceParams handleParams;
    handleParams.borderSize = 0;
    handleParams.centerColor = Color32(132, 130, 132, 255);
    const Color32 light(181, 125, 0, 255);
    const Color32 dark(90, 28, 33, 255);
    handleParams.topLeftColor = light;
    handleParams.leftColor = light;
    handleParams.topColor = light;
    handleParams.topRightColor = dark;
    handleParams.bottomRightColor = dark;
    handleParams.bottomLeftColor = dark;
    handleParams.rightColor = dark;
    handleParams.bottomColor = dark;

    Actor* handleActor = new Actor("Handle", TransformType::RectTransform);
    handleActor->GetTransform()->SetParent(mScrollbarBacking);
    handleActor->AddComponent<UINineSlice>(handleParams);
    mScrollbarHandle = static_cast<RectTransform*>(handleActor->GetTransform());
    mScrollbarHandle->SetAnchor(AnchorPreset::TopRight, true);
    mScrollbarHandle->SetAnchoredPosition(0.0f, 0.0f);
    // The height of 25 is only a start value; OnUpdate replaces it once the content is taller than
    // the area.
    mScrollbarHandle->SetSizeDelta(mScrollbarBacking->GetRect().width, 25.0f);
    mScrollbarSlider->SetHandleActor(handleActor);
}

RectTransform* UIScrollRect::GetRectTransform() const
{
    return static_cast<RectTransform*>(GetTransform());
}

void UIScrollRect::SetScrollbarWidth(float width)
{
    const float even = EvenScrollbarWidth(width);
    static_cast<RectTransform*>(mScrollbarActor->GetTransform())->SetSizeDeltaX(even);
    // The handle is anchored to a corner and does not stretch with the bar, so its width has to be
    // set as well.
    mScrollbarHandle->SetSizeDeltaX(even);
}

float UIScrollRect::GetScrollbarWidth() const
{
    return static_cast<RectTransform*>(mScrollbarActor->GetTransform())->GetSizeDelta().x;
}

float UIScrollRect::GetScrollRectHeight() const
{
    return GetRectTransform()->GetRect().height;
}

// Measures in world space and cancels out the current scroll. If the area spans 0 to 100 and the
// lowest content edge is at -300, the height is 400. Scrolled by 50, that edge is at -250 and the
// top counts as 150, which again gives 400.
float UIScrollRect::GetContentHeight() const
{
    const Rect area = GetRectTransform()->GetWorldRect(false);
    // Where the top would be if the content were not scrolled.
    const float top = area.y + area.height + mScrollOffset.y;
    // Starting at the top means that an area without active content has height 0, and content
    // above the top does not count.
    float lowest = top;
    for(Transform* child : GetTransform()->GetChildren())
    {
        if(child == mScrollbarActor->GetTransform() || !child->IsActiveAndEnabled())
        {
            continue;
        }
        // The cast below is valid only for a RectTransform, so children with another kind of
        // transform are left out.
        if(!child->GetTypeInfo().IsTypeOf(RectTransform::sTypeInfo.GetTypeId()))
        {
            continue;
        }
        const Rect rect = static_cast<RectTransform*>(child)->GetWorldRect(true);
        if(rect.y < lowest)
        {
            lowest = rect.y;
        }
    }
    return std::fabs(top - lowest);
}

void UIScrollRect::MoveContent(const Vector2& offset)
{
    // Unlike GetContentHeight this includes inactive children, so they are in the right place when
    // they are activated later.
    for(Transform* child : GetTransform()->GetChildren())
    {
        if(child == mScrollbarActor->GetTransform() ||
           !child->GetTypeInfo().IsTypeOf(RectTransform::sTypeInfo.GetTypeId()))
        {
            continue;
        }
        RectTransform* rect = static_cast<RectTransform*>(child);
        rect->SetAnchoredPosition(rect->GetAnchoredPosition() + offset);
    }
}

// Measures again on each update, so added, removed or resized content is picked up without a
// notification.
void UIScrollRect::OnUpdate(float)
{
    const float visible = GetScrollRectHeight();
    const float content = GetContentHeight();
    if(visible >= content)
    {
        mContentFits = true;
        mScrollbarHandle->GetOwner()->SetActive(false);
        // Back to the top: if the value changes, the slider's callback also removes the shift that
        // is left on the content.
        mScrollbarSlider->SetValue(0.0f);
    }
    else
    {
        mContentFits = false;
        mScrollbarHandle->GetOwner()->SetActive(true);
        mScrollbarHandle->SetSizeDeltaY(ScrollHandleHeight(visible, content, mScrollbarBacking->GetRect().height));
    }
}

void UIScrollRect::OnUpButtonPressed()
{
    if(!mContentFits)
    {
        const float range = GetContentHeight() - GetScrollRectHeight();
        // Turns the step into a slider value by dividing by the scroll range. At offset 50 with a
        // range of 300, a step of 16 gives 34 / 300, about 0.11. The content moves in the slider's
        // callback, not here.
        mScrollbarSlider->SetValue((mScrollOffset.y - mScrollStep) / range);
    }
}

void UIScrollRect::OnDownButtonPressed()
{
    if(!mContentFits)
    {
        const float range = GetContentHeight() - GetScrollRectHeight();
        mScrollbarSlider->SetValue((mScrollOffset.y + mScrollStep) / range);
    }
}

void UIScrollRect::OnSliderValueChanged(float value)
{
    // Both heights are read before anything moves, because GetContentHeight needs mScrollOffset to
    // match the children's actual positions.
    const float content = GetContentHeight();
    const float visible = GetScrollRectHeight();
    // Undo the last scroll, then apply the new one.
    MoveContent(Vector2(-mScrollOffset.x, -mScrollOffset.y));
    if(content <= visible)
    {
        // The content is already back in its unscrolled place, so the recorded offset has to
        // become 0 too.
        mScrollOffset.y = 0.0f;
        return;
    }
    mScrollOffset.y = ScrollOffsetForValue(visible, content, value);
    MoveContent(mScrollOffset);
}

void UIScrollRect::SetNormalizedScrollValue(float value)
{
    // Setting the slider to the value it already has is not relied on to fire its callback, so the
    // scroll is applied directly. This matters when the content height has changed and the same
    // value now means another offset.
    if(std::fabs(mScrollbarSlider->mValue - value) < 1e-6f)
    {
        OnSliderValueChanged(value);
    }
    else
    {
        mScrollbarSlider->SetValue(value);
    }
}
