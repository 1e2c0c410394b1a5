#pragma once
#include <algorithm>
#include <iosfwd>

class Color;

// A colour as four bytes (red, green, blue, alpha in that order in memory).
// Arithmetic saturates at the ends of the byte range.
class Color32
{
public:
    static const Color32 Clear;
    static const Color32 Black;
    static const Color32 White;
    static const Color32 Gray;
    static const Color32 Red;
    static const Color32 Green;
    static const Color32 Blue;
    static const Color32 Cyan;
    static const Color32 Magenta;
    static const Color32 Yellow;
    static const Color32 Orange;

    // constexpr so that the named constants are ready before any static initialiser runs.
    constexpr Color32() = default;
    constexpr Color32(unsigned char r, unsigned char g, unsigned char b) : mData{ r, g, b, 255 } { }
    constexpr Color32(unsigned char r, unsigned char g, unsigned char b, unsigned char a) : mData{ r, g, b, a } { }
    // Each channel clamped to 0..255.
    constexpr Color32(int r, int g, int b) : mData{ ClampToByte(r), ClampToByte(g), ClampToByte(b), 255 } { }
    constexpr Color32(int r, int g, int b, int a) :
        mData{ ClampToByte(r), ClampToByte(g), ClampToByte(b), ClampToByte(a) } { }
    // Each channel times 255, truncated, then clamped.
    Color32(const Color& color);

    unsigned char GetR() const { return mData[0]; }
    unsigned char GetG() const { return mData[1]; }
    unsigned char GetB() const { return mData[2]; }
    unsigned char GetA() const { return mData[3]; }

    void SetR(unsigned char r) { mData[0] = r; }
    void SetG(unsigned char g) { mData[1] = g; }
    void SetB(unsigned char b) { mData[2] = b; }
    void SetA(unsigned char a) { mData[3] = a; }

    bool operator==(const Color32& other) const;
    bool operator!=(const Color32& other) const { return !(*this == other); }

    Color32 operator+(const Color32& other) const;
    Color32& operator+=(const Color32& other);
    Color32 operator-(const Color32& other) const;
    Color32& operator-=(const Color32& other);
    // Product of the byte values, saturated (no division by 255).
    Color32 operator*(const Color32& other) const;
    Color32& operator*=(const Color32& other);

    // Truncated per channel; for t outside 0..1 a channel keeps the low eight bits.
    static Color32 Lerp(const Color32& from, const Color32& to, float t);

private:
    static constexpr unsigned char ClampToByte(int value)
    {
        return static_cast<unsigned char>(std::clamp(value, 0, 255));
    }

    unsigned char mData[4] = { 0, 0, 0, 255 };
};

// Writes "(r, g, b, a)".
std::ostream& operator<<(std::ostream& stream, const Color32& color);
