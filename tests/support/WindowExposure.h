#pragma once
#include <cstdint>

#include <SDL.h>

// Reading the front buffer sees nothing until the X server has mapped the window: waits for
// the window's first exposure. False when it never comes, which the caller reports as a
// failure rather than reading back pixels that were never shown. The wait is long because
// X servers shared by many drawing tests at once can take many seconds to map a window.
inline bool WaitUntilExposed(uint32_t timeoutMs = 45000)
{
    const uint32_t start = SDL_GetTicks();
    while(SDL_GetTicks() - start < timeoutMs)
    {
        SDL_Event event;
        while(SDL_PollEvent(&event))
        {
            if(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            {
                return true;
            }
        }
        SDL_Delay(5);
    }
    return false;
}
