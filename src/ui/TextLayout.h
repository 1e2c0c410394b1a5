#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Rect.h"
#include "Vector2.h"

class Font;
struct Glyph;

enum class HorizontalAlignment : int32_t
{
    Left = 0,
    Right = 1,
    Center = 2
};

enum class VerticalAlignment : int32_t
{
    Bottom = 0,
    Top = 1,
    Center = 2
};

enum class HorizontalOverflow : int32_t
{
    // Lines longer than the rectangle are broken at spaces.
    Wrap = 0,
    // Lines run past the right edge.
    Overflow = 1
};

enum class VerticalOverflow : int32_t
{
    // Characters whose glyph box does not fit vertically are dropped.
    Truncate = 0,
    Overflow = 1
};

// Places the characters of lines of text, drawn with one bitmap font, inside a rectangle
// (y up): splits at newlines, wraps at spaces, aligns, and drops what falls outside.
class TextLayout
{
public:
    struct CharInfo
    {
        // Held by the font.
        const Glyph* glyph = nullptr;
        // Bottom-left corner of the glyph's box.
        Vector2 position;
    };

    TextLayout() = default;
    TextLayout(const Rect& rect, Font* font, HorizontalAlignment horizontalAlignment,
               VerticalAlignment verticalAlignment, HorizontalOverflow horizontalOverflow,
               VerticalOverflow verticalOverflow);

    // Lays the text out as one or more further lines. Does nothing without a font.
    void AddLine(const std::string& text);

    // Null outside the placed characters.
    const CharInfo* GetChar(int index) const;
    const std::vector<CharInfo>& GetChars() const { return mChars; }
    int GetLineCount() const { return mLineCount; }
    const Vector2& GetNextCharPos() const { return mNextCharPos; }
    const Rect& GetRect() const { return mRect; }

    // The glyph height, plus 1 for lines after the first.
    static float GetLineHeight(Font* font, int lineNumber);
    static float GetTotalLineHeight(Font* font, int lineCount);

private:
    // One line without newlines; the rest after a wrap is laid out in turn.
    void AddSingleLine(const char* text, size_t length);

    Rect mRect;
    Font* mFont = nullptr;
    HorizontalAlignment mHorizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment mVerticalAlignment = VerticalAlignment::Bottom;
    HorizontalOverflow mHorizontalOverflow = HorizontalOverflow::Overflow;
    VerticalOverflow mVerticalOverflow = VerticalOverflow::Overflow;
    int mLineCount = 0;
    std::vector<CharInfo> mChars;
    Vector2 mNextCharPos;
};
