/*
 * Checks the arithmetic, comparison, normalising, projection and text output of the float vectors
 * with two, three and four components. The tests share no state, so they can run in any order.
 * Most results are compared component by component for exact equality, because the vectors' own ==
 * forgives small differences; where a result is rounded, the tolerant == is used on purpose.
 */
#include <cmath>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "Vector2.h"
#include "Vector3.h"
#include "Vector4.h"

namespace
{
// A fresh stream for each call keeps a precision set by one vector's output from reaching the next
// conversion.
template<typename T> std::string ToText(const T& value)
{
    std::ostringstream ss;
    ss << value;
    return ss.str();
}

// Float equality per component allows no rounding error, which Vector3's == would hide. It does
// treat -0 and +0 as equal, so the sign of a zero needs a check of its own.
void ExpectExact(const Vector3& actual, float x, float y, float z)
{
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.z, z);
}
}

TEST(VectorTest, ConstantsAndConstructors)
{
    ExpectExact(Vector3(), 0.0f, 0.0f, 0.0f);
    ExpectExact(Vector3::UnitY, 0.0f, 1.0f, 0.0f);
    ExpectExact(Vector3::UnitZ, 0.0f, 0.0f, 1.0f);
    ExpectExact(Vector3(1.0f, 2.0f), 1.0f, 2.0f, 0.0f);
    ExpectExact(Vector3(Vector2(3.0f, 4.0f)), 3.0f, 4.0f, 0.0f);

    Vector2 dropped(Vector3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(dropped.x, 5.0f);
    EXPECT_EQ(dropped.y, 6.0f);

    // A single scalar goes to w and leaves the other three at zero; the normalising test uses this
    // to build a tiny vector along w.
    Vector4 wOnly(5.0f);
    EXPECT_EQ(wOnly.x, 0.0f);
    EXPECT_EQ(wOnly.y, 0.0f);
    EXPECT_EQ(wOnly.z, 0.0f);
    EXPECT_EQ(wOnly.w, 5.0f);

    Vector4 fromV3(Vector3(1.0f, 2.0f, 3.0f), 4.0f);
    EXPECT_EQ(fromV3.w, 4.0f);
    EXPECT_EQ(fromV3.z, 3.0f);
    EXPECT_EQ(Vector4::UnitW.w, 1.0f);
    EXPECT_EQ(Vector2::One.y, 1.0f);

    // Three consecutive floats, so a vector can be read in place from a matrix column.
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    static_assert(sizeof(Vector4) == 4 * sizeof(float));
}

TEST(VectorTest, EqualityUsesAbsoluteTolerance)
{
    struct Case { Vector2 a; Vector2 b; bool equal; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The tolerance lies between the first two rows: 1 + 5e-7 rounds to a difference of about
    // 4.8e-7 and is equal, about 2e-6 is not. Near 1000 neighbouring floats are about 6e-5 apart,
    // so the third row differs by about 1.2e-4, tiny relative to 1000 but far over an absolute
    // limit.
    const Case cases[] = {
        { Vector2(1.0f, 2.0f), Vector2(1.0f + 5e-7f, 2.0f), true },
        { Vector2(1.0f, 2.0f), Vector2(1.0f + 2e-6f, 2.0f), false },
        { Vector2(1000.0f, 0.0f), Vector2(1000.0001f, 0.0f), false }, // absolute, not relative
        { Vector2(nan, 0.0f), Vector2(nan, 0.0f), false },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a << " vs " << c.b;
        // Must be the exact opposite of ==. With NaN each comparison of differences is false, so a
        // separate "differs by more than" test would call the vectors neither equal nor unequal.
        EXPECT_EQ(c.a != c.b, !c.equal) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0000005f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.00001f));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1, 2, 3, 4.00001f));
    EXPECT_TRUE(Vector3(nan, 0, 0) != Vector3(nan, 0, 0));
}

TEST(VectorTest, Arithmetic)
{
    Vector3 a(1, 2, 3);
    Vector3 b(4, 5, 6);
    ExpectExact(a + b, 5, 7, 9);
    ExpectExact(b - a, 3, 3, 3);
    ExpectExact(a * 2.0f, 2, 4, 6);
    ExpectExact(2.0f * a, 2, 4, 6);
    ExpectExact(a * b, 4, 10, 18);
    EXPECT_EQ(Vector3::Dot(a, b), 32.0f);

    // Unary minus flips the sign of zero too.
    Vector3 negZero = -Vector3::Zero;
    // -0.0f == 0.0f holds, so only the sign bit tells negation from subtracting from zero, which
    // gives +0.
    EXPECT_TRUE(std::signbit(negZero.x));

    // Division multiplies by a single-precision reciprocal.
    Vector3 divided = Vector3(1.0f, 10.0f, 0.7f) / 3.0f;
    // The expected values take the same route as the operator, since 0.7f * (1 / 3) need not round
    // to the same float as 0.7f / 3.
    const float inv = 1.0f / 3.0f;
    ExpectExact(divided, 1.0f * inv, 10.0f * inv, 0.7f * inv);

    // The reciprocal of zero is infinity: 1 and -1 become infinite, while 0 times infinity is NaN.
    Vector3 byZero = Vector3(1.0f, 0.0f, -1.0f) / 0.0f;
    EXPECT_TRUE(std::isinf(byZero.x));
    EXPECT_TRUE(std::isnan(byZero.y));
    EXPECT_TRUE(std::isinf(byZero.z));

    Vector3 c(1, 1, 1);
    Vector3& ref = (c += a);
    EXPECT_EQ(&ref, &c);
    // (1,1,1) + (1,2,3) is (2,3,4); taking a away again gives ones, and times 4 over 2 gives twos.
    ExpectExact(c, 2, 3, 4);
    c -= a;
    c *= 4.0f;
    c /= 2.0f;
    ExpectExact(c, 2, 2, 2);

    Vector2 v2(3, 4);
    v2 /= 2.0f;
    EXPECT_EQ(v2.x, 1.5f);
    EXPECT_EQ(v2.y, 2.0f);
    Vector4 v4 = Vector4(1, 2, 3, 4) * Vector4(2, 2, 2, 2) - Vector4::One;
    EXPECT_EQ(v4.w, 7.0f);
}

