/*
 * Answers geometric questions about a triangle: its centre, its normal, whether a point lies in it
 * and which of its points is nearest. The static forms take the corners as arguments, and the
 * matching member forms pass their own corners to them. The nearest-point search projects onto the
 * plane first, since the inside test is meant for points in that plane, and turns to the edges
 * when the projection lies outside.
 */
#include "Triangle.h"

#include <algorithm>
#include <cmath>

#include "LineSegment.h"
#include "Plane.h"

Vector3 Triangle::GetCenter() const
{
    return (p0 + p1 + p2) / 3.0f;
}

Vector3 Triangle::GetNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                            bool counterClockwise, bool rightHanded)
{
    Vector3 n = Vector3::Cross(p1 - p0, p2 - p0);
    // Corners on one line give a zero cross product, which Normalize leaves at zero.
    n.Normalize();
    n *= counterClockwise ? 1.0f : -1.0f;
    n *= rightHanded ? 1.0f : -1.0f;
    return n;
}

Vector3 Triangle::GetNormal(bool counterClockwise, bool rightHanded) const
{
    return GetNormal(p0, p1, p2, counterClockwise, rightHanded);
}

bool Triangle::ContainsPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p)
{
    Vector3 a = p0 - p;
    Vector3 b = p1 - p;
    Vector3 c = p2 - p;
    Vector3 u = Vector3::Cross(b, c);
    Vector3 v = Vector3::Cross(c, a);
    Vector3 w = Vector3::Cross(a, b);
    // A point on the line through an edge makes that edge's product vanish, and the signs alone
    // would take it for inside wherever it lies on the line: it is inside only between the ends.
    auto offTheEdge = [](const Vector3& product, const Vector3& toEnd0, const Vector3& toEnd1) {
        // The limit scales with both lengths, so it bounds the sine of the angle between them to
        // about 1e-6 at any triangle size. A positive dot product puts both ends on the same side
        // of the point; at a corner it is zero, so corners pass.
        return product.GetLengthSq() <= 1e-12f * toEnd0.GetLengthSq() * toEnd1.GetLengthSq() &&
               Vector3::Dot(toEnd0, toEnd1) > 0.0f;
    };
    if(offTheEdge(u, b, c) || offTheEdge(v, c, a) || offTheEdge(w, a, b))
    {
        return false;
    }
    if(Vector3::Dot(u, v) < 0.0f)
    {
        return false;
    }
    return Vector3::Dot(u, w) >= 0.0f;
}

bool Triangle::ContainsPoint(const Vector3& p) const
{
    return ContainsPoint(p0, p1, p2, p);
}

Vector3 Triangle::GetClosestPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p)
{
    Vector3 q = Plane(p0, p1, p2).GetClosestPoint(p);
    if(ContainsPoint(p0, p1, p2, q))
    {
        return q;
    }
    // Measuring from q instead of p keeps the ranking: the step from p to the plane is
    // perpendicular to it and adds the same amount to each squared distance.
    Vector3 c0 = LineSegment(p0, p1).GetClosestPoint(q);
    Vector3 c1 = LineSegment(p1, p2).GetClosestPoint(q);
    Vector3 c2 = LineSegment(p2, p0).GetClosestPoint(q);
    float d0 = (q - c0).GetLengthSq();
    float d1 = (q - c1).GetLengthSq();
    float d2 = (q - c2).GetLengthSq();
    float m = std::min(d0, std::min(d1, d2));
    // Near-ties go to the earlier edge.
    if(std::fabs(m - d0) < 1e-6f)
    {
        return c0;
    }
    if(std::fabs(m - d1) < 1e-6f)
    {
        return c1;
    }
    return c2;
}

Vector3 Triangle::GetClosestPoint(const Vector3& p) const
{
    return GetClosestPoint(p0, p1, p2, p);
}
