/*
 * Checks quaternion construction, products, rotation, conversions, interpolation and the split
 * into swing and twist against hand-computed values, the matrix classes and round trips.
 * Components are ordered x, y, z, w with the real part last, and angles are in radians except in
 * stream output. Products apply the right-hand factor first, and several tests depend on that
 * order. Comparisons are exact where the arithmetic is, and otherwise go through the two
 * ExpectNear helpers or, where the sign may flip, through SameRotation.
 */
#include <cmath>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "Matrix3.h"
#include "Matrix4.h"
#include "Quaternion.h"

namespace
{
// Compares component by component, so -q fails against q although it is the same rotation.
// Expected values therefore have to carry the right sign.
void ExpectNear(const Quaternion& actual, const Quaternion& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " | " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " | " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " | " << expected;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << actual << " | " << expected;
}

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tolerance) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tolerance) << a << " vs " << b;
}

// q and -q are the same rotation.
bool SameRotation(const Quaternion& a, const Quaternion& b, float tolerance)
{
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, so it is 1 for q and -1 for -q. Other lengths would distort the result.
    return std::fabs(Quaternion::Dot(a, b)) > 1.0f - tolerance;
}

const float kPi = 3.14159274f;
const float kHalfPi = 1.57079637f;
const float kTwoPi = 6.28318548f;
// The square root of one half, which is both sine and cosine of 45 degrees. A quarter turn uses
// half its angle, so it has this value in w and along its axis.
const float r = 0.70710678f;
}

TEST(QuaternionTest, Construction)
{
    Quaternion identity;
    EXPECT_EQ(identity, Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Quaternion::Identity, Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Quaternion::Zero, Quaternion(0, 0, 0, 0));

    Quaternion pure(Vector3(1, 2, 3));
    EXPECT_EQ(pure, Quaternion(1, 2, 3, 0));

    // A near-zero axis gives the identity; the axis need not be unit length.
    EXPECT_EQ(Quaternion(Vector3(0, 0, 0.0009f), 1.0f), Quaternion::Identity);
    // The axis has length 3.742 and is scaled to unit length first: x is 1 / 3.742 * sin(0.35) =
    // 0.0916, and w is cos(0.35) = 0.9394.
    ExpectNear(Quaternion(Vector3(1, 2, 3), 0.7f), Quaternion(0.0916f, 0.1833f, 0.2749f, 0.9394f), 1e-4f);
    ExpectNear(Quaternion(Vector3(0, 5, 0), kPi), Quaternion(0, 1, 0, 0), 1e-6f);

    // q and -q compare unequal.
    Quaternion q(Vector3::UnitX, 0.5f);
    EXPECT_TRUE(q != -q);
}

TEST(QuaternionTest, HamiltonProduct)
{
    // i * j = k, j * i = -k.
    EXPECT_EQ(Quaternion(1, 0, 0, 0) * Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0));
    EXPECT_EQ(Quaternion(0, 1, 0, 0) * Quaternion(1, 0, 0, 0), Quaternion(0, 0, -1, 0));
    // Worked out for x: 4*5 + 1*8 + 2*7 - 3*6 = 24. The real part is 4*8 - 1*5 - 2*6 - 3*7 = -6.
    EXPECT_EQ(Quaternion(1, 2, 3, 4) * Quaternion(5, 6, 7, 8), Quaternion(24, 48, 48, -6));

    Quaternion a(Vector3(1, 2, 3), 0.9f);
    Quaternion b(Vector3(-2, 0.5f, 1), -1.3f);
    Vector3 v(0.3f, -4, 2);
    // a * b applies b first.
    ExpectNear((a * b).Rotate(v), a.Rotate(b.Rotate(v)), 1e-5f);
    Matrix4 product = Matrix4::MakeRotate(a) * Matrix4::MakeRotate(b);
    Matrix4 fromProduct = Matrix4::MakeRotate(a * b);
    for(int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(product.m[i], fromProduct.m[i], 1e-6f);
    }
    // In-place multiplication puts the new factor on the right, so b is applied before a here too.
    Quaternion c = a;
    c *= b;
    EXPECT_EQ(c, a * b);

    // Arithmetic on all four components.
    Quaternion d(1, 2, 3, 4);
    d += Quaternion(1, 1, 1, 1);
    d -= Quaternion(0, 0, 0, 2);
    // Adding gives (2, 3, 4, 5), subtracting (2, 3, 4, 3) and doubling (4, 6, 8, 6). These small
    // numbers are exact in a float, so no tolerance is needed.
    d *= 2.0f;
    EXPECT_EQ(d, Quaternion(4, 6, 8, 6));
    EXPECT_EQ(0.5f * d - Quaternion(2, 3, 4, 3), Quaternion::Zero);
    EXPECT_EQ(d + (-d), Quaternion::Zero);
}

