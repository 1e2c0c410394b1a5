#include "Collisions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool Intersect::TestSphereSphere(const Sphere& a, const Sphere& b)
{
    float radii = a.radius + b.radius;
    return radii * radii >= (a.center - b.center).GetLengthSq();
}

bool Intersect::TestSphereAABB(const Sphere& s, const AABB& box)
{
    Vector3 c = box.GetClosestPoint(s.center);
    return s.radius * s.radius > (s.center - c).GetLengthSq();
}

bool Intersect::TestSpherePlane(const Sphere& s, const Plane& p)
{
    Vector3 c = p.GetClosestPoint(s.center);
    return s.radius * s.radius > (s.center - c).GetLengthSq();
}

bool Intersect::TestSphereTriangle(const Sphere& s, const Triangle& t, Vector3& push)
{
    Vector3 c = t.GetClosestPoint(s.center);
    Vector3 toCenter = s.center - c;
    float distSq = (c - s.center).GetLengthSq();
    if(!(s.radius * s.radius > distSq))
    {
        return false;
    }
    push = Vector3::Normalize(toCenter) * (s.radius - (c - s.center).GetLength());
    return true;
}

bool Intersect::TestSphereLine(const Sphere& s, const Line& l, int& count, float& t1, float& t2)
{
    Vector3 d = l.p1 - l.p0;
    Vector3 m = l.p0 - s.center;
    float a = Vector3::Dot(d, d);
    float b = 2.0f * Vector3::Dot(m, d);
    float c = Vector3::Dot(m, m) - s.radius * s.radius;
    float disc = b * b - 4.0f * a * c;
    if(disc < 0.0f)
    {
        return false;
    }
    if(disc == 0.0f)
    {
        count = 1;
        t1 = -b / (2.0f * a);
        return true;
    }
    float root = std::sqrt(disc);
    count = 2;
    t1 = (-b + root) / (2.0f * a);
    t2 = (-b - root) / (2.0f * a);
    return true;
}

bool Intersect::TestAABBAABB(const AABB& a, const AABB& b)
{
    if(b.min.x > a.max.x || a.min.x > b.max.x) { return false; }
    if(b.min.y > a.max.y || a.min.y > b.max.y) { return false; }
    if(b.min.z > a.max.z || a.min.z > b.max.z) { return false; }
    return true;
}

bool Intersect::TestPlanePlane(const Plane& a, const Plane& b)
{
    return Vector3::Cross(a.normal, b.normal).GetLengthSq() >= 1e-6f;
}

bool Intersect::TestPlaneLineSegment(const Plane& p, const LineSegment& s, float& t)
{
    t = -(Vector3::Dot(p.normal, s.start) + p.distance) / Vector3::Dot(p.normal, s.end - s.start);
    return t >= 0.0f && t <= 1.0f;
}

bool Intersect::TestRayAABB(const Ray& r, const AABB& box, float& t)
{
    const float mins[3] = { box.min.x, box.min.y, box.min.z };
    const float maxs[3] = { box.max.x, box.max.y, box.max.z };
    const float origin[3] = { r.origin.x, r.origin.y, r.origin.z };
    const float dir[3] = { r.direction.x, r.direction.y, r.direction.z };

    float tEnter = -FLT_MAX;
    float tExit = FLT_MAX;
    for(int i = 0; i < 3; ++i)
    {
        // A zero direction component gives infinities, which the slab logic handles.
        float t1 = (mins[i] - origin[i]) / dir[i];
        float t2 = (maxs[i] - origin[i]) / dir[i];
        // An origin on a slab's border with a zero direction component gives 0/0: that
        // axis runs along the border, which counts as inside, so it sets no limit.
        if(std::isnan(t1) && !std::isnan(origin[i]))
        {
            t1 = -INFINITY;
        }
        if(std::isnan(t2) && !std::isnan(origin[i]))
        {
            t2 = INFINITY;
        }
        float axisMax = std::max(t1, t2);
        float axisMin = std::min(t1, t2);
        tExit = i == 0 ? axisMax : std::min(tExit, axisMax);
        tEnter = i == 0 ? axisMin : std::max(tEnter, axisMin);
    }
    if(tExit < 0.0f)
    {
        return false;
    }
    if(tEnter > tExit)
    {
        return false;
    }
    t = tEnter >= 0.0f ? tEnter : tExit;
    return true;
}

bool Intersect::TestRayTriangle(const Ray& r, const Triangle& tri, float& t)
{
    float u = 0.0f;
    float v = 0.0f;
    return TestRayTriangle(r, tri.p0, tri.p1, tri.p2, t, u, v);
}

