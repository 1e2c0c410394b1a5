/*
 * Both queries project the point onto end - start and divide by the squared length; one then tests
 * the range of the resulting parameter, the other clamps it.
 */
#include "LineSegment.h"

#include "Line.h"

bool LineSegment::ContainsPoint(const Vector3& p) const
{
    if(!Line(start, end).ContainsPoint(p))
    {
        return false;
    }
    Vector3 d = end - start;
    float t = Vector3::Dot(p - start, d) / Vector3::Dot(d, d);
    return t >= 0.0f && t <= 1.0f;
}

Vector3 LineSegment::GetClosestPoint(const Vector3& p) const
{
    Vector3 d = end - start;
    float t = Vector3::Dot(p - start, d) / Vector3::Dot(d, d);
    // Also catches the NaN of a zero-length segment.
    if(!(t > 0.0f))
    {
        t = 0.0f;
    }
    else if(t > 1.0f)
    {
        t = 1.0f;
    }
    return start + d * t;
}
