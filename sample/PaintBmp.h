#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "ImageWriters.h"

using Rgb = std::array<uint8_t, 3>;

// A 24-bit image whose pixels come from a function of (column, row), row 0 on top.
template<typename F>
std::vector<uint8_t> PaintBmp(uint32_t width, uint32_t height, F pixel)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.pixels.reserve(static_cast<size_t>(width) * height * 3);
    for(uint32_t row = 0; row < height; ++row)
    {
        for(uint32_t column = 0; column < width; ++column)
        {
            const Rgb rgb = pixel(column, row);
            image.pixels.push_back(rgb[2]);
            image.pixels.push_back(rgb[1]);
            image.pixels.push_back(rgb[0]);
        }
    }
    return WriteBmp(image);
}
