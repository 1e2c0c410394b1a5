#include <cfloat>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "Collisions.h"
#include "Matrix4.h"

namespace
{
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tolerance) << a << " vs " << b;
}

const float kSentinel = 12345.0f;
const Vector3 kSentinelVector(7, 7, 7);

// The floor triangle used by the sphere tests: y = 0, normal +Y.
const Triangle kFloor(Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 0));
}

TEST(CollisionsTest, SphereOverlaps)
{
    // Touching spheres overlap; a touching box or plane does not.
    EXPECT_TRUE(Intersect::TestSphereSphere(Sphere(Vector3(0, 0, 0), 1), Sphere(Vector3(3, 0, 0), 2)));
    EXPECT_FALSE(Intersect::TestSphereSphere(Sphere(Vector3(0, 0, 0), 1), Sphere(Vector3(3.01f, 0, 0), 2)));

    AABB box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    EXPECT_FALSE(Intersect::TestSphereAABB(Sphere(Vector3(2, 0.5f, 0.5f), 1), box));
    EXPECT_TRUE(Intersect::TestSphereAABB(Sphere(Vector3(1.9f, 0.5f, 0.5f), 1), box));
    EXPECT_TRUE(Intersect::TestSphereAABB(Sphere(Vector3(0.5f, 0.5f, 0.5f), 0.1f), box)); // inside
    EXPECT_FALSE(Intersect::TestSphereAABB(Sphere(Vector3(1.6f, 1.6f, 1.6f), 1), box));  // near the corner

    Plane ground(Vector3(0, 1, 0), 0.0f);
    EXPECT_FALSE(Intersect::TestSpherePlane(Sphere(Vector3(5, 1, 5), 1), ground));
    EXPECT_TRUE(Intersect::TestSpherePlane(Sphere(Vector3(5, 0.99f, 5), 1), ground));
    EXPECT_TRUE(Intersect::TestSpherePlane(Sphere(Vector3(5, -0.5f, 5), 1), ground));
}

TEST(CollisionsTest, SphereTriangle)
{
    Vector3 push = kSentinelVector;
    EXPECT_TRUE(Intersect::TestSphereTriangle(Sphere(Vector3(2, 0.25f, 2), 1), kFloor, push));
    ExpectNear(push, Vector3(0, 0.75f, 0));

    // Beside the triangle the push comes from the nearest edge.
    EXPECT_TRUE(Intersect::TestSphereTriangle(Sphere(Vector3(2, 0, -0.5f), 1), kFloor, push));
    ExpectNear(push, Vector3(0, 0, -0.5f));

    // A center on the triangle gives a zero push.
    EXPECT_TRUE(Intersect::TestSphereTriangle(Sphere(Vector3(2, 0, 2), 1), kFloor, push));
    ExpectNear(push, Vector3::Zero);

    push = kSentinelVector;
    EXPECT_FALSE(Intersect::TestSphereTriangle(Sphere(Vector3(2, 1, 2), 1), kFloor, push)); // touching
    EXPECT_FALSE(Intersect::TestSphereTriangle(Sphere(Vector3(-3, 0, -3), 1), kFloor, push));
    EXPECT_EQ(push, kSentinelVector);
}

TEST(CollisionsTest, SphereLine)
{
    Sphere unit(Vector3(0, 0, 0), 1);
    int count = -1;
    float t1 = kSentinel;
    float t2 = kSentinel;

    // Two crossings: t1 is the later one.
    EXPECT_TRUE(Intersect::TestSphereLine(unit, Line(Vector3(-2, 0, 0), Vector3(2, 0, 0)), count, t1, t2));
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(t1, 0.75f);
    EXPECT_FLOAT_EQ(t2, 0.25f);

    // Tangent: one root, t2 left alone. Parameters are not limited to 0..1.
    t2 = kSentinel;
    EXPECT_TRUE(Intersect::TestSphereLine(unit, Line(Vector3(-4, 1, 0), Vector3(-2, 1, 0)), count, t1, t2));
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(t1, 2.0f);
    EXPECT_EQ(t2, kSentinel);

    count = -1;
    t1 = kSentinel;
    EXPECT_FALSE(Intersect::TestSphereLine(unit, Line(Vector3(-2, 1.5f, 0), Vector3(2, 1.5f, 0)), count, t1, t2));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(t1, kSentinel);
    EXPECT_EQ(t2, kSentinel);
}

