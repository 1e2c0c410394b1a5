/*
 * Opens real SDL windows and checks how Window turns preferences into a size and position, and how
 * later changes are written back. Each test starts from empty preferences, sets the keys it needs,
 * calls Window::Create and compares the outcome with what SDL and Window report. Because the X
 * server acts late, moves and resizes are followed by SettleUntil before anything is checked.
 * Window's state and the preferences are global, so the fixture restores them after each test.
 */
#include <cstdlib>
#include <limits>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Config.h"
#include "GLTestFixture.h"
#include "SaveManager.h"
#include "TestSupport.h"
#include "Window.h"

namespace
{
// Opens real windows on the X display, with the preferences the test sets.
class WindowGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the first assertion: googletest runs TearDown even when SetUp fails, and
        // TearDown writes this value back.
        mSavedResolution = Window::currentResolution;
        ASSERT_TRUE(KeepVideoForTheWholeRun());
        // Display queries before the first window need the video subsystem.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        // Fresh, empty preferences for every test.
        *gSaveManager.GetPrefs() = Config("Prefs.ini", AssetScope::Manual);
    }

    void TearDown() override
    {
        // The window has to go before the video subsystem it belongs to. SDL counts
        // initialisations, so the quit call below undoes only the one made in SetUp.
        Window::Destroy();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Window::currentResolution = mSavedResolution;
        *gSaveManager.GetPrefs() = Config("Prefs.ini", AssetScope::Manual);
    }

    static Config* Prefs() { return gSaveManager.GetPrefs(); }

    static SDL_Rect DesktopBounds()
    {
        // The bounds of display 0, or all zeros if SDL cannot tell. The tests use only its width
        // and height to work out centred positions, which takes the display's origin to be (0, 0).
        SDL_Rect bounds = { };
        SDL_GetDisplayBounds(0, &bounds);
        return bounds;
    }

    // X without a window manager applies moves and sizes asynchronously, as late as the
    // server gets to them: events are pumped until the window is where it is expected (10 s
    // at most, after which the test's checks say where it is).
    template<typename Condition>
    static void SettleUntil(Condition settled)
    {
        // Unsigned subtraction keeps the elapsed time right even if the millisecond counter wraps.
        // Events are pumped once before the first check and again after each wait, so the
        // condition always sees fresh state.
        const uint32_t start = SDL_GetTicks();
        for(SDL_PumpEvents(); !settled() && SDL_GetTicks() - start < 10000; SDL_PumpEvents())
        {
            SDL_Delay(5);
        }
    }

    static bool IsAt(int x, int y)
    {
        // The position comes as floats and is compared as whole pixels.
        const Vector2 position = Window::GetPosition();
        return static_cast<int>(position.x) == x && static_cast<int>(position.y) == y;
    }

    static bool HasSize(int width, int height)
    {
        int w = 0;
        int h = 0;
        // Asks SDL for the real size, which can lag behind the resolution Window has stored. A
        // window must exist.
        SDL_GetWindowSize(Window::Get(), &w, &h);
        return w == width && h == height;
    }

    Window::Resolution mSavedResolution;
};
}