// Ties the direction of rotation to the matrix factories, with a negative angle and a half turn
// among the cases. The last check shows why Rotate needs unit input to be a pure rotation: w = 2
// turns (1, 0, 0) into (7, 0, 0).
TEST(QuaternionTest, RotateMatchesMatrixFactories)
{
    const float angles[] = { 0.4f, -1.2f, kPi };
    for(float angle : angles)
    {
        Vector3 v(1, 2, 3);
        ExpectNear(Quaternion(Vector3::UnitY, angle).Rotate(v), Matrix3::MakeRotateY(angle) * v, 1e-5f);
        ExpectNear(Quaternion(Vector3::UnitX, angle).Rotate(v), Matrix3::MakeRotateX(angle) * v, 1e-5f);
        ExpectNear(Quaternion(Vector3::UnitZ, angle).Rotate(v), Matrix3::MakeRotateZ(angle) * v, 1e-5f);
    }
    // A non-unit quaternion also scales.
    ExpectNear(Quaternion(0, 0, 0, 2).Rotate(Vector3(1, 0, 0)), Vector3(7, 0, 0), 1e-6f);
}

TEST(QuaternionTest, NormalizeInvertDiff)
{
    // Below a small length, Normalize gives the zero quaternion, while Invert further down leaves
    // an input of the same length as it was. Neither divides by the tiny length.
    Quaternion small(0.0005f, 0, 0, 0);
    small.Normalize();
    EXPECT_EQ(small, Quaternion::Zero);
    Quaternion big(0, 3, 0, 4);
    big.Normalize();
    EXPECT_EQ(big, Quaternion(0, 0.6f, 0, 0.8f));
    EXPECT_TRUE(big.IsUnit());
    EXPECT_FALSE(Quaternion(0, 0, 0, 1.00001f).IsUnit());
    EXPECT_EQ(Quaternion(1, 2, 2, 4).GetLength(), 5.0f);

    Quaternion q(Vector3(1, 2, 3), 0.7f);
    Quaternion twice = 2.0f * q;
    // The inverse is the conjugate divided by the squared length. At length 2 that is 2 / 4, hence
    // the factor 0.5 on each component of q.
    twice.Invert();
    ExpectNear(twice, Quaternion(-q.x * 0.5f, -q.y * 0.5f, -q.z * 0.5f, q.w * 0.5f), 1e-6f);
    // A unit quaternion inverts to its exact conjugate.
    Quaternion conj = Quaternion::Inverse(q);
    EXPECT_EQ(conj.x, -q.x);
    EXPECT_EQ(conj.w, q.w);

    Quaternion tiny(0.0005f, 0, 0, 0);
    tiny.Invert();
    EXPECT_EQ(tiny.x, 0.0005f);

    Quaternion a(Vector3(0, 1, 1), 0.4f);
    Quaternion b(Vector3(1, 0, 0), 1.1f);
    // Diff(a, b) is what must be multiplied onto b from the right to reach a, that is, the inverse
    // of b times a.
    ExpectNear(b * Quaternion::Diff(a, b), a, 1e-6f);
}

