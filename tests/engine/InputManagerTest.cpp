#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "FakeInputPlatform.h"
#include "InputManager.h"
#include "Tools.h"
#include "imgui.h"
#include "Window.h"

namespace
{
    class InputManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Window::SetResolution({ 640, 480 });
            StartFakeInput(input);
        }

        InputManager input;
    };
}

TEST_F(InputManagerTest, KeyEdgesAcrossFrames)
{
    input.Update();
    EXPECT_FALSE(input.IsAnyKeyPressed());

    gFakeInput.nextKeys[SDL_SCANCODE_F5] = 1;
    input.Update();
    EXPECT_TRUE(input.IsKeyPressed(SDL_SCANCODE_F5));
    EXPECT_TRUE(input.IsKeyLeadingEdge(SDL_SCANCODE_F5));
    EXPECT_TRUE(input.IsAnyKeyLeadingEdge());
    EXPECT_TRUE(input.IsAnyKeyPressed());

    for(int frame = 0; frame < 3; ++frame)
    {
        input.Update();
        EXPECT_TRUE(input.IsKeyPressed(SDL_SCANCODE_F5));
        EXPECT_FALSE(input.IsKeyLeadingEdge(SDL_SCANCODE_F5));
        EXPECT_FALSE(input.IsAnyKeyLeadingEdge());
        EXPECT_FALSE(input.IsKeyTrailingEdge(SDL_SCANCODE_F5));
    }

    gFakeInput.nextKeys[SDL_SCANCODE_F5] = 0;
    input.Update();
    EXPECT_FALSE(input.IsKeyPressed(SDL_SCANCODE_F5));
    EXPECT_TRUE(input.IsKeyTrailingEdge(SDL_SCANCODE_F5));
    input.Update();
    EXPECT_FALSE(input.IsKeyTrailingEdge(SDL_SCANCODE_F5));
    EXPECT_EQ(gFakeInput.pumps, 7);

    // Scancodes outside the array read as up.
    EXPECT_FALSE(input.IsKeyPressed(-1));
    EXPECT_FALSE(input.IsKeyPressed(SDL_NUM_SCANCODES));
}

TEST_F(InputManagerTest, MouseButtonsAndEdges)
{
    gFakeInput.buttons = SDL_BUTTON_LMASK;
    input.Update();
    EXPECT_TRUE(input.IsMouseButtonPressed(SDL_BUTTON_LMASK));
    EXPECT_TRUE(input.IsMouseButtonLeadingEdge(SDL_BUTTON_LMASK));
    EXPECT_FALSE(input.IsMouseButtonPressed(SDL_BUTTON_RMASK));
    EXPECT_TRUE(input.IsAnyMouseButtonPressed());
    EXPECT_TRUE(gFakeInput.captured);

    input.Update();
    EXPECT_FALSE(input.IsMouseButtonLeadingEdge(SDL_BUTTON_LMASK));

    gFakeInput.buttons = SDL_BUTTON_RMASK;
    input.Update();
    EXPECT_TRUE(input.IsMouseButtonTrailingEdge(SDL_BUTTON_LMASK));
    EXPECT_TRUE(input.IsMouseButtonLeadingEdge(SDL_BUTTON_RMASK));

    gFakeInput.buttons = 0;
    input.Update();
    EXPECT_FALSE(input.IsAnyMouseButtonPressed());
    EXPECT_FALSE(gFakeInput.captured);
}

TEST_F(InputManagerTest, MousePositionIsBottomLeftWithDelta)
{
    gFakeInput.x = 0;
    gFakeInput.y = 0;
    input.Update();
    EXPECT_EQ(input.GetMousePosition(), Vector2(0.0f, 480.0f));

    gFakeInput.x = 10;
    gFakeInput.y = 100;
    input.Update();
    EXPECT_EQ(input.GetMousePosition(), Vector2(10.0f, 380.0f));
    EXPECT_EQ(input.GetMouseDelta(), Vector2(10.0f, -100.0f));

    input.Update();
    EXPECT_EQ(input.GetMouseDelta(), Vector2(0.0f, 0.0f));
}

