/*
 * Loads the fixture location, draws it with the real renderer and counts pixels near the known
 * floor and table colors. The fixture writes the location's files; the test then starts the
 * renderer, loads the scene, updates once and draws. A second frame, drawn after hiding the table,
 * is compared with the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RQObject.h"
#include "RendererWindowTest.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneManager.h"
#include "SceneWriters.h"
#include "TestSupport.h"
#include "Texture.h"

namespace
{
    // Allows a difference of 3 per channel, so 100 matches 103 but not 104. Alpha is ignored.
    bool Close(const Color32& a, const Color32& b)
    {
        return std::abs(a.GetR() - b.GetR()) <= 3 && std::abs(a.GetG() - b.GetG()) <= 3 && std::abs(a.GetB() - b.GetB()) <= 3;
    }

    std::string Text(const Color32& c)
    {
        return "(" + std::to_string(c.GetR()) + ", " + std::to_string(c.GetG()) + ", " + std::to_string(c.GetB()) + ")";
    }

    // The fixture location loaded on the background loader and drawn by the engine's
    // frame renderer on a real window.
    class SceneGLTest : public RendererWindowTest
    {
    protected:
        void SetUp() override
        {
            RendererWindowTest::SetUp();
            FixtureLocation::Write(mFolder.Path("Assets"));
            mFolder.InitAssets();
        }
    };
}

TEST_F(SceneGLTest, LoadedLocationDrawsItsGeometryFromItsDefaultCamera)
{
    ASSERT_TRUE(StartRenderer());
    Scene* scene = nullptr;
    {
        // The capture ends with this inner scope, so loading is silent while later failures are
        // printed.
        StdoutCapture quiet;
        scene = FixtureLocation::Load(FixtureLocation::kLocation, true);
    }
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetSceneData(), nullptr);
    ASSERT_EQ(gRenderer.GetBSP(), scene->GetSceneData()->GetBSP());
    // One update with no elapsed time, run before the first frame is drawn.
    gSceneManager.Update(0.0f);

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    // Straight down from above the origin: floor everywhere but the table's square.
    int floorPixels = 0;
    int tablePixels = 0;
    for(uint32_t y = 0; y < static_cast<uint32_t>(kSize); ++y)
    {
        for(uint32_t x = 0; x < static_cast<uint32_t>(kSize); ++x)
        {
            const Color32 pixel = frame->GetPixelColor(x, y);
            floorPixels += Close(pixel, FixtureLocation::kFloorColor) ? 1 : 0;
            tablePixels += Close(pixel, FixtureLocation::kTableColor) ? 1 : 0;
        }
    }
    const Color32 corner = frame->GetPixelColor(1, 1);
    // The floor must fill more than half the frame, while the table needs just over 16 pixels. The
    // corner color in the message helps tell a wrong color from an empty frame.
    EXPECT_GT(floorPixels, kSize * kSize / 2) << "corner " << Text(corner);
    EXPECT_GT(tablePixels, 16) << "corner " << Text(corner);

    // Hidden through the scene, the table shows the floor below it.
    scene->SetSceneModelVisibility("table", false);
    EXPECT_FALSE(scene->GetSceneObjectByModelName("table")->IsActive());
    frame = DrawFrame();
    int tableAfter = 0;
    for(uint32_t y = 0; y < static_cast<uint32_t>(kSize); ++y)
    {
        for(uint32_t x = 0; x < static_cast<uint32_t>(kSize); ++x)
        {
            tableAfter += Close(frame->GetPixelColor(x, y), FixtureLocation::kTableColor) ? 1 : 0;
        }
    }
    // Zero is meaningful because the first frame held more than 16 such pixels.
    EXPECT_EQ(tableAfter, 0);
}
