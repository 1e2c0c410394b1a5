#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <iomanip>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <AL/al.h>
#include <SDL.h>

#include "ActionManager.h"
#include "AudioManager.h"
#include "Camera.h"
#include "Config.h"
#include "FakeInputPlatform.h"
#include "GameCamera.h"
#include "InputManager.h"
#include "LayerManager.h"
#include "Model.h"
#include "ModelWriter.h"
#include "PauseScreen.h"
#include "PersistState.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "TextInput.h"
#include "Tools.h"
#include "Triangle.h"
#include "Window.h"

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kDt = 0.1f;

class GameCameraTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gSceneManager.Shutdown();
        mSavedResolution = Window::GetResolution();
        Window::SetResolution({ 800, 600 });
        StartFakeInput(gInputManager);
        gInputManager.Update();
        GameCamera::SetCameraGlideEnabled(true);
        GameCamera::SetCinematicsEnabled(true);
        Tools::sActive = false;
        // An actor of the scene manager, deleted by it.
        camera = new GameCamera();
        camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
    }

    void TearDown() override
    {
        while(gActionManager.IsActionPlaying())
        {
            gActionManager.FinishManualAction();
        }
        Tools::sActive = false;
        GameCamera::SetCameraGlideEnabled(true);
        GameCamera::SetCinematicsEnabled(true);
        gSceneManager.Shutdown();
        gFakeInput.nextKeys.assign(SDL_NUM_SCANCODES, 0);
        gInputManager.UnlockMouse();
        gInputManager.Update();
        gInputManager.Init(nullptr, 0, kFakeInputPlatform);
        Window::SetResolution(mSavedResolution);
    }

    // One frame: the input snapshot, then the camera's update.
    void Frame(float deltaTime = kDt)
    {
        gInputManager.Update();
        camera->Update(deltaTime);
    }

    void Hold(const std::vector<SDL_Scancode>& keys)
    {
        for(SDL_Scancode key : keys)
        {
            gFakeInput.nextKeys[key] = 1;
        }
    }
    void ReleaseAllKeys() { gFakeInput.nextKeys.assign(SDL_NUM_SCANCODES, 0); }

    Vector3 Position() const { return camera->GetTransform()->GetLocalPosition(); }

    // Takes the way back from an inspection: in four frames the camera is back where the
    // inspection began, facing as it did, and the callback came once.
    void ExpectTheWayBackTo(const Vector3& position, float angleX, float angleY);

    GameCamera* camera = nullptr;
    Window::Resolution mSavedResolution;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 0.01f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void GameCameraTest::ExpectTheWayBackTo(const Vector3& position, float angleX, float angleY)
{
    int back = 0;
    camera->Uninspect([&back] { ++back; });
    EXPECT_TRUE(camera->GetInspectNoun().empty());
    for(int i = 0; i < 4; ++i)
    {
        Frame();
    }
    EXPECT_EQ(back, 1);
    ExpectNear(Position(), position);
    EXPECT_NEAR(camera->GetAngle().x, angleX, 1e-5f);
    EXPECT_NEAR(camera->GetAngle().y, angleY, 1e-5f);
}

// A square wall of side 2 * halfSize facing the origin from the given distance, turned
// about +Y by turn (0: at z = distance, facing -Z), placed there by its mesh's transform.
std::unique_ptr<Model> MakeWall(float halfSize = 500.0f, float distance = 100.0f, float turn = 0.0f)
{
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    ModelWriter writer;
    ModelWriter::Mesh mesh;
    mesh.xAxis = { c, 0.0f, -s };
    mesh.zAxis = { s, 0.0f, c };
    mesh.position = { s * distance, 0.0f, c * distance };
    mesh.groups.push_back(ModelWriter::MakeQuadGroup(halfSize, 0.0f));
    ModelWriter::FitBox(mesh);
    writer.meshes.push_back(mesh);
    return BuildModel(writer, "WALL.MOD");
}
}

TEST_F(GameCameraTest, IsTheCameraActorWithViewAndListener)
{
    EXPECT_EQ(camera->GetName(), "Camera");
    ASSERT_NE(camera->GetCamera(), nullptr);
    EXPECT_EQ(camera->GetComponent<Camera>(), camera->GetCamera());
    EXPECT_NEAR(camera->GetCamera()->GetCameraFovRadians(), 60.0f * kPi / 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->GetAngle().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->GetAngle().y, 0.0f);
    EXPECT_TRUE(camera->GetInspectNoun().empty());
    EXPECT_FALSE(camera->IsForcedCinematicMode());
}

TEST_F(GameCameraTest, KeyTable)
{
    // From (0, 60, 0) facing +Z, one frame of 0.1 s: M = 500 units/s, R = pi rad/s.
    struct Row
    {
        std::vector<SDL_Scancode> keys;
        Vector3 position;
        float yaw;
        float pitch;
    };
    const float turn = kPi * kDt;
    const std::vector<Row> rows = {
        { { SDL_SCANCODE_W }, { 0, 60, 50 }, 0, 0 },
        { { SDL_SCANCODE_UP }, { 0, 60, 50 }, 0, 0 },
        { { SDL_SCANCODE_S }, { 0, 60, -50 }, 0, 0 },
        { { SDL_SCANCODE_DOWN }, { 0, 60, -50 }, 0, 0 },
        { { SDL_SCANCODE_W, SDL_SCANCODE_S }, { 0, 60, 50 }, 0, 0 },
        { { SDL_SCANCODE_D }, { 0, 60, 0 }, turn, 0 },
        { { SDL_SCANCODE_RIGHT }, { 0, 60, 0 }, turn, 0 },
        { { SDL_SCANCODE_A }, { 0, 60, 0 }, -turn, 0 },
        { { SDL_SCANCODE_LEFT }, { 0, 60, 0 }, -turn, 0 },
        { { SDL_SCANCODE_A, SDL_SCANCODE_D }, { 0, 60, 0 }, 0, 0 },
        { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W }, { 0, 110, 0 }, 0, 0 },
        { { SDL_SCANCODE_RCTRL, SDL_SCANCODE_S }, { 0, 10, 0 }, 0, 0 },
        { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_D }, { 50, 60, 0 }, 0, 0 },
        { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_A }, { -50, 60, 0 }, 0, 0 },
        { { SDL_SCANCODE_LSHIFT, SDL_SCANCODE_W }, { 0, 60, 0 }, 0, -turn },
        { { SDL_SCANCODE_RSHIFT, SDL_SCANCODE_S }, { 0, 60, 0 }, 0, turn },
        { { SDL_SCANCODE_LSHIFT, SDL_SCANCODE_D }, { 0, 60, 0 }, turn, 0 },
        { { SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_W }, { 0, 60, 0 }, 0, -turn },
        { { SDL_SCANCODE_LALT, SDL_SCANCODE_W }, { 0, 60, 100 }, 0, 0 },
        { { SDL_SCANCODE_RALT, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_S }, { 0, 60, 0 }, 0, 2 * turn },
        { {}, { 0, 60, 0 }, 0, 0 },
    };
    for(size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE("row " + std::to_string(i));
        camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
        camera->SetAngle(0.0f, 0.0f);
        ReleaseAllKeys();
        Frame();
        ExpectNear(Position(), Vector3(0, 60, 0));
        Hold(rows[i].keys);
        Frame();
        ExpectNear(Position(), rows[i].position);
        EXPECT_NEAR(camera->GetAngle().x, rows[i].yaw, 1e-4f);
        EXPECT_NEAR(camera->GetAngle().y, rows[i].pitch, 1e-4f);
    }
}

TEST_F(GameCameraTest, ForwardFollowsYawOnTheFloorPlane)
{
    // Looking down at 45 degrees and turned to +X: forward stays level.
    camera->SetAngle(kPi / 2.0f, kPi / 4.0f);
    Hold({ SDL_SCANCODE_W });
    Frame();
    ExpectNear(Position(), Vector3(50, 60, 0));
    // The rotation is set from the angle after the frame.
    const Vector3 view = camera->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ);
    EXPECT_GT(view.x, 0.5f);
    EXPECT_LT(view.y, -0.5f);
}

TEST_F(GameCameraTest, PitchStopsShortOfStraightDown)
{
    Hold({ SDL_SCANCODE_LSHIFT, SDL_SCANCODE_S });
    for(int i = 0; i < 20; ++i)
    {
        Frame();
    }
    EXPECT_FLOAT_EQ(camera->GetAngle().y, 1.5607964f);
    ReleaseAllKeys();
    Hold({ SDL_SCANCODE_LSHIFT, SDL_SCANCODE_W });
    for(int i = 0; i < 20; ++i)
    {
        Frame();
    }
    EXPECT_FLOAT_EQ(camera->GetAngle().y, -1.5607964f);
}

