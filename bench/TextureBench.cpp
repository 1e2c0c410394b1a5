// Texture decoding and thumbnail encoding speed, each beside the same bytes handled the
// straightforward way in the same run: a plain row loop for BMP and the 16-bit format,
// libpng's simplified API for the thumbnail.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

#include "BenchPair.h"
#include "ImageWriters.h"
#include "PNG.h"
#include "Texture.h"

namespace
{
    std::vector<uint8_t> MakeBmp(uint32_t width, uint32_t height, uint16_t bits)
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.bitsPerPixel = bits;
        image.pixels.resize(static_cast<size_t>(width) * bits / 8 * height);
        for(uint32_t i = 0; i < image.pixels.size(); ++i)
        {
            image.pixels[i] = static_cast<uint8_t>(i * 31 + (i >> 10));
        }
        return WriteBmp(image);
    }

    std::vector<uint8_t> MakeTexture16(uint16_t width, uint16_t height)
    {
        std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
        for(uint32_t i = 0; i < pixels.size(); ++i)
        {
            pixels[i] = static_cast<uint16_t>((i * 2654435761u) >> 16);
        }
        return WriteTexture16(width, height, pixels);
    }

    // What a plain decoder hands back: packed rows, top row first.
    struct PlainImage
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t bytesPerPixel = 0;
        std::unique_ptr<uint8_t[]> pixels;
    };

    uint32_t U32(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24); }
    uint16_t U16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

    // A textbook BMP reader for 24 and 32 bits: the header's fields, then each stored row
    // (bottom row first, padded to 4 bytes) copied to its place from the top, channels as stored.
    bool DecodeBmpPlain(const std::vector<uint8_t>& file, PlainImage& out)
    {
        if(file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        {
            return false;
        }
        const uint32_t pixelOffset = U32(&file[10]);
        const uint32_t width = U32(&file[18]);
        const uint32_t height = U32(&file[22]);
        const uint16_t bits = U16(&file[28]);
        if((bits != 24 && bits != 32) || U32(&file[30]) != 0 || width > 32768 || height > 32768)
        {
            return false;
        }
        const size_t rowBytes = size_t(width) * (bits / 8);
        const size_t stride = (rowBytes + 3) / 4 * 4;
        if(height == 0 || pixelOffset + stride * (height - 1) + rowBytes > file.size())
        {
            return false;
        }
        out.width = width;
        out.height = height;
        out.bytesPerPixel = bits / 8;
        out.pixels.reset(new uint8_t[rowBytes * height]);
        for(uint32_t y = 0; y < height; ++y)
        {
            std::memcpy(out.pixels.get() + y * rowBytes, file.data() + pixelOffset + (height - 1 - y) * stride, rowBytes);
        }
        return true;
    }

    // The usual widening tables of RGB565: value * 255 / 31 (or / 63), truncated.
    struct Widening
    {
        uint8_t five[32];
        uint8_t six[64];
        Widening()
        {
            for(uint32_t i = 0; i < 32; ++i) { five[i] = static_cast<uint8_t>(i * 255 / 31); }
            for(uint32_t i = 0; i < 64; ++i) { six[i] = static_cast<uint8_t>(i * 255 / 63); }
        }
    };

    // The 16-bit format: each RGB565 pixel widened to red, green, blue bytes through the
    // tables; rows top first, odd widths padded by 2 bytes.
    bool DecodeTexture16Plain(const std::vector<uint8_t>& file, PlainImage& out)
    {
        static const Widening widen;
        if(file.size() < 8 || U16(&file[0]) != 0x3136 || U16(&file[2]) != 0x4D6E)
        {
            return false;
        }
        const uint32_t height = U16(&file[4]);
        const uint32_t width = U16(&file[6]);
        const size_t rowBytes = size_t(width) * 2 + (width % 2 == 1 ? 2 : 0);
        if(8 + rowBytes * height > file.size())
        {
            return false;
        }
        out.width = width;
        out.height = height;
        out.bytesPerPixel = 3;
        out.pixels.reset(new uint8_t[size_t(width) * height * 3]);
        uint8_t* to = out.pixels.get();
        for(uint32_t y = 0; y < height; ++y)
        {
            const uint8_t* from = file.data() + 8 + y * rowBytes;
            for(uint32_t x = 0; x < width; ++x, from += 2, to += 3)
            {
                const uint32_t value = from[0] | (uint32_t(from[1]) << 8);
                to[0] = widen.five[(value >> 11) & 0x1F];
                to[1] = widen.six[(value >> 5) & 0x3F];
                to[2] = widen.five[value & 0x1F];
            }
        }
        return true;
    }

    bool SamePixels(const Texture& texture, const PlainImage& image)
    {
        return texture.GetPixelData() != nullptr && image.pixels != nullptr && texture.GetWidth() == image.width &&
               texture.GetHeight() == image.height && texture.GetBytesPerPixel() == image.bytesPerPixel &&
               std::memcmp(texture.GetPixelData(), image.pixels.get(),
                           size_t(image.width) * image.height * image.bytesPerPixel) == 0;
    }

    // The engine's texture load beside the plain decoder of the same file, one decode per
    // call, best batch of each. Bytes count the file once per side.
    template<typename PlainDecoder>
    void Decode(benchmark::State& state, const std::vector<uint8_t>& file, PlainDecoder plainDecode)
    {
        {
            Texture texture("BENCH.BMP", AssetScope::Manual);
            texture.Load(file.data(), static_cast<uint32_t>(file.size()));
            PlainImage image;
            if(!plainDecode(file, image) || !SamePixels(texture, image))
            {
                state.SkipWithError("the two decoders disagree on the pixels");
                return;
            }
        }
        bool decoded = true;
        RunBesideReference(
            state, 1,
            [&] {
                Texture texture("BENCH.BMP", AssetScope::Manual);
                texture.Load(file.data(), static_cast<uint32_t>(file.size()));
                benchmark::DoNotOptimize(texture.GetPixelData());
                decoded = decoded && texture.GetPixelData() != nullptr;
            },
            [&] {
                PlainImage image;
                decoded = plainDecode(file, image) && decoded;
                benchmark::DoNotOptimize(image.pixels.get());
            });
        if(!decoded)
        {
            state.SkipWithError("the image did not decode");
            return;
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()) * 2);
    }
}

