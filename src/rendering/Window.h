#pragma once
#include <cstdint>

// The game's one window.
// TODO: the SDL window itself (Create, Destroy, Get), full-screen modes, supported
// resolutions, position and title, and storing size and mode in the preferences.
namespace Window
{
struct Resolution
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size, in pixels, that the rest of the system draws and lays out at.
extern Resolution currentResolution;

const Resolution& GetResolution();

// TODO: resize the SDL window (in full screen, to the closest display mode) and store
// "Screen Width" and "Screen Height" in the preferences; for now it only adopts the size.
void SetResolution(const Resolution& resolution);
}
