#pragma once
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "imgui.h"

#include "AssetManager.h"
#include "Color32.h"
#include "GAPI_OpenGL.h"
#include "ThreadUtil.h"
#include "Tools.h"
#include "Window.h"
#include "WindowExposure.h"

// A real window with an OpenGL 3.3 core context (Mesa's software rasteriser under Xvfb)
// and the engine's back end as GAPI::sCurrent, made anew for every test.
class GLTest : public testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        // Under Xvfb, llvmpipe reads its front buffer back as black after a swap; softpipe
        // (also Mesa's software rasteriser) reads back what was presented.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        mSavedResolution = Window::currentResolution;
        ASSERT_TRUE(KeepVideoForTheWholeRun());
        ThreadUtil::Init();
        Tools::Init();
        // No settings file from tests.
        ImGui::GetIO().IniFilename = nullptr;

        // Another test may have started the asset manager afresh since; and assets cached
        // before belong to another back end.
        gAssetManager.Shutdown();
        const std::string shaders = std::string(KELVANE_SOURCE_DIR) + "/Assets";
        const std::vector<std::string>& paths = gAssetManager.GetSearchPaths();
        if(std::find(paths.begin(), paths.end(), shaders) == paths.end())
        {
            gAssetManager.AddSearchPath(shaders);
        }

        Window::Create("GL test", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kSize, kSize, SDL_WINDOW_OPENGL);
        ASSERT_NE(Window::Get(), nullptr) << SDL_GetError();
        Window::currentResolution = { kSize, kSize };
        ASSERT_TRUE(WaitUntilExposed()) << "the test window never showed (" << VideoDescription() << ")";

        mGapi = new GAPI_OpenGL();
        GAPI::sCurrent = mGapi;
        ASSERT_TRUE(mGapi->Init());
        mGapi->SetViewport(0, 0, kSize, kSize);
        mGapi->SetViewSpaceHandedness(GAPI::Handedness::LeftHand);
    }

    void TearDown() override
    {
        // GPU objects of cached assets go while the context is still there.
        gAssetManager.Shutdown();
        if(mGapi != nullptr)
        {
            mGapi->Shutdown();
            delete mGapi;
            mGapi = nullptr;
        }
        GAPI::sCurrent = nullptr;
        Window::Destroy();
        Window::currentResolution = mSavedResolution;
    }

    // Presents the frame and reads the whole window back, bottom row first.
    std::vector<unsigned char> PresentAndRead()
    {
        mGapi->Present();
        std::vector<unsigned char> pixels(kSize * kSize * 4, 0);
        mGapi->GetScreenPixels(kSize, kSize, pixels.data());
        return pixels;
    }

    // x from the left, y from the bottom.
    static Color32 PixelAt(const std::vector<unsigned char>& pixels, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * kSize + x) * 4;
        return Color32(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
    }

    GAPI_OpenGL* mGapi = nullptr;
    Window::Resolution mSavedResolution;
};
