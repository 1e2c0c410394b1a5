#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Actor.h"
#include "Camera.h"
#include "CharacterManager.h"
#include "CharacterTestSupport.h"
#include "Material.h"
#include "MeshRenderer.h"
#include "RendererWindowTest.h"
#include "RQActor.h"
#include "SceneInitFile.h"

namespace
{
    // A plain floor colour the shadow is seen against.
    constexpr uint8_t kFloorR = 180;
    constexpr uint8_t kFloorG = 150;
    constexpr uint8_t kFloorB = 110;

    // A round shade: grey 123 (one, once the shadow's multiplier of 2.1 is applied) from
    // 0.9 of the radius out, falling in a straight line to 40 at 0.2 of the radius.
    std::vector<uint8_t> RoundShadowBmp()
    {
        constexpr uint32_t kTexels = 32;
        BmpImage image;
        image.width = kTexels;
        image.height = kTexels;
        for(uint32_t row = 0; row < kTexels; ++row)
        {
            for(uint32_t column = 0; column < kTexels; ++column)
            {
                const float dx = (static_cast<float>(column) + 0.5f) / (kTexels / 2.0f) - 1.0f;
                const float dy = (static_cast<float>(row) + 0.5f) / (kTexels / 2.0f) - 1.0f;
                const float t = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.2f) / 0.7f, 0.0f, 1.0f);
                const uint8_t level = static_cast<uint8_t>(std::lround(40.0f + 83.0f * t));
                image.pixels.insert(image.pixels.end(), { level, level, level });
            }
        }
        return WriteBmp(image);
    }

    int Brightness(const Color32& c)
    {
        return c.GetR() + c.GetG() + c.GetB();
    }

    bool NearFloor(const Color32& c)
    {
        return std::abs(c.GetR() - kFloorR) <= 3 && std::abs(c.GetG() - kFloorG) <= 3 && std::abs(c.GetB() - kFloorB) <= 3;
    }

    std::string Describe(const Color32& c)
    {
        return "(" + std::to_string(c.GetR()) + ", " + std::to_string(c.GetG()) + ", " + std::to_string(c.GetB()) + ")";
    }

    // A character's shadow on a plain floor, seen from straight above by the frame renderer.
    class CharacterShadowGLTest : public RendererWindowTest
    {
    protected:
        void SetUp() override
        {
            RendererWindowTest::SetUp();
            const std::vector<uint8_t> shadow = RoundShadowBmp();
            mFolder.Dir().Write("Assets/SHADOW.BMP", shadow.data(), shadow.size());
            BmpImage floor;
            floor.width = 2;
            floor.height = 2;
            for(int i = 0; i < 4; ++i)
            {
                floor.pixels.insert(floor.pixels.end(), { kFloorB, kFloorG, kFloorR });
            }
            const std::vector<uint8_t> floorBytes = WriteBmp(floor);
            mFolder.Dir().Write("Assets/FLOOR.BMP", floorBytes.data(), floorBytes.size());
            mFolder.InitAssets();
        }

        void TearDown() override
        {
            gSceneManager.Shutdown();
            RendererWindowTest::TearDown();
        }

        // The camera 60 units above the origin looking down; a floor 400 units square at
        // height 0; a character whose shadow lies at the origin, as its late update puts it
        // on a floor of height 0. Its body is hidden, so that only the shadow shows.
        RQActor* MakeScene()
        {
            Actor* camera = new Actor();
            camera->AddComponent<Camera>();
            camera->GetTransform()->SetPosition(Vector3(0.0f, 60.0f, 0.0f));
            camera->GetTransform()->SetRotation(Quaternion(Vector3::UnitX, 1.5707964f));

            Actor* floor = new Actor("Floor");
            floor->GetTransform()->SetRotation(Quaternion(Vector3::UnitX, 1.5707964f));
            floor->GetTransform()->SetScale(Vector3(400.0f, 400.0f, 1.0f));
            MeshRenderer* floorRenderer = floor->AddComponent<MeshRenderer>();
            floorRenderer->SetMesh(quad);
            Material floorMaterial;
            floorMaterial.SetTexture("uDiffuse", gAssetManager.LoadTexture("FLOOR", AssetScope::Global));
            floorRenderer->SetMaterial(0, floorMaterial);

            mModel = TriangleModel("SHADOWTEST.MOD");
            mEntry.model = mModel.get();
            mEntry.noun = "SHADOWTEST";
            RQActor* character = new RQActor(&mEntry);
            character->GetModelActor()->SetActive(false);
            character->GetShadowActor()->GetTransform()->SetPosition(Vector3(0.0f, 0.08f, 0.0f));
            return character;
        }

        std::unique_ptr<Model> mModel;
        SceneActor mEntry;
    };
}

