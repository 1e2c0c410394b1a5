#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Color32.h"
#include "Config.h"
#include "LayerManager.h"
#include "RendererWindowTest.h"
#include "SaveManager.h"
#include "GameScreenTestSupport.h"
#include "Texture.h"

// A screen drawn by the engine's renderer on a real 640 x 480 window under Xvfb; the test
// writes its game files into mFolder, then calls Start.
class ScreenWindowTest : public RendererWindowTest
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        RendererWindowTest::SetUp();
        gSaveManager.GetPrefs()->Set("Engine", "Screen Width", kWidth);
        gSaveManager.GetPrefs()->Set("Engine", "Screen Height", kHeight);
        StartFakeInput(gInputManager);
    }

    void TearDown() override
    {
        RendererWindowTest::TearDown();
        while(gLayerManager.GetLayers().size() > 1)
        {
            gLayerManager.RemoveLayer(*gLayerManager.GetTopLayer());
        }
    }

    bool Start()
    {
        mFolder.InitAssets();
        return StartRenderer();
    }

    // x from the left, y from the bottom of the window.
    static Color32 At(const Texture& frame, int x, int y)
    {
        return frame.GetPixelColor(static_cast<uint32_t>(x), frame.GetHeight() - 1 - static_cast<uint32_t>(y));
    }

    static bool Near(const Color32& a, const Color32& b)
    {
        return std::abs(a.GetR() - b.GetR()) <= 3 && std::abs(a.GetG() - b.GetG()) <= 3 && std::abs(a.GetB() - b.GetB()) <= 3;
    }

    // Saves the frame for a person to look at when KELVANE_SCREENSHOT_DIR is set.
    static void Keep(const Texture& frame, const std::string& name)
    {
        if(const char* dir = std::getenv("KELVANE_SCREENSHOT_DIR"))
        {
            frame.WriteToFile(std::string(dir) + "/" + name + ".png");
        }
    }
};
