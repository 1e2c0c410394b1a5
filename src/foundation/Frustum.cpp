/*
 * Builds six clip planes by adding and subtracting matrix rows, and tests points against them by
 * signed distance.
 */
#include "Frustum.h"

#include "Matrix4.h"

Frustum::Frustum(const Matrix4& m)
{
    Vector4 r0, r1, r2, r3;
    m.GetRows(&r0, &r1, &r2, &r3);
    const Vector4 rows[6] = { r3 - r2, r3 + r2, r3 + r0, r3 - r0, r3 + r1, r3 - r1 };
    for(int i = 0; i < 6; ++i)
    {
        planes[i] = Plane(rows[i]);
        planes[i].Normalize();
    }
}

bool Frustum::ContainsPoint(const Vector3& p) const
{
    for(const Plane& plane : planes)
    {
        // Negating >= instead of using < makes a NaN distance count as outside.
        if(!(plane.GetSignedDistance(p) >= 0.0f))
        {
            return false;
        }
    }
    return true;
}
