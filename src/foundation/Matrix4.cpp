/*
 * Implements 4x4 matrix arithmetic, inversion and transforms on sixteen floats stored column by
 * column, with the translation in m[12] to m[14]. Three inverses trade generality for work: the
 * full one reads all entries, the transform one takes the bottom row as (0, 0, 0, 1), and the
 * orthogonal one merely transposes. Rotation and scale builders let Matrix3 compute the upper 3x3
 * part and embed it. Normals use the orthogonality test to decide whether the full inverse is
 * needed.
 */
#include "Matrix4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <utility>

#include "Matrix3.h"
#include "Quaternion.h"

namespace
{
// The xyz part of column c.
Vector3 Column3(const Matrix4& m, int c)
{
    return Vector3(m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]);
}

Matrix4 FromUpper3x3(const Matrix3& r)
{
    // The added row and column are those of the identity, so the result carries no translation and
    // leaves w alone.
    return Matrix4(r(0, 0), r(0, 1), r(0, 2), 0.0f,
                   r(1, 0), r(1, 1), r(1, 2), 0.0f,
                   r(2, 0), r(2, 1), r(2, 2), 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}
}

Matrix4::Matrix4(const float* p)
{
    std::memcpy(m, p, sizeof(m));
}

void Matrix4::SetRows(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3)
{
    const Vector4* rows[4] = { &r0, &r1, &r2, &r3 };
    for(int r = 0; r < 4; ++r)
    {
        // Row r is spread over every fourth float, beginning at m[r].
        m[r] = rows[r]->x;
        m[4 + r] = rows[r]->y;
        m[8 + r] = rows[r]->z;
        m[12 + r] = rows[r]->w;
    }
}

void Matrix4::GetRows(Vector4* r0, Vector4* r1, Vector4* r2, Vector4* r3) const
{
    Vector4* rows[4] = { r0, r1, r2, r3 };
    for(int r = 0; r < 4; ++r)
    {
        *rows[r] = Vector4(m[r], m[4 + r], m[8 + r], m[12 + r]);
    }
}

void Matrix4::SetColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
{
    const Vector4* cols[4] = { &c0, &c1, &c2, &c3 };
    for(int c = 0; c < 4; ++c)
    {
        m[4 * c] = cols[c]->x;
        m[4 * c + 1] = cols[c]->y;
        m[4 * c + 2] = cols[c]->z;
        m[4 * c + 3] = cols[c]->w;
    }
}

void Matrix4::GetColumns(Vector4* c0, Vector4* c1, Vector4* c2, Vector4* c3) const
{
    Vector4* cols[4] = { c0, c1, c2, c3 };
    for(int c = 0; c < 4; ++c)
    {
        *cols[c] = Vector4(m[4 * c], m[4 * c + 1], m[4 * c + 2], m[4 * c + 3]);
    }
}

bool Matrix4::operator==(const Matrix4& other) const
{
    for(int i = 0; i < 16; ++i)
    {
        // Written as a negated less-than so that NaN fails it; a matrix holding a NaN is unequal
        // even to itself.
        if(!(std::fabs(m[i] - other.m[i]) < 1e-6f))
        {
            return false;
        }
    }
    return true;
}

Matrix4 Matrix4::operator+(const Matrix4& other) const
{
    Matrix4 result = *this;
    return result += other;
}

Matrix4 Matrix4::operator-(const Matrix4& other) const
{
    Matrix4 result = *this;
    return result -= other;
}

Matrix4 Matrix4::operator-() const
{
    Matrix4 result;
    for(int i = 0; i < 16; ++i)
    {
        result.m[i] = -m[i];
    }
    return result;
}

Matrix4& Matrix4::operator+=(const Matrix4& other)
{
    for(int i = 0; i < 16; ++i)
    {
        m[i] += other.m[i];
    }
    return *this;
}

Matrix4& Matrix4::operator-=(const Matrix4& other)
{
    for(int i = 0; i < 16; ++i)
    {
        m[i] -= other.m[i];
    }
    return *this;
}

