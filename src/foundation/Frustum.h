#pragma once
#include "Plane.h"

class Matrix4;

// A view volume of six planes (far, near, left, right, bottom, top for an OpenGL-style
// clip space), all with normals pointing into the volume.
class Frustum
{
public:
    Frustum() = default;
    // Taken from the rows of a (view-)projection matrix that is applied to column vectors.
    explicit Frustum(const Matrix4& m);

    // Points on a plane count as inside.
    bool ContainsPoint(const Vector3& p) const;

    Plane planes[6];
};
