#include <gtest/gtest.h>

#include "Window.h"

namespace
{
std::vector<uint32_t> Hashes(const std::vector<Window::Resolution>& list)
{
    std::vector<uint32_t> hashes;
    for(const Window::Resolution& resolution : list)
    {
        hashes.push_back(Window::ResolutionHash(resolution));
    }
    return hashes;
}
}

TEST(WindowResolutionTest, WindowedListAddsCommonSizesThatFitAndDropsPortraitModes)
{
    const std::vector<Window::Resolution> modes = { { 1920, 1080 }, { 1920, 1080 }, { 1080, 1920 } };
    const std::vector<Window::Resolution> list = Window::MakeResolutionList(modes, { 1920, 1080 }, false);
    EXPECT_EQ(Hashes(list), (std::vector<uint32_t>{ 640480, 800600, 1024768, 1366768, 1440900, 1600900, 1921080 }));
}

TEST(WindowResolutionTest, FullScreenListHoldsOnlyDisplayModes)
{
    const std::vector<Window::Resolution> modes = { { 1920, 1080 }, { 1920, 1080 }, { 1080, 1920 }, { 800, 800 },
                                                    { 1280, 720 } };
    const std::vector<Window::Resolution> list = Window::MakeResolutionList(modes, { 1920, 1080 }, true);
    EXPECT_EQ(Hashes(list), (std::vector<uint32_t>{ 1280720, 1921080 }));
}

// A window size larger than the desktop's usable area becomes the largest listed size that
// fits, of the asked size's aspect ratio where one fits; width and height are never cut apart.
TEST(WindowResolutionTest, ASizeLargerThanTheUsableAreaTakesTheLargestListedSizeThatFits)
{
    struct Case { Window::Resolution asked; Window::Resolution usable; Window::Resolution expected; };
    const Case cases[] = {
        // Fits: kept as it is, listed or not.
        { { 800, 600 }, { 1280, 1024 }, { 800, 600 } },
        { { 1280, 1024 }, { 1280, 1024 }, { 1280, 1024 } },
        { { 333, 222 }, { 1280, 1024 }, { 333, 222 } },
        // Too wide, too tall, or both, for a 1280 x 1024 screen: the largest 4:3 size.
        { { 5000, 480 }, { 1280, 1024 }, { 1024, 768 } },
        { { 640, 5000 }, { 1280, 1024 }, { 1024, 768 } },
        { { 2147483647, 2000000000 }, { 1280, 1024 }, { 1024, 768 } },
        // 16:9 asked on a smaller 16:9 desktop (a panel takes some of its height): the largest
        // 16:9 size that fits, not a larger size of another shape.
        { { 2560, 1440 }, { 1920, 1040 }, { 1600, 900 } },
        { { 3840, 2160 }, { 1920, 1080 }, { 1920, 1080 } },
        // 16:10 on a 1920 x 1080 desktop: the largest 16:10 size, smaller than the desktop.
        { { 2560, 1600 }, { 1920, 1080 }, { 1440, 900 } },
        // 21:9 on it: no listed size of that shape fits, so the largest that does.
        { { 3440, 1440 }, { 1920, 1080 }, { 1920, 1080 } },
        // Nothing listed fits: the smallest listed size.
        { { 1024, 768 }, { 600, 400 }, { 640, 480 } },
    };
    for(const Case& c : cases)
    {
        const Window::Resolution fitted = Window::FitToUsableArea(c.asked, c.usable);
        EXPECT_EQ(fitted.width, c.expected.width) << c.asked.width << "x" << c.asked.height << " on " << c.usable.width << "x" << c.usable.height;
        EXPECT_EQ(fitted.height, c.expected.height) << c.asked.width << "x" << c.asked.height << " on " << c.usable.width << "x" << c.usable.height;
    }
}

TEST(WindowResolutionTest, SanePositions)
{
    struct Case
    {
        bool fullscreen;
        Window::Resolution window;
        int x;
        int y;
        bool moves;
        int expectedX;
        int expectedY;
    };
    const Case cases[] = {
        // The desktop's own size goes to the corner.
        { false, { 1920, 1080 }, 50, 50, true, 0, 0 },
        // Too close to the top: moved down, x kept.
        { false, { 800, 600 }, 70, 10, true, 70, 32 },
        { false, { 800, 600 }, 70, 31, true, 70, 32 },
        { false, { 800, 600 }, 70, -200, true, 70, 32 },
        { false, { 800, 600 }, 70, 32, false, 0, 0 },
        // Larger than the desktop, or full screen: left alone.
        { false, { 2560, 600 }, 0, 0, false, 0, 0 },
        { true, { 800, 600 }, 0, 0, false, 0, 0 },
    };
    for(const Case& c : cases)
    {
        int x = -1;
        int y = -1;
        EXPECT_EQ(Window::GetSanePosition(c.fullscreen, c.window, { 1920, 1080 }, c.x, c.y, x, y), c.moves)
            << c.window.width << "x" << c.window.height << " at " << c.x << "," << c.y;
        if(c.moves)
        {
            EXPECT_EQ(x, c.expectedX);
            EXPECT_EQ(y, c.expectedY);
        }
    }
}

TEST(WindowResolutionTest, WithoutAWindowTheResolutionIsStillAdopted)
{
    const Window::Resolution saved = Window::GetResolution();
    Window::SetResolution({ 1024, 768 });
    EXPECT_EQ(Window::GetResolution().width, 1024u);
    EXPECT_EQ(Window::GetResolution().height, 768u);
    EXPECT_FALSE(Window::IsFullscreen());
    EXPECT_EQ(Window::GetFullscreenMode(), 0);
    EXPECT_TRUE(Window::GetResolutions().empty());
    Window::SetResolution(saved);
}
