#pragma once
#include <iosfwd>

#include "Vector3.h"

class Matrix3;

// A rotation as x, y, z (vector part) and w (scalar part); (n * sin(a/2), cos(a/2)) turns by a about unit n.
// Products follow Hamilton: a * b rotates by b first, then by a.
class Quaternion
{
public:
    static const Quaternion Identity;
    static const Quaternion Zero;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) { }
    // The axis need not be unit length; a near-zero axis gives the identity.
    Quaternion(const Vector3& axis, float angle);
    // A vector held as a pure quaternion (v, 0), not a rotation.
    explicit Quaternion(const Vector3& v);
    explicit Quaternion(const Matrix3& m);

    // q and -q are the same rotation but compare unequal.
    bool operator==(const Quaternion& other) const;
    bool operator!=(const Quaternion& other) const { return !(*this == other); }

    Quaternion operator+(const Quaternion& o) const { return Quaternion(x + o.x, y + o.y, z + o.z, w + o.w); }
    Quaternion operator-(const Quaternion& o) const { return Quaternion(x - o.x, y - o.y, z - o.z, w - o.w); }
    Quaternion operator-() const { return Quaternion(-x, -y, -z, -w); }
    Quaternion& operator+=(const Quaternion& other);
    Quaternion& operator-=(const Quaternion& other);
    Quaternion& operator*=(float f);
    Quaternion operator*(const Quaternion& other) const;
    Quaternion& operator*=(const Quaternion& other);

    void Set(const Vector3& axis, float angle);
    // The shortest rotation turning the direction of from into the direction of to.
    void Set(const Vector3& from, const Vector3& to);
    void Set(const Matrix3& m);
    // Euler angles, X applied first, then Y, then Z (fixed axes); the inverse of GetEulerAngles.
    void Set(float ex, float ey, float ez);

    Vector3 GetEulerAngles() const;
    float GetAngle() const;
    void GetAxisAngle(Vector3& axis, float& angle) const;

    Vector3 Rotate(const Vector3& v) const;

    bool IsUnit() const;
    float GetLength() const;
    // A near-zero quaternion becomes the zero quaternion, not the identity.
    void Normalize();
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    void Invert();
    static Quaternion Inverse(const Quaternion& q);
    // The rotation d with b * d = a.
    static Quaternion Diff(const Quaternion& a, const Quaternion& b);

    // Both blend along the shorter arc by negating from; neither normalizes.
    static void Lerp(Quaternion& out, const Quaternion& from, const Quaternion& to, float t);
    static void Slerp(Quaternion& out, const Quaternion& from, const Quaternion& to, float t);

    // Splits this rotation into twist (about axis) and swing, with this = twist * swing.
    void Decompose(const Vector3& axis, Quaternion& twist) const;
    void Decompose(const Vector3& axis, Quaternion& twist, Quaternion& swing) const;
    Quaternion Isolate(const Vector3& axis) const;
    Quaternion Discard(const Vector3& axis) const;
    // Keeps only the twist about +Y; without one, becomes the identity.
    void IsolateY();

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

inline constexpr Quaternion Quaternion::Identity{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Quaternion Quaternion::Zero{0.0f, 0.0f, 0.0f, 0.0f};

Quaternion operator*(float f, const Quaternion& q);

// Writes the axis (as a Vector3, which sets precision 9), ", " and the angle in degrees.
std::ostream& operator<<(std::ostream& os, const Quaternion& q);