Matrix4 Matrix4::operator*(float f) const
{
    Matrix4 result = *this;
    return result *= f;
}

Matrix4& Matrix4::operator*=(float f)
{
    for(int i = 0; i < 16; ++i)
    {
        m[i] *= f;
    }
    return *this;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const
{
    Matrix4 result;
    for(int c = 0; c < 4; ++c)
    {
        // Column c of the product is this matrix applied to column c of o, so the right factor
        // acts first on a column vector.
        const float* col = o.m + 4 * c;
        for(int r = 0; r < 4; ++r)
        {
            result.m[4 * c + r] = m[r] * col[0] + m[4 + r] * col[1] + m[8 + r] * col[2] + m[12 + r] * col[3];
        }
    }
    return result;
}

// The whole product is built before the assignment overwrites this matrix, so other may be the
// same object.
Matrix4& Matrix4::operator*=(const Matrix4& other)
{
    *this = *this * other;
    return *this;
}

Vector4 Matrix4::operator*(const Vector4& v) const
{
    return Vector4(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                   m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                   m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                   m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w);
}

Vector4 operator*(const Vector4& v, const Matrix4& m)
{
    // Component c is the dot product of v with column c, which equals the transposed matrix times
    // v.
    const float* e = m.m;
    return Vector4(v.x * e[0] + v.y * e[1] + v.z * e[2] + v.w * e[3],
                   v.x * e[4] + v.y * e[5] + v.z * e[6] + v.w * e[7],
                   v.x * e[8] + v.y * e[9] + v.z * e[10] + v.w * e[11],
                   v.x * e[12] + v.y * e[13] + v.z * e[14] + v.w * e[15]);
}

void Matrix4::Transpose()
{
    // Index 4c + r trades places with 4r + c, for example 7 (column 1, row 3) with 13 (column 3,
    // row 1).
    std::swap(m[1], m[4]);
    std::swap(m[2], m[8]);
    std::swap(m[3], m[12]);
    std::swap(m[6], m[9]);
    std::swap(m[7], m[13]);
    std::swap(m[11], m[14]);
}

Matrix4 Matrix4::Transpose(const Matrix4& m)
{
    Matrix4 result = m;
    result.Transpose();
    return result;
}

void Matrix4::Invert()
{
    // The matrix is split into the upper parts of its columns, a to d, and its bottom row, x to w.
    // The vectors s, t, u and v built from them carry what the determinant and the sixteen results
    // need.
    Vector3 a = Column3(*this, 0);
    Vector3 b = Column3(*this, 1);
    Vector3 c = Column3(*this, 2);
    Vector3 d = Column3(*this, 3);
    float x = m[3];
    float y = m[7];
    float z = m[11];
    float w = m[15];

    Vector3 s = Vector3::Cross(a, b);
    Vector3 t = Vector3::Cross(c, d);
    Vector3 u = a * y - b * x;
    Vector3 v = c * w - d * z;

    // With a bottom row of (0, 0, 0, 1), u is zero and v is c, which leaves Dot(Cross(a, b), c),
    // the determinant of the upper 3x3 part.
    float det = Vector3::Dot(s, v) + Vector3::Dot(t, u);
    // Nothing has been written to m yet, so a nearly singular matrix keeps its value.
    if(std::fabs(det) < 1e-6f)
    {
        return;
    }
    // Each term below contains exactly one of s, t, u and v, so scaling these four divides the
    // whole result by the determinant.
    float invDet = 1.0f / det;
    s *= invDet;
    t *= invDet;
    u *= invDet;
    v *= invDet;

    Vector3 r0 = Vector3::Cross(b, v) + t * y;
    Vector3 r1 = Vector3::Cross(v, a) - t * x;
    Vector3 r2 = Vector3::Cross(d, u) + s * w;
    Vector3 r3 = Vector3::Cross(u, c) - s * z;

    // For a translation by (5, 0, 0), t is (0, 5, 0) and b is (0, 1, 0), so the first row ends in
    // -5 and undoes the move.
    SetRows(Vector4(r0, -Vector3::Dot(b, t)),
            Vector4(r1, Vector3::Dot(a, t)),
            Vector4(r2, -Vector3::Dot(d, s)),
            Vector4(r3, Vector3::Dot(c, s)));
}

Matrix4 Matrix4::Inverse(const Matrix4& m)
{
    Matrix4 result = m;
    result.Invert();
    return result;
}

void Matrix4::InvertOrthogonal()
{
    // Gives the inverse only if the four columns are perpendicular unit vectors. A translation
    // would land in the bottom row instead of being undone.
    Transpose();
}

Matrix4 Matrix4::InverseOrthogonal(const Matrix4& m)
{
    return Transpose(m);
}

void Matrix4::InvertTransform()
{
    Vector3 a = Column3(*this, 0);
    Vector3 b = Column3(*this, 1);
    Vector3 c = Column3(*this, 2);
    Vector3 d = Column3(*this, 3);

    // The scheme of Invert with the bottom row taken as (0, 0, 0, 1) without reading it: u
    // vanishes and v is simply c.
    Vector3 s = Vector3::Cross(a, b);
    Vector3 t = Vector3::Cross(c, d);
    // The upper 3x3 part must be invertible: its determinant is divided by without the threshold
    // test that Invert makes.
    float k = 1.0f / Vector3::Dot(s, c);
    s *= k;
    t *= k;
    Vector3 v = c * k;

    Vector3 r0 = Vector3::Cross(b, v);
    Vector3 r1 = Vector3::Cross(v, a);

    // The scaled s serves as the third row as it stands, because r2 of Invert reduces to it when u
    // is zero and w is 1.
    SetRows(Vector4(r0, -Vector3::Dot(b, t)),
            Vector4(r1, Vector3::Dot(a, t)),
            Vector4(s, -Vector3::Dot(d, s)),
            Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

Matrix4 Matrix4::InverseTransform(const Matrix4& m)
{
    Matrix4 result = m;
    result.InvertTransform();
    return result;
}

Quaternion Matrix4::GetRotation() const
{
    const Matrix4& M = *this;
    // For a pure rotation the four sums equal 4w², 4x², 4y² and 4z², so half of each root is the
    // size of one component. The max keeps rounding from putting a slightly negative number under
    // the root.
    float w = 0.5f * std::sqrt(std::max(0.0f, 1.0f + M(0, 0) + M(1, 1) + M(2, 2)));
    float x = 0.5f * std::sqrt(std::max(0.0f, 1.0f + M(0, 0) - M(1, 1) - M(2, 2)));
    float y = 0.5f * std::sqrt(std::max(0.0f, 1.0f - M(0, 0) + M(1, 1) - M(2, 2)));
    float z = 0.5f * std::sqrt(std::max(0.0f, 1.0f - M(0, 0) - M(1, 1) + M(2, 2)));
    // The roots lose the signs. With w taken as non-negative, M(2, 1) - M(1, 2) = 4wx has the sign
    // of x, and likewise for y and z. A quarter turn about z gives a difference of 2 and z = w =
    // 0.707.
    x = std::copysign(x, M(2, 1) - M(1, 2));
    y = std::copysign(y, M(0, 2) - M(2, 0));
    z = std::copysign(z, M(1, 0) - M(0, 1));
    return Quaternion(x, y, z, w);
}

// Checks that the upper 3x3 columns have unit length and are perpendicular to each other.
// Translation and bottom row are not looked at, so true does not mean that InvertOrthogonal
// applies; mirrored axes pass as well.
bool Matrix4::IsOrthogonal() const
{
    Vector3 c0 = Column3(*this, 0);
    Vector3 c1 = Column3(*this, 1);
    Vector3 c2 = Column3(*this, 2);
    if(!(std::fabs(Vector3::Dot(c0, c0) - 1.0f) < 1e-6f)) { return false; }
    if(!(std::fabs(Vector3::Dot(c1, c1) - 1.0f) < 1e-6f)) { return false; }
    if(!(std::fabs(Vector3::Dot(c2, c2) - 1.0f) < 1e-6f)) { return false; }
    if(!(std::fabs(Vector3::Dot(c0, c1)) < 1e-6f)) { return false; }
    if(!(std::fabs(Vector3::Dot(c1, c2)) < 1e-6f)) { return false; }
    if(!(std::fabs(Vector3::Dot(c2, c0)) < 1e-6f)) { return false; }
    return true;
}

Vector3 Matrix4::TransformVector(const Vector3& v) const
{
    // Treats v as having w = 0, so the translation drops out.
    return Vector3(m[0] * v.x + m[4] * v.y + m[8] * v.z,
                   m[1] * v.x + m[5] * v.y + m[9] * v.z,
                   m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

Vector3 Matrix4::TransformPoint(const Vector3& p) const
{
    // Treats p as having w = 1, which adds the translation; the bottom row is ignored and no
    // perspective division takes place.
    return Vector3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                   m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                   m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

Vector3 Matrix4::TransformNormal(const Vector3& n) const
{
    if(IsOrthogonal())
    {
        // With perpendicular unit columns the transposed inverse is the matrix itself, so the
        // normal can go through as a direction.
        return Vector3::Normalize(TransformVector(n));
    }
    // The transpose of the inverse keeps normals perpendicular under scale and shear.
    Matrix4 inv = Inverse(*this);
    // Dot products with the columns of the inverse multiply by its transpose. Under a scale of (2,
    // 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing.
    return Vector3::Normalize(Vector3(Vector3::Dot(n, Column3(inv, 0)),
                                      Vector3::Dot(n, Column3(inv, 1)),
                                      Vector3::Dot(n, Column3(inv, 2))));
}

Matrix4 Matrix4::Lerp(const Matrix4& a, const Matrix4& b, float t)
{
    Matrix4 result;
    for(int i = 0; i < 16; ++i)
    {
        // Entries are blended independently and t is not clamped. A blend of rotations is
        // generally no rotation: halfway from the identity to a half turn about z, the x and y
        // columns are zero.
        result.m[i] = a.m[i] + (b.m[i] - a.m[i]) * t;
    }
    return result;
}

Matrix4 Matrix4::MakeTranslate(const Vector3& t)
{
    Matrix4 result;
    // Just the translation is written; the other thirteen entries stay as the default constructor
    // set them.
    result.m[12] = t.x;
    result.m[13] = t.y;
    result.m[14] = t.z;
    return result;
}

Matrix4 Matrix4::MakeRotateX(float angle)
{
    return FromUpper3x3(Matrix3::MakeRotateX(angle));
}

Matrix4 Matrix4::MakeRotateY(float angle)
{
    return FromUpper3x3(Matrix3::MakeRotateY(angle));
}

Matrix4 Matrix4::MakeRotateZ(float angle)
{
    return FromUpper3x3(Matrix3::MakeRotateZ(angle));
}

Matrix4 Matrix4::MakeRotate(const Quaternion& q)
{
    // The quaternion need not have unit length, and one near zero gives the identity, as in
    // Matrix3.
    return FromUpper3x3(Matrix3::MakeRotate(q));
}

Matrix4 Matrix4::MakeRotate(const Matrix3& r)
{
    return FromUpper3x3(r);
}

Matrix4 Matrix4::MakeScale(float s)
{
    return FromUpper3x3(Matrix3::MakeScale(s));
}

Matrix4 Matrix4::MakeScale(const Vector3& s)
{
    return FromUpper3x3(Matrix3::MakeScale(s));
}

std::ostream& operator<<(std::ostream& os, const Matrix4& m)
{
    for(int r = 0; r < 4; ++r)
    {
        // Output goes row by row despite the column storage; the space aligns later rows with the
        // first one behind its bracket.
        os << (r == 0 ? "[" : " ");
        os << static_cast<double>(m(r, 0)) << ", " << static_cast<double>(m(r, 1)) << ", "
           << static_cast<double>(m(r, 2)) << ", " << static_cast<double>(m(r, 3));
        if(r < 3)
        {
            os << std::endl;
        }
    }
    os << "]";
    return os;
}