TEST(CollisionsTest, BoxesAndPlanes)
{
    AABB a(Vector3(0, 0, 0), Vector3(1, 1, 1));
    struct Case { AABB b; bool overlaps; };
    const Case cases[] = {
        { AABB(Vector3(0.5f, 0.5f, 0.5f), Vector3(2, 2, 2)), true },
        { AABB(Vector3(1, 0, 0), Vector3(2, 1, 1)), true },             // touching
        { AABB(Vector3(0.5f, 0.5f, 1.5f), Vector3(2, 2, 2)), false },   // apart in z only
        { AABB(Vector3(-2, 0, 0), Vector3(-1, 1, 1)), false },
        { AABB(Vector3(0.2f, 0.2f, 0.2f), Vector3(0.3f, 0.3f, 0.3f)), true },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Intersect::TestAABBAABB(a, c.b), c.overlaps);
        EXPECT_EQ(Intersect::TestAABBAABB(c.b, a), c.overlaps);
    }

    Plane ground(Vector3(0, 1, 0), 0.0f);
    EXPECT_TRUE(Intersect::TestPlanePlane(ground, Plane(Vector3(1, 0, 0), 3.0f)));
    EXPECT_FALSE(Intersect::TestPlanePlane(ground, Plane(Vector3(0, 1, 0), -4.0f)));
    EXPECT_FALSE(Intersect::TestPlanePlane(ground, ground));
    EXPECT_FALSE(Intersect::TestPlanePlane(ground, Plane(Vector3(0, -1, 0), 0.0f)));

    float t = kSentinel;
    EXPECT_TRUE(Intersect::TestPlaneLineSegment(ground, LineSegment(Vector3(0, 2, 0), Vector3(0, -2, 0)), t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    // t is stored on false too.
    t = kSentinel;
    EXPECT_FALSE(Intersect::TestPlaneLineSegment(ground, LineSegment(Vector3(0, 2, 0), Vector3(0, 1, 0)), t));
    EXPECT_FLOAT_EQ(t, 2.0f);
    t = kSentinel;
    EXPECT_FALSE(Intersect::TestPlaneLineSegment(ground, LineSegment(Vector3(0, 2, 0), Vector3(5, 2, 0)), t));
    EXPECT_NE(t, kSentinel);
}

TEST(CollisionsTest, RayAABB)
{
    AABB box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    struct Case { Ray ray; bool hit; float t; };
    const Case cases[] = {
        { Ray(Vector3(-2, 0.5f, 0.5f), Vector3(1, 0, 0)), true, 2.0f },
        { Ray(Vector3(-2, 0.5f, 0.5f), Vector3(2, 0, 0)), true, 1.0f },       // in units of the direction
        { Ray(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 1, 0)), true, 0.5f },     // from inside: exit distance
        { Ray(Vector3(1, 0.5f, 0.5f), Vector3(1, 0, 0)), true, 0.0f },        // on the surface, outward
        { Ray(Vector3(2, 0.5f, 0.5f), Vector3(1, 0, 0)), false, 0.0f },       // box behind
        { Ray(Vector3(-2, 2, 0.5f), Vector3(1, 0, 0)), false, 0.0f },         // passes above
        { Ray(Vector3(-1, -1, 0.5f), Vector3(1, 1, 0)), true, 1.0f },         // through an edge
        { Ray(Vector3(-1, 0, 0.5f), Vector3(1, 0, 0)), true, 1.0f },          // grazing along a face
    };
    for(const Case& c : cases)
    {
        float t = kSentinel;
        EXPECT_EQ(Intersect::TestRayAABB(c.ray, box, t), c.hit) << c.ray.origin << " " << c.ray.direction;
        if(c.hit)
        {
            EXPECT_FLOAT_EQ(t, c.t) << c.ray.origin << " " << c.ray.direction;
        }
        else
        {
            EXPECT_EQ(t, kSentinel);
        }
    }
}

