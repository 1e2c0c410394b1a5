/*
 * Places text character by character inside a rectangle, with y growing upwards and each position
 * marking the bottom left of a glyph. AddLine splits at newlines, and AddSingleLine measures each
 * piece, wraps it if asked, aligns it and appends its characters to mChars. The line count and
 * characters carry over between calls, so adding a line can move earlier ones. The entries point
 * at the font's glyphs, so the font must outlive the layout.
 */
#include "TextLayout.h"

#include <cmath>

#include "Font.h"

TextLayout::TextLayout(const Rect& rect, Font* font, HorizontalAlignment horizontalAlignment,
                       VerticalAlignment verticalAlignment, HorizontalOverflow horizontalOverflow,
                       VerticalOverflow verticalOverflow) :
    mRect(rect),
    mFont(font),
    mHorizontalAlignment(horizontalAlignment),
    mVerticalAlignment(verticalAlignment),
    mHorizontalOverflow(horizontalOverflow),
    mVerticalOverflow(verticalOverflow)
{
}

void TextLayout::AddLine(const std::string& text)
{
    if(mFont == nullptr)
    {
        return;
    }
    // An empty string also comes this way and counts as a line.
    if(text.find('\n') == std::string::npos)
    {
        AddSingleLine(text.data(), text.size());
        return;
    }

    // Every piece before a newline is a line, even an empty one; a trailing newline adds none.
    size_t start = 0;
    // "a\n\nb" gives three lines, the middle one empty, while "a\n" gives one.
    while(start < text.size())
    {
        size_t end = text.find('\n', start);
        if(end == std::string::npos)
        {
            AddSingleLine(text.data() + start, text.size() - start);
            break;
        }
        AddSingleLine(text.data() + start, end - start);
        start = end + 1;
    }
}