TEST_F(GameCameraTest, SpaceLevelsTheViewAndRestoresTheHeight)
{
    Hold({ SDL_SCANCODE_LCTRL, SDL_SCANCODE_W });
    Frame();
    ReleaseAllKeys();
    Hold({ SDL_SCANCODE_LSHIFT, SDL_SCANCODE_S });
    Frame();
    EXPECT_NEAR(Position().y, 110.0f, 0.01f);
    EXPECT_GT(camera->GetAngle().y, 0.0f);
    ReleaseAllKeys();
    Frame();
    Hold({ SDL_SCANCODE_SPACE });
    Frame();
    EXPECT_NEAR(Position().y, 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(camera->GetAngle().y, 0.0f);
    EXPECT_NEAR(camera->GetHeight(), 60.0f, 0.01f);
}

TEST_F(GameCameraTest, ActionsAndCinematicsGateMovement)
{
    struct Row
    {
        bool actionPlaying;
        bool cinematics;
        bool forced;
        bool tools;
        bool moves;
    };
    const Row rows[] = {
        { false, true, false, false, true },
        { true, true, false, false, false },
        { true, false, false, false, true },
        { false, true, true, false, false },
        { true, false, true, false, false },
        { true, true, true, true, true },
    };
    int i = 0;
    for(const Row& row : rows)
    {
        SCOPED_TRACE("row " + std::to_string(i++));
        while(gActionManager.IsActionPlaying())
        {
            gActionManager.FinishManualAction();
        }
        if(row.actionPlaying)
        {
            gActionManager.StartManualAction();
        }
        GameCamera::SetCinematicsEnabled(row.cinematics);
        camera->SetForcedCinematicMode(row.forced);
        Tools::sActive = row.tools;
        camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
        ReleaseAllKeys();
        Frame();
        Hold({ SDL_SCANCODE_W });
        Frame();
        EXPECT_NEAR(Position().z, row.moves ? 50.0f : 0.0f, 0.01f);
    }
}

TEST_F(GameCameraTest, ShortPressIsAClickAndALongerDragLooks)
{
    // Window pixels from the top; the engine's y runs up.
    gFakeInput.x = 400;
    gFakeInput.y = 300;
    Frame();
    gFakeInput.buttons = 1;
    Frame();
    gFakeInput.x = 403;
    gFakeInput.y = 304;
    Frame();
    EXPECT_FALSE(gInputManager.IsMouseLocked());
    gFakeInput.buttons = 0;
    Frame();
    EXPECT_FALSE(gInputManager.IsMouseLocked());
    ExpectNear(Position(), Vector3(0, 60, 0));
    EXPECT_TRUE(camera->IsSceneInteractAllowed());

    // Pressed again and moved 6 pixels: the drag asks for the lock, and that frame's
    // motion (6 right: half of R) already turns the camera.
    gFakeInput.buttons = 1;
    Frame();
    gFakeInput.x = 409;
    Frame();
    EXPECT_TRUE(gInputManager.IsMouseLocked());
    EXPECT_FALSE(camera->IsSceneInteractAllowed());
    EXPECT_NEAR(camera->GetAngle().x, 0.5f * kPi * kDt, 1e-4f);
    // The lock itself takes effect at the next snapshot.
    Frame();
    const float yawBefore = camera->GetAngle().x;

    // Locked motion of 12 pixels up and 12 right: forward M and yaw R for the frame.
    gFakeInput.relX = 12;
    gFakeInput.relY = -12;
    Frame();
    // 50 units along the heading the camera had when the frame began.
    ExpectNear(Position(), Vector3(50.0f * std::sin(yawBefore), 60.0f, 50.0f * std::cos(yawBefore)));
    EXPECT_NEAR(camera->GetAngle().x - yawBefore, kPi * kDt, 1e-4f);

    // With the right button also down the motion rises and strafes.
    gFakeInput.buttons = 1 | 4;
    gFakeInput.relX = 12;
    gFakeInput.relY = -12;
    Frame();
    EXPECT_NEAR(Position().y, 110.0f, 0.01f);

    // Releasing unlocks the mouse at the next snapshot.
    gFakeInput.buttons = 0;
    Frame();
    Frame();
    EXPECT_FALSE(gInputManager.IsMouseLocked());
}

TEST_F(GameCameraTest, GlideFollowsTheFrameClockAndCallsBackOnce)
{
    int calls = 0;
    camera->Glide(Vector3(100.0f, 60.0f, 0.0f), Vector2(kPi / 2.0f, 0.0f), [&calls] { ++calls; });
    EXPECT_TRUE(camera->IsGliding());
    // 0.25 s at 0.1 s a frame: t = 0, 0.4, 0.8, then 1.
    const float expectedX[] = { 0.0f, 40.0f, 80.0f, 100.0f };
    for(int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Keys do nothing while gliding.
        Hold({ SDL_SCANCODE_W });
        Frame();
        EXPECT_NEAR(Position().x, expectedX[i], 0.01f);
        EXPECT_NEAR(Position().z, 0.0f, 0.01f);
        EXPECT_EQ(calls, i == 3 ? 1 : 0);
    }
    EXPECT_FALSE(camera->IsGliding());
    const Vector3 view = camera->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ);
    ExpectNear(view, Vector3(1, 0, 0), 1e-3f);
    ReleaseAllKeys();
    Frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(GameCameraTest, GlideWithCameraGlideOffArrivesInTheNextUpdate)
{
    GameCamera::SetCameraGlideEnabled(false);
    EXPECT_FALSE(GameCamera::IsCameraGlideEnabled());
    EXPECT_FALSE(gSaveManager.GetPrefs()->GetBool("Engine", "Camera Glide", true));
    int calls = 0;
    camera->Glide(Vector3(0.0f, 80.0f, 300.0f), Vector2(0.0f, 0.5f), [&calls] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    ExpectNear(Position(), Vector3(0, 80, 300));
    EXPECT_FALSE(camera->IsGliding());
}

TEST_F(GameCameraTest, ASecondGlideDropsTheFirstCallback)
{
    int first = 0;
    int second = 0;
    camera->Glide(Vector3(100.0f, 60.0f, 0.0f), Vector2(0.0f, 0.0f), [&first] { ++first; });
    Frame();
    camera->Glide(Vector3(0.0f, 60.0f, 200.0f), Vector2(0.0f, 0.0f), [&second] { ++second; });
    for(int i = 0; i < 6; ++i)
    {
        Frame();
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ExpectNear(Position(), Vector3(0, 60, 200));
}

TEST_F(GameCameraTest, InspectAndUninspectReturnToTheStart)
{
    camera->GetTransform()->SetPosition(Vector3(10.0f, 60.0f, 20.0f));
    camera->SetAngle(0.3f, 0.1f);
    int inspected = 0;
    camera->Inspect("CLOCK", Vector3(200.0f, 90.0f, 200.0f), Vector2(1.0f, 0.2f), [&inspected] { ++inspected; });
    EXPECT_EQ(camera->GetInspectNoun(), "CLOCK");
    for(int i = 0; i < 4; ++i)
    {
        Frame();
    }
    EXPECT_EQ(inspected, 1);
    ExpectNear(Position(), Vector3(200, 90, 200));
    EXPECT_EQ(camera->GetInspectNoun(), "CLOCK");

    ExpectTheWayBackTo(Vector3(10, 60, 20), 0.3f, 0.1f);
}

TEST_F(GameCameraTest, UninspectWhileNotInspectingCallsBackAtOnce)
{
    int calls = 0;
    camera->Uninspect([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(camera->IsGliding());
    Frame();
    ExpectNear(Position(), Vector3(0, 60, 0));
}

// Turning, moving and dragging the camera in an inspection's view keep its way back: the
// way back still glides to where the inspection began. Another glide ends it.
TEST_F(GameCameraTest, MovingOrDraggingKeepsTheWayBackFromAnInspection)
{
    camera->GetTransform()->SetPosition(Vector3(10.0f, 60.0f, 20.0f));
    camera->SetAngle(0.3f, 0.1f);
    camera->Inspect("CLOCK", Vector3(0.0f, 60.0f, 0.0f), Vector2(0.0f, 0.0f), nullptr);
    for(int i = 0; i < 4; ++i)
    {
        Frame();
    }
    Hold({ SDL_SCANCODE_D });
    Frame();
    EXPECT_EQ(camera->GetInspectNoun(), "CLOCK");
    ReleaseAllKeys();
    Hold({ SDL_SCANCODE_W });
    Frame();
    ReleaseAllKeys();
    EXPECT_EQ(camera->GetInspectNoun(), "CLOCK");

    // A drag with the left button: 6 pixels start it, then locked motion turns the camera
    // and moves it forward, far more than a unit a frame.
    gFakeInput.x = 400;
    gFakeInput.y = 300;
    Frame();
    gFakeInput.buttons = 1;
    Frame();
    gFakeInput.x = 409;
    Frame();
    Frame();
    const Vector3 before = Position();
    for(int i = 0; i < 3; ++i)
    {
        gFakeInput.relX = 12;
        gFakeInput.relY = -24;
        Frame();
    }
    gFakeInput.buttons = 0;
    Frame();
    Frame();
    EXPECT_GT((Position() - before).GetLength(), 100.0f);
    EXPECT_EQ(camera->GetInspectNoun(), "CLOCK");

    ExpectTheWayBackTo(Vector3(10, 60, 20), 0.3f, 0.1f);

    // Another glide ends an inspection.
    camera->Inspect("CLOCK", Vector3(0.0f, 60.0f, 0.0f), Vector2(0.0f, 0.0f), nullptr);
    camera->Glide(Vector3(50.0f, 60.0f, 50.0f), Vector2(0.0f, 0.0f), nullptr);
    EXPECT_TRUE(camera->GetInspectNoun().empty());
}

TEST_F(GameCameraTest, BoundsStopTheCameraUnlessSpaceOrDisabled)
{
    std::unique_ptr<Model> wall = MakeWall();
    ASSERT_EQ(wall->GetMeshes().size(), 1u);

    struct Row
    {
        bool bounds;
        bool enabled;
        bool space;
        bool blocked;
    };
    const Row rows[] = {
        { true, true, false, true },
        { true, false, false, false },
        { true, true, true, false },
        { false, true, false, false },
    };
    int i = 0;
    for(const Row& row : rows)
    {
        SCOPED_TRACE("row " + std::to_string(i++));
        camera->RemoveBounds(wall.get());
        if(row.bounds)
        {
            camera->AddBounds(wall.get());
        }
        camera->SetBoundsEnabled(row.enabled);
        camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
        camera->SetAngle(0.0f, 0.0f);
        ReleaseAllKeys();
        Frame();
        // 250 units forward in one frame: through the wall at z = 100 unless stopped.
        Hold({ SDL_SCANCODE_W });
        if(row.space)
        {
            Hold({ SDL_SCANCODE_SPACE });
        }
        Frame(0.5f);
        if(row.blocked)
        {
            EXPECT_NEAR(Position().z, 84.0f, 0.5f);
        }
        else
        {
            EXPECT_NEAR(Position().z, 250.0f, 0.01f);
        }
    }
}

TEST_F(GameCameraTest, BoundsLetTheCameraSlideAlongAWall)
{
    std::unique_ptr<Model> wall = MakeWall();
    camera->AddBounds(wall.get());
    // Facing 45 degrees between +Z and +X, 200 units along it.
    camera->SetAngle(kPi / 4.0f, 0.0f);
    Frame();
    Hold({ SDL_SCANCODE_W });
    Frame(0.4f);
    const float diagonal = 200.0f / std::sqrt(2.0f);
    EXPECT_LT(Position().z, 84.5f);
    EXPECT_GT(Position().z, 80.0f);
    // Past the contact, the rest of the move carries on along the wall.
    EXPECT_GT(Position().x, 84.0f);
    EXPECT_LE(Position().x, diagonal + 0.01f);
}

TEST_F(GameCameraTest, FieldOfViewClipPlanesAndSavedFov)
{
    Camera* view = camera->GetCamera();
    view->SetCameraFovDegrees(45.0f);
    camera->SaveFov();
    view->SetCameraFovDegrees(90.0f);
    camera->RestoreFov();
    EXPECT_NEAR(view->GetCameraFovRadians(), 45.0f * kPi / 180.0f, 1e-5f);

    view->SetNearClipPlaneDistance(20.0f);
    view->SetFarClipPlaneDistance(5000.0f);
    EXPECT_FLOAT_EQ(view->GetNearClipPlaneDistance(), 20.0f);
    EXPECT_FLOAT_EQ(view->GetFarClipPlaneDistance(), 5000.0f);
}

TEST_F(GameCameraTest, MouseRayStartsAtTheCameraAndLooksAhead)
{
    camera->SetAngle(kPi / 2.0f, 0.0f);
    gFakeInput.x = 400;
    gFakeInput.y = 300;
    Frame();
    const Ray ray = camera->GetSceneRayAtMousePos();
    ExpectNear(ray.direction, Vector3(1, 0, 0), 1e-3f);
    // The near plane lies 8 units ahead of the camera.
    ExpectNear(ray.origin, Vector3(8, 60, 0), 0.05f);
}

TEST_F(GameCameraTest, InteractionNeedsNoActionAndNoLock)
{
    Frame();
    EXPECT_TRUE(camera->IsSceneInteractAllowed());
    camera->SetSceneInteractEnabled(false);
    EXPECT_FALSE(camera->IsSceneInteractAllowed());
    camera->SetSceneInteractEnabled(true);
    gActionManager.StartManualAction();
    EXPECT_FALSE(camera->IsSceneInteractAllowed());
    gActionManager.FinishManualAction();
    gInputManager.LockMouse();
    EXPECT_FALSE(camera->IsSceneInteractAllowed());
    gInputManager.UnlockMouse();
    EXPECT_TRUE(camera->IsSceneInteractAllowed());
}

TEST_F(GameCameraTest, PPausesAndPrintsThePositionAndHeading)
{
    camera->GetTransform()->SetPosition(Vector3(1.0f, 60.0f, 2.0f));
    camera->SetAngle(kPi / 2.0f, 0.0f);
    Frame();
    Hold({ SDL_SCANCODE_P });
    StdoutCapture capture;
    Frame();
    const std::string text = capture.Stop();
    EXPECT_NE(text.find("Pos: (1"), std::string::npos) << text;
    const size_t heading = text.find(", Heading: ");
    ASSERT_NE(heading, std::string::npos) << text;
    EXPECT_NEAR(std::stof(text.substr(heading + 11)), 90.0f, 0.01f) << text;
    ASSERT_NE(gRQ3UI.GetPauseScreen(), nullptr);
    EXPECT_TRUE(gRQ3UI.GetPauseScreen()->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("PauseLayer"));
    gRQ3UI.GetPauseScreen()->Hide();
    // Held, not pressed again: nothing more.
    StdoutCapture again;
    Frame();
    EXPECT_EQ(again.Stop(), "");
}

TEST_F(GameCameraTest, PausedSceneNeitherMovesNorGlides)
{
    camera->SetSceneActive(false);
    Hold({ SDL_SCANCODE_W });
    Frame();
    ExpectNear(Position(), Vector3(0, 60, 0));
    int calls = 0;
    camera->Glide(Vector3(50.0f, 60.0f, 0.0f), Vector2(0.0f, 0.0f), [&calls] { ++calls; });
    Frame();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(calls, 0);
    camera->SetSceneActive(true);
    ReleaseAllKeys();
    for(int i = 0; i < 4; ++i)
    {
        Frame();
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(GameCameraTest, PersistsItsStateAndDropsARestoredGlideCallback)
{
    TempDir dir;
    const std::string file = dir.Str() + "/camera.sav";
    camera->GetTransform()->SetPosition(Vector3(5.0f, 70.0f, -3.0f));
    camera->SetAngle(0.5f, 0.25f);
    camera->SetForcedCinematicMode(true);
    camera->SetBoundsEnabled(false);
    camera->GetCamera()->SetCameraFovDegrees(50.0f);
    camera->SaveFov();
    int calls = 0;
    camera->Inspect("LAMP", Vector3(100.0f, 60.0f, 100.0f), Vector2(1.0f, 0.0f), [&calls] { ++calls; });
    {
        PersistState state(file.c_str(), PersistFormat::Binary, PersistMode::Save);
        camera->OnPersist(state);
    }

    GameCamera* loaded = new GameCamera();
    {
        PersistState state(file.c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded->OnPersist(state);
    }
    ExpectNear(loaded->GetTransform()->GetLocalPosition(), Vector3(5, 70, -3));
    EXPECT_TRUE(loaded->IsForcedCinematicMode());
    EXPECT_TRUE(loaded->IsGliding());
    EXPECT_EQ(loaded->GetInspectNoun(), "LAMP");
    EXPECT_NEAR(loaded->GetAngle().x, 1.0f, 1e-6f);
    loaded->RestoreFov();
    EXPECT_NEAR(loaded->GetCamera()->GetCameraFovRadians(), 50.0f * kPi / 180.0f, 1e-5f);

    // The restored glide ends where the saved one would, without the old callback.
    for(int i = 0; i < 4; ++i)
    {
        gInputManager.Update();
        loaded->Update(kDt);
    }
    EXPECT_FALSE(loaded->IsGliding());
    ExpectNear(loaded->GetTransform()->GetLocalPosition(), Vector3(100, 60, 100));
    EXPECT_EQ(calls, 0);
    // The inspection's start came along too.
    int back = 0;
    loaded->Uninspect([&back] { ++back; });
    for(int i = 0; i < 4; ++i)
    {
        gInputManager.Update();
        loaded->Update(kDt);
    }
    EXPECT_EQ(back, 1);
    ExpectNear(loaded->GetTransform()->GetLocalPosition(), Vector3(5, 70, -3));
    EXPECT_NEAR(loaded->GetAngle().x, 0.5f, 1e-6f);
    EXPECT_NEAR(loaded->GetAngle().y, 0.25f, 1e-6f);
}

TEST_F(GameCameraTest, TheSoundListenerFollowsTheCamera)
{
    ASSERT_TRUE(gAudioManager.Initialize());
    camera->GetTransform()->SetPosition(Vector3(30.0f, 60.0f, 40.0f));
    Hold({ SDL_SCANCODE_W });
    Frame();
    ReleaseAllKeys();
    Frame();
    ALfloat position[3] = { 0.0f, 0.0f, 0.0f };
    alGetListenerfv(AL_POSITION, position);
    gAudioManager.Shutdown();
    // Moved 50 forward; the sound library's z axis is mirrored.
    EXPECT_NEAR(position[0], 30.0f, 0.01f);
    EXPECT_NEAR(position[1], 60.0f, 0.01f);
    EXPECT_NEAR(position[2], -90.0f, 0.01f);
}

TEST_F(GameCameraTest, KeysWaitWhileATextFieldHasTheKeyboard)
{
    TextInput field;
    gInputManager.StartTextInput(&field);
    Hold({ SDL_SCANCODE_W, SDL_SCANCODE_D });
    Frame();
    Hold({ SDL_SCANCODE_P });
    StdoutCapture capture;
    Frame();
    const std::string printed = capture.Stop();
    gInputManager.StopTextInput();
    ExpectNear(Position(), Vector3(0, 60, 0));
    EXPECT_FLOAT_EQ(camera->GetAngle().x, 0.0f);
    EXPECT_EQ(printed, "");
    Frame();
    EXPECT_NEAR(Position().z, 50.0f, 0.01f);
}

TEST_F(GameCameraTest, RemoveBoundsTakesOutTheFirstMatchInOrder)
{
    std::unique_ptr<Model> a = MakeWall();
    std::unique_ptr<Model> b = MakeWall();
    camera->AddBounds(a.get());
    camera->AddBounds(b.get());
    camera->AddBounds(a.get());
    camera->RemoveBounds(a.get());
    ASSERT_EQ(camera->GetBounds().size(), 2u);
    EXPECT_EQ(camera->GetBounds()[0], b.get());
    EXPECT_EQ(camera->GetBounds()[1], a.get());
    camera->RemoveBounds(nullptr);
    EXPECT_EQ(camera->GetBounds().size(), 2u);
}

TEST_F(GameCameraTest, BoundsKeepTheCameraOnTheNearSideOfAFace)
{
    // Walls turned off the axes, approached from head-on to almost along them, at several
    // frame rates: every frame the sphere stays on the camera's side, touching at most.
    const float turns[] = { 0.0f, 0.3f, kPi / 4.0f, 1.1f };
    const float approaches[] = { 0.0f, 0.5f, 1.2f, -1.2f, 1.5f, 1.56f, 1.5705f, -1.5705f };
    const float steps[] = { 1.0f / 60.0f, 0.1f, 0.5f };
    for(float turn : turns)
    {
        std::unique_ptr<Model> wall = MakeWall(5000.0f, 100.0f, turn);
        camera->AddBounds(wall.get());
        for(float approach : approaches)
        {
            for(float step : steps)
            {
                SCOPED_TRACE("turn " + std::to_string(turn) + " approach " + std::to_string(approach) + " step " +
                             std::to_string(step));
                camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
                camera->SetAngle(turn + approach, 0.0f);
                ReleaseAllKeys();
                Frame();
                Hold({ SDL_SCANCODE_W });
                // Pressed head-on for a long while; along the wall only as far as it reaches.
                const int frames = approach == 0.0f ? 3000 : static_cast<int>(3000.0f / (500.0f * step));
                double nearest = 1e9;
                int nearestFrame = 0;
                for(int i = 0; i < frames; ++i)
                {
                    Frame(step);
                    const Vector3 p = Position();
                    const double distance = 100.0 - (p.x * std::sin(double(turn)) + p.z * std::cos(double(turn)));
                    if(distance < nearest)
                    {
                        nearest = distance;
                        nearestFrame = i;
                    }
                }
                EXPECT_GT(nearest, 16.0 - 1e-3) << "at frame " << nearestFrame;
            }
        }
        camera->RemoveBounds(wall.get());
    }
}

TEST_F(GameCameraTest, ASlideAlongAWallKeepsTheWholeMoveAlongIt)
{
    // Moves at an angle to the wall's normal that reach it within the first frame: the camera
    // ends touching the wall, as far along it as the moves' part along the wall takes it.
    // A camera that stopped at the contact would be short by the part after it.
    struct Row
    {
        float turn;
        float approach;
        float step;
        int frames;
    };
    const Row rows[] = {
        { 0.0f, kPi / 4.0f, 0.4f, 1 },
        { 0.0f, 1.4f, 1.2f, 1 },
        { 0.3f, -kPi / 3.0f, 0.5f, 1 },
        { kPi / 4.0f, kPi / 6.0f, 0.5f, 1 },
        { 1.1f, 1.2f, 0.1f, 40 },
        { 0.0f, -kPi / 4.0f, 1.0f / 60.0f, 200 },
    };
    for(const Row& row : rows)
    {
        SCOPED_TRACE("turn " + std::to_string(row.turn) + " approach " + std::to_string(row.approach));
        std::unique_ptr<Model> wall = MakeWall(5000.0f, 100.0f, row.turn);
        camera->AddBounds(wall.get());
        camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
        camera->SetAngle(row.turn + row.approach, 0.0f);
        ReleaseAllKeys();
        Frame();
        Hold({ SDL_SCANCODE_W });
        for(int i = 0; i < row.frames; ++i)
        {
            Frame(row.step);
        }
        // Across the wall (toward it) and along it, in the wall's own axes.
        const Vector3 p = Position();
        const float across = p.x * std::sin(row.turn) + p.z * std::cos(row.turn);
        const float along = p.x * std::cos(row.turn) - p.z * std::sin(row.turn);
        const float expectedAlong = 500.0f * row.step * row.frames * std::sin(row.approach);
        EXPECT_NEAR(across, 84.0f, 0.05f);
        EXPECT_NEAR(along, expectedAlong, 0.05f);
        camera->RemoveBounds(wall.get());
    }
}

TEST_F(GameCameraTest, ACameraOverlappingAWallMovesFreelyAlongAndAwayFromIt)
{
    // Started 10 units off a wall (overlapping it by 6) and moved along it, or away from it at a
    // slant or straight: the whole move is made, also across the seam between the wall's two
    // triangles (at x = -60 at this height), where the sphere comes nearer the second one.
    std::unique_ptr<Model> wall = MakeWall();
    camera->AddBounds(wall.get());
    for(float yaw : { kPi / 2.0f, -kPi / 2.0f, kPi / 2.0f + 0.3f, -kPi / 2.0f - 0.3f, kPi })
    {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        const Vector3 direction(std::sin(yaw), 0.0f, std::cos(yaw));
        const Vector3 start = Vector3(-60.0f, 60.0f, 90.0f) - direction * 100.0f;
        camera->GetTransform()->SetPosition(start);
        camera->SetAngle(yaw, 0.0f);
        ReleaseAllKeys();
        Frame(0.0f);
        Hold({ SDL_SCANCODE_W });
        for(int i = 0; i < 4; ++i)
        {
            Frame(0.1f);
        }
        ExpectNear(Position(), start + direction * 200.0f, 0.05f);
    }
}

namespace
{
// A closed box of bounds: twelve triangles facing into it (a room) or out of it (a block).
std::unique_ptr<Model> MakeBox(const std::array<float, 3>& min, const std::array<float, 3>& max, bool inward)
{
    ModelWriter writer;
    ModelWriter::Mesh mesh;
    mesh.groups.push_back(ModelWriter::MakeBoundsBoxGroup(min, max, inward));
    ModelWriter::FitBox(mesh);
    writer.meshes.push_back(mesh);
    return BuildModel(writer, "BOX.MOD");
}
}

TEST_F(GameCameraTest, LongFastPressesIntoTheWallsAndCornersOfARoomStayInside)
{
    // The sample room's bounds and its crate, pressed for seconds at every heading with each way
    // of moving, at long frames too: the camera never leaves the room.
    const float half = 200.0f;
    const float height = 200.0f;
    std::unique_ptr<Model> room = MakeBox({ -half, 0.0f, -half }, { half, height, half }, true);
    std::unique_ptr<Model> crate = MakeBox({ 30.0f, 0.0f, 20.0f }, { 110.0f, 50.0f, 100.0f }, false);
    camera->AddBounds(room.get());
    camera->AddBounds(crate.get());
    const std::vector<std::vector<SDL_Scancode>> presses = {
        { SDL_SCANCODE_W }, { SDL_SCANCODE_S }, { SDL_SCANCODE_W, SDL_SCANCODE_LALT }, { SDL_SCANCODE_S, SDL_SCANCODE_LALT },
        { SDL_SCANCODE_W, SDL_SCANCODE_D, SDL_SCANCODE_LALT }, { SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_LALT },
        { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W, SDL_SCANCODE_LALT }, { SDL_SCANCODE_LCTRL, SDL_SCANCODE_S, SDL_SCANCODE_LALT },
        { SDL_SCANCODE_LCTRL, SDL_SCANCODE_D, SDL_SCANCODE_LALT }, { SDL_SCANCODE_LCTRL, SDL_SCANCODE_A, SDL_SCANCODE_LALT },
        { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W, SDL_SCANCODE_D, SDL_SCANCODE_LALT },
    };
    const float steps[] = { 0.05f, 1.0f / 60.0f, 0.2f };
    int failures = 0;
    for(float step : steps)
    {
        for(int heading = 0; heading < 72 && failures < 5; ++heading)
        {
            for(size_t p = 0; p < presses.size() && failures < 5; ++p)
            {
                camera->GetTransform()->SetPosition(Vector3(-100.0f, 60.0f, -100.0f));
                camera->SetAngle(heading * kPi / 36.0f, 0.0f);
                ReleaseAllKeys();
                Frame();
                Hold(presses[p]);
                for(int i = 0; i < 200; ++i)
                {
                    const Vector3 before = Position();
                    Frame(step);
                    const Vector3 q = Position();
                    if(!(q.x > -half && q.x < half && q.z > -half && q.z < half && q.y > 0.0f && q.y < height))
                    {
                        ADD_FAILURE() << "step " << step << " heading " << heading * 5 << " press " << p << " frame " << i
                                      << ": from " << before.x << " " << before.y << " " << before.z << " to " << q.x << " " << q.y << " " << q.z;
                        ++failures;
                        break;
                    }
                }
            }
        }
    }
}

TEST_F(GameCameraTest, ACameraAlreadyCuttingAFaceOfARoomIsStoppedInside)
{
    // A camera left partly in a wall, the floor or the ceiling (a scene camera, the end of a
    // glide, Space let go) and pressed fast into it at any slant: every pair of long frames
    // ends inside the room, also in its edges and corners.
    const float half = 200.0f;
    const float height = 200.0f;
    std::unique_ptr<Model> room = MakeBox({ -half, 0.0f, -half }, { half, height, half }, true);
    camera->AddBounds(room.get());
    const std::vector<std::vector<SDL_Scancode>> presses = {
        { SDL_SCANCODE_W, SDL_SCANCODE_LALT }, { SDL_SCANCODE_S, SDL_SCANCODE_LALT },
        { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W, SDL_SCANCODE_D, SDL_SCANCODE_LALT },
        { SDL_SCANCODE_LCTRL, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_LALT },
        { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W, SDL_SCANCODE_A, SDL_SCANCODE_LALT },
        { SDL_SCANCODE_LCTRL, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_LALT },
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // From 15.5 units into the face (the center just inside) to 4.5 short of touching it.
    auto nearAFace = [&](float low, float high) {
        const float gap = 0.5f + unit(random) * 20.0f;
        return unit(random) < 0.5f ? low + gap : high - gap;
    };
    int failures = 0;
    for(int n = 0; n < 20000 && failures < 5; ++n)
    {
        Vector3 start(nearAFace(-half, half), nearAFace(0.0f, height), nearAFace(-half, half));
        // Some along a face, away from its edges.
        if(unit(random) < 0.3f)
        {
            start.y = 16.0f + unit(random) * (height - 32.0f);
        }
        if(unit(random) < 0.3f)
        {
            start.x = -half + 16.0f + unit(random) * (2.0f * half - 32.0f);
        }
        camera->GetTransform()->SetPosition(start);
        camera->SetAngle(unit(random) * 2.0f * kPi, (unit(random) - 0.5f) * 3.0f);
        ReleaseAllKeys();
        Frame(0.0f);
        Hold(presses[random() % presses.size()]);
        Frame(0.05f);
        Frame(0.05f);
        const Vector3 p = Position();
        if(!(p.x > -half && p.x < half && p.y > 0.0f && p.y < height && p.z > -half && p.z < half))
        {
            ADD_FAILURE() << std::setprecision(9) << "case " << n << " yaw " << camera->GetAngle().x << " pitch "
                          << camera->GetAngle().y << ": from " << start.x << " " << start.y << " " << start.z << " to "
                          << p.x << " " << p.y << " " << p.z;
            ++failures;
        }
    }
}

// Pressed against a wall of a closed room and sliding along it at any heading, the camera
// never creeps through.
TEST_F(GameCameraTest, SlidingAlongTheRoomsWallsNeverLeavesTheRoom)
{
    std::unique_ptr<Model> room = MakeBox({ -200.0f, 0.0f, -200.0f }, { 200.0f, 200.0f, 200.0f }, true);
    camera->AddBounds(room.get());
    const std::vector<std::vector<SDL_Scancode>> combos = {
        { SDL_SCANCODE_LCTRL, SDL_SCANCODE_D }, { SDL_SCANCODE_LCTRL, SDL_SCANCODE_A }, { SDL_SCANCODE_W }, { SDL_SCANCODE_S },
        { SDL_SCANCODE_W, SDL_SCANCODE_LALT }, { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W }, { SDL_SCANCODE_LCTRL, SDL_SCANCODE_S } };
    int escapes = 0;
    for(float dt : { 0.016f, 0.033f, 0.05f })
    for(int yawStep = 0; yawStep < 72; ++yawStep)
    for(size_t c = 0; c < combos.size(); ++c)
    for(const Vector3& start : { Vector3(126.1f, 16.0f, -184.0f), Vector3(184.0f, 16.0f, -184.0f), Vector3(0, 110, 0), Vector3(-184, 16, 184), Vector3(184, 184, 184) })
    {
        camera->GetTransform()->SetPosition(start);
        camera->SetAngle(yawStep * kPi / 36.0f + 0.013f, 0.0f);
        ReleaseAllKeys();
        Frame();
        Hold(combos[c]);
        for(int f = 0; f < 90; ++f)
        {
            Frame(dt);
            const Vector3 p = Position();
            if(std::abs(p.x) > 200 || std::abs(p.z) > 200 || p.y < 0 || p.y > 200)
            {
                if(escapes++ < 10)
                {
                    ADD_FAILURE() << "escape dt " << dt << " yaw " << yawStep << " combo " << c << " start " << start << " frame " << f << " at " << p;
                }
                break;
            }
        }
        ReleaseAllKeys();
    }
    EXPECT_EQ(escapes, 0);
}


namespace
{
// A closed convex prop of bounds, its triangles wound to face out of it, with the features a
// camera can press against: its edges between two faces and its corners.
struct Solid
{
    std::vector<Triangle> triangles;
    std::unique_ptr<Model> model;
    Vector3 centre;

    struct Feature
    {
        Vector3 point;
        // The faces' normals there: every mix of them with positive weights leads out of the
        // prop to a place whose nearest point of the prop is this one.
        std::vector<Vector3> normals;
    };
    std::vector<Feature> edges;
    std::vector<Feature> corners;

    Solid(const std::vector<Vector3>& points, const std::vector<std::vector<int>>& faces)
    {
        for(const Vector3& p : points)
        {
            centre += p / static_cast<float>(points.size());
        }
        std::vector<std::array<float, 3>> positions;
        for(const Vector3& p : points)
        {
            positions.push_back({ p.x, p.y, p.z });
        }
        std::vector<std::array<uint16_t, 3>> indices;
        // Each edge (its two corners, the lower first) with the normals of the faces that meet there.
        std::vector<std::pair<std::pair<int, int>, std::vector<Vector3>>> edgeFaces;
        std::vector<std::vector<Vector3>> cornerFaces(points.size());
        auto addNormal = [](std::vector<Vector3>& list, const Vector3& n) {
            for(const Vector3& m : list)
            {
                if(Vector3::Dot(m, n) > 0.999f)
                {
                    return;
                }
            }
            list.push_back(n);
        };
        for(std::vector<int> face : faces)
        {
            Vector3 n = Vector3::Normalize(Vector3::Cross(points[face[1]] - points[face[0]], points[face[2]] - points[face[0]]));
            if(Vector3::Dot(n, points[face[0]] - centre) < 0.0f)
            {
                std::reverse(face.begin(), face.end());
                n = -n;
            }
            for(size_t i = 1; i + 1 < face.size(); ++i)
            {
                indices.push_back({ static_cast<uint16_t>(face[0]), static_cast<uint16_t>(face[i]), static_cast<uint16_t>(face[i + 1]) });
                triangles.emplace_back(points[face[0]], points[face[i]], points[face[i + 1]]);
            }
            for(size_t i = 0; i < face.size(); ++i)
            {
                const int a = face[i];
                const int b = face[(i + 1) % face.size()];
                const std::pair<int, int> key(std::min(a, b), std::max(a, b));
                auto it = std::find_if(edgeFaces.begin(), edgeFaces.end(), [&](const auto& e) { return e.first == key; });
                if(it == edgeFaces.end())
                {
                    edgeFaces.push_back({ key, {} });
                    it = edgeFaces.end() - 1;
                }
                addNormal(it->second, n);
                addNormal(cornerFaces[a], n);
            }
        }
        for(const auto& [key, normals] : edgeFaces)
        {
            for(float at : { 0.5f, 0.85f })
            {
                edges.push_back({ points[key.first] + (points[key.second] - points[key.first]) * at, normals });
            }
        }
        for(size_t i = 0; i < points.size(); ++i)
        {
            corners.push_back({ points[i], cornerFaces[i] });
        }
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeGroup(positions, indices));
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        model = BuildModel(writer, "PROP.MOD");
    }

    bool Contains(const Vector3& p) const
    {
        for(const Triangle& t : triangles)
        {
            if(Vector3::Dot(p - t.p0, t.GetNormal(true, true)) >= 0.0f)
            {
                return false;
            }
        }
        return true;
    }

    float Distance(const Vector3& p) const
    {
        float nearest = FLT_MAX;
        for(const Triangle& t : triangles)
        {
            nearest = std::min(nearest, (t.GetClosestPoint(p) - p).GetLength());
        }
        return nearest;
    }

    // The ways out of each feature: toward each face alone (just inside the feature's region),
    // and evenly between them.
    std::vector<std::pair<Vector3, Vector3>> WaysOut() const
    {
        std::vector<std::pair<Vector3, Vector3>> table;
        for(const std::vector<Feature>* features : { &edges, &corners })
        {
            for(const Feature& feature : *features)
            {
                Vector3 even;
                for(const Vector3& n : feature.normals)
                {
                    even += n;
                }
                table.push_back({ feature.point, Vector3::Normalize(even) });
                for(const Vector3& n : feature.normals)
                {
                    table.push_back({ feature.point, Vector3::Normalize(even * 0.1f + n) });
                }
            }
        }
        return table;
    }

    // Whether the straight path from a to b runs through the prop's inside.
    bool Crosses(const Vector3& a, const Vector3& b) const
    {
        float enter = 0.0f;
        float leave = 1.0f;
        for(const Triangle& t : triangles)
        {
            // Along the path, the distance in front of this face's plane, and whether it falls
            // below the margin taken as inside.
            const Vector3 n = t.GetNormal(true, true);
            const float margin = 1e-3f;
            const float da = Vector3::Dot(a - t.p0, n) + margin;
            const float db = Vector3::Dot(b - t.p0, n) + margin;
            if(da >= 0.0f && db >= 0.0f)
            {
                return false;
            }
            if(da < 0.0f && db >= 0.0f)
            {
                leave = std::min(leave, da / (da - db));
            }
            else if(da >= 0.0f)
            {
                enter = std::max(enter, da / (da - db));
            }
        }
        return enter < leave;
    }
};
}

// A camera that begins a move already overlapping an edge or a corner of a prop in the room
// (the crate, a pillar, a column), its center outside the prop and over none of its faces,
// pressed any way at any heading: no frame takes the sphere further into the prop,
// its center never enters it, and a push out of the prop is no longer than the overlap, so a
// camera is not thrown over an edge.
TEST_F(GameCameraTest, ACameraOverlappingAnEdgeOrCornerOfAPropNeverGoesFurtherIn)
{
    const float radius = 16.0f;
    std::vector<std::unique_ptr<Solid>> solids;
    const std::vector<std::vector<int>> boxFaces { { 0, 1, 3, 2 }, { 4, 5, 7, 6 }, { 0, 1, 5, 4 },
                                                  { 2, 3, 7, 6 }, { 0, 2, 6, 4 }, { 1, 3, 7, 5 } };
    // A crate, and a pillar turned off the axes.
    std::vector<Vector3> crate;
    std::vector<Vector3> pillar;
    const float c = std::cos(0.4f);
    const float s = std::sin(0.4f);
    for(int i = 0; i < 8; ++i)
    {
        crate.emplace_back((i & 1) ? 110.0f : 30.0f, (i & 2) ? 90.0f : 40.0f, (i & 4) ? 100.0f : 20.0f);
        const float x = (i & 1) ? 20.0f : -20.0f;
        const float z = (i & 4) ? 30.0f : -30.0f;
        pillar.emplace_back(-100.0f + c * x + s * z, (i & 2) ? 180.0f : 20.0f, -80.0f - s * x + c * z);
    }
    solids.push_back(std::make_unique<Solid>(crate, boxFaces));
    solids.push_back(std::make_unique<Solid>(pillar, boxFaces));
    // A column of eight sides.
    std::vector<Vector3> column;
    std::vector<std::vector<int>> columnFaces(2);
    for(int i = 0; i < 8; ++i)
    {
        const float angle = i * kPi / 4.0f + 0.2f;
        column.emplace_back(-100.0f + 30.0f * std::cos(angle), 30.0f, 100.0f + 30.0f * std::sin(angle));
        column.emplace_back(-100.0f + 30.0f * std::cos(angle), 150.0f, 100.0f + 30.0f * std::sin(angle));
        columnFaces[0].push_back(2 * i);
        columnFaces[1].push_back(2 * i + 1);
        const int next = (i + 1) % 8;
        columnFaces.push_back({ 2 * i, 2 * next, 2 * next + 1, 2 * i + 1 });
    }
    solids.push_back(std::make_unique<Solid>(column, columnFaces));

    // The moves and how far each goes in a frame when nothing is in the way.
    const float step = 0.02f;
    const float speed = 500.0f * step;
    const std::vector<std::pair<std::vector<SDL_Scancode>, float>> presses = {
        { { SDL_SCANCODE_W }, speed }, { { SDL_SCANCODE_S }, speed }, { { SDL_SCANCODE_W, SDL_SCANCODE_LALT }, 2.0f * speed },
        { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W }, speed }, { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_S }, speed },
        { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_D }, speed },
        { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W, SDL_SCANCODE_D }, std::sqrt(2.0f) * speed },
        { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_S, SDL_SCANCODE_A }, std::sqrt(2.0f) * speed },
    };
    int starts = 0;
    int moves = 0;
    int failures = 0;
    for(size_t solidIndex = 0; solidIndex < solids.size(); ++solidIndex)
    {
        const Solid& solid = *solids[solidIndex];
        ASSERT_TRUE(solid.Contains(solid.centre)) << "prop " << solidIndex;
        camera->AddBounds(solid.model.get());
        for(const auto& [feature, out] : solid.WaysOut())
        {
            for(float distance : { 4.0f, 11.0f })
            {
                const Vector3 from = feature + out * distance;
                ++starts;
                ASSERT_NEAR(solid.Distance(from), distance, 1e-3f) << "prop " << solidIndex << " from " << from;
                ASSERT_FALSE(solid.Contains(from)) << "prop " << solidIndex << " from " << from;
                for(int heading = 0; heading < 16 && failures < 10; ++heading)
                {
                    for(size_t p = 0; p < presses.size() && failures < 10; ++p)
                    {
                        camera->GetTransform()->SetPosition(from);
                        camera->SetAngle(heading * kPi / 8.0f + 0.1f, 0.0f);
                        ReleaseAllKeys();
                        Frame(0.0f);
                        Hold(presses[p].first);
                        for(int frame = 0; frame < 4; ++frame)
                        {
                            const Vector3 before = Position();
                            Frame(step);
                            const Vector3 after = Position();
                            ++moves;
                            const float was = solid.Distance(before);
                            const float is = solid.Distance(after);
                            const float reach = presses[p].second + std::max(0.0f, radius - was) + 0.02f;
                            if(solid.Contains(after) || is < std::min(was, radius) - 1e-3f || (after - before).GetLength() > reach)
                            {
                                ADD_FAILURE() << std::setprecision(9) << "prop " << solidIndex << " from " << from << " heading "
                                              << heading << " press " << p << " frame " << frame << ": " << before << " ("
                                              << was << " off the prop) to " << after << " (" << is << " off, "
                                              << (solid.Contains(after) ? "inside" : "outside") << ", moved "
                                              << (after - before).GetLength() << " of at most " << reach << ")";
                                ++failures;
                                break;
                            }
                        }
                    }
                }
            }
        }
        camera->RemoveBounds(solid.model.get());
    }
    EXPECT_GT(starts, 200);
    EXPECT_GT(moves, 50000);
}

namespace
{
// A prop over a convex polygon given in the axes u and v (at right angles), drawn out from the
// origin along their cross product by length.
std::unique_ptr<Solid> MakePrism(const std::vector<Vector2>& polygon, const Vector3& origin, const Vector3& u,
                                 const Vector3& v, float length)
{
    const Vector3 along = Vector3::Normalize(Vector3::Cross(u, v)) * length;
    std::vector<Vector3> points;
    std::vector<std::vector<int>> faces(2);
    const int count = static_cast<int>(polygon.size());
    for(int i = 0; i < count; ++i)
    {
        const Vector3 p = origin + u * polygon[i].x + v * polygon[i].y;
        points.push_back(p);
        points.push_back(p + along);
        faces[0].push_back(2 * i);
        faces[1].push_back(2 * i + 1);
        const int next = (i + 1) % count;
        faces.push_back({ 2 * i, 2 * next, 2 * next + 1, 2 * i + 1 });
    }
    return std::make_unique<Solid>(points, faces);
}

Vector3 Level(float turn)
{
    return Vector3(std::cos(turn), 0.0f, -std::sin(turn));
}

constexpr float kDegree = kPi / 180.0f;
const Vector3 kUp(0.0f, 1.0f, 0.0f);

// Props a camera is pressed against round their edges and corners, and what each frame must keep.
class GameCameraSharpEdgeTest : public GameCameraTest
{
protected:
    struct Setting
    {
        std::string name;
        std::vector<std::unique_ptr<Solid>> solids;
        // Starts of its own besides those round each prop's edges and corners.
        std::vector<Vector3> starts;
        // When set, the props' bounds are this one piece, not a model each.
        std::unique_ptr<Model> onePiece;

        std::vector<Model*> Bounds() const
        {
            std::vector<Model*> bounds;
            if(onePiece != nullptr)
            {
                bounds.push_back(onePiece.get());
            }
            for(size_t i = 0; onePiece == nullptr && i < solids.size(); ++i)
            {
                bounds.push_back(solids[i]->model.get());
            }
            return bounds;
        }
    };

    // Two plates 150 high and 10 thick leaning 15 degrees off upright to either side, their inner
    // faces' feet meeting at (0, 20), with starts down the middle, from wedged between both plates
    // to clear of them; as two props or as one.
    static Setting Trough(const std::string& name, bool onePiece)
    {
        Setting setting;
        setting.name = name;
        for(float side : { -1.0f, 1.0f })
        {
            const Vector2 rise(side * std::sin(15.0f * kDegree), std::cos(15.0f * kDegree));
            const Vector2 in(-side * rise.y, side * rise.x);
            const Vector2 foot(0.0f, 20.0f);
            const std::vector<Vector2> outline { foot, foot + rise * 150.0f, foot + rise * 150.0f - in * 10.0f, foot - in * 10.0f };
            setting.solids.push_back(MakePrism(outline, Vector3(0.0f, 0.0f, -60.0f), Vector3(1.0f, 0.0f, 0.0f), kUp, 120.0f));
        }
        for(float height : { 35.0f, 50.0f, 60.0f, 75.0f })
        {
            for(float z : { 0.0f, 45.0f })
            {
                setting.starts.push_back(Vector3(0.0f, 20.0f + height, z));
            }
        }
        if(onePiece)
        {
            std::vector<std::array<float, 3>> positions;
            std::vector<std::array<uint16_t, 3>> indices;
            for(const std::unique_ptr<Solid>& solid : setting.solids)
            {
                for(const Triangle& t : solid->triangles)
                {
                    const uint16_t first = static_cast<uint16_t>(positions.size());
                    for(const Vector3& p : { t.p0, t.p1, t.p2 })
                    {
                        positions.push_back({ p.x, p.y, p.z });
                    }
                    indices.push_back({ first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2) });
                }
            }
            ModelWriter writer;
            ModelWriter::Mesh mesh;
            mesh.groups.push_back(ModelWriter::MakeGroup(positions, indices));
            ModelWriter::FitBox(mesh);
            writer.meshes.push_back(mesh);
            setting.onePiece = BuildModel(writer, "TROUGH.MOD");
        }
        return setting;
    }

    // From every start round each setting's props, overlapping them or just off, pressed any way at
    // any heading and frame length: no frame ends inside a prop, runs through one, takes the sphere
    // further into one or throws it further than the move and the overlap it began with.
    void ExpectNoFrameGoesThroughOrIntoAProp(const std::vector<Setting>& settings, int leastStarts)
    {
        const float radius = 16.0f;
        const std::vector<std::pair<std::vector<SDL_Scancode>, float>> presses = {
            { { SDL_SCANCODE_W }, 1.0f }, { { SDL_SCANCODE_S }, 1.0f }, { { SDL_SCANCODE_W, SDL_SCANCODE_LALT }, 2.0f },
            { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W }, 1.0f }, { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_S }, 1.0f },
            { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_D }, 1.0f },
            { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_W, SDL_SCANCODE_D }, std::sqrt(2.0f) },
            { { SDL_SCANCODE_LCTRL, SDL_SCANCODE_S, SDL_SCANCODE_A }, std::sqrt(2.0f) },
        };
        // Frames moving 5 and 40 units when nothing is in the way.
        const float steps[] = { 0.01f, 0.08f };
        int starts = 0;
        int runs = 0;
        int failedRuns = 0;
        std::string failedBySetting;
        for(const Setting& setting : settings)
        {
            for(Model* model : setting.Bounds())
            {
                camera->AddBounds(model);
            }
            std::vector<Vector3> from = setting.starts;
            for(const std::unique_ptr<Solid>& solid : setting.solids)
            {
                ASSERT_TRUE(solid->Contains(solid->centre)) << setting.name;
                for(const auto& [feature, out] : solid->WaysOut())
                {
                    for(float distance : { 4.0f, 11.0f, 17.0f })
                    {
                        from.push_back(feature + out * distance);
                        ASSERT_NEAR(solid->Distance(from.back()), distance, 1e-3f) << setting.name << " from " << from.back();
                    }
                }
            }
            // A start round one plate of a trough may lie in the other.
            from.erase(std::remove_if(from.begin(), from.end(), [&](const Vector3& p) {
                return std::any_of(setting.solids.begin(), setting.solids.end(), [&](const auto& solid) { return solid->Contains(p); });
            }), from.end());
            starts += static_cast<int>(from.size());
            int failed = 0;
            for(const Vector3& start : from)
            for(float step : steps)
            for(int heading = 0; heading < 8; ++heading)
            for(size_t p = 0; p < presses.size(); ++p)
            {
                ++runs;
                camera->GetTransform()->SetPosition(start);
                camera->SetAngle(heading * kPi / 4.0f + 0.1f, 0.0f);
                ReleaseAllKeys();
                Frame(0.0f);
                Hold(presses[p].first);
                for(int frame = 0; frame < 4; ++frame)
                {
                    const Vector3 before = Position();
                    Frame(step);
                    const Vector3 after = Position();
                    float reach = 500.0f * step * presses[p].second + 0.02f;
                    std::string fault;
                    for(const std::unique_ptr<Solid>& solid : setting.solids)
                    {
                        const float was = solid->Distance(before);
                        reach += std::max(0.0f, radius - was);
                        if(solid->Contains(after))
                        {
                            fault = "inside";
                        }
                        else if(solid->Crosses(before, after))
                        {
                            fault = "through";
                        }
                        else if(solid->Distance(after) < std::min(was, radius) - 1e-3f)
                        {
                            fault = "further in, " + std::to_string(was) + " to " + std::to_string(solid->Distance(after)) + " off";
                        }
                    }
                    if(fault.empty() && (after - before).GetLength() > reach)
                    {
                        fault = "thrown " + std::to_string((after - before).GetLength()) + " of at most " + std::to_string(reach);
                    }
                    if(!fault.empty())
                    {
                        if(failedRuns < 10)
                        {
                            ADD_FAILURE() << std::setprecision(9) << setting.name << " from " << start << " step " << step
                                          << " heading " << heading << " press " << p << " frame " << frame << ": " << before
                                          << " to " << after << ", " << fault;
                        }
                        ++failed;
                        ++failedRuns;
                        break;
                    }
                }
            }
            failedBySetting += " " + setting.name + " " + std::to_string(failed);
            for(Model* model : setting.Bounds())
            {
                camera->RemoveBounds(model);
            }
        }
        EXPECT_EQ(failedRuns, 0) << "of " << runs << " runs from " << starts << " starts:" << failedBySetting;
        EXPECT_GT(starts, leastStarts);
    }
};
}

