/*
 * Checks that finite headings built from radians, degrees, directions and rotations come out as
 * angles from zero to 2pi when read back through ToRadians. Computed angles are compared with a
 * small tolerance because the wrapping is float arithmetic, while exact comparison is kept for
 * results such as zero and the None value. None sits outside the normal range at -1, so conversion
 * and printing are checked for it separately.
 */
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "Heading.h"
#include "Quaternion.h"

namespace
{
const float kPi = 3.14159274f;
const float kTwoPi = 6.28318548f;

// The six decimals that StreamOutput expects come from the heading's own output operator, since a
// stream with default settings would print 90 as "90".
std::string ToText(const Heading& h)
{
    std::ostringstream ss;
    ss << h;
    return ss.str();
}
}

TEST(HeadingTest, FromRadiansWrapsByFloatRemainder)
{
    struct Case { float in; float out; };
    // Whole turns are taken off first: 7 - 2pi = 0.716815 and 100 - 15 * 2pi = 5.752218. A
    // negative remainder then gains one turn, so -1 becomes 5.283185.
    const Case cases[] = {
        { 7.0f, 0.716815f }, { -1.0f, 5.283185f }, { 100.0f, 5.752218f }, { 0.0f, 0.0f }, { 3.0f, 3.0f },
    };
    for(const Case& c : cases)
    {
        EXPECT_NEAR(Heading::FromRadians(c.in).ToRadians(), c.out, 2e-6f) << c.in;
    }
    // A tiny negative angle wraps to exactly 2pi.
    EXPECT_EQ(Heading::FromRadians(-1e-8f).ToRadians(), kTwoPi);
    // -2pi gives negative zero.
    float negZero = Heading::FromRadians(-kTwoPi).ToRadians();
    // Negative and positive zero compare equal, so this holds whichever sign the wrap leaves.
    EXPECT_EQ(negZero, 0.0f);
    EXPECT_TRUE(std::isnan(Heading::FromRadians(NAN).ToRadians()));

    Heading h;
    h.SetRadians(-1.0f);
    EXPECT_NEAR(h.ToRadians(), 5.283185f, 2e-6f);
}

TEST(HeadingTest, FromDegrees)
{
    EXPECT_EQ(Heading::FromDegrees(360.0f).ToRadians(), 0.0f);
    EXPECT_NEAR(Heading::FromDegrees(-90.0f).ToRadians(), 4.712389f, 1e-6f);
    EXPECT_NEAR(Heading::FromDegrees(720.5f).ToRadians(), 0.008726f, 1e-5f);
    EXPECT_NEAR(Heading::FromDegrees(90.0f).ToDegrees(), 90.0f, 1e-5f);
}

TEST(HeadingTest, FromDirection)
{
    struct Case { Vector3 dir; float radians; };
    // Zero faces +Z and the angle grows towards +X. Y is ignored, so (1, 7, 1) gives pi/4, and a
    // direction with no horizontal part gives 0.
    const Case cases[] = {
        { Vector3(0, 0, 1), 0.0f }, { Vector3(1, 0, 0), kPi / 2 }, { Vector3(0, 0, -1), kPi },
        { Vector3(-1, 0, 0), 3 * kPi / 2 }, { Vector3(1, 7, 1), kPi / 4 }, { Vector3(0, 5, 0), 0.0f },
        { Vector3(0, 0, 0), 0.0f }, { Vector3(0.0005f, 0, 0.0005f), kPi / 4 },
    };
    for(const Case& c : cases)
    {
        EXPECT_NEAR(Heading::FromDirection(c.dir).ToRadians(), c.radians, 1e-6f) << c.dir;
    }
}

TEST(HeadingTest, FromQuaternion)
{
    EXPECT_NEAR(Heading::FromQuaternion(Quaternion(Vector3::UnitY, 0.5f)).ToRadians(), 0.5f, 1e-6f);
    EXPECT_NEAR(Heading::FromQuaternion(Quaternion(Vector3::UnitY, -0.5f)).ToRadians(), 5.783185f, 2e-6f);
    EXPECT_NEAR(Heading::FromQuaternion(Quaternion(Vector3::UnitX, 0.7f)).ToRadians(), 0.0f, 1e-6f);
    EXPECT_EQ(Heading::FromQuaternion(Quaternion(1, 0, 0, 0)).ToRadians(), 0.0f);
    // Tilt about a horizontal axis does not change the heading.
    Quaternion tilted = Quaternion(Vector3::UnitY, 2.0f) * Quaternion(Vector3::UnitX, 0.4f);
    EXPECT_NEAR(Heading::FromQuaternion(tilted).ToRadians(), 2.0f, 1e-5f);
    // The heading a faces (sin a, 0, cos a).
    Vector3 facing = Quaternion(Vector3::UnitY, 1.2f).Rotate(Vector3::UnitZ);
    EXPECT_NEAR(Heading::FromDirection(facing).ToRadians(), 1.2f, 1e-6f);
}

TEST(HeadingTest, None)
{
    Heading none = Heading::None;
    EXPECT_EQ(none.ToRadians(), -1.0f);
    EXPECT_TRUE(none.IsNone());
    // FromRadians wraps -1 to 5.283185, so an ordinary angle of -1 is not mistaken for None.
    EXPECT_FALSE(Heading::FromRadians(-1.0f).IsNone());
    EXPECT_FALSE(Heading().IsNone());
    EXPECT_EQ(Heading().ToRadians(), 0.0f);
}

TEST(HeadingTest, StreamOutput)
{
    EXPECT_EQ(ToText(Heading::FromDegrees(90.0f)), "90.000000");
    EXPECT_EQ(ToText(Heading::FromDegrees(-90.0f)), "270.000000");
    EXPECT_EQ(ToText(Heading::None), "-57.295776");
}
