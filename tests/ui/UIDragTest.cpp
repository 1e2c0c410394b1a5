/*
 * Checks dragging from the bare projection up to a widget moved by a simulated mouse. Pointer and
 * button changes take effect when Frame runs, so a drag takes a frame to hover, one to press and
 * one to move. The tests then compare the widget's position, drag state and cursor, and release
 * the button before starting another drag on the same widget.
 */
#include "ControlTestSupport.h"
#include "UIDrag.h"

TEST(DragArithmeticTest, ProjectionOntoTheAxis)
{
    // The result is the axis times the dot product of delta and axis. For axis (2, 0) and delta
    // (5, 7) that is 10 * (2, 0) = (20, 0), so an axis of length 2 moves the widget 4 times as
    // far. A zero axis means free movement, not none.
    struct Case { Vector2 axis; Vector2 delta; Vector2 moved; };
    const Case cases[] = {
        { Vector2(0, 0), Vector2(5, 7), Vector2(5, 7) },
        { Vector2(1, 0), Vector2(5, 7), Vector2(5, 0) },
        { Vector2(0, 1), Vector2(5, 7), Vector2(0, 7) },
        // The axis is not normalised by the drag itself.
        { Vector2(2, 0), Vector2(5, 7), Vector2(20, 0) },
        { Vector2(0, -1), Vector2(5, -7), Vector2(0, -7) },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(ProjectDragDelta(c.delta, c.axis), c.moved) << c.axis.x << "," << c.axis.y;
    }
}

namespace
{
class UIDragTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A 40 by 40 widget at (100, 100), so its centre, where DragBy presses, starts at (120,
        // 120).
        mDrag = MakeWidget<UIDrag>("Drag", 100, 100, 40, 40);
    }

    // Presses on the drag, moves by (dx, dy) in one frame, and keeps holding.
    void DragBy(float dx, float dy)
    {
        const Vector2 start = Center(mDrag->GetRectTransform());
        MoveMouse(start);
        // The pointer gets a frame of its own over the widget before the button goes down, so the
        // press lands on a widget already hovered.
        Frame();
        SetLeftButton(true);
        Frame();
        MoveMouse(start.x + dx, start.y + dy);
        Frame();
    }

    UIDrag* mDrag = nullptr;
};
}

TEST_F(UIDragTest, MovesWithTheMouseAlongItsAxis)
{
    struct Case { Vector2 axis; Vector2 moved; };
    const Case cases[] = {
        { Vector2(0, 0), Vector2(5, 7) },
        { Vector2(1, 0), Vector2(5, 0) },
        { Vector2(2, 0), Vector2(20, 0) },
        { Vector2(0, 1), Vector2(0, 7) },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.axis.x << "," << c.axis.y);
        // The cases share one widget, which the previous case has moved; the expected position
        // counts from (100, 100) again.
        mDrag->GetRectTransform()->SetAnchoredPosition(100, 100);
        mDrag->mDragAxis = c.axis;
        DragBy(5, 7);
        EXPECT_TRUE(mDrag->IsDragging());
        EXPECT_EQ(mDrag->GetRectTransform()->GetAnchoredPosition(), Vector2(100, 100) + c.moved);
        // Without the release the button would still be down at the next DragBy, which would then
        // have no fresh press to start from.
        SetLeftButton(false);
        Frame();
        EXPECT_FALSE(mDrag->IsDragging());
    }
}

TEST_F(UIDragTest, MovementIsInTheParentsUnits)
{
    // A parent scaled by 2: a mouse movement of 10 pixels is 5 units.
    Actor* parent = new Actor("Scaled", TransformType::RectTransform);
    parent->GetTransform()->SetParent(mCanvas->GetOwner()->GetTransform());
    RectTransform* parentRect = static_cast<RectTransform*>(parent->GetTransform());
    Place(parentRect, 0, 0, 400, 300);
    parentRect->SetScale(Vector3(2, 2, 1));
    UIDrag* drag = UI::CreateWidgetActor<UIDrag>("Drag", parent);
    Place(drag->GetRectTransform(), 50, 50, 20, 20);

    const Vector2 start = Center(drag->GetRectTransform());
    MoveMouse(start);
    Frame();
    SetLeftButton(true);
    Frame();
    // (10, -20) pixels halve to (5, -10) units, so (50, 50) becomes (55, 40). Moving by raw pixels
    // would give (60, 30) and let the widget run ahead of the pointer.
    MoveMouse(start.x + 10, start.y - 20);
    Frame();
    EXPECT_EQ(drag->GetRectTransform()->GetAnchoredPosition(), Vector2(55, 40));
}

