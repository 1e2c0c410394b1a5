#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Camera.h"
#include "GameCamera.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "ThreadUtil.h"

// Scripts setting the game camera of a scene loaded as the game loads it.
namespace
{
    class SheepAPICameraThreadTest : public SheepAPISceneTest
    {
    protected:
        void SetUp() override
        {
            SheepAPISceneTest::SetUp();
            ASSERT_NE(mScene->GetCamera(), nullptr);
            mCamera = mScene->GetCamera()->GetCamera();
            ASSERT_NE(mCamera, nullptr);
        }

        void TearDown() override
        {
            GameCamera::SetCinematicsEnabled(true);
            SheepAPISceneTest::TearDown();
        }

        Camera* mCamera = nullptr;
    };
}

TEST_F(SheepAPICameraThreadTest, FieldOfViewAndClipPlanes)
{
    const std::string clamping = "Warning: camera FOV must be between 1 and 180. Clamping to fit...\n";
    struct Case { const char* statements; std::string printed; float fovDegrees; float nearClip; float farClip; };
    const std::vector<Case> cases = {
        { "SetCameraFOV(45.0);", "", 45.0f, 8.0f, 24000.0f },
        { "SetCameraFOV(0.5);", clamping, 1.0f, 8.0f, 24000.0f },
        { "SetCameraFOV(250.0);", clamping, 180.0f, 8.0f, 24000.0f },
        { "SetCameraFOV(1.0); SetCameraFOV(180.0);", "", 180.0f, 8.0f, 24000.0f },
        { "SetCameraClipFront(-5.0); SetCameraClipBack(3.0);", "", 60.0f, -5.0f, 3.0f },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        mCamera->SetCameraFovDegrees(60.0f);
        EXPECT_EQ(RunStatements(std::string(c.statements) +
                                " ApiTestRecordFloat(GetCameraFOV()); ApiTestRecordFloat(GetCameraClipFront());"
                                " ApiTestRecordFloat(GetCameraClipBack());"),
                  c.printed);
        EXPECT_NEAR(mCamera->GetCameraFovRadians() * 57.295776f, c.fovDegrees, 0.001f);
        EXPECT_EQ(mCamera->GetNearClipPlaneDistance(), c.nearClip);
        EXPECT_EQ(mCamera->GetFarClipPlaneDistance(), c.farClip);
        ASSERT_EQ(gApiTestLog.size(), 3u);
        EXPECT_NEAR(std::stof(gApiTestLog[0].substr(6)), c.fovDegrees, 0.001f);
        EXPECT_EQ(std::stof(gApiTestLog[1].substr(6)), c.nearClip);
        EXPECT_EQ(std::stof(gApiTestLog[2].substr(6)), c.farClip);
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPICameraThreadTest, CinematicsAndForcedCuts)
{
    struct Case { const char* statements; bool cinematics; bool forced; };
    const std::vector<Case> cases = {
        { "DisableCinematics();", false, false },
        { "DisableCinematics(); EnableCinematics();", true, false },
        { "SetForcedCameraCuts(2);", true, true },
        { "SetForcedCameraCuts(2); ClearForcedCameraCuts();", true, false },
        { "SetForcedCameraCuts(1); SetForcedCameraCuts(0);", true, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(GameCamera::AreCinematicsEnabled(), c.cinematics);
        EXPECT_EQ(mScene->GetCamera()->IsForcedCinematicMode(), c.forced);
        TearDown();
        SetUp();
    }
}

// Without a scene the getters read 0 and the FOV request still warns when out of range.
TEST_F(SheepAPICameraThreadTest, WithoutASceneTheCameraReadsZero)
{
    ShutDownScene();
    EXPECT_EQ(RunStatements("SetCameraFOV(500.0); SetCameraClipFront(2.0); SetForcedCameraCuts(1);"
                            " ApiTestRecordFloat(GetCameraFOV()); ApiTestRecordFloat(GetCameraClipFront());"
                            " ApiTestRecordFloat(GetCameraClipBack());"),
              "Warning: camera FOV must be between 1 and 180. Clamping to fit...\n");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "float:0.000000", "float:0.000000", "float:0.000000" }));
}
