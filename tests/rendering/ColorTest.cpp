/*
 * Pins the numeric behaviour of the byte colour Color32 and the float colour Color: conversion
 * between them, arithmetic, comparison, interpolation and text output. Byte results go through
 * BytesAre, which compares all four channels and prints the colour on failure. Byte arithmetic is
 * expected to stop at 0 and 255, while float arithmetic runs past 0..1 and is compared with a
 * small tolerance. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Color.h"
#include "Color32.h"

namespace
{
    ::testing::AssertionResult BytesAre(const Color32& c, int r, int g, int b, int a)
    {
        // The expected values stay ints, so an expectation outside 0..255 fails and is not
        // narrowed into a match.
        if(c.GetR() == r && c.GetG() == g && c.GetB() == b && c.GetA() == a)
        {
            return ::testing::AssertionSuccess();
        }
        std::ostringstream text;
        text << c;
        return ::testing::AssertionFailure() << "got " << text.str() << ", expected (" << r << ", " << g << ", " << b << ", " << a << ")";
    }
}

TEST(ColorTest, NamedConstants)
{
    struct Case { const char* name; Color32 bytes; Color floats; int r, g, b, a; };
    const std::vector<Case> cases = {
        { "Clear", Color32::Clear, Color::Clear, 0, 0, 0, 0 },
        { "Black", Color32::Black, Color::Black, 0, 0, 0, 255 },
        { "White", Color32::White, Color::White, 255, 255, 255, 255 },
        { "Gray", Color32::Gray, Color::Gray, 127, 127, 127, 255 },
        { "Red", Color32::Red, Color::Red, 255, 0, 0, 255 },
        { "Green", Color32::Green, Color::Green, 0, 255, 0, 255 },
        { "Blue", Color32::Blue, Color::Blue, 0, 0, 255, 255 },
        { "Cyan", Color32::Cyan, Color::Cyan, 0, 255, 255, 255 },
        { "Magenta", Color32::Magenta, Color::Magenta, 255, 0, 255, 255 },
        { "Yellow", Color32::Yellow, Color::Yellow, 255, 255, 0, 255 },
        { "Orange", Color32::Orange, Color::Orange, 255, 165, 0, 255 },
    };
    for(const Case& c : cases)
    {
        EXPECT_TRUE(BytesAre(c.bytes, c.r, c.g, c.b, c.a)) << c.name;
        // Every float constant converts to its byte constant.
        EXPECT_EQ(Color32(c.floats), c.bytes) << c.name;
    }
    // Orange's green of 0.65 gives 0.65 * 255 = 165.75, which truncates to the 165 in the table;
    // Gray's 0.5 gives 127.5 and so 127, not 128.
    EXPECT_EQ(Color::Orange, Color(1.0f, 0.65f, 0.0f, 1.0f));
    EXPECT_EQ(Color::Gray, Color(0.5f, 0.5f, 0.5f));
}

TEST(ColorTest, Color32MemoryLayoutIsRgba)
{
    const Color32 color(1, 2, 3, 4);
    // The four reads below cover the whole object only if it has no padding or extra members.
    static_assert(sizeof(Color32) == 4);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&color);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 4);
}

TEST(ColorTest, Color32Constructors)
{
    // Int arguments are clamped per channel: 300 becomes 255 and -5 becomes 0. An omitted alpha
    // means 255.
    EXPECT_TRUE(BytesAre(Color32(300, -5, 128), 255, 0, 128, 255));
    EXPECT_TRUE(BytesAre(Color32(-1, 256, 0, 1000), 0, 255, 0, 255));
    EXPECT_TRUE(BytesAre(Color32(10, 20, 30, -7), 10, 20, 30, 0));
    const unsigned char r = 200, g = 100, b = 50, a = 25;
    EXPECT_TRUE(BytesAre(Color32(r, g, b), 200, 100, 50, 255));
    EXPECT_TRUE(BytesAre(Color32(r, g, b, a), 200, 100, 50, 25));
}

TEST(ColorTest, Color32FromFloatTruncatesThenClamps)
{
    struct Case { Color in; int r, g, b, a; };
    // Scaling by 255 drops the fraction: 0.999 * 255 = 254.745 gives 254, 0.004 * 255 = 1.02 gives
    // 1 and 0.0039 * 255 = 0.9945 gives 0. Values far beyond the range of int must still end at
    // 255 or 0.
    const std::vector<Case> cases = {
        { Color(1.0f, 0.5f, 0.999f, 1.0f), 255, 127, 254, 255 },
        { Color(-0.5f, 2.0f, 0.0f, 0.0f), 0, 255, 0, 0 },
        { Color(0.004f, 0.0039f, 1e30f, -1e30f), 1, 0, 255, 0 },
    };
    for(const Case& c : cases)
    {
        EXPECT_TRUE(BytesAre(Color32(c.in), c.r, c.g, c.b, c.a));
    }
}

TEST(ColorTest, ColorFromColor32DividesBy255)
{
    // 51 / 255 = 0.2 and 102 / 255 = 0.4, so a divisor of 256 would fail here.
    const Color color(Color32(255, 0, 51, 102));
    EXPECT_FLOAT_EQ(color.GetR(), 1.0f);
    EXPECT_FLOAT_EQ(color.GetG(), 0.0f);
    EXPECT_FLOAT_EQ(color.GetB(), 0.2f);
    EXPECT_FLOAT_EQ(color.GetA(), 0.4f);
}

TEST(ColorTest, Color32ArithmeticSaturates)
{
    // Red reaches 200 + 100 = 300 and is held at 255, not wrapped to 44. Alpha is added like the
    // other channels.
    const Color32 a(200, 10, 0, 255), b(100, 10, 0, 255);
    EXPECT_TRUE(BytesAre(a + b, 255, 20, 0, 255));
    Color32 sum = a;
    sum += b;
    EXPECT_EQ(sum, a + b);

    const Color32 c(10, 10, 10, 255), d(20, 5, 10, 0);
    EXPECT_TRUE(BytesAre(c - d, 0, 5, 0, 255));
    Color32 difference = c;
    difference -= d;
    EXPECT_EQ(difference, c - d);

    // Bytes are multiplied as plain integers, not as fractions of 255: 2 * 200 = 400 is held at
    // 255, and 1 * 17 stays 17.
    const Color32 e(2, 1, 0, 255), f(200, 17, 9, 1);
    EXPECT_TRUE(BytesAre(e * f, 255, 17, 0, 255));
    Color32 product = e;
    product *= f;
    EXPECT_EQ(product, e * f);
}

TEST(ColorTest, Color32Equality)
{
    EXPECT_TRUE(Color32(1, 2, 3, 4) == Color32(1, 2, 3, 4));
    EXPECT_FALSE(Color32(1, 2, 3, 4) != Color32(1, 2, 3, 4));
    // One channel changes at a time, so a comparison that skips a channel fails and reports its
    // index.
    for(int channel = 0; channel < 4; ++channel)
    {
        int v[4] = { 1, 2, 3, 4 };
        v[channel] += 1;
        EXPECT_NE(Color32(1, 2, 3, 4), Color32(v[0], v[1], v[2], v[3])) << channel;
    }
}

TEST(ColorTest, Color32Lerp)
{
    EXPECT_TRUE(BytesAre(Color32::Lerp(Color32::Black, Color32::White, 0.5f), 127, 127, 127, 255));
    const Color32 from(12, 34, 56, 78), to(200, 0, 255, 0);
    EXPECT_EQ(Color32::Lerp(from, to, 0.0f), from);
    EXPECT_EQ(Color32::Lerp(from, to, 1.0f), to);
    // Outside 0..1 a channel keeps the low eight bits of the truncated value:
    // 0 + 255 * 2 = 510 -> 254 and 255 - 255 * 2 = -255 -> 1; equal alphas stay.
    EXPECT_TRUE(BytesAre(Color32::Lerp(Color32::Black, Color32::White, 2.0f), 254, 254, 254, 255));
    EXPECT_TRUE(BytesAre(Color32::Lerp(Color32::White, Color32::Black, 2.0f), 1, 1, 1, 255));
    // Only the alphas differ: 0 - 255 = -255, whose low eight bits are 1.
    EXPECT_TRUE(BytesAre(Color32::Lerp(Color32::Clear, Color32::Black, -1.0f), 0, 0, 0, 1));
}

TEST(ColorTest, Color32Streams)
{
    std::ostringstream text;
    text << Color32::Orange;
    EXPECT_EQ(text.str(), "(255, 165, 0, 255)");
}

TEST(ColorTest, ColorEqualityTolerance)
{
    const Color base(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(base, Color(0.25f + 5e-7f, 0.5f - 2e-7f, 0.75f + 2e-7f, 1.0f - 5e-8f));
    // A difference of 1e-6 or more in any one channel is unequal (0.25 is exact in float).
    EXPECT_NE(Color(0.0f, 0.0f, 0.0f, 0.0f), Color(2e-6f, 0.0f, 0.0f, 0.0f));
    EXPECT_NE(base, Color(0.25f, 0.5f, 0.75f, 0.99f));
    EXPECT_NE(Color(0.0f, 0.0f, 0.0f, 0.0f), Color(0.0f, 0.0f, 1e-6f, 0.0f));
    // Channels are judged one by one: four differences of 5e-7 add up to 2e-6, yet the colours are
    // equal.
    EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, 0.0f), Color(5e-7f, 5e-7f, 5e-7f, 5e-7f));
}

TEST(ColorTest, ColorArithmeticDoesNotClamp)
{
    const Color a(0.8f, 0.5f, 0.25f, 1.0f), b(0.5f, 0.75f, 0.5f, 0.5f);
    EXPECT_EQ(a + b, Color(1.3f, 1.25f, 0.75f, 1.5f));
    EXPECT_EQ(Color::Black - Color::White, Color(-1.0f, -1.0f, -1.0f, 0.0f));
    EXPECT_EQ(a * b, Color(0.4f, 0.375f, 0.125f, 0.5f));
    Color c = a;
    c += b;
    EXPECT_EQ(c, a + b);
    c = a;
    c -= b;
    EXPECT_EQ(c, a - b);
    c = a;
    c *= b;
    EXPECT_EQ(c, a * b);
    EXPECT_EQ(Color::Lerp(Color::Black, Color::White, 0.25f), Color(0.25f, 0.25f, 0.25f, 1.0f));
    // Float interpolation runs on past the end, 0 + 1 * 2 = 2, without the wrapping of the byte
    // version.
    EXPECT_EQ(Color::Lerp(Color::Black, Color::White, 2.0f), Color(2.0f, 2.0f, 2.0f, 1.0f));
}
