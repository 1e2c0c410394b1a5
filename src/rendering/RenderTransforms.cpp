/*
 * Builds the matrices that carry world points to clip space and maps screen points to normalized
 * device coordinates. The matrices are written for column vectors, so translations sit in the last
 * column and a combined matrix is projection times view. No argument is checked: opposite planes
 * must differ, sizes must not be zero, and up must not be parallel to the line from eye to target.
 */
#include "RenderTransforms.h"

#include <cmath>

namespace RenderTransforms
{
Matrix4 MakeLookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    Vector3 f = target - eye;
    f.Normalize();
    Vector3 s = Vector3::Cross(up, f);
    s.Normalize();
    const Vector3 u = Vector3::Cross(f, s);
    return Matrix4(s.x, s.y, s.z, -Vector3::Dot(s, eye),
                   u.x, u.y, u.z, -Vector3::Dot(u, eye),
                   f.x, f.y, f.z, -Vector3::Dot(f, eye),
                   0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4 MakePerspective(float fov, float aspect, float near, float far)
{
    const float t = std::tan(fov / 2.0f);
    Matrix4 m = Matrix4::Zero;
    m(0, 0) = 1.0f / t / aspect;
    m(1, 1) = 1.0f / t;
    // With near 1 and far 3 these two terms are -2 and 3, and w becomes z: z = 1 gives 1 / 1 = 1,
    // z = 3 gives -3 / 3 = -1.
    m(2, 2) = -(far + near) / (far - near);
    m(2, 3) = 2.0f * near * far / (far - near);
    m(3, 2) = 1.0f;
    return m;
}

Matrix4 MakeOrthographic(float left, float right, float bottom, float top, float near, float far)
{
    Matrix4 m = Matrix4::Identity;
    m(0, 0) = 2.0f / (right - left);
    m(0, 3) = -(right + left) / (right - left);
    m(1, 1) = 2.0f / (top - bottom);
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 2) = 2.0f / (far - near);
    m(2, 3) = -(far + near) / (far - near);
    return m;
}

Matrix4 MakeOrthoBottomLeft(float width, float height)
{
    Matrix4 m = Matrix4::Identity;
    m(0, 0) = 2.0f / width;
    m(0, 3) = -1.0f;
    m(1, 1) = 2.0f / height;
    m(1, 3) = -1.0f;
    return m;
}

Vector4 ScreenPointToNDCPoint(const Vector2& point, float depth, float width, float height)
{
    return Vector4(point.x / width * 2.0f - 1.0f, point.y / height * 2.0f - 1.0f, 1.0f - 2.0f * depth, 1.0f);
}
}
