#pragma once
#include <iosfwd>

#include "Vector3.h"
#include "Vector4.h"

class Matrix3;
class Quaternion;

// A 4x4 float matrix for column vectors, stored column by column: m[4c + r] is row r, column c.
// A transform keeps its translation in column 3 and (0, 0, 0, 1) in row 3.
class Matrix4
{
public:
    static const Matrix4 Identity;
    static const Matrix4 Zero;

    // The identity.
    constexpr Matrix4()
        : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} { }
    // Sixteen floats in storage order (column by column).
    explicit Matrix4(const float* p);
    // Arguments are given row by row, as the matrix reads on paper.
    constexpr Matrix4(float m00, float m01, float m02, float m03,
                      float m10, float m11, float m12, float m13,
                      float m20, float m21, float m22, float m23,
                      float m30, float m31, float m32, float m33)
        : m{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33} { }

    float& operator()(int row, int col) { return m[4 * col + row]; }
    float operator()(int row, int col) const { return m[4 * col + row]; }

    void SetRows(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3);
    void GetRows(Vector4* r0, Vector4* r1, Vector4* r2, Vector4* r3) const;
    void SetColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3);
    void GetColumns(Vector4* c0, Vector4* c1, Vector4* c2, Vector4* c3) const;

    bool operator==(const Matrix4& other) const;
    bool operator!=(const Matrix4& other) const { return !(*this == other); }

    Matrix4 operator+(const Matrix4& other) const;
    Matrix4 operator-(const Matrix4& other) const;
    Matrix4 operator-() const;
    Matrix4& operator+=(const Matrix4& other);
    Matrix4& operator-=(const Matrix4& other);
    Matrix4 operator*(float f) const;
    Matrix4& operator*=(float f);
    Matrix4 operator*(const Matrix4& other) const;
    Matrix4& operator*=(const Matrix4& other);
    Vector4 operator*(const Vector4& v) const;

    void Transpose();
    static Matrix4 Transpose(const Matrix4& m);

    // General inverse; a matrix whose determinant is below 1e-6 in absolute value is left unchanged.
    void Invert();
    static Matrix4 Inverse(const Matrix4& m);
    // The transpose: the inverse of a pure rotation only.
    void InvertOrthogonal();
    static Matrix4 InverseOrthogonal(const Matrix4& m);
    // Inverse of an affine transform; row 3 of the result is (0, 0, 0, 1).
    // A singular upper 3x3 gives non-finite values.
    void InvertTransform();
    static Matrix4 InverseTransform(const Matrix4& m);

    // The rotation of the upper 3x3, not normalized.
    Quaternion GetRotation() const;
    bool IsOrthogonal() const;

    Vector3 TransformVector(const Vector3& v) const;
    // Row 3 is ignored; nothing is divided by w.
    Vector3 TransformPoint(const Vector3& p) const;
    // Keeps a unit normal perpendicular to transformed surfaces.
    Vector3 TransformNormal(const Vector3& n) const;

    // Element-wise, not clamped and not re-orthogonalised.
    static Matrix4 Lerp(const Matrix4& a, const Matrix4& b, float t);

    static Matrix4 MakeTranslate(const Vector3& t);
    static Matrix4 MakeRotateX(float angle);
    static Matrix4 MakeRotateY(float angle);
    static Matrix4 MakeRotateZ(float angle);
    static Matrix4 MakeRotate(const Quaternion& q);
    static Matrix4 MakeRotate(const Matrix3& r);
    static Matrix4 MakeScale(float s);
    static Matrix4 MakeScale(const Vector3& s);

    float m[16];
};

inline constexpr Matrix4 Matrix4::Identity{};
inline constexpr Matrix4 Matrix4::Zero{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

inline Matrix4 operator*(float f, const Matrix4& m) { return m * f; }
// The row vector times the matrix: component c is Dot(v, column c).
Vector4 operator*(const Vector4& v, const Matrix4& m);

std::ostream& operator<<(std::ostream& os, const Matrix4& m);
