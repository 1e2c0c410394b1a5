#pragma once
#include "Vector3.h"

// Three corners in order; the face normal is Cross(p1 - p0, p2 - p0) normalized.
class Triangle
{
public:
    Triangle() = default;
    Triangle(const Vector3& p0, const Vector3& p1, const Vector3& p2) : p0(p0), p1(p1), p2(p2) { }

    Vector3 GetCenter() const;

    // Each flag that is false flips the normal once; both true (or both false) give the face normal.
    static Vector3 GetNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                             bool counterClockwise, bool rightHanded);
    Vector3 GetNormal(bool counterClockwise, bool rightHanded) const;

    // Edges and corners count as inside. Meant for points in the triangle's plane.
    static bool ContainsPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p);
    bool ContainsPoint(const Vector3& p) const;

    static Vector3 GetClosestPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p);
    Vector3 GetClosestPoint(const Vector3& p) const;

    Vector3 p0;
    Vector3 p1;
    Vector3 p2;
};
