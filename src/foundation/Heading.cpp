/*
 * Turns radians, degrees, directions and quaternions into one yaw angle, each passing through
 * Wrap, so that no result is negative and none can be mistaken for None.
 */
#include "Heading.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "Quaternion.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

// A tiny negative remainder rounds up to exactly 2pi; NaN stays NaN.
float Wrap(float radians)
{
    // fmod keeps the sign of its input: -90 degrees leaves about -1.571, which adding 2pi turns
    // into about 4.712.
    float r = std::fmod(radians, kTwoPi);
    if(r < 0.0f)
    {
        r = r + kTwoPi;
    }
    return r;
}
}

Heading Heading::FromRadians(float radians)
{
    return Heading(Wrap(radians));
}

Heading Heading::FromDegrees(float degrees)
{
    return Heading(Wrap(degrees * kDegToRad));
}

Heading Heading::FromDirection(const Vector3& direction)
{
    Vector2 flat(direction.x, direction.z);
    flat.Normalize();
    // x is the first argument, so the angle runs from +Z toward +X: direction (1, 0, 0) gives
    // pi/2.
    return Heading(Wrap(std::atan2(flat.x, flat.y)));
}

Heading Heading::FromQuaternion(const Quaternion& q)
{
    Quaternion twist = q;
    twist.IsolateY();
    return FromDirection(twist.Rotate(Vector3::UnitZ));
}

void Heading::SetRadians(float radians)
{
    mRadians = Wrap(radians);
}

float Heading::ToDegrees() const
{
    return mRadians * kRadToDeg;
}

std::ostream& operator<<(std::ostream& os, const Heading& h)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(h.ToDegrees()));
    os << buffer;
    return os;
}
