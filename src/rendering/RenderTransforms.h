#pragma once
#include "Matrix4.h"
#include "Vector2.h"
#include "Vector3.h"
#include "Vector4.h"

// View and projection matrices of the engine's conventions: left-handed view space
// (z forward) and reversed depth (near plane at depth 1, far plane at -1).
namespace RenderTransforms
{
Matrix4 MakeLookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
Matrix4 MakePerspective(float fov, float aspect, float near, float far);
Matrix4 MakeOrthographic(float left, float right, float bottom, float top, float near, float far);
// Pixel (0, 0) at the bottom-left corner, (width, height) at the top-right; z passes through.
Matrix4 MakeOrthoBottomLeft(float width, float height);
// A screen point in pixels (origin bottom-left) and a depth 0 (near) to 1 (far).
Vector4 ScreenPointToNDCPoint(const Vector2& point, float depth, float width, float height);
}