TEST(VectorTest, Normalize)
{
    struct Case { Vector3 in; Vector3 out; };
    const Case cases[] = {
        { Vector3(0.0005f, 0.0005f, 0.0005f), Vector3(0.0005f, 0.0005f, 0.0005f) }, // squared length 7.5e-7
        { Vector3(0, 3, 4), Vector3(0, 0.6f, 0.8f) },
        { Vector3(0, 0, 0), Vector3(0, 0, 0) },
        { Vector3(-2, 0, 0), Vector3(-1, 0, 0) },
    };
    for(const Case& c : cases)
    {
        Vector3 copy = Vector3::Normalize(c.in);
        // Compared with the tolerant ==, so 3/5 and 4/5 may be off by a rounding step.
        EXPECT_EQ(copy, c.out) << c.in;
        Vector3 inPlace = c.in;
        Vector3& ref = inPlace.Normalize();
        EXPECT_EQ(&ref, &inPlace);
        EXPECT_EQ(inPlace, c.out) << c.in;
        EXPECT_FALSE(std::isnan(inPlace.x));
    }
    // Below the threshold the vector comes back bit for bit.
    Vector3 tiny(0.0005f, 0.0005f, 0.0005f);
    ExpectExact(Vector3::Normalize(tiny), 0.0005f, 0.0005f, 0.0005f);

    Vector2 v2 = Vector2::Normalize(Vector2(3, 4));
    EXPECT_EQ(v2, Vector2(0.6f, 0.8f));
    Vector4 v4 = Vector4::Normalize(Vector4(0, 0, 0, 2));
    EXPECT_EQ(v4, Vector4(0, 0, 0, 1));
    // The squared length, 2.5e-7, is under the threshold, so w stays 0.0005 instead of becoming 1.
    EXPECT_EQ(Vector4::Normalize(Vector4(0.0005f)).w, 0.0005f);
}

TEST(VectorTest, LengthsCrossLerpProject)
{
    EXPECT_EQ(Vector3(0, 3, 4).GetLength(), 5.0f);
    EXPECT_EQ(Vector3(0, 3, 4).GetLengthSq(), 25.0f);
    EXPECT_EQ(Vector2(3, 4).GetLength(), 5.0f);
    EXPECT_EQ(Vector4(1, 1, 1, 1).GetLength(), 2.0f);

    // x = 2*6 - 3*5, y = 3*4 - 1*6, z = 1*5 - 2*4.
    ExpectExact(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), -3, 6, -3);
    Vector4 c4 = Vector4::Cross(Vector4(1, 2, 3, 7), Vector4(4, 5, 6, 8));
    EXPECT_EQ(c4.x, -3.0f);
    EXPECT_EQ(c4.y, 6.0f);
    EXPECT_EQ(c4.z, -3.0f);
    // The cross product covers x, y and z; w is the product of both w values, 7 * 8.
    EXPECT_EQ(c4.w, 56.0f);

    Vector2 lerp = Vector2::Lerp(Vector2(0, 10), Vector2(10, 20), 0.25f);
    EXPECT_EQ(lerp.x, 2.5f);
    EXPECT_EQ(lerp.y, 12.5f);
    // Not clamped.
    ExpectExact(Vector3::Lerp(Vector3(0, 0, 0), Vector3(1, 2, 3), 2.0f), 2, 4, 6);

    // The dot product 8 over the squared length 4 gives 2, so the projection is 2 * (0, 2, 0).
    // Rejecting is what remains after taking that away.
    ExpectExact(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), 0, 4, 0);
    ExpectExact(Vector3::Reject(Vector3(3, 4, 5), Vector3(0, 2, 0)), 3, 0, 5);
    Vector2 p2 = Vector2::Project(Vector2(3, 4), Vector2(5, 0));
    EXPECT_EQ(p2.x, 3.0f);
    EXPECT_EQ(p2.y, 0.0f);
    EXPECT_EQ(Vector2::Reject(Vector2(3, 4), Vector2(5, 0)).y, 4.0f);

    // Projecting onto a zero vector is the caller's mistake; it yields non-finite values.
    Vector3 bad = Vector3::Project(Vector3(1, 2, 3), Vector3::Zero);
    // Dot product and squared length are both zero here; the check accepts NaN as well as
    // infinity.
    EXPECT_FALSE(std::isfinite(bad.x));
}

TEST(VectorTest, StreamOutput)
{
    EXPECT_EQ(ToText(Vector2(1.5f, 2.0f)), "(1.5, 2)");
    EXPECT_EQ(ToText(Vector2(0.1f, 0.0f)), "(0.1, 0)");
    EXPECT_EQ(ToText(Vector4(1, 2, 3, 4)), "(1, 2, 3, 4)");
    EXPECT_EQ(ToText(Vector3(1.0f, 0.1f, 0.0f)), "(1, 0.100000001, 0)");

    // The Vector3 output leaves the precision at 9 for everything after it.
    std::ostringstream ss;
    ss << Vector2(0.1f, 0.0f) << " " << Vector3(0, 0, 0) << " " << Vector2(0.1f, 0.0f) << " " << 0.1f;
    EXPECT_EQ(ss.str(), "(0.1, 0) (0, 0, 0) (0.100000001, 0) 0.100000001");
}
