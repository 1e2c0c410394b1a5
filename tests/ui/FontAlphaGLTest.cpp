#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetManager.h"
#include "Font.h"
#include "FontWriter.h"
#include "ImageWriters.h"
#include "Texture.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIGLTestSupport.h"
#include "UITestSupport.h"

namespace
{
    // Glyph cells 8 wide: ink in the left four columns, black in the right four.
    constexpr uint32_t kCell = 8;

    // Fonts with an alpha channel, drawn by a label over a blue image.
    class FontAlphaGLTest : public UICanvasWindowTest
    {
    protected:
        static Color32 At(const Texture& frame, int x, int y)
        {
            return frame.GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(kSize - 1 - y));
        }

        // A one-row font bitmap of the given width, filled with glyphs; its first two
        // glyphs are 'a' and 'b', its last two 'y' and 'z'. Its alpha channel is an 8-bit
        // grey image (grey: true) or a 24-bit copy of the bitmap, white ink on black.
        void WriteFont(const std::string& name, uint32_t width, bool grey, const std::string& bitmapName = std::string())
        {
            const int count = static_cast<int>((width - 2) / kCell);
            FontBitmap bitmap = MakeMonoFontBitmap(count, static_cast<int>(kCell), 12);
            bitmap.width = width;
            BmpImage image = MakeFontBitmap(bitmap);
            std::vector<uint8_t> mask(size_t(image.width) * image.height);
            for(uint32_t y = 0; y < image.height; ++y)
            {
                for(uint32_t x = 0; x < image.width; ++x)
                {
                    const size_t at = size_t(y) * image.width + x;
                    if(y > 0 && x > 0 && (x - 1) % kCell >= kCell / 2)
                    {
                        image.pixels[at * 3] = image.pixels[at * 3 + 1] = image.pixels[at * 3 + 2] = 0;
                    }
                    mask[at] = image.pixels[at * 3 + 1] == 255 ? 255 : 0;
                }
            }
            const std::vector<uint8_t> bmp = WriteBmp(image);
            const std::vector<uint8_t> alpha = grey ? WriteIndexedBmp(image.width, image.height, mask) : bmp;
            const std::string bitmapFile = bitmapName.empty() ? name : bitmapName;
            mFolder.Dir().Write("Assets/" + bitmapFile + ".BMP", bmp.data(), bmp.size());
            mFolder.Dir().Write("Assets/" + name + "_ALPHA.BMP", alpha.data(), alpha.size());

            std::string characters(static_cast<size_t>(count), '.');
            characters[0] = 'a';
            characters[1] = 'b';
            characters[characters.size() - 2] = 'y';
            characters[characters.size() - 1] = 'z';
            std::vector<std::pair<std::string, std::string>> keys = { { "font", characters }, { "alpha channel", name + "_ALPHA" } };
            if(!bitmapName.empty())
            {
                keys.push_back({ "bitmap name", bitmapName });
            }
            mFolder.Write("Assets/" + name + ".FON", WriteFontText(keys));
        }

        void MakeBlueBackground()
        {
            UIImage* image = UITest::MakeChildOf("Back", mCanvas->GetOwner(), 0, 0, kSize, kSize)->AddComponent<UIImage>();
            image->SetTexture(MakeTexture(4, 4, Color32::Blue));
            image->GetRectTransform()->SetSizeDelta(kSize, kSize);
        }

        UILabel* MakeLabel()
        {
            UILabel* label = UITest::MakeChildOf("Label", mCanvas->GetOwner(), 4, 20, 56, 16)->AddComponent<UILabel>();
            label->SetColor(Color32::Red);
            return label;
        }

        // The label's first glyph: ink at column 6, the glyph's black at column 10.
        struct Glyph
        {
            Color32 ink;
            Color32 black;
        };
        static Glyph FirstGlyph(const Texture& frame)
        {
            return { At(frame, 6, 26), At(frame, 10, 26) };
        }

