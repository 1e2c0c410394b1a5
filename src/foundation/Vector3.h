/*
 * Defines a three-component float vector with inline arithmetic, products and conversions from 2D.
 * The binary operators return new vectors, while the compound ones and the member Normalize work
 * in place and return the vector itself. It includes the 2D header because a Vector2 converts to
 * this type, and the way back drops z.
 */
#pragma once
#include <iosfwd>

#include "Vector2.h"

// A 3D float vector: positions, directions, scales and axes (y is up).
class Vector3
{
public:
    // Declared inside the class and defined below it, where the type is complete and constexpr
    // objects of it can exist.
    static const Vector3 Zero;
    static const Vector3 One;
    static const Vector3 UnitX;
    // The up direction.
    static const Vector3 UnitY;
    // The forward direction of heading 0.
    static const Vector3 UnitZ;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) { }
    constexpr Vector3(float x, float y) : x(x), y(y), z(0.0f) { }
    // Not explicit, so a Vector2 can be passed wherever a Vector3 is expected, landing on the
    // plane z = 0.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) { }

    bool operator==(const Vector3& other) const;
    bool operator!=(const Vector3& other) const { return !(*this == other); }

    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator*(float f) const { return Vector3(x * f, y * f, z * f); }
    Vector3 operator/(float f) const
    {
        // A zero f is not caught: components become infinite, or NaN where they were zero.
        float inv = 1.0f / f;
        return Vector3(x * inv, y * inv, z * inv);
    }
    // Component-wise product, not a dot product.
    Vector3 operator*(const Vector3& o) const { return Vector3(x * o.x, y * o.y, z * o.z); }

    Vector3& operator+=(const Vector3& o)
    {
        x += o.x; y += o.y; z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o)
    {
        x -= o.x; y -= o.y; z -= o.z;
        return *this;
    }
    Vector3& operator*=(float f)
    {
        x *= f; y *= f; z *= f;
        return *this;
    }
    // One reciprocal, then multiplications.
    Vector3& operator/=(float f)
    {
        float inv = 1.0f / f;
        x *= inv; y *= inv; z *= inv;
        return *this;
    }

    // Leaves the vector unchanged when its squared length is below 1e-6.
    Vector3& Normalize();
    // Works on a copy, so v keeps its length.
    static Vector3 Normalize(const Vector3& v);

    float GetLength() const;
    // Needs no square root, so it is the cheaper choice for comparing distances.
    float GetLengthSq() const { return x * x + y * y + z * z; }

    // Zero for perpendicular vectors and negative when the angle between them exceeds 90 degrees.
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of operands matters: UnitX with UnitY gives UnitZ, and swapping them gives its
    // negative. Parallel vectors give zero, and the length is otherwise |a| * |b| times the sine
    // of the angle.
    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    // Not clamped: t outside 0..1 extrapolates.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    // The two results add up to v: Project is the part along onto, Reject the part perpendicular
    // to it. A zero onto has no direction and must not be passed.
    static Vector3 Project(const Vector3& v, const Vector3& onto);
    static Vector3 Reject(const Vector3& v, const Vector3& onto);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline constexpr Vector3 Vector3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::UnitX{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::UnitY{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::UnitZ{0.0f, 0.0f, 1.0f};

inline Vector3 operator*(float f, const Vector3& v) { return v * f; }

// Sets the stream's precision to 9 and leaves it so.
std::ostream& operator<<(std::ostream& os, const Vector3& v);
