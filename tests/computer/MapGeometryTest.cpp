/*
 * Checks the map's geometry without a scene or input, calling plain functions with points placed
 * close to either side of their limits. The edge tests define points in a shape's own frame and
 * use Place to put them on the map, so the same table serves several angles. The other tests cover
 * the conversion between the two views, coordinate readings, and the checks that decide whether a
 * circle, square or hexagram matches the expected sign. Limits are exclusive where a case lies
 * exactly on one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MapState.h"
#include "MapView.h"
#include "Matrix3.h"
#include "UIHexagram.h"
#include "UIRectangle.h"

namespace
{
    // A point given in the shape's own frame, placed on the map through its centre and angle.
    Vector2 Place(const Vector2& center, float angle, const Vector2& local)
    {
        // The point is turned about the origin first and shifted to the centre afterwards. The
        // other order would swing the centre itself around the map's origin.
        return center + Matrix3::MakeRotateZ(angle).TransformPoint(local);
    }

    struct RectangleCase
    {
        const char* what;
        // Offset from the rectangle's centre before it is turned: x along the width, y along the
        // height.
        Vector2 local;
        bool onEdge;
        // Lies exactly on a border of the band: tried unturned only, where no rounding moves it.
        bool exact = false;
    };

    // A 100 x 60 rectangle: half width 50, half height 30.
    const RectangleCase kRectangleCases[] = {
        { "right side, on the line", { 50.0f, 0.0f }, true },
        { "right side, 2.4 inside", { 47.6f, 0.0f }, true },
        { "right side, 2.4 outside", { 52.4f, 0.0f }, true },
        { "right side, 2.5 outside", { 52.5f, 0.0f }, false, true },
        { "right side, 2.6 inside", { 47.4f, 0.0f }, false },
        { "top side, 2.4 inside", { 0.0f, 27.6f }, true },
        { "bottom side, 2.5 outside", { 0.0f, -32.5f }, false, true },
        { "left side, 2.4 outside", { -52.4f, 10.0f }, true },
        { "corner, 2 past the side", { 52.0f, 30.0f }, true, true },
        { "near the corner, 2 past the side", { 52.0f, 29.9f }, true },
        { "corner, 3 past the side", { 53.0f, 30.0f }, false, true },
        { "near the corner, 3 past the side", { 53.0f, 29.9f }, false },
        { "corner, 2 past both sides", { 52.0f, 32.0f }, false },
        { "centre", { 0.0f, 0.0f }, false },
        { "far away", { 500.0f, 0.0f }, false },
    };

    // A distance of exactly 2.5 is already off the edge, so 52.4 counts and 52.5 doesn't for a
    // half width of 50. Past both sides by 2, the point is about 2.83 from the corner and so no
    // longer near it.
    TEST(MapGeometryTest, RectangleEdgeBandIsTwoAndAHalfUnitsEitherSide)
    {
        // Turning the rectangle and the point together must not change the answer.
        for(float angle : { 0.0f, 0.7f, -2.5f })
        {
            const UIRectangle rectangle { Vector2(170.0f, 80.0f), Vector2(100.0f, 60.0f), angle };
            for(const RectangleCase& c : kRectangleCases)
            {
                if(c.exact && angle != 0.0f)
                {
                    continue;
                }
                EXPECT_EQ(IsPointOnEdgeOfRectangle(rectangle, Place(rectangle.center, angle, c.local)), c.onEdge)
                    << c.what << " at angle " << angle;
            }
        }
    }

    TEST(MapGeometryTest, HexagramEdgeIsFourUnitsFromAnyOfTheSixSides)
    {
        const float r = 100.0f;
        // Unit normals of two sides, in the hexagram's own frame.
        const Vector2 upMid(0.433f * r, 0.25f * r);
        const Vector2 upNormal = Vector2::Normalize(Vector2(1.5f, 0.866f));
        const Vector2 downMid(0.0f, 0.5f * r);
        const struct
        {
            const char* what;
            // The points beyond the top corner show that a side ends at its corners: 4.1 above it
            // is only about 2 units from the lines the sides lie on, yet must not count.
            Vector2 local;
            bool onEdge;
        } cases[] = {
            { "upper triangle's right side", upMid, true },
            { "3.9 off that side", upMid + upNormal * 3.9f, true },
            { "4.1 off that side", upMid + upNormal * 4.1f, false },
            { "lower triangle's top side", downMid, true },
            { "3.9 above it", downMid + Vector2(0.0f, 3.9f), true },
            { "4.1 above it", downMid + Vector2(0.0f, 4.1f), false },
            { "top corner", Vector2(0.0f, r), true },
            { "3.9 beyond the top corner", Vector2(0.0f, r + 3.9f), true },
            { "4.1 beyond the top corner", Vector2(0.0f, r + 4.1f), false },
            { "centre", Vector2::Zero, false },
            { "inside a point of the star", Vector2(0.0f, 0.75f * r), false },
        };
        for(float angle : { 0.0f, 0.57595867f, -1.9f })
        {
            const UIHexagram hexagram { Vector2(600.0f, 700.0f), r, angle };
            for(const auto& c : cases)
            {
                EXPECT_EQ(IsPointOnEdgeOfHexagram(hexagram, Place(hexagram.center, angle, c.local)), c.onEdge)
                    << c.what << " at angle " << angle;
            }
        }
    }

    TEST(MapGeometryTest, HexagramOfRadiusZeroIsAPoint)
    {
        // All corners fall on the centre, so the sides have no length or direction and what is
        // left is the distance to one point. (12, 12) is about 2.83 away and counts; 4.1 away
        // doesn't.
        const UIHexagram dot { Vector2(10.0f, 10.0f), 0.0f, 1.0f };
        EXPECT_TRUE(IsPointOnEdgeOfHexagram(dot, Vector2(10.0f, 13.9f)));
        EXPECT_TRUE(IsPointOnEdgeOfHexagram(dot, Vector2(12.0f, 12.0f)));
        EXPECT_FALSE(IsPointOnEdgeOfHexagram(dot, Vector2(10.0f, 14.1f)));
    }

    TEST(MapGeometryTest, ViewsScaleByFour)
    {
        // The overview is 342 units wide and the detail map 1368, which makes the factor 4: (169,
        // 174) becomes (676, 696).
        const Vector2 in = MapState::ToZoomedInPoint(kCircleCenter);
        EXPECT_NEAR(in.x, 676.0f, 1e-3f);
        EXPECT_NEAR(in.y, 696.0f, 1e-3f);
        const Vector2 out = MapState::ToZoomedOutPoint(Vector2(676.0f, 696.0f));
        EXPECT_NEAR(out.x, 169.0f, 1e-4f);
        EXPECT_NEAR(out.y, 174.0f, 1e-4f);
        EXPECT_FLOAT_EQ(MapState::ToZoomedInDistance(121.0f), 484.0f);
        EXPECT_FLOAT_EQ(MapState::ToZoomedOutDistance(200.0f), 200.0f / 1368.0f * 342.0f);
        EXPECT_NEAR(MapState::ToZoomedOutDistance(200.0f), 50.0f, 1e-5f);
        EXPECT_EQ(MapState::ToZoomedInPoint(Vector2(342.0f, 0.0f)), Vector2(1368.0f, 0.0f));
    }

    TEST(MapGeometryTest, LatitudeAndLongitude)
    {
        const struct
        {
            Vector2 point;
            // Degrees, minutes and seconds, first those that follow x, then those that follow y. A
            // second is about 2.6 units across and 4.9 up. Seconds carry into minutes: starting
            // from 14 minutes 30, 30 more seconds give 15 minutes 0, and 90 more give 16 minutes
            // 0.
            std::array<int, 6> values;
        } cases[] = {
            // The map's bottom-left corner.
            { { 0.0f, 0.0f }, { 2, 14, 30, 42, 52, 33 } },
            { { 1367.0f, 1367.0f }, { 2, 23, 11, 42, 57, 14 } },
            // 29 seconds across still lies in the first minute; 30 starts the next.
            { { 76.1f, 0.0f }, { 2, 14, 59, 42, 52, 33 } },
            { { 78.7f, 0.0f }, { 2, 15, 0, 42, 52, 33 } },
            // 26 seconds up still lies in the first minute; 27 starts the next.
            { { 0.0f, 126.5f }, { 2, 14, 30, 42, 52, 59 } },
            { { 0.0f, 131.4f }, { 2, 14, 30, 42, 53, 0 } },
            // 90 seconds past the first minute: one more minute and 0 seconds.
            { { 236.1f, 0.0f }, { 2, 16, 0, 42, 52, 33 } },
        };
        for(const auto& c : cases)
        {
            EXPECT_EQ(MapState::GetPointLatLongValues(c.point), c.values) << c.point.x << ", " << c.point.y;
        }
    }

    TEST(MapGeometryTest, PointsAreNearBelowTwentyUnits)
    {
        const Vector2 target(808.0f, 1168.0f);
        EXPECT_TRUE(MapState::IsNear(target, target));
        EXPECT_TRUE(MapState::IsNear(target + Vector2(19.99f, 0.0f), target));
        EXPECT_FALSE(MapState::IsNear(target + Vector2(20.0f, 0.0f), target));
        // The distance is measured straight, not per axis: (12, 16) is exactly 20 long and fails,
        // while (11.9, 16) is about 19.94 and passes.
        EXPECT_FALSE(MapState::IsNear(target + Vector2(12.0f, 16.0f), target));
        EXPECT_TRUE(MapState::IsNear(target - Vector2(11.9f, 16.0f), target));
    }

    // Both conditions must hold: the centre less than 20 units from kCircleCenter, and the radius
    // less than 4 from 121, so 117 and 125 themselves fail.
    TEST(MapGeometryTest, SignCircle)
    {
        const struct
        {
            Vector2 center;
            float radius;
            bool matches;
        } cases[] = {
            { kCircleCenter, 121.0f, true },
            { kCircleCenter, 117.0f, false },
            { kCircleCenter, 117.01f, true },
            { kCircleCenter, 124.99f, true },
            { kCircleCenter, 125.0f, false },
            { kCircleCenter + Vector2(19.9f, 0.0f), 121.0f, true },
            { kCircleCenter + Vector2(0.0f, -20.0f), 121.0f, false },
            { kCircleCenter + Vector2(12.0f, 16.0f), 121.0f, false },
            { Vector2(0.0f, 0.0f), 121.0f, false },
        };
        for(const auto& c : cases)
        {
            EXPECT_EQ(MapState::IsSignCircle(c.center, c.radius), c.matches)
                << c.center.x << ", " << c.center.y << " r " << c.radius;
        }
    }

    TEST(MapGeometryTest, SignSquareSize)
    {
        // The side may differ from 243 by less than 4, which leaves 239 and 247 out. The centre
        // follows the same 20 unit rule as the circle.
        EXPECT_TRUE(MapState::IsSignSquareSize(kCircleCenter, 243.0f));
        EXPECT_TRUE(MapState::IsSignSquareSize(kCircleCenter + Vector2(-19.9f, 0.0f), 239.01f));
        EXPECT_TRUE(MapState::IsSignSquareSize(kCircleCenter, 246.99f));
        EXPECT_FALSE(MapState::IsSignSquareSize(kCircleCenter, 247.0f));
        EXPECT_FALSE(MapState::IsSignSquareSize(kCircleCenter, 239.0f));
        EXPECT_FALSE(MapState::IsSignSquareSize(kCircleCenter + Vector2(0.0f, 20.0f), 243.0f));
    }

    TEST(MapGeometryTest, SignSquareAngleInAnyQuarterTurn)
    {
        // A square looks the same after a quarter turn, so any number of them may be added to the
        // expected angle. The tolerance is 0.1 radians to either side.
        const float quarter = 1.5707964f;
        const struct
        {
            float angle;
            bool matches;
        } cases[] = {
            { 1.185174f, true },
            { 1.185174f + 0.099f, true },
            { 1.185174f - 0.099f, true },
            { 1.185174f + 0.101f, false },
            { 1.185174f - 0.101f, false },
            { 1.30f, false },
            { 1.185174f + quarter, true },
            { 1.185174f + 2.0f * quarter, true },
            { 1.185174f + 3.0f * quarter, true },
            // One full turn below.
            { -5.0980f, true },
            { 1.185174f + 12.566371f, true },
            { 0.0f, false },
            { 0.7f, false },
        };
        for(const auto& c : cases)
        {
            EXPECT_EQ(MapState::IsSignSquareAngle(c.angle), c.matches) << c.angle;
        }
    }

    TEST(MapGeometryTest, SignSquareAngleEndsForAnyValue)
    {
        // A saved angle far out must not keep the check turning a quarter at a time forever.
        const float far = -1.0e30f;
        // The remainder keeps the sign of a negative angle, so a full turn is added to bring it
        // into the positive range. Which answer comes out doesn't matter here, just that both
        // forms agree and the call returns.
        EXPECT_EQ(MapState::IsSignSquareAngle(far), MapState::IsSignSquareAngle(std::fmod(far, 6.2831855f) + 6.2831855f));
        // Infinities and NaN have no usable remainder and must simply count as no match.
        EXPECT_FALSE(MapState::IsSignSquareAngle(std::numeric_limits<float>::infinity()));
        EXPECT_FALSE(MapState::IsSignSquareAngle(-std::numeric_limits<float>::infinity()));
        EXPECT_FALSE(MapState::IsSignSquareAngle(std::numeric_limits<float>::quiet_NaN()));
    }

    TEST(MapGeometryTest, SignHexagramAngleInAnySixthOfATurn)
    {
        const float degree = 0.017453292f;
        const struct
        {
            // In degrees for easy reading and converted at the call. The hexagram repeats after 60
            // degrees, and what remains must be less than 2 from 33: 93.5 leaves 33.5 and matches,
            // 96 leaves 36 and doesn't. For -93, -33 remains, and its size of 33 matches.
            float degrees;
            bool matches;
        } cases[] = {
            { 33.0f, true },
            { 31.01f, true },
            { 34.99f, true },
            { 35.01f, false },
            { 30.99f, false },
            { 93.5f, true },
            { 96.0f, false },
            { 153.0f, true },
            { 213.0f, true },
            { 273.0f, true },
            { 333.0f, true },
            { 393.0f, true },
            { 0.0f, false },
            { 63.0f, false },
            // The size of the reduced angle counts, whichever way it was turned.
            { -33.0f, true },
            { -93.0f, true },
        };
        for(const auto& c : cases)
        {
            EXPECT_EQ(MapState::IsSignHexagramAngle(c.degrees * degree), c.matches) << c.degrees;
        }
    }
}
