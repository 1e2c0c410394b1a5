#pragma once
#include "Vector3.h"

// A segment with parameter 0 at start and 1 at end.
class LineSegment
{
public:
    LineSegment() = default;
    LineSegment(const Vector3& start, const Vector3& end) : start(start), end(end) { }

    // The x-y slope test of Line::ContainsPoint, then the parameter must lie in 0..1.
    bool ContainsPoint(const Vector3& p) const;
    // A zero-length segment gives start.
    Vector3 GetClosestPoint(const Vector3& p) const;

    Vector3 start;
    Vector3 end;
};