TEST_F(InputManagerTest, LockedMouseGivesRelativeDeltaAndRestoresPointer)
{
    gFakeInput.x = 200;
    gFakeInput.y = 150;
    input.Update();
    input.LockMouse();
    EXPECT_TRUE(input.IsMouseLocked());
    EXPECT_FALSE(gFakeInput.relativeMode);

    // Motion from before the lock is discarded when the lock takes effect.
    gFakeInput.relX = 50;
    input.Update();
    EXPECT_TRUE(gFakeInput.relativeMode);
    EXPECT_EQ(gFakeInput.relX, 0);

    // Moving the mouse up gives a positive y delta; the position stays.
    gFakeInput.relX = 3;
    gFakeInput.relY = -7;
    input.Update();
    EXPECT_EQ(input.GetMouseDelta(), Vector2(3.0f, 7.0f));
    EXPECT_EQ(input.GetMousePosition(), Vector2(200.0f, 330.0f));

    input.UnlockMouse();
    EXPECT_TRUE(input.IsMouseLocked()); // until the next snapshot
    input.Update();
    EXPECT_FALSE(input.IsMouseLocked());
    EXPECT_FALSE(gFakeInput.relativeMode);
    EXPECT_EQ(gFakeInput.warpX, 200);
    EXPECT_EQ(gFakeInput.warpY, 150);
}

TEST_F(InputManagerTest, WheelDeltaLastsOneFrame)
{
    input.Update();
    input.SetMouseWheelDelta(Vector2(1.0f, -2.0f));
    EXPECT_EQ(input.GetMouseWheelDelta(), Vector2(1.0f, -2.0f));
    input.Update();
    EXPECT_EQ(input.GetMouseWheelDelta(), Vector2(0.0f, 0.0f));
}

TEST(InputManager, UpdateBeforeInitIsHarmless)
{
    InputManager input;
    Window::SetResolution({ 640, 480 });
    // A platform without an event queue: no events, and waiting finds none.
    input.Init(nullptr, 0, InputManager::Platform{
        [] {}, [](int*, int*) -> uint32_t { return 0; }, [](int*, int*) -> uint32_t { return 0; },
        [](bool) {}, [](int, int) {}, [](bool) {}, nullptr, nullptr });
    input.Update();
    EXPECT_FALSE(input.IsAnyKeyPressed());
    EXPECT_FALSE(input.IsKeyPressed(0));
    EXPECT_TRUE(input.GetFrameEvents().empty());
    EXPECT_FALSE(input.WaitForEvent(1));
}

