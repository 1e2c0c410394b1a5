/*
 * Measures how much of a window has a given colour by asking the X server for the window's image.
 * It looks up the Xlib call at run time, fetches the image at the window's size, scales each
 * pixel's channels to 0 to 255 and counts the pixels whose three channels are all close enough.
 */
#include "ShownPixels.h"

#include <cstdlib>

#include <dlfcn.h>

// Xlib's names (Window, Font, Cursor, None ...) clash with the engine's: no engine header
// but the colour's comes after these.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    // An 8-bit channel of the pixel, by its mask.
    int Channel(unsigned long pixel, unsigned long mask)
    {
        // A mask without bits would keep the loop below from ever finding a set bit.
        if(mask == 0)
        {
            return 0;
        }
        int shift = 0;
        while(((mask >> shift) & 1) == 0)
        {
            ++shift;
        }
        const unsigned long bits = mask >> shift;
        // Scales by the channel's own maximum: with mask 0xF800 the shift is 11 and the maximum
        // 31, so a stored 31 gives 255 and a stored 16 gives 131.
        return static_cast<int>(((pixel & mask) >> shift) * 255 / bits);
    }
}

double ShareOfWindowShowing(SDL_Window* window, const Color32& color)
{
    // SDL's own Xlib, opened again by name (SDL loads it privately).
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    static void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    static GetImage getImage = xlib != nullptr ? reinterpret_cast<GetImage>(dlsym(xlib, "XGetImage")) : nullptr;
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the window query.
    SDL_VERSION(&info.version);
    if(getImage == nullptr || window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    {
        return -1.0;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if(width <= 0 || height <= 0)
    {
        return -1.0;
    }
    // Only this call needs looking up: XGetPixel and XDestroyImage are macros that go through
    // function pointers in the image itself.
    XImage* image = getImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if(image == nullptr)
    {
        return -1.0;
    }
    const int wanted[3] = { color.GetR(), color.GetG(), color.GetB() };
    int near = 0;
    for(int y = 0; y < height; ++y)
    {
        for(int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int shown[3] = { Channel(pixel, image->red_mask), Channel(pixel, image->green_mask), Channel(pixel, image->blue_mask) };
            near += std::abs(shown[0] - wanted[0]) <= 24 && std::abs(shown[1] - wanted[1]) <= 24 && std::abs(shown[2] - wanted[2]) <= 24 ? 1 : 0;
        }
    }
    XDestroyImage(image);
    return static_cast<double>(near) / (static_cast<double>(width) * height);
}
