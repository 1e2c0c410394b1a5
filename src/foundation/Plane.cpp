/*
 * Builds planes, moves them by matrices and answers point and intersection queries from
 * Dot(normal, p) + distance. The queries use both fields as they stand, so their results are true
 * lengths only for a unit normal. Transform rescales to unit length itself, while a plane built
 * from a raw normal needs Normalize first.
 */
#include "Plane.h"

#include <cmath>

#include "Matrix4.h"

Plane::Plane(const Vector3& normal, const Vector3& point) : normal(normal), distance(-Vector3::Dot(point, normal))
{
}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
{
    // The order of the points picks the positive side: swapping b and c flips the normal.
    normal = Vector3::Cross(b - a, c - a);
    normal.Normalize();
    distance = -Vector3::Dot(normal, a);
}

void Plane::Normalize()
{
    float s = 1.0f / normal.GetLength();
    normal *= s;
    // Scaling distance along with the normal keeps the same set of points on the plane.
    distance *= s;
}

Plane Plane::Normalize(const Plane& plane)
{
    Plane result = plane;
    result.Normalize();
    return result;
}

void Plane::Transform(const Matrix4& m, bool isInverseTranspose)
{
    // Normals need the inverse transpose to stay perpendicular under uneven scaling. For a move by
    // (0, 5, 0), M(1, 3) is -5, so the plane y = 0 gets distance -5, which is y = 5.
    Matrix4 M = isInverseTranspose ? m : Matrix4::Inverse(m);
    // The transpose of M applied to (n, d), reading M's bottom row as (0, 0, 0, 1).
    Vector3 n;
    n.x = M(0, 0) * normal.x + M(1, 0) * normal.y + M(2, 0) * normal.z;
    n.y = M(0, 1) * normal.x + M(1, 1) * normal.y + M(2, 1) * normal.z;
    n.z = M(0, 2) * normal.x + M(1, 2) * normal.y + M(2, 2) * normal.z;
    float d = M(0, 3) * normal.x + M(1, 3) * normal.y + M(2, 3) * normal.z + distance;
    float s = 1.0f / n.GetLength();
    normal = n * s;
    distance = d * s;
}

float Plane::GetSignedDistance(const Vector3& p) const
{
    return Vector3::Dot(normal, p) + distance;
}

float Plane::GetDistance(const Vector3& p) const
{
    return std::fabs(GetSignedDistance(p));
}

bool Plane::ContainsPoint(const Vector3& p) const
{
    return std::fabs(Vector3::Dot(normal, p) + distance) < 1e-6f;
}

Vector3 Plane::GetClosestPoint(const Vector3& p) const
{
    return p - normal * (Vector3::Dot(normal, p) + distance);
}

bool Plane::GetIntersectionPoint(const Plane& a, const Plane& b, const Plane& c, Vector3& out)
{
    Vector3 bc = Vector3::Cross(b.normal, c.normal);
    // The triple product nears zero when the normals lie in one plane, as with two parallel
    // planes. For x = 1, y = 2, z = 3 the distances are -1, -2, -3, det is 1 and out becomes (1,
    // 2, 3).
    float det = Vector3::Dot(a.normal, bc);
    if(std::fabs(det) < 1e-6f)
    {
        return false;
    }
    Vector3 ca = Vector3::Cross(c.normal, a.normal);
    Vector3 ab = Vector3::Cross(a.normal, b.normal);
    out = -(bc * a.distance + ca * b.distance + ab * c.distance) / det;
    return true;
}
