/*
 * Checks a rectangle stored as its lowest corner plus width and height. Expected numbers are
 * worked out by hand and compared field by field, apart from the equality and text tests. Touching
 * a border counts as inside and as overlapping, so the case tables pair border values with values
 * just beyond.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "Rect.h"

namespace
{
// Compares each float exactly, because the rectangle's own == forgives tiny differences and would
// hide them here.
void ExpectRect(const Rect& r, float x, float y, float width, float height)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, width);
    EXPECT_EQ(r.height, height);
}
}

TEST(RectTest, Constructors)
{
    ExpectRect(Rect(), 0, 0, 0, 0);
    ExpectRect(Rect(2, 3), 2, 3, 0, 0);
    ExpectRect(Rect(1, 2, 3, 4), 1, 2, 3, 4);
    // Corners may come in any order: (3, 4) and (1, 1) give the minimum (1, 1) and the size (2,
    // 3).
    ExpectRect(Rect(Vector2(3, 4), Vector2(1, 1)), 1, 1, 2, 3);
    ExpectRect(Rect(Vector2(1, 4), Vector2(3, 1)), 1, 1, 2, 3);
}

TEST(RectTest, Equality)
{
    // The tolerance must accept about 5e-7 and reject 1e-5.
    EXPECT_TRUE(Rect(1, 2, 3, 4) == Rect(1, 2, 3, 4.0000005f));
    EXPECT_FALSE(Rect(1, 2, 3, 4) == Rect(1, 2, 3, 4.00001f));
    EXPECT_TRUE(Rect(1, 2, 3, 4) != Rect(1.00001f, 2, 3, 4));
}

TEST(RectTest, ContainsIncludesEveryBorder)
{
    const Rect r(1, 2, 3, 4); // x 1..4, y 2..6
    struct Case { Vector2 p; bool inside; };
    const Case cases[] = {
        { Vector2(1, 2), true }, { Vector2(4, 6), true }, { Vector2(4, 2), true }, { Vector2(1, 6), true },
        { Vector2(2.5f, 4), true }, { Vector2(0.99f, 3), false }, { Vector2(4.01f, 3), false },
        { Vector2(2, 1.99f), false }, { Vector2(2, 6.01f), false },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    }
}

TEST(RectTest, Overlaps)
{
    const Rect r(0, 0, 2, 2);
    struct Case { Rect other; bool overlaps; };
    const Case cases[] = {
        { Rect(1, 1, 2, 2), true },
        { Rect(2, 0, 1, 1), true },   // shares an edge
        { Rect(2, 2, 1, 1), true },   // shares a corner
        { Rect(-1, -1, 5, 5), true }, // encloses
        { Rect(2.1f, 0, 1, 1), false },
        { Rect(0, -1.5f, 1, 1), false },
        { Rect(0, 3, 1, 1), false },
        { Rect(-2, 0, 1, 1), false },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other;
        // Asked both ways round, since overlap must be symmetric.
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << c.other;
    }
}

TEST(RectTest, ContainGrowsToUnion)
{
    Rect r(0, 0, 1, 1);
    // x 0..1 joined with 2..3 spans 0..3, and y 0..1 with -1..0 spans -1..1.
    r.Contain(Rect(2, -1, 1, 1));
    ExpectRect(r, 0, -1, 3, 2);
    r.Contain(Rect(0.5f, 0, 0.1f, 0.1f));
    ExpectRect(r, 0, -1, 3, 2);
}

TEST(RectTest, PointMapping)
{
    const Rect r(10, 20, 100, 50);
    Vector2 p = r.GetPoint(Vector2(0.5f, 1.0f));
    EXPECT_EQ(p.x, 60.0f);
    EXPECT_EQ(p.y, 70.0f);
    Vector2 n = r.GetNormalizedPoint(Vector2(35, 30));
    EXPECT_EQ(n.x, 0.25f);
    EXPECT_EQ(n.y, 0.2f);

    // A zero extent maps to 0 instead of dividing by zero; the other axis still gives (3 - 1) / 4
    // = 0.5.
    Vector2 flat = Rect(1, 1, 0, 4).GetNormalizedPoint(Vector2(5, 3));
    EXPECT_EQ(flat.x, 0.0f);
    EXPECT_EQ(flat.y, 0.5f);
    EXPECT_EQ(Rect(1, 1, 4, 0).GetNormalizedPoint(Vector2(5, 3)).y, 0.0f);
}

TEST(RectTest, StreamOutput)
{
    std::ostringstream ss;
    ss << Rect(1, 2, 3, 4);
    EXPECT_EQ(ss.str(), "(x:1, y:2, width:3, height:4)");
    std::ostringstream fraction;
    fraction << Rect(0.5f, -2, 3.25f, 0);
    EXPECT_EQ(fraction.str(), "(x:0.5, y:-2, width:3.25, height:0)");
}
