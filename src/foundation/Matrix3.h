#pragma once
#include <iosfwd>

#include "Vector2.h"
#include "Vector3.h"

class Quaternion;

// A 3x3 float matrix for column vectors, stored column by column: m[3c + r] is row r, column c.
// Holds 3D rotations and, as a homogeneous 2D matrix, transforms in the UI plane.
class Matrix3
{
public:
    static const Matrix3 Identity;
    static const Matrix3 Zero;

    // The identity.
    constexpr Matrix3() : m{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} { }
    // Nine floats in storage order (column by column).
    explicit Matrix3(const float* p);
    // Arguments are given row by row, as the matrix reads on paper.
    constexpr Matrix3(float m00, float m01, float m02,
                      float m10, float m11, float m12,
                      float m20, float m21, float m22)
        : m{m00, m10, m20, m01, m11, m21, m02, m12, m22} { }
    // The vectors become columns 0, 1 and 2.
    Matrix3(const Vector3& c0, const Vector3& c1, const Vector3& c2);

    float& operator()(int row, int col) { return m[3 * col + row]; }
    float operator()(int row, int col) const { return m[3 * col + row]; }

    void SetRows(const Vector3& r0, const Vector3& r1, const Vector3& r2);
    void GetRows(Vector3* r0, Vector3* r1, Vector3* r2) const;
    void SetColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2);
    void GetColumns(Vector3* c0, Vector3* c1, Vector3* c2) const;

    bool operator==(const Matrix3& other) const;
    bool operator!=(const Matrix3& other) const { return !(*this == other); }

    Matrix3 operator+(const Matrix3& other) const;
    Matrix3 operator-(const Matrix3& other) const;
    Matrix3 operator-() const;
    Matrix3& operator+=(const Matrix3& other);
    Matrix3& operator-=(const Matrix3& other);
    Matrix3 operator*(float f) const;
    Matrix3& operator*=(float f);
    Matrix3 operator*(const Matrix3& other) const;
    Matrix3& operator*=(const Matrix3& other);
    Vector3 operator*(const Vector3& v) const;

    void Transpose();
    static Matrix3 Transpose(const Matrix3& m);
    float GetTrace() const { return m[0] + m[4] + m[8]; }

    // A matrix whose determinant is below 1e-6 in absolute value is left unchanged.
    void Invert();
    static Matrix3 Inverse(const Matrix3& m);

    // 2D direction and point in the UI plane; the third column is the translation.
    Vector2 TransformVector(const Vector2& v) const;
    Vector2 TransformPoint(const Vector2& p) const;

    static Matrix3 MakeRotateX(float angle);
    static Matrix3 MakeRotateY(float angle);
    static Matrix3 MakeRotateZ(float angle);
    // The axis must already be unit length.
    static Matrix3 MakeRotate(const Vector3& axis, float angle);
    static Matrix3 MakeRotate(const Quaternion& q);
    static Matrix3 MakeScale(float s);
    static Matrix3 MakeScale(const Vector3& s);
    static Matrix3 MakeBasis(const Vector3& x, const Vector3& y, const Vector3& z);

    float m[9];
};

inline constexpr Matrix3 Matrix3::Identity{};
inline constexpr Matrix3 Matrix3::Zero{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

inline Matrix3 operator*(float f, const Matrix3& m) { return m * f; }
// The row vector times the matrix: component c is Dot(v, column c).
Vector3 operator*(const Vector3& v, const Matrix3& m);

std::ostream& operator<<(std::ostream& os, const Matrix3& m);
