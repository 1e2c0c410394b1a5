#include "Window.h"

// The preferences' default size until a window is created.
Window::Resolution Window::currentResolution = { 640, 480 };

const Window::Resolution& Window::GetResolution()
{
    return currentResolution;
}

void Window::SetResolution(const Resolution& resolution)
{
    currentResolution = resolution;
}
