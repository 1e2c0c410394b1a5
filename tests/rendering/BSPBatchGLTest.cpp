#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BSP.h"
#include "BSPActor.h"
#include "BSPTestSupport.h"
#include "GLTestFixture.h"
#include "Material.h"
#include "RenderTransforms.h"
#include "SceneManager.h"
#include "Shader.h"
#include "TestSupport.h"
#include "Texture.h"
#include "VertexArray.h"

using namespace BspTest;

namespace
{
constexpr int kSurfaceCount = 14;
constexpr int kPolygonCount = 160;

// A 2 x 2 RGBA texture from four texels.
Texture* MakeTexture(const std::array<Color32, 4>& texels)
{
    Texture* texture = new Texture(2, 2, Color32::White, Texture::Format::RGBA);
    for(uint32_t i = 0; i < 4; ++i)
    {
        texture->SetPixelColor(i % 2, i / 2, texels[i]);
    }
    return texture;
}

// A regular polygon of n corners around a centre, turned a little out of the view plane;
// front-facing for a viewer looking along +Z unless reversed.
std::vector<std::array<float, 3>> Fan(std::mt19937& rng, int corners, bool reversed)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float z = 5.0f + 10.0f * unit(rng);
    const float x = (unit(rng) - 0.5f) * z;
    const float y = (unit(rng) - 0.5f) * z;
    const float radius = 0.5f + 1.5f * unit(rng);
    const float tilt = (unit(rng) - 0.5f) * 0.6f;
    const float start = unit(rng) * 6.2831853f;
    std::vector<std::array<float, 3>> points;
    for(int k = 0; k < corners; ++k)
    {
        // Decreasing angles run clockwise as the viewer sees them.
        const float angle = start - 6.2831853f * static_cast<float>(k) / static_cast<float>(corners);
        const float dx = radius * std::cos(angle);
        const float dy = radius * std::sin(angle);
        points.push_back({ x + dx, y + dy, z + tilt * dx });
    }
    if(reversed)
    {
        std::reverse(points.begin(), points.end());
    }
    return points;
}

