/*
 * Checks the scrollbar on its own: how textures set its size, how a value reaches the handle and
 * the owner, and how arrows and dragging report back. MakeScrollbar wires the three callbacks to a
 * log and two counters in the fixture, so a test can compare what the owner was told with what the
 * scrollbar holds. Textures are fixture members that the parameters only point to. The bar is
 * stretched over a canvas 600 high, which is where the track lengths come from.
 */
#include <vector>

#include "ControlTestSupport.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIDrag.h"
#include "UIScrollbar.h"
#include "UISlider.h"

namespace
{
class UIScrollbarTest : public ControlTest
{
protected:
    // The callbacks are set after the component is added, so nothing reported during construction
    // reaches the log. They capture the fixture, which has to outlive any call to them.
    UIScrollbar* MakeScrollbar(const UIScrollbarParams& params)
    {
        Actor* actor = new Actor("Scrollbar", TransformType::RectTransform);
        actor->GetTransform()->SetParent(mCanvas->GetOwner()->GetTransform());
        UIScrollbar* scrollbar = actor->AddComponent<UIScrollbar>(params);
        scrollbar->mValueChangedCallback = [this](float value) { mValues.push_back(value); };
        scrollbar->mDecreaseValueCallback = [this] { ++mDecreases; };
        scrollbar->mIncreaseValueCallback = [this] { ++mIncreases; };
        return scrollbar;
    }

    // Backing and arrows differ in size so that a result shows its source: width 12 or 16, and
    // arrow heights 10 and 14, which together take 24 from the track.
    Texture mDecreaseUp = Texture(16, 10, Texture::Format::RGBA);
    Texture mDecreaseDown = Texture(16, 10, Texture::Format::RGBA);
    Texture mIncreaseUp = Texture(16, 14, Texture::Format::RGBA);
    Texture mBacking = Texture(12, 8, Texture::Format::RGBA);
    std::vector<float> mValues;
    int mDecreases = 0;
    int mIncreases = 0;
};
}

