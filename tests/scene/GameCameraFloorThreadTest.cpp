#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include <SDL.h>

#include "BSP.h"
#include "BspWriter.h"
#include "GameCamera.h"
#include "InputManager.h"
#include "Model.h"
#include "ModelWriter.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"

namespace
{
std::vector<uint8_t> sFloorKeys;

const InputManager::Platform kFloorTestPlatform = {
    [] { },
    [](int* x, int* y) -> uint32_t { if(x) { *x = 0; } if(y) { *y = 0; } return 0; },
    [](int* x, int* y) -> uint32_t { if(x) { *x = 0; } if(y) { *y = 0; } return 0; },
    [](bool) { },
    [](int, int) { },
    [](bool) { },
};

std::vector<std::array<float, 3>> FloorQuad(float x0, float z0, float x1, float z1, float h)
{
    return { { x0, h, z0 }, { x0, h, z1 }, { x1, h, z1 }, { x1, h, z0 } };
}

// The camera of a scene loaded on the background loader, over a floor with a step up of 40
// units at z = 100.
class GameCameraFloorThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gSceneManager.Shutdown();
        sFloorKeys.assign(SDL_NUM_SCANCODES, 0);
        gInputManager.Init(sFloorKeys.data(), static_cast<int>(sFloorKeys.size()), kFloorTestPlatform);
        GameCamera::SetCameraGlideEnabled(true);

        BspFile file;
        const uint16_t floor = file.AddObjectSurface("floor", "FLOOR");
        file.AddPolygon(floor, FloorQuad(-500, -500, 500, 100, 0.0f));
        file.AddPolygon(floor, FloorQuad(-500, 100, 500, 500, 40.0f));
        const std::vector<uint8_t> bytes = WriteBsp(file);
        bsp = std::make_unique<BSP>("FLOOR.BSP", AssetScope::Scene);
        ASSERT_TRUE(bsp->ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size())));
        bsp->SetFloorObjectName("floor");
        // The loaded scene hands its own geometry to the renderer; the floor comes after it.
        scene = SceneTestAccess::LoadScene();
        gRenderer.SetBSP(bsp.get());
        ASSERT_NE(scene, nullptr);
        camera = scene->GetCamera();
        ASSERT_NE(camera, nullptr);
    }

    void TearDown() override
    {
        gRenderer.SetBSP(nullptr);
        gSceneManager.Shutdown();
        sFloorKeys.assign(SDL_NUM_SCANCODES, 0);
        gInputManager.Update();
        gInputManager.Init(nullptr, 0, kFloorTestPlatform);
    }

    void Frame(float deltaTime)
    {
        gInputManager.Update();
        camera->Update(deltaTime);
    }

    std::unique_ptr<BSP> bsp;
    Scene* scene = nullptr;
    GameCamera* camera = nullptr;
};
}

TEST_F(GameCameraFloorThreadTest, KeepsItsHeightAboveTheFloor)
{
    camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
    camera->SetAngle(0.0f, 0.0f);
    Frame(0.1f);
    EXPECT_NEAR(camera->GetTransform()->GetLocalPosition().y, 60.0f, 0.01f);

    // 200 units forward, onto the step.
    sFloorKeys[SDL_SCANCODE_W] = 1;
    Frame(0.4f);
    sFloorKeys[SDL_SCANCODE_W] = 0;
    const Vector3 onStep = camera->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(onStep.z, 200.0f, 0.01f);
    EXPECT_NEAR(onStep.y, 100.0f, 0.01f);
    EXPECT_NEAR(camera->GetHeight(), 60.0f, 0.01f);

    // Back down: the height above the floor is kept, not the height in the world.
    sFloorKeys[SDL_SCANCODE_S] = 1;
    Frame(0.4f);
    EXPECT_NEAR(camera->GetTransform()->GetLocalPosition().y, 60.0f, 0.01f);
}

TEST_F(GameCameraFloorThreadTest, IgnoringTheFloorTakesItAsZero)
{
    camera->SetIgnoreFloor(true);
    camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 200.0f));
    camera->SetAngle(0.0f, 0.0f);
    Frame(0.1f);
    EXPECT_NEAR(camera->GetTransform()->GetLocalPosition().y, 60.0f, 0.01f);
    EXPECT_NEAR(camera->GetHeight(), 60.0f, 0.01f);
}

TEST_F(GameCameraFloorThreadTest, ACeilingBoundStopsTheCameraRisingAndTheFloorFollowingKeepsIt)
{
    // A square ceiling at y = 150 facing down.
    const float h = 500.0f;
    ModelWriter writer;
    ModelWriter::Mesh mesh;
    mesh.groups.push_back(ModelWriter::MakeGroup({ { -h, 150, -h }, { h, 150, h }, { -h, 150, h }, { h, 150, -h } },
                                                 { { 0, 1, 2 }, { 0, 3, 1 } }));
    ModelWriter::FitBox(mesh);
    writer.meshes.push_back(mesh);
    std::vector<uint8_t> bytes = writer.Build();
    Model ceiling("CEILING.MOD", AssetScope::Global);
    ceiling.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    camera->AddBounds(&ceiling);

    camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
    camera->SetAngle(0.0f, 0.0f);
    Frame(0.1f);
    // Ctrl+W would rise 250 units in this frame: the ceiling stops the camera one radius
    // below it, and the height it keeps above the floor is the one it reached.
    sFloorKeys[SDL_SCANCODE_LCTRL] = 1;
    sFloorKeys[SDL_SCANCODE_W] = 1;
    Frame(0.5f);
    EXPECT_NEAR(camera->GetTransform()->GetLocalPosition().y, 134.0f, 0.5f);
    EXPECT_NEAR(camera->GetHeight(), 134.0f, 0.5f);
    sFloorKeys[SDL_SCANCODE_W] = 0;
    Frame(0.1f);
    EXPECT_NEAR(camera->GetTransform()->GetLocalPosition().y, 134.0f, 0.5f);
    // Coming down starts from there at once.
    sFloorKeys[SDL_SCANCODE_S] = 1;
    Frame(0.1f);
    sFloorKeys[SDL_SCANCODE_S] = 0;
    sFloorKeys[SDL_SCANCODE_LCTRL] = 0;
    EXPECT_NEAR(camera->GetTransform()->GetLocalPosition().y, 84.0f, 0.5f);
    camera->RemoveBounds(&ceiling);
}
