#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameProgress.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "Paths.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

// The computer's state through the save manager's own save and load of a whole game, in the
// computer's location with an engine of its own and no saves left from other tests.
class CorvelSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        Clean();
        ResetStory();
        mFolder.InitAssets();
        gLocationManager.SetLocation("R25");
    }

    void TearDown() override
    {
        gSceneManager.UnloadScene(nullptr);
        gSceneManager.UpdateLoading();
        // The computer survives scene loads; it goes with every other actor here.
        gSceneManager.Shutdown();
        ResetStory();
        Clean();
    }

    static void ResetStory()
    {
        gGameProgress = GameProgress();
        gLocationManager = LocationManager();
        gInventoryManager = InventoryManager();
        SceneTestAccess::SetEgoName("");
    }

    static void Clean()
    {
        std::error_code error;
        std::filesystem::remove_all(Paths::GetUserDataPath("Save Games"), error);
    }

    static std::string RunPending(SaveManager& manager)
    {
        StdoutCapture capture;
        manager.HandlePendingSavesAndLoads();
        return capture.Stop();
    }

    TestGameFolder mFolder;
    Kelvane mEngine;
};
