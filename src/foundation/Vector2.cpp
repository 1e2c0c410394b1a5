/*
 * Holds the larger operations of the 2D vector: tolerant comparison, normalization, interpolation,
 * projection and printing.
 */
#include "Vector2.h"

#include <cmath>
#include <ostream>

#include "Vector3.h"

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y)
{
}

bool Vector2::operator==(const Vector2& other) const
{
    // The tolerance is absolute and per component, so two vectors equal to a third need not equal
    // each other.
    return std::fabs(x - other.x) < 1e-6f && std::fabs(y - other.y) < 1e-6f;
}

Vector2& Vector2::Normalize()
{
    float lengthSq = GetLengthSq();
    if(lengthSq >= 1e-6f)
    {
        float inv = 1.0f / std::sqrt(lengthSq);
        x *= inv;
        y *= inv;
    }
    return *this;
}

Vector2 Vector2::Normalize(const Vector2& v)
{
    Vector2 result = v;
    return result.Normalize();
}

float Vector2::GetLength() const
{
    return std::sqrt(GetLengthSq());
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t)
{
    return a * (1.0f - t) + b * t;
}

Vector2 Vector2::Project(const Vector2& v, const Vector2& onto)
{
    // Dividing by Dot(onto, onto) lets onto have any nonzero length: (3, 4) onto (2, 0) is (2, 0)
    // * 6 / 4 = (3, 0).
    return onto * (Dot(v, onto) / Dot(onto, onto));
}

Vector2 Vector2::Reject(const Vector2& v, const Vector2& onto)
{
    return v - Project(v, onto);
}

std::ostream& operator<<(std::ostream& os, const Vector2& v)
{
    os << "(" << static_cast<double>(v.x) << ", " << static_cast<double>(v.y) << ")";
    return os;
}
