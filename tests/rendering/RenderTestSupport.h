#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetManager.h"
#include "Debug.h"
#include "ImageWriters.h"
#include "Material.h"
#include "Model.h"
#include "ModelWriter.h"
#include "RecordingGAPI.h"
#include "SceneManager.h"
#include "Shader.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

// A game folder with a shader text and a recording back end, so that materials, meshes,
// mesh renderers and the frame renderer run their real code without a window. The
// "Texture" variant is the default shader.
class RecordingRenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        gSceneManager.Shutdown();
        Debug::sDrawCommands.clear();
        Debug::sDebugFlags = FlagSet();
        Debug::sRenderSubmeshLocalAxes = false;
        // The recording back end compiles nothing; any text will do.
        mFolder.Write("Assets/Uber.glsl", "// shader text\n");
        WriteAssets();
        mFolder.InitAssets();
        Material::sDefaultShader = gAssetManager.LoadShader("Texture", "Uber", { "FEATURE_TEXTURING" });
        ASSERT_NE(Material::sDefaultShader, nullptr);
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        Material::sDefaultShader = nullptr;
        Debug::sDrawCommands.clear();
        Debug::sDebugFlags = FlagSet();
        Debug::sRenderSubmeshLocalAxes = false;
    }

    // Files a test needs in the folder before the asset manager starts.
    virtual void WriteAssets() { }

    // A BMP of 32-bit pixels given as red, green, blue, alpha per pixel, top row first.
    static std::string Bmp32(uint32_t width, uint32_t height, const std::vector<Color32>& pixels)
    {
        BmpImage image;
        image.width = width;
        image.height = height;
        image.bitsPerPixel = 32;
        for(const Color32& c : pixels)
        {
            image.pixels.insert(image.pixels.end(), { c.GetB(), c.GetG(), c.GetR(), c.GetA() });
        }
        std::vector<uint8_t> bytes = WriteBmp(image);
        return std::string(bytes.begin(), bytes.end());
    }

    ScopedRecordingGAPI mGapi;
    TestGameFolder mFolder;
};
