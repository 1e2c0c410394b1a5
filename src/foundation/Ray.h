#pragma once
#include "Vector3.h"

// A half-line. The direction is stored as given, never normalized.
class Ray
{
public:
    Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : origin(origin), direction(direction) { }

    // Meaningful only for a unit-length direction.
    bool ContainsPoint(const Vector3& p) const;
    // A point behind the origin gives the origin.
    Vector3 GetClosestPoint(const Vector3& p) const;

    Vector3 origin;
    Vector3 direction;
};
