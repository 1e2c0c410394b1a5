/*
 * Turns image descriptions held in memory into the bytes of BMP, 16-bit texture and PNG files. The
 * first two are laid out field by field with the little-endian helpers, and several BMP header
 * fields are copied as given, even if they contradict the data. PNG goes through libpng, whose
 * write callback appends to the result vector.
 */
#include "ImageWriters.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

#include "LittleEndian.h"

std::vector<uint8_t> WriteBmp(const BmpImage& image)
{
    uint32_t rowBytes = image.width * image.bitsPerPixel / 8;
    // Rounds the row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so rowBytes is 9
    // and stride 12.
    uint32_t stride = (image.width * image.bitsPerPixel + 31) / 32 * 4;
    // The fields below fill 40 bytes, so a smaller size is still written into the header but
    // doesn't shrink the layout. A larger one is filled up with zeros.
    uint32_t headerSize = image.headerSize < 40 ? 40 : image.headerSize;
    uint32_t pixelOffset = 14 + headerSize + static_cast<uint32_t>(image.palette.size());

    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutU32(out, pixelOffset + stride * image.height);
    PutU32(out, 0);
    PutU32(out, pixelOffset);
    PutU32(out, image.headerSize);
    PutU32(out, image.width);
    PutU32(out, image.height);
    PutU16(out, image.planes);
    PutU16(out, image.bitsPerPixel);
    PutU32(out, image.compression);
    PutU32(out, stride * image.height);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, image.colorsUsed);
    PutU32(out, 0);
    out.resize(14 + headerSize, 0);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    // Tests before decrementing, so the unsigned counter visits height - 1 down to 0 and a height
    // of 0 writes no row.
    for(uint32_t r = image.height; r-- > 0;)
    {
        size_t start = static_cast<size_t>(r) * rowBytes;
        for(uint32_t i = 0; i < stride; ++i)
        {
            // Pixels missing from a short buffer become zeros, so the file keeps its full length.
            size_t at = start + i;
            out.push_back(i < rowBytes && at < image.pixels.size() ? image.pixels[at] : 0);
        }
    }
    return out;
}

std::vector<uint8_t> WriteIndexedBmp(uint32_t width, uint32_t height, const std::vector<uint8_t>& indexes)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 8;
    image.colorsUsed = 256;
    image.palette.assign(256 * 4, 0);
    for(size_t i = 0; i < 256; ++i)
    {
        image.palette[i * 4] = image.palette[i * 4 + 1] = image.palette[i * 4 + 2] = static_cast<uint8_t>(i);
    }
    image.pixels = indexes;
    return WriteBmp(image);
}

std::vector<uint8_t> WriteTexture16(uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels,
                                    uint16_t secondMagic)
{
    std::vector<uint8_t> out;
    // Low byte first, 0x3136 comes out as 0x36 0x31, the characters "61".
    PutU16(out, 0x3136);
    PutU16(out, secondMagic);
    PutU16(out, height);
    PutU16(out, width);
    for(uint32_t y = 0; y < height; ++y)
    {
        for(uint32_t x = 0; x < width; ++x)
        {
            size_t at = static_cast<size_t>(y) * width + x;
            PutU16(out, at < pixels.size() ? pixels[at] : 0);
        }
        // Keeps rows at a multiple of 4 bytes: width 3 gives 6 bytes and 2 of padding.
        if(width % 2 == 1)
        {
            PutU16(out, 0);
        }
    }
    return out;
}

namespace
{
    void AppendPngData(png_structp png, png_bytep data, png_size_t length)
    {
        auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }

    // The vector needs no flushing, but without a function here libpng may fall back to its own,
    // which expects a stdio FILE.
    void FlushPngData(png_structp) { }

    // Kept free of objects with destructors: libpng leaves it by longjmp on errors.
    bool WritePngFrame(png_structp png, png_infop info, const PngImage& image, png_bytep* rows,
                       png_colorp palette, std::vector<uint8_t>* out)
    {
        // Returns 0 when set up; an error in a libpng call below jumps back here with another
        // value.
        if(setjmp(png_jmpbuf(png)))
        {
            return false;
        }
        png_set_write_fn(png, out, AppendPngData, FlushPngData);
        png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                     image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if(palette != nullptr)
        {
            png_set_PLTE(png, info, palette, static_cast<int>(image.palette.size() / 3));
        }
        if(!image.paletteAlpha.empty())
        {
            png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()),
                         nullptr);
        }
        png_write_info(png, info);
        // Runs all the passes itself when the image is interlaced.
        png_write_image(png, rows);
        png_write_end(png, info);
        return true;
    }
}

std::vector<uint8_t> WritePng(const PngImage& image)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The row length comes from the data and not from width and bit depth; the test avoids
    // dividing by zero.
    size_t rowBytes = image.height == 0 ? 0 : image.rows.size() / image.height;
    std::vector<png_bytep> rows(image.height);
    // A copy, because libpng takes pointers to non-const rows.
    std::vector<uint8_t> data = image.rows;
    for(uint32_t r = 0; r < image.height; ++r)
    {
        rows[r] = data.data() + r * rowBytes;
    }
    std::vector<png_color> palette;
    // Drops an incomplete last entry: 7 bytes give 2 colours, matching the size / 3 passed to
    // png_set_PLTE.
    for(size_t i = 0; i + 2 < image.palette.size(); i += 3)
    {
        palette.push_back(png_color{ image.palette[i], image.palette[i + 1], image.palette[i + 2] });
    }
    bool ok = WritePngFrame(png, info, image, rows.data(), palette.empty() ? nullptr : palette.data(), &out);
    png_destroy_write_struct(&png, &info);
    if(!ok)
    {
        // Discards what was written before the error, so a failure gives an empty vector.
        out.clear();
    }
    return out;
}
