#pragma once
#include "AssetManager.h"
#include "GLTestFixture.h"
#include "Material.h"
#include "TestSupport.h"

// A GL test with the shader a loaded BSP draws with, compiled as the renderer does at
// start-up, and given back with the test's context.
class BSPShaderGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if(HasFatalFailure())
        {
            return;
        }
        StdoutCapture quiet;
        ASSERT_NE(gAssetManager.LoadShader("LightmapTexture", "Uber", { "FEATURE_TEXTURING", "FEATURE_LIGHTMAPS" }),
                  nullptr);
    }

    void TearDown() override
    {
        Material::UseAlphaTest(false);
        GLTest::TearDown();
    }
};
