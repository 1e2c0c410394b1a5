#include <gtest/gtest.h>

#include <fstream>

#include <SDL.h>

#include "ActionBar.h"
#include "ActionManager.h"
#include "AssetManager.h"
#include "CursorManager.h"
#include "FakeInputPlatform.h"
#include "FixtureLocationTest.h"
#include "GameCamera.h"
#include "Heading.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "MovieWriter.h"
#include "RQ3UI.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "Transform.h"
#include "VideoPlayer.h"
#include "Walker.h"
#include "VerbIconsTestSupport.h"
#include "Window.h"

namespace
{
    constexpr uint32_t kLeft = SDL_BUTTON_LMASK;
    constexpr uint32_t kRight = SDL_BUTTON_RMASK;

    // The fixture location seen from its camera straight above the table, the mouse and
    // keys driven through the input manager's platform.
    class GameCameraInteractThreadTest : public FixtureLocationTest
    {
    protected:
        void SetUp() override
        {
            FixtureLocationTest::SetUp();
            // Cursors without pictures: enough to tell which one is asked for.
            for(const char* name : { "C_POINT.CUR", "C_ZOOM.CUR", "C_ZOOM_2.CUR", "C_WAIT.CUR" })
            {
                std::ofstream(mFolder.Path(std::string("Assets/") + name), std::ios::binary) << "frame count = 1\r\n";
            }
            mSavedResolution = Window::GetResolution();
            Window::SetResolution({ 800, 600 });
            StartFakeInput(gInputManager);
            gInputManager.UnlockMouse();
            StdoutCapture quiet;
            gCursorManager.Init();
            LoadVerbIcons(mFolder.Path("Assets"));
            scene = FixtureLocation::Load(FixtureLocation::kLocation, false);
            ASSERT_NE(scene, nullptr);
            gActionManager.Init();
            camera = scene->GetCamera();
            ASSERT_NE(camera, nullptr);
            camera->GetTransform()->SetPosition(Vector3(40.0f, 300.0f, 40.0f));
            camera->SetAngle(0.0f, 1.5607964f);
            table = scene->GetSceneObjectByNoun("table");
            ASSERT_NE(table, nullptr);
            MoveMouse(400, 300);
            Frame();
        }

        void TearDown() override
        {
            gFakeInput.buttons = 0;
            gFakeInput.nextKeys.assign(SDL_NUM_SCANCODES, 0);
            gInputManager.UnlockMouse();
            gInputManager.Update();
            gInputManager.Init(nullptr, 0, kFakeInputPlatform);
            Window::SetResolution(mSavedResolution);
            FixtureLocationTest::TearDown();
            ForgetVerbIcons();
        }

        // One frame: the input snapshot, the camera's update, then the cursor's.
        void Frame()
        {
            gInputManager.Update();
            camera->Update(0.05f);
        }

        void MoveMouse(int x, int y)
        {
            gFakeInput.x = x;
            gFakeInput.y = y;
        }

        void Press(uint32_t button) { gFakeInput.buttons |= button; }
        void Release(uint32_t button) { gFakeInput.buttons &= ~button; }
        void Click(uint32_t button)
        {
            Press(button);
            Frame();
            Release(button);
            Frame();
        }
        void Key(SDL_Scancode key)
        {
            gFakeInput.nextKeys[key] = 1;
            Frame();
            gFakeInput.nextKeys[key] = 0;
            Frame();
        }

        bool HighlightRequested() const
        {
            Cursor* desired = gCursorManager.GetDesiredCursor();
            return desired != nullptr && gCursorManager.GetDesiredCursorPriority() == 1 &&
                   (desired == gCursorManager.GetHighlightCursor() || desired == gCursorManager.GetHighlightAltCursor());
        }

        ActionBar* Bar() const { return gActionManager.GetActionBar(); }

        Scene* scene = nullptr;
        GameCamera* camera = nullptr;
        RQObject* table = nullptr;
        Window::Resolution mSavedResolution;
    };
}

TEST_F(GameCameraInteractThreadTest, MouseRayChoosesTheCursorOncePerObject)
{
    // The table's verb LOOK has a cursor of its own.
    EXPECT_EQ(camera->RaycastIntoScene(true), table);
    EXPECT_EQ(camera->GetHoveredNoun(), "TABLE");
    ASSERT_NE(gVerbManager.GetVerbIcon("LOOK").mCursor, nullptr);
    EXPECT_EQ(gCursorManager.GetDesiredCursor(), gVerbManager.GetVerbIcon("LOOK").mCursor);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 1);

    // An object without a verb: the highlight cursor.
    table->SetVerb("");
    MoveMouse(400, 50);
    Frame();
    ASSERT_EQ(camera->GetHoveredNoun(), "FLOOR");
    EXPECT_TRUE(HighlightRequested());
    MoveMouse(400, 300);
    Frame();

    // The same object again: no new request.
    gCursorManager.Update(0.0f);
    Frame();
    EXPECT_EQ(gCursorManager.GetDesiredCursor(), nullptr);

    // Nothing under the mouse: the default cursor, and the noun is forgotten.
    table->SetNoun("");
    scene->GetSceneObjectByModelName("floor")->SetNoun("");
    Frame();
    EXPECT_TRUE(camera->GetHoveredNoun().empty());
    EXPECT_EQ(gCursorManager.GetDesiredCursor(), gCursorManager.GetDefaultCursor());
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 0);

    // While an action plays nothing is pointed at.
    table->SetNoun("TABLE");
    gActionManager.StartManualAction();
    gCursorManager.Update(0.0f);
    Frame();
    EXPECT_TRUE(camera->GetHoveredNoun().empty());
    EXPECT_EQ(gCursorManager.GetDesiredCursor(), nullptr);
    gActionManager.ResetPlayState();
}

