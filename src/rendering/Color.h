#pragma once

class Color32;

// A colour as four floats (red, green, blue, alpha); not clamped, 0..1 is visible.
class Color
{
public:
    static const Color Clear;
    static const Color Black;
    static const Color White;
    static const Color Gray;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Cyan;
    static const Color Magenta;
    static const Color Yellow;
    static const Color Orange;

    // constexpr so that the named constants are ready before any static initialiser runs.
    constexpr Color() = default;
    constexpr Color(float r, float g, float b) : mData{ r, g, b, 1.0f } { }
    constexpr Color(float r, float g, float b, float a) : mData{ r, g, b, a } { }
    // Each channel divided by 255.
    Color(const Color32& color);

    float GetR() const { return mData[0]; }
    float GetG() const { return mData[1]; }
    float GetB() const { return mData[2]; }
    float GetA() const { return mData[3]; }

    void SetR(float r) { mData[0] = r; }
    void SetG(float g) { mData[1] = g; }
    void SetB(float b) { mData[2] = b; }
    void SetA(float a) { mData[3] = a; }

    // Equal when every channel differs by strictly less than 1e-6.
    bool operator==(const Color& other) const;
    bool operator!=(const Color& other) const { return !(*this == other); }

    Color operator+(const Color& other) const;
    Color& operator+=(const Color& other);
    Color operator-(const Color& other) const;
    Color& operator-=(const Color& other);
    // Modulates channel by channel.
    Color operator*(const Color& other) const;
    Color& operator*=(const Color& other);

    static Color Lerp(const Color& from, const Color& to, float t);

private:
    float mData[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
};
