/*
 * Checks how a font is cut into glyphs by the marker pixels of its bitmap, and how the keys of its
 * text file set its other properties. A FontBitmap describes the picture: its rows hold the widths
 * that the glyphs should come out with. Load writes the text and the picture into the test's game
 * folder and reads the font back through gAssetManager, after which a test compares widths,
 * texture coordinates and properties. Tests that need another bitmap name, or no bitmap, write the
 * files themselves.
 */
#include <gtest/gtest.h>

#include "Font.h"
#include "Texture.h"
#include "UITestSupport.h"

namespace
{
    class FontTest : public testing::Test
    {
    protected:
        void SetUp() override { mGame.InitAssets(); }

        Font* Load(const std::string& name, const FontBitmap& bitmap,
                   const std::vector<std::pair<std::string, std::string>>& keys)
        {
            WriteFont(mGame, name, bitmap, keys);
            return gAssetManager.LoadFont(name, AssetScope::Global);
        }

        TestGameFolder mGame;
    };

    void ExpectUV(const Vector2& uv, float u, float v)
    {
        EXPECT_FLOAT_EQ(uv.x, u);
        EXPECT_FLOAT_EQ(uv.y, v);
    }
}

TEST_F(FontTest, OnlyFontLineUsesTextureOfItsOwnName)
{
    FontBitmap bitmap;
    // One glyph row with widths for A, B and C in the order of the "font" key. Without a "line
    // count" key the bitmap is read as one row.
    bitmap.rows = { { 5, 7, 3 } };
    Font* font = Load("ABCFONT", bitmap, { { "font", "ABC" } });
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetTexture(), nullptr);
    EXPECT_EQ(font->GetTexture()->GetName(), "ABCFONT.BMP");
    EXPECT_EQ(font->GetGlyphCount(), 3u);
    EXPECT_EQ(font->GetGlyph('A').width, 5);
    EXPECT_EQ(font->GetGlyph('B').width, 7);
    EXPECT_EQ(font->GetGlyph('C').width, 3);
    EXPECT_EQ(font->GetGlyph('C').character, 'C');
    EXPECT_EQ(font->GetGlyphHeight(), 10);
    EXPECT_EQ(font->GetGlyph('A').height, 10);
    EXPECT_EQ(font->GetType(), FontType::AlphaBlend);
}

TEST_F(FontTest, GlyphsSpanFromMarkerToMarker)
{
    // Markers at columns 0, 10 and 25 of a 100-pixel-wide bitmap.
    FontBitmap bitmap;
    bitmap.rows = { { 9, 15 } };
    bitmap.width = 100;
    bitmap.glyphHeight = 9;
    Font* font = Load("SPANS", bitmap, { { "font", "ABC" } });
    ASSERT_NE(font, nullptr);

    const Glyph& a = font->GetGlyph('A');
    // A starts one column after its marker at 0 and ends at the marker in column 10: 10 - 1 = 9
    // wide, from 1/100 to 10/100. The bitmap is 10 high, the marker line plus 9 glyph lines, so
    // the top is 1/10 and the bottom 10/10.
    EXPECT_EQ(a.width, 9);
    ExpectUV(a.topLeftUV, 0.01f, 0.1f);
    ExpectUV(a.topRightUV, 0.1f, 0.1f);
    ExpectUV(a.bottomLeftUV, 0.01f, 1.0f);
    ExpectUV(a.bottomRightUV, 0.1f, 1.0f);

    const Glyph& b = font->GetGlyph('B');
    // Only the first glyph of a row skips its marker column. B starts right on the marker at 10
    // and ends at 25, hence 15 wide, from 10/100 to 25/100.
    EXPECT_EQ(b.width, 15);
    ExpectUV(b.topLeftUV, 0.10f, 0.1f);
    ExpectUV(b.topRightUV, 0.25f, 0.1f);

    // With one glyph row the third character runs to the right edge.
    const Glyph& c = font->GetGlyph('C');
    EXPECT_EQ(c.width, 75);
    ExpectUV(c.topRightUV, 1.0f, 0.1f);
}

