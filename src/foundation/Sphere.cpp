/*
 * Point tests against a sphere.
 */
#include "Sphere.h"

Sphere::Sphere(const Vector3& center, float radius) : center(center), radius(radius < 0.0f ? 0.0f : radius)
{
}

bool Sphere::ContainsPoint(const Vector3& p) const
{
    // Comparing squares avoids a square root.
    return radius * radius >= (p - center).GetLengthSq();
}

Vector3 Sphere::GetClosestSurfacePoint(const Vector3& p) const
{
    // A point inside is pushed outwards to the surface.
    return center + Vector3::Normalize(p - center) * radius;
}
