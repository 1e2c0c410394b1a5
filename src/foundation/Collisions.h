#pragma once
#include "AABB.h"
#include "Frustum.h"
#include "Line.h"
#include "LineSegment.h"
#include "Plane.h"
#include "Ray.h"
#include "Rect.h"
#include "Sphere.h"
#include "Triangle.h"
#include "Vector2.h"
#include "Vector3.h"

// Overlap and crossing tests between shapes. Each returns a bool; an out parameter is
// written only on the paths its comment names and is otherwise left as it was.
class Intersect
{
public:
    // Touching counts.
    static bool TestSphereSphere(const Sphere& a, const Sphere& b);
    // Touching does not count.
    static bool TestSphereAABB(const Sphere& s, const AABB& box);
    static bool TestSpherePlane(const Sphere& s, const Plane& p);
    // On true only: push moves the sphere out of the triangle (zero when the center lies on it).
    static bool TestSphereTriangle(const Sphere& s, const Triangle& t, Vector3& push);
    // On true: count, t1 and, when count is 2, t2 (t1 the later crossing, t2 the earlier).
    static bool TestSphereLine(const Sphere& s, const Line& l, int& count, float& t1, float& t2);

    // Touching counts.
    static bool TestAABBAABB(const AABB& a, const AABB& b);
    // False for parallel planes, coincident or not.
    static bool TestPlanePlane(const Plane& a, const Plane& b);
    // t is always written, also on false.
    static bool TestPlaneLineSegment(const Plane& p, const LineSegment& s, float& t);

    // t on true only: the entry distance, or the exit distance from inside the box.
    static bool TestRayAABB(const Ray& r, const AABB& box, float& t);
    // Two-sided. t on true only, in units of the direction's length.
    static bool TestRayTriangle(const Ray& r, const Triangle& tri, float& t);
    static bool TestRayTriangle(const Ray& r, const Vector3& p0, const Vector3& p1, const Vector3& p2, float& t);
    // u and v are written as soon as each is computed; hit = (1 - u - v) p0 + u p1 + v p2.
    static bool TestRayTriangle(const Ray& r, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                float& t, float& u, float& v);

    // t on true: the crossing's parameter along a0->a1. False for parallel lines.
    static bool LineLine2D(const Vector2& a0, const Vector2& a1, const Vector2& b0, const Vector2& b1, float& t);
    // t is written whenever the lines are not parallel, also on false.
    static bool LineSegmentLineSegment2D(const Vector2& a0, const Vector2& a1, const Vector2& b0, const Vector2& b1,
                                         float& t);
    // True when the segment crosses an edge of the rectangle; on true tNear and tFar
    // (FLT_MAX when only one crossing lies on the segment).
    static bool LineSegmentRect2D(const Rect& r, const Vector2& p0, const Vector2& p1, float& tNear, float& tFar);

    static bool TestFrustumLineSegment(const Frustum& f, const LineSegment& s);
};

// The swept test: a sphere moving against a triangle.
class Collide
{
public:
    // fraction (in units of move) and normal at the earliest contact. On false after the early
    // outs nothing is written; otherwise fraction is written (FLT_MAX when nothing was hit).
    // A face contact may report a negative fraction, a corner or edge contact one above 1; an
    // edge or corner that the sphere already overlaps, moving toward it, reports 0.
    static bool SphereTriangle(const Sphere& s, const Triangle& tri, const Vector3& move, float& fraction,
                               Vector3& normal);
};