void TextLayout::AddSingleLine(const char* text, size_t length)
{
    // A wrapped line continues with its rest, laid out as the next line.
    bool more = true;
    while(more)
    {
        more = false;
        ++mLineCount;
        const int n = mLineCount;

        // These values stand for the whole text on one line and change only when wrapping breaks
        // it.
        size_t lineLength = length;
        int lineWidth = 0;
        size_t restStart = length;
        if(length > 0)
        {
            int pen = 0;
            bool hasSpace = false;
            size_t lastSpace = 0;
            int widthAtSpace = 0;
            bool broke = false;
            size_t breakIndex = 0;
            for(size_t i = 0; i < length; ++i)
            {
                const char c = text[i];
                const Glyph& glyph = mFont->GetGlyph(c);
                // Without wrapping, the full width is still summed because right and centre
                // alignment need it.
                if(mHorizontalOverflow != HorizontalOverflow::Wrap)
                {
                    pen += glyph.width;
                    continue;
                }
                // An exact fit stays on the line. With glyphs 10 wide and a width of 50, "ab cdef"
                // breaks at 'e', where 50 + 10 exceeds 50.
                if(static_cast<float>(pen + glyph.width) > mRect.width)
                {
                    broke = true;
                    breakIndex = i;
                    break;
                }
                pen += glyph.width;
                if(c == ' ')
                {
                    hasSpace = true;
                    lastSpace = i;
                    widthAtSpace = pen;
                }
            }

            lineWidth = pen;
            if(broke)
            {
                if(hasSpace)
                {
                    // The break goes after the last space that fitted. In "ab cdef" that is index
                    // 2, so 3 characters with a width of 30 stay and the rest is "cdef".
                    lineLength = lastSpace + 1;
                    lineWidth = widthAtSpace;
                    restStart = lastSpace + 1;
                }
                else if(breakIndex == 0)
                {
                    // A first character wider than the rectangle stands alone on its line,
                    // so that wrapping always makes progress.
                    lineLength = 1;
                    // The pen is still 0 here, as the character was never added, so its width is
                    // looked up again.
                    lineWidth = mFont->GetGlyph(text[0]).width;
                    restStart = 1;
                }
                else
                {
                    // A word with no space before it is cut where it overflows; lineWidth already
                    // holds the width up to there.
                    lineLength = breakIndex;
                    restStart = breakIndex;
                }

                const int spaceWidth = mFont->GetGlyph(' ').width;
                // Trailing spaces would shift right-aligned and centred lines. "ab " shrinks to 2
                // characters and width 20, while restStart stays put so the dropped space doesn't
                // open the next line.
                while(lineLength > 0 && text[lineLength - 1] == ' ')
                {
                    --lineLength;
                    lineWidth -= spaceWidth;
                }
                // Only the lone too-wide character can leave no rest.
                more = restStart < length;
            }
        }

        const int advance = static_cast<int>(GetLineHeight(mFont, n));

        int penX = 0;
        switch(mHorizontalAlignment)
        {
        case HorizontalAlignment::Left:
            penX = static_cast<int>(mRect.x);
            break;
        case HorizontalAlignment::Right:
            penX = static_cast<int>(mRect.x + mRect.width - static_cast<float>(lineWidth));
            break;
        case HorizontalAlignment::Center:
            // The integer half and the cast keep the pen on whole pixels: a width of 25 in a
            // rectangle 100 wide at x 0 starts at 50 - 12 = 38.
            penX = static_cast<int>(0.5f * mRect.width + mRect.x - static_cast<float>(lineWidth / 2));
            break;
        default:
            break;
        }

        float penY = 0.0f;
        switch(mVerticalAlignment)
        {
        case VerticalAlignment::Bottom:
            // New lines go in at the bottom and push the earlier ones up.
            for(CharInfo& info : mChars)
            {
                info.position.y += static_cast<float>(advance);
            }
            penY = static_cast<float>(static_cast<int>(mRect.y));
            break;
        case VerticalAlignment::Top:
            penY = static_cast<float>(static_cast<int>(mRect.y + mRect.height - static_cast<float>(advance * n)));
            break;
        case VerticalAlignment::Center:
        {
            const int half = advance / 2;
            float center = 0.5f * mRect.height + mRect.y - static_cast<float>(half) + static_cast<float>(half * (n - 1));
            if(mChars.empty())
            {
                penY = static_cast<float>(static_cast<int>(center));
            }
            else
            {
                // Re-space the earlier lines so that the whole block stays centred.
                float prevY = mChars.front().position.y;
                for(CharInfo& info : mChars)
                {
                    // A change in the old y marks the start of the next line. prevY keeps the old
                    // value, since the positions are overwritten during the walk.
                    if(std::fabs(info.position.y - prevY) >= 0.000001f)
                    {
                        center -= static_cast<float>(advance);
                        prevY = info.position.y;
                    }
                    info.position.y = center;
                }
                penY = static_cast<float>(static_cast<int>(center - static_cast<float>(advance)));
            }
            break;
        }
        default:
            break;
        }

        for(size_t i = 0; i < lineLength; ++i)
        {
            const Glyph& glyph = mFont->GetGlyph(text[i]);
            // Truncation is vertical only: the line stops at the first glyph that would stick out
            // above or below the rectangle.
            if(mVerticalOverflow == VerticalOverflow::Truncate &&
               (penY < mRect.y || penY + static_cast<float>(glyph.height) > mRect.y + mRect.height))
            {
                break;
            }
            mChars.push_back({ &glyph, Vector2(static_cast<float>(penX), penY) });
            penX += glyph.width;
        }
        // Set for empty lines too, so the next position follows the latest line even when it added
        // no characters.
        mNextCharPos = Vector2(static_cast<float>(penX), penY);

        if(more)
        {
            text += restStart;
            length -= restStart;
        }
    }
}

const TextLayout::CharInfo* TextLayout::GetChar(int index) const
{
    if(index < 0 || static_cast<size_t>(index) >= mChars.size())
    {
        return nullptr;
    }
    // The entry belongs to the layout, and a later AddLine may change its position.
    return &mChars[static_cast<size_t>(index)];
}

float TextLayout::GetLineHeight(Font* font, int lineNumber)
{
    if(font == nullptr)
    {
        return 0.0f;
    }
    const int height = font->GetGlyphHeight();
    // Lines after the first include one pixel of spacing: glyph height 15 gives 15, then 16.
    return static_cast<float>(lineNumber > 1 ? height + 1 : height);
}

float TextLayout::GetTotalLineHeight(Font* font, int lineCount)
{
    if(font == nullptr || lineCount < 1)
    {
        return 0.0f;
    }
    const float height = static_cast<float>(font->GetGlyphHeight());
    // Three lines at glyph height 15 take 15 + 2 * 16 = 47.
    return height + static_cast<float>(lineCount - 1) * (height + 1.0f);
}