TEST(CollisionsTest, RayTriangle)
{
    const Vector3 p0(0, 0, 0);
    const Vector3 p1(1, 0, 0);
    const Vector3 p2(0, 1, 0);
    struct Case { Ray ray; bool hit; float t; };
    const Case cases[] = {
        { Ray(Vector3(0.25f, 0.25f, 5), Vector3(0, 0, -1)), true, 5.0f },
        { Ray(Vector3(0.25f, 0.25f, -5), Vector3(0, 0, 1)), true, 5.0f },     // from behind
        { Ray(Vector3(0.25f, 0.25f, 5), Vector3(0, 0, -2)), true, 2.5f },     // units of the direction
        { Ray(Vector3(0.25f, 0.25f, 5), Vector3(0, 0, 1)), false, 0.0f },     // pointing away
        { Ray(Vector3(0.8f, 0.8f, 5), Vector3(0, 0, -1)), false, 0.0f },
        { Ray(Vector3(0.5f, 0, 5), Vector3(0, 0, -1)), true, 5.0f },          // on an edge
        { Ray(Vector3(0.5f, 0.5f, 5), Vector3(0, 0, -1)), true, 5.0f },       // on the long edge
        { Ray(Vector3(0, 0, 5), Vector3(0, 0, -1)), true, 5.0f },             // corner
        { Ray(Vector3(0, 1, 5), Vector3(0, 0, -1)), true, 5.0f },             // corner
        { Ray(Vector3(-1, 0.2f, 0), Vector3(1, 0, 0)), false, 0.0f },         // in the plane
        { Ray(Vector3(0.2f, 0.2f, 0), Vector3(0, 0, 1)), true, 0.0f },        // hit at the origin
    };
    for(const Case& c : cases)
    {
        float t = kSentinel;
        EXPECT_EQ(Intersect::TestRayTriangle(c.ray, p0, p1, p2, t), c.hit) << c.ray.origin << c.ray.direction;
        EXPECT_EQ(t, c.hit ? c.t : kSentinel) << c.ray.origin << c.ray.direction;
        float t2 = kSentinel;
        EXPECT_EQ(Intersect::TestRayTriangle(c.ray, Triangle(p0, p1, p2), t2), c.hit);
        EXPECT_EQ(t2, t);
    }

    // u and v interpolate the corners.
    float t = 0, u = kSentinel, v = kSentinel;
    EXPECT_TRUE(Intersect::TestRayTriangle(Ray(Vector3(0.25f, 0.5f, 1), Vector3(0, 0, -1)), p0, p1, p2, t, u, v));
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);

    // u is written before the u test fails; v is not reached.
    t = kSentinel;
    u = kSentinel;
    v = kSentinel;
    EXPECT_FALSE(Intersect::TestRayTriangle(Ray(Vector3(-0.5f, 0.5f, 1), Vector3(0, 0, -1)), p0, p1, p2, t, u, v));
    EXPECT_FLOAT_EQ(u, -0.5f);
    EXPECT_EQ(v, kSentinel);
    EXPECT_EQ(t, kSentinel);

    // Both u and v are written when only the distance test fails.
    EXPECT_FALSE(Intersect::TestRayTriangle(Ray(Vector3(0.25f, 0.5f, 1), Vector3(0, 0, 1)), p0, p1, p2, t, u, v));
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_EQ(t, kSentinel);

    // A parallel ray writes nothing.
    u = kSentinel;
    EXPECT_FALSE(Intersect::TestRayTriangle(Ray(Vector3(-1, 0.2f, 0), Vector3(1, 0, 0)), p0, p1, p2, t, u, v));
    EXPECT_EQ(u, kSentinel);
}

