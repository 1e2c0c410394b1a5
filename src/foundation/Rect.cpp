/*
 * Builds, merges, tests and maps rectangles stored as a minimum corner plus a size. The tests and
 * the union take width and height as not negative, which the two-corner constructor ensures by
 * sorting each axis. Far edges are computed as corner plus size when needed.
 */
#include "Rect.h"

#include <algorithm>
#include <cmath>
#include <ostream>

Rect::Rect(const Vector2& a, const Vector2& b)
{
    x = std::min(a.x, b.x);
    y = std::min(a.y, b.y);
    width = std::max(a.x, b.x) - x;
    height = std::max(a.y, b.y) - y;
}

bool Rect::operator==(const Rect& other) const
{
    return std::fabs(x - other.x) < 1e-6f && std::fabs(y - other.y) < 1e-6f &&
           std::fabs(width - other.width) < 1e-6f && std::fabs(height - other.height) < 1e-6f;
}

void Rect::Contain(const Rect& other)
{
    float newX = std::min(x, other.x);
    float newY = std::min(y, other.y);
    // The far edges must be taken before x and y change, because they depend on the old corner.
    // Joining x 0 to 10 with x 5 to 20 gives newX = 0, right = 20 and width 20.
    float right = std::max(x + width, other.x + other.width);
    float top = std::max(y + height, other.y + other.height);
    x = newX;
    y = newY;
    width = right - newX;
    height = top - newY;
}

bool Rect::Contains(const Vector2& p) const
{
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
}

bool Rect::Overlaps(const Rect& other) const
{
    // A gap on either axis is enough to rule out an overlap.
    if(x > other.x + other.width || other.x > x + width)
    {
        return false;
    }
    if(y > other.y + other.height || other.y > y + height)
    {
        return false;
    }
    return true;
}

Vector2 Rect::GetPoint(const Vector2& n) const
{
    return Vector2(x + width * n.x, y + height * n.y);
}

Vector2 Rect::GetNormalizedPoint(const Vector2& p) const
{
    Vector2 result;
    // The result is not clamped, so points outside give values below 0 or above 1. A zero size
    // would divide by zero.
    result.x = width == 0.0f ? 0.0f : (p.x - x) / width;
    result.y = height == 0.0f ? 0.0f : (p.y - y) / height;
    return result;
}

std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    os << "(x:" << static_cast<double>(r.x) << ", y:" << static_cast<double>(r.y)
       << ", width:" << static_cast<double>(r.width) << ", height:" << static_cast<double>(r.height) << ")";
    return os;
}
