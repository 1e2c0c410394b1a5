/*
 * Loads images built in memory into Texture objects and checks the pixels, format, render type and
 * printed messages, then checks that Texture writes BMP and PNG files back correctly. Most load
 * tests build a file with WriteBmp, WriteTexture16 or PNG::Encode, pass it to LoadBytes, and
 * compare the captured output and the resulting pixels with values worked out by hand. The write
 * tests save into a temporary directory, then read header fields at fixed offsets with U32 and U16
 * or load the file again. Pixel lists given to the writers are top row first, so the comparisons
 * also check the bottom-up row order of BMP files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BinaryReader.h"
#include "ImageWriters.h"
#include "PNG.h"
#include "TestSupport.h"
#include "Texture.h"

namespace
{
    // Pairs a texture with the text printed while it loaded, so a test can check both the result
    // and the message, or that nothing was printed.
    struct Loaded
    {
        std::unique_ptr<Texture> texture;
        std::string output;
    };

    // Loads raw bytes as a texture and captures stdout during the Load call. The name stays
    // TEST.BMP even for PNG and 16-bit data, so the tests rely on the format being picked from the
    // content. An empty vector passes size 0 and possibly a null pointer.
    Loaded LoadBytes(const std::vector<uint8_t>& data)
    {
        Loaded loaded;
        loaded.texture = std::make_unique<Texture>("TEST.BMP", AssetScope::Manual);
        StdoutCapture capture;
        loaded.texture->Load(data.data(), static_cast<uint32_t>(data.size()));
        loaded.output = capture.Stop();
        return loaded;
    }

    // Copies the pixel buffer out so that it can be compared with a vector. The null check matters
    // because a refused or palette-only texture can have a non-zero size and no pixel data;
    // building the range from a null pointer would then be invalid.
    std::vector<uint8_t> Bytes(const Texture& texture)
    {
        size_t size = size_t(texture.GetWidth()) * texture.GetHeight() * texture.GetBytesPerPixel();
        if(texture.GetPixelData() == nullptr)
        {
            return {};
        }
        return std::vector<uint8_t>(texture.GetPixelData(), texture.GetPixelData() + size);
    }

    // Reads a little-endian value from file bytes held in a string. Each char goes through uint8_t
    // first, since a signed char such as 0xFF would otherwise extend its sign over the higher
    // bits. The top byte is widened to uint32_t before the shift so it does not overflow int.
    // There is no bounds check: the string must hold at least at + 4 bytes.
    uint32_t U32(const std::string& bytes, size_t at)
    {
        return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
               uint32_t(uint8_t(bytes[at + 3])) << 24;
    }

    uint16_t U16(const std::string& bytes, size_t at)
    {
        return static_cast<uint16_t>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
    }

    // A 16-entry grey palette (entry i has level i * 17).
    std::vector<uint8_t> GreyPalette16()
    {
        std::vector<uint8_t> palette;
        for(int i = 0; i < 16; ++i)
        {
            // The factor 17 spreads 16 entries evenly over the full range, since 15 * 17 = 255.
            uint8_t level = static_cast<uint8_t>(i * 17);
            palette.insert(palette.end(), { level, level, level, 0 });
        }
        return palette;
    }
}

// ---- the compressed 16-bit format

TEST(TextureLoadTest, Texture16ChannelsWidenByTheFloatFormula)
{
    struct Case { uint16_t value; Color32 expected; };
    const Case cases[] = {
        { Rgb565(0, 0, 0), Color32(0, 0, 0) },
        { Rgb565(31, 63, 31), Color32(255, 255, 255) },
        { Rgb565(16, 0, 0), Color32(131, 0, 0) },
        { Rgb565(0, 32, 0), Color32(0, 129, 0) },
        { Rgb565(0, 0, 16), Color32(0, 0, 131) },
        { Rgb565(1, 1, 1), Color32(8, 4, 8) },
        { Rgb565(30, 62, 30), Color32(246, 250, 246) },
    };
    std::vector<uint16_t> pixels;
    for(const Case& c : cases)
    {
        pixels.push_back(c.value);
    }
    // All cases sit in one row, so the pixel index is also the case index.
    Loaded loaded = LoadBytes(WriteTexture16(static_cast<uint16_t>(pixels.size()), 1, pixels));
    const Texture& texture = *loaded.texture;
    ASSERT_EQ(texture.GetWidth(), pixels.size());
    EXPECT_EQ(texture.GetFormat(), Texture::Format::RGB);
    EXPECT_EQ(texture.GetBytesPerPixel(), 3);
    for(size_t i = 0; i < pixels.size(); ++i)
    {
        EXPECT_EQ(texture.GetPixelColor(static_cast<uint32_t>(i), 0), cases[i].expected) << "pixel " << i;
    }
    EXPECT_TRUE(loaded.output.empty());
}

// The colour key only changes the render type: the magenta bytes remain in the pixel data as 255,
// 0, 255.
TEST(TextureLoadTest, Texture16MagentaIsColourKeyedAndWhiteIsOpaque)
{
    Loaded magenta = LoadBytes(WriteTexture16(2, 2, std::vector<uint16_t>(4, Rgb565(31, 0, 31))));
    EXPECT_EQ(magenta.texture->GetRenderType(), Texture::RenderType::AlphaTest);
    EXPECT_EQ(Bytes(*magenta.texture), (std::vector<uint8_t>{ 255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255 }));

    Loaded white = LoadBytes(WriteTexture16(2, 2, std::vector<uint16_t>(4, 0xFFFF)));
    EXPECT_EQ(white.texture->GetRenderType(), Texture::RenderType::Opaque);
    EXPECT_EQ(white.texture->GetPixelColor(1, 1), Color32::White);
}

TEST(TextureLoadTest, Texture16OddWidthRowsCarryPadding)
{
    // Both widths give a 24-byte file: width 3 has 6 data bytes and 2 padding bytes per row, width
    // 4 has 8 data bytes and no padding. The size alone cannot show a padding mistake, so the
    // pixels are checked too.
    for(uint16_t width : { 3, 4 })
    {
        SCOPED_TRACE(width);
        std::vector<uint16_t> pixels;
        for(int i = 0; i < width * 2; ++i)
        {
            // The red level is the pixel's index, at most 7 here, so it fits the 5-bit channel and
            // a shifted row shows up as wrong values.
            pixels.push_back(Rgb565(static_cast<unsigned>(i), 0, 0));
        }
        std::vector<uint8_t> file = WriteTexture16(width, 2, pixels);
        EXPECT_EQ(file.size(), 8u + 2u * (width * 2u + (width % 2 ? 2u : 0u)));
        Loaded loaded = LoadBytes(file);
        ASSERT_EQ(loaded.texture->GetHeight(), 2u);
        // Rows are top first and not flipped; the second row starts after the padding.
        for(int i = 0; i < width * 2; ++i)
        {
            // Repeats the widening formula in float so the truncation matches the loader's.
            uint8_t red = static_cast<uint8_t>(static_cast<float>(i) * 255.0f / 31.0f);
            EXPECT_EQ(loaded.texture->GetPixelColor(static_cast<uint32_t>(i % width), static_cast<uint32_t>(i / width)).GetR(), red);
        }
    }
}

TEST(TextureLoadTest, Texture16WithWrongSecondMagicIsRefused)
{
    // The last argument replaces the second identifier. The pixel data is valid, so the identifier
    // is the only reason for the refusal.
    Loaded loaded = LoadBytes(WriteTexture16(2, 2, std::vector<uint16_t>(4, 0xFFFF), 0x1234));
    EXPECT_EQ(loaded.output, "BMP file does not have correct identifier!\n");
    EXPECT_EQ(loaded.texture->GetWidth(), 0u);
    EXPECT_EQ(loaded.texture->GetPixelData(), nullptr);
}

TEST(TextureLoadTest, Texture16ThatEndsEarlyGivesAnEmptyTexture)
{
    std::vector<uint8_t> file = WriteTexture16(4, 4, std::vector<uint16_t>(16, 0xFFFF));
    // The cuts fall inside the 8-byte header, right after it, and one byte before the end of the
    // 40-byte file. Unlike BMP row padding, that last byte belongs to a pixel.
    for(size_t keep : { size_t(6), size_t(8), file.size() - 1 })
    {
        SCOPED_TRACE(keep);
        Loaded loaded = LoadBytes(std::vector<uint8_t>(file.begin(), file.begin() + keep));
        EXPECT_EQ(loaded.output, "Texture: image data is truncated.\n");
        EXPECT_EQ(loaded.texture->GetWidth(), 0u);
        EXPECT_EQ(loaded.texture->GetHeight(), 0u);
        EXPECT_EQ(loaded.texture->GetPixelData(), nullptr);
    }
    // A header claiming the largest size over a few bytes is refused before allocating.
    std::vector<uint8_t> huge = WriteTexture16(0, 0, {});
    // These bytes hold the two 16-bit sizes, so the header claims 65535 x 65535. At 3 bytes per
    // pixel that is about 12.9 billion bytes, more than a 32-bit size can hold.
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
    Loaded loaded = LoadBytes(huge);
    EXPECT_NE(loaded.output.find("too large"), std::string::npos);
    EXPECT_EQ(loaded.texture->GetPixelData(), nullptr);
}

// ---- BMP

TEST(TextureLoadTest, Bmp24OfOddWidthsIsFlippedAndUnpadded)
{
    // BMP rows are padded to 4 bytes, and these widths need 1, 2, 3, 0 and 1 padding bytes, which
    // covers every possible amount.
    for(uint32_t width : { 1u, 2u, 3u, 4u, 5u })
    {
        SCOPED_TRACE(width);
        BmpImage bmp;
        bmp.width = width;
        bmp.height = 3;
        for(uint32_t i = 0; i < width * 3 * 3; ++i)
        {
            // Values run from 1 to at most 45, so no pixel byte is 0 and a padding byte left in
            // the result would be noticed.
            bmp.pixels.push_back(static_cast<uint8_t>(i + 1));
        }
        Loaded loaded = LoadBytes(WriteBmp(bmp));
        EXPECT_TRUE(loaded.output.empty()) << loaded.output;
        EXPECT_EQ(loaded.texture->GetFormat(), Texture::Format::BGR);
        EXPECT_EQ(loaded.texture->GetBytesPerPixel(), 3);
        EXPECT_EQ(Bytes(*loaded.texture), bmp.pixels);
        EXPECT_EQ(loaded.texture->GetRenderType(), Texture::RenderType::Opaque);
    }
}

// Checks the flip against fixed bytes. The test above passes data through both WriteBmp and the
// loader, so it would still pass if neither of them flipped the rows.
TEST(TextureLoadTest, Bmp24FirstFileRowBecomesLastTextureRow)
{
    // Width 1: one padding byte per row. File rows are bottom-up.
    std::vector<uint8_t> file = WriteBmp(BmpImage{ 1, 2, 24, 1, 40, 0, 0, {}, { 1, 2, 3, 4, 5, 6 } });
    // 54 is the 14-byte file header plus the 40-byte DIB header; each row is 3 pixel bytes and 1
    // padding byte.
    EXPECT_EQ(file.size(), 54u + 2u * 4u);
    EXPECT_EQ((std::vector<uint8_t>(file.begin() + 54, file.begin() + 58)), (std::vector<uint8_t>{ 4, 5, 6, 0 }));
    Loaded loaded = LoadBytes(file);
    // The bytes 4, 5, 6 are blue, green, red, so the colour reads as (6, 5, 4).
    EXPECT_EQ(loaded.texture->GetPixelColor(0, 1), Color32(6, 5, 4));
    EXPECT_EQ(loaded.texture->GetPixelColor(0, 0), Color32(3, 2, 1));
}

TEST(TextureLoadTest, Bmp24MagentaTopLeftIsColourKeyed)
{
    Loaded loaded = LoadBytes(WriteBmp(BmpImage{ 2, 2, 24, 1, 40, 0, 0, {},
        { 255, 0, 255, 1, 1, 1, 2, 2, 2, 3, 3, 3 } }));
    EXPECT_EQ(loaded.texture->GetRenderType(), Texture::RenderType::AlphaTest);
}

// With four bytes per pixel the key is the alpha of the top-left pixel, not its colour. Raising
// that single byte from 0 to 1 is enough to make the texture opaque.
TEST(TextureLoadTest, Bmp32KeepsAlphaAndTopLeftAlphaZeroIsColourKeyed)
{
    std::vector<uint8_t> pixels = { 10, 20, 30, 0, 40, 50, 60, 70, 80, 90, 100, 110, 1, 2, 3, 4 };
    Loaded loaded = LoadBytes(WriteBmp(BmpImage{ 2, 2, 32, 1, 40, 0, 0, {}, pixels }));
    EXPECT_EQ(loaded.texture->GetFormat(), Texture::Format::BGRA);
    EXPECT_EQ(loaded.texture->GetBytesPerPixel(), 4);
    EXPECT_EQ(Bytes(*loaded.texture), pixels);
    EXPECT_EQ(loaded.texture->GetRenderType(), Texture::RenderType::AlphaTest);
    EXPECT_EQ(loaded.texture->GetPixelColor(1, 0), Color32(60, 50, 40, 70));

    pixels[3] = 1;
    EXPECT_EQ(LoadBytes(WriteBmp(BmpImage{ 2, 2, 32, 1, 40, 0, 0, {}, pixels })).texture->GetRenderType(),
              Texture::RenderType::Opaque);
}

// An 8-bit file keeps its indexes and palette and makes no pixels on load, so GetPixelData is null
// while GetPixelColor still works through the palette.
TEST(TextureLoadTest, Bmp8KeepsPaletteDataOnly)
{
    struct Case { uint32_t colorsUsed; uint32_t entries; };
    // A colour count of 0 in the header stands for the full 256 entries, so the palette in the
    // file must be that long.
    for(Case c : { Case{ 0, 256 }, Case{ 16, 16 } })
    {
        SCOPED_TRACE(c.colorsUsed);
        BmpImage bmp{ 3, 2, 8, 1, 40, 0, c.colorsUsed, {}, { 0, 1, 2, 3, 4, 5 } };
        for(uint32_t i = 0; i < c.entries; ++i)
        {
            // The fourth byte is 0 in each entry, yet the colour read below must have alpha 255,
            // so that byte is not used as alpha.
            bmp.palette.insert(bmp.palette.end(), { uint8_t(i), uint8_t(i * 2), uint8_t(i * 3), 0 });
        }
        Loaded loaded = LoadBytes(WriteBmp(bmp));
        const Texture& texture = *loaded.texture;
        EXPECT_EQ(texture.GetPaletteSize(), c.entries * 4);
        EXPECT_EQ(texture.GetBytesPerPixel(), 1);
        EXPECT_EQ(texture.GetPixelData(), nullptr);
        EXPECT_TRUE(texture.HasPaletteData());
        EXPECT_EQ(texture.GetRenderType(), Texture::RenderType::Opaque);
        EXPECT_EQ(texture.GetPixelPaletteIndex(2, 1), 5);
        EXPECT_EQ(texture.GetPixelPaletteIndex(0, 0), 0);
        // Palette colours: red from byte 2, blue from byte 0, alpha 255.
        EXPECT_EQ(texture.GetPixelColor(1, 1), Color32(12, 8, 4, 255));
    }
}

TEST(TextureLoadTest, Bmp8IndexesBeyondThePaletteReadAsBlack)
{
    // The palette has two entries and the second pixel uses index 200, far past its end. Both the
    // direct lookup and the conversion to pixels must give black for it.
    BmpImage bmp{ 2, 1, 8, 1, 40, 0, 2, { 9, 9, 9, 0, 7, 7, 7, 0 }, { 1, 200 } };
    Loaded loaded = LoadBytes(WriteBmp(bmp));
    Texture& texture = *loaded.texture;
    EXPECT_EQ(texture.GetPixelColor(0, 0), Color32(7, 7, 7));
    EXPECT_EQ(texture.GetPixelColor(1, 0), Color32::Black);
    // Converted pixels have three bytes each, without alpha.
    texture.CreatePixelsFromPaletteData();
    EXPECT_EQ(Bytes(texture), (std::vector<uint8_t>{ 7, 7, 7, 0, 0, 0 }));
}

// The expected sizes show the order of the header checks. A bad DIB header size stops loading
// before the width is read, so it stays 0. A bad plane count stops it before the bit depth, so
// bytes per pixel keeps its default of 4. Bit depth is checked before compression, so a compressed
// 16-bit file reports its depth. Changing that order changes these values.
TEST(TextureLoadTest, BmpRefusalsKeepTheSizeAndReadNoPixels)
{
    struct Case
    {
        const char* name;
        BmpImage bmp;
        std::string message;
        uint32_t width;
        uint8_t bytesPerPixel;
    };
    // 16 bytes cover a 2x2 image at the largest depth used, 32 bits.
    std::vector<uint8_t> pixels(2 * 2 * 4, 7);
    const Case cases[] = {
        { "header 108", { 2, 2, 32, 1, 108, 0, 0, {}, pixels }, "Texture: unsupported dib header size of 108\n", 0, 4 },
        { "header 12", { 2, 2, 24, 1, 12, 0, 0, {}, pixels }, "Texture: unsupported dib header size of 12\n", 0, 4 },
        { "two planes", { 2, 2, 24, 2, 40, 0, 0, {}, pixels }, "Texture: unsupported color plane count: 2\n", 2, 4 },
        { "16 bits", { 2, 2, 16, 1, 40, 0, 0, {}, pixels }, "Texture: unsupported bit depth: 16\n", 2, 2 },
        { "16 bits compressed", { 2, 2, 16, 1, 40, 3, 0, {}, pixels }, "Texture: unsupported bit depth: 16\n", 2, 2 },
        { "4 bits", { 2, 2, 4, 1, 40, 0, 0, {}, pixels }, "Texture: unsupported bit depth: 4\n", 2, 0 },
        { "32 bits bit fields", { 2, 2, 32, 1, 40, 3, 0, {}, pixels }, "Texture: unsupported compression method: 3\n", 2, 4 },
        { "8 bits run-length", { 2, 2, 8, 1, 40, 1, 0, {}, pixels }, "Texture: unsupported compression method: 1\n", 2, 1 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Loaded loaded = LoadBytes(WriteBmp(c.bmp));
        EXPECT_EQ(loaded.output, c.message);
        EXPECT_EQ(loaded.texture->GetWidth(), c.width);
        // The images are square, so the width column serves for the height as well.
        EXPECT_EQ(loaded.texture->GetHeight(), c.width);
        EXPECT_EQ(loaded.texture->GetBytesPerPixel(), c.bytesPerPixel);
        EXPECT_EQ(loaded.texture->GetPixelData(), nullptr);
        EXPECT_FALSE(loaded.texture->HasPaletteData());
        EXPECT_EQ(loaded.texture->GetRenderType(), Texture::RenderType::Opaque);
    }
}

// In contrast to an unsupported format, a size that does not fit the data resets the texture, so
// the width goes back to 0 and neither pixels nor a palette are left.
TEST(TextureLoadTest, BadBmpSizesGiveAMessageAndAnEmptyTexture)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        std::string message;
    };
    std::vector<uint8_t> good = WriteBmp(BmpImage{ 4, 4, 24, 1, 40, 0, 0, {}, std::vector<uint8_t>(48, 5) });
    std::vector<uint8_t> wide = good;
    // Width is the little-endian value at offset 18. Its top byte stays 0, which gives 0x00FFFFFF.
    wide[18] = wide[19] = wide[20] = 0xFF; // width 16777215
    std::vector<uint8_t> tall = good;
    // The claimed rows need 32768 * 12 = 393216 bytes. That passes the size limit, so the check
    // against the remaining data has to catch it.
    tall[22] = 0x00; tall[23] = 0x80; // height 32768 over 4 rows of data
    BmpImage bigPalette{ 1, 1, 8, 1, 40, 0, 300, std::vector<uint8_t>(1200, 1), { 0 } };
    // A colour count of 0 asks for 256 entries, or 1024 bytes, but only 64 are supplied.
    BmpImage shortPalette{ 1, 1, 8, 1, 40, 0, 0, std::vector<uint8_t>(64, 1), {} };
    const Case cases[] = {
        { "pixels cut", std::vector<uint8_t>(good.begin(), good.end() - 13), "Texture: image data is truncated.\n" },
        { "header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), "Texture: image data is truncated.\n" },
        { "only magic", { 'B', 'M' }, "Texture: image data is truncated.\n" },
        { "huge width", wide, "Texture: image size 16777215x4 is too large.\n" },
        { "height beyond the data", tall, "Texture: image data is truncated.\n" },
        { "palette over 256", WriteBmp(bigPalette), "Texture: unsupported palette size: 300\n" },
        { "palette cut", WriteBmp(shortPalette), "Texture: image data is truncated.\n" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Loaded loaded = LoadBytes(c.file);
        EXPECT_EQ(loaded.output, c.message);
        EXPECT_EQ(loaded.texture->GetWidth(), 0u);
        EXPECT_EQ(loaded.texture->GetPixelData(), nullptr);
        EXPECT_FALSE(loaded.texture->HasPaletteData());
    }
}

// Only the padding after the final row may be absent. The byte removed here is padding, so all six
// pixel bytes are still present and no message is printed.
TEST(TextureLoadTest, MissingLastRowPaddingIsAccepted)
{
    std::vector<uint8_t> file = WriteBmp(BmpImage{ 1, 2, 24, 1, 40, 0, 0, {}, { 1, 2, 3, 4, 5, 6 } });
    file.pop_back();
    Loaded loaded = LoadBytes(file);
    EXPECT_TRUE(loaded.output.empty());
    EXPECT_EQ(Bytes(*loaded.texture), (std::vector<uint8_t>{ 1, 2, 3, 4, 5, 6 }));
}

TEST(TextureLoadTest, UnknownDataLeavesAnEmptyTextureSilently)
{
    // Covers a foreign identifier, a single byte that is too short for a two-byte identifier, and
    // no data at all.
    for(const std::vector<uint8_t>& data : { std::vector<uint8_t>{ 'G', 'I', 'F', '8' }, std::vector<uint8_t>{ 'B' },
                                             std::vector<uint8_t>{} })
    {
        Loaded loaded = LoadBytes(data);
        EXPECT_TRUE(loaded.output.empty());
        EXPECT_EQ(loaded.texture->GetWidth(), 0u);
        EXPECT_EQ(loaded.texture->GetHeight(), 0u);
        EXPECT_EQ(loaded.texture->GetPixelData(), nullptr);
    }
}

// ---- PNG

TEST(TextureLoadTest, PngLoadsAsRgba)
{
    uint8_t rgba[8] = { 1, 2, 3, 0, 4, 5, 6, 255 };
    std::vector<uint8_t> buffer(4096);
    unsigned int size = 0;
    ASSERT_EQ(PNG::Encode(PNG::ImageData{ 2, 1, 4, rgba }, buffer.data(), 4096, size), 0);
    buffer.resize(size);
    Loaded keyed = LoadBytes(buffer);
    EXPECT_EQ(keyed.texture->GetFormat(), Texture::Format::RGBA);
    EXPECT_EQ(keyed.texture->GetBytesPerPixel(), 4);
    EXPECT_EQ(Bytes(*keyed.texture), std::vector<uint8_t>(rgba, rgba + 8));
    EXPECT_EQ(keyed.texture->GetRenderType(), Texture::RenderType::AlphaTest);

    // An RGB file gains opaque alpha, so even a magenta first pixel stays opaque.
    uint8_t rgb[3] = { 255, 0, 255 };
    // The buffer was shrunk to the first file's size, so it must grow back to the 4096 bytes
    // promised to Encode.
    buffer.assign(4096, 0);
    ASSERT_EQ(PNG::Encode(PNG::ImageData{ 1, 1, 3, rgb }, buffer.data(), 4096, size), 0);
    buffer.resize(size);
    Loaded opaque = LoadBytes(buffer);
    EXPECT_EQ(opaque.texture->GetPixelColor(0, 0), Color32::Magenta);
    EXPECT_EQ(opaque.texture->GetRenderType(), Texture::RenderType::Opaque);

    // Half a PNG keeps its signature and is still recognised as one, so the failure comes from the
    // decoder. The rfind call with position 0 tests only for the prefix, leaving the decoder's own
    // wording free.
    buffer.resize(size / 2);
    Loaded broken = LoadBytes(buffer);
    EXPECT_EQ(broken.output.rfind("PNG error: ", 0), 0u);
    EXPECT_EQ(broken.texture->GetWidth(), 0u);
    EXPECT_EQ(broken.texture->GetPixelData(), nullptr);
}

// A texture can sit inside a larger stream, so loading must consume exactly its own bytes,
// including the padding after the last row. Otherwise whatever is read next starts at the wrong
// place.
TEST(TextureLoadTest, EmbeddedImagesLeaveTheReaderRightAfterThem)
{
    uint8_t rgb[3] = { 1, 2, 3 };
    std::vector<uint8_t> png(4096);
    unsigned int size = 0;
    ASSERT_EQ(PNG::Encode(PNG::ImageData{ 1, 1, 3, rgb }, png.data(), 4096, size), 0);
    png.resize(size);

    const std::vector<uint8_t> images[] = {
        png,
        WriteBmp(BmpImage{ 1, 3, 24, 1, 40, 0, 0, {}, { 1, 2, 3, 4, 5, 6, 7, 8, 9 } }),
        WriteBmp(BmpImage{ 3, 1, 8, 1, 40, 0, 2, { 0, 0, 0, 0, 1, 1, 1, 0 }, { 0, 1, 0 } }),
        WriteTexture16(3, 2, std::vector<uint16_t>(6, 0x1234)),
    };
    for(const std::vector<uint8_t>& image : images)
    {
        // The leading byte puts the image at offset 1, which exposes code that treats offsets in
        // the image as positions in the stream. The trailing 0x5A marks where the next read must
        // land.
        std::vector<uint8_t> stream = { 0xEE };
        stream.insert(stream.end(), image.begin(), image.end());
        stream.push_back(0x5A);
        BinaryReader reader(stream.data(), static_cast<uint32_t>(stream.size()));
        reader.Skip(1);
        Texture texture(reader);
        EXPECT_NE(texture.GetWidth(), 0u);
        EXPECT_EQ(texture.GetScope(), AssetScope::Manual);
        EXPECT_EQ(texture.GetName(), "");
        EXPECT_EQ(reader.GetPosition(), 1 + image.size());
        EXPECT_EQ(reader.ReadByte(), 0x5A);
    }
}

// ---- construction, shared textures and the type record

TEST(TextureTest, SharedWhiteAndBlack)
{
    EXPECT_EQ(Texture::White.GetWidth(), 1u);
    EXPECT_EQ(Texture::White.GetHeight(), 1u);
    EXPECT_EQ(Texture::White.GetFormat(), Texture::Format::RGBA);
    EXPECT_EQ(Texture::White.GetBytesPerPixel(), 4);
    EXPECT_EQ(Bytes(Texture::White), (std::vector<uint8_t>{ 255, 255, 255, 255 }));
    EXPECT_EQ(Bytes(Texture::Black), (std::vector<uint8_t>{ 0, 0, 0, 255 }));
}

// Two pixels are made so the pattern must repeat with the right stride. The three-byte formats
// drop the alpha of 40.
TEST(TextureTest, ColourConstructorWritesTheFormatsByteOrder)
{
    struct Case { Texture::Format format; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        { Texture::Format::BGR, { 30, 20, 10 } },
        { Texture::Format::RGB, { 10, 20, 30 } },
        { Texture::Format::BGRA, { 30, 20, 10, 40 } },
        { Texture::Format::RGBA, { 10, 20, 30, 40 } },
    };
    for(const Case& c : cases)
    {
        Texture texture(2, 1, Color32(10, 20, 30, 40), c.format);
        std::vector<uint8_t> expected = c.bytes;
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Bytes(texture), expected);
        EXPECT_EQ(texture.GetScope(), AssetScope::Manual);
        EXPECT_EQ(texture.GetDirtyFlags(), Texture::DirtyFlags::Pixels);
    }
}

TEST(TextureTest, DefaultsOfANewTexture)
{
    Texture texture("A.BMP", AssetScope::Scene);
    EXPECT_EQ(texture.GetName(), "A.BMP");
    EXPECT_EQ(texture.GetFormat(), Texture::Format::RGBA);
    EXPECT_EQ(texture.GetBytesPerPixel(), 4);
    EXPECT_EQ(texture.GetRenderType(), Texture::RenderType::Opaque);
    EXPECT_EQ(texture.GetFilterMode(), Texture::FilterMode::Point);
    EXPECT_EQ(texture.GetWrapMode(), Texture::WrapMode::Repeat);
    EXPECT_FALSE(texture.GetMipmaps());
    EXPECT_EQ(texture.GetDirtyFlags(), Texture::DirtyFlags::Pixels);
}

TEST(TextureTest, TypeRecord)
{
    EXPECT_STREQ(Texture::sTypeInfo.GetName(), "Texture");
    EXPECT_EQ(Texture::sTypeInfo.GetTypeId(), GTypeInfo::HashName("Texture"));
    EXPECT_EQ(Texture::sTypeInfo.GetBaseType(), &Asset::sTypeInfo);
    EXPECT_TRUE(Texture::sTypeInfo.IsTypeOf(Asset::sTypeInfo.GetTypeId()));
    const auto& variables = Texture::sTypeInfo.GetVariables();
    ASSERT_EQ(variables.size(), 3u);
    EXPECT_STREQ(variables[0].name, "mWidth");
    EXPECT_EQ(variables[0].type, VariableType::Int);
    EXPECT_STREQ(variables[1].name, "mHeight");
    EXPECT_STREQ(variables[2].name, "mMipmaps");
    EXPECT_EQ(variables[2].type, VariableType::Bool);

    Texture texture(3, 2, Texture::Format::RGB);
    EXPECT_EQ(&texture.GetTypeInfo(), &Texture::sTypeInfo);
    uint32_t height = 0;
    // Reads the field through its recorded offset, so the record must match the real layout of the
    // object. Width 3 and height 2 differ, so an offset pointing at the width would fail.
    std::memcpy(&height, reinterpret_cast<const char*>(&texture) + variables[1].offset, 4);
    EXPECT_EQ(height, 2u);

    // New hands over a raw pointer, which the unique_ptr takes over and deletes.
    std::unique_ptr<Texture> made(static_cast<Texture*>(Texture::sTypeInfo.New()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetScope(), AssetScope::Global);
    EXPECT_EQ(made->GetWidth(), 0u);
}

// ---- writing

TEST(TextureWriteTest, FourByteTextureWritesTheBitFieldsHeader)
{
    TempDir dir;
    Texture texture(3, 2, Texture::Format::RGBA);
    for(uint32_t i = 0; i < 6; ++i)
    {
        texture.SetPixelColor(i, Color32(uint8_t(i), uint8_t(10 + i), uint8_t(20 + i), uint8_t(30 + i)));
    }
    ASSERT_TRUE(texture.WriteToFile((dir.Path() / "out.bmp").string()));
    std::string file = ReadFileBytes(dir.Path() / "out.bmp");
    // 122 is 14 + 108; four-byte pixels need no row padding.
    ASSERT_EQ(file.size(), 122u + 6u * 4u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(U32(file, 2), 0u);
    EXPECT_EQ(U32(file, 6), 0u);
    EXPECT_EQ(U32(file, 10), 122u);
    EXPECT_EQ(U32(file, 14), 108u);
    EXPECT_EQ(U32(file, 18), 3u);
    EXPECT_EQ(U32(file, 22), 2u);
    EXPECT_EQ(U16(file, 26), 1u);
    EXPECT_EQ(U16(file, 28), 32u);
    EXPECT_EQ(U32(file, 30), 3u);
    EXPECT_EQ(U32(file, 34), 24u);
    EXPECT_EQ(U32(file, 38), 0u);
    EXPECT_EQ(U32(file, 42), 0u);
    EXPECT_EQ(U32(file, 46), 0u);
    EXPECT_EQ(U32(file, 50), 0u);
    // The masks for red, green, blue and alpha describe bytes stored as blue, green, red, alpha.
    EXPECT_EQ(U32(file, 54), 0x00FF0000u);
    EXPECT_EQ(U32(file, 58), 0x0000FF00u);
    EXPECT_EQ(U32(file, 62), 0x000000FFu);
    EXPECT_EQ(U32(file, 66), 0xFF000000u);
    EXPECT_EQ(file.substr(70, 4), "Win ");
    EXPECT_EQ(file.substr(74, 48), std::string(48, '\0'));
    // Bottom row first; blue, green, red, alpha.
    EXPECT_EQ(file.substr(122, 4), std::string({ 20 + 3, 10 + 3, 3, 30 + 3 }));
    // The top row follows after 3 pixels * 4 bytes, starting with pixel 0.
    EXPECT_EQ(file.substr(122 + 12, 4), std::string({ 20, 10, 0, 30 }));
}

TEST(TextureWriteTest, ThreeByteTexturesRoundTripThroughBmp)
{
    TempDir dir;
    // Both byte orders must give the same blue-first file, so colours are compared instead of raw
    // bytes. The second pass writes over the first file.
    for(Texture::Format format : { Texture::Format::RGB, Texture::Format::BGR })
    {
        Texture texture(3, 3, format);
        for(uint32_t i = 0; i < 9; ++i)
        {
            texture.SetPixelColor(i, Color32(uint8_t(i * 20), uint8_t(i), uint8_t(200 - i)));
        }
        std::string path = (dir.Path() / "rgb.BMP").string();
        ASSERT_TRUE(texture.WriteToFile(path));
        std::string file = ReadFileBytes(path);
        // Each row is 9 pixel bytes padded to 12, which also gives the image size of 36 at offset
        // 34.
        EXPECT_EQ(file.size(), 54u + 3u * 12u);
        EXPECT_EQ(U32(file, 10), 54u);
        EXPECT_EQ(U32(file, 14), 40u);
        EXPECT_EQ(U16(file, 28), 24u);
        EXPECT_EQ(U32(file, 30), 0u);
        EXPECT_EQ(U32(file, 34), 36u);

        Loaded loaded = LoadBytes(std::vector<uint8_t>(file.begin(), file.end()));
        ASSERT_EQ(loaded.texture->GetWidth(), 3u);
        for(uint32_t i = 0; i < 9; ++i)
        {
            EXPECT_EQ(loaded.texture->GetPixelColor(i), texture.GetPixelColor(i));
        }
    }
}

TEST(TextureWriteTest, PaletteTextureWritesAnEightBitFile)
{
    TempDir dir;
    BmpImage bmp{ 5, 2, 8, 1, 40, 0, 16, GreyPalette16(), { 0, 1, 2, 3, 4, 15, 14, 13, 12, 11 } };
    Loaded loaded = LoadBytes(WriteBmp(bmp));
    // Pixels made from the palette do not change what is written: the indexes are.
    loaded.texture->SetPixelColor(0, 0, Color32::Red);
    std::string path = (dir.Path() / "palette.bmp").string();
    ASSERT_TRUE(loaded.texture->WriteToFile(path));
    std::string file = ReadFileBytes(path);
    // Pixel data starts after 54 header bytes and 16 palette entries of 4 bytes each, and the
    // 5-index rows are padded to 8.
    EXPECT_EQ(U32(file, 10), 118u);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U16(file, 28), 8u);
    EXPECT_EQ(U32(file, 30), 0u);
    EXPECT_EQ(U32(file, 46), 16u);
    EXPECT_EQ(file.size(), 118u + 2u * 8u);

    Loaded again = LoadBytes(std::vector<uint8_t>(file.begin(), file.end()));
    EXPECT_EQ(again.texture->GetPaletteSize(), 64u);
    for(uint32_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(again.texture->GetPixelPaletteIndex(i % 5, i / 5), bmp.pixels[i]);
    }
}

TEST(TextureWriteTest, PaletteTextureWithAlphaStillWritesAnEightBitFile)
{
    TempDir dir;
    Loaded loaded = LoadBytes(WriteBmp(BmpImage{ 2, 2, 8, 1, 40, 0, 16, GreyPalette16(), { 1, 2, 3, 4 } }));
    Texture alpha(2, 2, Color32(0, 0, 0, 128), Texture::Format::RGBA);
    loaded.texture->ApplyAlphaChannel(alpha);
    // Confirms that the texture now has four-byte pixels. That alone would select the 108-byte
    // header, so the checks below prove that palette data takes priority.
    ASSERT_EQ(loaded.texture->GetBytesPerPixel(), 4);
    std::string path = (dir.Path() / "palette.bmp").string();
    ASSERT_TRUE(loaded.texture->WriteToFile(path));
    std::string file = ReadFileBytes(path);
    EXPECT_EQ(U32(file, 10), 54u + 64u);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U16(file, 28), 8u);
    EXPECT_EQ(file.size(), 118u + 2u * 4u);
}

TEST(TextureWriteTest, PngExtensionIgnoresCase)
{
    TempDir dir;
    Texture texture(2, 2, Texture::Format::BGRA);
    texture.SetPixelColor(0, 0, Color32(1, 2, 3, 4));
    texture.SetPixelColor(1, 1, Color32(5, 6, 7, 8));
    std::string path = (dir.Path() / "shot.PNG").string();
    ASSERT_TRUE(texture.WriteToFile(path));
    std::string file = ReadFileBytes(path);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(file.substr(1, 3), "PNG");
    // The texture keeps its own byte order; the file holds red first.
    EXPECT_EQ(texture.GetPixelData()[0], 3);
    Loaded loaded = LoadBytes(std::vector<uint8_t>(file.begin(), file.end()));
    EXPECT_EQ(loaded.texture->GetFormat(), Texture::Format::RGBA);
    EXPECT_EQ(loaded.texture->GetPixelColor(0, 0), Color32(1, 2, 3, 4));
    EXPECT_EQ(loaded.texture->GetPixelColor(1, 1), Color32(5, 6, 7, 8));
}

TEST(TextureWriteTest, NothingToWriteOrNowhereToWriteFails)
{
    TempDir dir;
    Texture texture(2, 2, Texture::Format::RGB);
    StdoutCapture capture;
    // Parent directories are not created, so opening the file fails; the result is reported only
    // through the return value.
    EXPECT_FALSE(texture.WriteToFile((dir.Path() / "no" / "such" / "dir.bmp").string()));
    std::string output = capture.Stop();
    EXPECT_TRUE(output.empty());

    // An unsupported depth leaves the size at 2x2 with no pixel data, so a check on the dimensions
    // alone would not stop the write. It has to fail before the file is created.
    Loaded failed = LoadBytes(WriteBmp(BmpImage{ 2, 2, 16, 1, 40, 0, 0, {}, std::vector<uint8_t>(8) }));
    StdoutCapture capture2;
    EXPECT_FALSE(failed.texture->WriteToFile((dir.Path() / "empty.bmp").string()));
    EXPECT_FALSE(failed.texture->WriteToFile((dir.Path() / "empty.png").string()));
    capture2.Stop();
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty.png"));
}

// With no top-left pixel there is nothing to test for the colour key, so the type stays opaque.
// Flipping and rotating must cope with an absent buffer, and reading a pixel gives black.
TEST(TextureLoadTest, ZeroWidthImagesLoadWithoutPixelsToShow)
{
    Loaded bmp = LoadBytes(WriteBmp(BmpImage{ 0, 5, 24, 1, 40, 0, 0, {}, {} }));
    Loaded texture16 = LoadBytes(WriteTexture16(0, 7, {}));
    for(Texture* texture : { bmp.texture.get(), texture16.texture.get() })
    {
        EXPECT_EQ(texture->GetWidth(), 0u);
        EXPECT_EQ(texture->GetRenderType(), Texture::RenderType::Opaque);
        texture->FlipVertically();
        texture->FlipHorizontally();
        texture->RotateClockwise();
        EXPECT_EQ(texture->GetPixelColor(0, 0), Color32::Black);
    }
}

TEST(TextureLoadTest, Bmp24WhiteTopLeftStaysOpaque)
{
    Loaded loaded = LoadBytes(WriteBmp(BmpImage{ 1, 1, 24, 1, 40, 0, 0, {}, { 255, 255, 255 } }));
    EXPECT_EQ(loaded.texture->GetRenderType(), Texture::RenderType::Opaque);
}

TEST(TextureLoadTest, FileReadersAreCheckedLikeMemory)
{
    TempDir dir;
    std::vector<uint8_t> good = WriteBmp(BmpImage{ 2, 2, 24, 1, 40, 0, 0, {}, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } });
    // Each row has 6 pixel bytes and 2 padding bytes, so cutting 5 removes the padding and one
    // whole pixel. That is more than the tolerated loss of padding.
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    auto goodPath = dir.Write("good.bmp", good.data(), good.size());
    auto cutPath = dir.Write("cut.bmp", cut.data(), cut.size());

    BinaryReader goodReader(goodPath.string().c_str());
    Texture fromFile(goodReader);
    EXPECT_EQ(fromFile.GetPixelColor(1, 1), Color32(12, 11, 10));

    BinaryReader cutReader(cutPath.string().c_str());
    StdoutCapture capture;
    Texture truncated(cutReader);
    EXPECT_EQ(capture.Stop(), "Texture: image data is truncated.\n");
    EXPECT_EQ(truncated.GetWidth(), 0u);
    EXPECT_EQ(truncated.GetPixelData(), nullptr);
}
