#pragma once
#include "Vector3.h"
#include "Vector4.h"

class Matrix4;

// The points p with Dot(normal, p) + distance = 0; the normal points to the positive side.
// Only the three-point constructor and Normalize make the normal unit length.
class Plane
{
public:
    Plane() = default;
    Plane(const Vector3& normal, float distance) : normal(normal), distance(distance) { }
    Plane(float nx, float ny, float nz, float distance) : normal(nx, ny, nz), distance(distance) { }
    explicit Plane(const Vector4& v) : normal(v.x, v.y, v.z), distance(v.w) { }
    // Through a point; the normal is kept as given.
    Plane(const Vector3& normal, const Vector3& point);
    // Through three points; collinear points leave the near-zero cross product as the normal.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    // No guard: the normal must not be zero.
    void Normalize();
    static Plane Normalize(const Plane& plane);

    // Carries the plane along by m; with isInverseTranspose the caller passes
    // the already inverted matrix instead.
    void Transform(const Matrix4& m, bool isInverseTranspose);

    float GetSignedDistance(const Vector3& p) const;
    float GetDistance(const Vector3& p) const;
    bool ContainsPoint(const Vector3& p) const;
    // The true projection only when the normal has unit length.
    Vector3 GetClosestPoint(const Vector3& p) const;

    // False (out untouched) when the planes do not meet in one point.
    static bool GetIntersectionPoint(const Plane& a, const Plane& b, const Plane& c, Vector3& out);

    Vector3 normal;
    float distance = 0.0f;
};
