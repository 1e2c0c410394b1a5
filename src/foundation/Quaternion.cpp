/*
 * Creates, combines, blends and splits rotations held as four floats. Axis-angle and matrix
 * constructors go through the matching Set overload, and the splitting methods build on Decompose
 * and Inverse. Rotate and the angle getters assume unit length without checking it, so normalize
 * after Lerp or sums. Near-zero input falls back to Identity in some methods and to Zero in
 * others, and Zero is not a rotation.
 */
#include "Quaternion.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "Matrix3.h"

namespace
{
void SinCos(float angle, float& s, float& c)
{
    ::sincosf(angle, &s, &c);
}

constexpr float kHalfPi = 1.5707964f;
constexpr float kRadToDeg = 57.295776f;
}

Quaternion::Quaternion(const Vector3& axis, float angle)
{
    Set(axis, angle);
}

Quaternion::Quaternion(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f)
{
}

Quaternion::Quaternion(const Matrix3& m)
{
    Set(m);
}

bool Quaternion::operator==(const Quaternion& o) const
{
    // The tolerance applies to each component separately, so equality is not transitive.
    return std::fabs(x - o.x) < 1e-6f && std::fabs(y - o.y) < 1e-6f && std::fabs(z - o.z) < 1e-6f &&
           std::fabs(w - o.w) < 1e-6f;
}

Quaternion& Quaternion::operator+=(const Quaternion& o)
{
    x += o.x;
    y += o.y;
    z += o.z;
    w += o.w;
    return *this;
}

Quaternion& Quaternion::operator-=(const Quaternion& o)
{
    x -= o.x;
    y -= o.y;
    z -= o.z;
    w -= o.w;
    return *this;
}

Quaternion& Quaternion::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
    w *= f;
    return *this;
}

Quaternion operator*(float f, const Quaternion& q)
{
    return Quaternion(q.x * f, q.y * f, q.z * f, q.w * f);
}

Quaternion Quaternion::operator*(const Quaternion& b) const
{
    return Quaternion(w * b.x + x * b.w + y * b.z - z * b.y,
                      w * b.y - x * b.z + y * b.w + z * b.x,
                      w * b.z + x * b.y - y * b.x + z * b.w,
                      w * b.w - x * b.x - y * b.y - z * b.z);
}

// The product is complete before the assignment, so q *= q works. The other factor stands on the
// right and is therefore applied first.
Quaternion& Quaternion::operator*=(const Quaternion& other)
{
    *this = *this * other;
    return *this;
}

void Quaternion::Set(const Vector3& axis, float angle)
{
    float lengthSq = axis.GetLengthSq();
    // This compares the squared length, so axes shorter than 0.001 count as zero.
    if(lengthSq < 1e-6f)
    {
        *this = Identity;
        return;
    }
    float s, c;
    SinCos(angle * 0.5f, s, c);
    // One factor both normalizes the axis and applies the sine. Axis (0, 0, 2) with a quarter turn
    // gives s = 0.7071, f = 0.3536 and z = 0.7071.
    float f = s / std::sqrt(lengthSq);
    x = axis.x * f;
    y = axis.y * f;
    z = axis.z * f;
    w = c;
}

void Quaternion::Set(const Vector3& from, const Vector3& to)
{
    Vector3 c = Vector3::Cross(from, to);
    float d = Vector3::Dot(from, to);
    // By Lagrange's identity this is |from|² * |to|², so dividing by its root turns c into axis *
    // sin(a) and d into cos(a) without normalizing the inputs first.
    float e = Vector3::Dot(c, c) + d * d;
    if(std::fabs(e) < 1e-6f)
    {
        *this = Identity;
        return;
    }
    float inv = 1.0f / std::sqrt(e);
    c *= inv;
    d *= inv;
    // (axis * sin(a), 1 + cos(a)) points the same way as (axis * sin(a/2), cos(a/2)), which avoids
    // any trigonometric call. A quarter turn gives h = 1 and squared length 2, so w ends as
    // 0.7071. At half a turn both parts vanish, hence the branch below.
    float h = d + 1.0f;
    if(h <= 1e-6f)
    {
        // Opposite directions: half a turn about any axis perpendicular to from.
        Vector3 axis = from.z * from.z > from.x * from.x ? Vector3(0.0f, from.z, -from.y)
                                                         : Vector3(from.y, -from.x, 0.0f);
        // Choosing by the larger of x and z keeps the axis from vanishing unless from itself is
        // tiny: from = (0, 1, 0) gives (1, 0, 0).
        float axisLengthSq = axis.GetLengthSq();
        if(axisLengthSq < 1e-6f)
        {
            *this = Zero;
            return;
        }
        axis *= 1.0f / std::sqrt(axisLengthSq);
        *this = Quaternion(axis.x, axis.y, axis.z, 0.0f);
        return;
    }
    *this = Quaternion(c.x, c.y, c.z, h);
    float lengthSq = Dot(*this, *this);
    if(lengthSq < 1e-6f)
    {
        *this = Zero;
        return;
    }
    *this *= 1.0f / std::sqrt(lengthSq);
}

