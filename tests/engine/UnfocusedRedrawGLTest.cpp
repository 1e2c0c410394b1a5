#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "BoundedLoop.h"
#include "Color32.h"
#include "FakeInputPlatform.h"
#include "InputManager.h"
#include "Kelvane.h"
#include "Renderer.h"
#include "RendererWindowTest.h"
#include "ShownPixels.h"
#include "UIUtil.h"
#include "Window.h"
#include "WindowExposure.h"

namespace
{
    // Whether an event is the window system's focus coming or going: the test's game stays
    // without the focus whatever the X server's pointer does (without a window manager the
    // focus follows the pointer).
    bool IsFocusChange(const SDL_Event& event)
    {
        return event.type == SDL_WINDOWEVENT &&
               (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    }

    // The fake's keys and mouse, with SDL's pump, events and waits.
    const InputManager::Platform kSDLEventsPlatform = [] {
        InputManager::Platform platform = kFakeInputPlatform;
        platform.pumpEvents = [] {
            SDL_PumpEvents();
            kFakeInputPlatform.pumpEvents();
        };
        platform.takeEvents = [](SDL_Event* events, int capacity) {
            int kept = 0;
            const int taken = InputManager::kSDLPlatform.takeEvents(events, capacity);
            for(int i = 0; i < taken; ++i)
            {
                if(!IsFocusChange(events[i]))
                {
                    events[kept++] = events[i];
                }
            }
            // All taken were focus changes: look again, as the queue may hold more.
            return kept == 0 && taken > 0 ? InputManager::kSDLPlatform.takeEvents(events, capacity) : kept;
        };
        platform.waitEvent = [](SDL_Event* event, int timeoutMs) {
            gFakeInput.waits.push_back(timeoutMs);
            return InputManager::kSDLPlatform.waitEvent(event, timeoutMs) && !IsFocusChange(*event);
        };
        return platform;
    }();

    class UnfocusedRedrawGLTest : public RendererWindowTest
    {
    };
}

// A real window under Xvfb (no compositor, no window manager): while the game waits without
// the focus, another window shown over it and closed again leaves its picture on the game
// only until the exposure reaches the loop, which draws the last frame again. No frame is
// made, and every pass of the loop keeps sleeping on the event queue.
TEST_F(UnfocusedRedrawGLTest, AWindowClosedOverTheWaitingGameLeavesNoPictureBehind)
{
    const Color32 game(40, 160, 90);
    const Color32 cover(250, 0, 250);
    mFolder.InitAssets();
    ASSERT_TRUE(StartRenderer());
    UI::CreateCanvas("Canvas", static_cast<Actor*>(nullptr), 0, game);
    SDL_Window* window = Window::Get();

    StartFakeInput(gInputManager);
    gInputManager.Init(gFakeInput.keys.data(), static_cast<int>(gFakeInput.keys.size()), kSDLEventsPlatform);
    Kelvane engine;
    int frames = 0;
    engine.SetFrameCallback([&frames](Kelvane&) { ++frames; });

    // The game's last frame before it lost the focus.
    engine.GenerateOutputs();
    const uint32_t start = SDL_GetTicks();
    while(ShareOfWindowShowing(window, game) < 0.95 && SDL_GetTicks() - start < 10000)
    {
        SDL_Delay(10);
    }
    ASSERT_GE(ShareOfWindowShowing(window, game), 0.95) << "the game's frame never showed";
    engine.HandleEvent(FakeWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));

    // Another window over the whole game, painted, then closed. Its pixels are painted
    // straight into the X window: through SDL's default, a GL renderer of its own, it would
    // take the game's GL context away.
    const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const std::string savedAcceleration = acceleration != nullptr ? acceleration : "";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    SDL_Window* over = SDL_CreateWindow("Over the game", x, y, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(over, nullptr) << SDL_GetError();
    ASSERT_TRUE(WaitUntilExposed(45000, over)) << "the covering window never showed";
    SDL_Surface* surface = SDL_GetWindowSurface(over);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    for(int paint = 0; paint < 50 && ShareOfWindowShowing(over, cover) < 0.95; ++paint)
    {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, cover.GetR(), cover.GetG(), cover.GetB()));
        SDL_UpdateWindowSurface(over);
        SDL_Delay(20);
    }
    ASSERT_GE(ShareOfWindowShowing(over, cover), 0.95) << "the covering window was never painted";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_DestroyWindow(over);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, acceleration != nullptr ? savedAcceleration.c_str() : nullptr);

    // The loop, until the game's picture is back and ten more passes have waited.
    int backAtPass = 0;
    gFakeInput.onPump = [&] {
        if(backAtPass == 0 && ShareOfWindowShowing(window, game) >= 0.95)
        {
            backAtPass = gFakeInput.pumps;
        }
        gFakeInput.keys[SDL_SCANCODE_F4] = backAtPass > 0 && gFakeInput.pumps >= backAtPass + 10 ? 1 : 0;
    };
    RunLoopWithin(engine, 300, std::chrono::seconds(60));
    gFakeInput.onPump = nullptr;

    EXPECT_GT(backAtPass, 0) << "the covering window's picture stayed on the game: "
                             << ShareOfWindowShowing(window, cover) * 100 << "% of the window";
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(engine.GetFrameNumber(), 0u);
    EXPECT_FALSE(engine.IsFocused());
    // Every pass but the one F4 ended slept on the event queue.
    EXPECT_EQ(gFakeInput.waits, std::vector<int>(gFakeInput.pumps - 1, Kelvane::kUnfocusedWaitMilliseconds));
    gInputManager.Init(nullptr, 0, kFakeInputPlatform);
}
