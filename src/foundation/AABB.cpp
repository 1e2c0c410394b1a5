/*
 * Builds axis-aligned boxes and answers point queries on them, one axis at a time. Growing,
 * containment and clamping rely on min not exceeding max on an axis; FromPoints is the factory
 * that sorts its arguments.
 */
#include "AABB.h"

#include <algorithm>

AABB AABB::FromMinMax(const Vector3& min, const Vector3& max)
{
    return AABB(min, max);
}

AABB AABB::FromPoints(const Vector3& a, const Vector3& b)
{
    // Sorted per axis, so corners may come mixed: (1, 5, 0) and (3, 2, 0) give min (1, 2, 0) and
    // max (3, 5, 0).
    return AABB(Vector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
                Vector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)));
}

AABB AABB::FromCenterAndExtents(const Vector3& center, const Vector3& extents)
{
    return AABB(center - extents, center + extents);
}

AABB AABB::FromCenterAndSize(const Vector3& center, const Vector3& size)
{
    Vector3 half = size * 0.5f;
    return AABB(center - half, center + half);
}

void AABB::GrowToContain(const Vector3& p)
{
    min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

bool AABB::ContainsPoint(const Vector3& p) const
{
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

Vector3 AABB::GetClosestPoint(const Vector3& p) const
{
    auto clamp = [](float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); };
    return Vector3(clamp(p.x, min.x, max.x), clamp(p.y, min.y, max.y), clamp(p.z, min.z, max.z));
}