void Quaternion::Set(const Matrix3& m)
{
    // For a rotation matrix the trace is 4w² - 1, so a trace of at least 0 means |w| is at least
    // 0.5. The quaternion built below is then the wanted one times 4w, and normalizing removes
    // that factor.
    float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if(trace >= 0.0f)
    {
        *this = Quaternion(m(2, 1) - m(1, 2), m(0, 2) - m(2, 0), m(1, 0) - m(0, 1), 1.0f + trace);
        *this *= 1.0f / GetLength();
        return;
    }

    // With a small w, start from the largest of x, y and z instead, found through the largest
    // diagonal entry. This keeps s at 1 or more for a rotation matrix, so the division is stable.
    int i = m(1, 1) > m(0, 0) ? 1 : 0;
    if(m(2, 2) > m(i, i))
    {
        i = 2;
    }
    int j = (i + 1) % 3;
    int k = (i + 2) % 3;

    float v[3];
    // s is twice the size of component i. Half a turn about X has the diagonal (1, -1, -1), giving
    // i = 0, s = 2, x = 1 and zeros elsewhere.
    float s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
    v[i] = s * 0.5f;
    float f = 0.5f / s;
    w = (m(k, j) - m(j, k)) * f;
    v[j] = (m(j, i) + m(i, j)) * f;
    v[k] = (m(k, i) + m(i, k)) * f;
    x = v[0];
    y = v[1];
    z = v[2];
}

void Quaternion::Set(float ex, float ey, float ez)
{
    float sa, ca, sb, cb, sc, cc;
    SinCos(ex * 0.5f, sa, ca);
    SinCos(ey * 0.5f, sb, cb);
    SinCos(ez * 0.5f, sc, cc);
    // The product Z * Y * X of the three single-axis quaternions, written out. Angles are in
    // radians.
    x = sa * cb * cc - ca * sb * sc;
    y = ca * sb * cc + sa * cb * sc;
    z = ca * cb * sc - sa * sb * cc;
    w = ca * cb * cc + sa * sb * sc;
}

Vector3 Quaternion::GetEulerAngles() const
{
    Vector3 result;
    result.x = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y));
    float s = 2.0f * (w * y - x * z);
    // Rounding can push s just past 1, where asin would return NaN.
    if(std::fabs(s) >= 1.0f)
    {
        result.y = std::copysign(kHalfPi, s);
    }
    else
    {
        result.y = std::asin(s);
    }
    result.z = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
    return result;
}

float Quaternion::GetAngle() const
{
    // The result runs from 0 to 2 pi, and a negative w gives more than pi. The clamp absorbs
    // rounding that would make acos return NaN.
    return 2.0f * std::acos(std::clamp(w, -1.0f, 1.0f));
}

void Quaternion::GetAxisAngle(Vector3& axis, float& angle) const
{
    angle = GetAngle();
    float s = std::sqrt(1.0f - w * w);
    // Here s is sin(angle / 2). With no measurable rotation the axis is undefined, so the zero
    // vector stands for it.
    if(std::fabs(s) < 1e-6f)
    {
        axis = Vector3::Zero;
    }
    else
    {
        axis = Vector3(x, y, z) * (1.0f / s);
    }
}

Vector3 Quaternion::Rotate(const Vector3& v) const
{
    Vector3 u(x, y, z);
    // This is q * v * inverse(q) multiplied out, with w² - Dot(u, u) replaced by 2w² - 1, which
    // holds only at unit length. A quarter turn about Z takes (1, 0, 0) to (0, 1, 0) through the
    // cross term alone.
    return u * (2.0f * Vector3::Dot(u, v)) + v * (2.0f * w * w - 1.0f) + Vector3::Cross(u, v) * (2.0f * w);
}

bool Quaternion::IsUnit() const
{
    return std::fabs(1.0f - (x * x + y * y + z * z + w * w)) < 1e-6f;
}

float Quaternion::GetLength() const
{
    return std::sqrt(x * x + y * y + z * z + w * w);
}