TEST_F(WindowGLTest, WithoutPreferencesTheWindowIsCentredAndSmall)
{
    Window::Create("Rowan Quade 3");
    ASSERT_NE(Window::Get(), nullptr);
    const SDL_Rect desktop = DesktopBounds();
    // On a 1280 x 1024 desktop the centred window has its corner at (320, 272).
    SettleUntil([&desktop] { return HasSize(640, 480) && IsAt((desktop.w - 640) / 2, (desktop.h - 480) / 2); });
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Window::Get(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(Window::GetResolution().width, 640u);
    EXPECT_EQ(Window::GetResolution().height, 480u);
    EXPECT_FALSE(Window::IsFullscreen());
    EXPECT_STREQ(Window::GetTitle(), "Rowan Quade 3");

    const Vector2 position = Window::GetPosition();
    EXPECT_EQ(static_cast<int>(position.x), (desktop.w - 640) / 2);
    EXPECT_EQ(static_cast<int>(position.y), (desktop.h - 480) / 2);

    Window::SetTitle("Frames");
    EXPECT_STREQ(Window::GetTitle(), "Frames");
}

TEST_F(WindowGLTest, StartPositionsComeFromThePreferences)
{
    struct Case
    {
        const char* x;
        const char* y;
        int expectedX;
        int expectedY;
    };
    const SDL_Rect desktop = DesktopBounds();
    // The words for centring work in either case of letters and on each axis; at 320 x 240 on a
    // 1280 x 1024 desktop they give (480, 392).
    const Case cases[] = {
        { "100", "200", 100, 200 },
        { "CENTER", "Default", (desktop.w - 320) / 2, (desktop.h - 240) / 2 },
        // Too close to the top edge: moved down to 32.
        { "100", "10", 100, 32 },
        // Not a number: 0, and then below the top edge.
        { "left", "top", 0, 32 },
    };
    for(const Case& c : cases)
    {
        // All four keys are set anew for each case, since the preferences and the window of the
        // case before are still there when Create is called again.
        Prefs()->Set("Engine", "Start X", c.x);
        Prefs()->Set("Engine", "Start Y", c.y);
        Prefs()->Set("Engine", "Screen Width", 320);
        Prefs()->Set("Engine", "Screen Height", 240);
        Window::Create("Test");
        ASSERT_NE(Window::Get(), nullptr);
        SettleUntil([&c] { return IsAt(c.expectedX, c.expectedY); });
        const Vector2 position = Window::GetPosition();
        EXPECT_EQ(static_cast<int>(position.x), c.expectedX) << c.x << " " << c.y;
        EXPECT_EQ(static_cast<int>(position.y), c.expectedY) << c.x << " " << c.y;
    }
}

TEST_F(WindowGLTest, SizesThatCannotBeAWindowFallBackToTheDefault)
{
    // One impossible side is enough to discard the pair. The height given equals the default, so
    // it is the width, 640 instead of -5, that shows the fallback.
    Prefs()->Set("Engine", "Screen Width", -5);
    Prefs()->Set("Engine", "Screen Height", 480);
    Window::Create("Test");
    ASSERT_NE(Window::Get(), nullptr);
    EXPECT_EQ(Window::GetResolution().width, 640u);
    EXPECT_EQ(Window::GetResolution().height, 480u);
}

// A window size larger than the desktop's usable area (Xvfb's 1280 x 1024 screen, which has no
// panel) is named on standard output, and the largest listed size that fits is used.
TEST_F(WindowGLTest, SizesLargerThanTheDesktopTakeTheLargestListedSizeThatFits)
{
    SDL_Rect usable = { };
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    struct Case { int width; int height; };
    // The first case is too large in width only, the second in both directions and close to the
    // limit of int, where careless sums would overflow, and the third by a single pixel of height.
    const Case cases[] = { { 5000, 480 }, { std::numeric_limits<int>::max(), 2000000000 }, { 640, usable.h + 1 } };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Prefs()->Set("Engine", "Screen Width", c.width);
        Prefs()->Set("Engine", "Screen Height", c.height);
        StdoutCapture capture;
        Window::Create("Test");
        // Stopped before the checks, so that googletest's own failure messages reach the real
        // standard output.
        const std::string output = capture.Stop();
        ASSERT_NE(Window::Get(), nullptr);
        // The expected size comes from Window's own fitting function, so the equality checks show
        // that Create applies it; the two bounds checks that follow test its result independently.
        const Window::Resolution expected = Window::FitToUsableArea({ static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height) },
                                                                    { static_cast<uint32_t>(usable.w), static_cast<uint32_t>(usable.h) });
        EXPECT_LE(expected.width, static_cast<uint32_t>(usable.w));
        EXPECT_LE(expected.height, static_cast<uint32_t>(usable.h));
        EXPECT_EQ(Window::GetResolution().width, expected.width);
        EXPECT_EQ(Window::GetResolution().height, expected.height);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(Window::Get(), &width, &height);
        EXPECT_EQ(width, static_cast<int>(expected.width));
        EXPECT_EQ(height, static_cast<int>(expected.height));
        // Searched for rather than compared whole, so other lines printed during creation do not
        // matter.
        EXPECT_NE(output.find("The window size " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                              " of the preferences is larger than the desktop's usable area (" + std::to_string(usable.w) + " x " +
                              std::to_string(usable.h) + "); using " + std::to_string(expected.width) + " x " +
                              std::to_string(expected.height) + ".\n"), std::string::npos) << output;
        // The window is on the desktop.
        SettleUntil([&usable, width] {
            const int x = static_cast<int>(Window::GetPosition().x);
            return x >= usable.x && x + width <= usable.x + usable.w;
        });
        // Only the horizontal placement is checked: both the left and the right edge must lie
        // within the usable area.
        const Vector2 position = Window::GetPosition();
        EXPECT_GE(static_cast<int>(position.x), usable.x);
        EXPECT_LE(static_cast<int>(position.x) + width, usable.x + usable.w);
    }
    // What fits is used as it is, without a word.
    Prefs()->Set("Engine", "Screen Width", 800);
    Prefs()->Set("Engine", "Screen Height", 600);
    StdoutCapture capture;
    Window::Create("Test");
    // The start of the message is enough to look for, as any size it named would follow these
    // words.
    EXPECT_EQ(capture.Stop().find("The window size"), std::string::npos);
    EXPECT_EQ(Window::GetResolution().width, 800u);
    EXPECT_EQ(Window::GetResolution().height, 600u);
}

