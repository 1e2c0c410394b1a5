/*
 * Holds the larger operations of the 3D vector: tolerant comparison, normalization, interpolation,
 * projection and printing.
 */
#include "Vector3.h"

#include <cmath>
#include <ostream>

bool Vector3::operator==(const Vector3& other) const
{
    return std::fabs(x - other.x) < 1e-6f && std::fabs(y - other.y) < 1e-6f && std::fabs(z - other.z) < 1e-6f;
}

Vector3& Vector3::Normalize()
{
    float lengthSq = GetLengthSq();
    if(lengthSq >= 1e-6f)
    {
        // The factor is computed before the components change: (0, 3, 4) has squared length 25, so
        // each is scaled by 0.2, giving (0, 0.6, 0.8).
        float inv = 1.0f / std::sqrt(lengthSq);
        x *= inv;
        y *= inv;
        z *= inv;
    }
    return *this;
}

Vector3 Vector3::Normalize(const Vector3& v)
{
    Vector3 result = v;
    return result.Normalize();
}

float Vector3::GetLength() const
{
    return std::sqrt(GetLengthSq());
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
    return a * (1.0f - t) + b * t;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onto)
{
    // Any nonzero length of onto will do: (3, 4, 5) onto (0, 2, 0) is (0, 2, 0) * 8 / 4 = (0, 4,
    // 0).
    return onto * (Dot(v, onto) / Dot(onto, onto));
}

Vector3 Vector3::Reject(const Vector3& v, const Vector3& onto)
{
    return v - Project(v, onto);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v)
{
    // Nine significant digits are enough to read a float back unchanged.
    os.precision(9);
    os << "(" << static_cast<double>(v.x) << ", " << static_cast<double>(v.y) << ", "
       << static_cast<double>(v.z) << ")";
    return os;
}
