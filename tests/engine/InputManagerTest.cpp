#include <gtest/gtest.h>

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