TEST_F(FontTest, SeveralGlyphRows)
{
    // 64 pixels high with four rows: each row 16 high, glyphs 15.
    FontBitmap bitmap;
    // Six widths for seven characters, so the last character is left over.
    bitmap.rows = { { 4, 6 }, { 3 }, { 5, 5 }, { 2 } };
    bitmap.glyphHeight = 15;
    Font* font = Load("ROWS", bitmap, { { "font", "abcdefg" }, { "line count", "4" } });
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetTexture()->GetHeight(), 64u);
    EXPECT_EQ(font->GetLineCount(), 4);
    EXPECT_EQ(font->GetGlyphHeight(), 15);

    struct Expected { char c; int width; float vTop; float vBottom; };
    // For row r, counted from 0, the top is (16r + 1) / 64, one pixel below the marker line, and
    // the bottom is (16r + 16) / 64. 'c' in row 1 gives 17/64 and 32/64.
    const Expected table[] = {
        { 'a', 4, 1.0f / 64, 16.0f / 64 },
        { 'b', 6, 1.0f / 64, 16.0f / 64 },
        { 'c', 3, 17.0f / 64, 32.0f / 64 },
        { 'd', 5, 33.0f / 64, 48.0f / 64 },
        { 'e', 5, 33.0f / 64, 48.0f / 64 },
        { 'f', 2, 49.0f / 64, 64.0f / 64 },
    };
    for(const Expected& e : table)
    {
        SCOPED_TRACE(e.c);
        const Glyph& g = font->GetGlyph(e.c);
        // GetGlyph answers with a default glyph for an unknown character, so this makes sure that
        // the glyph is really the character's own.
        EXPECT_EQ(g.character, e.c);
        EXPECT_EQ(g.width, e.width);
        EXPECT_EQ(g.height, 15);
        EXPECT_FLOAT_EQ(g.topLeftUV.y, e.vTop);
        EXPECT_FLOAT_EQ(g.bottomLeftUV.y, e.vBottom);
    }
    // The first glyph of a later row starts one column after the row's marker.
    EXPECT_FLOAT_EQ(font->GetGlyph('c').topLeftUV.x, 1.0f / font->GetTexture()->GetWidth());
    // Rows have run out: 'g' gets no glyph of its own.
    EXPECT_EQ(font->GetGlyphCount(), 6u);
}

TEST_F(FontTest, FullWidthRowMovesToNextRow)
{
    // The first row's closing marker sits in the last column.
    FontBitmap bitmap;
    // The markers fall on columns 0, 5 and 9, the last of 10. 'z' must not become a sliver at
    // column 9 but take the first glyph of the second row.
    bitmap.rows = { { 4, 4 }, { 3 } };
    bitmap.width = 10;
    bitmap.glyphHeight = 5;
    Font* font = Load("FULLROW", bitmap, { { "font", "xyz" }, { "line count", "2" } });
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyph('y').width, 4);
    EXPECT_EQ(font->GetGlyph('z').width, 3);
    // Two rows of 1 + 5 pixels make 12, and the second row's glyphs start at 6 + 1 = 7.
    EXPECT_FLOAT_EQ(font->GetGlyph('z').topLeftUV.y, 7.0f / 12);
}

TEST_F(FontTest, KeysAndValues)
{
    FontBitmap bitmap;
    bitmap.rows = { { 3, 3, 3 } };
    bitmap.ink = Color32(10, 20, 30);
    struct Case { std::string type; FontType expected; };
    // The type's value is matched without regard to case: the first two cases differ only in
    // spelling.
    const Case cases[] = {
        { "color replacement", FontType::ColorReplacement },
        { "COLOR Replacement", FontType::ColorReplacement },
        { "alpha blend", FontType::AlphaBlend },
        { "alpha", FontType::AlphaBlend },
    };
    int i = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // 63 is the ASCII code of '?', which is also among the font's characters: the last check
        // needs a default glyph that exists.
        Font* font = Load("KEYS" + std::to_string(i++), bitmap,
                          { { "font", "ab?" }, { "TYPE", c.type }, { "Color", "1/2/3" },
                            { "background color", "4/5/6" }, { "char extra", "2" }, { "line extra", "3" },
                            { "default char", "63" } });
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetType(), c.expected);
        EXPECT_EQ(font->GetColor(), Color32(1, 2, 3));
        EXPECT_EQ(font->GetBackgroundColor(), Color32(4, 5, 6));
        EXPECT_EQ(font->GetExtraCharacterSpacing(), 2);
        EXPECT_EQ(font->GetExtraLineSpacing(), 3);
        // The replace colour comes from pixel (0, 1) only for colour-replacement fonts.
        EXPECT_EQ(font->GetReplaceColor(), c.expected == FontType::ColorReplacement ? Color32(10, 20, 30) : Color32::White);
        // A character the font lacks is drawn with the default character's glyph.
        EXPECT_EQ(&font->GetGlyph('~'), &font->GetGlyph('?'));
    }
}

TEST_F(FontTest, ForegroundColorAndEmptyColorValues)
{
    FontBitmap bitmap;
    bitmap.rows = { { 3 } };
    // "foreground color" sets the same property as "color". The empty background value is not read
    // as black; the colour comes out as magenta.
    Font* font = Load("FORE", bitmap, { { "font", "a" }, { "foreground color", "7/8/9" }, { "background color", "" } });
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetColor(), Color32(7, 8, 9));
    EXPECT_EQ(font->GetBackgroundColor(), Color32::Magenta);
}

