/*
 * Checks the scroll area in two layers: first the free functions that turn sizes and a normalized
 * value into pixels, then a live UIScrollRect driven by frames and simulated mouse input. The
 * fixture builds one area with a tall and a short item, so the tests share the same numbers: 300
 * visible, 750 of content and 450 of travel. Tests that scroll run a Frame() first, then change
 * the value or click an arrow. They compare the slider value, the scroll offset and the items'
 * anchored positions, which have to agree.
 */
#include "AssetManager.h"
#include "ControlTestSupport.h"
#include "UIButton.h"
#include "UIScrollRect.h"
#include "UISlider.h"

// A width whose whole part is odd grows by one and keeps its fraction: 15.5 has the whole part 15
// and becomes 16.5, not 16. Even widths and zero pass unchanged.
TEST(ScrollArithmeticTest, EvenScrollbarWidth)
{
    struct Case { float in; float out; };
    const Case cases[] = { { 15, 16 }, { 16, 16 }, { 15.5f, 16.5f }, { 0, 0 }, { 1, 2 } };
    for(const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(EvenScrollbarWidth(c.in), c.out) << c.in;
    }
}

TEST(ScrollArithmeticTest, OffsetAndHandle)
{
    // The offset is the value times the travel, content minus visible: 750 - 300 = 450, so 16/450
    // gives 16. Content that fits must give 0; without that rule, 200 in a view of 300 at 0.5
    // would give -50.
    struct Case { float visible; float content; float value; float offset; };
    const Case cases[] = {
        { 300, 750, 0.0f, 0 },
        { 300, 750, 1.0f, 450 },
        { 300, 750, 16.0f / 450.0f, 16 },
        { 300, 300, 1.0f, 0 },
        { 300, 200, 0.5f, 0 },
    };
    for(const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(ScrollOffsetForValue(c.visible, c.content, c.value), c.offset) << c.content << " " << c.value;
    }
    // The handle covers the same share of the track as the view does of the content: 300/750 =
    // 0.4, and 0.4 * 268 = 107.2.
    EXPECT_FLOAT_EQ(ScrollHandleHeight(300, 750, 268), 300.0f / 750.0f * 268.0f);
}

namespace
{
class UIScrollRectTest : public ControlTest
{
protected:
    void SetUp() override
    {
        // The 15 x 16 size carries into later expectations: the bar starts 15 wide, and two arrows
        // of 16 take 32 from its 300, leaving a track of 268.
        WriteImage("S_SLIDER_UPARROW.BMP", 15, 16);
        WriteImage("S_SLIDER_DWNARROW.BMP", 15, 16);
        ControlTest::SetUp();

        // 200 x 300 with its bottom-left corner at (100, 100); one item hanging from its top
        // that reaches 750 below it, and a short one above it.
        mArea = new UIScrollRect(mCanvas->GetOwner());
        Place(static_cast<RectTransform*>(mArea->GetTransform()), 100, 100, 200, 300);
        mTall = AddItem("Tall", 0, 750);
        // Short covers 10 to 30 below the area's top, inside Tall's span, so it decides the
        // content height only while Tall is inactive.
        mShort = AddItem("Short", -10, 20);
    }

    // y places the item's top edge relative to the area's top and counts upwards, so a negative y
    // hangs the item lower.
    RectTransform* AddItem(const char* name, float y, float height)
    {
        Actor* item = new Actor(name, TransformType::RectTransform);
        item->GetTransform()->SetParent(mArea->GetTransform());
        RectTransform* rect = static_cast<RectTransform*>(item->GetTransform());
        rect->SetAnchor(AnchorPreset::TopLeft, true);
        rect->SetAnchoredPosition(0, y);
        rect->SetSizeDelta(100, height);
        return rect;
    }

    // Searches only the direct children of the scrollbar actor, by actor name, and returns null
    // when none matches.
    UIButton* FindButton(const char* name)
    {
        for(Transform* child : mArea->GetScrollbarActor()->GetTransform()->GetChildren())
        {
            if(child->GetOwner()->GetName() == name)
            {
                return child->GetOwner()->GetComponent<UIButton>();
            }
        }
        return nullptr;
    }