// Props whose faces meet on their outside at edges sharper than a right angle: a prism's 30 and
// 60 degree edges, standing and lying, and a blade of 10 degrees standing, lying and pointing up.
TEST_F(GameCameraSharpEdgeTest, ACameraAtASharpEdgeOfAPropNeverGoesThroughOrIntoIt)
{
    // A right triangle of 30 and 60 degrees, and a blade of 10 degrees, its edge at (120, 0).
    const std::vector<Vector2> prism { { 0.0f, 0.0f }, { 60.0f, 0.0f }, { 0.0f, 60.0f * std::tan(60.0f * kDegree) } };
    const float bladeHalf = 120.0f * std::tan(5.0f * kDegree);
    const std::vector<Vector2> blade { { 0.0f, -bladeHalf }, { 120.0f, 0.0f }, { 0.0f, bladeHalf } };
    std::vector<Setting> settings(5);
    settings[0].name = "upright prism";
    settings[0].solids.push_back(MakePrism(prism, Vector3(40.0f, 30.0f, 20.0f), Vector3(std::sin(0.3f), 0.0f, std::cos(0.3f)), Level(0.3f), 130.0f));
    settings[1].name = "lying prism";
    settings[1].solids.push_back(MakePrism(prism, Vector3(-130.0f, 20.0f, -40.0f), Level(0.5f), kUp, 110.0f));
    settings[2].name = "upright blade";
    settings[2].solids.push_back(MakePrism(blade, Vector3(0.0f, 20.0f, 0.0f), Vector3(std::sin(1.0f), 0.0f, std::cos(1.0f)), Level(1.0f), 150.0f));
    settings[3].name = "lying blade";
    settings[3].solids.push_back(MakePrism(blade, Vector3(0.0f, 80.0f, 0.0f), Level(2.0f), kUp, 100.0f));
    settings[4].name = "blade pointing up";
    settings[4].solids.push_back(MakePrism(blade, Vector3(0.0f, 10.0f, 0.0f), kUp, Vector3(std::cos(0.8f), 0.0f, std::sin(0.8f)), 100.0f));
    ExpectNoFrameGoesThroughOrIntoAProp(settings, 1000);
}