void Quaternion::Normalize()
{
    float lengthSq = Dot(*this, *this);
    if(std::fabs(lengthSq) < 1e-6f)
    {
        *this = Zero;
        return;
    }
    *this *= 1.0f / std::sqrt(lengthSq);
}

void Quaternion::Invert()
{
    float n = Dot(*this, *this);
    // At unit length the conjugate is already the inverse, so the divisions are skipped. A
    // near-zero quaternion has no usable inverse and stays unchanged.
    if(std::fabs(1.0f - n) < 1e-6f)
    {
        x = -x;
        y = -y;
        z = -z;
    }
    else if(std::fabs(n) < 1e-6f)
    {
        return;
    }
    else
    {
        x = -x / n;
        y = -y / n;
        z = -z / n;
        w = w / n;
    }
}

Quaternion Quaternion::Inverse(const Quaternion& q)
{
    Quaternion result = q;
    result.Invert();
    return result;
}

Quaternion Quaternion::Diff(const Quaternion& a, const Quaternion& b)
{
    return Inverse(b) * a;
}

void Quaternion::Lerp(Quaternion& out, const Quaternion& from, const Quaternion& to, float t)
{
    // A negative dot product means from and to lie on opposite sides of the double cover. At t = 0
    // the result is then -from, the same rotation but unequal under operator==.
    if(Dot(from, to) >= 1e-6f)
    {
        out = t * to + (1.0f - t) * from;
    }
    else
    {
        out = t * to - (1.0f - t) * from;
    }
}

void Quaternion::Slerp(Quaternion& out, const Quaternion& from, const Quaternion& to, float t)
{
    float k = Dot(from, to);
    if(k >= 1e-6f)
    {
        // For nearly equal inputs sinTheta approaches zero, so plain linear weights take over.
        if(1.0f - k <= 1e-6f)
        {
            out = t * to + (1.0f - t) * from;
            return;
        }
        float theta = std::acos(std::clamp(k, -1.0f, 1.0f));
        float sinTheta = std::sin(theta);
        // The weights keep unit length for unit inputs. With k = 0.5 theta is 60 degrees, and at t
        // = 0.5 both weights are 0.5 / 0.866 = 0.577.
        out = (std::sin(t * theta) / sinTheta) * to + (std::sin((1.0f - t) * theta) / sinTheta) * from;
        return;
    }

    // Negate from to stay on the shorter arc.
    if(1.0f + k <= 1e-6f)
    {
        out = t * to - (1.0f - t) * from;
        return;
    }
    float theta = std::acos(std::clamp(-k, -1.0f, 1.0f));
    float sinTheta = std::sin(theta);
    out = (std::sin(t * theta) / sinTheta) * to - (std::sin((1.0f - t) * theta) / sinTheta) * from;
}

void Quaternion::Decompose(const Vector3& axis, Quaternion& twist) const
{
    // Keeping w and only the part of the vector along the axis, then normalizing, leaves the
    // rotation about that axis.
    Vector3 p = Vector3::Project(Vector3(x, y, z), axis);
    twist = Quaternion(p.x, p.y, p.z, w);
    float lengthSq = Dot(twist, twist);
    if(std::fabs(lengthSq) < 1e-6f)
    {
        // A half turn about an axis perpendicular to the given one has no twist.
        twist = Zero;
        return;
    }
    twist *= 1.0f / std::sqrt(lengthSq);
}

void Quaternion::Decompose(const Vector3& axis, Quaternion& twist, Quaternion& swing) const
{
    Decompose(axis, twist);
    // The inverse must stand on the left to match the order twist * swing. A zero twist makes
    // swing zero too.
    swing = Inverse(twist) * *this;
}

Quaternion Quaternion::Isolate(const Vector3& axis) const
{
    Quaternion twist;
    Decompose(axis, twist);
    return twist;
}

Quaternion Quaternion::Discard(const Vector3& axis) const
{
    Quaternion twist;
    Quaternion swing;
    Decompose(axis, twist, swing);
    return swing;
}

void Quaternion::IsolateY()
{
    x = 0.0f;
    z = 0.0f;
    // Projecting on +Y just drops x and z, so no call to Decompose is needed.
    float lengthSq = y * y + w * w;
    if(lengthSq < 1e-6f)
    {
        *this = Identity;
        return;
    }
    *this *= 1.0f / std::sqrt(lengthSq);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q)
{
    Vector3 axis;
    float angle = 0.0f;
    q.GetAxisAngle(axis, angle);
    float degrees = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f)) * kRadToDeg;
    os << axis << ", " << static_cast<double>(degrees);
    return os;
}
