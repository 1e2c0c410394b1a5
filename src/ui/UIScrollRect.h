#pragma once
#include "Actor.h"
#include "Vector2.h"

class RectTransform;
class UISlider;

// Scroll arithmetic, shared with the tests.
// The scrollbar width, rounded up to an even number (15 becomes 16, 15.5 becomes 16.5).
float EvenScrollbarWidth(float width);
// The handle's height for a visible height and a content height, on a track of this height.
float ScrollHandleHeight(float visibleHeight, float contentHeight, float trackHeight);
// How far the content moves up at a value from 0 (top) to 1 (bottom); 0 when it fits.
float ScrollOffsetForValue(float visibleHeight, float contentHeight, float value);

// An actor that scrolls its own child actors vertically with a scrollbar at its right edge.
// Its content is every child actor except the scrollbar.
class UIScrollRect : public Actor
{
public:
    explicit UIScrollRect(Actor* parent);

    void SetScrollbarWidth(float width);
    float GetScrollbarWidth() const;

    float GetScrollRectHeight() const;
    // From the unscrolled top of the area to the lowest edge of the active content.
    float GetContentHeight() const;

    // Scrolls to a value from 0 (top) to 1 (bottom).
    void SetNormalizedScrollValue(float value);

    void OnUpButtonPressed();
    void OnDownButtonPressed();
    void OnSliderValueChanged(float value);

    bool GetContentFits() const { return mContentFits; }
    const Vector2& GetScrollOffset() const { return mScrollOffset; }
    Actor* GetScrollbarActor() const { return mScrollbarActor; }
    RectTransform* GetScrollbarBacking() const { return mScrollbarBacking; }
    RectTransform* GetScrollbarHandle() const { return mScrollbarHandle; }
    UISlider* GetScrollbarSlider() const { return mScrollbarSlider; }

protected:
    void OnUpdate(float deltaTime) override;

private:
    RectTransform* GetRectTransform() const;
    // Moves every content child by the offset.
    void MoveContent(const Vector2& offset);

    Actor* mScrollbarActor = nullptr;
    RectTransform* mScrollbarBacking = nullptr;
    RectTransform* mScrollbarHandle = nullptr;
    UISlider* mScrollbarSlider = nullptr;
    bool mContentFits = false;
    Vector2 mScrollOffset = Vector2(0.0f, 0.0f);
    float mScrollStep = 16.0f;
};
