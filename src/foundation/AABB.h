#pragma once
#include "Vector3.h"

// An axis-aligned box. The constructor keeps the corners as given; the factories sort them.
class AABB
{
public:
    AABB() = default;
    AABB(const Vector3& min, const Vector3& max) : min(min), max(max) { }

    static AABB FromMinMax(const Vector3& min, const Vector3& max);
    static AABB FromPoints(const Vector3& a, const Vector3& b);
    // Extents are half-sizes.
    static AABB FromCenterAndExtents(const Vector3& center, const Vector3& extents);
    static AABB FromCenterAndSize(const Vector3& center, const Vector3& size);

    void GrowToContain(const Vector3& p);

    // Borders count as inside.
    bool ContainsPoint(const Vector3& p) const;
    Vector3 GetClosestPoint(const Vector3& p) const;

    Vector3 min;
    Vector3 max;
};