    // Hovering, pressing and releasing each get a frame of their own, so that the button sees
    // every mouse state. The button must not be null.
    void Click(UIButton* button)
    {
        MoveMouse(Center(button->GetRectTransform()));
        Frame();
        SetLeftButton(true);
        Frame();
        SetLeftButton(false);
        Frame();
    }

    UIScrollRect* mArea = nullptr;
    RectTransform* mTall = nullptr;
    RectTransform* mShort = nullptr;
};
}

TEST_F(UIScrollRectTest, BuiltWithAScrollbarAtTheRightEdge)
{
    EXPECT_EQ(mArea->GetName(), "ScrollRect");
    EXPECT_EQ(mArea->GetTransform()->GetParent(), mCanvas->GetOwner()->GetTransform());
    RectTransform* bar = static_cast<RectTransform*>(mArea->GetScrollbarActor()->GetTransform());
    EXPECT_EQ(mArea->GetScrollbarActor()->GetName(), "Scrollbar");
    EXPECT_EQ(bar->GetAnchorMin(), Vector2(1, 0));
    EXPECT_EQ(bar->GetAnchorMax(), Vector2(1, 1));
    EXPECT_EQ(mArea->GetScrollbarWidth(), 15);
    EXPECT_EQ(mArea->GetScrollbarBacking()->GetRect().height, 300 - 32);
    // No frame has run in this test, so the handle still has its starting height of 25 and not the
    // 107.2 that fits the content.
    EXPECT_EQ(mArea->GetScrollbarHandle()->GetSizeDelta(), Vector2(15, 25));
    EXPECT_EQ(mArea->GetScrollbarSlider()->GetOrientation(), SliderOrientation::TopToBottom);
    EXPECT_EQ(mArea->GetScrollbarSlider()->mValue, 0.0f);
    ASSERT_NE(FindButton("UpButton"), nullptr);
    ASSERT_NE(FindButton("DownButton"), nullptr);

    mArea->SetScrollbarWidth(15);
    // The setter makes the width even, whereas the width taken from the arrow image at
    // construction stayed at 15.
    EXPECT_EQ(mArea->GetScrollbarWidth(), 16);
    EXPECT_EQ(mArea->GetScrollbarHandle()->GetSizeDelta().x, 16);
}

TEST_F(UIScrollRectTest, ContentHeightAndHandleSize)
{
    EXPECT_EQ(mArea->GetScrollRectHeight(), 300);
    EXPECT_EQ(mArea->GetContentHeight(), 750);
    Frame();
    EXPECT_FALSE(mArea->GetContentFits());
    EXPECT_TRUE(mArea->GetScrollbarHandle()->GetOwner()->IsActive());
    EXPECT_FLOAT_EQ(mArea->GetScrollbarHandle()->GetSizeDelta().y, 300.0f / 750.0f * 268.0f);

    // Inactive content does not count.
    mTall->GetOwner()->SetActive(false);
    // With Tall out of the count, Short's lower edge is the deepest: 10 + 20 = 30.
    EXPECT_EQ(mArea->GetContentHeight(), 30);
    mTall->GetOwner()->SetActive(true);
}

TEST_F(UIScrollRectTest, ValueMovesTheContentUp)
{
    Frame();
    struct Case { float value; float offset; };
    // The values go from the end back to 0 to show that the offset is set from the value and not
    // added up. 2.0 is clamped to 1 and so gives 450 again.
    const Case cases[] = { { 1.0f, 450 }, { 0.5f, 225 }, { 0.0f, 0 }, { 2.0f, 450 } };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        mArea->SetNormalizedScrollValue(c.value);
        EXPECT_FLOAT_EQ(mArea->GetScrollOffset().y, c.offset);
        EXPECT_EQ(mTall->GetAnchoredPosition(), Vector2(0, c.offset));
        EXPECT_EQ(mShort->GetAnchoredPosition(), Vector2(0, -10 + c.offset));
        // The scrollbar itself never moves.
        EXPECT_EQ(static_cast<RectTransform*>(mArea->GetScrollbarActor()->GetTransform())->GetAnchoredPosition(), Vector2(0, 0));
        // The measured height must not depend on the scroll position. If it did, scrolling would
        // change the travel that the next offset is worked out from.
        EXPECT_EQ(mArea->GetContentHeight(), 750);
    }
}

