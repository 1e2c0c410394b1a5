#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "InputManager.h"
#include "Tools.h"
#include "imgui.h"
#include "Window.h"

namespace
{
    // The fake platform: the live keyboard array and the mouse as the test sets them.
    struct FakePlatform
    {
        uint32_t buttons = 0;
        int x = 0;
        int y = 0;
        int relX = 0;
        int relY = 0;
        bool relativeMode = false;
        int warpX = -1;
        int warpY = -1;
        bool captured = false;
        int pumps = 0;
        // What the platform's live array becomes at the next pump.
        std::vector<uint8_t> nextKeys;
        std::vector<uint8_t>* liveKeys = nullptr;
    };
    FakePlatform gFake;

    const InputManager::Platform kFakePlatform = {
        [] { ++gFake.pumps; *gFake.liveKeys = gFake.nextKeys; },
        [](int* x, int* y) -> uint32_t { if(x) { *x = gFake.x; } if(y) { *y = gFake.y; } return gFake.buttons; },
        [](int* x, int* y) -> uint32_t {
            if(x) { *x = gFake.relX; } if(y) { *y = gFake.relY; }
            gFake.relX = 0; gFake.relY = 0;
            return gFake.buttons;
        },
        [](bool enabled) { gFake.relativeMode = enabled; },
        [](int x, int y) { gFake.warpX = x; gFake.warpY = y; },
        [](bool enabled) { gFake.captured = enabled; },
    };

    class InputManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            gFake = FakePlatform();
            keys.assign(SDL_NUM_SCANCODES, 0);
            gFake.nextKeys = keys;
            gFake.liveKeys = &keys;
            Window::SetResolution({ 640, 480 });
            input.Init(keys.data(), static_cast<int>(keys.size()), kFakePlatform);
        }

        std::vector<uint8_t> keys;
        InputManager input;
    };
}

TEST_F(InputManagerTest, KeyEdgesAcrossFrames)
{
    input.Update();
    EXPECT_FALSE(input.IsAnyKeyPressed());

    gFake.nextKeys[SDL_SCANCODE_F5] = 1;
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

    gFake.nextKeys[SDL_SCANCODE_F5] = 0;
    input.Update();
    EXPECT_FALSE(input.IsKeyPressed(SDL_SCANCODE_F5));
    EXPECT_TRUE(input.IsKeyTrailingEdge(SDL_SCANCODE_F5));
    input.Update();
    EXPECT_FALSE(input.IsKeyTrailingEdge(SDL_SCANCODE_F5));
    EXPECT_EQ(gFake.pumps, 7);

    // Scancodes outside the array read as up.
    EXPECT_FALSE(input.IsKeyPressed(-1));
    EXPECT_FALSE(input.IsKeyPressed(SDL_NUM_SCANCODES));
}

TEST_F(InputManagerTest, MouseButtonsAndEdges)
{
    gFake.buttons = SDL_BUTTON_LMASK;
    input.Update();
    EXPECT_TRUE(input.IsMouseButtonPressed(SDL_BUTTON_LMASK));
    EXPECT_TRUE(input.IsMouseButtonLeadingEdge(SDL_BUTTON_LMASK));
    EXPECT_FALSE(input.IsMouseButtonPressed(SDL_BUTTON_RMASK));
    EXPECT_TRUE(input.IsAnyMouseButtonPressed());
    EXPECT_TRUE(gFake.captured);

    input.Update();
    EXPECT_FALSE(input.IsMouseButtonLeadingEdge(SDL_BUTTON_LMASK));

    gFake.buttons = SDL_BUTTON_RMASK;
    input.Update();
    EXPECT_TRUE(input.IsMouseButtonTrailingEdge(SDL_BUTTON_LMASK));
    EXPECT_TRUE(input.IsMouseButtonLeadingEdge(SDL_BUTTON_RMASK));

    gFake.buttons = 0;
    input.Update();
    EXPECT_FALSE(input.IsAnyMouseButtonPressed());
    EXPECT_FALSE(gFake.captured);
}

