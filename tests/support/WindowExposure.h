#pragma once
#include <cstdint>

#include <SDL.h>

// Reading the front buffer sees nothing until the X server has mapped the window: waits for
// the window's first exposure. False when it never comes, which the caller reports as a
// failure rather than reading back pixels that were never shown. The wait is long because
// X servers shared by many drawing tests at once can take many seconds to map a window.
// With a window given, only that window's exposure counts.
inline bool WaitUntilExposed(uint32_t timeoutMs = 45000, SDL_Window* window = nullptr)
{
    const uint32_t id = window != nullptr ? SDL_GetWindowID(window) : 0;
    const uint32_t start = SDL_GetTicks();
    while(SDL_GetTicks() - start < timeoutMs)
    {
        SDL_Event event;
        while(SDL_PollEvent(&event))
        {
            if(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED &&
               (window == nullptr || event.window.windowID == id))
            {
                return true;
            }
        }
        SDL_Delay(5);
    }
    return false;
}

// Closing SDL's video unloads the GL driver, and the leak checker could then no longer
// name (and so excuse) the driver's own allocations; one extra start keeps it loaded. It
// also keeps one X connection for the whole run: a test process that opened and closed one
// for every window now and then failed to connect, and SDL then fell back to a video driver
// whose windows never show.
inline void KeepVideoForTheWholeRun()
{
    static const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    (void)started;
}
