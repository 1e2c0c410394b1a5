/*
 * Implements float colour arithmetic, channel by channel with alpha treated like the rest. The
 * binary operators copy the left operand and apply the compound form, so each formula exists once.
 * Results are not clamped and may leave 0..1.
 */
#include "Color.h"

#include <cmath>

#include "Color32.h"

// constinit makes the build fail if one of these would need initialising at run time.
constinit const Color Color::Clear(0.0f, 0.0f, 0.0f, 0.0f);
constinit const Color Color::Black(0.0f, 0.0f, 0.0f, 1.0f);
constinit const Color Color::White(1.0f, 1.0f, 1.0f, 1.0f);
constinit const Color Color::Gray(0.5f, 0.5f, 0.5f, 1.0f);
constinit const Color Color::Red(1.0f, 0.0f, 0.0f, 1.0f);
constinit const Color Color::Green(0.0f, 1.0f, 0.0f, 1.0f);
constinit const Color Color::Blue(0.0f, 0.0f, 1.0f, 1.0f);
constinit const Color Color::Cyan(0.0f, 1.0f, 1.0f, 1.0f);
constinit const Color Color::Magenta(1.0f, 0.0f, 1.0f, 1.0f);
constinit const Color Color::Yellow(1.0f, 1.0f, 0.0f, 1.0f);
constinit const Color Color::Orange(1.0f, 0.65f, 0.0f, 1.0f);

// A byte of 127 becomes about 0.498, so converting Color32::Gray does not give a colour equal to
// Gray.
Color::Color(const Color32& color) :
    mData{ color.GetR() / 255.0f, color.GetG() / 255.0f, color.GetB() / 255.0f, color.GetA() / 255.0f }
{
}

bool Color::operator==(const Color& other) const
{
    for(int i = 0; i < 4; ++i)
    {
        // The negated test makes a NaN channel compare unequal, even to itself.
        if(!(std::fabs(mData[i] - other.mData[i]) < 1e-6f)) { return false; }
    }
    return true;
}

Color Color::operator+(const Color& other) const
{
    Color result = *this;
    result += other;
    return result;
}

Color& Color::operator+=(const Color& other)
{
    for(int i = 0; i < 4; ++i) { mData[i] += other.mData[i]; }
    return *this;
}

Color Color::operator-(const Color& other) const
{
    Color result = *this;
    result -= other;
    return result;
}

Color& Color::operator-=(const Color& other)
{
    for(int i = 0; i < 4; ++i) { mData[i] -= other.mData[i]; }
    return *this;
}

Color Color::operator*(const Color& other) const
{
    Color result = *this;
    result *= other;
    return result;
}

Color& Color::operator*=(const Color& other)
{
    for(int i = 0; i < 4; ++i) { mData[i] *= other.mData[i]; }
    return *this;
}

Color Color::Lerp(const Color& from, const Color& to, float t)
{
    Color result;
    for(int i = 0; i < 4; ++i)
    {
        // t is not clamped: from 0.2 to 0.6, a t of 1.5 extrapolates to 0.8.
        result.mData[i] = from.mData[i] + (to.mData[i] - from.mData[i]) * t;
    }
    return result;
}