// Faces meeting at an edge sharper than a right angle on the side the camera is: a trough of two
// plates 30 degrees apart, as two props and as one. (Two tests: each sweep is long on a slow
// machine.)
TEST_F(GameCameraSharpEdgeTest, ACameraInASharpTroughNeverGoesThroughOrIntoItsSides)
{
    std::vector<Setting> settings;
    settings.push_back(Trough("trough", false));
    ExpectNoFrameGoesThroughOrIntoAProp(settings, 500);
}

TEST_F(GameCameraSharpEdgeTest, ACameraInASharpTroughOfOnePieceNeverGoesThroughOrIntoItsSides)
{
    std::vector<Setting> settings;
    settings.push_back(Trough("trough in one piece", true));
    ExpectNoFrameGoesThroughOrIntoAProp(settings, 500);
}

// Wedged between the sides of a sharp trough and moved along it at a slant into one side: the
// camera slides the whole length of the move along the trough, neither stuck nor pushed further
// into a side.
TEST_F(GameCameraSharpEdgeTest, ACameraWedgedInATroughSlidesAlongIt)
{
    for(bool onePiece : { false, true })
    {
        const Setting trough = Trough("trough", onePiece);
        for(Model* model : trough.Bounds())
        {
            camera->AddBounds(model);
        }
        for(float yaw : { 0.1f, -0.1f, kPi - 0.1f, kPi + 0.1f })
        {
            SCOPED_TRACE("one piece " + std::to_string(onePiece) + " yaw " + std::to_string(yaw));
            const Vector3 start(0.0f, 55.0f, 0.0f);
            camera->GetTransform()->SetPosition(start);
            camera->SetAngle(yaw, 0.0f);
            ReleaseAllKeys();
            Frame(0.0f);
            Hold({ SDL_SCANCODE_W });
            for(int i = 0; i < 4; ++i)
            {
                Frame(0.02f);
            }
            EXPECT_NEAR(Position().z, 40.0f * std::cos(yaw), 0.05f);
            for(const std::unique_ptr<Solid>& side : trough.solids)
            {
                EXPECT_GT(side->Distance(Position()), side->Distance(start) - 1e-3f);
            }
        }
        for(Model* model : trough.Bounds())
        {
            camera->RemoveBounds(model);
        }
    }
}