TEST_F(InputManagerTest, DeveloperToolsFreezeKeyboardAndClearMouse)
{
    const bool hadContext = ImGui::GetCurrentContext() != nullptr;
    Tools::Init();
    gFakeInput.nextKeys[SDL_SCANCODE_A] = 1;
    gFakeInput.buttons = SDL_BUTTON_LMASK;
    gFakeInput.x = 30;
    gFakeInput.y = 40;
    input.Update();
    ASSERT_TRUE(input.IsKeyLeadingEdge(SDL_SCANCODE_A));
    input.Update();

    // The tools take keyboard and mouse: keys read as they were, without edges.
    Tools::sActive = true;
    ImGui::GetIO().WantCaptureKeyboard = true;
    ImGui::GetIO().WantCaptureMouse = true;
    gFakeInput.nextKeys[SDL_SCANCODE_A] = 0;
    gFakeInput.nextKeys[SDL_SCANCODE_B] = 1;
    input.Update();
    EXPECT_TRUE(input.IsKeyPressed(SDL_SCANCODE_A));
    EXPECT_FALSE(input.IsKeyPressed(SDL_SCANCODE_B));
    EXPECT_FALSE(input.IsAnyKeyLeadingEdge());
    EXPECT_FALSE(input.IsKeyTrailingEdge(SDL_SCANCODE_A));
    EXPECT_FALSE(input.IsAnyMouseButtonPressed());
    EXPECT_FALSE(input.IsMouseButtonTrailingEdge(SDL_BUTTON_LMASK));
    EXPECT_EQ(input.GetMousePosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(input.GetMouseDelta(), Vector2(0.0f, 0.0f));

    // Released: the live state returns, with the delta measured from (0, 0).
    Tools::sActive = false;
    input.Update();
    EXPECT_TRUE(input.IsKeyPressed(SDL_SCANCODE_B));
    EXPECT_FALSE(input.IsKeyPressed(SDL_SCANCODE_A));
    EXPECT_EQ(input.GetMousePosition(), Vector2(30.0f, 440.0f));
    EXPECT_EQ(input.GetMouseDelta(), Vector2(30.0f, 440.0f));

    ImGui::GetIO().WantCaptureKeyboard = false;
    ImGui::GetIO().WantCaptureMouse = false;
    if(!hadContext)
    {
        Tools::Shutdown();
    }
}

TEST_F(InputManagerTest, InitStartsWithNothingPressed)
{
    gFakeInput.buttons = SDL_BUTTON_LMASK;
    gFakeInput.x = 30;
    gFakeInput.y = 40;
    input.Update();
    ASSERT_TRUE(input.IsMouseButtonPressed(SDL_BUTTON_LMASK));

    // A new start on another platform: the button held before leaves no edge behind.
    gFakeInput.buttons = 0;
    input.Init(gFakeInput.keys.data(), static_cast<int>(gFakeInput.keys.size()), kFakeInputPlatform);
    EXPECT_FALSE(input.IsMouseButtonPressed(SDL_BUTTON_LMASK));
    EXPECT_FALSE(input.IsMouseButtonTrailingEdge(SDL_BUTTON_LMASK));
    input.Update();
    EXPECT_FALSE(input.IsMouseButtonTrailingEdge(SDL_BUTTON_LMASK));
    EXPECT_FALSE(input.IsMouseButtonLeadingEdge(SDL_BUTTON_LMASK));
}

namespace
{
    // The fake's event queue: events queued between two updates stand for what the window
    // system delivered between two frames. The fake's live state plays the device's part.
    class InputManagerEventsTest : public InputManagerTest
    {
    protected:
        static void PushKey(SDL_Scancode key, bool down, bool repeat = false)
        {
            QueueFakeEvent(FakeKeyEvent(key, down, repeat));
        }
        static void PushButton(uint8_t button, bool down)
        {
            QueueFakeEvent(FakeButtonEvent(button, down));
        }

        // One letter per frame: 'v' pressed with its leading edge, '-' held, '^' released with
        // its trailing edge, '.' up.
        std::string KeyFrame(SDL_Scancode key) const
        {
            if(input.IsKeyLeadingEdge(key)) { return input.IsKeyPressed(key) ? "v" : "?"; }
            if(input.IsKeyTrailingEdge(key)) { return input.IsKeyPressed(key) ? "?" : "^"; }
            return input.IsKeyPressed(key) ? "-" : ".";
        }
        std::string ButtonFrame(uint32_t mask) const
        {
            if(input.IsMouseButtonLeadingEdge(mask)) { return input.IsMouseButtonPressed(mask) ? "v" : "?"; }
            if(input.IsMouseButtonTrailingEdge(mask)) { return input.IsMouseButtonPressed(mask) ? "?" : "^"; }
            return input.IsMouseButtonPressed(mask) ? "-" : ".";
        }
    };
}

// Presses and releases that come between two frames are each seen, one change per frame.
TEST_F(InputManagerEventsTest, QuickTapsAndClicksBetweenFramesAreSeen)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<bool, bool>> events; // (down, repeat) of key I / left button
        bool liveAfter; // the device's state once the events are in
        const char* frames;
    };
    const Case cases[] = {
        { "a tap within one frame", { { true, false }, { false, false } }, false, "v^.." },
        { "press, release and press again", { { true, false }, { false, false }, { true, false } }, true, "v^v-" },
        { "two whole taps", { { true, false }, { false, false }, { true, false }, { false, false } }, false, "v^v^." },
        { "a press that stays", { { true, false } }, true, "v--" },
        { "repeats change nothing", { { true, false }, { true, true }, { true, true } }, true, "v--" },
        { "a release of a key that is up", { { false, false } }, false, "..." },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for(bool mouse : { false, true })
        {
            StartFakeInput(input);
            input.Update();
            for(const auto& [down, repeat] : c.events)
            {
                if(mouse)
                {
                    if(!repeat) { PushButton(SDL_BUTTON_LEFT, down); }
                }
                else
                {
                    PushKey(SDL_SCANCODE_I, down, repeat);
                }
            }
            gFakeInput.nextKeys[SDL_SCANCODE_I] = !mouse && c.liveAfter ? 1 : 0;
            gFakeInput.buttons = mouse && c.liveAfter ? SDL_BUTTON_LMASK : 0;
            std::string frames;
            for(size_t frame = 0; frame < std::string(c.frames).size(); ++frame)
            {
                input.Update();
                frames += mouse ? ButtonFrame(SDL_BUTTON_LMASK) : KeyFrame(SDL_SCANCODE_I);
                // Nothing else moves.
                EXPECT_FALSE(input.IsKeyPressed(SDL_SCANCODE_P));
                EXPECT_FALSE(input.IsMouseButtonPressed(SDL_BUTTON_RMASK));
            }
            EXPECT_EQ(frames, c.frames) << (mouse ? "left button" : "key I");
        }
    }
}