// The shadow is a soft, round patch of shade: darkest in the middle, lighter step by step
// towards its rim, and the floor shows unchanged at the corners of the square it is drawn on.
TEST_F(CharacterShadowGLTest, TheShadowDarkensTheFloorInASoftRoundPatch)
{
    ASSERT_TRUE(StartRenderer());
    RQActor* character = MakeScene();
    ASSERT_TRUE(character->GetShadowActor()->IsActive());

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    const auto at = [&frame](int x, int y) { return frame->GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(y)); };

    // Far from the character: the floor itself.
    for(const auto& [x, y] : { std::pair { 2, 2 }, std::pair { kSize - 3, 2 }, std::pair { 2, kSize - 3 } })
    {
        EXPECT_TRUE(NearFloor(at(x, y))) << x << ", " << y << ": " << Describe(at(x, y));
    }

    // The middle: the floor's colour at about 40 * 2.1 / 255 of its level.
    const int c = kSize / 2;
    const Color32 middle = at(c, c);
    EXPECT_LT(middle.GetR(), kFloorR * 45 / 100) << Describe(middle);
    EXPECT_LT(middle.GetG(), kFloorG * 45 / 100) << Describe(middle);
    EXPECT_LT(middle.GetB(), kFloorB * 45 / 100) << Describe(middle);
    // Darkened, not painted: the floor's hue stays.
    EXPECT_GT(middle.GetR(), middle.GetB()) << Describe(middle);

    // The shadow's square (30 units at 60 units' distance) reaches about 14 pixels either
    // side of the middle; its corners, 12 pixels out along both axes, show the floor.
    for(const auto& [dx, dy] : { std::pair { -12, -12 }, std::pair { 12, -12 }, std::pair { 12, 12 }, std::pair { -12, 12 } })
    {
        EXPECT_TRUE(NearFloor(at(c + dx, c + dy))) << "corner " << dx << ", " << dy << ": " << Describe(at(c + dx, c + dy));
    }

    // From the middle out along each axis, the shade lightens steadily over several pixels.
    for(const auto& [sx, sy] : { std::pair { 1, 0 }, std::pair { -1, 0 }, std::pair { 0, 1 }, std::pair { 0, -1 } })
    {
        int previous = Brightness(middle);
        int graded = 0;
        for(int step = 1; step <= 14; ++step)
        {
            const int level = Brightness(at(c + sx * step, c + sy * step));
            EXPECT_GE(level, previous - 3) << "direction " << sx << ", " << sy << " step " << step;
            previous = level;
            graded += (level > Brightness(middle) + 15 && level < kFloorR + kFloorG + kFloorB - 15) ? 1 : 0;
        }
        EXPECT_GE(graded, 4) << "direction " << sx << ", " << sy << ": a hard edge";
        EXPECT_TRUE(NearFloor(at(c + sx * 16, c + sy * 16))) << "direction " << sx << ", " << sy;
    }

    // Hidden, the shadow leaves the floor as it was.
    character->SetShadowEnabled(false);
    frame = DrawFrame();
    EXPECT_TRUE(NearFloor(at(c, c))) << Describe(at(c, c));
}