TEST_F(UIScrollRectTest, ArrowsStepSixteen)
{
    Frame();
    Click(FindButton("DownButton"));
    // An arrow moves the content by 16 pixels, so the step in value depends on the travel: 16 of
    // 450 here.
    EXPECT_FLOAT_EQ(mArea->GetScrollbarSlider()->mValue, 16.0f / 450.0f);
    EXPECT_FLOAT_EQ(mArea->GetScrollOffset().y, 16);
    EXPECT_EQ(mTall->GetAnchoredPosition(), Vector2(0, 16));
    Click(FindButton("DownButton"));
    EXPECT_FLOAT_EQ(mArea->GetScrollOffset().y, 32);
    Click(FindButton("UpButton"));
    EXPECT_FLOAT_EQ(mArea->GetScrollOffset().y, 16);
    Click(FindButton("UpButton"));
    // The content stands at 16 before these two clicks; the first brings it to 0 and the second
    // has to stop there.
    Click(FindButton("UpButton"));
    EXPECT_EQ(mArea->GetScrollbarSlider()->mValue, 0.0f);
    EXPECT_FLOAT_EQ(mArea->GetScrollOffset().y, 0);

    // Nothing to scroll: the arrows do nothing.
    mTall->SetSizeDelta(100, 100);
    Frame();
    ASSERT_TRUE(mArea->GetContentFits());
    Click(FindButton("DownButton"));
    EXPECT_EQ(mArea->GetScrollbarSlider()->mValue, 0.0f);
    EXPECT_EQ(mTall->GetAnchoredPosition(), Vector2(0, 0));
}

TEST_F(UIScrollRectTest, ShrunkContentReturnsToItsPlace)
{
    Frame();
    mArea->SetNormalizedScrollValue(1.0f);
    ASSERT_EQ(mTall->GetAnchoredPosition(), Vector2(0, 450));

    // The content shrinks while scrolled to the end. At 200 it fits in 300, so the next frame has
    // to take back the whole 450 as well as reset the value.
    mTall->SetSizeDelta(100, 200);
    Frame();
    EXPECT_TRUE(mArea->GetContentFits());
    EXPECT_FALSE(mArea->GetScrollbarHandle()->GetOwner()->IsActive());
    EXPECT_EQ(mArea->GetScrollbarSlider()->mValue, 0.0f);
    EXPECT_EQ(mArea->GetScrollOffset(), Vector2(0, 0));
    EXPECT_EQ(mTall->GetAnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(mShort->GetAnchoredPosition(), Vector2(0, -10));
}

TEST_F(UIScrollRectTest, ReapplyingTheSameValueDoesNotScrollTwice)
{
    Frame();
    mArea->SetNormalizedScrollValue(1.0f);
    // Late joins after the scroll and has not been shifted. Were the same value applied again as a
    // fresh move, Late would land at 350 and Tall at 900.
    RectTransform* late = AddItem("Late", -100, 10);
    mArea->SetNormalizedScrollValue(1.0f);
    EXPECT_EQ(mTall->GetAnchoredPosition(), Vector2(0, 450));
    EXPECT_EQ(late->GetAnchoredPosition(), Vector2(0, -100));
}

TEST_F(UIScrollRectTest, TheWheelDoesNothing)
{
    Frame();
    // The point lies inside the area, which spans 100 to 300 across and 100 to 400 up, so the
    // wheel turns over the content.
    MoveMouse(150, 250);
    for(float wheel : { 1.0f, -1.0f, -2.0f })
    {
        TurnWheel(wheel);
        Frame();
    }
    EXPECT_EQ(mArea->GetScrollbarSlider()->mValue, 0.0f);
    EXPECT_EQ(mTall->GetAnchoredPosition(), Vector2(0, 0));
}