// Moved straight down past the end of a blade's top edge, in line with the edge and clear of the
// blade: the camera makes the whole move. (The point where its path meets the edge's line lay on
// no triangle, but was taken for a point of one.)
TEST_F(GameCameraSharpEdgeTest, ACameraPassingInLineWithABladesEdgeMakesItsWholeMove)
{
    const float bladeHalf = 120.0f * std::tan(5.0f * kDegree);
    const std::vector<Vector2> blade { { 0.0f, -bladeHalf }, { 120.0f, 0.0f }, { 0.0f, bladeHalf } };
    std::unique_ptr<Solid> knife = MakePrism(blade, Vector3(0.0f, 10.0f, 0.0f), kUp, Vector3(std::cos(0.8f), 0.0f, std::sin(0.8f)), 100.0f);
    camera->AddBounds(knife->model.get());
    // 16.7 past the end of the top edge (at height 130), along it, and 2.9 above it.
    const Vector3 start(83.749512f, 132.919281f, -81.338745f);
    camera->GetTransform()->SetPosition(start);
    camera->SetAngle(0.0f, 0.0f);
    ReleaseAllKeys();
    Frame(0.0f);
    Hold({ SDL_SCANCODE_LCTRL, SDL_SCANCODE_S });
    Frame(0.08f);
    ExpectNear(Position(), start - Vector3(0.0f, 40.0f, 0.0f));
    EXPECT_GT(knife->Distance(Position()), 16.0f);
}
