#pragma once
#include <gtest/gtest.h>

#include "ActionManager.h"
#include "GameProgress.h"
#include "Renderer.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

// A game folder holding the fixture location; what a load of it leaves behind is put back.
class FixtureLocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        FixtureLocation::Write(mFolder.Path("Assets"));
        mFolder.InitAssets();
    }

    void TearDown() override
    {
        StdoutCapture quiet;
        gSceneManager.Shutdown();
        gActionManager.ClearActionSets();
        gRenderer.SetBSP(nullptr);
        gRenderer.SetSkybox(nullptr);
        gGameProgress = GameProgress();
    }

    TestGameFolder mFolder;
};