TEST(QuaternionTest, SetFromTo)
{
    struct Case { Vector3 from; Vector3 to; Quaternion expected; };
    // Lengths do not matter for the quarter turns. Opposite vectors have no unique axis, so the
    // table fixes the one chosen for each direction. A zero vector gives the identity, but
    // opposite vectors of lengths 0.0001 and 10000 give the zero quaternion, which is no rotation.
    const Case cases[] = {
        { Vector3(1, 0, 0), Vector3(0, 1, 0), Quaternion(0, 0, r, r) },
        { Vector3(2, 0, 0), Vector3(0, 0, 5), Quaternion(0, -r, 0, r) },
        { Vector3(1, 0, 0), Vector3(-1, 0, 0), Quaternion(0, -1, 0, 0) },
        { Vector3(0, 0, 1), Vector3(0, 0, -1), Quaternion(0, 1, 0, 0) },
        { Vector3(0, 1, 0), Vector3(0, -1, 0), Quaternion(1, 0, 0, 0) },
        { Vector3(0, 0, 0), Vector3(0, 1, 0), Quaternion::Identity },
        { Vector3(0.0001f, 0, 0), Vector3(-10000, 0, 0), Quaternion::Zero },
        { Vector3(0, 3, 0), Vector3(0, 1, 0), Quaternion::Identity },
    };
    for(const Case& c : cases)
    {
        // Starts from junk so that a component Set failed to write would show.
        Quaternion q(1, 2, 3, 4);
        q.Set(c.from, c.to);
        ExpectNear(q, c.expected, 1e-6f);
    }

    Vector3 from(1, 2, -0.5f);
    Vector3 to(-3, 0.2f, 1);
    Quaternion q;
    q.Set(from, to);
    ExpectNear(q.Rotate(Vector3::Normalize(from)), Vector3::Normalize(to), 1e-6f);
}

TEST(QuaternionTest, EulerAngles)
{
    Quaternion q;
    q.Set(0.3f, -0.5f, 0.8f);
    ExpectNear(q, Quaternion(0.2286f, -0.1689f, 0.4071f, 0.8680f), 1e-4f);
    ExpectNear(q.GetEulerAngles(), Vector3(0.3f, -0.5f, 0.8f), 2e-6f);

    // X is applied first, then Y, then Z.
    Quaternion composed = Quaternion(Vector3::UnitZ, 0.8f) * Quaternion(Vector3::UnitY, -0.5f) *
                          Quaternion(Vector3::UnitX, 0.3f);
    ExpectNear(q, composed, 1e-6f);

    // This quaternion is not of unit length, so the sine of the pitch comes out as 2 * 0.8 * 0.8 =
    // 1.28. The pitch is held at exactly a quarter turn instead of becoming NaN.
    Vector3 pole = Quaternion(0, 0.8f, 0, 0.8f).GetEulerAngles();
    EXPECT_EQ(pole.y, kHalfPi);
    EXPECT_EQ(pole.x, kPi);
    EXPECT_EQ(pole.z, kPi);
    EXPECT_EQ(Quaternion(0, -0.8f, 0, 0.8f).GetEulerAngles().y, -kHalfPi);
}

TEST(QuaternionTest, EulerRoundTripAwayFromPoles)
{
    std::mt19937 rng(7);
    // Both ranges stay inside the limits at which angles become ambiguous, half a turn for x and z
    // and a quarter turn for y. The angles read back can therefore be compared directly.
    std::uniform_real_distribution<float> roll(-3.1f, 3.1f);
    std::uniform_real_distribution<float> pitch(-1.4f, 1.4f);
    for(int n = 0; n < 300; ++n)
    {
        Vector3 angles(roll(rng), pitch(rng), roll(rng));
        Quaternion q;
        q.Set(angles.x, angles.y, angles.z);
        EXPECT_TRUE(q.IsUnit()) << q;
        ExpectNear(q.GetEulerAngles(), angles, 5e-5f);

        // Writing back the shown angles keeps the rotation.
        Quaternion back;
        back.Set(q.GetEulerAngles().x, q.GetEulerAngles().y, q.GetEulerAngles().z);
        // The sign of the rebuilt quaternion does not matter here, only the rotation.
        EXPECT_TRUE(SameRotation(back, q, 1e-6f)) << back << " | " << q;
    }
}

