#include <string>
#include <vector>

#include "BSP.h"
#include "BSPTestSupport.h"
#include "RenderTestSupport.h"
#include "Texture.h"
#include "VertexArray.h"

using namespace BspTest;

namespace
{
class BSPBatchTest : public RecordingRenderTest
{
protected:
    void SetUp() override
    {
        RecordingRenderTest::SetUp();
        mShader = gAssetManager.LoadShader("LightmapTexture", "Uber", { "FEATURE_TEXTURING", "FEATURE_LIGHTMAPS" });
        ASSERT_NE(mShader, nullptr);
    }

    // One quad per surface, side by side.
    void Load(BspFile& file)
    {
        for(uint16_t s = 0; s < file.surfaces.size(); ++s)
        {
            file.AddPolygon(s, QuadFacingViewer(s, 0, s + 1.0f, 1, 5));
        }
        std::vector<uint8_t> bytes = WriteBsp(file);
        mBsp.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ASSERT_EQ(mBsp.GetSurfaces().size(), file.surfaces.size());
        ASSERT_EQ(mBsp.GetMaterial().GetShader(), mShader);
    }

    // The pass's draws as "first count" and the textures bound on unit 0 before each.
    std::vector<std::string> Draws(bool translucent)
    {
        mGapi.gapi.ClearCalls();
        translucent ? mBsp.RenderTranslucent() : mBsp.RenderOpaque(Vector3::Zero, Vector3::UnitZ);
        std::vector<std::string> draws;
        const std::string prefix = "DrawIndexed 3 " + std::to_string(RecordingGAPI::Id(mBsp.GetVertexArray().GetVertexBuffer())) +
                                   " " + std::to_string(RecordingGAPI::Id(mBsp.GetVertexArray().GetIndexBuffer())) + " ";
        for(const std::string& call : mGapi.gapi.Filter({ "DrawIndexed" }))
        {
            draws.push_back(call.rfind(prefix, 0) == 0 ? call.substr(prefix.size()) : call);
        }
        return draws;
    }

    Shader* mShader = nullptr;
    BSP mBsp { "ROOM.BSP", AssetScope::Manual };
    Texture mWall { 1, 1, Color32(100, 100, 100), Texture::Format::RGBA };
    Texture mFloor { 1, 1, Color32(50, 80, 100), Texture::Format::RGBA };
    Texture mGlass { 1, 1, Color32(128, 128, 255), Texture::Format::RGBA };
    Texture mLight { 1, 1, Color32(200, 200, 200), Texture::Format::RGBA };
};
}

// Opaque surfaces that bind the same textures and lightmap values share one draw whatever
// their order in the list; hiding one lays the triangles out again.
TEST_F(BSPBatchTest, OpaqueSurfacesWithOneBindingShareADraw)
{
    BspFile file;
    for(const char* name : { "a", "b", "c", "d", "e" })
    {
        file.AddObjectSurface(name, "", name[0] == 'b' || name[0] == 'd' ? kBSPSurfaceUnlit : 0);
    }
    // "e" binds the same textures as "a" and "c" but other lightmap values.
    file.surfaces[4].lightmapScale[0] = 0.5f;
    ASSERT_NO_FATAL_FAILURE(Load(file));
    std::vector<BSPSurface>& surfaces = mBsp.GetSurfaces();
    for(BSPSurface& surface : surfaces)
    {
        surface.texture = (surface.flags & kBSPSurfaceUnlit) != 0 ? &mFloor : &mWall;
        surface.lightmapTexture = &mLight;
    }

    // a and c; b and d; e. Two triangles per quad.
    EXPECT_EQ(Draws(false), (std::vector<std::string> { "0 12", "12 12", "24 6" }));
    EXPECT_TRUE(mGapi.gapi.Filter({ "SetIndexBufferData" }).empty());

    mBsp.SetVisible("c", false);
    EXPECT_EQ(Draws(false), (std::vector<std::string> { "0 6", "6 12", "18 6" }));
    // The buffer keeps its size: the new order goes into it.
    EXPECT_EQ(mGapi.gapi.Filter({ "SetIndexBufferData" }).size(), 1u);

    // A texture change moves "a" into the batch of "b" and "d".
    mBsp.SetTexture("a", &mFloor);
    surfaces[0].lightmapTexture = nullptr;
    surfaces[0].flags = kBSPSurfaceUnlit;
    EXPECT_EQ(Draws(false), (std::vector<std::string> { "0 18", "18 6" }));
    // Nothing changed: nothing is sent again.
    EXPECT_EQ(Draws(false), (std::vector<std::string> { "0 18", "18 6" }));
    EXPECT_TRUE(mGapi.gapi.Filter({ "SetIndexBufferData" }).empty());
    EXPECT_TRUE(Draws(true).empty());
}

