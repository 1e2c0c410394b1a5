/*
 * Implements 3x3 matrix arithmetic, inversion and rotation builders on nine floats stored column
 * by column. Sums, differences and scaling by a number copy the left side and apply the compound
 * operator, while the matrix product goes the other way, with the compound form calling the plain
 * one. Some builders pass three column vectors and others nine floats row by row, so the same
 * rotation looks transposed between them.
 */
#include "Matrix3.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <utility>

#include "Quaternion.h"

Matrix3::Matrix3(const float* p)
{
    std::memcpy(m, p, sizeof(m));
}

Matrix3::Matrix3(const Vector3& c0, const Vector3& c1, const Vector3& c2)
{
    SetColumns(c0, c1, c2);
}

void Matrix3::SetRows(const Vector3& r0, const Vector3& r1, const Vector3& r2)
{
    // A column is three consecutive floats, so row r lies at indices r, r + 3 and r + 6.
    m[0] = r0.x; m[3] = r0.y; m[6] = r0.z;
    m[1] = r1.x; m[4] = r1.y; m[7] = r1.z;
    m[2] = r2.x; m[5] = r2.y; m[8] = r2.z;
}

void Matrix3::GetRows(Vector3* r0, Vector3* r1, Vector3* r2) const
{
    *r0 = Vector3(m[0], m[3], m[6]);
    *r1 = Vector3(m[1], m[4], m[7]);
    *r2 = Vector3(m[2], m[5], m[8]);
}

void Matrix3::SetColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2)
{
    m[0] = c0.x; m[1] = c0.y; m[2] = c0.z;
    m[3] = c1.x; m[4] = c1.y; m[5] = c1.z;
    m[6] = c2.x; m[7] = c2.y; m[8] = c2.z;
}

void Matrix3::GetColumns(Vector3* c0, Vector3* c1, Vector3* c2) const
{
    *c0 = Vector3(m[0], m[1], m[2]);
    *c1 = Vector3(m[3], m[4], m[5]);
    *c2 = Vector3(m[6], m[7], m[8]);
}

bool Matrix3::operator==(const Matrix3& other) const
{
    for(int i = 0; i < 9; ++i)
    {
        // The negated less-than makes a NaN entry count as different. The tolerance is absolute
        // and applies to each entry, so equality does not chain: 0 equals 0.8e-6, which equals
        // 1.6e-6, yet 0 does not equal 1.6e-6.
        if(!(std::fabs(m[i] - other.m[i]) < 1e-6f))
        {
            return false;
        }
    }
    return true;
}

Matrix3 Matrix3::operator+(const Matrix3& other) const
{
    Matrix3 result = *this;
    return result += other;
}

Matrix3 Matrix3::operator-(const Matrix3& other) const
{
    Matrix3 result = *this;
    return result -= other;
}

Matrix3 Matrix3::operator-() const
{
    Matrix3 result;
    for(int i = 0; i < 9; ++i)
    {
        result.m[i] = -m[i];
    }
    return result;
}

Matrix3& Matrix3::operator+=(const Matrix3& other)
{
    for(int i = 0; i < 9; ++i)
    {
        m[i] += other.m[i];
    }
    return *this;
}

Matrix3& Matrix3::operator-=(const Matrix3& other)
{
    for(int i = 0; i < 9; ++i)
    {
        m[i] -= other.m[i];
    }
    return *this;
}

Matrix3 Matrix3::operator*(float f) const
{
    Matrix3 result = *this;
    return result *= f;
}

Matrix3& Matrix3::operator*=(float f)
{
    for(int i = 0; i < 9; ++i)
    {
        m[i] *= f;
    }
    return *this;
}

Matrix3 Matrix3::operator*(const Matrix3& o) const
{
    Matrix3 result;
    for(int c = 0; c < 3; ++c)
    {
        for(int r = 0; r < 3; ++r)
        {
            // Row r of this matrix times column c of the other. With column vectors, a * b
            // therefore applies b first and a second.
            result.m[3 * c + r] = m[r] * o.m[3 * c] + m[3 + r] * o.m[3 * c + 1] + m[6 + r] * o.m[3 * c + 2];
        }
    }
    return result;
}

// The product is complete before it is assigned, so a matrix can be multiplied by itself.
Matrix3& Matrix3::operator*=(const Matrix3& other)
{
    *this = *this * other;
    return *this;
}

Vector3 Matrix3::operator*(const Vector3& v) const
{
    return Vector3(m[0] * v.x + m[3] * v.y + m[6] * v.z,
                   m[1] * v.x + m[4] * v.y + m[7] * v.z,
                   m[2] * v.x + m[5] * v.y + m[8] * v.z);
}

Vector3 operator*(const Vector3& v, const Matrix3& m)
{
    return Vector3(v.x * m.m[0] + v.y * m.m[1] + v.z * m.m[2],
                   v.x * m.m[3] + v.y * m.m[4] + v.z * m.m[5],
                   v.x * m.m[6] + v.y * m.m[7] + v.z * m.m[8]);
}

void Matrix3::Transpose()
{
    // Swaps the three pairs across the diagonal; indices 0, 4 and 8 stay in place.
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
}

