/*
 * Checks the slider from its arithmetic up to a live widget with a draggable handle. Control runs
 * both ways: normally the value places the handle, but during a drag the handle's position sets
 * the value. Both directions use the same travel, the track length minus the handle length, so a
 * track of 300 with a handle of 25 has 275 to move in. Positions are measured from the end where
 * the value is 0, which makes them negative for right-to-left and top-to-bottom. Reported changes
 * are collected in mChanges.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "ControlTestSupport.h"
#include "UIDrag.h"
#include "UISlider.h"

TEST(SliderArithmeticTest, Clamp)
{
    // Not-a-number has to be caught on purpose: it compares false with both limits, so a clamp
    // built from plain comparisons could let it through. It becomes 0.
    struct Case { float in; float out; };
    const Case cases[] = {
        { 0.5f, 0.5f }, { 1.7f, 1.0f }, { -0.2f, 0.0f }, { 0.0f, 0.0f }, { 1.0f, 1.0f },
        { std::numeric_limits<float>::infinity(), 1.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(ClampSliderValue(c.in), c.out) << c.in;
    }
}

TEST(SliderArithmeticTest, HandlePositionAndValue)
{
    // The position is value * (track - handle), with the sign taken from the orientation: 0.25 *
    // (200 - 20) = 45, or -45 from right to left.
    struct Case { SliderOrientation orientation; float track; float handle; float value; float position; };
    const Case cases[] = {
        { SliderOrientation::LeftToRight, 200, 20, 0.25f, 45 },
        { SliderOrientation::RightToLeft, 200, 20, 0.25f, -45 },
        { SliderOrientation::BottomToTop, 300, 25, 1.0f, 275 },
        { SliderOrientation::TopToBottom, 300, 25, 1.0f, -275 },
        { SliderOrientation::TopToBottom, 300, 25, 0.0f, 0 },
        { SliderOrientation::LeftToRight, 100, 100, 0.5f, 0 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        EXPECT_FLOAT_EQ(SliderHandlePosition(c.orientation, c.track, c.handle, c.value), c.position);
        // A handle as long as its track has no travel, so the position is 0 for any value and the
        // 0.5 that went in cannot be read back.
        if(c.track != c.handle)
        {
            // No orientation is passed in: the sign of the position is dropped, so -275 of 275
            // reads as 1 just as 275 does.
            EXPECT_FLOAT_EQ(SliderValueFromPosition(c.track, c.handle, c.position), c.value);
        }
    }
    // A zero-length track divides by zero: infinity clamps to 1, not-a-number to 0.
    EXPECT_EQ(SliderValueFromPosition(100, 100, 10), 1.0f);
    EXPECT_EQ(SliderValueFromPosition(100, 100, 0), 0.0f);
    // Past the end of the track.
    EXPECT_EQ(SliderValueFromPosition(300, 25, -400), 1.0f);
}

namespace
{
class UISliderTest : public ControlTest
{
protected:
    // A slider whose track is width x height with its bottom-left corner at (100, 100), and a
    // handle of the given size.
    UISlider* MakeSlider(float width, float height, float handleWidth, float handleHeight)
    {
        UISlider* slider = MakeWidget<UISlider>("Slider", 100, 100, width, height);
        Actor* handle = new Actor("Handle", TransformType::RectTransform);
        static_cast<RectTransform*>(handle->GetTransform())->SetSizeDelta(handleWidth, handleHeight);
        // The handle actor has neither parent nor UIDrag yet. SetHandleActor puts it under the
        // slider and sees to it that a UIDrag is there.
        slider->SetHandleActor(handle);
        // Set last, so that building the slider leaves no entries in mChanges.
        slider->mValueChangedCallback = [this](float value) { mChanges.push_back(value); };
        return slider;
    }

    // The slider must already have a handle, since GetHandle() is null without one.
    static RectTransform* HandleRect(UISlider* slider) { return slider->GetHandle()->GetRectTransform(); }

    std::vector<float> mChanges;
};
}

TEST_F(UISliderTest, SetValueClampsAndNotifiesRealChanges)
{
    UISlider* slider = MakeWidget<UISlider>("Slider", 0, 0, 100, 10);
    slider->mValueChangedCallback = [this](float value) { mChanges.push_back(value); };
    slider->SetValue(1.7f);
    EXPECT_EQ(slider->mValue, 1.0f);
    slider->SetValue(-0.2f);
    EXPECT_EQ(slider->mValue, 0.0f);
    slider->SetValue(0.5f);
    // A step of 5e-7 is too small to count as a change, so neither this call nor the next is
    // reported. Five calls leave three entries, and these hold the clamped values.
    slider->SetValue(0.5f + 5e-7f);
    slider->SetValue(0.5f);
    EXPECT_EQ(mChanges, (std::vector<float>{ 1.0f, 0.0f, 0.5f }));

    // The silent setter clamps as well; it only skips the callback.
    slider->SetValueSilently(2.0f);
    EXPECT_EQ(slider->mValue, 1.0f);
    EXPECT_EQ(mChanges.size(), 3u);

    // Without a handle the value stays and nothing moves.
    Frame();
    EXPECT_EQ(slider->mValue, 1.0f);
    EXPECT_EQ(slider->GetHandle(), nullptr);
}

TEST_F(UISliderTest, HandleFollowsTheValueInEveryOrientation)
{
    struct Case
    {
        SliderOrientation orientation;
        float width; float height; float handleWidth; float handleHeight;
        float value;
        // anchor is expected for both anchors and the pivot. With all three at the end where the
        // value is 0, an anchored position of 0 means value 0.
        Vector2 anchor; Vector2 axis; Vector2 position;
        // Handle's bottom-left corner in the window.
        Vector2 corner;
    };
    // The track starts at (100, 100). Top to bottom: 0.4 * 275 = 110, so the handle's top is at
    // 400 - 110 = 290 and its bottom at 265. Right to left: its right edge is at 300 - 45 = 255
    // and its left at 235.
    const Case cases[] = {
        { SliderOrientation::LeftToRight, 200, 20, 20, 20, 0.25f, Vector2(0, 0.5f), Vector2::UnitX, Vector2(45, 0), Vector2(145, 100) },
        { SliderOrientation::RightToLeft, 200, 20, 20, 20, 0.25f, Vector2(1, 0.5f), Vector2::UnitX, Vector2(-45, 0), Vector2(235, 100) },
        { SliderOrientation::BottomToTop, 20, 300, 20, 25, 0.4f, Vector2(0.5f, 0), Vector2::UnitY, Vector2(0, 110), Vector2(100, 210) },
        { SliderOrientation::TopToBottom, 20, 300, 20, 25, 0.4f, Vector2(0.5f, 1), Vector2::UnitY, Vector2(0, -110), Vector2(100, 265) },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        UISlider* slider = MakeSlider(c.width, c.height, c.handleWidth, c.handleHeight);
        // The orientation is changed after the handle was attached, so the handle's anchors, pivot
        // and drag axis have to be set anew.
        slider->SetOrientation(c.orientation);
        slider->SetValue(c.value);
        Frame();
        RectTransform* handle = HandleRect(slider);
        EXPECT_EQ(handle->GetAnchorMin(), c.anchor);
        EXPECT_EQ(handle->GetAnchorMax(), c.anchor);
        EXPECT_EQ(handle->GetPivot(), c.anchor);
        EXPECT_EQ(slider->GetHandle()->mDragAxis, c.axis);
        // The drag is held within the slider's own rectangle, which keeps the handle on the track.
        EXPECT_EQ(slider->GetHandle()->mBoundsRect, slider->GetRectTransform());
        EXPECT_EQ(handle->GetAnchoredPosition(), c.position);
        const Rect world = handle->GetWorldRect(false);
        EXPECT_EQ(Vector2(world.x, world.y), c.corner);

        // And back: the value read from the handle is the same.
        slider->SetValueFromHandle();
        EXPECT_NEAR(slider->mValue, c.value, 1e-6f);
        slider->GetOwner()->Destroy();
        Frame();
    }
}

TEST_F(UISliderTest, DraggingTheHandleSetsTheValue)
{
    UISlider* slider = MakeSlider(20, 300, 20, 25);
    slider->SetOrientation(SliderOrientation::TopToBottom);
    Frame();
    const Vector2 start = Center(HandleRect(slider));
    // At value 0 the handle hangs from the top of the track at 400 and reaches down to 375, so its
    // middle is at 387.5.
    EXPECT_EQ(start, Vector2(110, 387.5f));

    // The press is half a pixel below the middle. That does no harm to the result, because only
    // the mouse movement from here on counts: 387 to 287 is 100.
    MoveMouse(110, 387);
    Frame();
    SetLeftButton(true);
    Frame();
    ASSERT_TRUE(slider->GetHandle()->IsDragging());
    // Sideways movement is dropped by the vertical axis.
    MoveMouse(150, 337);
    Frame();
    MoveMouse(150, 287);
    Frame();
    // The slider reads its handle in its own update, the frame after the handle moved.
    Frame();
    // 100 pixels down out of 275, with no trace of the 40 pixels moved sideways.
    EXPECT_FLOAT_EQ(slider->mValue, 100.0f / 275.0f);
    EXPECT_EQ(HandleRect(slider)->GetAnchoredPosition(), Vector2(0, -100));
    ASSERT_FALSE(mChanges.empty());
    EXPECT_FLOAT_EQ(mChanges.back(), 100.0f / 275.0f);

    // Far past the bottom: the handle stops at the end of the track.
    MoveMouse(150, -500);
    Frame();
    // The first frame moves the handle to its limit, and the second lets the slider read it.
    Frame();
    EXPECT_EQ(slider->mValue, 1.0f);
    EXPECT_EQ(HandleRect(slider)->GetAnchoredPosition(), Vector2(0, -275));

    // Released: the handle follows the value again.
    SetLeftButton(false);
    Frame();
    EXPECT_FALSE(slider->GetHandle()->IsDragging());
    slider->SetValue(0.5f);
    Frame();
    // The value leads again: 0.5 * 275 = 137.5 down from the top, away from the -275 where the
    // drag had left the handle.
    EXPECT_EQ(HandleRect(slider)->GetAnchoredPosition(), Vector2(0, -137.5f));
}

TEST_F(UISliderTest, HandleActorKeepsItsDragWidget)
{
    UISlider* slider = MakeWidget<UISlider>("Slider", 0, 0, 100, 10);
    Actor* handle = new Actor("Handle", TransformType::RectTransform);
    // The actor brings its own UIDrag. SetHandleActor must take that one over and not add another,
    // which the count of one below confirms.
    UIDrag* drag = handle->AddComponent<UIDrag>();
    slider->SetHandleActor(handle);
    EXPECT_EQ(slider->GetHandle(), drag);
    EXPECT_EQ(handle->GetTransform()->GetParent(), slider->GetRectTransform());
    std::vector<UIDrag*> drags;
    handle->GetComponents<UIDrag>(drags, false);
    EXPECT_EQ(drags.size(), 1u);
}