TEST_F(WindowGLTest, WindowedListOffersCommonSizesThatFit)
{
    Window::Create("Test");
    ASSERT_NE(Window::Get(), nullptr);
    const SDL_Rect desktop = DesktopBounds();
    const std::vector<Window::Resolution>& list = Window::GetResolutions();
    ASSERT_FALSE(list.empty());
    bool has640 = false;
    for(size_t i = 0; i < list.size(); ++i)
    {
        // Every listed size is wider than it is high.
        EXPECT_GT(list[i].width, list[i].height);
        if(i > 0)
        {
            // Strictly rising hashes mean that the list is sorted and holds no size twice.
            EXPECT_LT(Window::ResolutionHash(list[i - 1]), Window::ResolutionHash(list[i]));
        }
        has640 = has640 || (list[i].width == 640 && list[i].height == 480);
    }
    EXPECT_TRUE(has640);
    // One list of resolutions is kept for each display.
    EXPECT_EQ(Window::supportedResolutions.size(), static_cast<size_t>(SDL_GetNumVideoDisplays()));
    (void)desktop;
}

TEST_F(WindowGLTest, SetResolutionResizesAndStoresTheSize)
{
    Window::Create("Test");
    ASSERT_NE(Window::Get(), nullptr);
    Window::SetResolution({ 800, 600 });
    SettleUntil([] { return HasSize(800, 600); });
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Window::Get(), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(Window::GetResolution().width, 800u);
    // The fallback of 0 differs from the expected value, so a key that was never stored fails the
    // check instead of passing by chance.
    EXPECT_EQ(Prefs()->GetInt("Engine", "Screen Width", 0), 800);
    EXPECT_EQ(Prefs()->GetInt("Engine", "Screen Height", 0), 600);
}

