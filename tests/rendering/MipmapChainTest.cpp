#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MipmapChain.h"

// Even sizes: each pixel is the mean of its 2 x 2 block, rounded half up in each
// direction in turn (rows first), as Mesa's software driver blends them.
TEST(MipmapChainTest, EvenSizesAverageEachBlockWithTheDriversRounding)
{
    // 4 x 2, one channel: blocks {0,1,0,1}, {255,254,0,1}.
    const std::vector<uint8_t> pixels = { 0, 1, 255, 254,
                                          0, 1, 0, 1 };
    const MipmapChain::Level level = MipmapChain::Downsample(pixels.data(), 4, 2, 1);
    ASSERT_EQ(level.width, 2u);
    ASSERT_EQ(level.height, 1u);
    // (0+1+1)/2 = 1 twice, then (1+1+1)/2 = 1; (255+254+1)/2 = 255, (0+1+1)/2 = 1, (255+1+1)/2 = 128.
    EXPECT_EQ(level.pixels, (std::vector<uint8_t> { 1, 128 }));
}

// Odd sizes blend the two pixels around each smaller pixel's centre with 8-bit weights;
// channels stay apart.
TEST(MipmapChainTest, OddSizesBlendAroundEachCentreChannelByChannel)
{
    // 3 x 1 to 1 x 1: the centre falls on the middle pixel exactly.
    const std::vector<uint8_t> row = { 10, 200, 30,   40, 50, 60,   70, 80, 90 };
    const MipmapChain::Level middle = MipmapChain::Downsample(row.data(), 3, 1, 3);
    ASSERT_EQ(middle.width, 1u);
    ASSERT_EQ(middle.height, 1u);
    EXPECT_EQ(middle.pixels, (std::vector<uint8_t> { 40, 50, 60 }));

    // 5 x 1 to 2 x 1: centres at 0.75 and 3.25, weights 192 and 64 of the right-hand pixel.
    const std::vector<uint8_t> five = { 0, 100, 200, 40, 255 };
    const MipmapChain::Level two = MipmapChain::Downsample(five.data(), 5, 1, 1);
    ASSERT_EQ(two.width, 2u);
    // (0*256 + 100*192 + 128) >> 8 = 75; (40*256 + 215*64 + 128) >> 8 = 94.
    EXPECT_EQ(two.pixels, (std::vector<uint8_t> { 75, 94 }));
}

TEST(MipmapChainTest, TheChainHalvesDownToOnePixel)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
    };
    const Case cases[] = {
        { 8, 2, { { 4, 1 }, { 2, 1 }, { 1, 1 } } },
        { 1, 5, { { 1, 2 }, { 1, 1 } } },
        { 7, 7, { { 3, 3 }, { 1, 1 } } },
        { 1, 1, {} },
    };
    for(const Case& c : cases)
    {
        const std::vector<uint8_t> pixels(size_t(c.width) * c.height * 4, 77);
        const std::vector<MipmapChain::Level> levels = MipmapChain::Build(pixels.data(), c.width, c.height, 4);
        ASSERT_EQ(levels.size(), c.sizes.size()) << c.width << " x " << c.height;
        for(size_t i = 0; i < levels.size(); ++i)
        {
            EXPECT_EQ(levels[i].width, c.sizes[i].first);
            EXPECT_EQ(levels[i].height, c.sizes[i].second);
            // A flat image stays flat.
            EXPECT_EQ(levels[i].pixels, std::vector<uint8_t>(size_t(levels[i].width) * levels[i].height * 4, 77));
        }
    }
    EXPECT_TRUE(MipmapChain::Build(nullptr, 4, 4, 4).empty());
    const uint8_t one = 0;
    EXPECT_TRUE(MipmapChain::Build(&one, 0, 4, 4).empty());
    EXPECT_TRUE(MipmapChain::Build(&one, 1, 1, 0).empty());
}