TEST_F(UIDragTest, BoundsKeepItInsideTheParent)
{
    Actor* parent = new Actor("Bounds", TransformType::RectTransform);
    parent->GetTransform()->SetParent(mCanvas->GetOwner()->GetTransform());
    RectTransform* bounds = static_cast<RectTransform*>(parent->GetTransform());
    Place(bounds, 200, 200, 200, 100);
    UIDrag* drag = UI::CreateWidgetActor<UIDrag>("Drag", parent);
    Place(drag->GetRectTransform(), 10, 10, 20, 20);
    drag->mBoundsRect = bounds;

    struct Case { Vector2 by; Vector2 corner; };
    // The bounds span 200 to 400 and 200 to 300, and the widget starts at 200 + 10 = 210 on both
    // axes. Its lower left corner can go no further than 400 - 20 = 380 and 300 - 20 = 280, which
    // keeps the whole widget inside. The last case stays clear of the bounds and moves the full
    // distance.
    const Case cases[] = {
        { Vector2(-100, 0), Vector2(200, 210) },
        { Vector2(0, -100), Vector2(210, 200) },
        { Vector2(500, 0), Vector2(380, 210) },
        { Vector2(0, 500), Vector2(210, 280) },
        { Vector2(30, 20), Vector2(240, 230) },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.by.x << "," << c.by.y);
        drag->GetRectTransform()->SetAnchoredPosition(10, 10);
        const Vector2 start = Center(drag->GetRectTransform());
        MoveMouse(start);
        Frame();
        SetLeftButton(true);
        Frame();
        MoveMouse(start + c.by);
        Frame();
        // The corner is read in world coordinates, since the anchored position counts from the
        // parent's corner.
        const Rect world = drag->GetRectTransform()->GetWorldRect(false);
        EXPECT_EQ(Vector2(world.x, world.y), c.corner);
        SetLeftButton(false);
        Frame();
    }
}

TEST_F(UIDragTest, ReleaseOutsideEndsTheDragInTheSameFrame)
{
    // A horizontal drag: the pointer can leave it upwards.
    mDrag->mDragAxis = Vector2::UnitX;
    // The pointer ends at (150, 320), well above the widget, which only followed it sideways by
    // 30. The drag must go on although the pointer is no longer over the widget.
    DragBy(30, 200);
    ASSERT_TRUE(mDrag->IsDragging());
    EXPECT_FALSE(mDrag->IsPointerOver());
    EXPECT_EQ(mDrag->GetRectTransform()->GetAnchoredPosition(), Vector2(130, 100));

    // Released in a frame that also moves the pointer: the movement counts, then the drag ends.
    SetLeftButton(false);
    // The widget's centre is now (150, 120), so the pointer goes to (170, 420), 20 to the right of
    // where it was. That takes the widget from 130 to 150.
    MoveMouse(Center(mDrag->GetRectTransform()) + Vector2(20, 300));
    Frame();
    EXPECT_FALSE(mDrag->IsDragging());
    EXPECT_EQ(mDrag->GetRectTransform()->GetAnchoredPosition(), Vector2(150, 100));
    // A movement with the button up must leave the widget where the drag ended.
    MoveMouse(10, 10);
    Frame();
    EXPECT_EQ(mDrag->GetRectTransform()->GetAnchoredPosition(), Vector2(150, 100));
}

TEST_F(UIDragTest, CursorFollowsHoverAndDrag)
{
    for(bool useHighlight : { true, false })
    {
        SCOPED_TRACE(useHighlight);
        mDrag->mUseHighlightCursor = useHighlight;
        mDrag->mDragAxis = Vector2::UnitX;
        mDrag->GetRectTransform()->SetAnchoredPosition(100, 100);
        // Parks the pointer away from the widget, so both rounds begin without a hover.
        MoveMouse(700, 550);
        Frame();
        // Hovers and presses without moving, which leaves the widget dragging in place.
        DragBy(0, 0);
        EXPECT_EQ(HighlightCursorShown(), useHighlight);
        EXPECT_EQ(DefaultCursorShown(), !useHighlight);
        // Off the widget while dragging (it only moves sideways): still the drag's cursor.
        MoveMouse(120, 550);
        Frame();
        EXPECT_TRUE(mDrag->IsDragging());
        EXPECT_EQ(HighlightCursorShown(), useHighlight);
        SetLeftButton(false);
        Frame();
        EXPECT_FALSE(mDrag->IsDragging());
        // The pointer is still off the widget, so once the drag ends nothing holds the highlight
        // cursor any longer.
        EXPECT_TRUE(DefaultCursorShown());
    }
}