TEST_F(WindowGLTest, MovesAreStoredInThePreferences)
{
    Window::Create("Test");
    ASSERT_NE(Window::Get(), nullptr);
    Window::SetPosition(120, 140);
    SettleUntil([] { return IsAt(120, 140); });
    // Called by hand once the window has arrived. It takes no arguments and so has to look the
    // position up itself; called earlier, it could store the place the window is just leaving.
    Window::OnPositionChanged();
    EXPECT_EQ(Prefs()->GetInt("Engine", "Start X", -1), 120);
    EXPECT_EQ(Prefs()->GetInt("Engine", "Start Y", -1), 140);
    // The first monitor is number 0, which is why the fallback is -1: a missing key cannot pass
    // for it.
    EXPECT_EQ(Prefs()->GetInt("Engine", "Monitor", -1), 0);
}

TEST_F(WindowGLTest, TogglingFullScreenTwiceEndsWindowed)
{
    Window::Create("Test");
    ASSERT_NE(Window::Get(), nullptr);
    Window::ToggleFullscreen();
    // The preference changes with the call itself, so it is checked without waiting for the
    // server. The fallback is the opposite of the expected value here and after the second toggle,
    // so a missing key fails both times.
    EXPECT_TRUE(Prefs()->GetBool("Engine", "Full Screen", false));
    Window::ToggleFullscreen();
    // Back to its windowed size once the server has left the full-screen mode.
    SettleUntil([] { return !Window::IsFullscreen() && HasSize(640, 480); });
    EXPECT_FALSE(Prefs()->GetBool("Engine", "Full Screen", true));
    EXPECT_FALSE(Window::IsFullscreen());
    EXPECT_EQ(Window::GetFullscreenMode(), 0);
    // Without a window manager X applies the mode change after the call returns, so the
    // placement is checked once the server has caught up.
    Window::PositionWindowSanely();
    // 32 is the same smallest distance from the top edge that the start positions are held to.
    SettleUntil([] { return static_cast<int>(Window::GetPosition().y) >= 32; });
    EXPECT_GE(static_cast<int>(Window::GetPosition().y), 32);
}

TEST_F(WindowGLTest, DestroyLeavesNoWindow)
{
    Window::Create("Test");
    ASSERT_NE(Window::Get(), nullptr);
    // TearDown calls Destroy once more after this test, so it has to accept that there is no
    // window left.
    Window::Destroy();
    EXPECT_EQ(Window::Get(), nullptr);
    // Without a window the title is an empty string, not a null pointer; EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(Window::GetTitle(), "");
}

TEST_F(WindowGLTest, VideoInfoIsLoggedThroughSdl)
{
    Window::Create("Test");
    ASSERT_NE(Window::Get(), nullptr);
    std::string log;
    SDL_LogOutputFunction savedFunction = nullptr;
    void* savedData = nullptr;
    // SDL's log output is global, so the previous function and its data are kept to be put back.
    SDL_LogGetOutputFunction(&savedFunction, &savedData);
    // SDL takes a plain function pointer, so the lambda captures nothing and reaches the string
    // through the data pointer. Messages are joined without line breaks, which the searches below
    // allow for.
    SDL_LogSetOutputFunction([](void* data, int, SDL_LogPriority, const char* message) {
        *static_cast<std::string*>(data) += message;
    }, &log);
    Window::DumpVideoInfo(Window::Get());
    // Put back before any check can end the test, because the lambda's data points to a local
    // string that must not be written to after it is gone.
    SDL_LogSetOutputFunction(savedFunction, savedData);

    EXPECT_NE(log.find("Driver 0: "), std::string::npos);
    EXPECT_NE(log.find("Current Driver: x11"), std::string::npos) << log;
    EXPECT_NE(log.find("Display 0: "), std::string::npos);
    EXPECT_NE(log.find("  Current Display Mode: ("), std::string::npos);
    EXPECT_NE(log.find("Current Display Index: 0"), std::string::npos);
}

// The window fixtures fail when the window never shows instead of reading back nothing.
TEST(WindowExposureGLTest, NoWindowNeverCountsAsShown)
{
    // An event left over from an earlier test's window could otherwise be taken for this one's,
    // although no window is opened here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(WaitUntilExposed(50));
}