// Cross-checks the ray-triangle test against a double-precision barycentric reference.
TEST(CollisionsTest, RayTriangleMatchesBarycentricReference)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    int hits = 0;
    int misses = 0;
    for(int n = 0; n < 5000; ++n)
    {
        Vector3 p0(coord(rng), coord(rng), coord(rng));
        Vector3 p1(coord(rng), coord(rng), coord(rng));
        Vector3 p2(coord(rng), coord(rng), coord(rng));
        Vector3 origin(coord(rng), coord(rng), coord(rng));
        // Aim near the triangle so that about half the rays hit.
        Vector3 target = (p0 + p1 + p2) / 3.0f + Vector3(coord(rng), coord(rng), coord(rng)) * 0.4f;
        Vector3 dir = target - origin;

        double e1[3] = { double(p1.x) - p0.x, double(p1.y) - p0.y, double(p1.z) - p0.z };
        double e2[3] = { double(p2.x) - p0.x, double(p2.y) - p0.y, double(p2.z) - p0.z };
        double nrm[3] = { e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0] };
        double d[3] = { dir.x, dir.y, dir.z };
        double denom = nrm[0] * d[0] + nrm[1] * d[1] + nrm[2] * d[2];
        double nLen = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
        double dLen = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if(nLen < 1.0 || std::fabs(denom) < 0.05 * nLen * dLen)
        {
            continue; // nearly degenerate or grazing: no clear answer in single precision
        }
        double toP0[3] = { double(p0.x) - origin.x, double(p0.y) - origin.y, double(p0.z) - origin.z };
        double t = (nrm[0] * toP0[0] + nrm[1] * toP0[1] + nrm[2] * toP0[2]) / denom;
        double hitPoint[3] = { origin.x + t * d[0] - p0.x, origin.y + t * d[1] - p0.y, origin.z + t * d[2] - p0.z };
        // Barycentric weights of p1 and p2 by least squares on the two edges.
        double d00 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
        double d01 = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
        double d11 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
        double d20 = hitPoint[0] * e1[0] + hitPoint[1] * e1[1] + hitPoint[2] * e1[2];
        double d21 = hitPoint[0] * e2[0] + hitPoint[1] * e2[1] + hitPoint[2] * e2[2];
        double area = d00 * d11 - d01 * d01;
        double u = (d11 * d20 - d01 * d21) / area;
        double v = (d00 * d21 - d01 * d20) / area;
        double margin = std::min({ u, v, 1.0 - u - v, t });
        if(std::fabs(margin) < 1e-3)
        {
            continue; // too close to an edge or the origin to judge
        }
        bool expected = margin > 0.0;

        float ft = kSentinel;
        float fu = 0.0f;
        float fv = 0.0f;
        bool hit = Intersect::TestRayTriangle(Ray(origin, dir), p0, p1, p2, ft, fu, fv);
        ASSERT_EQ(hit, expected) << "case " << n;
        if(hit)
        {
            ++hits;
            EXPECT_NEAR(ft, t, 1e-3 * std::max(1.0, t));
            EXPECT_NEAR(fu, u, 1e-3);
            EXPECT_NEAR(fv, v, 1e-3);
        }
        else
        {
            ++misses;
            EXPECT_EQ(ft, kSentinel);
        }
    }
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 500);
}

