/*
 * Puts shapes straight into the layers of the overview and the detail view, then feeds pointer
 * positions and button states one frame at a time and checks what the map state makes of them. A
 * press picks a shape and a kind of drag from where it lands: near an outline it resizes, inside
 * it moves, outside a selected rectangle or hexagram it turns, and away from any shape it pans the
 * detail map. Later frames with the button held carry the drag on, and a frame without it ends the
 * drag but keeps the selection. Changes made on the overview are expected in the detail view at
 * four times the size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MapTestSupport.h"
#include "Matrix3.h"
#include "Material.h"
#include "UIImage.h"

namespace
{
    // Shapes on the overview, moved, resized and turned by mouse drags injected frame by frame.
    class MapDragTest : public MapTest
    {
    protected:
        // A shape in both views, the detail one converted.
        void AddCircle(const Vector2& center, float radius)
        {
            // The shape goes to both layers in the same call, so that one index stands for the
            // same shape in both views.
            mState.mZoomedOutView.mCircles->Add(center, radius);
            mState.mZoomedInView.mCircles->Add(MapState::ToZoomedInPoint(center), MapState::ToZoomedInDistance(radius));
        }
        void AddRectangle(const Vector2& center, const Vector2& size, float angle)
        {
            mState.mZoomedOutView.mRectangles->Add(center, size, angle);
            // The size goes through the point conversion too. This works because the two views
            // share their origin, so the conversion only scales each axis. The angle is the same
            // in both views.
            mState.mZoomedInView.mRectangles->Add(MapState::ToZoomedInPoint(center), MapState::ToZoomedInPoint(size), angle);
        }
        void AddHexagram(const Vector2& center, float radius, float angle)
        {
            mState.mZoomedOutView.mHexagrams->Add(center, radius, angle);
            mState.mZoomedInView.mHexagrams->Add(MapState::ToZoomedInPoint(center), MapState::ToZoomedInDistance(radius), angle);
        }

        // A press and release at one place.
        void Click(const Vector2& p, uint32_t button = 1)
        {
            // The frame without a button comes first so that the next one counts as a fresh press
            // at this place, not as a button held since an earlier frame. The last frame releases
            // it, so that the next call starts clean.
            OverviewFrame(p, 0);
            OverviewFrame(p, button);
            OverviewFrame(p, 0);
        }

        // Reads the colour of a whole layer, not of one shape. A material without uColor gives
        // Color32::Clear, so the comparison fails in place of a null pointer being read.
        template<typename T>
        static Color32 ColorOf(T* layer)
        {
            const Color32* color = layer->GetMaterial().GetColor("uColor");
            return color != nullptr ? *color : Color32::Clear;
        }

        static void ExpectNear(const Vector2& a, const Vector2& b, float tolerance = 1e-3f)
        {
            EXPECT_NEAR(a.x, b.x, tolerance);
            EXPECT_NEAR(a.y, b.y, tolerance);
        }

        Vector2 DetailMapPosition() const
        {
            // The cast is unchecked: the image's owner must have a RectTransform.
            return static_cast<RectTransform*>(mState.mZoomedInView.mMapImage->GetOwner()->GetTransform())->GetAnchoredPosition();
        }

        // Expected layer colours: black while a shape of the layer is selected, green otherwise.
        const Color32 kBlack { 0, 0, 0, 255 };
        const Color32 kGreen { 0, 255, 0, 255 };
    };

    TEST_F(MapDragTest, ADragFromInsideAShapeSelectsAndMovesItAtOnce)
    {
        AddCircle(Vector2(100.0f, 100.0f), 40.0f);
        OverviewFrame(Vector2(90.0f, 100.0f), 0);
        // The press is 10 units left of the centre, and that offset has to last through the drag:
        // the pointer ends at 150, 130 and the centre at 160, 130, not under the pointer.
        OverviewFrame(Vector2(90.0f, 100.0f), 1);
        EXPECT_EQ(mState.mSelectedCircleIndex, 0);
        EXPECT_EQ(mState.mDragState, MapDragState::Move);
        EXPECT_EQ(ColorOf(mState.mZoomedOutView.mCircles), kBlack);
        // The move is split over two frames, (30, 20) and then (30, 10), so it also shows that the
        // steps add up to (60, 30).
        OverviewFrame(Vector2(120.0f, 120.0f), 1);
        OverviewFrame(Vector2(150.0f, 130.0f), 1);
        OverviewFrame(Vector2(150.0f, 130.0f), 0);
        ASSERT_EQ(mState.mZoomedOutView.mCircles->GetShapes().size(), 1u);
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].center, Vector2(160.0f, 130.0f));
        EXPECT_FLOAT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].radius, 40.0f);
        ExpectNear(mState.mZoomedInView.mCircles->GetShapes()[0].center, Vector2(640.0f, 520.0f));
        // The detail map stayed where it was.
        EXPECT_EQ(DetailMapPosition(), Vector2::Zero);
        EXPECT_EQ(mState.mDragState, MapDragState::None);
        EXPECT_EQ(mState.mSelectedCircleIndex, 0);
    }

    TEST_F(MapDragTest, APressOnAShapeStartsTheDragItOffersThere)
    {
        // Unselected shapes each time; the press selects and starts the drag in one.
        const struct
        {
            const char* what;
            // With this flag set, a press on the square's edge or inside it selects the square but
            // starts no resize or move.
            bool aries;
            Vector2 pointer;
            MapDragState drag;
            // The index expected in each layer after the press; -1 means that nothing is selected
            // there.
            int circle;
            int rectangle;
        } cases[] = {
            { "circle outline", false, { 140.0f, 100.0f }, MapDragState::Scale, 0, -1 },
            { "inside the circle", false, { 110.0f, 110.0f }, MapDragState::Move, 0, -1 },
            { "square edge", false, { 280.0f, 250.0f }, MapDragState::Scale, -1, 0 },
            { "inside the square", false, { 260.0f, 260.0f }, MapDragState::Move, -1, 0 },
            // Once sized, the square is selected but neither moved nor resized.
            { "inside the sized square", true, { 260.0f, 260.0f }, MapDragState::Selected, -1, 0 },
            { "edge of the sized square", true, { 280.0f, 250.0f }, MapDragState::Selected, -1, 0 },
            { "on no shape", false, { 200.0f, 20.0f }, MapDragState::Pan, -1, -1 },
        };
        // The circle's outline passes through x = 140 at its centre's height, and the square's
        // right edge lies at x = 250 + 30 = 280. The pointers in the table are taken from these.
        AddCircle(Vector2(100.0f, 100.0f), 40.0f);
        AddRectangle(Vector2(250.0f, 250.0f), Vector2(60.0f, 60.0f), 0.0f);
        for(const auto& c : cases)
        {
            if(c.aries)
            {
                gGameProgress.mGameFlags.Set("Aries");
            }
            else
            {
                // The progress is global, so without this the flag set for one case would carry
                // over into the next.
                gGameProgress.mGameFlags.Clear("Aries");
            }
            // Selection outlasts a release, so it is dropped here to make the press itself do the
            // selecting.
            mState.ClearShapeSelection();
            OverviewFrame(c.pointer, 0);
            OverviewFrame(c.pointer, 1);
            EXPECT_EQ(mState.mDragState, c.drag) << c.what;
            EXPECT_EQ(mState.mSelectedCircleIndex, c.circle) << c.what;
            EXPECT_EQ(mState.mSelectedRectangleIndex, c.rectangle) << c.what;
            OverviewFrame(c.pointer, 0);
        }
        // A press inside the selected circle drags it even where another shape lies over it.
        mState.ClearShapeSelection();
        AddCircle(Vector2(100.0f, 100.0f), 10.0f);
        // This point is 30 units from the shared centre, inside the circle of radius 40 and well
        // outside the one of radius 10, so the click can only mean the first circle.
        Click(Vector2(100.0f, 130.0f));
        ASSERT_EQ(mState.mSelectedCircleIndex, 0);
        Drag(Vector2(100.0f, 105.0f), Vector2(100.0f, 115.0f));
        ASSERT_EQ(mState.mZoomedOutView.mCircles->GetShapes().size(), 1u);
        // Only the distance dragged counts: 10 units up from y = 100, although the press was 5
        // units above the centre.
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].center, Vector2(100.0f, 110.0f));
        EXPECT_FLOAT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].radius, 40.0f);
    }

    TEST_F(MapDragTest, CircleMovesFromInsideAndResizesFromItsOutline)
    {
        AddCircle(Vector2(100.0f, 100.0f), 40.0f);
        // A click on the outline selects the circle. The pointer doesn't move, so the radius is
        // still 40 for the drags below.
        Click(Vector2(140.0f, 100.0f));

        Drag(Vector2(100.0f, 100.0f), Vector2(120.0f, 90.0f));
        ASSERT_EQ(mState.mZoomedOutView.mCircles->GetShapes().size(), 1u);
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].center, Vector2(120.0f, 90.0f));
        ExpectNear(mState.mZoomedInView.mCircles->GetShapes()[0].center, Vector2(480.0f, 360.0f));
        EXPECT_NEAR(mState.mZoomedInView.mCircles->GetShapes()[0].radius, 160.0f, 1e-3f);

        // On the outline (2 units outside it) the drag resizes: the outline keeps its
        // distance from the pointer.
        Drag(Vector2(162.0f, 90.0f), Vector2(180.0f, 90.0f));
        // The pointer goes from 42 to 60 units from the centre, so the radius grows by the same
        // 18, from 40 to 58. Setting it to the pointer's distance would give 60 and make the
        // outline jump at the press.
        EXPECT_FLOAT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].radius, 58.0f);
        EXPECT_NEAR(mState.mZoomedInView.mCircles->GetShapes()[0].radius, 232.0f, 1e-3f);
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].center, Vector2(120.0f, 90.0f));
        EXPECT_EQ(mState.mSelectedCircleIndex, 0);
    }

    // The limit itself is outside the band. At 42 units from the centre, radius 39.5 leaves a gap
    // of exactly 2.5 and pans, while 39.6 leaves 2.4 and resizes. At 37 units, 39.5 moves and 39.4
    // resizes. The band goes before the interior: with radius 2 even the centre is near enough to
    // the outline to resize.
    TEST_F(MapDragTest, CircleOutlineBandIsTwoAndAHalfUnits)
    {
        // The pointer is in whole pixels: the radius sets the gap to the outline. Inside
        // the band a press resizes, inside the circle it moves, outside it pans.
        const struct
        {
            float radius;
            Vector2 pointer;
            MapDragState drag;
        } cases[] = {
            { 39.5f, { 142.0f, 100.0f }, MapDragState::Pan },
            { 39.6f, { 142.0f, 100.0f }, MapDragState::Scale },
            { 39.5f, { 100.0f, 63.0f }, MapDragState::Move },
            { 39.4f, { 100.0f, 63.0f }, MapDragState::Scale },
            // The centre is a radius away from the outline.
            { 40.0f, { 100.0f, 100.0f }, MapDragState::Move },
            { 2.0f, { 100.0f, 100.0f }, MapDragState::Scale },
        };
        for(const auto& c : cases)
        {
            mState.ClearShapeSelection();
            mState.mZoomedOutView.mCircles->Clear();
            // The radius is what varies here, so the circle is replaced for each case. Nothing is
            // checked in the detail view, and the circle isn't added there.
            mState.mZoomedOutView.mCircles->Add(Vector2(100.0f, 100.0f), c.radius);
            OverviewFrame(c.pointer, 0);
            OverviewFrame(c.pointer, 1);
            EXPECT_EQ(mState.mDragState, c.drag) << c.radius << " at " << c.pointer.x << ", " << c.pointer.y;
            // A press that pans has hit no shape, so it must leave the selection empty.
            EXPECT_EQ(mState.mSelectedCircleIndex, c.drag == MapDragState::Pan ? -1 : 0) << c.radius;
            OverviewFrame(c.pointer, 0);
        }
    }

    TEST_F(MapDragTest, PressWithoutMovingStillLeavesOnlyTheSelectedShape)
    {
        AddCircle(Vector2(100.0f, 100.0f), 40.0f);
        AddCircle(Vector2(200.0f, 200.0f), 30.0f);
        // The second circle starts at index 1. Pressing inside it removes the first circle from
        // both layers, even though the pointer doesn't move between press and release.
        Click(Vector2(200.0f, 200.0f));
        ASSERT_EQ(mState.mZoomedOutView.mCircles->GetShapes().size(), 1u);
        ASSERT_EQ(mState.mZoomedInView.mCircles->GetShapes().size(), 1u);
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].center, Vector2(200.0f, 200.0f));
        EXPECT_FLOAT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].radius, 30.0f);
        // The index follows the shape to the front of its layer, so the next drag still moves it.
        EXPECT_EQ(mState.mSelectedCircleIndex, 0);
        Drag(Vector2(200.0f, 200.0f), Vector2(210.0f, 200.0f));
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].center, Vector2(210.0f, 200.0f));
    }

    TEST_F(MapDragTest, RectangleMovesResizesAndTurns)
    {
        AddRectangle(Vector2(170.0f, 170.0f), Vector2(100.0f, 60.0f), 0.0f);
        // The right edge is at x = 170 + 50 = 220, so this click selects the rectangle by its edge
        // without changing it.
        Click(Vector2(220.0f, 170.0f));
        EXPECT_EQ(mState.mSelectedRectangleIndex, 0);
        EXPECT_EQ(ColorOf(mState.mZoomedOutView.mRectangles), kBlack);

        // Edge: the edge held follows the pointer, and the other sides move as far.
        Drag(Vector2(220.0f, 170.0f), Vector2(230.0f, 170.0f));
        UIRectangle r = mState.mZoomedOutView.mRectangles->GetShapes()[0];
        // The right edge goes out by 10 and the other three sides do too, so both the width and
        // the height grow by 20: 100 x 60 becomes 120 x 80. The centre stays in place.
        ExpectNear(r.size, Vector2(120.0f, 80.0f));
        ExpectNear(mState.mZoomedInView.mRectangles->GetShapes()[0].size, Vector2(480.0f, 320.0f));

        // Inside: moves.
        Drag(Vector2(170.0f, 170.0f), Vector2(160.0f, 180.0f));
        r = mState.mZoomedOutView.mRectangles->GetShapes()[0];
        EXPECT_EQ(r.center, Vector2(160.0f, 180.0f));

        // Outside: a quarter turn counter-clockwise about the centre.
        Drag(Vector2(240.0f, 180.0f), Vector2(160.0f, 260.0f), 8);
        // The turn follows the pointer's direction as seen from the centre, here from straight
        // right to straight up at 80 units. The start is 20 units beyond the right edge, now at x
        // = 220, so the press neither moves nor resizes.
        r = mState.mZoomedOutView.mRectangles->GetShapes()[0];
        EXPECT_NEAR(r.angle, 1.5707964f, 1e-3f);
        EXPECT_NEAR(mState.mZoomedInView.mRectangles->GetShapes()[0].angle, 1.5707964f, 1e-3f);
        EXPECT_EQ(r.center, Vector2(160.0f, 180.0f));
        // And back, clockwise.
        Drag(Vector2(160.0f, 260.0f), Vector2(240.0f, 180.0f), 8);
        // Angles add up over separate drags, so the opposite turn comes back to zero.
        EXPECT_NEAR(mState.mZoomedOutView.mRectangles->GetShapes()[0].angle, 0.0f, 1e-3f);
    }

    TEST_F(MapDragTest, TheHeldEdgeOrCornerOfASquareFollowsThePointer)
    {
        const Vector2 center(170.0f, 170.0f);
        // The pointer is in whole pixels: a turned square's held point is off by up to a
        // pixel and a half across its edge at each end of the drag.
        const struct
        {
            const char* what;
            float angle;
            // Start and end of the drag as offsets from the centre in the square's own frame,
            // before it is turned.
            Vector2 from;
            Vector2 to;
            // The expected side, which changes by twice the distance the edge is dragged: 50 to 85
            // gives 100 + 2 * 35 = 170, and 50 to 30 gives 60. A corner dragged from 50 to 70 on
            // both axes gives 140, so the two axes aren't added together.
            float size;
            // The 6 units for turned squares come from an error of up to 1.5 at both ends of the
            // drag, 3 together, doubled because opposite sides move alike.
            float tolerance;
        } cases[] = {
            { "edge outwards", 0.0f, { 50.0f, 0.0f }, { 85.0f, 0.0f }, 170.0f, 1e-3f },
            // Along the edge nothing changes.
            { "edge along itself", 0.0f, { 50.0f, -10.0f }, { 50.0f, 20.0f }, 100.0f, 1e-3f },
            { "edge inwards", 0.0f, { 0.0f, 50.0f }, { 0.0f, 30.0f }, 60.0f, 1e-3f },
            { "corner outwards", 0.0f, { 50.0f, 50.0f }, { 70.0f, 70.0f }, 140.0f, 1e-3f },
            { "turned square's edge outwards", 0.5235988f, { 50.0f, 0.0f }, { 85.0f, 0.0f }, 170.0f, 6.0f },
            { "turned square's edge inwards", 0.5235988f, { 0.0f, -50.0f }, { 0.0f, -30.0f }, 60.0f, 6.0f },
        };
        for(const auto& c : cases)
        {
            const auto onSquare = [&](const Vector2& v) { return center + Matrix3::MakeRotateZ(c.angle).TransformVector(v); };
            mState.ClearShapeSelection();
            mState.mZoomedOutView.mRectangles->Clear();
            AddRectangle(center, Vector2(100.0f, 100.0f), c.angle);
            // There is no click before this, so the same press has to select the square and start
            // the resize.
            Drag(onSquare(c.from), onSquare(c.to), 7);
            ASSERT_EQ(mState.mZoomedOutView.mRectangles->GetShapes().size(), 1u) << c.what;
            const UIRectangle r = mState.mZoomedOutView.mRectangles->GetShapes()[0];
            EXPECT_NEAR(r.size.x, c.size, c.tolerance) << c.what;
            EXPECT_NEAR(r.size.y, c.size, c.tolerance) << c.what;
            // Resizing works from the centre outwards and must leave the position and the angle
            // alone.
            EXPECT_EQ(r.center, center) << c.what;
            EXPECT_FLOAT_EQ(r.angle, c.angle) << c.what;
        }
    }

    TEST_F(MapDragTest, RectangleShrinksPastZeroWithoutBound)
    {
        AddRectangle(Vector2(170.0f, 170.0f), Vector2(200.0f, 2.0f), 0.0f);
        Click(Vector2(270.0f, 170.0f));
        ASSERT_EQ(mState.mSelectedRectangleIndex, 0);
        Drag(Vector2(270.0f, 170.0f), Vector2(260.0f, 170.0f));
        // Pulling the right edge in by 10 takes 20 off both dimensions: 200 becomes 180 and 2
        // becomes -18. The negative height is kept as it is, so code that reads a size can't count
        // on it being positive.
        ExpectNear(mState.mZoomedOutView.mRectangles->GetShapes()[0].size, Vector2(180.0f, -18.0f));
    }

    TEST_F(MapDragTest, SizedSquareCanOnlyBeTurned)
    {
        SetFlags({ "Aries" });
        AddRectangle(Vector2(170.0f, 170.0f), Vector2(100.0f, 100.0f), 0.0f);
        // With the flag set, a press on the edge still selects the square, which the turn at the
        // end needs.
        Click(Vector2(220.0f, 170.0f));
        ASSERT_EQ(mState.mSelectedRectangleIndex, 0);

        // Edge and inside now pan the detail map instead.
        Drag(Vector2(220.0f, 170.0f), Vector2(230.0f, 170.0f));
        Drag(Vector2(170.0f, 170.0f), Vector2(150.0f, 150.0f));
        const UIRectangle r = mState.mZoomedOutView.mRectangles->GetShapes()[0];
        EXPECT_EQ(r.center, Vector2(170.0f, 170.0f));
        EXPECT_EQ(r.size, Vector2(100.0f, 100.0f));
        // The last pan ends at 150, 150, which is 600, 600 on the detail map. Half of the window,
        // 135.5 by 162, is taken off to centre that point, and the map moves the opposite way,
        // hence the minus sign.
        ExpectNear(DetailMapPosition(), Vector2(-(600.0f - 135.5f), -(600.0f - 162.0f)));

        // Starts 80 units right of the centre, 30 beyond the edge, where a drag turns the square.
        // This is the one change the flag leaves possible.
        Drag(Vector2(250.0f, 170.0f), Vector2(170.0f, 250.0f), 8);
        EXPECT_NEAR(mState.mZoomedOutView.mRectangles->GetShapes()[0].angle, 1.5707964f, 1e-3f);
    }

    TEST_F(MapDragTest, HexagramMovesResizesAndTurns)
    {
        AddHexagram(Vector2(170.0f, 170.0f), 60.0f, 0.0f);
        // Its top point.
        Click(Vector2(170.0f, 230.0f));
        EXPECT_EQ(mState.mSelectedHexagramIndex, 0);
        EXPECT_EQ(ColorOf(mState.mZoomedOutView.mHexagrams), kBlack);

        Drag(Vector2(170.0f, 230.0f), Vector2(170.0f, 240.0f));
        // The top point is one radius from the centre, so pulling it up by 10 takes the radius
        // from 60 to 70, and to 280 in the detail view.
        EXPECT_NEAR(mState.mZoomedOutView.mHexagrams->GetShapes()[0].radius, 70.0f, 1e-3f);
        EXPECT_NEAR(mState.mZoomedInView.mHexagrams->GetShapes()[0].radius, 280.0f, 1e-3f);

        Drag(Vector2(170.0f, 170.0f), Vector2(180.0f, 175.0f));
        EXPECT_EQ(mState.mZoomedOutView.mHexagrams->GetShapes()[0].center, Vector2(180.0f, 175.0f));

        // Outside the star: a quarter turn clockwise.
        Drag(Vector2(180.0f, 255.0f), Vector2(260.0f, 175.0f), 8);
        // The pointer starts 80 units above the centre, 10 beyond the top point, and ends 80 units
        // to its right. Clockwise turns are negative.
        EXPECT_NEAR(mState.mZoomedOutView.mHexagrams->GetShapes()[0].angle, -1.5707964f, 1e-3f);
    }

    TEST_F(MapDragTest, PressOnSeveralOutlinesSelectsTheHexagram)
    {
        AddCircle(Vector2(170.0f, 170.0f), 50.0f);
        AddRectangle(Vector2(170.0f, 170.0f), Vector2(100.0f, 60.0f), 0.0f);
        // Its outline crosses y = 170 at 0.577 of the radius: 50 units out.
        AddHexagram(Vector2(170.0f, 170.0f), 86.6f, 0.0f);
        // The circle's outline and the rectangle's right edge pass through this point as well, so
        // the result depends on the order of preference alone: hexagram, then rectangle, then
        // circle.
        Click(Vector2(220.0f, 170.0f));
        EXPECT_EQ(mState.mSelectedCircleIndex, -1);
        EXPECT_EQ(mState.mSelectedRectangleIndex, -1);
        EXPECT_EQ(mState.mSelectedHexagramIndex, 0);
        EXPECT_EQ(ColorOf(mState.mZoomedOutView.mCircles), kGreen);
        EXPECT_EQ(ColorOf(mState.mZoomedOutView.mRectangles), kGreen);
        EXPECT_EQ(ColorOf(mState.mZoomedOutView.mHexagrams), kBlack);

        // Without the hexagram the rectangle wins over the circle.
        mState.ClearShapeSelection();
        // The rectangle has kept its place through the first click, so removing the hexagram is
        // enough to let it be chosen.
        mState.mZoomedOutView.mHexagrams->Clear();
        Click(Vector2(220.0f, 170.0f));
        EXPECT_EQ(mState.mSelectedCircleIndex, -1);
        EXPECT_EQ(mState.mSelectedRectangleIndex, 0);
        EXPECT_EQ(ColorOf(mState.mZoomedOutView.mCircles), kGreen);
    }

    TEST_F(MapDragTest, RightPressClearsTheSelection)
    {
        AddCircle(Vector2(100.0f, 100.0f), 40.0f);
        Click(Vector2(140.0f, 100.0f));
        ASSERT_EQ(mState.mSelectedCircleIndex, 0);
        // The point is far from the circle, and the button value 4 stands for the right button
        // where the other clicks use 1.
        Click(Vector2(20.0f, 20.0f), 4);
        EXPECT_FALSE(mState.IsAnyShapeSelected());
        EXPECT_EQ(ColorOf(mState.mZoomedOutView.mCircles), kGreen);
        // Without a selection a drag outside the circle pans.
        Drag(Vector2(20.0f, 20.0f), Vector2(30.0f, 20.0f));
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes()[0].center, Vector2(100.0f, 100.0f));
        EXPECT_FALSE(mState.IsAnyShapeSelected());
        EXPECT_EQ(mState.mDragState, MapDragState::None);
    }

    TEST_F(MapDragTest, PanningKeepsTheDetailWindowOnTheMap)
    {
        const struct
        {
            Vector2 pointer;
            // The pointer times four, less half the window (135.5, 162), negated and held within
            // the map. 171 gives 684 - 135.5 = 548.5 and 684 - 162 = 522. 341 would give 1228.5
            // across, but the map is 1368 wide and the window 271, so it stops at 1097. Near zero
            // the result would be negative, so it stops at 0.
            Vector2 position;
        } cases[] = {
            { { 1.0f, 1.0f }, { 0.0f, 0.0f } },
            { { 171.0f, 171.0f }, { -548.5f, -522.0f } },
            { { 341.0f, 341.0f }, { -1097.0f, -1044.0f } },
            { { 1.0f, 341.0f }, { 0.0f, -1044.0f } },
            { { 341.0f, 100.0f }, { -1097.0f, -238.0f } },
        };
        for(const auto& c : cases)
        {
            OverviewFrame(c.pointer, 0);
            OverviewFrame(c.pointer, 1);
            EXPECT_EQ(mState.mDragState, MapDragState::Pan);
            ExpectNear(DetailMapPosition(), c.position);
            OverviewFrame(c.pointer, 0);
        }
        // The pan follows the pointer while held, then stays.
        OverviewFrame(Vector2(1.0f, 1.0f), 1);
        OverviewFrame(Vector2(171.0f, 171.0f), 1);
        ExpectNear(DetailMapPosition(), Vector2(-548.5f, -522.0f));
        // The pointer is back at the corner in the very frame that releases the button, and that
        // frame must not pan any more.
        OverviewFrame(Vector2(1.0f, 1.0f), 0);
        ExpectNear(DetailMapPosition(), Vector2(-548.5f, -522.0f));
    }
}