TEST_F(GameCameraInteractThreadTest, ClickOpensTheVerbBarAndRightClickDismissesIt)
{
    ASSERT_NE(Bar(), nullptr);
    Click(kLeft);
    EXPECT_EQ(scene->GetActiveObject(), table);
    ASSERT_TRUE(Bar()->IsShowing());
    Click(kRight);
    EXPECT_FALSE(Bar()->IsShowing());
}

TEST_F(GameCameraInteractThreadTest, DragIsNoClick)
{
    Press(kLeft);
    Frame();
    MoveMouse(420, 300);
    Frame();
    EXPECT_TRUE(gInputManager.IsMouseLocked());
    Release(kLeft);
    Frame();
    EXPECT_FALSE(Bar()->IsShowing());
    EXPECT_EQ(scene->GetActiveObject(), nullptr);

    // The right release that ends a drag with both buttons is no right click either.
    Click(kLeft);
    ASSERT_TRUE(Bar()->IsShowing());
    Bar()->Hide(false);
    Press(kLeft);
    Frame();
    MoveMouse(440, 300);
    Frame();
    Press(kRight);
    Frame();
    Bar()->Show("TABLE", VerbType::Verb, {}, nullptr, nullptr, false);
    Release(kLeft);
    Release(kRight);
    Frame();
    EXPECT_TRUE(Bar()->IsShowing());
    Bar()->Hide(false);
}

TEST_F(GameCameraInteractThreadTest, EscapeDismissesTheBarThenSkips)
{
    Click(kLeft);
    ASSERT_TRUE(Bar()->IsShowing());
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Bar()->IsShowing());

    // A modal bar stays; Escape goes on to skip the playing action.
    Click(kLeft);
    ASSERT_TRUE(Bar()->IsShowing());
    Bar()->mAllowDismiss = false;
    gActionManager.StartManualAction();
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(Bar()->IsShowing());
    EXPECT_TRUE(gActionManager.IsSkippingCurrentAction());
    Bar()->mAllowDismiss = true;
    Bar()->Hide(false);
    gActionManager.ResetPlayState();

    // No action: Escape finishes the ego's walk.
    RQActor* ego = scene->GetEgo();
    ASSERT_NE(ego, nullptr);
    ego->SetPosition(Vector3(100.0f, 0.0f, -100.0f));
    ego->WalkToExact(Vector3(100.0f, 0.0f, 150.0f), Heading::None, nullptr);
    ASSERT_TRUE(ego->mWalker->IsWalking());
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(ego->mWalker->IsWalking());
    EXPECT_EQ(ego->GetTransform()->GetLocalPosition().z, 150.0f);
}

TEST_F(GameCameraInteractThreadTest, InventoryKeyShowsAndWhilePausedHidesTheInventory)
{
    Key(SDL_SCANCODE_I);
    ASSERT_TRUE(gInventoryManager.IsInventoryShowing());
    // The inventory's layer pauses the scene, so a second I hides it again.
    EXPECT_FALSE(camera->IsSceneActive());
    Key(SDL_SCANCODE_I);
    EXPECT_FALSE(gInventoryManager.IsInventoryShowing());
    EXPECT_TRUE(camera->IsSceneActive());
    // Back in the running scene, I shows it again.
    Key(SDL_SCANCODE_I);
    EXPECT_TRUE(gInventoryManager.IsInventoryShowing());
    gInventoryManager.HideInventory();

    // Not while an action plays.
    gActionManager.StartManualAction();
    Key(SDL_SCANCODE_I);
    EXPECT_FALSE(gInventoryManager.IsInventoryShowing());
    gActionManager.ResetPlayState();
}

// While the camera exists the video player leaves Escape to it: Escape stops a playing movie
// before it would skip the action that plays it; without the camera the player takes Escape back.
TEST_F(GameCameraInteractThreadTest, EscapeStopsAPlayingMovieBeforeSkipping)
{
    VideoPlayer* player = gRQ3UI.GetVideoPlayer();
    EXPECT_FALSE(player->GetAllowSkip());

    MovieOptions options;
    options.frameCount = 200;
    options.frameRate = 10;
    ASSERT_TRUE(WriteMovie(mFolder.Path("Assets/LONG.nut"), options));
    int done = 0;
    gActionManager.StartManualAction();
    player->Play("LONG.nut", true, true, [&done]() { ++done; });
    ASSERT_TRUE(player->IsPlaying());
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(gActionManager.IsSkippingCurrentAction());

    // With no movie, the next Escape skips the action.
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(gActionManager.IsSkippingCurrentAction());
    gActionManager.ResetPlayState();

    // The camera goes with its scene; the player stays.
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    camera = nullptr;
    ASSERT_EQ(gSceneManager.GetScene(), nullptr);
    ASSERT_EQ(gRQ3UI.GetExistingVideoPlayer(), player);
    EXPECT_TRUE(player->GetAllowSkip());
}
