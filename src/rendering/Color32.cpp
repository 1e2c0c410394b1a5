/*
 * Implements byte colour arithmetic and the conversion from float colours. Sums, differences and
 * products are worked out as int and then clamped, so they saturate instead of wrapping.
 * Interpolation is the exception: it masks its result to eight bits.
 */
#include "Color32.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "Color.h"

constinit const Color32 Color32::Clear(0, 0, 0, 0);
constinit const Color32 Color32::Black(0, 0, 0, 255);
constinit const Color32 Color32::White(255, 255, 255, 255);
// 127 matches what converting Color::Gray gives, since 0.5 * 255 = 127.5 is truncated.
constinit const Color32 Color32::Gray(127, 127, 127, 255);
constinit const Color32 Color32::Red(255, 0, 0, 255);
constinit const Color32 Color32::Green(0, 255, 0, 255);
constinit const Color32 Color32::Blue(0, 0, 255, 255);
constinit const Color32 Color32::Cyan(0, 255, 255, 255);
constinit const Color32 Color32::Magenta(255, 0, 255, 255);
constinit const Color32 Color32::Yellow(255, 255, 0, 255);
constinit const Color32 Color32::Orange(255, 165, 0, 255);

namespace
{
    // Truncates toward zero like a plain cast, but without undefined behaviour
    // for values far outside the int range (or NaN).
    int TruncateToInt(float value)
    {
        if(std::isnan(value)) { return 0; }
        // 2147483520 is the largest float below 2^31; the next one up no longer fits an int.
        if(value >= 2147483520.0f) { return 2147483520; }
        if(value <= -2147483648.0f) { return -2147483647 - 1; }
        return static_cast<int>(value);
    }
}

// Truncating before clamping keeps out-of-range channels in order: 1.5 becomes 382 and then 255,
// while -0.1 becomes -25 and then 0.
Color32::Color32(const Color& color) :
    mData{ ClampToByte(TruncateToInt(color.GetR() * 255.0f)),
           ClampToByte(TruncateToInt(color.GetG() * 255.0f)),
           ClampToByte(TruncateToInt(color.GetB() * 255.0f)),
           ClampToByte(TruncateToInt(color.GetA() * 255.0f)) }
{
}

bool Color32::operator==(const Color32& other) const
{
    return mData[0] == other.mData[0] && mData[1] == other.mData[1] &&
           mData[2] == other.mData[2] && mData[3] == other.mData[3];
}

Color32 Color32::operator+(const Color32& other) const
{
    Color32 result = *this;
    result += other;
    return result;
}

Color32& Color32::operator+=(const Color32& other)
{
    for(int i = 0; i < 4; ++i)
    {
        mData[i] = ClampToByte(mData[i] + other.mData[i]);
    }
    return *this;
}

Color32 Color32::operator-(const Color32& other) const
{
    Color32 result = *this;
    result -= other;
    return result;
}

Color32& Color32::operator-=(const Color32& other)
{
    for(int i = 0; i < 4; ++i)
    {
        // Alpha is subtracted too, so the difference of two opaque colours has alpha 0.
        mData[i] = ClampToByte(mData[i] - other.mData[i]);
    }
    return *this;
}

Color32 Color32::operator*(const Color32& other) const
{
    Color32 result = *this;
    result *= other;
    return result;
}

Color32& Color32::operator*=(const Color32& other)
{
    for(int i = 0; i < 4; ++i)
    {
        // Raw byte products saturate quickly: 2 * 100 stays 200, but 16 * 16 = 256 already clamps
        // to 255.
        mData[i] = ClampToByte(mData[i] * other.mData[i]);
    }
    return *this;
}

Color32 Color32::Lerp(const Color32& from, const Color32& to, float t)
{
    Color32 result;
    for(int i = 0; i < 4; ++i)
    {
        const float value = from.mData[i] + (to.mData[i] - from.mData[i]) * t;
        // Going through unsigned keeps the mask well defined for negative values. From 100 to 200,
        // a t of 2 gives 300, which is stored as 44.
        result.mData[i] = static_cast<unsigned char>(static_cast<unsigned int>(TruncateToInt(value)) & 0xFFu);
    }
    return result;
}

std::ostream& operator<<(std::ostream& stream, const Color32& color)
{
    // Without the casts the stream would print the bytes as characters.
    stream << "(" << static_cast<int>(color.GetR()) << ", " << static_cast<int>(color.GetG()) << ", "
           << static_cast<int>(color.GetB()) << ", " << static_cast<int>(color.GetA()) << ")";
    return stream;
}
