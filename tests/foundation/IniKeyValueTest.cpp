/*
 * Tables of raw value strings are put through the typed getters of IniKeyValue to pin down how
 * lenient each conversion is. The getters report no error: text that can't be converted yields a
 * default such as zero, false, black or an empty rectangle. Each table mixes well-formed text with
 * near misses, and the value string is printed on failure to identify the row.
 */
#include <gtest/gtest.h>

#include <string>

#include "IniParser.h"

namespace
{
// The key plays no part in the conversions, so a fixed one serves for all the tables.
IniKeyValue Pair(const std::string& value)
{
    return IniKeyValue{ "key", value };
}
}

TEST(IniKeyValue, IntAndFloat)
{
    struct Case
    {
        std::string value;
        int asInt;
        float asFloat;
    };
    // Both getters skip leading spaces and stop at the first character that doesn't fit. They
    // differ in what fits: "1e3" is 1 as an int but 1000 as a float, and "0x10" is 0 against 16.
    const Case cases[] = {
        { "", 0, 0.0f },
        { "42", 42, 42.0f },
        { "  -17xyz", -17, -17.0f },
        { "+8", 8, 8.0f },
        { "3.75", 3, 3.75f },
        { "-.5", 0, -0.5f },
        { "1e3", 1, 1000.0f },
        { "abc", 0, 0.0f },
        { "0x10", 0, 16.0f },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Pair(c.value).GetValueAsInt(), c.asInt) << c.value;
        EXPECT_FLOAT_EQ(Pair(c.value).GetValueAsFloat(), c.asFloat) << c.value;
    }
}

TEST(IniKeyValue, Bool)
{
    const char* trueValues[] = { "on", "yes", "true", "ON", "Yes", "tRuE" };
    for(const char* v : trueValues)
    {
        EXPECT_TRUE(Pair(v).GetValueAsBool()) << v;
    }
    // The whole string has to match a true word, ignoring case. Spaces are not trimmed, so "true "
    // is false, and so is the number "1".
    const char* falseValues[] = { "", "1", "false", "off", "no", "true ", " yes", "onn", "truely" };
    for(const char* v : falseValues)
    {
        EXPECT_FALSE(Pair(v).GetValueAsBool()) << v;
    }
}

TEST(IniKeyValue, Vectors)
{
    struct Case
    {
        std::string value;
        Vector2 v2;
        Vector3 v3;
        Vector4 v4;
    };
    // A vector needs as many leading numbers as it has components, otherwise it is zero.
    // "{1,2,3,4,5}" fills all three types and drops the 5, while "{1, x, 3}" fails even for
    // Vector2 because its second part is no number.
    const Case cases[] = {
        { "", Vector2::Zero, Vector3::Zero, Vector4::Zero },
        { "{1, 2}", Vector2(1, 2), Vector3::Zero, Vector4::Zero },
        { "1,2", Vector2(1, 2), Vector3::Zero, Vector4::Zero },
        { "  { 1.5 ,  -2 ,3 }  ", Vector2(1.5f, -2), Vector3(1.5f, -2, 3), Vector4::Zero },
        { "{1,2,3,4}", Vector2(1, 2), Vector3(1, 2, 3), Vector4(1, 2, 3, 4) },
        { "{1,2,3,4,5}", Vector2(1, 2), Vector3(1, 2, 3), Vector4(1, 2, 3, 4) },
        { "pos {--3, 4.}", Vector2(-3, 4), Vector3::Zero, Vector4::Zero },
        { "{+1, +2}", Vector2(1, 2), Vector3::Zero, Vector4::Zero },
        { "{1, 2.}", Vector2(1, 2), Vector3::Zero, Vector4::Zero },
        { "{.5,-.25,7}", Vector2(0.5f, -0.25f), Vector3(0.5f, -0.25f, 7), Vector4::Zero },
        { "{1, x, 3}", Vector2::Zero, Vector3::Zero, Vector4::Zero },
        { "{1,,3}", Vector2::Zero, Vector3::Zero, Vector4::Zero },
        { "{1, 1e50}", Vector2::Zero, Vector3::Zero, Vector4::Zero },
        { "{1, 1e-50}", Vector2::Zero, Vector3::Zero, Vector4::Zero },
        { "{abc}", Vector2::Zero, Vector3::Zero, Vector4::Zero },
    };
    for(const Case& c : cases)
    {
        IniKeyValue pair = Pair(c.value);
        EXPECT_EQ(pair.GetValueAsVector2(), c.v2) << c.value;
        EXPECT_EQ(pair.GetValueAsVector3(), c.v3) << c.value;
        EXPECT_EQ(pair.GetValueAsVector4(), c.v4) << c.value;
    }
}

TEST(IniKeyValue, Color32)
{
    struct Case
    {
        std::string value;
        Color32 expected;
    };
    // Channels are clamped to 0..255, so 300 becomes 255 and -5 becomes 0. A number too large for
    // an int, a bad part or fewer than three parts turns the whole color black instead.
    const Case cases[] = {
        { "", Color32::Black },
        { "10/20/30", Color32(10, 20, 30) },
        { " 10 / 20 / 30 ", Color32(10, 20, 30) },
        { "300/-5/255", Color32(255, 0, 255) },
        { "1/2/3/4", Color32(1, 2, 3) },
        { "10/20", Color32::Black },
        { "10/x/30", Color32::Black },
        { "10//30", Color32::Black },
        { "10/20/99999999999", Color32::Black },
        { "7a/8b/9c", Color32(7, 8, 9) },
    };
    for(const Case& c : cases)
    {
        Color32 color = Pair(c.value).GetValueAsColor32();
        EXPECT_EQ(color.GetR(), c.expected.GetR()) << c.value;
        EXPECT_EQ(color.GetG(), c.expected.GetG()) << c.value;
        EXPECT_EQ(color.GetB(), c.expected.GetB()) << c.value;
        // Alpha stays opaque even for the black fallback.
        EXPECT_EQ(color.GetA(), 255) << c.value;
    }
}

TEST(IniKeyValue, Rect)
{
    struct Case
    {
        std::string value;
        Rect expected;
    };
    // The text holds two corners, while Rect takes a position and a size: 40 - 10 = 30 wide and 60
    // - 20 = 40 high. Corners may come in either order. Empty parts are dropped, but a part
    // holding just a space fails, as does an opening brace without its closing one.
    const Case cases[] = {
        { "", Rect() },
        { "{10, 20, 40, 60}", Rect(10, 20, 30, 40) },
        { "40,60,10,20", Rect(10, 20, 30, 40) },
        { "10, 60, 40, 20", Rect(10, 20, 30, 40) },
        { "{10, 20, 40, 60, 99}", Rect(10, 20, 30, 40) },
        { ",10,,20,40,60,", Rect(10, 20, 30, 40) },
        { "{10, 20, 40, 60", Rect() },
        { "10, 20, 40", Rect() },
        { "10, 20, x, 60", Rect() },
        { "10, 20, , 40, 60", Rect() },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Pair(c.value).GetValueAsRect(), c.expected) << c.value;
    }
}
