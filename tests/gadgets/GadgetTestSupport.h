#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "GadgetWriters.h"
#include "GameProgress.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "MainThreadPump.h"
#include "Renderer.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"
#include "Window.h"

// A game folder whose "Assets" the gadget tests fill, fresh story state for each test, and a
// window size for layouts; everything the screens leave behind is put back afterwards.
class GadgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        gLocationManager = LocationManager();
        gGameProgress = GameProgress();
        mSavedResolution = Window::currentResolution;
        Window::currentResolution = { 640, 480 };
    }

    void TearDown() override
    {
        {
            StdoutCapture quiet;
            gSceneManager.UnloadScene(nullptr);
            gSceneManager.UpdateLoading();
            gSceneManager.Shutdown();
        }
        gRenderer.SetBSP(nullptr);
        gRenderer.SetSkybox(nullptr);
        while(gLayerManager.GetLayers().size() > 1)
        {
            gLayerManager.PopLayer();
        }
        gActionManager.ClearActionSets();
        gLocationManager = LocationManager();
        gGameProgress = GameProgress();
        Window::currentResolution = mSavedResolution;
    }

    std::string AssetsPath() const { return mFolder.Path("Assets"); }
    void Picture(const std::string& name, int width, int height, unsigned char r = 200, unsigned char g = 200, unsigned char b = 200)
    {
        WriteGadgetPicture(AssetsPath(), name, width, height, r, g, b);
    }
    void InitAssets()
    {
        StdoutCapture quiet;
        mFolder.InitAssets();
    }
    // Enters the location as the game's scene and runs the loading until it is done.
    void Arrive(const std::string& code)
    {
        bool loaded = false;
        gLocationManager.ChangeLocation(code, [&loaded] { loaded = true; });
        gLocationManager.Update();
        ASSERT_TRUE(PumpMainThreadUntil([&loaded] { return loaded; }));
    }
    // Performs pending location changes until the condition holds.
    static bool PumpLocations(const std::function<bool()>& condition)
    {
        return PumpMainThreadUntil([&condition] {
            gLocationManager.Update();
            return condition();
        });
    }

    TestGameFolder mFolder;
    Window::Resolution mSavedResolution;
};
