/*
 * Holds the larger operations of the 4D vector: tolerant comparison, normalization, the cross
 * product and printing.
 */
#include "Vector4.h"

#include <cmath>
#include <ostream>

bool Vector4::operator==(const Vector4& other) const
{
    return std::fabs(x - other.x) < 1e-6f && std::fabs(y - other.y) < 1e-6f && std::fabs(z - other.z) < 1e-6f &&
           std::fabs(w - other.w) < 1e-6f;
}

Vector4& Vector4::Normalize()
{
    // All four components count towards the length, so w is scaled as well: (0, 0, 3, 4) has
    // length 5 and becomes (0, 0, 0.6, 0.8).
    float lengthSq = GetLengthSq();
    if(lengthSq >= 1e-6f)
    {
        float inv = 1.0f / std::sqrt(lengthSq);
        x *= inv;
        y *= inv;
        z *= inv;
        w *= inv;
    }
    return *this;
}

Vector4 Vector4::Normalize(const Vector4& v)
{
    Vector4 result = v;
    return result.Normalize();
}

float Vector4::GetLength() const
{
    return std::sqrt(GetLengthSq());
}

Vector4 Vector4::Cross(const Vector4& a, const Vector4& b)
{
    // Two inputs with w = 0 give w = 0, and two with w = 1 give w = 1.
    return Vector4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, a.w * b.w);
}

std::ostream& operator<<(std::ostream& os, const Vector4& v)
{
    // Prints with whatever precision the stream already has.
    os << "(" << static_cast<double>(v.x) << ", " << static_cast<double>(v.y) << ", "
       << static_cast<double>(v.z) << ", " << static_cast<double>(v.w) << ")";
    return os;
}