TEST(CollisionsTest, Lines2D)
{
    float t = kSentinel;
    EXPECT_TRUE(Intersect::LineLine2D(Vector2(0, 0), Vector2(2, 0), Vector2(1, -1), Vector2(1, 1), t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Lines are unbounded.
    EXPECT_TRUE(Intersect::LineLine2D(Vector2(0, 0), Vector2(1, 0), Vector2(3, 5), Vector2(3, 6), t));
    EXPECT_FLOAT_EQ(t, 3.0f);
    t = kSentinel;
    EXPECT_FALSE(Intersect::LineLine2D(Vector2(0, 0), Vector2(1, 1), Vector2(0, 1), Vector2(1, 2), t));
    EXPECT_EQ(t, kSentinel);

    struct Case { Vector2 a0, a1, b0, b1; bool crosses; float t; };
    const Case cases[] = {
        { Vector2(0, 0), Vector2(2, 0), Vector2(1, -1), Vector2(1, 1), true, 0.5f },
        { Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(1, 1), true, 0.5f },   // touches b's start
        { Vector2(0, 0), Vector2(2, 0), Vector2(1, 1), Vector2(1, 2), false, 0.5f },  // behind b's start
        { Vector2(0, 0), Vector2(2, 0), Vector2(3, -1), Vector2(3, 1), false, 1.5f }, // beyond a's end: t still stored
    };
    for(const Case& c : cases)
    {
        t = kSentinel;
        EXPECT_EQ(Intersect::LineSegmentLineSegment2D(c.a0, c.a1, c.b0, c.b1, t), c.crosses);
        EXPECT_FLOAT_EQ(t, c.t);
    }
    // Collinear segments are parallel lines: false and t untouched.
    t = kSentinel;
    EXPECT_FALSE(Intersect::LineSegmentLineSegment2D(Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(3, 0), t));
    EXPECT_EQ(t, kSentinel);
}

TEST(CollisionsTest, SegmentRect)
{
    const Rect r(0, 0, 2, 2);
    struct Case { Vector2 p0, p1; bool crosses; float tNear, tFar; };
    const Case cases[] = {
        { Vector2(-2, 1), Vector2(1, 1), true, 2.0f / 3.0f, FLT_MAX }, // outside to inside: entry only
        { Vector2(1, 1), Vector2(1, 5), true, 0.25f, FLT_MAX },        // inside to outside
        { Vector2(-1, 1), Vector2(3, 1), true, 0.25f, 0.75f },         // through
        { Vector2(3, 1), Vector2(-1, 1), true, 0.25f, 0.75f },         // through, other way
        { Vector2(1, 3), Vector2(1, -1), true, 0.25f, 0.75f },         // through, top to bottom
    };
    for(const Case& c : cases)
    {
        float tNear = kSentinel;
        float tFar = kSentinel;
        EXPECT_EQ(Intersect::LineSegmentRect2D(r, c.p0, c.p1, tNear, tFar), c.crosses) << c.p0 << c.p1;
        EXPECT_FLOAT_EQ(tNear, c.tNear) << c.p0 << c.p1;
        EXPECT_FLOAT_EQ(tFar, c.tFar) << c.p0 << c.p1;
    }

    const Vector2 misses[][2] = {
        { Vector2(0.5f, 0.5f), Vector2(1.5f, 1.5f) }, // wholly inside
        { Vector2(-2, 5), Vector2(5, 5) },           // wholly outside
    };
    for(const auto& m : misses)
    {
        float tNear = kSentinel;
        float tFar = kSentinel;
        EXPECT_FALSE(Intersect::LineSegmentRect2D(r, m[0], m[1], tNear, tFar));
        EXPECT_EQ(tNear, kSentinel);
        EXPECT_EQ(tFar, kSentinel);
    }
}

TEST(CollisionsTest, FrustumSegment)
{
    // Near 1, far 100, 90 degrees, looking down -Z.
    const Frustum f(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -200.0f / 99.0f, 0, 0, -1, 0));
    struct Case { LineSegment s; bool inside; };
    const Case cases[] = {
        { LineSegment(Vector3(0, 0, -10), Vector3(0, 0, -20)), true },
        { LineSegment(Vector3(50, 0, -10), Vector3(0, 0, -10)), true },   // end inside
        { LineSegment(Vector3(-50, 0, -10), Vector3(50, 0, -10)), true }, // both ends outside, passes through
        { LineSegment(Vector3(0, 0, 5), Vector3(0, 0, -200)), true },      // through near and far
        { LineSegment(Vector3(-50, 0, -10), Vector3(-50, 5, -20)), false },
        { LineSegment(Vector3(0, 0, 5), Vector3(0, 0, 1)), false },        // behind the camera
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Intersect::TestFrustumLineSegment(f, c.s), c.inside) << c.s.start << c.s.end;
    }
}

TEST(CollisionsTest, SweptSphereFallingOntoFace)
{
    float fraction = kSentinel;
    Vector3 normal = kSentinelVector;
    EXPECT_TRUE(Collide::SphereTriangle(Sphere(Vector3(2, 5, 2), 1), kFloor, Vector3(0, -10, 0), fraction, normal));
    EXPECT_FLOAT_EQ(fraction, 0.4f);
    EXPECT_EQ(normal, Vector3(0, 1, 0));

    // Already cutting the plane: a negative fraction with true.
    EXPECT_TRUE(Collide::SphereTriangle(Sphere(Vector3(2, 0.5f, 2), 1), kFloor, Vector3(0, -1, 0), fraction, normal));
    EXPECT_FLOAT_EQ(fraction, -0.5f);
    EXPECT_EQ(normal, Vector3(0, 1, 0));
}

