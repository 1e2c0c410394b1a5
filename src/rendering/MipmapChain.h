#pragma once
#include <cstdint>
#include <vector>

// The smaller levels of a texture's mip-map chain, made on the CPU from 8-bit pixels
// (any number of bytes per pixel, each byte a channel of its own). Each level is half
// the one before, rounded down and at least 1, down to 1 x 1, and each of its pixels
// is the bilinear sample of the level before at that pixel's centre, with 8-bit weights
// and rounding: for even sizes, the rounded mean of each 2 x 2 block. That is how
// Mesa's software drivers build the chain on the GPU, texel for texel, without the
// shader compile a GPU blit costs the first time; other drivers are free to filter as
// they please, and this filter is as good as theirs.
class MipmapChain
{
public:
    struct Level
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> pixels;
    };

    // Levels 1 and down of an image of that size (rows packed, top or bottom first: the
    // filter does not care); nothing for a 1 x 1 image, an empty image or a pixel size of 0.
    static std::vector<Level> Build(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel);

    // One level down from the given one.
    static Level Downsample(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel);
};
