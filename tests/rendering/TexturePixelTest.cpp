/*
 * Exercises the in-memory pixel operations of Texture: reading, writing, colour keys, alpha masks,
 * blending, flips, turns, resizing and cropping. Small helpers build images whose contents are
 * known in advance, run an operation and turn the result back into raw bytes or a list of red
 * values to compare. Numbering the pixels makes a moved pixel show where it came from. Palette
 * textures get their own builder, because they start with indexes and no pixel bytes, and several
 * tests turn on the moment those bytes come into being. Nothing here draws or uploads a texture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ImageWriters.h"
#include "TestSupport.h"
#include "Texture.h"

namespace
{
    // Copies out the raw pixel bytes in storage order, so a test sees the channel layout itself
    // rather than colours that GetPixelColor has already translated.
    std::vector<uint8_t> Bytes(const Texture& texture)
    {
        // A palette texture has no pixel bytes until something creates them. An empty vector
        // stands for that state, since the pointer range below needs real data.
        if(texture.GetPixelData() == nullptr)
        {
            return {};
        }
        // The cast comes first so that the whole product is computed as size_t rather than in 32
        // bits.
        size_t size = size_t(texture.GetWidth()) * texture.GetHeight() * texture.GetBytesPerPixel();
        return std::vector<uint8_t>(texture.GetPixelData(), texture.GetPixelData() + size);
    }

    // A texture whose pixel bytes are exactly the given ones.
    std::unique_ptr<Texture> Make(uint32_t width, uint32_t height, Texture::Format format, const std::vector<uint8_t>& bytes)
    {
        // The copy has no length check of its own: the list must hold no more than width * height
        // * bytes per pixel, for instance 8 bytes for a 2 x 1 BGRA texture. Writing the bytes
        // directly keeps the setup independent of SetPixelColor, which is itself under test.
        auto texture = std::make_unique<Texture>(width, height, format);
        std::copy(bytes.begin(), bytes.end(), texture->GetPixelData());
        return texture;
    }

    // An RGB texture whose pixel i is (i, 0, 0).
    std::unique_ptr<Texture> Numbered(uint32_t width, uint32_t height)
    {
        // The number is stored in one byte, so it is unique for up to 256 pixels; pixel 256 would
        // read 0 again.
        auto texture = std::make_unique<Texture>(width, height, Texture::Format::RGB);
        for(uint32_t i = 0; i < width * height; ++i)
        {
            texture->SetPixelColor(i, Color32(uint8_t(i), uint8_t(0), uint8_t(0)));
        }
        return texture;
    }

    // Lists the red channel row by row from pixel 0. For an untouched Numbered texture of 3 x 2
    // this is 0 1 2 3 4 5, so after a move each entry names the pixel's old index.
    std::vector<int> Reds(const Texture& texture)
    {
        std::vector<int> reds;
        for(uint32_t i = 0; i < texture.GetWidth() * texture.GetHeight(); ++i)
        {
            reds.push_back(texture.GetPixelColor(i).GetR());
        }
        return reds;
    }

    // A texture read from an 8-bit BMP with a 16-entry grey palette (entry i = level i * 17).
    std::unique_ptr<Texture> PaletteTexture(uint32_t width, uint32_t height, const std::vector<uint8_t>& indexes)
    {
        // The fields are filled by position, so this line depends on their order in BmpImage. The
        // palette starts out empty and the loop below appends its 16 entries.
        BmpImage bmp{ width, height, 8, 1, 40, 0, 16, {}, indexes };
        for(int i = 0; i < 16; ++i)
        {
            // The factor 17 spreads 16 entries over the full byte range: entry 5 is 85 and entry
            // 15 is 255. The three colour channels are equal, so expected values are the same in
            // BGR and RGB order. Indexes passed in must stay below 16.
            uint8_t level = static_cast<uint8_t>(i * 17);
            bmp.palette.insert(bmp.palette.end(), { level, level, level, 0 });
        }
        std::vector<uint8_t> file = WriteBmp(bmp);
        auto texture = std::make_unique<Texture>("MASK.BMP", AssetScope::Manual);
        // Loading leaves the texture with palette data and no pixel bytes, the state that the
        // palette tests start from.
        texture->Load(file.data(), static_cast<uint32_t>(file.size()));
        return texture;
    }

    // Returns what the action prints to standard output, so a test can compare a whole message
    // with its newline, or check that nothing was printed. Build textures outside the action to
    // keep their output out of the result.
    std::string Captured(const std::function<void()>& action)
    {
        StdoutCapture capture;
        action();
        return capture.Stop();
    }
}

TEST(TexturePixelTest, ReadingFollowsTheFormat)
{
    struct Case { Texture::Format format; std::vector<uint8_t> bytes; Color32 expected; };
    const Case cases[] = {
        { Texture::Format::BGR, { 10, 20, 30 }, Color32(30, 20, 10, 255) },
        { Texture::Format::RGB, { 10, 20, 30 }, Color32(10, 20, 30, 255) },
        { Texture::Format::BGRA, { 10, 20, 30, 40 }, Color32(30, 20, 10, 40) },
        { Texture::Format::RGBA, { 10, 20, 30, 40 }, Color32(10, 20, 30, 40) },
    };
    for(const Case& c : cases)
    {
        auto texture = Make(1, 1, c.format, c.bytes);
        // The three-byte formats have no alpha to read and answer 255.
        EXPECT_EQ(texture->GetPixelColor(0, 0), c.expected);
        // Writing maps back to the same bytes.
        texture->SetPixelColor(0, 0, Color32::Black);
        // The black write has already replaced the colour bytes, so a match below has to come from
        // this write and not from what Make stored.
        texture->SetPixelColor(0, 0, c.expected);
        EXPECT_EQ(Bytes(*texture), c.bytes);
    }
}

// A pixel is looked up at y * width + x, and that index alone is compared with the pixel count. A
// column past the width therefore lands in a later row. The row 0x55555556 guards the
// multiplication: times the width 3 it is 0x100000002, which would pass as pixel 2 if cut to 32
// bits.
TEST(TexturePixelTest, OnlyTheCombinedIndexIsRangeChecked)
{
    auto texture = Numbered(3, 2);
    EXPECT_EQ(texture->GetPixelColor(3, 0).GetR(), 3); // (width, 0) is (0, 1)
    EXPECT_EQ(texture->GetPixelColor(0, 2), Color32::Black);
    EXPECT_EQ(texture->GetPixelColor(6), Color32::Black);
    // Large coordinates never wrap around into the image.
    EXPECT_EQ(texture->GetPixelColor(0, 0x55555556u), Color32::Black);
    EXPECT_EQ(texture->GetPixelColor(0xFFFFFFFFu, 0), Color32::Black);

    // Writes follow the same rule as reads: column 4 of a texture 3 wide is index 4, which is (1,
    // 1).
    texture->SetPixelColor(4, 0, Color32(99, 0, 0));
    EXPECT_EQ(texture->GetPixelColor(1, 1).GetR(), 99);
    // Taken after the valid write, so a difference below can only come from the three writes that
    // are out of range.
    std::vector<uint8_t> before = Bytes(*texture);
    texture->SetPixelColor(0, 2, Color32::White);
    texture->SetPixelColor(0, 0x55555556u, Color32::White);
    texture->SetPixelColor(6, Color32::White);
    EXPECT_EQ(Bytes(*texture), before);
}

// A texture made from a name alone has no size and no bytes. Each edit must return without
// allocating: even Resize(4, 4) leaves the width at 0 and the data null.
TEST(TexturePixelTest, TexturesWithoutDataReadBlackAndIgnoreWrites)
{
    Texture empty("EMPTY.BMP", AssetScope::Manual);
    EXPECT_EQ(empty.GetPixelColor(0, 0), Color32::Black);
    empty.SetPixelColor(0, 0, Color32::White);
    empty.SetAllPixelsColor(Color32::White);
    empty.FlipVertically();
    empty.Resize(4, 4);
    empty.Crop(1, 1, false);
    EXPECT_EQ(empty.GetPixelData(), nullptr);
    EXPECT_EQ(empty.GetWidth(), 0u);
    EXPECT_EQ(empty.GetPixelPaletteIndex(0, 0), 0);
}

TEST(TexturePixelTest, SetAllPixelsColorWritesEveryPixel)
{
    auto texture = Make(2, 1, Texture::Format::BGRA, { 0, 0, 0, 0, 0, 0, 0, 0 });
    texture->SetAllPixelsColor(Color32(1, 2, 3, 4));
    // The colour (1, 2, 3, 4) is laid out in the texture's BGRA order, and alpha is written along
    // with the colour.
    EXPECT_EQ(Bytes(*texture), (std::vector<uint8_t>{ 3, 2, 1, 4, 3, 2, 1, 4 }));
}

TEST(TexturePixelTest, PaletteTextureReadsPaletteColoursUntilPixelsAreMade)
{
    auto texture = PaletteTexture(2, 2, { 0, 5, 10, 15 });
    EXPECT_EQ(texture->GetPixelData(), nullptr);
    EXPECT_EQ(texture->GetPixelColor(1, 0), Color32(85, 85, 85, 255));

    // The first write has to create the bytes for the whole image from the palette before it
    // changes one pixel. The other three keep their palette colours: indexes 5, 10 and 15 give 85,
    // 170 and 255.
    texture->SetPixelColor(0, 0, Color32(1, 2, 3));
    ASSERT_NE(texture->GetPixelData(), nullptr);
    EXPECT_EQ(texture->GetFormat(), Texture::Format::BGR);
    EXPECT_EQ(texture->GetBytesPerPixel(), 3);
    EXPECT_EQ(Bytes(*texture), (std::vector<uint8_t>{ 3, 2, 1, 85, 85, 85, 170, 170, 170, 255, 255, 255 }));
    // Palette data stays and keeps answering index queries.
    EXPECT_TRUE(texture->HasPaletteData());
    // The index is still 0 although the pixel is now (1, 2, 3): writing a colour does not update
    // the palette data, so the two can disagree from here on.
    EXPECT_EQ(texture->GetPixelPaletteIndex(0, 0), 0);
    EXPECT_EQ(texture->GetPixelPaletteIndex(1, 1), 15);
}

TEST(TexturePixelTest, PaletteIndexAccess)
{
    auto texture = PaletteTexture(2, 2, { 0, 5, 10, 15 });
    texture->SetPixelPaletteIndex(1, 0, 7);
    EXPECT_EQ(texture->GetPixelPaletteIndex(1, 0), 7);
    // Without pixel bytes the colour is looked up through the index at each read, so the new index
    // shows at once: 7 * 17 = 119.
    EXPECT_EQ(texture->GetPixelColor(1, 0), Color32(119, 119, 119));
    EXPECT_EQ(texture->GetPixelPaletteIndex(2, 0), 10); // into the next row
    // Index 4 of 4 is out of range and answers 0, which is also a valid palette index, so a caller
    // cannot tell the two apart.
    EXPECT_EQ(texture->GetPixelPaletteIndex(0, 2), 0);
    texture->SetPixelPaletteIndex(0, 2, 9);
    EXPECT_EQ(texture->GetPixelPaletteIndex(0, 0), 0);

    // After pixels exist, index changes no longer touch them.
    texture->CreatePixelsFromPaletteData();
    // The pixel was made from index 0 and stays black, although entry 15 is white.
    texture->SetPixelPaletteIndex(0, 0, 15);
    EXPECT_EQ(texture->GetPixelColor(0, 0), Color32(0, 0, 0));

    auto plain = Numbered(2, 2);
    // A texture without palette data ignores index writes and answers 0.
    plain->SetPixelPaletteIndex(0, 0, 3);
    EXPECT_EQ(plain->GetPixelPaletteIndex(0, 0), 0);
}

// Setting the key rewrites alpha for the whole image: pixels whose red, green and blue match get 0
// and the others get 255. The alpha a pixel had before plays no part: the third pixel matches with
// alpha 7, and the second differs by one in blue and goes from 0 to 255.
TEST(TexturePixelTest, TransparentColourKeysOnRgbOnly)
{
    auto texture = Make(3, 1, Texture::Format::RGBA, { 255, 0, 255, 255, 255, 0, 254, 0, 255, 0, 255, 7 });
    texture->SetTransparentColor(Color32(255, 0, 255, 0));
    EXPECT_EQ(Bytes(*texture), (std::vector<uint8_t>{ 255, 0, 255, 0, 255, 0, 254, 255, 255, 0, 255, 0 }));

    // Clearing makes every pixel opaque; the alphas from before the key, 0 and 7, do not come
    // back.
    texture->ClearTransparentColor();
    EXPECT_EQ(Bytes(*texture), (std::vector<uint8_t>{ 255, 0, 255, 255, 255, 0, 254, 255, 255, 0, 255, 255 }));

    // BGRA compares colours, not byte positions.
    auto bgra = Make(1, 1, Texture::Format::BGRA, { 30, 20, 10, 255 });
    // The bytes 30, 20, 10 are the colour (10, 20, 30) in BGRA order, so the key matches.
    bgra->SetTransparentColor(Color32(10, 20, 30));
    EXPECT_EQ(bgra->GetPixelColor(0, 0).GetA(), 0);
}

TEST(TexturePixelTest, TransparentColourNeedsFourBytePixels)
{
    auto rgb = Numbered(2, 1);
    std::vector<uint8_t> before = Bytes(*rgb);
    EXPECT_EQ(Captured([&] { rgb->SetTransparentColor(Color32::Magenta); }),
              "ERROR: transparent color can only be set on 32-bit textures.\n");
    EXPECT_EQ(Captured([&] { rgb->ClearTransparentColor(); }),
              "ERROR: transparent color can only be cleared on 32-bit textures.\n");
    EXPECT_EQ(Bytes(*rgb), before);
    // A palette texture is refused too, unlike in ApplyAlphaChannel, which creates its pixels
    // first.
    auto palette = PaletteTexture(1, 1, { 0 });
    EXPECT_EQ(Captured([&] { palette->SetTransparentColor(Color32::Magenta); }),
              "ERROR: transparent color can only be set on 32-bit textures.\n");
}

TEST(TexturePixelTest, AlphaChannelFromAGreyPaletteMask)
{
    auto texture = std::make_unique<Texture>(4, 4, Color32(10, 20, 30), Texture::Format::BGR);
    std::vector<uint8_t> indexes;
    // One pixel for each palette entry, so that all 16 grey levels are tried as alpha.
    for(uint8_t i = 0; i < 16; ++i)
    {
        indexes.push_back(i);
    }
    auto mask = PaletteTexture(4, 4, indexes);
    std::string output = Captured([&] { texture->ApplyAlphaChannel(*mask); });
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(texture->GetFormat(), Texture::Format::BGRA);
    EXPECT_EQ(texture->GetBytesPerPixel(), 4);
    EXPECT_EQ(texture->GetRenderType(), Texture::RenderType::Translucent);
    for(uint32_t i = 0; i < 16; ++i)
    {
        // Alpha is the grey level of the palette entry and not the index itself: index 3 gives 51
        // and index 15 gives 255.
        EXPECT_EQ(texture->GetPixelColor(i), Color32(10, 20, 30, int(i * 17)));
    }
}

TEST(TexturePixelTest, AlphaChannelFromColourTextures)
{
    auto rgb = std::make_unique<Texture>(2, 1, Color32(1, 2, 3), Texture::Format::RGB);
    // The colour bytes 0 and 200 differ from the alphas 9 and 77 to show that a texture with its
    // own alpha channel supplies that channel, not its brightness as a palette mask does.
    auto alpha = Make(2, 1, Texture::Format::RGBA, { 0, 0, 0, 9, 200, 200, 200, 77 });
    rgb->ApplyAlphaChannel(*alpha);
    EXPECT_EQ(rgb->GetFormat(), Texture::Format::RGBA);
    EXPECT_EQ(Bytes(*rgb), (std::vector<uint8_t>{ 1, 2, 3, 9, 1, 2, 3, 77 }));

    // A three-byte alpha texture reads as opaque.
    auto rgba = Make(2, 1, Texture::Format::RGBA, { 1, 1, 1, 0, 2, 2, 2, 0 });
    rgba->ApplyAlphaChannel(*Numbered(2, 1));
    EXPECT_EQ(Bytes(*rgba), (std::vector<uint8_t>{ 1, 1, 1, 255, 2, 2, 2, 255 }));

    // A palette texture gets pixels made from the palette first.
    auto palette = PaletteTexture(2, 1, { 3, 4 });
    // Indexes 3 and 4 become grey 51 and 68, and the result is BGRA because pixels made from a
    // palette are BGR.
    palette->ApplyAlphaChannel(*alpha);
    EXPECT_EQ(palette->GetFormat(), Texture::Format::BGRA);
    EXPECT_EQ(Bytes(*palette), (std::vector<uint8_t>{ 51, 51, 51, 9, 68, 68, 68, 77 }));
}

// A refusal has to come before any change, so format, bytes and render type are all checked to be
// as they were.
TEST(TexturePixelTest, AlphaChannelRefusals)
{
    auto texture = std::make_unique<Texture>(4, 4, Color32(10, 20, 30), Texture::Format::BGR);
    std::vector<uint8_t> before = Bytes(*texture);
    auto wrongSize = std::make_unique<Texture>(4, 5, Texture::Format::RGBA);
    EXPECT_EQ(Captured([&] { texture->ApplyAlphaChannel(*wrongSize); }),
              "Can't apply alpha texture! Width and height do not match.\n");
    EXPECT_EQ(texture->GetFormat(), Texture::Format::BGR);
    EXPECT_EQ(Bytes(*texture), before);
    EXPECT_EQ(texture->GetRenderType(), Texture::RenderType::Opaque);

    Texture empty("E.BMP", AssetScope::Manual);
    Texture emptyAlpha("F.BMP", AssetScope::Manual);
    // Both textures are 0 x 0, so their sizes match and the check for missing pixel data is the
    // one reached.
    EXPECT_EQ(Captured([&] { empty.ApplyAlphaChannel(emptyAlpha); }),
              "Can't apply alpha texture! No pixel data exists.\n");
    EXPECT_EQ(empty.GetRenderType(), Texture::RenderType::Opaque);
}

// Each colour byte is weighed by the source alpha out of 255, and the fraction is dropped. At
// alpha 128, 200 over 0 gives 100, and 0 over 100 keeps 100 * 127 / 255 = 49.8, stored as 49. The
// destination's alpha of 33 survives in each case. A three-byte source counts as opaque except for
// exact magenta, which leaves the destination alone; (255, 1, 254) is close to it and is still
// drawn.
TEST(TexturePixelTest, BlendWeighsByAlphaAndSkipsTheColourKey)
{
    struct Case
    {
        const char* name;
        Texture::Format sourceFormat;
        std::vector<uint8_t> source;
        std::vector<uint8_t> destination;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        { "alpha 128", Texture::Format::RGBA, { 200, 100, 0, 128 }, { 0, 0, 100, 33 }, { 100, 50, 49, 33 } },
        { "alpha 255", Texture::Format::RGBA, { 200, 100, 0, 255 }, { 0, 0, 100, 33 }, { 200, 100, 0, 33 } },
        { "alpha 0", Texture::Format::RGBA, { 200, 100, 0, 0 }, { 5, 6, 7, 33 }, { 5, 6, 7, 33 } },
        { "magenta key", Texture::Format::RGB, { 255, 0, 255 }, { 5, 6, 7, 33 }, { 5, 6, 7, 33 } },
        { "opaque three bytes", Texture::Format::RGB, { 255, 1, 254 }, { 5, 6, 7, 33 }, { 255, 1, 254, 33 } },
        // Bytes blend by position, whatever the formats say.
        { "formats ignored", Texture::Format::BGR, { 1, 2, 3 }, { 5, 6, 7, 33 }, { 1, 2, 3, 33 } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto source = Make(1, 1, c.sourceFormat, c.source);
        auto destination = Make(1, 1, Texture::Format::RGBA, c.destination);
        Texture::BlendPixels(*source, *destination, 0, 0);
        EXPECT_EQ(Bytes(*destination), c.expected);
    }
}

TEST(TexturePixelTest, BlendClipsToBothTextures)
{
    auto source = std::make_unique<Texture>(4, 4, Color32(9, 9, 9, 255), Texture::Format::RGBA);
    auto destination = Numbered(3, 3);
    // At (2, 1) only column 2 of rows 1 and 2 overlaps the 3 x 3 destination, which changes pixels
    // 5 and 8.
    Texture::BlendPixels(*source, *destination, 2, 1);
    EXPECT_EQ(Reds(*destination), (std::vector<int>{ 0, 1, 2, 3, 4, 9, 6, 7, 9 }));

    // A source rectangle: columns 1-2 of row 3 only (the height runs off the source).
    auto source2 = Numbered(4, 4);
    auto destination2 = std::make_unique<Texture>(3, 3, Color32(50, 50, 50), Texture::Format::RGB);
    // The source pixels are 3 * 4 + 1 = 13 and 14. They land in the first row, and the rest keeps
    // 50.
    Texture::BlendPixels(*source2, 1, 3, 2, 5, *destination2, 0, 0);
    EXPECT_EQ(Reds(*destination2), (std::vector<int>{ 13, 14, 50, 50, 50, 50, 50, 50, 50 }));
}

// Each call starts exactly one past the last column or row, so clipping leaves nothing to copy.
// The opaque white source would show up against the numbered pixels if even one were written.
TEST(TexturePixelTest, BlendOutsideEitherTextureDoesNothing)
{
    auto source = std::make_unique<Texture>(2, 2, Color32::White, Texture::Format::RGBA);
    auto destination = Numbered(2, 2);
    std::vector<uint8_t> before = Bytes(*destination);
    Texture::BlendPixels(*source, 2, 0, 1, 1, *destination, 0, 0);
    Texture::BlendPixels(*source, 0, 2, 1, 1, *destination, 0, 0);
    Texture::BlendPixels(*source, *destination, 2, 0);
    Texture::BlendPixels(*source, *destination, 0, 2);
    EXPECT_EQ(Bytes(*destination), before);
}

TEST(TexturePixelTest, BlendFromAndOntoPaletteTextures)
{
    auto destination = PaletteTexture(2, 1, { 0, 15 });
    auto source = Make(1, 1, Texture::Format::RGBA, { 100, 100, 100, 255 });
    // The destination's pixels are created from the palette before blending; otherwise the first
    // pixel, which the blend does not cover, would have no value.
    Texture::BlendPixels(*source, *destination, 1, 0);
    EXPECT_EQ(destination->GetFormat(), Texture::Format::BGR);
    EXPECT_EQ(Bytes(*destination), (std::vector<uint8_t>{ 0, 0, 0, 100, 100, 100 }));

    auto paletteSource = PaletteTexture(1, 1, { 3 });
    auto plain = Numbered(1, 1);
    Texture::BlendPixels(*paletteSource, *plain, 0, 0);
    EXPECT_EQ(Bytes(*plain), (std::vector<uint8_t>{ 51, 51, 51 }));
}

// Odd sizes check that the middle row or column stays in place, and 1 x 1 that a flip with nothing
// to swap changes nothing.
TEST(TexturePixelTest, Flips)
{
    struct Case { uint32_t width; uint32_t height; bool vertical; std::vector<int> expected; };
    const Case cases[] = {
        { 3, 2, true, { 3, 4, 5, 0, 1, 2 } },
        { 3, 3, true, { 6, 7, 8, 3, 4, 5, 0, 1, 2 } },
        { 3, 2, false, { 2, 1, 0, 5, 4, 3 } },
        { 4, 1, false, { 3, 2, 1, 0 } },
        { 1, 1, false, { 0 } },
    };
    for(const Case& c : cases)
    {
        auto texture = Numbered(c.width, c.height);
        c.vertical ? texture->FlipVertically() : texture->FlipHorizontally();
        EXPECT_EQ(Reds(*texture), c.expected);
    }
    // Four different bytes per pixel show that whole pixels change places, alpha included, with
    // the byte order inside them kept.
    auto rgba = Make(2, 1, Texture::Format::RGBA, { 1, 2, 3, 4, 5, 6, 7, 8 });
    rgba->FlipHorizontally();
    EXPECT_EQ(Bytes(*rgba), (std::vector<uint8_t>{ 5, 6, 7, 8, 1, 2, 3, 4 }));
}

TEST(TexturePixelTest, QuarterTurns)
{
    // 0 1 2      clockwise: 6 3 0     counter-clockwise: 2 5 8
    // 3 4 5                 7 4 1                        1 4 7
    // 6 7 8                 8 5 2                        0 3 6
    auto clockwise = Numbered(3, 3);
    clockwise->RotateClockwise();
    EXPECT_EQ(Reds(*clockwise), (std::vector<int>{ 6, 3, 0, 7, 4, 1, 8, 5, 2 }));
    auto counter = Numbered(3, 3);
    counter->RotateCounterclockwise();
    EXPECT_EQ(Reds(*counter), (std::vector<int>{ 2, 5, 8, 1, 4, 7, 0, 3, 6 }));

    // Non-square textures turn too, exchanging width and height.
    auto wide = Numbered(3, 2); // 0 1 2 / 3 4 5
    // Each new row is an old column read from the bottom up: the first column, 0 over 3, becomes 3
    // 0. The counter-clockwise turn below reads columns from the top down, starting with the last,
    // so its first row is 2 5.
    wide->RotateClockwise();
    EXPECT_EQ(wide->GetWidth(), 2u);
    EXPECT_EQ(wide->GetHeight(), 3u);
    EXPECT_EQ(Reds(*wide), (std::vector<int>{ 3, 0, 4, 1, 5, 2 }));
    auto wide2 = Numbered(3, 2);
    wide2->RotateCounterclockwise();
    EXPECT_EQ(Reds(*wide2), (std::vector<int>{ 2, 5, 1, 4, 0, 3 }));
}

TEST(TexturePixelTest, ResizeResamples)
{
    auto uniform = std::make_unique<Texture>(2, 2, Color32(40, 80, 120, 200), Texture::Format::RGBA);
    uniform->Resize(5, 3);
    EXPECT_EQ(uniform->GetWidth(), 5u);
    EXPECT_EQ(uniform->GetHeight(), 3u);
    // Resampling one solid colour must give that colour back at any size; the tolerance of 1
    // allows for rounding in the filter.
    for(uint32_t i = 0; i < 15; ++i)
    {
        Color32 c = uniform->GetPixelColor(i);
        EXPECT_NEAR(c.GetR(), 40, 1);
        EXPECT_NEAR(c.GetG(), 80, 1);
        EXPECT_NEAR(c.GetB(), 120, 1);
        EXPECT_NEAR(c.GetA(), 200, 1);
    }
    EXPECT_EQ(uniform->GetDirtyFlags(),
              Texture::DirtyFlags::Pixels | Texture::DirtyFlags::Mipmaps | Texture::DirtyFlags::Sampling);

    // Left half black, right half white: halving keeps the sides apart.
    auto halves = std::make_unique<Texture>(8, 2, Color32::Black, Texture::Format::RGB);
    for(uint32_t y = 0; y < 2; ++y)
    {
        for(uint32_t x = 4; x < 8; ++x)
        {
            halves->SetPixelColor(x, y, Color32::White);
        }
    }
    halves->Resize(4, 1);
    EXPECT_EQ(halves->GetBytesPerPixel(), 3);
    // The outermost pixels are compared with some slack, because the filter may mix in a little of
    // the other half.
    EXPECT_LT(halves->GetPixelColor(0, 0).GetR(), 20);
    EXPECT_GT(halves->GetPixelColor(3, 0).GetR(), 235);
}

// Colours can be resampled but indexes cannot be averaged into meaningful ones, so resizing keeps
// the pixels and drops the palette data. The indexes used here start at 1, so the 0 read at the
// end cannot be a leftover.
TEST(TexturePixelTest, ResizeDropsPaletteDataItCannotFollow)
{
    auto texture = PaletteTexture(2, 2, { 1, 2, 3, 4 });
    texture->CreatePixelsFromPaletteData();
    texture->Resize(4, 4);
    EXPECT_FALSE(texture->HasPaletteData());
    EXPECT_EQ(texture->GetPixelPaletteIndex(3, 3), 0);
}

TEST(TexturePixelTest, CropKeepsTheRectangle)
{
    auto texture = std::make_unique<Texture>(640, 480, Texture::Format::RGB);
    for(uint32_t y = 0; y < 480; ++y)
    {
        for(uint32_t x = 0; x < 640; ++x)
        {
            // Each pixel encodes its own position: the low bytes of x and y go to red and green,
            // and their high bits share blue, x in the lower half and y in the upper. A cropped
            // pixel thus tells exactly where it was.
            texture->SetPixelColor(x, y, Color32(uint8_t(x & 0xFF), uint8_t(y & 0xFF), uint8_t((x >> 8) | (y >> 8) << 4)));
        }
    }
    // The flag centres the rectangle, which starts at (640 - 160) / 2 = 240 and (480 - 120) / 2 =
    // 180. The last pixel comes from (399, 299), which is stored as (143, 43, 17).
    texture->Crop(160, 120, true);
    ASSERT_EQ(texture->GetWidth(), 160u);
    ASSERT_EQ(texture->GetHeight(), 120u);
    EXPECT_EQ(texture->GetPixelColor(0, 0), Color32(240, 180, 0));
    EXPECT_EQ(texture->GetPixelColor(159, 119), Color32(399 & 0xFF, 299 & 0xFF, (399 >> 8) | (299 >> 8) << 4));
    EXPECT_EQ(texture->GetDirtyFlags(),
              Texture::DirtyFlags::Pixels | Texture::DirtyFlags::Mipmaps | Texture::DirtyFlags::Sampling);

    auto corner = Numbered(4, 4);
    // Without centring the rectangle starts at the top left. The four-argument form below takes x,
    // y, width and height, so it keeps columns 1 to 3 of row 2.
    corner->Crop(2, 2, false);
    EXPECT_EQ(Reds(*corner), (std::vector<int>{ 0, 1, 4, 5 }));
    auto inner = Numbered(4, 4);
    inner->Crop(1, 2, 3, 1);
    EXPECT_EQ(Reds(*inner), (std::vector<int>{ 9, 10, 11 }));
}

TEST(TexturePixelTest, CropIsClippedToTheTexture)
{
    auto overhang = Numbered(4, 4);
    // From (2, 3) only two columns and one row remain, so the requested 5 x 5 becomes 2 x 1.
    overhang->Crop(2, 3, 5, 5);
    EXPECT_EQ(overhang->GetWidth(), 2u);
    EXPECT_EQ(Reds(*overhang), (std::vector<int>{ 14, 15 }));

    auto larger = Numbered(4, 4);
    // The width of 10 is cut to 4 and the height is centred as usual: (4 - 2) / 2 = 1 keeps rows 1
    // and 2.
    larger->Crop(10, 2, true);
    EXPECT_EQ(larger->GetWidth(), 4u);
    EXPECT_EQ(Reds(*larger), (std::vector<int>{ 4, 5, 6, 7, 8, 9, 10, 11 }));

    auto outside = Numbered(4, 4);
    // Column 4 lies just past the edge, so nothing would remain; the texture keeps its size
    // instead of becoming empty.
    outside->Crop(4, 0, 2, 2);
    EXPECT_EQ(outside->GetWidth(), 4u);
    EXPECT_EQ(outside->GetHeight(), 4u);
}

TEST(TexturePixelTest, CropCarriesPaletteIndexes)
{
    auto texture = PaletteTexture(3, 2, { 1, 2, 3, 4, 5, 6 });
    texture->CreatePixelsFromPaletteData();
    // Pixels and indexes are cropped by the same rectangle, leaving indexes 2 3 over 5 6. At (1,
    // 1) both must agree: index 6 and grey 6 * 17 = 102.
    texture->Crop(1, 0, 2, 2);
    EXPECT_EQ(texture->GetPixelPaletteIndex(0, 0), 2);
    EXPECT_EQ(texture->GetPixelPaletteIndex(1, 1), 6);
    EXPECT_EQ(texture->GetPixelColor(1, 1), Color32(102, 102, 102));
}

TEST(TexturePixelTest, SamplingSettersMarkWhatChanged)
{
    struct Case { std::function<void(Texture&)> change; Texture::DirtyFlags flags; };
    const Case cases[] = {
        { [](Texture& t) { t.SetFilterMode(Texture::FilterMode::Trilinear); }, Texture::DirtyFlags::Sampling },
        { [](Texture& t) { t.SetWrapMode(Texture::WrapMode::Clamp); }, Texture::DirtyFlags::Sampling },
        { [](Texture& t) { t.SetMipmaps(true); }, Texture::DirtyFlags::Mipmaps },
        { [](Texture& t) { t.AddDirtyFlags(Texture::DirtyFlags::Mipmaps | Texture::DirtyFlags::Sampling); },
          Texture::DirtyFlags::Mipmaps | Texture::DirtyFlags::Sampling },
    };
    for(const Case& c : cases)
    {
        // A fresh texture for each case keeps flags from piling up. It starts with Pixels set, so
        // the expected value is that flag plus what the setter adds.
        Texture texture("T.BMP", AssetScope::Manual);
        c.change(texture);
        EXPECT_EQ(texture.GetDirtyFlags(), Texture::DirtyFlags::Pixels | c.flags);
    }
    Texture texture("T.BMP", AssetScope::Manual);
    texture.SetFilterMode(Texture::FilterMode::Bilinear);
    texture.SetWrapMode(Texture::WrapMode::Clamp);
    texture.SetMipmaps(true);
    EXPECT_EQ(texture.GetFilterMode(), Texture::FilterMode::Bilinear);
    EXPECT_EQ(texture.GetWrapMode(), Texture::WrapMode::Clamp);
    EXPECT_TRUE(texture.GetMipmaps());
}

TEST(TexturePixelTest, WhiteIsNotTheColourKey)
{
    // White has the same red and blue as the magenta key and differs in green alone, so a key test
    // that left out green would skip this pixel.
    auto source = Make(1, 1, Texture::Format::RGB, { 255, 255, 255 });
    auto destination = Make(1, 1, Texture::Format::RGB, { 1, 2, 3 });
    Texture::BlendPixels(*source, *destination, 0, 0);
    EXPECT_EQ(Bytes(*destination), (std::vector<uint8_t>{ 255, 255, 255 }));
}
