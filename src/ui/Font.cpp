/*
 * Turns a font's text and bitmap into a table of glyph boxes keyed by character. Load first parses
 * the keys, which give the texture, the character list and the number of glyph rows, and then
 * walks the marker pixels to assign one box to each listed character in order. GetGlyph answers
 * from that table with a fallback, so callers get a usable glyph for any character.
 */
#include "Font.h"

#include <cstdio>

#include "AssetManager.h"
#include "IniParser.h"
#include "Material.h"
#include "StringUtil.h"
#include "Texture.h"

TYPEINFO_INIT(Font, Asset, 0);

void Font::InitTypeInfo()
{
    TYPEINFO_VAR(Font, VariableType::String, mFontCharacters);
    TYPEINFO_VAR(Font, VariableType::Asset, mFontTexture);
    TYPEINFO_VAR(Font, VariableType::Int, mLineCount);
    TYPEINFO_VAR(Font, VariableType::Int, mExtraCharacterSpacing);
    TYPEINFO_VAR(Font, VariableType::Int, mExtraLineSpacing);
    TYPEINFO_VAR(Font, VariableType::Int, mGlyphHeight);
}

void Font::Load(uint8_t* data, uint32_t size)
{
    // CutGlyphs needs the texture, character list and line count that parsing sets, so the order
    // is fixed.
    ParseFromData(data, size);
    CutGlyphs();
}

void Font::ParseFromData(uint8_t* data, uint32_t size)
{
    // Cleared so that a second parse without an alpha key doesn't apply the earlier texture. Other
    // settings keep their current values when their key is absent.
    mAlphaTexture = nullptr;
    bool bitmapNamed = false;
    if(data != nullptr && size > 0)
    {
        IniParser parser(data, size);
        while(parser.ReadLine())
        {
            while(parser.ReadKeyValuePair())
            {
                const IniKeyValue& entry = parser.mCurrentKeyValue;
                const std::string& key = entry.key;
                if(StringUtil::EqualsIgnoreCase(key, "font"))
                {
                    mFontCharacters = entry.value;
                }
                else if(StringUtil::EqualsIgnoreCase(key, "bitmap name"))
                {
                    // Textures are loaded at the font's own scope.
                    mFontTexture = gAssetManager.LoadTexture(entry.value, mScope);
                    bitmapNamed = true;
                }
                else if(StringUtil::EqualsIgnoreCase(key, "alpha channel"))
                {
                    mAlphaTexture = gAssetManager.LoadTexture(entry.value, mScope);
                }
                else if(StringUtil::EqualsIgnoreCase(key, "line count"))
                {
                    mLineCount = entry.GetValueAsInt();
                }
                else if(StringUtil::EqualsIgnoreCase(key, "char extra"))
                {
                    mExtraCharacterSpacing = entry.GetValueAsInt();
                }
                else if(StringUtil::EqualsIgnoreCase(key, "line extra"))
                {
                    mExtraLineSpacing = entry.GetValueAsInt();
                }
                else if(StringUtil::EqualsIgnoreCase(key, "default char"))
                {
                    // The value is a character code, not the character itself: 65 selects 'A'.
                    mDefaultChar = static_cast<char>(entry.GetValueAsInt());
                }
                else if(StringUtil::EqualsIgnoreCase(key, "type"))
                {
                    // A value that is neither of the two names leaves the type as it was.
                    if(StringUtil::EqualsIgnoreCase(entry.value, "alpha blend"))
                    {
                        mType = FontType::AlphaBlend;
                    }
                    else if(StringUtil::EqualsIgnoreCase(entry.value, "color replacement"))
                    {
                        mType = FontType::ColorReplacement;
                    }
                }
                else if(StringUtil::EqualsIgnoreCase(key, "color") || StringUtil::EqualsIgnoreCase(key, "foreground color"))
                {
                    // An empty value keeps the current colour, which is white unless it was set
                    // before.
                    if(!entry.value.empty())
                    {
                        mColor = entry.GetValueAsColor32();
                    }
                }
                else if(StringUtil::EqualsIgnoreCase(key, "background color"))
                {
                    if(!entry.value.empty())
                    {
                        mBackgroundColor = entry.GetValueAsColor32();
                    }
                }
                else
                {
                    std::printf("Unknown font property: %s\n", key.c_str());
                }
            }
        }
    }

    // The flag records that the key was present, not that the load worked: a named bitmap that
    // fails to load is not replaced by the one with the font's name.
    if(!bitmapNamed)
    {
        mFontTexture = gAssetManager.LoadTexture(GetNameNoExtension(), mScope);
    }
    // Done after the loop because the two texture keys can come in either order.
    if(mAlphaTexture != nullptr && mFontTexture != nullptr)
    {
        mFontTexture->ApplyAlphaChannel(*mAlphaTexture);
    }
}