TEST_F(InputManagerTest, MousePositionIsBottomLeftWithDelta)
{
    gFake.x = 0;
    gFake.y = 0;
    input.Update();
    EXPECT_EQ(input.GetMousePosition(), Vector2(0.0f, 480.0f));

    gFake.x = 10;
    gFake.y = 100;
    input.Update();
    EXPECT_EQ(input.GetMousePosition(), Vector2(10.0f, 380.0f));
    EXPECT_EQ(input.GetMouseDelta(), Vector2(10.0f, -100.0f));

    input.Update();
    EXPECT_EQ(input.GetMouseDelta(), Vector2(0.0f, 0.0f));
}

TEST_F(InputManagerTest, LockedMouseGivesRelativeDeltaAndRestoresPointer)
{
    gFake.x = 200;
    gFake.y = 150;
    input.Update();
    input.LockMouse();
    EXPECT_TRUE(input.IsMouseLocked());
    EXPECT_FALSE(gFake.relativeMode);

    // Motion from before the lock is discarded when the lock takes effect.
    gFake.relX = 50;
    input.Update();
    EXPECT_TRUE(gFake.relativeMode);
    EXPECT_EQ(gFake.relX, 0);

    // Moving the mouse up gives a positive y delta; the position stays.
    gFake.relX = 3;
    gFake.relY = -7;
    input.Update();
    EXPECT_EQ(input.GetMouseDelta(), Vector2(3.0f, 7.0f));
    EXPECT_EQ(input.GetMousePosition(), Vector2(200.0f, 330.0f));

    input.UnlockMouse();
    EXPECT_TRUE(input.IsMouseLocked()); // until the next snapshot
    input.Update();
    EXPECT_FALSE(input.IsMouseLocked());
    EXPECT_FALSE(gFake.relativeMode);
    EXPECT_EQ(gFake.warpX, 200);
    EXPECT_EQ(gFake.warpY, 150);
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
    input.Init(nullptr, 0, InputManager::Platform{
        [] {}, [](int*, int*) -> uint32_t { return 0; }, [](int*, int*) -> uint32_t { return 0; },
        [](bool) {}, [](int, int) {}, [](bool) {} });
    input.Update();
    EXPECT_FALSE(input.IsAnyKeyPressed());
    EXPECT_FALSE(input.IsKeyPressed(0));
}

TEST_F(InputManagerTest, DeveloperToolsFreezeKeyboardAndClearMouse)
{
    const bool hadContext = ImGui::GetCurrentContext() != nullptr;
    Tools::Init();
    gFake.nextKeys[SDL_SCANCODE_A] = 1;
    gFake.buttons = SDL_BUTTON_LMASK;
    gFake.x = 30;
    gFake.y = 40;
    input.Update();
    ASSERT_TRUE(input.IsKeyLeadingEdge(SDL_SCANCODE_A));
    input.Update();

    // The tools take keyboard and mouse: keys read as they were, without edges.
    Tools::sActive = true;
    ImGui::GetIO().WantCaptureKeyboard = true;
    ImGui::GetIO().WantCaptureMouse = true;
    gFake.nextKeys[SDL_SCANCODE_A] = 0;
    gFake.nextKeys[SDL_SCANCODE_B] = 1;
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
    gFake.buttons = SDL_BUTTON_LMASK;
    gFake.x = 30;
    gFake.y = 40;
    input.Update();
    ASSERT_TRUE(input.IsMouseButtonPressed(SDL_BUTTON_LMASK));

    // A new start on another platform: the button held before leaves no edge behind.
    gFake.buttons = 0;
    input.Init(keys.data(), static_cast<int>(keys.size()), kFakePlatform);
    EXPECT_FALSE(input.IsMouseButtonPressed(SDL_BUTTON_LMASK));
    EXPECT_FALSE(input.IsMouseButtonTrailingEdge(SDL_BUTTON_LMASK));
    input.Update();
    EXPECT_FALSE(input.IsMouseButtonTrailingEdge(SDL_BUTTON_LMASK));
    EXPECT_FALSE(input.IsMouseButtonLeadingEdge(SDL_BUTTON_LMASK));
}
