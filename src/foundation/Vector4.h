/*
 * Defines a four-component float vector with inline arithmetic that treats w like the other three
 * components, apart from the cross product, which works on xyz. The binary operators return new
 * vectors, while the compound ones and the member Normalize change the vector in place and return
 * it for chaining.
 */
#pragma once
#include <iosfwd>

#include "Vector3.h"

// A 4D float vector: matrix rows and columns, homogeneous values, four-number settings.
class Vector4
{
public:
    // Declared inside the class and defined below it, where the type is complete and constexpr
    // objects of it can exist.
    static const Vector4 Zero;
    static const Vector4 One;
    static const Vector4 UnitX;
    static const Vector4 UnitY;
    static const Vector4 UnitZ;
    static const Vector4 UnitW;

    // Leaves w at 0, not 1, so a default vector is not the homogeneous origin.
    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) { }
    // The single value becomes w: (0, 0, 0, w).
    explicit constexpr Vector4(float w) : w(w) { }
    // In homogeneous use, w = 1 makes v a point that translations move, and w = 0 a direction that
    // they leave alone.
    constexpr Vector4(const Vector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) { }

    bool operator==(const Vector4& other) const;
    bool operator!=(const Vector4& other) const { return !(*this == other); }

    Vector4 operator+(const Vector4& o) const { return Vector4(x + o.x, y + o.y, z + o.z, w + o.w); }
    Vector4 operator-(const Vector4& o) const { return Vector4(x - o.x, y - o.y, z - o.z, w - o.w); }
    // Negates w too, so a point with w = 1 ends up with w = -1.
    Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }
    Vector4 operator*(float f) const { return Vector4(x * f, y * f, z * f, w * f); }
    Vector4 operator/(float f) const
    {
        // A zero f is not caught: components become infinite, or NaN where they were zero.
        float inv = 1.0f / f;
        return Vector4(x * inv, y * inv, z * inv, w * inv);
    }
    // Component-wise product, not a dot product.
    Vector4 operator*(const Vector4& o) const { return Vector4(x * o.x, y * o.y, z * o.z, w * o.w); }

    Vector4& operator+=(const Vector4& o)
    {
        x += o.x; y += o.y; z += o.z; w += o.w;
        return *this;
    }
    Vector4& operator-=(const Vector4& o)
    {
        x -= o.x; y -= o.y; z -= o.z; w -= o.w;
        return *this;
    }
    Vector4& operator*=(float f)
    {
        x *= f; y *= f; z *= f; w *= f;
        return *this;
    }
    // One reciprocal, then multiplications.
    Vector4& operator/=(float f)
    {
        float inv = 1.0f / f;
        x *= inv; y *= inv; z *= inv; w *= inv;
        return *this;
    }

    // Leaves the vector unchanged when its squared length is below 1e-6.
    Vector4& Normalize();
    // Works on a copy, so v keeps its length.
    static Vector4 Normalize(const Vector4& v);

    float GetLength() const;
    // Includes w, so a point (x, y, z, 1) measures longer than its xyz part.
    float GetLengthSq() const { return x * x + y * y + z * z + w * w; }

    // Includes the w product; with a plane stored as normal and offset, the dot with (point, 1) is
    // the normal's dot with the point plus the offset.
    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The 3D cross product of the xyz parts, with w = a.w * b.w.
    static Vector4 Cross(const Vector4& a, const Vector4& b);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// Being inline, these definitions may appear in every source file that includes the header.
inline constexpr Vector4 Vector4::Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::One{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::UnitX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector4 Vector4::UnitW{0.0f, 0.0f, 0.0f, 1.0f};

inline Vector4 operator*(float f, const Vector4& v) { return v * f; }

std::ostream& operator<<(std::ostream& os, const Vector4& v);
