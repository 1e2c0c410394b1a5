/*
 * Tests points by squared distance, which needs no square root, and projects them onto the rim
 * along the direction from the center.
 */
#include "Circle.h"

Circle::Circle(const Vector2& center, float radius) : center(center), radius(radius < 0.0f ? 0.0f : radius)
{
}

bool Circle::ContainsPoint(const Vector2& p) const
{
    return radius * radius >= (p - center).GetLengthSq();
}

Vector2 Circle::GetClosestSurfacePoint(const Vector2& p) const
{
    return center + Vector2::Normalize(p - center) * radius;
}
