#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "imgui.h"

#include "AssetManager.h"
#include "Config.h"
#include "GAPI.h"
#include "ImageWriters.h"
#include "Material.h"
#include "Model.h"
#include "ModelWriter.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "Skybox.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "Tools.h"
#include "Window.h"
#include "WindowExposure.h"

// The engine's frame renderer on a real kSize x kSize window under Xvfb (Mesa's software
// rasteriser), with the repository's "Uber" shader in a temporary game folder. A test
// adds its own files to mFolder, calls mFolder.InitAssets() and starts the renderer.
class RendererWindowTest : public testing::Test
{
public:
    static constexpr int kSize = 64;

protected:
    void SetUp() override
    {
        // Under Xvfb, llvmpipe reads its front buffer back as black after a swap; softpipe
        // reads back what was presented.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        const testing::AssertionResult video = KeepVideoForTheWholeRun();
        ThreadUtil::Init();
        Tools::Init();
        ImGui::GetIO().IniFilename = nullptr;
        gSceneManager.Shutdown();
        // Assets cached by earlier tests belong to another back end.
        gAssetManager.Shutdown();
        mSavedResolution = Window::currentResolution;

        mFolder.Write("Assets/Uber.glsl", ReadFileBytes(std::string(KELVANE_SOURCE_DIR) + "/Assets/Uber.glsl"));
        *gSaveManager.GetPrefs() = Config("Prefs.ini", AssetScope::Manual);
        gSaveManager.GetPrefs()->Set("Engine", "Screen Width", kSize);
        gSaveManager.GetPrefs()->Set("Engine", "Screen Height", kSize);
        // Last, so that what TearDown puts back is set.
        ASSERT_TRUE(video);
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        gRenderer.SetSkybox(nullptr);
        gRenderer.SetBSP(nullptr);
        // GPU objects of cached assets go while the context is still there.
        gAssetManager.Shutdown();
        gRenderer.Shutdown();
        delete GAPI::sCurrent;
        GAPI::sCurrent = nullptr;
        Material::sDefaultShader = nullptr;
        Window::currentResolution = mSavedResolution;
        *gSaveManager.GetPrefs() = Config("Prefs.ini", AssetScope::Manual);
    }

    // Starts the renderer and waits for its window to show.
    static bool StartRenderer()
    {
        if(!gRenderer.Initialize())
        {
            return false;
        }
        if(!WaitUntilExposed())
        {
            ADD_FAILURE() << "the renderer's window never showed (" << VideoDescription() << ")";
            return false;
        }
        return true;
    }

    // One frame as the engine loop draws it, read back top row first.
    static std::unique_ptr<Texture> DrawFrame()
    {
        gRenderer.Clear();
        gRenderer.Render();
        gRenderer.Present();
        return std::unique_ptr<Texture>(gRenderer.TakeScreenshotToTexture());
    }

    // The back buffer as drawn so far, bottom row first, four bytes a pixel.
    static std::vector<unsigned char> ReadBackBuffer()
    {
        std::vector<unsigned char> pixels(kSize * kSize * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // One frame of the frame renderer, read back before it is presented.
    static std::vector<unsigned char> DrawFramePixels()
    {
        gRenderer.Clear();
        gRenderer.Render();
        std::vector<unsigned char> pixels = ReadBackBuffer();
        gRenderer.Present();
        return pixels;
    }

    struct FrameComparison
    {
        // Pixels whose colour differs between the two frames.
        size_t differing = 0;
        // Colours the first frame shows.
        size_t colours = 0;
    };

    static FrameComparison CompareFrames(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        FrameComparison result;
        std::set<uint32_t> colours;
        for(size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        {
            result.differing += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
            colours.insert(uint32_t(a[i]) << 16 | uint32_t(a[i + 1]) << 8 | a[i + 2]);
        }
        result.colours = colours.size();
        return result;
    }

    // The six sky sides "SKY_L" ... "SKY_U" from the game folder.
    static SkyboxTextures LoadSkySides()
    {
        SkyboxTextures sides;
        sides.left = gAssetManager.LoadTexture("SKY_L", AssetScope::Scene);
        sides.right = gAssetManager.LoadTexture("SKY_R", AssetScope::Scene);
        sides.back = gAssetManager.LoadTexture("SKY_B", AssetScope::Scene);
        sides.front = gAssetManager.LoadTexture("SKY_F", AssetScope::Scene);
        sides.down = gAssetManager.LoadTexture("SKY_D", AssetScope::Scene);
        sides.up = gAssetManager.LoadTexture("SKY_U", AssetScope::Scene);
        return sides;
    }

    // The sign's texture "QUADS": 4 x 4 texels of sixteen colours.
    void WriteSignTexture()
    {
        BmpImage image;
        image.width = 4;
        image.height = 4;
        for(int i = 0; i < 16; ++i)
        {
            image.pixels.insert(image.pixels.end(), { uint8_t(40 + i * 13), uint8_t(250 - i * 11), uint8_t(i * 16) });
        }
        std::vector<uint8_t> bytes = WriteBmp(image);
        mFolder.Write("Assets/QUADS.BMP", std::string(bytes.begin(), bytes.end()));
    }

    // A sign: one quad 40 units wide at distance 50 along +Z, textured "QUADS".
    static std::unique_ptr<Model> MakeSignModel()
    {
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeQuadGroup(20.0f, 50.0f, "QUADS"));
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        return BuildModel(writer, "SIGN.MOD");
    }

    TestGameFolder mFolder;
    Window::Resolution mSavedResolution;
};
