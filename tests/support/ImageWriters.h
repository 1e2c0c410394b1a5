#pragma once
#include <cstdint>
#include <vector>

// Writers for the image files textures read, built from the format tables so
// that tests can make good and broken files of any shape.

// A BMP file: 14-byte file header, information header, palette, then the rows
// bottom row first, each padded with zeros to a multiple of 4 bytes.
struct BmpImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerPixel = 24;
    uint16_t planes = 1;
    uint32_t headerSize = 40;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    // 4 bytes per entry: blue, green, red, unused.
    std::vector<uint8_t> palette;
    // Top row first, width * bitsPerPixel / 8 bytes per row, without padding.
    std::vector<uint8_t> pixels;
};
std::vector<uint8_t> WriteBmp(const BmpImage& image);
// An 8-bit BMP with a grey palette of 256 entries (entry i is grey level i), holding one
// palette index per pixel, top row first.
std::vector<uint8_t> WriteIndexedBmp(uint32_t width, uint32_t height, const std::vector<uint8_t>& indexes);

// The compressed 16-bit format: "61", "nM", height, width, then the RGB565
// pixels top row first with 2 padding bytes after each row of odd width.
std::vector<uint8_t> WriteTexture16(uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels,
                                    uint16_t secondMagic = 0x4D6E);
constexpr uint16_t Rgb565(unsigned red5, unsigned green6, unsigned blue5)
{
    return static_cast<uint16_t>((red5 << 11) | (green6 << 5) | blue5);
}

// A PNG of any colour type, bit depth and interlacing, written straight through
// libpng so that decoders can be fed layouts the engine never writes itself.
struct PngImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 8;
    int colorType = 2; // libpng's PNG_COLOR_TYPE_* value
    bool interlaced = false;
    // Rows in libpng's packed layout for the colour type and bit depth, top first.
    std::vector<uint8_t> rows;
    // Palette images: red, green, blue per entry.
    std::vector<uint8_t> palette;
    // Palette images: one alpha per entry; others: unused.
    std::vector<uint8_t> paletteAlpha;
};
std::vector<uint8_t> WritePng(const PngImage& image);
