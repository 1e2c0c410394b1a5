/*
 * Tests and projects points against a half-line by dot products with its direction.
 */
#include "Ray.h"

#include <cmath>

bool Ray::ContainsPoint(const Vector3& p) const
{
    // The origin itself has no direction to normalize, so it is accepted first.
    if(p == origin)
    {
        return true;
    }
    Vector3 u = Vector3::Normalize(p - origin);
    return std::fabs(Vector3::Dot(direction, u) - 1.0f) < 1e-6f;
}

Vector3 Ray::GetClosestPoint(const Vector3& p) const
{
    // Dividing by the squared length allows any nonzero direction: (2, 0, 0) from the zero origin
    // with p = (6, 3, 0) gives t = 3 and the point (6, 0, 0).
    float t = Vector3::Dot(p - origin, direction) / Vector3::Dot(direction, direction);
    if(t < 0.0f)
    {
        t = 0.0f;
    }
    return origin + direction * t;
}