// Each key and button keeps its own order; a change of one does not hold back another.
TEST_F(InputManagerEventsTest, KeysAndButtonsChangeIndependently)
{
    input.Update();
    PushButton(SDL_BUTTON_RIGHT, true);
    PushKey(SDL_SCANCODE_P, true);
    PushButton(SDL_BUTTON_RIGHT, false);
    PushKey(SDL_SCANCODE_P, false);
    PushButton(SDL_BUTTON_LEFT, true);
    gFakeInput.buttons = SDL_BUTTON_LMASK;
    input.Update();
    EXPECT_EQ(ButtonFrame(SDL_BUTTON_RMASK) + KeyFrame(SDL_SCANCODE_P) + ButtonFrame(SDL_BUTTON_LMASK), "vvv");
    input.Update();
    EXPECT_EQ(ButtonFrame(SDL_BUTTON_RMASK) + KeyFrame(SDL_SCANCODE_P) + ButtonFrame(SDL_BUTTON_LMASK), "^^-");
    input.Update();
    EXPECT_EQ(ButtonFrame(SDL_BUTTON_RMASK) + KeyFrame(SDL_SCANCODE_P) + ButtonFrame(SDL_BUTTON_LMASK), "..-");
}

// The engine handles the frame's events from the manager: all of them, once, in order.
TEST_F(InputManagerEventsTest, TheFramesEventsAreHandedOnOnce)
{
    PushKey(SDL_SCANCODE_I, true);
    SDL_Event quit = { };
    quit.type = SDL_QUIT;
    QueueFakeEvent(quit);
    PushButton(SDL_BUTTON_LEFT, true);
    input.Update();
    std::vector<uint32_t> types;
    for(const SDL_Event& event : input.GetFrameEvents())
    {
        types.push_back(event.type);
    }
    EXPECT_EQ(types, (std::vector<uint32_t> { SDL_KEYDOWN, SDL_QUIT, SDL_MOUSEBUTTONDOWN }));
    EXPECT_TRUE(gFakeInput.events.empty());
    input.Update();
    EXPECT_TRUE(input.GetFrameEvents().empty());

    // More events than one take holds: all of them, in order.
    for(int i = 0; i < 150; ++i)
    {
        PushKey(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i % 26), i % 2 == 0);
    }
    input.Update();
    ASSERT_EQ(input.GetFrameEvents().size(), 150u);
    for(int i = 0; i < 150; ++i)
    {
        EXPECT_EQ(input.GetFrameEvents()[i].key.keysym.scancode, SDL_SCANCODE_A + i % 26) << i;
    }
}

