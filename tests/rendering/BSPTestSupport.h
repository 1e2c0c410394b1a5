#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "BspWriter.h"
#include "Color32.h"
#include "ImageWriters.h"

// Shapes and images shared by the scene-geometry tests.
namespace BspTest
{
// A quad in the plane z whose front faces -Z (towards a viewer looking along +Z).
inline std::vector<std::array<float, 3>> QuadFacingViewer(float x0, float y0, float x1, float y1, float z)
{
    return { { x0, y0, z }, { x0, y1, z }, { x1, y1, z }, { x1, y0, z } };
}

// The same quad wound the other way: its front faces +Z.
inline std::vector<std::array<float, 3>> QuadFacingAway(float x0, float y0, float x1, float y1, float z)
{
    return { { x0, y0, z }, { x1, y0, z }, { x1, y1, z }, { x0, y1, z } };
}

// A horizontal quad at height h whose front faces up.
inline std::vector<std::array<float, 3>> FloorQuad(float x0, float z0, float x1, float z1, float h)
{
    return { { x0, h, z0 }, { x0, h, z1 }, { x1, h, z1 }, { x1, h, z0 } };
}

// A 24-bit BMP from colours given top row first.
inline std::vector<uint8_t> Bmp24(uint32_t width, uint32_t height, const std::vector<Color32>& colors)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 24;
    for(const Color32& c : colors)
    {
        image.pixels.push_back(c.GetB());
        image.pixels.push_back(c.GetG());
        image.pixels.push_back(c.GetR());
    }
    return WriteBmp(image);
}

inline std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
}