static void BM_DecodeBmp24_1024(benchmark::State& state)
{
    Decode(state, MakeBmp(1024, 1024, 24), DecodeBmpPlain);
}
BENCHMARK(BM_DecodeBmp24_1024)->Unit(benchmark::kMillisecond);

static void BM_DecodeBmp32_1024(benchmark::State& state)
{
    Decode(state, MakeBmp(1024, 1024, 32), DecodeBmpPlain);
}
BENCHMARK(BM_DecodeBmp32_1024)->Unit(benchmark::kMillisecond);

// Odd width: rows are padded, so they are read one at a time.
static void BM_DecodeBmp24_1023(benchmark::State& state)
{
    Decode(state, MakeBmp(1023, 1024, 24), DecodeBmpPlain);
}
BENCHMARK(BM_DecodeBmp24_1023)->Unit(benchmark::kMillisecond);

static void BM_DecodeTexture16_1024(benchmark::State& state)
{
    Decode(state, MakeTexture16(1024, 1024), DecodeTexture16Plain);
}
BENCHMARK(BM_DecodeTexture16_1024)->Unit(benchmark::kMillisecond);

namespace
{
    // A PNG in memory read back with libpng's simplified API as 8-bit RGB; empty on failure.
    std::vector<uint8_t> DecodePngRgb(const uint8_t* bytes, size_t size)
    {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if(!png_image_begin_read_from_memory(&image, bytes, size))
        {
            return {};
        }
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if(!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        {
            png_image_free(&image);
            return {};
        }
        return pixels;
    }
}

// A save-game thumbnail: 160 x 120 RGB encoded into memory, beside libpng's simplified
// writer (png_image_write_to_memory) encoding the same pixels into a buffer of its own.
// Both PNGs must decode back to the pixels.
static void BM_EncodePngThumbnail(benchmark::State& state)
{
    // A gradient with some noise, compressing about like a scene picture.
    std::vector<uint8_t> pixels(160 * 120 * 3);
    uint32_t seed = 12345;
    for(size_t i = 0; i < pixels.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        pixels[i] = static_cast<uint8_t>((i % 480) / 3 + (i / 480) + (seed >> 28));
    }
    PNG::ImageData image{ 160, 120, 3, pixels.data() };
    std::vector<uint8_t> buffer(1 << 20);
    unsigned int size = 0;
    std::vector<uint8_t> referenceBuffer(1 << 20);
    png_alloc_size_t referenceSize = 0;
    bool encoded = true;
    auto reference = [&] {
        png_image png;
        std::memset(&png, 0, sizeof(png));
        png.version = PNG_IMAGE_VERSION;
        png.width = 160;
        png.height = 120;
        png.format = PNG_FORMAT_RGB;
        referenceSize = referenceBuffer.size();
        encoded = png_image_write_to_memory(&png, referenceBuffer.data(), &referenceSize, 0, pixels.data(), 0, nullptr) &&
                  encoded;
        benchmark::DoNotOptimize(referenceSize);
    };
    RunBesideReference(
        state, 1,
        [&] {
            encoded = PNG::Encode(image, buffer.data(), static_cast<unsigned int>(buffer.size()), size) == 0 && encoded;
            benchmark::DoNotOptimize(size);
        },
        reference);
    if(!encoded || DecodePngRgb(buffer.data(), size) != pixels ||
       DecodePngRgb(referenceBuffer.data(), referenceSize) != pixels)
    {
        state.SkipWithError("the two PNGs do not decode to the same pixels");
        return;
    }
    state.counters["bytes"] = size;
    state.counters["reference_bytes"] = static_cast<double>(referenceSize);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()) * 2);
}
BENCHMARK(BM_EncodePngThumbnail)->Unit(benchmark::kMicrosecond);
