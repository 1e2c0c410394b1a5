#include <string>
#include <vector>

#include "Actor.h"
#include "BSP.h"
#include "BSPLightmap.h"
#include "BSPTestSupport.h"
#include "Camera.h"
#include "RenderTestSupport.h"
#include "Renderer.h"
#include "VertexArray.h"

using namespace BspTest;

namespace
{
std::string Id(const void* handle)
{
    return std::to_string(RecordingGAPI::Id(const_cast<void*>(handle)));
}

class BSPRenderTest : public RecordingRenderTest
{
protected:
    void WriteAssets() override
    {
        const std::vector<uint8_t> wall = Bmp24(1, 1, { Color32(100, 100, 100) });
        const std::vector<uint8_t> glass = Bmp24(1, 1, { Color32(128, 128, 255) });
        mFolder.Dir().Write("Assets/WALL.BMP", wall.data(), wall.size());
        mFolder.Dir().Write("Assets/GLASS.BMP", glass.data(), glass.size());
    }

    void TearDown() override
    {
        gRenderer.SetBSP(nullptr);
        RecordingRenderTest::TearDown();
    }
};
}

// The scene geometry's draws, in the frame renderer's passes, with each surface's textures
// on units 0 and 1 and its lightmap uniforms.
TEST_F(BSPRenderTest, SurfacesDrawInTheirPassesWithTheirTexturesAndLightmapUniforms)
{
    Shader* shader = gAssetManager.LoadShader("LightmapTexture", "Uber", { "FEATURE_TEXTURING", "FEATURE_LIGHTMAPS" });
    ASSERT_NE(shader, nullptr);

    BspFile file;
    const uint16_t lit = file.AddObjectSurface("lit", "WALL");
    file.surfaces[lit].lightmapOffset[0] = 0.25f;
    file.surfaces[lit].lightmapOffset[1] = 0.5f;
    file.surfaces[lit].lightmapScale[0] = 2.0f;
    file.surfaces[lit].lightmapScale[1] = 3.0f;
    const uint16_t glass = file.AddObjectSurface("glass", "GLASS", kBSPSurfaceTranslucent);
    const uint16_t unlit = file.AddObjectSurface("unlit", "WALL", kBSPSurfaceUnlit);
    const uint16_t hidden = file.AddObjectSurface("hidden", "WALL");
    const uint16_t bare = file.AddObjectSurface("bare", "NOTHERE");
    file.AddPolygon(lit, QuadFacingViewer(0, 0, 1, 1, 5));
    file.AddPolygon(glass, { { 0, 0, 3 }, { 0, 1, 3 }, { 1, 1, 3 } });
    file.AddPolygon(unlit, QuadFacingViewer(1, 0, 2, 1, 5));
    file.AddPolygon(lit, { { 2, 0, 5 }, { 2, 1, 5 }, { 3, 1, 5 }, { 3, 0.5f, 5 }, { 3, 0, 5 } });
    file.AddPolygon(hidden, QuadFacingViewer(4, 0, 5, 1, 5));
    file.AddPolygon(bare, QuadFacingViewer(5, 0, 6, 1, 5));
    std::vector<uint8_t> bytes = WriteBsp(file);
    BSP bsp("ROOM.BSP", AssetScope::Manual);
    bsp.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(bsp.GetMaterial().GetShader(), shader);
    // A manual BSP loads each texture name once, for itself.
    ASSERT_NE(bsp.GetSurfaces()[lit].texture, nullptr);
    ASSERT_EQ(bsp.GetSurfaces()[lit].texture, bsp.GetSurfaces()[unlit].texture);
    bsp.SetVisible("hidden", false);

    // A lightmap for the first four surfaces only: "bare" keeps none.
    const std::vector<uint8_t> light = Bmp24(1, 1, { Color32(128, 64, 255) });
    std::vector<uint8_t> lightmapBytes = WriteMul({ light, light, light, light });
    BSPLightmap lightmap("ROOM.MUL", AssetScope::Manual);
    lightmap.Load(lightmapBytes.data(), static_cast<uint32_t>(lightmapBytes.size()));
    bsp.ApplyLightmap(lightmap);

    Actor* cameraActor = new Actor();
    cameraActor->AddComponent<Camera>();
    gRenderer.SetBSP(&bsp);
    mGapi.gapi.ClearCalls();
    gRenderer.Render();

    const VertexArray& vertexArray = bsp.GetVertexArray();
    ASSERT_NE(vertexArray.GetVertexBuffer(), nullptr);
    const std::string draw = "DrawIndexed 3 " + Id(vertexArray.GetVertexBuffer()) + " " + Id(vertexArray.GetIndexBuffer()) + " ";
    const std::string program = Id(shader->GetProgram());
    const std::string multiplier = "SetShaderUniformFloat " + program + " uLightmapMultiplier ";
    const std::string scaleOffset = "SetShaderUniformVector4 " + program + " uLightmapScaleOffset ";
    const std::string wall = "ActivateTexture " + Id(bsp.GetSurfaces()[lit].texture->GetTextureHandle());
    const std::string glassTexture = "ActivateTexture " + Id(bsp.GetSurfaces()[glass].texture->GetTextureHandle());
    const std::string white = "ActivateTexture " + Id(Texture::White.GetTextureHandle());
    const std::string lightmap0 = "ActivateTexture " + Id(lightmap.GetLightmapTextures()[0]->GetTextureHandle());
    // Each surface is one draw of triangles here: its polygons' fans, in polygon order.
    const std::vector<std::string> expected = {
        // Opaque pass: back faces culled.
        "SetPolygonCullMode 1",
        // "lit": diffuse on unit 0, its lightmap on unit 1 at twice its value; the quad's
        // 2 triangles and the pentagon's 3.
        "SetTextureUnit 0", wall, "SetTextureUnit 1", lightmap0,
        multiplier + "2", scaleOffset + "2 3 0.25 0.5", draw + "0 15",
        // "unlit": white on unit 1 at 1.0, although a lightmap was applied.
        "SetTextureUnit 0", wall, "SetTextureUnit 1", white, multiplier + "1", scaleOffset + "1 1 0 0", draw + "15 6",
        // "bare": no texture (white on unit 0); without a lightmap it keeps what the surface
        // before it left on unit 1 (white), bound again for its own draw.
        "SetTextureUnit 0", white, "SetTextureUnit 1", white, multiplier + "2", scaleOffset + "1 1 0 0", draw + "21 6",
        // Translucent pass: the glass, unlit.
        "SetPolygonCullMode 0", "SetBlendMode 1",
        "SetTextureUnit 0", glassTexture, "SetTextureUnit 1", white, multiplier + "1", scaleOffset + "1 1 0 0",
        draw + "27 3",
        "SetBlendMode 0",
    };
    const std::vector<std::string> calls = mGapi.gapi.Filter({ "SetPolygonCullMode", "SetBlendMode", "SetTextureUnit",
                                                               "ActivateTexture", multiplier, scaleOffset, "DrawIndexed" });
    EXPECT_EQ(calls, expected);
}
