#pragma once
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Actor.h"
#include "Color32.h"
#include "RendererWindowTest.h"
#include "SceneManager.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIUtil.h"

// Within 3 of each channel: what the software rasteriser's rounding leaves.
inline bool Near(const Color32& a, const Color32& b)
{
    return std::abs(a.GetR() - b.GetR()) <= 3 && std::abs(a.GetG() - b.GetG()) <= 3 && std::abs(a.GetB() - b.GetB()) <= 3;
}

// Widgets drawn by the engine's renderer on a real window under Xvfb (Mesa's software
// rasteriser), with the repository's "Uber" shader in a temporary game folder, on one
// root canvas; textures made by the test go with it.
class UICanvasWindowTest : public RendererWindowTest
{
protected:
    void SetUp() override
    {
        RendererWindowTest::SetUp();
        mFolder.InitAssets();
        ASSERT_TRUE(StartRenderer());
        mCanvas = UI::CreateCanvas("Canvas", static_cast<Actor*>(nullptr), 0, Color32::Clear);
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        mTextures.clear();
        RendererWindowTest::TearDown();
    }

    Texture* MakeTexture(uint32_t width, uint32_t height, const Color32& color)
    {
        mTextures.push_back(std::make_unique<Texture>(width, height, color, Texture::Format::RGBA));
        return mTextures.back().get();
    }

    UICanvas* mCanvas = nullptr;
    std::vector<std::unique_ptr<Texture>> mTextures;
};