        // The label in red with the font and text, drawn; its first glyph in the frame.
        void DrawFirstGlyph(UILabel* label, Font* font, const char* text, Glyph& glyph)
        {
            label->SetFont(font);
            label->SetColor(Color32::Red);
            label->SetText(text);
            std::unique_ptr<Texture> frame = DrawFrame();
            ASSERT_NE(frame, nullptr);
            glyph = FirstGlyph(*frame);
        }
    };
}

// Black under a grey alpha channel is clear at every bitmap width, on both sides of 1024
// and for glyphs at either end of the bitmap.
TEST_F(FontAlphaGLTest, GreyAlphaChannelClearsTheBlackAtEveryWidth)
{
    const uint32_t widths[] = { 66, 1009, 1023, 1024, 1025, 1093, 2051 };
    for(uint32_t width : widths)
    {
        WriteFont("W" + std::to_string(width), width, true);
    }
    mFolder.InitAssets();
    MakeBlueBackground();
    UILabel* label = MakeLabel();
    for(uint32_t width : widths)
    {
        Font* font = gAssetManager.LoadFont("W" + std::to_string(width), AssetScope::Global);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->GetTexture(), nullptr);
        EXPECT_EQ(font->GetTexture()->GetWidth(), width);
        for(const char* text : { "ab", "yz" })
        {
            Glyph glyph;
            ASSERT_NO_FATAL_FAILURE(DrawFirstGlyph(label, font, text, glyph));
            EXPECT_TRUE(Near(glyph.ink, Color32::Red)) << width << " " << text << ": " << glyph.ink;
            EXPECT_TRUE(Near(glyph.black, Color32::Blue)) << width << " " << text << ": " << glyph.black;
        }
    }
}

// An alpha channel without a palette gives its own alpha, which a 24-bit image has at 255
// everywhere: the black stays opaque. Font art needs a grey palette image for its mask.
TEST_F(FontAlphaGLTest, ColourAlphaChannelKeepsTheBlackOpaque)
{
    WriteFont("COLOUR", 66, false);
    mFolder.InitAssets();
    MakeBlueBackground();
    UILabel* label = MakeLabel();
    Font* font = gAssetManager.LoadFont("COLOUR", AssetScope::Global);
    ASSERT_NE(font, nullptr);
    Glyph glyph;
    ASSERT_NO_FATAL_FAILURE(DrawFirstGlyph(label, font, "ab", glyph));
    EXPECT_TRUE(Near(glyph.ink, Color32::Red)) << glyph.ink;
    EXPECT_TRUE(Near(glyph.black, Color32::Black)) << glyph.black;
}

// A bitmap already drawn as a plain image before a font gives it its alpha channel: the
// font's label still draws the black clear.
TEST_F(FontAlphaGLTest, BitmapDrawnBeforeTheFontTakesItsAlphaChannel)
{
    WriteFont("LATE", 66, true, "LATE_BITMAP");
    mFolder.InitAssets();
    MakeBlueBackground();
    Texture* bitmap = gAssetManager.LoadTexture("LATE_BITMAP", AssetScope::Global);
    ASSERT_NE(bitmap, nullptr);
    UIImage* plain = UITest::MakeChildOf("Plain", mCanvas->GetOwner(), 0, 48, 16, 16)->AddComponent<UIImage>();
    plain->SetTexture(bitmap);
    ASSERT_NE(DrawFrame(), nullptr);
    plain->SetEnabled(false);

    Font* font = gAssetManager.LoadFont("LATE", AssetScope::Global);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetTexture(), bitmap);
    UILabel* label = MakeLabel();
    Glyph glyph;
    ASSERT_NO_FATAL_FAILURE(DrawFirstGlyph(label, font, "ab", glyph));
    EXPECT_TRUE(Near(glyph.ink, Color32::Red)) << glyph.ink;
    EXPECT_TRUE(Near(glyph.black, Color32::Blue)) << glyph.black;
}