// Translucent surfaces keep their list order: only neighbours with one binding share a draw.
TEST_F(BSPBatchTest, TranslucentSurfacesKeepTheirOrder)
{
    BspFile file;
    for(const char* name : { "wall", "glass1", "glass2", "tint", "glass3" })
    {
        file.AddObjectSurface(name, "", std::string(name) == "wall" ? 0 : kBSPSurfaceTranslucent);
    }
    ASSERT_NO_FATAL_FAILURE(Load(file));
    for(BSPSurface& surface : mBsp.GetSurfaces())
    {
        surface.texture = &mGlass;
    }
    mBsp.SetTexture("tint", &mWall);

    // The opaque wall comes first in the buffer, then glass1 and glass2 together, the tint,
    // and glass3 on its own after it.
    EXPECT_EQ(Draws(false), (std::vector<std::string> { "0 6" }));
    EXPECT_EQ(Draws(true), (std::vector<std::string> { "6 12", "18 6", "24 6" }));
    const std::vector<std::string> units = mGapi.gapi.Filter({ "ActivateTexture" });
    const std::string glass = "ActivateTexture " + std::to_string(RecordingGAPI::Id(mGlass.GetTextureHandle()));
    const std::string tint = "ActivateTexture " + std::to_string(RecordingGAPI::Id(mWall.GetTextureHandle()));
    const std::string white = "ActivateTexture " + std::to_string(RecordingGAPI::Id(Texture::White.GetTextureHandle()));
    EXPECT_EQ(units, (std::vector<std::string> { glass, white, tint, white, glass, white }));
}

// Polygons that share one long run of indices would make more triangles than a draw list
// may hold: such a file is refused, and the BSP stays empty.
TEST_F(BSPBatchTest, TooManyTrianglesAreRefused)
{
    BspFile file;
    file.AddObjectSurface("big", "");
    constexpr uint16_t kCorners = 60000;
    for(uint16_t i = 0; i < kCorners; ++i)
    {
        file.vertices.push_back({ static_cast<float>(i), 0.0f, 0.0f });
        file.uvs.push_back({ 0.0f, 0.0f });
        file.indices.push_back(i);
    }
    BspFile::Polygon polygon;
    polygon.indexCount = kCorners;
    // 100 fans of 59,998 triangles each.
    file.polygons.assign(100, polygon);
    std::vector<uint8_t> bytes = WriteBsp(file);
    StdoutCapture capture;
    EXPECT_FALSE(mBsp.ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size())));
    const std::string text = capture.Stop();
    EXPECT_NE(text.find("BSP file ROOM.BSP: its polygons make 17999400 triangle corners"), std::string::npos) << text;
    EXPECT_TRUE(mBsp.GetSurfaces().empty());
    EXPECT_TRUE(mBsp.GetPolygons().empty());

    // Fewer of them load.
    file.polygons.assign(90, polygon);
    bytes = WriteBsp(file);
    EXPECT_TRUE(mBsp.ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(mBsp.GetVertexArray().GetIndexCount(), 90u * 59998u * 3u);
}

// Surfaces whose polygons have fewer than three corners make no triangles: nothing is drawn,
// before or after their visibility changes.
TEST_F(BSPBatchTest, SurfacesWithoutTrianglesDrawNothing)
{
    BspFile file;
    file.AddObjectSurface("line", "");
    file.AddPolygon(0, { { 0, 0, 5 }, { 1, 1, 5 } });
    std::vector<uint8_t> bytes = WriteBsp(file);
    mBsp.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(mBsp.GetPolygons().size(), 1u);
    EXPECT_EQ(mBsp.GetVertexArray().GetIndexCount(), 0u);
    EXPECT_TRUE(Draws(false).empty());
    mBsp.SetVisible("line", false);
    EXPECT_TRUE(Draws(false).empty());
    mBsp.SetVisible("line", true);
    EXPECT_TRUE(Draws(true).empty());
}