TEST(CollisionsTest, SweptSphereCornerAndEdge)
{
    float fraction = kSentinel;
    Vector3 normal = kSentinelVector;
    // Beside the corner p0: the corner is reached first.
    EXPECT_TRUE(Collide::SphereTriangle(Sphere(Vector3(-0.6f, 5, -0.6f), 1), kFloor, Vector3(0, -10, 0), fraction, normal));
    const float tau = (5.0f - std::sqrt(0.28f)) / 10.0f;
    EXPECT_NEAR(fraction, tau, 1e-5f);
    ExpectNear(normal, Vector3::Normalize(Vector3(-0.6f, 5 - 10 * tau, -0.6f)), 1e-5f);

    // Beside the edge (p2, p0).
    EXPECT_TRUE(Collide::SphereTriangle(Sphere(Vector3(3, 5, -0.6f), 1), kFloor, Vector3(0, -10, 0), fraction, normal));
    EXPECT_NEAR(fraction, 0.42f, 1e-5f);
    ExpectNear(normal, Vector3(0, 0.8f, -0.6f), 1e-5f);

    // The contact sits where the sphere first touches: at the reported fraction the distance is the radius.
    Sphere s(Vector3(3, 5, -0.6f), 1);
    Vector3 at = s.center + Vector3(0, -10, 0) * fraction;
    EXPECT_NEAR((kFloor.GetClosestPoint(at) - at).GetLength(), 1.0f, 1e-4f);
}

TEST(CollisionsTest, SweptSphereAlreadyOverlappingAnEdgeOrCornerTouchesAtOnce)
{
    // Beside the edge (p2, p0) and cutting it, moving toward it: a contact at the start, its
    // normal from the edge's closest point to the center.
    float fraction = kSentinel;
    Vector3 normal = kSentinelVector;
    EXPECT_TRUE(Collide::SphereTriangle(Sphere(Vector3(3, 0.6f, -0.6f), 1), kFloor, Vector3(0, -1, 0.5f), fraction, normal));
    EXPECT_EQ(fraction, 0.0f);
    ExpectNear(normal, Vector3::Normalize(Vector3(0, 1, -1)), 1e-6f);

    // Off the corner p0.
    fraction = kSentinel;
    EXPECT_TRUE(Collide::SphereTriangle(Sphere(Vector3(-0.4f, 0.4f, -0.4f), 1), kFloor, Vector3(0.5f, -1, 0.5f), fraction, normal));
    EXPECT_EQ(fraction, 0.0f);
    ExpectNear(normal, Vector3::Normalize(Vector3(-1, 1, -1)), 1e-6f);

    // A sphere cutting the plane over the face still reports its earlier, negative face contact.
    EXPECT_TRUE(Collide::SphereTriangle(Sphere(Vector3(2, 0.5f, 0.2f), 1), kFloor, Vector3(0, -1, 0), fraction, normal));
    EXPECT_FLOAT_EQ(fraction, -0.5f);
    EXPECT_EQ(normal, Vector3(0, 1, 0));
}

TEST(CollisionsTest, SweptSphereMisses)
{
    struct Case { Sphere s; Vector3 move; bool writesFraction; };
    const Case cases[] = {
        { Sphere(Vector3(2, 5, 2), 1), Vector3(0, 10, 0), false },   // moving away
        { Sphere(Vector3(2, 5, 2), 1), Vector3(1, 0, 0), false },    // parallel to the face
        { Sphere(Vector3(2, 5, 2), 1), Vector3(0, 0, 0), false },    // not moving
        { Sphere(Vector3(2, -5, 2), 1), Vector3(0, -1, 0), false },  // wholly behind the plane
        { Sphere(Vector3(2, 20, 2), 1), Vector3(0, -10, 0), false }, // does not reach the plane
        { Sphere(Vector3(20, 5, 20), 1), Vector3(0, -10, 0), true }, // reaches the plane beside the triangle
    };
    for(const Case& c : cases)
    {
        float fraction = kSentinel;
        Vector3 normal = kSentinelVector;
        EXPECT_FALSE(Collide::SphereTriangle(c.s, kFloor, c.move, fraction, normal)) << c.s.center << c.move;
        EXPECT_EQ(fraction, c.writesFraction ? FLT_MAX : kSentinel) << c.s.center << c.move;
        EXPECT_EQ(normal, kSentinelVector);
    }
}