void Font::CutGlyphs()
{
    if(mFontTexture == nullptr)
    {
        return;
    }
    const uint32_t width = mFontTexture->GetWidth();
    const uint32_t height = mFontTexture->GetHeight();
    if(width == 0 || height == 0)
    {
        return;
    }

    // A line count below 1 is read as one glyph row (it would otherwise divide by zero).
    const uint32_t lineCount = mLineCount < 1 ? 1u : static_cast<uint32_t>(mLineCount);
    const uint32_t rowHeight = height / lineCount;
    if(rowHeight == 0)
    {
        // More glyph rows than pixel rows: no room for any glyph.
        return;
    }
    // The top pixel row of each glyph row holds the markers and is not part of a glyph. A bitmap
    // 32 pixels high with 2 lines has rows of 16 and glyphs of 15.
    mGlyphHeight = static_cast<int>(rowHeight) - 1;

    // The top left pixel defines the marker colour. The run of markers it starts is skipped, so
    // the first box begins at the first pixel of another colour.
    const Color32 marker = mFontTexture->GetPixelColor(0, 0);
    uint32_t x = 0;
    while(x < width && mFontTexture->GetPixelColor(x, 0) == marker)
    {
        ++x;
    }

    uint32_t rowTop = 0;
    uint32_t line = 1;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for(size_t k = 0; k < mFontCharacters.size(); ++k)
    {
        const char c = mFontCharacters[k];
        bool placed = false;
        // Each pass tries one box for the character; a failed try moves down a row and repeats
        // with the same character. With markers at columns 0, 5 and 9, the first box covers
        // columns 1 to 4 and the second 5 to 8, as a closing marker's column also opens the next
        // box.
        while(!placed)
        {
            uint32_t x2 = x + 1;
            while(x2 < width && mFontTexture->GetPixelColor(x2, rowTop) != marker)
            {
                ++x2;
            }
            // When x is already at the right edge, x2 starts one past it. Clamping gives surplus
            // characters of a single-row font a width of 0.
            if(x2 > width)
            {
                x2 = width;
            }
            const bool found = x2 < width;
            // In a single-row font the last box may end at the bitmap's edge without a closing
            // marker. With several rows, such a remainder is skipped and the character goes to the
            // next row.
            if(found || lineCount <= 1)
            {
                Glyph glyph;
                glyph.character = c;
                glyph.width = static_cast<int>(x2) - static_cast<int>(x);
                glyph.height = mGlyphHeight;
                const float uLeft = static_cast<float>(x) / w;
                const float uRight = static_cast<float>(x2) / w;
                // The added 1 skips the marker row. For the second row of 16 in a 32 pixel bitmap,
                // v runs from 17/32 to 32/32, which is 15 pixels.
                const float vTop = static_cast<float>(rowTop + 1) / h;
                const float vBottom = static_cast<float>(rowTop + rowHeight) / h;
                glyph.bottomLeftUV = Vector2(uLeft, vBottom);
                glyph.topRightUV = Vector2(uRight, vTop);
                glyph.topLeftUV = Vector2(uLeft, vTop);
                glyph.bottomRightUV = Vector2(uRight, vBottom);
                // A character listed twice uses up two boxes and keeps the later one.
                mGlyphs[c] = glyph;

                // A closing marker in the last or next to last column leaves no room for another
                // box, so the next character starts one row down at column 1.
                if(x2 + 1 >= width && line < lineCount)
                {
                    ++line;
                    rowTop += rowHeight;
                    x2 = 1;
                }
                x = x2;
                placed = true;
            }
            else
            {
                // Only rows that lie wholly inside the bitmap are read.
                rowTop += rowHeight;
                if(rowTop + rowHeight > height)
                {
                    // Ends the outer loop too: the remaining characters get no glyph, and GetGlyph
                    // falls back for them.
                    k = mFontCharacters.size();
                    break;
                }
                ++line;
                x = 1;
            }
        }
    }

    if(mType == FontType::ColorReplacement)
    {
        // The colour to be replaced is read from the pixel just below the top left marker.
        mReplaceColor = mFontTexture->GetPixelColor(0, 1);
    }
}

// The reference stays valid while other glyphs are added, since unordered_map doesn't move its
// elements. TextLayout relies on this when it keeps glyph addresses.
Glyph& Font::GetGlyph(char c)
{
    auto it = mGlyphs.find(c);
    if(it != mGlyphs.end())
    {
        return it->second;
    }
    it = mGlyphs.find(mDefaultChar);
    if(it != mGlyphs.end())
    {
        return it->second;
    }
    // The stored glyph has width 0 and takes no room. Later misses find it through the second
    // lookup.
    Glyph& glyph = mGlyphs[mDefaultChar];
    glyph = Glyph();
    return glyph;
}

Shader* Font::GetShader() const
{
    if(mType == FontType::ColorReplacement)
    {
        return gAssetManager.GetShader("TextColorReplace");
    }
    return Material::sDefaultShader;
}
