/*
 * Halves an image repeatedly by bilinear filtering in integer arithmetic. Downsample works out the
 * sampling positions once for the columns and once for the rows, then blends sideways in two
 * source rows and finally between the two results. Build feeds each finished level in as the
 * source of the next, so rounding carries down the chain.
 */
#include "MipmapChain.h"

#include <algorithm>

namespace
{
    // Linear interpolation of two 8-bit values with a weight in 256ths, rounded.
    inline int Lerp(int from, int to, int weight)
    {
        // The 128 is half of 256 and makes the shift round to nearest: 10 and 13 at weight 128
        // give (2560 + 384 + 128) >> 8 = 12.
        return (from * 256 + (to - from) * weight + 128) >> 8;
    }

    // Where each destination pixel's centre falls in the source: the first of the two
    // source pixels to blend and the weight of the second.
    struct Tap
    {
        uint32_t first = 0;
        uint32_t second = 0;
        int weight = 0;
    };

    std::vector<Tap> Taps(uint32_t source, uint32_t destination)
    {
        std::vector<Tap> taps(destination);
        for(uint32_t i = 0; i < destination; ++i)
        {
            // Going from 5 pixels to 2, pixel 0 lands at 0.5 * 5 / 2 - 0.5 = 0.75, so it blends
            // pixels 0 and 1 with weight 192.
            const float position = (static_cast<float>(i) + 0.5f) * static_cast<float>(source) / static_cast<float>(destination) - 0.5f;
            const float clamped = std::max(position, 0.0f);
            Tap& tap = taps[i];
            tap.first = std::min(static_cast<uint32_t>(clamped), source - 1);
            // On a side of one pixel both taps are pixel 0, which keeps the read inside the image.
            tap.second = std::min(tap.first + 1, source - 1);
            tap.weight = static_cast<int>((clamped - static_cast<float>(tap.first)) * 256.0f + 0.5f);
        }
        return taps;
    }
}

MipmapChain::Level MipmapChain::Downsample(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    Level level;
    if(pixels == nullptr || width == 0 || height == 0 || bytesPerPixel == 0)
    {
        return level;
    }
    level.width = std::max(width / 2, 1u);
    level.height = std::max(height / 2, 1u);
    level.pixels.resize(size_t(level.width) * level.height * bytesPerPixel);
    const std::vector<Tap> columns = Taps(width, level.width);
    const std::vector<Tap> rows = Taps(height, level.height);
    const size_t sourceRow = size_t(width) * bytesPerPixel;
    uint8_t* out = level.pixels.data();
    for(const Tap& row : rows)
    {
        const uint8_t* upper = pixels + row.first * sourceRow;
        const uint8_t* lower = pixels + row.second * sourceRow;
        for(const Tap& column : columns)
        {
            const size_t left = size_t(column.first) * bytesPerPixel;
            const size_t right = size_t(column.second) * bytesPerPixel;
            for(uint32_t channel = 0; channel < bytesPerPixel; ++channel)
            {
                const int top = Lerp(upper[left + channel], upper[right + channel], column.weight);
                const int bottom = Lerp(lower[left + channel], lower[right + channel], column.weight);
                *out++ = static_cast<uint8_t>(Lerp(top, bottom, row.weight));
            }
        }
    }
    return level;
}

std::vector<MipmapChain::Level> MipmapChain::Build(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    std::vector<Level> levels;
    if(pixels == nullptr || width == 0 || height == 0 || bytesPerPixel == 0)
    {
        return levels;
    }
    const uint8_t* source = pixels;
    while(width > 1 || height > 1)
    {
        levels.push_back(Downsample(source, width, height, bytesPerPixel));
        width = levels.back().width;
        height = levels.back().height;
        // Taken again after each push_back, which may move the levels; Downsample has finished
        // with the old pointer by then.
        source = levels.back().pixels.data();
    }
    return levels;
}
