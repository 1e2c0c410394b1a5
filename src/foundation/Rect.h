#pragma once
#include <iosfwd>

#include "Vector2.h"

// A 2D rectangle; (x, y) is the minimum corner (bottom-left in y-up UI space).
class Rect
{
public:
    constexpr Rect() = default;
    constexpr Rect(float x, float y) : x(x), y(y) { }
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) { }
    // The rectangle spanned by two corner points, in any order.
    Rect(const Vector2& a, const Vector2& b);

    bool operator==(const Rect& other) const;
    bool operator!=(const Rect& other) const { return !(*this == other); }

    // Grows this rectangle to the union of both.
    void Contain(const Rect& other);

    // All four borders count as inside.
    bool Contains(const Vector2& p) const;
    // Rectangles that only touch overlap.
    bool Overlaps(const Rect& other) const;

    // Maps unit coordinates into the rectangle.
    Vector2 GetPoint(const Vector2& n) const;
    // The inverse of GetPoint; a coordinate is 0 when its size is exactly 0.
    Vector2 GetNormalizedPoint(const Vector2& p) const;

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

std::ostream& operator<<(std::ostream& os, const Rect& r);
