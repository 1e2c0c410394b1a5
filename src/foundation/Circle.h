#pragma once
#include "Vector2.h"

// A 2D circle; a negative radius is stored as 0.
class Circle
{
public:
    Circle() = default;
    Circle(const Vector2& center, float radius);

    // The border counts as inside.
    bool ContainsPoint(const Vector2& p) const;
    // A point at the center gives the center itself.
    Vector2 GetClosestSurfacePoint(const Vector2& p) const;

    Vector2 center;
    float radius = 0.0f;
};
