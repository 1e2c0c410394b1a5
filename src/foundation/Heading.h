#pragma once
#include <iosfwd>

#include "Vector3.h"

class Quaternion;

// A yaw angle about +Y in radians, wrapped into 0..2pi. Heading 0 faces +Z and the angle
// grows toward +X: heading a faces (sin a, 0, cos a).
class Heading
{
public:
    // Marks that no heading is given; no wrapped heading can equal it.
    static const Heading None;

    constexpr Heading() = default;

    static Heading FromRadians(float radians);
    static Heading FromDegrees(float degrees);
    // The heading of v's projection on the XZ plane; a zero or vertical direction gives 0.
    static Heading FromDirection(const Vector3& direction);
    // The heading of q's twist about +Y.
    static Heading FromQuaternion(const Quaternion& q);

    void SetRadians(float radians);
    float ToRadians() const { return mRadians; }
    float ToDegrees() const;

    bool IsNone() const { return mRadians < 0.0f; }

private:
    explicit constexpr Heading(float radians) : mRadians(radians) { }

    float mRadians = 0.0f;
};

inline constexpr Heading Heading::None{-1.0f};

// The angle in degrees, formatted like printf's "%f".
std::ostream& operator<<(std::ostream& os, const Heading& h);