TEST(QuaternionTest, MatrixRoundTrip)
{
    // The trace of a rotation matrix is 4w² - 1, so half turns give -1 and w cannot serve as
    // divisor. The half turns about one, two and three axes make the conversion work from x, y or
    // z, with ties for the largest.
    const Quaternion rotations[] = {
        Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0),
        Quaternion(Vector3(1, 1, 0), kPi), Quaternion(Vector3(0, -1, 1), kPi), Quaternion(Vector3(1, -1, 1), kPi),
        Quaternion(Vector3(1, 2, 3), 0.7f), Quaternion(Vector3(-1, 0.2f, 0), 2.9f), Quaternion(Vector3(0, 0, 1), -2.5f),
        Quaternion::Identity,
    };
    for(const Quaternion& q : rotations)
    {
        Quaternion back(Matrix3::MakeRotate(q));
        // The matrix is the same for q and -q, so the sign is lost on the way and either one is
        // accepted.
        EXPECT_TRUE(back == q || back == -q) << back << " | " << q;
        Quaternion set;
        set.Set(Matrix3::MakeRotate(q));
        EXPECT_TRUE(set == q || set == -q);
    }
}

TEST(QuaternionTest, LerpAndSlerp)
{
    struct Case { Quaternion from; Quaternion to; float t; Quaternion slerp; Quaternion lerp; };
    // Lerp does not normalize: halfway through a quarter turn it gives (0.354, 0.854), of length
    // 0.924, where Slerp gives (0.383, 0.924). Because from may be negated, t = 0 can return
    // -from, as the last case shows.
    const Case cases[] = {
        // A dot product of 0 takes the negating branch.
        { Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0), 0.5f, Quaternion(-r, r, 0, 0), Quaternion(-0.5f, 0.5f, 0, 0) },
        { Quaternion::Identity, Quaternion(0, 0, 0, -1), 0.3f, Quaternion(0, 0, 0, -1), Quaternion(0, 0, 0, -1) },
        { Quaternion::Identity, Quaternion(0, 0, 1, 0), 0.5f, Quaternion(0, 0, r, -r), Quaternion(0, 0, 0.5f, -0.5f) },
        { Quaternion::Identity, Quaternion(0, 0, r, r), 0.5f,
          Quaternion(0, 0, 0.38268343f, 0.92387953f), Quaternion(0, 0, 0.35355339f, 0.85355339f) },
        // The shorter arc: from is negated when the dot product is negative.
        { Quaternion(0, 0, 0, -1), Quaternion(0, 0, r, r), 0.0f, Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, 1) },
    };
    for(const Case& c : cases)
    {
        Quaternion out(9, 9, 9, 9);
        Quaternion::Slerp(out, c.from, c.to, c.t);
        ExpectNear(out, c.slerp, 1e-6f);
        Quaternion::Lerp(out, c.from, c.to, c.t);
        ExpectNear(out, c.lerp, 1e-6f);
    }
    const float ts[] = { 0.0f, 0.25f, 1.0f };
    for(float t : ts)
    {
        Quaternion out;
        // The dot product is -1, so from is negated and equals to. The result is then the same for
        // every t, and the tolerance can be zero.
        Quaternion::Slerp(out, Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, -1), t);
        ExpectNear(out, Quaternion(0, 0, 0, -1), 0.0f);
    }
    // Nearly equal ends blend linearly.
    Quaternion a(Vector3::UnitY, 0.001f);
    Quaternion out;
    Quaternion::Slerp(out, Quaternion::Identity, a, 0.5f);
    ExpectNear(out, Quaternion(0, a.y * 0.5f, 0, 0.5f + a.w * 0.5f), 1e-7f);
    // Slerp keeps a constant angular speed.
    Quaternion quarter;
    // A quarter of 2 radians is 0.5. A linear blend would reach only about 0.47 once normalized.
    Quaternion::Slerp(quarter, Quaternion::Identity, Quaternion(Vector3::UnitX, 2.0f), 0.25f);
    EXPECT_NEAR(quarter.GetAngle(), 0.5f, 1e-5f);
}