Matrix3 Matrix3::Transpose(const Matrix3& m)
{
    Matrix3 result = m;
    result.Transpose();
    return result;
}

void Matrix3::Invert()
{
    Vector3 c0, c1, c2;
    GetColumns(&c0, &c1, &c2);
    // Each cross product is perpendicular to two of the columns, and its dot product with the
    // third is the determinant. Divided by the determinant, the three are therefore the rows of
    // the inverse. For a scale of (2, 3, 4), r2 is (0, 0, 6), det is 24 and the last row becomes
    // (0, 0, 0.25).
    Vector3 r0 = Vector3::Cross(c1, c2);
    Vector3 r1 = Vector3::Cross(c2, c0);
    Vector3 r2 = Vector3::Cross(c0, c1);
    float det = Vector3::Dot(r2, c2);
    // The limit is absolute, so small scales meet it too: a uniform scale of 0.009 has determinant
    // 7.29e-7 and is not inverted.
    if(std::fabs(det) < 1e-6f)
    {
        return;
    }
    float invDet = 1.0f / det;
    SetRows(r0 * invDet, r1 * invDet, r2 * invDet);
}

Matrix3 Matrix3::Inverse(const Matrix3& m)
{
    Matrix3 result = m;
    result.Invert();
    return result;
}

Vector2 Matrix3::TransformVector(const Vector2& v) const
{
    // The third column is left out, so a direction is not moved by the translation.
    return Vector2(m[0] * v.x + m[3] * v.y, m[1] * v.x + m[4] * v.y);
}

Vector2 Matrix3::TransformPoint(const Vector2& p) const
{
    // Treats p as having a third component of 1, which adds m[6] and m[7]; the bottom row is not
    // consulted.
    return Vector2(m[0] * p.x + m[3] * p.y + m[6], m[1] * p.x + m[4] * p.y + m[7]);
}

Matrix3 Matrix3::MakeRotateX(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    // Angles are in radians. The vectors are columns, so a positive angle turns +y toward +z.
    return Matrix3(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, c, s), Vector3(0.0f, -s, c));
}

Matrix3 Matrix3::MakeRotateY(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    // A positive angle turns +z toward +x; after a quarter turn the z column is (1, 0, 0).
    return Matrix3(Vector3(c, 0.0f, -s), Vector3(0.0f, 1.0f, 0.0f), Vector3(s, 0.0f, c));
}

Matrix3 Matrix3::MakeRotateZ(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    // A positive angle turns +x toward +y.
    return Matrix3(Vector3(c, s, 0.0f), Vector3(-s, c, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
}

Matrix3 Matrix3::MakeRotate(const Vector3& axis, float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    float x = axis.x;
    float y = axis.y;
    float z = axis.z;
    // These nine values read row by row. For the axis (0, 0, 1) the last entry is t + c = 1 and
    // the rest equals MakeRotateZ.
    return Matrix3(t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
                   t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
                   t * x * z - s * y, t * y * z + s * x, t * z * z + c);
}

Matrix3 Matrix3::MakeRotate(const Quaternion& q)
{
    float n = Quaternion::Dot(q, q);
    // A quaternion this close to zero cannot be normalized, and 2/n would grow without bound, so
    // it counts as no rotation.
    if(std::fabs(n) < 1e-6f)
    {
        return Identity;
    }
    // Scaling by 2/n gives a non-unit quaternion the matrix of its normalized form.
    float s = 2.0f / n;
    float x = q.x;
    float y = q.y;
    float z = q.z;
    float w = q.w;
    // For q = (0, 0, 1, 1), n is 2 and s is 1, so the first column is (0, 1, 0): a quarter turn
    // about z, although q is not of unit length.
    return Matrix3(1.0f - s * (y * y + z * z), s * (x * y - w * z),        s * (x * z + w * y),
                   s * (x * y + w * z),        1.0f - s * (x * x + z * z), s * (y * z - w * x),
                   s * (x * z - w * y),        s * (y * z + w * x),        1.0f - s * (x * x + y * y));
}

Matrix3 Matrix3::MakeScale(float s)
{
    return Matrix3(s, 0.0f, 0.0f, 0.0f, s, 0.0f, 0.0f, 0.0f, s);
}

Matrix3 Matrix3::MakeScale(const Vector3& s)
{
    return Matrix3(s.x, 0.0f, 0.0f, 0.0f, s.y, 0.0f, 0.0f, 0.0f, s.z);
}

Matrix3 Matrix3::MakeBasis(const Vector3& x, const Vector3& y, const Vector3& z)
{
    return Matrix3(x, y, z);
}

std::ostream& operator<<(std::ostream& os, const Matrix3& m)
{
    for(int r = 0; r < 3; ++r)
    {
        os << (r == 0 ? "[" : " ");
        os << static_cast<double>(m(r, 0)) << ", " << static_cast<double>(m(r, 1)) << ", "
           << static_cast<double>(m(r, 2));
        if(r < 2)
        {
            os << std::endl;
        }
    }
    os << "]";
    return os;
}