bool Intersect::TestRayTriangle(const Ray& r, const Vector3& p0, const Vector3& p1, const Vector3& p2, float& t)
{
    float u = 0.0f;
    float v = 0.0f;
    return TestRayTriangle(r, p0, p1, p2, t, u, v);
}

bool Intersect::TestRayTriangle(const Ray& r, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                float& t, float& u, float& v)
{
    Vector3 e1 = p1 - p0;
    Vector3 e2 = p2 - p0;
    Vector3 h = Vector3::Cross(r.direction, e2);
    float det = Vector3::Dot(e1, h);
    // Parallel to the plane. Either winding is hit, so det may be negative.
    if(std::fabs(det) < 1e-6f)
    {
        return false;
    }
    float f = 1.0f / det;
    Vector3 s = r.origin - p0;
    u = f * Vector3::Dot(s, h);
    if(u < 0.0f || u > 1.0f)
    {
        return false;
    }
    Vector3 q = Vector3::Cross(s, e1);
    v = f * Vector3::Dot(r.direction, q);
    if(v < 0.0f || u + v > 1.0f)
    {
        return false;
    }
    float hit = f * Vector3::Dot(e2, q);
    if(hit < 0.0f)
    {
        return false;
    }
    t = hit;
    return true;
}

namespace
{
// The crossing parameter along a0->a1; false for parallel lines.
bool CrossingParameter(const Vector2& a0, const Vector2& a1, const Vector2& b0, const Vector2& b1, float& t)
{
    Vector2 da = a1 - a0;
    Vector2 db = b1 - b0;
    float c = da.x * db.y - da.y * db.x;
    if(std::fabs(c) < 1e-6f)
    {
        return false;
    }
    t = ((a0.y - b0.y) * db.x - (a0.x - b0.x) * db.y) / c;
    return true;
}
}

bool Intersect::LineLine2D(const Vector2& a0, const Vector2& a1, const Vector2& b0, const Vector2& b1, float& t)
{
    return CrossingParameter(a0, a1, b0, b1, t);
}

bool Intersect::LineSegmentLineSegment2D(const Vector2& a0, const Vector2& a1, const Vector2& b0, const Vector2& b1,
                                         float& t)
{
    float ta = 0.0f;
    if(!CrossingParameter(a0, a1, b0, b1, ta))
    {
        return false;
    }
    t = ta;
    if(!(ta >= 0.0f && ta <= 1.0f))
    {
        return false;
    }
    Vector2 db = b1 - b0;
    Vector2 crossing = a0 + (a1 - a0) * ta;
    float s = Vector2::Dot(crossing - b0, db) / Vector2::Dot(db, db);
    return s >= 0.0f && s <= 1.0f;
}

bool Intersect::LineSegmentRect2D(const Rect& r, const Vector2& p0, const Vector2& p1, float& tNear, float& tFar)
{
    const Vector2 bl(r.x, r.y);
    const Vector2 br(r.x + r.width, r.y);
    const Vector2 tr(r.x + r.width, r.y + r.height);
    const Vector2 tl(r.x, r.y + r.height);
    const Vector2 edges[4][2] = { { bl, br }, { br, tr }, { tr, tl }, { tl, bl } };

    float slots[2] = { FLT_MAX, FLT_MAX };
    int crossings = 0;
    for(const auto& edge : edges)
    {
        float t = 0.0f;
        if(LineSegmentLineSegment2D(p0, p1, edge[0], edge[1], t))
        {
            // The first crossing keeps slot 0; later ones overwrite slot 1.
            slots[crossings == 0 ? 0 : 1] = t;
            ++crossings;
        }
    }
    if(crossings == 0)
    {
        return false;
    }

    auto valid = [](float value) { return value >= 0.0f && value <= 1.0f; };
    if(valid(slots[0]) && valid(slots[1]))
    {
        tNear = std::min(slots[0], slots[1]);
        tFar = std::max(slots[0], slots[1]);
    }
    else
    {
        tNear = slots[0];
        tFar = FLT_MAX;
    }
    return true;
}

bool Intersect::TestFrustumLineSegment(const Frustum& f, const LineSegment& s)
{
    if(f.ContainsPoint(s.start) || f.ContainsPoint(s.end))
    {
        return true;
    }
    Vector3 d = s.end - s.start;
    for(const Plane& plane : f.planes)
    {
        float t = -(Vector3::Dot(plane.normal, s.start) + plane.distance) / Vector3::Dot(plane.normal, d);
        if(t >= 0.0f && t <= 1.0f && f.ContainsPoint(s.start + d * t))
        {
            return true;
        }
    }
    return false;
}