TEST_F(UIScrollbarTest, WidthAndTrackFromTheTextures)
{
    struct Case { const char* name; bool backing; bool decrease; bool increase; float width; float trackHeight; };
    // The width comes from the track texture (12), else from the top arrow (16), else it is 32.
    // The bottom arrow has no say in it: alone it leaves the width at 32, though its height still
    // shortens the track to 586.
    const Case cases[] = {
        { "all", true, true, true, 12, 600 - 24 },
        { "no track texture", false, true, true, 16, 600 - 24 },
        { "only the bottom arrow", false, false, true, 32, 600 - 14 },
        { "nothing", false, false, false, 32, 600 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UIScrollbarParams params;
        params.backingTexture = c.backing ? &mBacking : nullptr;
        params.decreaseValueUpTexture = c.decrease ? &mDecreaseUp : nullptr;
        params.increaseValueUpTexture = c.increase ? &mIncreaseUp : nullptr;
        UIScrollbar* scrollbar = MakeScrollbar(params);
        RectTransform* rect = scrollbar->GetRectTransform();
        EXPECT_EQ(rect->GetAnchorMin(), Vector2(1, 0));
        EXPECT_EQ(rect->GetAnchorMax(), Vector2(1, 1));
        EXPECT_EQ(rect->GetPivot(), Vector2(1, 0.5f));
        // The anchors span the parent's full height, so a height delta of 0 means exactly as tall
        // as the canvas.
        EXPECT_EQ(rect->GetSizeDelta(), Vector2(c.width, 0));
        EXPECT_EQ(scrollbar->GetBacking()->GetRect().height, c.trackHeight);

        // The handle spans the track's width, 25 high, hanging from the top.
        RectTransform* handle = scrollbar->GetHandle()->GetRectTransform();
        EXPECT_EQ(handle->GetSizeDelta(), Vector2(c.width, 25));
        EXPECT_EQ(handle->GetAnchorMin(), Vector2(0.5f, 1));
        EXPECT_EQ(scrollbar->GetSlider()->GetOrientation(), SliderOrientation::TopToBottom);
        EXPECT_EQ(scrollbar->GetDecreaseValueButton()->GetRectTransform()->GetAnchorMin(), Vector2(0.5f, 1));
        EXPECT_EQ(scrollbar->GetIncreaseValueButton()->GetRectTransform()->GetAnchorMin(), Vector2(0.5f, 0));
        scrollbar->GetOwner()->Destroy();
        Frame();
    }
}

// Unlike a bare UISlider, which reports only real changes, the scrollbar reports each SetValue
// call. Comparing the whole log also catches a value that is reported twice, once by the slider
// and once by the bar.
TEST_F(UIScrollbarTest, SetValueAlwaysNotifiesOnce)
{
    UIScrollbar* scrollbar = MakeScrollbar(UIScrollbarParams());
    scrollbar->SetValue(0.25f);
    EXPECT_EQ(mValues, std::vector<float>{ 0.25f });
    // Unchanged: the owner still hears of it, once.
    scrollbar->SetValue(0.25f);
    EXPECT_EQ(mValues, (std::vector<float>{ 0.25f, 0.25f }));
    // The silent setter stores the value but must leave the log at its two entries.
    scrollbar->SetValueSilently(0.75f);
    EXPECT_EQ(scrollbar->GetValue(), 0.75f);
    EXPECT_EQ(mValues.size(), 2u);
}

TEST_F(UIScrollbarTest, ValueMovesTheHandleDownTheTrack)
{
    UIScrollbarParams params;
    params.decreaseValueUpTexture = &mDecreaseUp;
    params.increaseValueUpTexture = &mIncreaseUp;
    UIScrollbar* scrollbar = MakeScrollbar(params);
    // The normalized size is a share of the track, so 0.5 of 576 gives 288. SetHandleSize below
    // replaces it with a height in pixels.
    scrollbar->SetHandleNormalizedSize(0.5f);
    const float track = 600 - 24;
    EXPECT_EQ(scrollbar->GetHandle()->GetRectTransform()->GetSizeDelta().y, track / 2);
    scrollbar->SetHandleSize(40);

    // top is the handle's upper edge. A handle of 40 leaves 576 - 40 = 536 of travel, so the edge
    // goes from 588 at value 0 to 320 at 0.5 and 52 at 1. Centring leaves 12 free at both ends,
    // although the arrows are 10 and 14 high.
    struct Case { float value; float top; };
    // The track is centred in the bar: it runs from 12 to 588.
    const Case cases[] = {
        { 0.0f, 588 },
        { 1.0f, 12 + 40 },
        { 0.5f, 588 - (track - 40) / 2 },
    };
    for(const Case& c : cases)
    {
        scrollbar->SetValue(c.value);
        Frame();
        const Rect handle = scrollbar->GetHandle()->GetRectTransform()->GetWorldRect(false);
        EXPECT_FLOAT_EQ(handle.y + handle.height, c.top) << c.value;
    }
}

TEST_F(UIScrollbarTest, ArrowsCallTheirCallbacksWhileUsable)
{
    UIScrollbarParams params;
    params.decreaseValueUpTexture = &mDecreaseUp;
    params.decreaseValueDownTexture = &mDecreaseDown;
    params.increaseValueUpTexture = &mIncreaseUp;
    UIScrollbar* scrollbar = MakeScrollbar(params);

    // Each mouse state gets its own frame, or the press and the release would not be seen as
    // separate steps.
    auto click = [this](UIButton* button) {
        MoveMouse(Center(button->GetRectTransform()));
        Frame();
        SetLeftButton(true);
        Frame();
        SetLeftButton(false);
        Frame();
    };
    click(scrollbar->GetDecreaseValueButton());
    EXPECT_EQ(mDecreases, 1);
    click(scrollbar->GetIncreaseValueButton());
    click(scrollbar->GetIncreaseValueButton());
    EXPECT_EQ(mIncreases, 2);

    scrollbar->SetCanInteract(false);
    EXPECT_FALSE(scrollbar->GetHandle()->GetOwner()->IsActive());
    EXPECT_FALSE(scrollbar->GetSlider()->IsEnabled());
    EXPECT_FALSE(scrollbar->GetDecreaseValueButton()->CanInteract());
    click(scrollbar->GetDecreaseValueButton());
    // Calls the handler directly, past the button, to show that the scrollbar itself also refuses
    // while it cannot interact.
    scrollbar->OnIncreaseValueButtonPressed();
    EXPECT_EQ(mDecreases, 1);
    EXPECT_EQ(mIncreases, 2);

    scrollbar->SetCanInteract(true);
    click(scrollbar->GetDecreaseValueButton());
    EXPECT_EQ(mDecreases, 2);
}

TEST_F(UIScrollbarTest, DraggingTheHandleReportsTheValue)
{
    // Without textures the track is the full 600, and the handle of 25 leaves 575 of travel.
    UIScrollbar* scrollbar = MakeScrollbar(UIScrollbarParams());
    Frame();
    const Vector2 start = Center(scrollbar->GetHandle()->GetRectTransform());
    MoveMouse(start);
    Frame();
    SetLeftButton(true);
    Frame();
    EXPECT_TRUE(scrollbar->IsHandleBeingDragged());
    // Down is the direction of rising value here, so 115 of 575 has to give 0.2.
    MoveMouse(start.x, start.y - 115);
    Frame();
    // The handle moves in one frame and the slider reads it in the next, so one frame would be too
    // few.
    Frame();
    ASSERT_FALSE(mValues.empty());
    EXPECT_FLOAT_EQ(mValues.back(), 115.0f / 575.0f);
    SetLeftButton(false);
    Frame();
    EXPECT_FALSE(scrollbar->IsHandleBeingDragged());
}

TEST_F(UIScrollbarTest, TheWheelDoesNothing)
{
    UIScrollbar* scrollbar = MakeScrollbar(UIScrollbarParams());
    scrollbar->SetValue(0.5f);
    // Drops the entry made by SetValue, so that the final check covers the wheel alone. Starting
    // from 0.5 leaves room for a change in either direction to show.
    mValues.clear();
    MoveMouse(Center(scrollbar->GetRectTransform()));
    for(float wheel : { 1.0f, -1.0f, -3.0f })
    {
        TurnWheel(wheel);
        Frame();
    }
    EXPECT_EQ(scrollbar->GetValue(), 0.5f);
    EXPECT_TRUE(mValues.empty());
}
