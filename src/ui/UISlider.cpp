/*
 * Keeps a 0..1 value and a draggable handle in step. On each update a dragged handle sets the
 * value through SetValueFromHandle, and otherwise the value places the handle through
 * SetHandleFromValue; the two use inverse formulas over the free travel, track size minus handle
 * size. Changes through the setters or a drag pass through StoreValue, which clamps and decides on
 * the callback. Nothing moves until SetHandleActor has supplied a handle.
 */
#include "UISlider.h"

#include <cmath>

#include "Actor.h"
#include "RectTransform.h"
#include "UIDrag.h"

TYPEINFO_INIT(UISlider, UIWidget, 26);

void UISlider::InitTypeInfo()
{
}

float ClampSliderValue(float value)
{
    // Written so that not-a-number fails the test.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

bool IsVerticalSlider(SliderOrientation orientation)
{
    return orientation == SliderOrientation::BottomToTop || orientation == SliderOrientation::TopToBottom;
}

float SliderHandlePosition(SliderOrientation orientation, float track, float handle, float value)
{
    // The handle's own size is taken off so that value 1 ends flush with the track: a track of 200
    // and a handle of 20 put value 0.25 at 45, or at -45 from the far edge.
    const float position = (track - handle) * value;
    const bool fromFarEdge = orientation == SliderOrientation::RightToLeft || orientation == SliderOrientation::TopToBottom;
    return fromFarEdge ? -position : position;
}

// The sign is dropped because far-edge positions are negative: 45 and -45 over a travel of 180
// both give 0.25. With no travel, position 0 yields not-a-number and so 0, while another position
// yields infinity and so 1.
float SliderValueFromPosition(float track, float handle, float position)
{
    // A track no longer than the handle divides by zero; the clamp keeps the result in 0..1.
    return ClampSliderValue(std::fabs(position) / (track - handle));
}

UISlider::UISlider(Actor* owner) : UIWidget(owner)
{
    SetReceivesInput(true);
}

void UISlider::SetOrientation(SliderOrientation orientation)
{
    mOrientation = orientation;
    if(mHandle != nullptr)
    {
        RectTransform* handleRect = mHandle->GetRectTransform();
        switch(orientation)
        {
        case SliderOrientation::LeftToRight:
            handleRect->SetAnchor(AnchorPreset::Left, true);
            mHandle->mDragAxis = Vector2::UnitX;
            break;
        case SliderOrientation::RightToLeft:
            handleRect->SetAnchor(AnchorPreset::Right, true);
            mHandle->mDragAxis = Vector2::UnitX;
            break;
        case SliderOrientation::BottomToTop:
            handleRect->SetAnchor(AnchorPreset::Bottom, true);
            mHandle->mDragAxis = Vector2::UnitY;
            break;
        case SliderOrientation::TopToBottom:
            handleRect->SetAnchor(AnchorPreset::Top, true);
            mHandle->mDragAxis = Vector2::UnitY;
            break;
        }
    }
    // Anchored positions count from the anchor just chosen, so the old position must be
    // recomputed.
    SetHandleFromValue();
}

void UISlider::SetHandleActor(Actor* handleActor)
{
    if(handleActor == nullptr)
    {
        return;
    }
    handleActor->GetTransform()->SetParent(mRectTransform);
    mHandle = handleActor->GetComponent<UIDrag>();
    if(mHandle == nullptr)
    {
        mHandle = handleActor->AddComponent<UIDrag>();
    }
    // Needs mHandle set and parented first, since it re-anchors the handle against the track and
    // places it.
    SetOrientation(mOrientation);
    // The handle never leaves the track.
    mHandle->mBoundsRect = mRectTransform;
}

void UISlider::StoreValue(float value, bool notify)
{
    const float old = mValue;
    mValue = ClampSliderValue(value);
    // mValue is already updated, so the callback may read it; steps below 1e-6 are stored without
    // a call.
    if(notify && std::fabs(mValue - old) >= 1e-6f && mValueChangedCallback)
    {
        mValueChangedCallback(mValue);
    }
}

void UISlider::SetValue(float value)
{
    StoreValue(value, true);
}

void UISlider::SetValueSilently(float value)
{
    StoreValue(value, false);
}

void UISlider::SetHandleFromValue()
{
    if(mHandle == nullptr || mRectTransform == nullptr)
    {
        return;
    }
    RectTransform* handleRect = mHandle->GetRectTransform();
    const bool vertical = IsVerticalSlider(mOrientation);
    const Rect track = mRectTransform->GetRect();
    const Rect handle = handleRect->GetRect();
    // Only the coordinate on the slider's axis is replaced; the other keeps its offset.
    Vector2 position = handleRect->GetAnchoredPosition();
    if(vertical)
    {
        position.y = SliderHandlePosition(mOrientation, track.height, handle.height, mValue);
    }
    else
    {
        position.x = SliderHandlePosition(mOrientation, track.width, handle.width, mValue);
    }
    handleRect->SetAnchoredPosition(position);
}

void UISlider::SetValueFromHandle()
{
    if(mHandle == nullptr || mRectTransform == nullptr)
    {
        return;
    }
    RectTransform* handleRect = mHandle->GetRectTransform();
    const Rect track = mRectTransform->GetRect();
    const Rect handle = handleRect->GetRect();
    const Vector2& position = handleRect->GetAnchoredPosition();
    const float value = IsVerticalSlider(mOrientation) ?
                        SliderValueFromPosition(track.height, handle.height, position.y) :
                        SliderValueFromPosition(track.width, handle.width, position.x);
    StoreValue(value, true);
}

void UISlider::OnUpdate(float)
{
    if(mHandle == nullptr)
    {
        return;
    }
    // During a drag the handle wins, so a value set from code is overwritten at the next update.
    // Otherwise a direct assignment to mValue or a resized track shows up here.
    if(mHandle->IsDragging())
    {
        SetValueFromHandle();
    }
    else
    {
        SetHandleFromValue();
    }
}
