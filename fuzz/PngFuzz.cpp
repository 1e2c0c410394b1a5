// Feeds PNG data to the codec and the texture reader. The first input byte
// picks the mode: odd values use the rest as the file; even values patch a
// small valid PNG of a layout chosen by the byte and fix up every chunk's CRC,
// so that short runs get past the checksums into the header and image data.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "BinaryReader.h"
#include "PNG.h"
#include "TextureFuzzCommon.h"

namespace
{
    void Append(png_structp png, png_bytep bytes, png_size_t length)
    {
        auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
        out->insert(out->end(), bytes, bytes + length);
    }

    void NoFlush(png_structp) { }

    bool WriteFrame(png_structp png, png_infop info, int colorType, int bitDepth, int interlace,
                    png_bytep* rows, png_colorp palette, std::vector<uint8_t>* out)
    {
        if(setjmp(png_jmpbuf(png)))
        {
            return false;
        }
        png_set_write_fn(png, out, Append, NoFlush);
        png_set_IHDR(png, info, 4, 4, bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if(colorType == PNG_COLOR_TYPE_PALETTE)
        {
            png_set_PLTE(png, info, palette, 4);
            png_byte alpha[2] = { 0, 128 };
            png_set_tRNS(png, info, alpha, 2, nullptr);
        }
        png_write_info(png, info);
        png_write_image(png, rows);
        png_write_end(png, info);
        return true;
    }

    std::vector<uint8_t> Template(int kind)
    {
        struct Layout { int colorType; int bitDepth; int interlace; };
        static const Layout layouts[] = {
            { PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE },
            { PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7 },
            { PNG_COLOR_TYPE_PALETTE, 4, PNG_INTERLACE_NONE },
            { PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE },
            { PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_ADAM7 },
        };
        const Layout& layout = layouts[kind % 5];
        static uint8_t pixels[4 * 4 * 8];
        for(size_t i = 0; i < sizeof(pixels); ++i)
        {
            pixels[i] = static_cast<uint8_t>(i * 37);
        }
        png_bytep rows[4];
        for(int r = 0; r < 4; ++r)
        {
            rows[r] = pixels + r * 4 * 8;
        }
        png_color palette[4] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 10, 11, 12 } };
        std::vector<uint8_t> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if(!WriteFrame(png, info, layout.colorType, layout.bitDepth, layout.interlace, rows, palette, &out))
        {
            out.clear();
        }
        png_destroy_write_struct(&png, &info);
        return out;
    }

    void FixCrcs(std::vector<uint8_t>& file)
    {
        size_t at = 8;
        while(at + 12 <= file.size())
        {
            uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 |
                              uint32_t(file[at + 2]) << 8 | file[at + 3];
            if(length > file.size() - at - 12)
            {
                break;
            }
            uLong crc = crc32(0, file.data() + at + 4, length + 4);
            size_t crcAt = at + 8 + length;
            file[crcAt] = uint8_t(crc >> 24);
            file[crcAt + 1] = uint8_t(crc >> 16);
            file[crcAt + 2] = uint8_t(crc >> 8);
            file[crcAt + 3] = uint8_t(crc);
            at = crcAt + 4;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietenStdout();
    if(size == 0)
    {
        return 0;
    }
    std::vector<uint8_t> file;
    if(data[0] % 2 == 1)
    {
        file.assign(data + 1, data + size);
    }
    else
    {
        file = Template(data[0] / 2);
        // Pairs of (offset, value) overwrite template bytes after the signature.
        for(size_t i = 1; i + 1 < size && file.size() > 8; i += 2)
        {
            file[8 + data[i] % (file.size() - 8)] = data[i + 1];
        }
        FixCrcs(file);
    }

    PNG::ImageData image;
    if(PNG::Decode(file.data(), static_cast<unsigned int>(file.size()), image) == 0)
    {
        // Decoded images are always packed 8-bit RGBA: touch the last byte.
        if(image.bytesPerPixel != 4)
        {
            std::abort();
        }
        size_t bytes = size_t(image.width) * image.height * 4;
        if(bytes > 0 && image.pixels[bytes - 1] == 0x5A)
        {
            image.pixels[0] ^= 1;
        }
        std::vector<uint8_t> encoded(bytes * 2 + 4096);
        unsigned int encodedSize = 0;
        if(bytes <= 65536)
        {
            PNG::Encode(image, encoded.data(), static_cast<unsigned int>(encoded.size()), encodedSize);
        }
        delete[] image.pixels;
    }

    Texture texture("FUZZ.PNG", AssetScope::Manual);
    texture.Load(file.data(), static_cast<uint32_t>(file.size()));
    ExerciseTexture(texture);
    return 0;
}
