#pragma once
#include "Vector3.h"

// A sphere; a negative radius is stored as 0.
class Sphere
{
public:
    Sphere() = default;
    Sphere(const Vector3& center, float radius);

    // The border counts as inside.
    bool ContainsPoint(const Vector3& p) const;
    // A point at the center gives the center itself.
    Vector3 GetClosestSurfacePoint(const Vector3& p) const;

    Vector3 center;
    float radius = 0.0f;
};