class BSPBatchGLTest : public GLTest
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
        Material::SetViewMatrix(RenderTransforms::MakeLookAt(Vector3::Zero, Vector3::UnitZ, Vector3::UnitY));
        Material::SetProjMatrix(RenderTransforms::MakePerspective(1.0472f, 1.0f, 1.0f, 100.0f));
        mGapi->SetPolygonWindingOrder(GAPI::WindingOrder::Clockwise);

        // Diffuse textures: plain ones, one with a colour-keyed texel, one with a texel
        // the alpha test drops, and a half-transparent one for the translucent surfaces.
        mTextures.push_back(MakeTexture({ Color32(200, 40, 40), Color32(180, 60, 40), Color32(220, 20, 60), Color32(190, 50, 50) }));
        mTextures.push_back(MakeTexture({ Color32(40, 200, 40), Color32::Magenta, Color32(60, 180, 40), Color32(30, 210, 70) }));
        mTextures.push_back(MakeTexture({ Color32(40, 40, 200), Color32(60, 40, 180, 0), Color32(20, 60, 220), Color32(50, 50, 190) }));
        mTextures.push_back(MakeTexture({ Color32(250, 250, 60, 128), Color32(250, 200, 60, 128), Color32(200, 250, 60, 100), Color32(250, 250, 90, 160) }));
        mTextures.push_back(MakeTexture({ Color32(120, 120, 120), Color32(140, 120, 100), Color32(100, 120, 140), Color32(130, 130, 130) }));
        mLightmaps.push_back(MakeTexture({ Color32(128, 128, 128), Color32(100, 128, 160), Color32(160, 128, 100), Color32(128, 90, 128) }));
        mLightmaps.push_back(MakeTexture({ Color32(64, 128, 200), Color32(64, 160, 200), Color32(90, 128, 220), Color32(64, 100, 180) }));
        mLightmaps.push_back(MakeTexture({ Color32(255, 200, 128), Color32(230, 200, 128), Color32(255, 170, 128), Color32(255, 220, 150) }));
        // What unit 1 holds when a pass begins, for surfaces that leave it as it is.
        mUnitOneBefore = MakeTexture({ Color32(90, 200, 90), Color32(90, 200, 90), Color32(90, 200, 90), Color32(90, 200, 90) });
    }

    void TearDown() override
    {
        gSceneManager.Shutdown();
        mBsp.reset();
        for(Texture* texture : mTextures)
        {
            delete texture;
        }
        for(Texture* texture : mLightmaps)
        {
            delete texture;
        }
        delete mUnitOneBefore;
        mFans = VertexArray();
        Material::SetViewMatrix(Matrix4::Identity);
        Material::SetProjMatrix(Matrix4::Identity);
        Material::UseAlphaTest(false);
        // The program belongs to this test's context, which goes away with it.
        gAssetManager.mShaderCache.Unload(AssetScope::Global);
        GLTest::TearDown();
    }

    // Surfaces of every kind in a mixed order, most shared by more than one object, and
    // polygons of 2 to 6 corners scattered at different depths, some facing away.
    void LoadScene()
    {
        BspFile file;
        for(int i = 0; i < kSurfaceCount; ++i)
        {
            uint32_t flags = 0;
            if(i % 5 == 3)
            {
                flags = kBSPSurfaceUnlit;
            }
            else if(i % 4 == 2)
            {
                flags = kBSPSurfaceTranslucent;
            }
            const uint16_t surface = file.AddObjectSurface("s" + std::to_string(i), "", flags);
            if(i % 3 == 2)
            {
                file.surfaces[surface].lightmapScale[0] = 0.5f;
                file.surfaces[surface].lightmapScale[1] = 2.0f;
                file.surfaces[surface].lightmapOffset[0] = 0.25f;
            }
        }
        // A second surface for object "s5", which its actor shows and hides with the first.
        BspFile::Surface extra;
        extra.objectIndex = 5;
        file.surfaces.push_back(extra);

        std::mt19937 rng(19);
        std::uniform_int_distribution<int> surfaceOf(0, static_cast<int>(file.surfaces.size()) - 1);
        std::uniform_int_distribution<int> cornersOf(2, 6);
        for(int p = 0; p < kPolygonCount; ++p)
        {
            const int corners = cornersOf(rng);
            std::vector<std::array<float, 2>> uvs;
            for(int k = 0; k < corners; ++k)
            {
                uvs.push_back({ static_cast<float>(k % 2) * 1.5f, static_cast<float>(k / 2) * 0.75f });
            }
            file.AddPolygon(static_cast<uint16_t>(surfaceOf(rng)), Fan(rng, corners, p % 9 == 4), uvs);
        }
        std::vector<uint8_t> bytes = WriteBsp(file);
        mBsp = std::make_unique<BSP>("ROOM.BSP", AssetScope::Manual);
        mBsp->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ASSERT_EQ(mBsp->GetSurfaces().size(), static_cast<size_t>(kSurfaceCount + 1));
        ASSERT_NE(mBsp->GetMaterial().GetShader(), nullptr);

        std::vector<BSPSurface>& surfaces = mBsp->GetSurfaces();
        for(size_t i = 0; i < surfaces.size(); ++i)
        {
            const bool translucent = (surfaces[i].flags & kBSPSurfaceTranslucent) != 0;
            surfaces[i].texture = translucent ? mTextures[3] : mTextures[i % 3 == 1 ? 4 : i % 3];
            // Every fourth surface has no lightmap: lit, it keeps what came before it.
            surfaces[i].lightmapTexture = i % 4 == 0 ? nullptr : mLightmaps[i % 2];
        }
        surfaces[9].lightmapTexture = mLightmaps[2];

        // The polygons as the file gives them, for drawing fan by fan.
        mVertices = mBsp->GetVertices();
        mUVs = mBsp->GetUVs();
        mIndices = mBsp->GetIndices();
        MeshDefinition definition(MeshUsage::Static, static_cast<unsigned int>(mVertices.size()));
        definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
        definition.AddVertexData(VertexAttribute::Position, mVertices.data());
        definition.AddVertexData(VertexAttribute::UV1, mUVs.data());
        definition.AddVertexData(VertexAttribute::UV2, mUVs.data());
        definition.SetIndexData(static_cast<unsigned int>(mIndices.size()), mIndices.data());
        definition.ownsData = false;
        mFans = VertexArray(definition);
    }

    // The way the scene geometry was drawn before it was batched: every visible surface
    // of the pass in list order, each of its polygons as one triangle fan.
    void DrawOneFanAtATime(bool translucent)
    {
        Material material = mBsp->GetMaterial();
        material.Activate(Matrix4::Identity);
        for(BSPSurface& surface : mBsp->GetSurfaces())
        {
            if(!surface.visible || ((surface.flags & kBSPSurfaceTranslucent) != 0) != translucent)
            {
                continue;
            }
            surface.Activate(material);
            for(const BSPPolygon& polygon : surface.polygons)
            {
                if(polygon.vertexCount >= 3)
                {
                    mFans.DrawTriangleFans(polygon.vertexIndex, polygon.vertexCount);
                }
            }
        }
    }

    void DrawBatched(bool translucent)
    {
        if(translucent)
        {
            mBsp->RenderTranslucent();
        }
        else
        {
            mBsp->RenderOpaque(Vector3::Zero, Vector3::UnitZ);
        }
    }

    // Both passes with the frame renderer's states (alpha blending in the translucent
    // pass, so that the order of translucent surfaces shows), read back before presenting.
    std::vector<unsigned char> DrawFrame(bool batched)
    {
        mGapi->SetBlendEnabled(false);
        mGapi->SetDepthWriteEnabled(true);
        mGapi->SetDepthTestEnabled(true);
        mGapi->Clear(Color32(30, 30, 30));
        mUnitOneBefore->Activate(1);

        Material::UseAlphaTest(true);
        mGapi->SetPolygonCullMode(GAPI::CullMode::Back);
        batched ? DrawBatched(false) : DrawOneFanAtATime(false);

        Material::UseAlphaTest(false);
        mGapi->SetPolygonCullMode(GAPI::CullMode::None);
        mGapi->SetBlendEnabled(true);
        mGapi->SetDepthWriteEnabled(false);
        mGapi->SetBlendMode(GAPI::BlendMode::AlphaBlend);
        batched ? DrawBatched(true) : DrawOneFanAtATime(true);

        std::vector<unsigned char> pixels(kSize * kSize * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        mGapi->Present();
        return pixels;
    }

    // Pixels of the two frames that differ, with the first one named.
    static std::string Differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        int count = 0;
        std::string first;
        for(size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        {
            if(a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
            {
                if(count++ == 0)
                {
                    const size_t pixel = i / 4;
                    first = " first at (" + std::to_string(pixel % kSize) + ", " + std::to_string(pixel / kSize) + ")";
                }
            }
        }
        return std::to_string(count) + " pixels differ" + first;
    }

    static size_t DistinctColours(const std::vector<unsigned char>& pixels)
    {
        std::set<uint32_t> colours;
        for(size_t i = 0; i + 3 < pixels.size(); i += 4)
        {
            colours.insert(uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
        }
        return colours.size();
    }

    void ExpectSameFrameBothWays(const std::string& state)
    {
        const std::vector<unsigned char> fans = DrawFrame(false);
        const std::vector<unsigned char> batched = DrawFrame(true);
        EXPECT_EQ(Differences(fans, batched), "0 pixels differ") << state;
        // A frame of one colour would agree whatever was drawn.
        EXPECT_GT(DistinctColours(fans), 20u) << state;
    }

    std::unique_ptr<BSP> mBsp;
    std::vector<Texture*> mTextures;
    std::vector<Texture*> mLightmaps;
    Texture* mUnitOneBefore = nullptr;
    std::vector<Vector3> mVertices;
    std::vector<Vector2> mUVs;
    std::vector<uint16_t> mIndices;
    VertexArray mFans;
};
}

// The batched draws give the very pixels that drawing every polygon as its own fan gives,
// while surfaces are hidden and shown (by name and through an object's actor) and change
// textures and lightmaps between frames.
TEST_F(BSPBatchGLTest, BatchedFrameMatchesDrawingEveryPolygonAsItsOwnFan)
{
    ASSERT_NO_FATAL_FAILURE(LoadScene());
    ExpectSameFrameBothWays("as loaded");
    const std::vector<unsigned char> asLoaded = DrawFrame(true);

    BSPActor* actor = mBsp->CreateBSPActor("s5");
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(actor->GetSurfaces().size(), 2u);
    actor->SetActive(false);
    mBsp->SetVisible("s2", false);
    mBsp->SetVisible("s8", false);
    ExpectSameFrameBothWays("s2, s5 and s8 hidden");
    const std::vector<unsigned char> hidden = DrawFrame(true);
    EXPECT_NE(Differences(asLoaded, hidden), "0 pixels differ");

    mBsp->SetTexture("s4", mTextures[0]);
    mBsp->SetTexture("s10", mTextures[2]);
    mBsp->GetSurfaces()[7].lightmapTexture = nullptr;
    mBsp->GetSurfaces()[1].lightmapTexture = mLightmaps[2];
    ExpectSameFrameBothWays("textures and lightmaps changed");

    // Back as loaded: the same frame as at first.
    actor->SetActive(true);
    mBsp->SetVisible("s2", true);
    mBsp->SetVisible("s8", true);
    mBsp->SetTexture("s4", mTextures[4]);
    mBsp->SetTexture("s10", mTextures[3]);
    mBsp->GetSurfaces()[7].lightmapTexture = mLightmaps[1];
    mBsp->GetSurfaces()[1].lightmapTexture = mLightmaps[1];
    EXPECT_EQ(Differences(asLoaded, DrawFrame(true)), "0 pixels differ");
}
