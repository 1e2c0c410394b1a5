#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include <SDL.h>

#include "BSP.h"
#include "BspWriter.h"
#include "GameCamera.h"
#include "InputManager.h"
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
        gRenderer.SetBSP(bsp.get());

        scene = SceneTestAccess::LoadScene();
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
