#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Asset.h"
#include "Color32.h"
#include "Vector2.h"

class Shader;
class Texture;

// One character's box in the font bitmap. Texture coordinates run 0 to 1, v = 0 at
// the bitmap's top row.
struct Glyph
{
    char character = 'a';
    int width = 0;
    int height = 0;
    Vector2 bottomLeftUV;
    Vector2 topRightUV;
    Vector2 topLeftUV;
    Vector2 bottomRightUV;
};

enum class FontType : uint8_t
{
    AlphaBlend = 0,
    ColorReplacement = 1
};

// A bitmap font (".FON"): INI text naming a bitmap and the characters it holds. The
// glyphs are cut from the bitmap by the marker pixels at the top of each glyph row.
class Font : public Asset
{
    TYPEINFO_SUB(Font, Asset);
public:
    Font() = default;
    Font(const std::string& name, AssetScope scope) : Asset(name, scope) { }

    // Reads the text, then cuts the glyphs. The caller keeps the buffer.
    void Load(uint8_t* data, uint32_t size);
    void ParseFromData(uint8_t* data, uint32_t size);

    // The glyph of c, else that of the default character, else an empty glyph stored
    // under the default character.
    Glyph& GetGlyph(char c);

    // "TextColorReplace" for colour-replacement fonts, the default shader otherwise.
    Shader* GetShader() const;

    Texture* GetTexture() const { return mFontTexture; }
    const Color32& GetColor() const { return mColor; }
    const Color32& GetReplaceColor() const { return mReplaceColor; }
    const Color32& GetBackgroundColor() const { return mBackgroundColor; }
    int GetGlyphHeight() const { return mGlyphHeight; }
    FontType GetType() const { return mType; }
    int GetLineCount() const { return mLineCount; }
    int GetExtraCharacterSpacing() const { return mExtraCharacterSpacing; }
    int GetExtraLineSpacing() const { return mExtraLineSpacing; }
    char GetDefaultChar() const { return mDefaultChar; }
    const std::string& GetFontCharacters() const { return mFontCharacters; }
    size_t GetGlyphCount() const { return mGlyphs.size(); }

private:
    void CutGlyphs();

    std::string mFontCharacters;
    char mDefaultChar = static_cast<char>(0x9D);
    Texture* mFontTexture = nullptr;
    Texture* mAlphaTexture = nullptr;
    int mLineCount = 1;
    int mExtraCharacterSpacing = 0;
    int mExtraLineSpacing = 0;
    Color32 mColor = Color32::White;
    Color32 mReplaceColor = Color32::White;
    Color32 mBackgroundColor = Color32::Magenta;
    FontType mType = FontType::AlphaBlend;
    int mGlyphHeight = 0;
    std::unordered_map<char, Glyph> mGlyphs;
};
