#pragma once
#include <cstdint>
#include <vector>

#include "Vector2.h"

struct SDL_Window;

// The game's one SDL window: created from the preferences ([Engine] keys), its size
// is the resolution the rest of the system draws at.
namespace Window
{
struct Resolution
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// Null when there is no window.
extern SDL_Window* window;
// The size, in pixels, that the rest of the system draws and lays out at.
extern Resolution currentResolution;
// Per display, in display order: the sizes the options may offer, ascending by hash.
extern std::vector<std::vector<Resolution>> supportedResolutions;

// Width * 1000 + height: orders and de-duplicates resolutions.
uint32_t ResolutionHash(const Resolution& resolution);

// From the preferences: "Full Screen", "Start X", "Start Y", "Screen Width", "Screen Height".
void Create(const char* title);
// Replaces any existing window; leaves none when SDL's video or the window fails.
void Create(const char* title, int x, int y, int width, int height, unsigned int flags);
void Destroy();

SDL_Window* Get();

const Resolution& GetResolution();
// Resizes the window (in full screen, to the closest display mode) and stores the size.
void SetResolution(const Resolution& resolution);
// The supported list of the display the window is on now.
const std::vector<Resolution>& GetResolutions();

bool IsFullscreen();
// 2 in full screen, else 0.
int GetFullscreenMode();
void SetFullscreen(bool fullscreen);
void ToggleFullscreen();

Vector2 GetPosition();
void SetPosition(int x, int y);
// Stores display, x and y in the preferences after SDL reports a move.
void OnPositionChanged();

void SetTitle(const char* title);
const char* GetTitle();

// Logs drivers, displays and modes through SDL's log (a diagnostic).
void DumpVideoInfo(SDL_Window* sdlWindow);

// The largest window size offered: the common sizes and, with video started, every
// display's modes, side by side.
Resolution GetLargestOfferedSize();
// The window size for a desktop whose usable area is that size: the asked size where it fits,
// else the largest of the common window sizes that fits, one of the asked size's aspect ratio
// where there is one (640 x 480 where none fits).
Resolution FitToUsableArea(const Resolution& asked, const Resolution& usable);
// Rebuilds supportedResolutions from every display's modes.
void DetectSupportedResolutions(bool fullscreenOnly);
// One display's list: landscape modes, plus, unless full screen only, the common
// window sizes that fit the desktop.
std::vector<Resolution> MakeResolutionList(const std::vector<Resolution>& modes, const Resolution& desktop,
                                           bool fullscreenOnly);

// Keeps a windowed window's title bar on screen.
void PositionWindowSanely();
// Where a window of that size at that position belongs on a desktop of that size;
// false when it stays where it is.
bool GetSanePosition(bool fullscreen, const Resolution& windowSize, const Resolution& desktop,
                     int x, int y, int& outX, int& outY);
}
