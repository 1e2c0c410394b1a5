/*
 * Checks the geometric shapes against values worked out by hand: containment, closest points,
 * plane construction and transformation, and the planes cut from a projection matrix. Exact
 * comparison is used where the expected value should come out as given, and a tolerance where
 * rounding is expected. Many cases sit on a border, at a centre or on a degenerate shape, because
 * that is where a changed comparison or a division by zero would show. The frustum tests build on
 * the local projection helper, whose camera looks along negative z.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "AABB.h"
#include "Circle.h"
#include "Frustum.h"
#include "Line.h"
#include "LineSegment.h"
#include "Matrix4.h"
#include "Plane.h"
#include "Ray.h"
#include "Sphere.h"
#include "Triangle.h"

namespace
{
// Compares each component separately and prints both vectors, so a failure shows the whole value
// and not just one number.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tolerance) << a << " vs " << b;
}

// A simple OpenGL-style perspective projection (90 degrees, square, near 1, far 100).
Matrix4 Perspective()
{
    // With near 1 and far 100 the third row becomes about (0, 0, -1.0202, -2.0202). The last row
    // makes w equal to -z, so points in front of the camera have negative z and positive w.
    const float n = 1.0f;
    const float f = 100.0f;
    return Matrix4(1, 0, 0, 0,
                   0, 1, 0, 0,
                   0, 0, -(f + n) / (f - n), -2 * f * n / (f - n),
                   0, 0, -1, 0);
}
}

TEST(GeometryTest, AABB)
{
    // The constructor keeps the corners unsorted; FromPoints sorts them.
    AABB raw(Vector3(1, 1, 1), Vector3(0, 0, 0));
    EXPECT_EQ(raw.min, Vector3(1, 1, 1));
    AABB sorted = AABB::FromPoints(Vector3(1, -1, 5), Vector3(0, 2, 3));
    // Sorting is done per component, not by picking one of the points: the minimum (0, -1, 3)
    // takes x and z from the second point and y from the first.
    EXPECT_EQ(sorted.min, Vector3(0, -1, 3));
    EXPECT_EQ(sorted.max, Vector3(1, 2, 5));
    AABB fromMinMax = AABB::FromMinMax(Vector3(1, 2, 3), Vector3(4, 5, 6));
    EXPECT_EQ(fromMinMax.max, Vector3(4, 5, 6));
    // Extents are half sizes, added to and taken from the centre: 1 - 3 = -2 and 1 + 3 = 4 on z.
    // FromCenterAndSize below takes full sizes, so (2, 4, 6) describes the same box.
    AABB extents = AABB::FromCenterAndExtents(Vector3(1, 1, 1), Vector3(1, 2, 3));
    EXPECT_EQ(extents.min, Vector3(0, -1, -2));
    EXPECT_EQ(extents.max, Vector3(2, 3, 4));
    AABB size = AABB::FromCenterAndSize(Vector3(1, 1, 1), Vector3(2, 4, 6));
    EXPECT_EQ(size.min, extents.min);
    EXPECT_EQ(size.max, extents.max);

    AABB box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Borders count as inside. The closest point clamps each component to the box on its own, so
    // (2, 0.5, -3) becomes (1, 0.5, 0), and a point already inside comes back unchanged.
    struct Case { Vector3 p; bool inside; Vector3 closest; };
    const Case cases[] = {
        { Vector3(0.5f, 0.5f, 0.5f), true, Vector3(0.5f, 0.5f, 0.5f) },
        { Vector3(0, 0, 0), true, Vector3(0, 0, 0) },
        { Vector3(1, 1, 1), true, Vector3(1, 1, 1) },
        { Vector3(1, 0.5f, 0), true, Vector3(1, 0.5f, 0) },
        { Vector3(2, 0.5f, -3), false, Vector3(1, 0.5f, 0) },
        { Vector3(-1, 5, 0.25f), false, Vector3(0, 1, 0.25f) },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(box.ContainsPoint(c.p), c.inside) << c.p;
        EXPECT_EQ(box.GetClosestPoint(c.p), c.closest) << c.p;
    }

    // Only the sides that are too short move: x reaches down to -1 and z up to 3, while y already
    // covers 0.5 and stays 0 to 1.
    box.GrowToContain(Vector3(-1, 0.5f, 3));
    EXPECT_EQ(box.min, Vector3(-1, 0, 0));
    EXPECT_EQ(box.max, Vector3(1, 1, 3));
}

TEST(GeometryTest, CircleAndSphere)
{
    // A negative radius is raised to 0, leaving a circle that contains nothing but its centre.
    Circle negative(Vector2(1, 1), -2);
    EXPECT_EQ(negative.radius, 0.0f);
    EXPECT_TRUE(negative.ContainsPoint(Vector2(1, 1)));
    EXPECT_FALSE(negative.ContainsPoint(Vector2(1, 1.001f)));

    Circle circle(Vector2(0, 0), 2);
    EXPECT_TRUE(circle.ContainsPoint(Vector2(2, 0))); // border
    // The squared distance is 2.25 + 2.25 = 4.5, more than the squared radius 4, although both
    // coordinates are below the radius.
    EXPECT_FALSE(circle.ContainsPoint(Vector2(1.5f, 1.5f)));
    EXPECT_EQ(circle.GetClosestSurfacePoint(Vector2(0, 10)), Vector2(0, 2));
    // The centre has no direction towards the border, so the centre itself is returned instead of
    // the result of dividing by a zero length.
    EXPECT_EQ(circle.GetClosestSurfacePoint(Vector2(0, 0)), Vector2(0, 0));

    Sphere none(Vector3(1, 2, 3), -2);
    EXPECT_EQ(none.radius, 0.0f);
    EXPECT_TRUE(none.ContainsPoint(Vector3(1, 2, 3)));
    EXPECT_FALSE(none.ContainsPoint(Vector3(1, 2, 3.01f)));

    Sphere sphere(Vector3(1, 1, 1), 3);
    EXPECT_TRUE(sphere.ContainsPoint(Vector3(1, 4, 1)));
    // The offset is (2, 2, 2) with squared length 12, against a squared radius of 9.
    EXPECT_FALSE(sphere.ContainsPoint(Vector3(3, 3, 3)));
    EXPECT_EQ(sphere.GetClosestSurfacePoint(Vector3(1, 1, -9)), Vector3(1, 1, -2));
    EXPECT_EQ(sphere.GetClosestSurfacePoint(Vector3(1, 1, 1)), Vector3(1, 1, 1));
}

TEST(GeometryTest, LineTestsOnlyTheXYProjection)
{
    Line diagonal(Vector3(0, 0, 0), Vector3(1, 1, 0));
    // The z of 100 is ignored; only x and y have to lie on the line, and it runs on past both
    // points.
    EXPECT_TRUE(diagonal.ContainsPoint(Vector3(5, 5, 100)));
    EXPECT_TRUE(diagonal.ContainsPoint(Vector3(-2, -2, 0)));
    EXPECT_FALSE(diagonal.ContainsPoint(Vector3(5, 5.1f, 0)));
    // Two points with the same x: the slope is infinite and no point is contained.
    Line vertical(Vector3(2, 0, 0), Vector3(2, 1, 0));
    EXPECT_FALSE(vertical.ContainsPoint(Vector3(2, 0.5f, 0)));
    EXPECT_FALSE(vertical.ContainsPoint(Vector3(2, 0, 0)));

    // The second point is the start plus the direction, (1, 0, 0) + (0, 2, 0), so the direction's
    // length is kept.
    Line l = Line::FromPointAndDir(Vector3(1, 0, 0), Vector3(0, 2, 0));
    EXPECT_EQ(l.p1, Vector3(1, 2, 0));
    // Not clamped to the points.
    EXPECT_EQ(l.GetClosestPoint(Vector3(5, -7, 3)), Vector3(1, -7, 0));
    EXPECT_EQ(l.GetClosestPoint(Vector3(0, 1, 0)), Vector3(1, 1, 0));
}

TEST(GeometryTest, LineSegment)
{
    LineSegment s(Vector3(0, 0, 0), Vector3(2, 2, 0));
    // The point is projected onto the segment and the position along it is limited to 0 to 1. For
    // (2, 0, 0) it is (2*2 + 0*2) / 8 = 0.5, the middle (1, 1, 0). For (-1, -1, 0) it is -0.5 and
    // becomes 0, the start.
    struct Case { Vector3 p; bool contains; Vector3 closest; };
    const Case cases[] = {
        { Vector3(1, 1, 0), true, Vector3(1, 1, 0) },
        { Vector3(0, 0, 0), true, Vector3(0, 0, 0) },
        { Vector3(2, 2, 0), true, Vector3(2, 2, 0) },
        { Vector3(-1, -1, 0), false, Vector3(0, 0, 0) }, // behind start
        { Vector3(3, 3, 0), false, Vector3(2, 2, 0) },   // beyond end
        { Vector3(2, 0, 0), false, Vector3(1, 1, 0) },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(s.ContainsPoint(c.p), c.contains) << c.p;
        EXPECT_EQ(s.GetClosestPoint(c.p), c.closest) << c.p;
    }
    // Start and end coincide, so the squared length is 0 and cannot be divided by; the single
    // point is the answer.
    LineSegment point(Vector3(1, 2, 3), Vector3(1, 2, 3));
    EXPECT_EQ(point.GetClosestPoint(Vector3(9, 9, 9)), Vector3(1, 2, 3));
}

TEST(GeometryTest, Ray)
{
    Ray ray(Vector3(1, 0, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(ray.ContainsPoint(Vector3(1, 0, 0)));
    EXPECT_TRUE(ray.ContainsPoint(Vector3(1, 0, 50)));
    EXPECT_FALSE(ray.ContainsPoint(Vector3(1, 0, -50)));
    EXPECT_FALSE(ray.ContainsPoint(Vector3(1, 1, 5)));
    EXPECT_EQ(ray.GetClosestPoint(Vector3(5, 5, 3)), Vector3(1, 0, 3));
    EXPECT_EQ(ray.GetClosestPoint(Vector3(5, 5, -3)), Vector3(1, 0, 0)); // behind the origin

    // The direction is kept as given; the closest point still uses its true length.
    Ray longRay(Vector3(0, 0, 0), Vector3(0, 4, 0));
    EXPECT_EQ(longRay.direction, Vector3(0, 4, 0));
    // The position along the ray is 2*4 / 16 = 0.5 of the direction, which gives y = 2. Treating
    // the direction as a unit vector would use 8 and end at y = 32.
    EXPECT_EQ(longRay.GetClosestPoint(Vector3(1, 2, 0)), Vector3(0, 2, 0));
}

TEST(GeometryTest, PlaneConstruction)
{
    // The signed distance is the dot product of normal and point plus the stored distance, so this
    // is the plane y = -2 and not y = 2. The point (0, -5, 0) gives -5 + 2 = -3, behind the plane.
    Plane a(Vector3(0, 1, 0), 2.0f);
    Plane b(0, 1, 0, 2.0f);
    Plane c(Vector4(0, 1, 0, 2));
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_EQ(c.distance, 2.0f);
    EXPECT_EQ(a.GetSignedDistance(Vector3(0, 0, 0)), 2.0f);
    EXPECT_EQ(a.GetSignedDistance(Vector3(0, -5, 0)), -3.0f);
    EXPECT_EQ(a.GetDistance(Vector3(0, -5, 0)), 3.0f);
    EXPECT_TRUE(a.ContainsPoint(Vector3(7, -2, 9)));
    EXPECT_FALSE(a.ContainsPoint(Vector3(7, -2.001f, 9)));
    EXPECT_EQ(a.GetClosestPoint(Vector3(3, 5, 4)), Vector3(3, -2, 4));

    // Through a point: a non-unit normal is kept, scaling the signed distance.
    Plane scaled(Vector3(0, 2, 0), Vector3(0, 1, 0));
    EXPECT_EQ(scaled.normal, Vector3(0, 2, 0));
    // The distance is minus the dot product of normal and point, -(2 * 1). At y = 3 the result is
    // 6 - 2 = 4, twice the real distance of 2, because the normal has length 2.
    EXPECT_EQ(scaled.distance, -2.0f);
    EXPECT_EQ(scaled.GetSignedDistance(Vector3(0, 3, 0)), 4.0f);

    // The order of the points sets the side the normal faces: the edges (1, 0, 0) and (0, 1, 0)
    // have the cross product (0, 0, 1). Swapping two points would turn it round.
    Plane three(Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(0, 1, 1));
    EXPECT_EQ(three.normal, Vector3(0, 0, 1));
    EXPECT_EQ(three.distance, -1.0f);
    // Collinear points keep the near-zero cross product.
    Plane collinear(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_EQ(collinear.normal, Vector3::Zero);

    // The normal has length 5, and the distance has to be divided along with it, 10 / 5 = 2;
    // otherwise the plane would move.
    Plane toNormalize(Vector3(0, 3, 4), 10.0f);
    Plane copy = Plane::Normalize(toNormalize);
    EXPECT_EQ(copy.normal, Vector3(0, 0.6f, 0.8f));
    EXPECT_EQ(copy.distance, 2.0f);
    toNormalize.Normalize();
    EXPECT_EQ(toNormalize.distance, 2.0f);
}

TEST(GeometryTest, PlaneIntersectionPoint)
{
    Vector3 out(9, 9, 9);
    // The distances are negative because they are added: x - 1 = 0 is the plane x = 1, and
    // likewise y = 2 and z = 3.
    EXPECT_TRUE(Plane::GetIntersectionPoint(Plane(1, 0, 0, -1), Plane(0, 1, 0, -2), Plane(0, 0, 1, -3), out));
    ExpectNear(out, Vector3(1, 2, 3));

    // x + y + z = 1 with y = 0.25 and z = -0.5.
    Plane slanted(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(Plane::GetIntersectionPoint(slanted, Plane(0, 1, 0, -0.25f), Plane(0, 0, 1, 0.5f), out));
    ExpectNear(out, Vector3(1.25f, 0.25f, -0.5f));

    Vector3 untouched(9, 9, 9);
    // The first two planes are parallel, so no single point is shared. The call returns false and
    // must leave the out parameter alone.
    EXPECT_FALSE(Plane::GetIntersectionPoint(Plane(0, 1, 0, 0), Plane(0, 1, 0, -5), Plane(1, 0, 0, 0), untouched));
    EXPECT_EQ(untouched, Vector3(9, 9, 9));
}

TEST(GeometryTest, PlaneTransform)
{
    Plane ground(Vector3(0, 1, 0), 0.0f);
    Plane moved = ground;
    moved.Transform(Matrix4::MakeTranslate(Vector3(0, 5, 0)), false);
    ExpectNear(moved.normal, Vector3(0, 1, 0));
    // The plane has moved to y = 5, which is stored as distance -5.
    EXPECT_NEAR(moved.distance, -5.0f, 1e-6f);

    // With the flag the caller passes the inverse already.
    Plane pre = ground;
    pre.Transform(Matrix4::MakeTranslate(Vector3(0, -5, 0)), true);
    EXPECT_NEAR(pre.distance, -5.0f, 1e-6f);

    // A transformed plane contains the transformed points of the original.
    Matrix4 m = Matrix4::MakeTranslate(Vector3(1, 2, 3)) * Matrix4::MakeRotateX(0.6f) * Matrix4::MakeScale(Vector3(2, 1, 3));
    Plane slanted(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1));
    Plane image = slanted;
    image.Transform(m, false);
    // The matrix scales by a different factor on each axis. Transforming the normal like an
    // ordinary direction would tilt it off the surface, and its length would change, so the result
    // has to be normalised again.
    EXPECT_NEAR(image.normal.GetLength(), 1.0f, 1e-6f);
    const Vector3 points[] = { Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(0.5f, 0.5f, 0) };
    for(const Vector3& p : points)
    {
        EXPECT_NEAR(image.GetSignedDistance(m.TransformPoint(p)), 0.0f, 1e-5f) << p;
    }
}

TEST(GeometryTest, Triangle)
{
    Triangle t(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_EQ(t.GetCenter(), Vector3(1.0f / 3.0f, 1.0f / 3.0f, 0));
    // The two flags work together: equal values give the normal of p0, p1, p2 as they stand, and
    // differing values turn it round.
    EXPECT_EQ(t.GetNormal(true, true), Vector3(0, 0, 1));
    EXPECT_EQ(t.GetNormal(false, false), Vector3(0, 0, 1));
    EXPECT_EQ(t.GetNormal(true, false), Vector3(0, 0, -1));
    EXPECT_EQ(Triangle::GetNormal(t.p0, t.p1, t.p2, false, true), Vector3(0, 0, -1));

    struct Case { Vector3 p; bool inside; };
    // Corners and edges count as inside. The last rows lie exactly on the extended edge lines,
    // where a test of the side alone gives zero and could wrongly accept them.
    const Case containment[] = {
        { Vector3(0, 0, 0), true }, { Vector3(1, 0, 0), true }, { Vector3(0, 1, 0), true },
        { Vector3(0.5f, 0, 0), true }, { Vector3(0.5f, 0.5f, 0), true }, { Vector3(0, 0.3f, 0), true },
        { Vector3(0.2f, 0.2f, 0), true }, { Vector3(0.6f, 0.6f, 0), false }, { Vector3(-0.1f, 0.5f, 0), false },
        { Vector3(0.5f, -0.01f, 0), false },
        // On the lines through the edges, past their ends.
        { Vector3(2, 0, 0), false }, { Vector3(-1, 0, 0), false }, { Vector3(0, 2, 0), false },
        { Vector3(0, -0.5f, 0), false }, { Vector3(-1, 2, 0), false }, { Vector3(3, -2, 0), false },
    };
    for(const Case& c : containment)
    {
        EXPECT_EQ(t.ContainsPoint(c.p), c.inside) << c.p;
        // Passing the corners in reverse flips the normal, so the test must not depend on which
        // side it faces.
        EXPECT_EQ(Triangle::ContainsPoint(t.p2, t.p1, t.p0, c.p), c.inside) << c.p; // either winding
    }

    struct Closest { Vector3 p; Vector3 closest; };
    // If the foot on the plane falls outside the triangle, the nearest point on the edges is used.
    // For (2, 2, 0) on the edge from (1, 0, 0) to (0, 1, 0), the position is (-1 + 2) / 2 = 0.5,
    // giving (0.5, 0.5, 0).
    const Closest closest[] = {
        { Vector3(0.2f, 0.3f, 5), Vector3(0.2f, 0.3f, 0) },  // foot on the plane
        { Vector3(0.5f, -2, 1), Vector3(0.5f, 0, 0) },       // nearest edge (p0, p1)
        { Vector3(2, 2, 0), Vector3(0.5f, 0.5f, 0) },        // nearest edge (p1, p2)
        { Vector3(-3, -3, -3), Vector3(0, 0, 0) },           // corner p0
        { Vector3(-1, 0.5f, 0), Vector3(0, 0.5f, 0) },       // edge (p2, p0)
        { Vector3(3, 0, 2), Vector3(1, 0, 0) },              // corner p1, in line with edge (p0, p1)
    };
    for(const Closest& c : closest)
    {
        ExpectNear(t.GetClosestPoint(c.p), c.closest);
        ExpectNear(Triangle::GetClosestPoint(t.p0, t.p1, t.p2, c.p), c.closest);
    }
}

TEST(GeometryTest, Frustum)
{
    Frustum f(Perspective());
    // Far, near, left, right, bottom, top, all facing inward.
    ExpectNear(f.planes[0].normal, Vector3(0, 0, 1));
    // The looser tolerance allows for rounding: the far plane follows from the small difference
    // 1.0202 - 1 in the projection, 2.0202 / 0.0202 = 100, and so small a divisor magnifies
    // errors.
    EXPECT_NEAR(f.planes[0].distance, 100.0f, 1e-3f);
    ExpectNear(f.planes[1].normal, Vector3(0, 0, -1));
    EXPECT_NEAR(f.planes[1].distance, -1.0f, 1e-5f);
    // At 90 degrees the sides satisfy |x| = -z and |y| = -z, so each normal has two equal
    // components of 1 / sqrt(2).
    ExpectNear(f.planes[2].normal, Vector3(0.70710677f, 0, -0.70710677f));
    ExpectNear(f.planes[3].normal, Vector3(-0.70710677f, 0, -0.70710677f));
    ExpectNear(f.planes[4].normal, Vector3(0, 0.70710677f, -0.70710677f));
    ExpectNear(f.planes[5].normal, Vector3(0, -0.70710677f, -0.70710677f));

    struct Case { Vector3 p; bool inside; };
    // At z = -10 the view reaches 10 to each side, so x = 9 is inside and x = 11 is not. Points
    // nearer than 1, farther than 100 or behind the camera are outside, and a point on a plane
    // counts as inside.
    const Case cases[] = {
        { Vector3(0, 0, -10), true }, { Vector3(9, 0, -10), true }, { Vector3(11, 0, -10), false },
        { Vector3(0, -11, -10), false }, { Vector3(0, 0, -0.5f), false }, { Vector3(0, 0, -101), false },
        { Vector3(0, 0, 10), false }, { Vector3(0, 10, -10), true }, // on the top plane
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(f.ContainsPoint(c.p), c.inside) << c.p;
    }

    // A point that is not a number is not inside.
    EXPECT_FALSE(f.ContainsPoint(Vector3(NAN, 0, -10)));

    // Built from a view-projection, the frustum moves with the camera.
    Matrix4 view = Matrix4::InverseTransform(Matrix4::MakeTranslate(Vector3(100, 0, 0)));
    // The view matrix is applied first, then the projection. The camera stands at x = 100, so the
    // world point (0, 0, -10) lies at x = -100 as seen from it, far outside the reach of 10.
    Frustum moved(Perspective() * view);
    EXPECT_TRUE(moved.ContainsPoint(Vector3(100, 0, -10)));
    EXPECT_FALSE(moved.ContainsPoint(Vector3(0, 0, -10)));
}
