#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BSP.h"
#include "BSPTestSupport.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "Texture.h"

using namespace BspTest;

namespace
{
using Corner = std::array<float, 3>;

// The height of the plane through the three corners above (x, z), worked out in double.
double PlaneHeight(const Corner& a, const Corner& b, const Corner& c, double x, double z)
{
    const double u[3] = { double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2] };
    const double v[3] = { double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2] };
    const double n[3] = { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
    return a[1] - (n[0] * (x - a[0]) + n[2] * (z - a[2])) / n[1];
}

class BSPFloorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mGame.Write("Assets/SLOPE.BMP", AsString(Bmp24(1, 1, { Color32(7, 8, 9) })));
        mGame.InitAssets();
    }
    void TearDown() override { gSceneManager.Shutdown(); }

    std::unique_ptr<BSP> Parse(const BspFile& file)
    {
        const std::vector<uint8_t> bytes = WriteBsp(file);
        auto bsp = std::make_unique<BSP>("SLOPES.BSP", AssetScope::Scene);
        EXPECT_TRUE(bsp->ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size())));
        return bsp;
    }

    TestGameFolder mGame;
};
}

TEST_F(BSPFloorTest, SteepTrianglesGiveTheHeightOfTheirPlane)
{
    // Steep floor triangles (from under a unit to 20 units across, hundreds high) in cells of
    // their own, some far from the origin, as ramps and stairs in large scenes are.
    BspFile file;
    const uint16_t floor = file.AddObjectSurface("floor", "SLOPE");
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0.0f, 1.0f);
    std::uniform_real_distribution<float> rise(-900.0f, 900.0f);
    std::vector<std::array<Corner, 3>> triangles;
    for(int i = 0; i < 40; ++i)
    {
        const float cellX = -2000.0f + 100.0f * i;
        const float cellZ = (i % 2 == 0) ? 1500.0f : -300.0f;
        const float base = (i % 3 == 0) ? 2000.0f : 0.0f;
        const float spread[] = { 0.5f, 2.0f, 8.0f, 20.0f };
        std::array<Corner, 3> t;
        for(Corner& corner : t)
        {
            corner = { cellX + spread[i % 4] * across(random), base + rise(random),
                       cellZ + spread[i % 4] * across(random) };
        }
        triangles.push_back(t);
        file.AddPolygon(floor, { t[0], t[1], t[2] });
    }
    std::unique_ptr<BSP> bsp = Parse(file);
    bsp->SetFloorObjectName("floor");
    Texture* slope = bsp->GetSurfaces()[floor].texture;
    ASSERT_NE(slope, nullptr);

    // Points inside each triangle seen from above, by their weights on the corners.
    const std::array<float, 3> weights[] = {
        { 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f }, { 0.6f, 0.3f, 0.1f }, { 0.1f, 0.1f, 0.8f }, { 0.25f, 0.7f, 0.05f },
    };
    for(const std::array<Corner, 3>& t : triangles)
    {
        for(const std::array<float, 3>& w : weights)
        {
            const float x = w[0] * t[0][0] + w[1] * t[1][0] + w[2] * t[2][0];
            const float z = w[0] * t[0][2] + w[1] * t[1][2] + w[2] * t[2][2];
            float height = 0.0f;
            Texture* texture = nullptr;
            ASSERT_TRUE(bsp->GetFloorInfo(Vector3(x, 0.0f, z), height, texture)) << x << ", " << z;
            EXPECT_EQ(texture, slope);
            const double expected = PlaneHeight(t[0], t[1], t[2], x, z);
            // Within two steps of a float at that height.
            EXPECT_NEAR(height, expected, std::max(1e-5, std::fabs(expected) * 2.4e-7)) << x << ", " << z;
        }
    }
}