// Waiting goes through the platform with its time limit; an event waited for while the window
// has no focus comes with the next frame, before the events queued after it.
TEST_F(InputManagerEventsTest, AnEventWaitedForComesWithTheNextFrame)
{
    EXPECT_FALSE(input.WaitForEvent(7));
    EXPECT_EQ(gFakeInput.waits, (std::vector<int> { 7 }));

    SDL_Event quit = { };
    quit.type = SDL_QUIT;
    gFakeInput.onWait = [&quit](int) { QueueFakeEvent(quit); };
    EXPECT_TRUE(input.WaitForEvent(50));
    gFakeInput.onWait = nullptr;
    EXPECT_EQ(gFakeInput.waits, (std::vector<int> { 7, 50 }));
    EXPECT_TRUE(gFakeInput.events.empty());
    PushKey(SDL_SCANCODE_I, true);
    input.Update();
    ASSERT_EQ(input.GetFrameEvents().size(), 2u);
    EXPECT_EQ(input.GetFrameEvents()[0].type, static_cast<uint32_t>(SDL_QUIT));
    EXPECT_EQ(input.GetFrameEvents()[1].type, static_cast<uint32_t>(SDL_KEYDOWN));
    EXPECT_TRUE(input.IsKeyLeadingEdge(SDL_SCANCODE_I));
    input.Update();
    EXPECT_TRUE(input.GetFrameEvents().empty());
}

// On another platform the manager leaves SDL's own queue alone: every event comes through the
// platform, so its tests need no SDL event subsystem.
TEST_F(InputManagerEventsTest, OnlyThePlatformsEventsAreTaken)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event quit = { };
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    PushKey(SDL_SCANCODE_I, true);
    input.Update();
    ASSERT_EQ(input.GetFrameEvents().size(), 1u);
    EXPECT_EQ(input.GetFrameEvents()[0].type, static_cast<uint32_t>(SDL_KEYDOWN));
    EXPECT_FALSE(input.WaitForEvent(20));
    input.Update();
    EXPECT_TRUE(input.GetFrameEvents().empty());
    SDL_Event left = { };
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1) << "SDL's queue was read";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// SDL's platform takes the queued events without pumping, in order, and waits on SDL's queue:
// a wait takes what is queued, and on an empty queue ends with nothing once its time is up.
TEST(InputManager, SDLsPlatformTakesAndWaitsOnSDLsQueue)
{
    const InputManager::Platform& sdl = InputManager::kSDLPlatform;
    SDL_Event taken[4];
    // Without SDL's event subsystem there is nothing to take.
    if(SDL_WasInit(SDL_INIT_EVENTS) == 0)
    {
        EXPECT_EQ(sdl.takeEvents(taken, 4), 0);
    }

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for(uint32_t type : { SDL_KEYDOWN, SDL_QUIT, SDL_KEYUP })
    {
        SDL_Event event = { };
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    ASSERT_EQ(sdl.takeEvents(taken, 2), 2);
    EXPECT_EQ(taken[0].type, static_cast<uint32_t>(SDL_KEYDOWN));
    EXPECT_EQ(taken[1].type, static_cast<uint32_t>(SDL_QUIT));
    ASSERT_EQ(sdl.takeEvents(taken, 4), 1);
    EXPECT_EQ(taken[0].type, static_cast<uint32_t>(SDL_KEYUP));
    EXPECT_EQ(sdl.takeEvents(taken, 4), 0);

    SDL_Event quit = { };
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    SDL_Event waited = { };
    EXPECT_TRUE(sdl.waitEvent(&waited, 1000));
    EXPECT_EQ(waited.type, static_cast<uint32_t>(SDL_QUIT));
    EXPECT_FALSE(sdl.waitEvent(&waited, 10));
    EXPECT_EQ(sdl.takeEvents(taken, 4), 0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
