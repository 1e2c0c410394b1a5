#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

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

// Where the test runs and on what, for failure messages: the X display a test was given and
// SDL's video driver.
inline std::string VideoDescription()
{
    const char* display = std::getenv("DISPLAY");
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("X display ") + (display != nullptr ? display : "(none: DISPLAY is not set)") +
           ", SDL video driver " + (driver != nullptr ? driver : "(none)");
}

// Closing SDL's video unloads the GL driver, and the leak checker could then no longer
// name (and so excuse) the driver's own allocations; one extra start keeps it loaded. It
// also keeps one X connection for the whole run: a test process that opened and closed one
// for every window now and then failed to connect (an X server that resets when its last
// client leaves drops a client still connecting), and SDL then fell back to a video driver
// whose windows never show. Started again if something in the process brought video down
// since. Where a display is given the test main has SDL use X alone, so a display that does
// not answer fails here at once, named, instead of in a wait for a window that cannot show.
inline testing::AssertionResult KeepVideoForTheWholeRun()
{
    static bool held = false;
    if(!held || SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if(!held)
    {
        // Taken first: asking for the driver sets an error of its own.
        const std::string error = SDL_GetError();
        return testing::AssertionFailure() << "SDL video did not start on " << VideoDescription() << ": " << error;
    }
    return testing::AssertionSuccess();
}
