/*
 * Tests containment by the slope in x and y, but finds the closest point by projecting onto p1 -
 * p0 in three dimensions.
 */
#include "Line.h"

#include <cmath>

Line Line::FromPointAndDir(const Vector3& point, const Vector3& dir)
{
    return Line(point, point + dir);
}

bool Line::ContainsPoint(const Vector3& p) const
{
    float slope = (p1.y - p0.y) / (p1.x - p0.x);
    return std::fabs(p.x * slope + (p0.y - p0.x * slope) - p.y) < 1e-6f;
}

Vector3 Line::GetClosestPoint(const Vector3& p) const
{
    Vector3 d = p1 - p0;
    // Dividing by the squared length makes t 0 at p0 and 1 at p1.
    float t = Vector3::Dot(p - p0, d) / Vector3::Dot(d, d);
    return p0 + d * t;
}
