#pragma once
#include <SDL.h>

#include "Color32.h"

// The share (0 to 1) of a window's pixels that the X server shows within 24 of the colour in
// every channel: the player's view of the window, not the GL front buffer (which another
// window moved across the game does not touch). -1 when the window system's pixels cannot be
// read (not X11, or no Xlib).
double ShareOfWindowShowing(SDL_Window* window, const Color32& color);
