#pragma once
#include <cstdint>

class BinaryReader;
class BinaryWriter;

// PNG encoding and decoding on top of libpng, reading and writing through the
// engine's binary streams so that files and memory buffers share one path.
// Every call returns 0 when the image was processed and 1 when it failed.
namespace PNG
{
    struct ImageData
    {
        uint32_t width = 0;
        uint32_t height = 0;
        // 3 (red, green, blue) or 4 (red, green, blue, alpha), 8 bits per sample.
        uint32_t bytesPerPixel = 0;
        // Rows top first. Encoding only reads them; decoding allocates them with
        // new[] and the caller frees them with delete[].
        unsigned char* pixels = nullptr;
    };

    int Encode(const ImageData& image, BinaryWriter& writer);
    int Encode(const ImageData& image, const char* path);
    // Afterwards size holds the number of bytes produced (0 when they did not fit).
    int Encode(const ImageData& image, unsigned char* buffer, unsigned int capacity, unsigned int& size);

    // Decoded images always come out as 8-bit red, green, blue, alpha (palette,
    // grey and 16-bit images are converted), bytes per pixel 4, rows packed.
    int Decode(BinaryReader& reader, ImageData& image);
    int Decode(const char* path, ImageData& image);
    int Decode(unsigned char* data, unsigned int size, ImageData& image);
}
