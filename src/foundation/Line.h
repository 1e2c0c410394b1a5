#pragma once
#include "Vector3.h"

// An infinite line through two points; its direction is p1 - p0.
class Line
{
public:
    Line() = default;
    Line(const Vector3& p0, const Vector3& p1) : p0(p0), p1(p1) { }
    static Line FromPointAndDir(const Vector3& point, const Vector3& dir);

    // Tests the x-y projection only: z is not consulted, and a line whose points share x
    // (infinite slope) contains nothing. Callers rely on this 2D behaviour.
    bool ContainsPoint(const Vector3& p) const;
    // Not clamped to the two points.
    Vector3 GetClosestPoint(const Vector3& p) const;

    Vector3 p0;
    Vector3 p1;
};