TEST(QuaternionTest, SwingTwist)
{
    Quaternion q(Vector3(1, 2, 3), 0.9f);
    // The same axis at length 1 and 3 has to give the same split.
    const Vector3 axes[] = { Vector3(0, 1, 0), Vector3(0, 3, 0) };
    for(const Vector3& axis : axes)
    {
        ExpectNear(q.Isolate(axis), Quaternion(0, 0.25f, 0, 0.9682f), 1e-4f);
        ExpectNear(q.Discard(axis), Quaternion(0.0254f, 0, 0.3667f, 0.9300f), 1e-4f);
        Quaternion twist, swing;
        q.Decompose(axis, twist, swing);
        // The twist is the left factor, so the swing is applied first. Swapping the factors would
        // need a different swing.
        ExpectNear(twist * swing, q, 1e-6f);
        Quaternion onlyTwist(5, 5, 5, 5);
        q.Decompose(axis, onlyTwist);
        EXPECT_EQ(onlyTwist, twist);
    }

    // Half a turn about x has neither a y nor a w part, so nothing is left to normalize for a
    // twist about y. Isolate and Discard then return the zero quaternion, but IsolateY falls back
    // to the identity.
    Quaternion halfTurnX(1, 0, 0, 0);
    EXPECT_EQ(halfTurnX.Isolate(Vector3::UnitY), Quaternion::Zero);
    EXPECT_EQ(halfTurnX.Discard(Vector3::UnitY), Quaternion::Zero);
    halfTurnX.IsolateY();
    EXPECT_EQ(halfTurnX, Quaternion::Identity);

    Quaternion y = q;
    y.IsolateY();
    ExpectNear(y, Quaternion(0, 0.25f, 0, 0.9682f), 1e-4f);

    // The axis must not be zero: the result then has at least one component that is not finite.
    Quaternion bad = q.Isolate(Vector3::Zero);
    EXPECT_FALSE(std::isfinite(bad.x) && std::isfinite(bad.y) && std::isfinite(bad.z) && std::isfinite(bad.w));
}

TEST(QuaternionTest, AngleAndAxis)
{
    struct Case { Quaternion q; Vector3 axis; float angle; };
    // Without a vector part there is no axis, and the zero vector is returned. With w = -1 the
    // angle is 2 * acos(-1), a full turn instead of 0.
    const Case cases[] = {
        { Quaternion::Identity, Vector3::Zero, 0.0f },
        { Quaternion(0, 0, 0, -1), Vector3::Zero, kTwoPi },
        { Quaternion(Vector3(0, 0, 2), 1.0f), Vector3(0, 0, 1), 1.0f },
    };
    for(const Case& c : cases)
    {
        Vector3 axis(9, 9, 9);
        float angle = -1;
        c.q.GetAxisAngle(axis, angle);
        ExpectNear(axis, c.axis, 1e-6f);
        EXPECT_NEAR(angle, c.angle, 1e-6f);
        EXPECT_EQ(c.q.GetAngle(), angle);
    }
}

TEST(QuaternionTest, StreamOutput)
{
    std::ostringstream identity;
    identity << Quaternion::Identity;
    EXPECT_EQ(identity.str(), "(0, 0, 0), 0");

    // The axis sets the precision to 9, which the angle in degrees then uses.
    std::ostringstream halfTurn;
    halfTurn << Quaternion(0, 1, 0, 0);
    EXPECT_EQ(halfTurn.str(), "(0, 1, 0), 180");
    std::ostringstream quarterTurn;
    // The 0.1f written afterwards shows that the raised precision stays on the stream, which is
    // why each check uses a new one.
    quarterTurn << Quaternion(0, 0, 0.70710677f, 0.70710677f) << " " << 0.1f;
    EXPECT_EQ(quarterTurn.str(), "(0, 0, 0.99999994), 90 0.100000001");
}
