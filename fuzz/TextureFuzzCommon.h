#pragma once
// Shared by the texture fuzz targets: after a load, touch what callers touch so
// that a texture left in a bad state shows up as a bad access.
#include <cstdint>

#include "FuzzWorkFolder.h"
#include "Texture.h"

inline void ExerciseTexture(Texture& texture)
{
    uint32_t width = texture.GetWidth();
    uint32_t height = texture.GetHeight();
    volatile uint32_t sink = 0;
    for(uint32_t y = 0; y < height && y < 8; ++y)
    {
        for(uint32_t x = 0; x < width + 1 && x < 9; ++x)
        {
            sink = sink + texture.GetPixelColor(x, y).GetR() + texture.GetPixelPaletteIndex(x, y);
        }
    }
    sink = sink + texture.GetPixelColor(width - 1, height - 1).GetG();
    if(uint64_t(width) * height <= 4096)
    {
        texture.SetPixelColor(0, 0, Color32::Magenta);
        texture.FlipHorizontally();
        texture.FlipVertically();
        Texture copy(width, height, Texture::Format::RGB);
        Texture::BlendPixels(texture, copy, 0, 0);
        texture.Crop(width / 2 + 1, height / 2 + 1, true);
        texture.Resize(3, 2);
        texture.SetTransparentColor(Color32::Magenta);
    }
}