bool Collide::SphereTriangle(const Sphere& s, const Triangle& tri, const Vector3& move, float& fraction,
                             Vector3& normal)
{
    const Vector3 n = tri.GetNormal(true, true);
    // Moving along the normal, parallel to the face, or not at all.
    if(Vector3::Dot(n, move) >= 0.0f)
    {
        return false;
    }
    const Plane facePlane(n, tri.p0);
    const float sd = facePlane.GetSignedDistance(s.center);
    if(sd < -s.radius)
    {
        return false;
    }

    float best = FLT_MAX;
    bool hit = false;

    // The face. A sphere already cutting the plane, even with its center behind it, reports a
    // negative fraction: it touches where its center lies over the face now.
    {
        float f = (sd - s.radius) / Vector3::Dot(-n, move);
        if(f > 1.0f)
        {
            return false;
        }
        // The face point under the center at the contact: the sphere's leading point along the
        // move lies off the plane and to the side, outside the face near its edges.
        const Vector3 probe = facePlane.GetClosestPoint(s.center + move * std::max(f, 0.0f));
        if(tri.ContainsPoint(probe))
        {
            best = f;
            hit = true;
            normal = n;
        }
    }

    // Already overlapping the triangle off its face, at an edge or a corner, and moving toward it:
    // a contact at once, with the normal from the triangle's closest point to the center. The
    // corner and edge roots below lie only at or after the start.
    if(!hit)
    {
        const Vector3 away = s.center - tri.GetClosestPoint(s.center);
        const float distSq = away.GetLengthSq();
        if(distSq < s.radius * s.radius)
        {
            const Vector3 out = distSq > 0.0f ? away / std::sqrt(distSq) : n;
            if(Vector3::Dot(out, move) < 0.0f)
            {
                fraction = 0.0f;
                normal = out;
                return true;
            }
        }
    }

    // The corners: each corner moves against the sphere along -move.
    const Vector3 corners[3] = { tri.p0, tri.p1, tri.p2 };
    for(const Vector3& corner : corners)
    {
        int count = 0;
        float t1 = 0.0f;
        float t2 = 0.0f;
        if(!Intersect::TestSphereLine(s, Line(corner, corner - move), count, t1, t2))
        {
            continue;
        }
        float tau = count == 1 ? t1 : std::min(t1, t2);
        if(tau < best && tau >= 0.0f)
        {
            best = tau;
            hit = true;
            normal = Vector3::Normalize(s.center - (corner - move * tau));
        }
    }

    // The edges.
    const Vector3 edges[3][2] = { { tri.p0, tri.p1 }, { tri.p1, tri.p2 }, { tri.p2, tri.p0 } };
    for(const auto& edge : edges)
    {
        const Vector3& a = edge[0];
        const Vector3& b = edge[1];
        // The plane through the edge along the motion cuts the sphere in a circle.
        Plane edgePlane(a, b, b - move);
        float h = edgePlane.GetDistance(s.center);
        if(h >= s.radius)
        {
            continue;
        }
        Vector3 c = edgePlane.GetClosestPoint(s.center);
        Vector3 e = Line(a, b).GetClosestPoint(c);
        float rho = std::sqrt(s.radius * s.radius - h * h);
        Vector3 q = c + Vector3::Normalize(e - c) * rho;

        // Solve in 2D, dropping the axis the edge plane faces most.
        const Vector3& nE = edgePlane.normal;
        auto project = [&nE](const Vector3& v) {
            if(std::fabs(nE.x) > std::fabs(nE.y) && std::fabs(nE.x) > std::fabs(nE.z))
            {
                return Vector2(v.y, v.z);
            }
            if(std::fabs(nE.y) > std::fabs(nE.z))
            {
                return Vector2(v.x, v.z);
            }
            return Vector2(v.x, v.y);
        };
        float tau = 0.0f;
        if(!Intersect::LineLine2D(project(q), project(q + move), project(a), project(b), tau))
        {
            continue;
        }
        Vector3 x = q + move * tau;
        if(Vector3::Dot(a - x, b - x) > 0.0f)
        {
            continue;
        }
        if(tau < best && tau >= 0.0f)
        {
            best = tau;
            hit = true;
            normal = Vector3::Normalize(s.center - q);
        }
    }

    fraction = best;
    return hit;
}
