/*
 * Creates, sizes, places and destroys one SDL window and keeps the player's choices in the
 * preferences. Creation reads the stored values, brings the size down to what the desktop can
 * show, then builds the resolution lists and the window. Later changes of size or full screen go
 * to SDL first, then into the preferences, and end with a check of the window's position. List
 * making, fitting and placement work on plain sizes without calling SDL. The window pointer, the
 * current resolution and the lists, indexed by SDL's display number, are shared by these
 * functions.
 */
#include "Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <SDL.h>

#include "Config.h"
#include "Preferences.h"
#include "SaveManager.h"
#include "StringUtil.h"

namespace
{
// Offered in a window when they fit the desktop.
const Window::Resolution kCommonResolutions[12] = {
    { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1366, 768 }, { 1440, 900 }, { 1600, 900 },
    { 1920, 1080 }, { 1920, 1200 }, { 2560, 1440 }, { 2560, 1600 }, { 3440, 1440 }, { 3840, 2160 }
};

int ParseStartPosition(const std::string& text)
{
    if(StringUtil::EqualsIgnoreCase(text, "center") || StringUtil::EqualsIgnoreCase(text, "default"))
    {
        return SDL_WINDOWPOS_CENTERED;
    }
    // Text that is not a number gives 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// The display a window at that start position opens on.
int StartDisplay(int x, int y)
{
    if(x == SDL_WINDOWPOS_CENTERED || y == SDL_WINDOWPOS_CENTERED)
    {
        // SDL's centered value means the middle of display 0, so no point has to be looked up.
        return 0;
    }
    const SDL_Point point = { x, y };
    const int display = SDL_GetPointDisplayIndex(&point);
    return display >= 0 ? display : 0;
}

// Negative without a window and also when SDL fails, so callers need only one test.
int GetDisplayIndex()
{
    return Window::window != nullptr ? SDL_GetWindowDisplayIndex(Window::window) : -1;
}
}

namespace Window
{
SDL_Window* window = nullptr;
// The preferences' default size until a window is created.
Resolution currentResolution = { 640, 480 };
std::vector<std::vector<Resolution>> supportedResolutions;

// 1920 x 1080 gives 1921080 and 1920 x 1200 gives 1921200, so the taller of two equal widths sorts
// later.
uint32_t ResolutionHash(const Resolution& resolution)
{
    return resolution.width * 1000 + resolution.height;
}

void Create(const char* title)
{
    Config* prefs = gSaveManager.GetPrefs();
    const bool fullscreen = prefs->Get(Preferences::kFullScreen);
    const int x = ParseStartPosition(prefs->Get(Preferences::kStartX));
    const int y = ParseStartPosition(prefs->Get(Preferences::kStartY));
    int width = prefs->Get(Preferences::kScreenWidth);
    int height = prefs->Get(Preferences::kScreenHeight);
    // The file is the player's to edit: a size that can't be a window falls back to the default,
    // and a window larger than the desktop's usable area takes the largest listed size that
    // fits (in full screen, one past every size offered is brought down to the largest).
    if(width <= 0 || height <= 0)
    {
        // Both sides are replaced even if only one is bad: 1920 x 0 does not keep its 1920.
        width = Preferences::kScreenWidth.defaultValue;
        height = Preferences::kScreenHeight.defaultValue;
    }
    // Held until the window has its own hold, so that video is not brought down in between.
    const bool videoHeld = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_Rect usable = { };
    // The usable area leaves out taskbars and docks, which matter only to a window. Full screen, a
    // failed video start or an unreadable area takes the other branch. The tests for positive
    // sides also keep the unsigned casts below from wrapping.
    if(!fullscreen && videoHeld && SDL_GetDisplayUsableBounds(StartDisplay(x, y), &usable) == 0 && usable.w > 0 && usable.h > 0)
    {
        // A window larger than the desktop would hang off its edges.
        const Resolution asked = { static_cast<uint32_t>(width), static_cast<uint32_t>(height) };
        const Resolution area = { static_cast<uint32_t>(usable.w), static_cast<uint32_t>(usable.h) };
        const Resolution fitted = FitToUsableArea(asked, area);
        if(fitted.width != asked.width || fitted.height != asked.height)
        {
            std::printf("The window size %d x %d of the preferences is larger than the desktop's usable area (%d x %d); "
                        "using %u x %u.\n", width, height, usable.w, usable.h, fitted.width, fitted.height);
        }
        width = static_cast<int>(fitted.width);
        height = static_cast<int>(fitted.height);
    }
    else
    {
        // Each side is capped on its own. If video did not start, no display is counted and the
        // cap is 3840 x 2160, from the common sizes alone: 5000 x 1000 becomes 3840 x 1000.
        const Resolution largest = GetLargestOfferedSize();
        width = std::min(width, static_cast<int>(largest.width));
        height = std::min(height, static_cast<int>(largest.height));
    }

    // Stored here because the other Create does not touch currentResolution.
    currentResolution.width = static_cast<uint32_t>(width);
    currentResolution.height = static_cast<uint32_t>(height);

    unsigned int flags = SDL_WINDOW_OPENGL;
    if(fullscreen)
    {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    Create(title, x, y, width, height, flags);
    if(videoHeld)
    {
        // SDL counts the starts of a subsystem, so this gives back only the hold taken above; the
        // window's own hold keeps video running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Create(const char* title, int x, int y, int width, int height, unsigned int flags)
{
    // Comes first so that the old window gives back its video hold and the pointer is null if a
    // step below returns early.
    Destroy();
    if(SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return;
    }
    // Needs video running, and the lists depend on the mode the window is about to open in.
    DetectSupportedResolutions((flags & SDL_WINDOW_FULLSCREEN) != 0);

    window = SDL_CreateWindow(title, x, y, width, height, flags);
    if(window == nullptr)
    {
        printf("Failed to create SDL window! Error: %s\n", SDL_GetError());
        return;
    }
    PositionWindowSanely();
}

void Destroy()
{
    if(window != nullptr)
    {
        SDL_DestroyWindow(window);
        // Clearing the pointer makes a second call do nothing, so the video hold is given back
        // once per window. The window goes before video does, since it belongs to that subsystem.
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

SDL_Window* Get()
{
    return window;
}

const Resolution& GetResolution()
{
    return currentResolution;
}

// In full screen the size finally stored may differ from the one asked for, because SDL picks the
// smallest mode that is at least as large. The preferences and currentResolution are updated even
// without a window.
void SetResolution(const Resolution& resolution)
{
    Resolution size = resolution;
    if(window != nullptr && IsFullscreen())
    {
        SDL_DisplayMode wanted = { };
        wanted.w = static_cast<int>(resolution.width);
        wanted.h = static_cast<int>(resolution.height);
        wanted.refresh_rate = 60;
        SDL_DisplayMode closest = { };
        // No close mode: the window keeps its mode and takes the requested size.
        if(SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window), &wanted, &closest) != nullptr)
        {
            SDL_SetWindowDisplayMode(window, &closest);
            // The mode's real size replaces the request, so that drawing, preferences and screen
            // agree.
            size.width = static_cast<uint32_t>(closest.w);
            size.height = static_cast<uint32_t>(closest.h);
        }
    }
    if(window != nullptr)
    {
        SDL_SetWindowSize(window, static_cast<int>(size.width), static_cast<int>(size.height));
    }

    Config* prefs = gSaveManager.GetPrefs();
    prefs->Set(Preferences::kScreenWidth, static_cast<int>(size.width));
    prefs->Set(Preferences::kScreenHeight, static_cast<int>(size.height));
    currentResolution = size;
    PositionWindowSanely();
}

// The reference points into supportedResolutions and dies when the lists are rebuilt, as
// SetFullscreen and Create do. Take a copy to keep it longer.
const std::vector<Resolution>& GetResolutions()
{
    // Static, so that the reference returned for "no list" stays valid after the call.
    static const std::vector<Resolution> kNone;
    const int display = GetDisplayIndex();
    // The lists date from the last detection; a display added since then has an index past their
    // end.
    if(display < 0 || static_cast<size_t>(display) >= supportedResolutions.size())
    {
        return kNone;
    }
    return supportedResolutions[static_cast<size_t>(display)];
}

bool IsFullscreen()
{
    // SDL's desktop full screen flag includes this bit, so both kinds of full screen count.
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

int GetFullscreenMode()
{
    return IsFullscreen() ? 2 : 0;
}

void SetFullscreen(bool fullscreen)
{
    if(window == nullptr)
    {
        return;
    }
    // The switch comes before the last two steps: PositionWindowSanely reads the window's new
    // flags, and the list gains or loses the common window sizes with the mode.
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
    gSaveManager.GetPrefs()->Set(Preferences::kFullScreen, fullscreen);
    DetectSupportedResolutions(fullscreen);
    PositionWindowSanely();
}

void ToggleFullscreen()
{
    SetFullscreen(!IsFullscreen());
}

Vector2 GetPosition()
{
    int x = 0;
    int y = 0;
    if(window != nullptr)
    {
        SDL_GetWindowPosition(window, &x, &y);
    }
    return Vector2(static_cast<float>(x), static_cast<float>(y));
}

void SetPosition(int x, int y)
{
    if(window != nullptr)
    {
        SDL_SetWindowPosition(window, x, y);
    }
}

// Create(title) reads the stored x and y back as the start position. The display index is stored
// beside them, but that function places the window by x and y alone.
void OnPositionChanged()
{
    if(window == nullptr)
    {
        return;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    Config* prefs = gSaveManager.GetPrefs();
    prefs->Set(Preferences::kMonitor, SDL_GetWindowDisplayIndex(window));
    prefs->Set(Preferences::kStartX, x);
    prefs->Set(Preferences::kStartY, y);
}

void SetTitle(const char* title)
{
    if(window != nullptr)
    {
        SDL_SetWindowTitle(window, title);
    }
}

const char* GetTitle()
{
    return window != nullptr ? SDL_GetWindowTitle(window) : "";
}

void DumpVideoInfo(SDL_Window* sdlWindow)
{
    for(int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    {
        SDL_Log("Driver %i: %s\n", i, SDL_GetVideoDriver(i));
    }
    SDL_Log("Current Driver: %s\n", SDL_GetCurrentVideoDriver());
    for(int display = 0; display < SDL_GetNumVideoDisplays(); ++display)
    {
        // Stays 0 in the log when SDL cannot tell the display's DPI.
        float dpi = 0.0f;
        SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr);
        SDL_Log("Display %i: %s (%f DPI)\n", display, SDL_GetDisplayName(display), dpi);

        SDL_DisplayMode mode = { };
        SDL_GetCurrentDisplayMode(display, &mode);
        SDL_Log("  Current Display Mode: (%i x %i @ %iHz)\n", mode.w, mode.h, mode.refresh_rate);
        SDL_GetDesktopDisplayMode(display, &mode);
        SDL_Log("  Desktop Display Mode: (%i x %i @ %iHz)\n", mode.w, mode.h, mode.refresh_rate);

        const int modeCount = SDL_GetNumDisplayModes(display);
        SDL_Log("  Num Display Modes: %i \n", modeCount);
        for(int i = 0; i < modeCount; ++i)
        {
            SDL_GetDisplayMode(display, i, &mode);
            SDL_Log("  (%i x %i @ %iHz)\n", mode.w, mode.h, mode.refresh_rate);
        }
    }
    SDL_Log("Current Display Index: %i\n", sdlWindow != nullptr ? SDL_GetWindowDisplayIndex(sdlWindow) : -1);
}

// Keying by hash folds modes that differ only in refresh rate into one entry: 1920 x 1080 at 60
// and at 144 Hz both land on 1921080. A common size that is also a mode is likewise listed once.
std::vector<Resolution> MakeResolutionList(const std::vector<Resolution>& modes, const Resolution& desktop,
                                           bool fullscreenOnly)
{
    std::map<uint32_t, Resolution> byHash;
    for(const Resolution& mode : modes)
    {
        // Portrait and square modes are not offered.
        if(mode.width > mode.height)
        {
            byHash[ResolutionHash(mode)] = mode;
        }
    }
    if(!fullscreenOnly)
    {
        for(const Resolution& common : kCommonResolutions)
        {
            // Both sides must fit: a 1920 x 1080 desktop gets the common sizes up to 1920 x 1080,
            // but not 1920 x 1200.
            if(common.width <= desktop.width && common.height <= desktop.height)
            {
                byHash[ResolutionHash(common)] = common;
            }
        }
    }
    std::vector<Resolution> list;
    list.reserve(byHash.size());
    // The map is walked in key order, which gives the list its ascending order.
    for(const auto& entry : byHash)
    {
        list.push_back(entry.second);
    }
    return list;
}

// Asked for 1920 x 1080 with 1920 x 1040 usable, the height does not fit. 1366 x 768 is the first
// size of the same shape and displaces 1024 x 768; 1440 x 900 is larger but of another shape and
// is passed over; 1600 x 900 matches and is larger still, so it is the result.
Resolution FitToUsableArea(const Resolution& asked, const Resolution& usable)
{
    if(asked.width <= usable.width && asked.height <= usable.height)
    {
        return asked;
    }
    // Cross products in doubles: the asked size may be as large as an int goes.
    const auto sameShape = [&asked](const Resolution& size) {
        const double a = static_cast<double>(asked.width) * size.height;
        const double b = static_cast<double>(size.width) * asked.height;
        // The one percent of slack lets 1366 x 768 count as 16:9: against 1920 x 1080 the products
        // are 1474560 and 1475280, while an exact test would refuse it.
        return std::abs(a - b) <= 0.01 * std::max(a, b);
    };
    const auto area = [](const Resolution& size) { return static_cast<uint64_t>(size.width) * size.height; };
    // Remains the answer when every size is skipped, as with a usable area of 600 x 400, so the
    // result can then be larger than the area.
    Resolution best = kCommonResolutions[0];
    bool found = false;
    bool foundSameShape = false;
    for(const Resolution& common : kCommonResolutions)
    {
        if(common.width > usable.width || common.height > usable.height)
        {
            continue;
        }
        const bool shape = sameShape(common);
        // Takes the first size that fits, then the first of the right shape whatever its area, and
        // after that only a larger one of the same standing. Once a matching shape is held, no
        // other shape can replace it.
        if(!found || (shape && !foundSameShape) || (shape == foundSameShape && area(common) > area(best)))
        {
            best = common;
            found = true;
            foundSameShape = shape;
        }
    }
    return best;
}

// Width and height are maximized separately, so the result is a limit and need not be a real mode:
// a 5120 x 1440 mode beside the common 3840 x 2160 gives 5120 x 2160.
Resolution GetLargestOfferedSize()
{
    Resolution largest = { 0, 0 };
    for(const Resolution& common : kCommonResolutions)
    {
        largest.width = std::max(largest.width, common.width);
        largest.height = std::max(largest.height, common.height);
    }
    for(int display = 0; display < SDL_GetNumVideoDisplays(); ++display)
    {
        const int modeCount = SDL_GetNumDisplayModes(display);
        for(int i = 0; i < modeCount; ++i)
        {
            SDL_DisplayMode mode = { };
            if(SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            {
                largest.width = std::max(largest.width, static_cast<uint32_t>(mode.w));
                largest.height = std::max(largest.height, static_cast<uint32_t>(mode.h));
            }
        }
    }
    return largest;
}

void DetectSupportedResolutions(bool fullscreenOnly)
{
    supportedResolutions.clear();
    const int displayCount = SDL_GetNumVideoDisplays();
    for(int display = 0; display < displayCount; ++display)
    {
        std::vector<Resolution> modes;
        const int modeCount = SDL_GetNumDisplayModes(display);
        for(int i = 0; i < modeCount; ++i)
        {
            SDL_DisplayMode mode = { };
            if(SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            {
                modes.push_back({ static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h) });
            }
        }
        // Left at zero when the query fails; the desktop then counts as 0 x 0 and no common size
        // is added.
        SDL_DisplayMode desktopMode = { };
        SDL_GetDesktopDisplayMode(display, &desktopMode);
        const Resolution desktop = { static_cast<uint32_t>(desktopMode.w > 0 ? desktopMode.w : 0),
                                     static_cast<uint32_t>(desktopMode.h > 0 ? desktopMode.h : 0) };
        // Added even when empty, since GetResolutions finds a list by its display index and a
        // skipped one would shift those after it.
        supportedResolutions.push_back(MakeResolutionList(modes, desktop, fullscreenOnly));
    }
}

// outX and outY are written only when the result is true. It works from its arguments alone;
// PositionWindowSanely gathers them and makes the move.
bool GetSanePosition(bool fullscreen, const Resolution& windowSize, const Resolution& desktop,
                     int x, int y, int& outX, int& outY)
{
    if(fullscreen)
    {
        return false;
    }
    // Must come before the title bar test: a 1920 x 1080 window at 0, 0 on a desktop of that size
    // would otherwise be moved down to y 32, and its bottom edge off the screen.
    if(windowSize.width == desktop.width && windowSize.height == desktop.height)
    {
        outX = 0;
        outY = 0;
        return true;
    }
    // One side too large is enough to leave the window where it is.
    if(windowSize.width > desktop.width || windowSize.height > desktop.height)
    {
        return false;
    }
    // Keeps the title bar reachable.
    if(y <= 31)
    {
        // Only the height changes: a window at 200, -50 goes to 200, 32, while one at y 40 is not
        // moved.
        outX = x;
        outY = 32;
        return true;
    }
    return false;
}

void PositionWindowSanely()
{
    if(window == nullptr)
    {
        return;
    }
    SDL_DisplayMode desktopMode = { };
    // Without a desktop size there is nothing to compare with, so the window stays put.
    if(SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &desktopMode) != 0)
    {
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);

    const Resolution windowSize = { static_cast<uint32_t>(width), static_cast<uint32_t>(height) };
    const Resolution desktop = { static_cast<uint32_t>(desktopMode.w), static_cast<uint32_t>(desktopMode.h) };
    int newX = 0;
    int newY = 0;
    // Full screen is passed on as it is at this moment, so callers change the mode or size before
    // they call this.
    if(GetSanePosition(IsFullscreen(), windowSize, desktop, x, y, newX, newY))
    {
        SDL_SetWindowPosition(window, newX, newY);
    }
}
}