TEST_F(FontTest, UnknownKeyIsReported)
{
    FontBitmap bitmap;
    bitmap.rows = { { 3 } };
    // Started before the load, which prints the message, and stopped before the checks, as gtest
    // writes its own failures to stdout too.
    StdoutCapture capture;
    Font* font = Load("BOGUS", bitmap, { { "font", "a" }, { "bogus", "1" } });
    const std::string output = capture.Stop();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(output.find("Unknown font property: bogus\n"), std::string::npos) << output;
    EXPECT_EQ(font->GetGlyph('a').width, 3);
}

TEST_F(FontTest, NamedBitmapAndAlphaChannel)
{
    FontBitmap bitmap;
    bitmap.rows = { { 3, 4 } };
    const std::vector<uint8_t> bmp = WriteFontBitmap(bitmap);
    mGame.Dir().Write("Assets/GLYPHS.BMP", bmp.data(), bmp.size());
    FontBitmap mask = bitmap;
    mask.ink = Color32(128, 128, 128);
    const std::vector<uint8_t> maskBmp = WriteFontBitmap(mask);
    mGame.Dir().Write("Assets/GLYPHSA.BMP", maskBmp.data(), maskBmp.size());
    mGame.Write("Assets/NAMED.FON", WriteFontText({ { "font", "ab" }, { "bitmap name", "GLYPHS" }, { "alpha channel", "GLYPHSA" } }));

    Font* font = gAssetManager.LoadFont("NAMED", AssetScope::Global);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetTexture(), nullptr);
    EXPECT_EQ(font->GetTexture()->GetName(), "GLYPHS.BMP");
    EXPECT_EQ(font->GetTexture()->GetBytesPerPixel(), 4);
    EXPECT_EQ(font->GetTexture()->GetRenderType(), Texture::RenderType::Translucent);
    EXPECT_EQ(font->GetGlyph('b').width, 4);
}

TEST_F(FontTest, MissingBitmapGivesEmptyGlyphs)
{
    // There is neither a bitmap name nor a NOBMP.BMP, yet the font itself loads, and GetGlyph
    // still returns a reference to an empty glyph.
    mGame.Write("Assets/NOBMP.FON", WriteFontText({ { "font", "abc" } }));
    Font* font = gAssetManager.LoadFont("NOBMP", AssetScope::Global);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetTexture(), nullptr);
    const Glyph& glyph = font->GetGlyph('a');
    EXPECT_EQ(glyph.width, 0);
    EXPECT_EQ(glyph.height, 0);
    EXPECT_EQ(font->GetGlyphHeight(), 0);
}

TEST_F(FontTest, LineCountsWithoutRoomAreSafe)
{
    FontBitmap bitmap;
    bitmap.rows = { { 3, 4 } };
    bitmap.glyphHeight = 4;
    struct Case { const char* lineCount; size_t glyphs; int glyphHeight; };
    // The bitmap is 1 + 4 = 5 pixels high. One row gives glyphs 4 high; fifty rows do not fit into
    // 5 pixels.
    const Case cases[] = {
        { "0", 2u, 4 },   // read as one row
        { "-3", 2u, 4 },  // read as one row
        { "50", 0u, 0 },  // more rows than pixel rows: nothing to cut
    };
    int i = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.lineCount);
        Font* font = Load("LINES" + std::to_string(i++), bitmap, { { "font", "ab" }, { "line count", c.lineCount } });
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetGlyphCount(), c.glyphs);
        EXPECT_EQ(font->GetGlyphHeight(), c.glyphHeight);
    }
}

TEST_F(FontTest, CuttingStopsAtTheBitmapsBottom)
{
    // Black markers: reads below the last pixel row would look like markers.
    FontBitmap bitmap;
    // One glyph per row but three characters, so 'c' would need a third row starting at pixel row
    // 12, just below the 12 rows of the bitmap.
    bitmap.rows = { { 3 }, { 3 } };
    bitmap.glyphHeight = 5;
    bitmap.marker = Color32(0, 0, 0);
    bitmap.background = Color32(0, 0, 255);
    Font* font = Load("BOTTOM", bitmap, { { "font", "abc" }, { "line count", "2" } });
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 2u);
    EXPECT_FLOAT_EQ(font->GetGlyph('b').bottomLeftUV.y, 1.0f);
    // 'c' falls back on the (missing) default glyph.
    EXPECT_EQ(font->GetGlyph('c').width, 0);
}
