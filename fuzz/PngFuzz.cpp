// Feeds PNG data to the codec and the texture reader. The first input byte
// picks the mode: odd values use the rest as the file; even values patch a
// small valid PNG of a layout chosen by the byte and fix up every chunk's CRC,
// so that short runs get past the checksums into the header and image data.
// A decoded image encodes and decodes back to the same pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "BinaryReader.h"
#include "ImageWriters.h"
#include "PNG.h"
#include "TextureFuzzCommon.h"

namespace
{
    // A 4 x 4 image of one of five layouts.
    std::vector<uint8_t> Template(int kind)
    {
        struct Layout { int colorType; int bitDepth; bool interlaced; };
        static const Layout layouts[] = {
            { PNG_COLOR_TYPE_RGB, 8, false },
            { PNG_COLOR_TYPE_RGBA, 8, true },
            { PNG_COLOR_TYPE_PALETTE, 4, false },
            { PNG_COLOR_TYPE_GRAY, 16, false },
            { PNG_COLOR_TYPE_GRAY_ALPHA, 8, true },
        };
        const Layout& layout = layouts[kind % 5];
        PngImage image;
        image.width = 4;
        image.height = 4;
        image.colorType = layout.colorType;
        image.bitDepth = layout.bitDepth;
        image.interlaced = layout.interlaced;
        // Rows of 32 bytes, the most any layout needs; each reads what its own takes.
        image.rows.resize(4 * 4 * 8);
        for(size_t i = 0; i < image.rows.size(); ++i)
        {
            image.rows[i] = static_cast<uint8_t>(i * 37);
        }
        if(layout.colorType == PNG_COLOR_TYPE_PALETTE)
        {
            // Sixteen entries: every 4-bit index of the pixels names one (libpng refuses
            // to write an index past the palette, which left this template empty).
            for(uint8_t i = 1; i <= 16 * 3; ++i)
            {
                image.palette.push_back(i);
            }
            image.paletteAlpha = { 0, 128 };
        }
        return WritePng(image);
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
    QuietFuzzOutput();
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
        if(bytes <= 65536 &&
           PNG::Encode(image, encoded.data(), static_cast<unsigned int>(encoded.size()), encodedSize) == 0)
        {
            // What is encoded decodes to the same pixels.
            PNG::ImageData decoded;
            if(PNG::Decode(encoded.data(), encodedSize, decoded) != 0)
            {
                __builtin_trap();
            }
            const bool same = decoded.width == image.width && decoded.height == image.height &&
                              decoded.bytesPerPixel == 4 && std::memcmp(decoded.pixels, image.pixels, bytes) == 0;
            delete[] decoded.pixels;
            if(!same)
            {
                __builtin_trap();
            }
        }
        delete[] image.pixels;
    }

    Texture texture("FUZZ.PNG", AssetScope::Manual);
    texture.Load(file.data(), static_cast<uint32_t>(file.size()));
    ExerciseTexture(texture);
    return 0;
}
