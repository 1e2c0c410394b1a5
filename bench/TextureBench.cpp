// Texture decoding and thumbnail encoding speed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

    void Decode(benchmark::State& state, const std::vector<uint8_t>& file)
    {
        for(auto _ : state)
        {
            Texture texture("BENCH.BMP", AssetScope::Manual);
            texture.Load(file.data(), static_cast<uint32_t>(file.size()));
            benchmark::DoNotOptimize(texture.GetPixelData());
            if(texture.GetPixelData() == nullptr)
            {
                state.SkipWithError("the image did not decode");
                break;
            }
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
    }
}

static void BM_DecodeBmp24_1024(benchmark::State& state)
{
    Decode(state, MakeBmp(1024, 1024, 24));
}
BENCHMARK(BM_DecodeBmp24_1024)->Unit(benchmark::kMillisecond);

static void BM_DecodeBmp32_1024(benchmark::State& state)
{
    Decode(state, MakeBmp(1024, 1024, 32));
}
BENCHMARK(BM_DecodeBmp32_1024)->Unit(benchmark::kMillisecond);

// Odd width: rows are padded, so they are read one at a time.
static void BM_DecodeBmp24_1023(benchmark::State& state)
{
    Decode(state, MakeBmp(1023, 1024, 24));
}
BENCHMARK(BM_DecodeBmp24_1023)->Unit(benchmark::kMillisecond);

static void BM_DecodeTexture16_1024(benchmark::State& state)
{
    Decode(state, MakeTexture16(1024, 1024));
}
BENCHMARK(BM_DecodeTexture16_1024)->Unit(benchmark::kMillisecond);

// A save-game thumbnail: 160 x 120 RGB encoded into memory.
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
    for(auto _ : state)
    {
        PNG::Encode(image, buffer.data(), static_cast<unsigned int>(buffer.size()), size);
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = size;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_EncodePngThumbnail)->Unit(benchmark::kMicrosecond);
