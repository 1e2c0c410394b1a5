/*
 * Defines a two-component float vector whose arithmetic is inline and returns new values, while
 * the compound operators and the member Normalize change the vector in place and return it for
 * chaining. Comparison allows a small tolerance, and the shared constants are defined after the
 * class.
 */
#pragma once
#include <iosfwd>

// A forward declaration is enough for the reference below; Vector3.h includes this header, so
// including it here would be circular.
class Vector3;

// A 2D float vector: screen, mouse and UI coordinates, sizes and 2D geometry.
class Vector2
{
public:
    // Only declared here, because the class is still incomplete and cannot hold a constexpr object
    // of its own type.
    static const Vector2 Zero;
    static const Vector2 One;
    static const Vector2 UnitX;
    static const Vector2 UnitY;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) { }
    // Drops z.
    Vector2(const Vector3& v);

    bool operator==(const Vector2& other) const;
    bool operator!=(const Vector2& other) const { return !(*this == other); }

    Vector2 operator+(const Vector2& other) const { return Vector2(x + other.x, y + other.y); }
    Vector2 operator-(const Vector2& other) const { return Vector2(x - other.x, y - other.y); }
    Vector2 operator-() const { return Vector2(-x, -y); }
    Vector2 operator*(float f) const { return Vector2(x * f, y * f); }
    Vector2 operator/(float f) const
    {
        // A zero f is not caught: components become infinite, or NaN where they were zero.
        float inv = 1.0f / f;
        return Vector2(x * inv, y * inv);
    }
    // Component-wise product, not a dot product.
    Vector2 operator*(const Vector2& other) const { return Vector2(x * other.x, y * other.y); }

    Vector2& operator+=(const Vector2& o)
    {
        x += o.x; y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o)
    {
        x -= o.x; y -= o.y;
        return *this;
    }
    Vector2& operator*=(float f)
    {
        x *= f; y *= f;
        return *this;
    }
    // One reciprocal, then multiplications.
    Vector2& operator/=(float f)
    {
        float inv = 1.0f / f;
        x *= inv; y *= inv;
        return *this;
    }

    // Leaves the vector unchanged when its squared length is below 1e-6.
    Vector2& Normalize();
    // Works on a copy, so v keeps its length.
    static Vector2 Normalize(const Vector2& v);

    float GetLength() const;
    // Needs no square root, which suits comparing lengths.
    float GetLengthSq() const { return x * x + y * y; }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // Not clamped: t outside 0..1 extrapolates.
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    // Project gives the part of v along onto and Reject the remainder at right angles to it, so
    // the two add up to v.
    static Vector2 Project(const Vector2& v, const Vector2& onto);
    static Vector2 Reject(const Vector2& v, const Vector2& onto);

    float x = 0.0f;
    float y = 0.0f;
};

// Being inline, these definitions may appear in every source file that includes the header.
inline constexpr Vector2 Vector2::Zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::One{1.0f, 1.0f};
inline constexpr Vector2 Vector2::UnitX{1.0f, 0.0f};
inline constexpr Vector2 Vector2::UnitY{0.0f, 1.0f};

inline Vector2 operator*(float f, const Vector2& v) { return v * f; }

std::ostream& operator<<(std::ostream& os, const Vector2& v);
