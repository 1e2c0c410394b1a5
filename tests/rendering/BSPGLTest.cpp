/*
 * Draws small BSP scenes through the real GL backend and checks the pixels read back from the
 * window. Each test builds a BspFile in memory, loads it from the written bytes, gives the
 * surfaces 1x1 textures by object name and runs the opaque and translucent passes itself. Matrices
 * are identity, so polygon corners are window positions, and each surface is judged by one pixel
 * at the centre of its quadrant. The render state is shared by the whole context: the fixture sets
 * a plain starting state, and a test that needs blending must switch it on between the passes.
 */
#include <cstdlib>
#include <memory>

#include "BSP.h"
#include "BSPLightmap.h"
#include "BSPTestSupport.h"
#include "BSPGLTestFixture.h"
#include "Material.h"
#include "Shader.h"
#include "TestSupport.h"
#include "Texture.h"

using namespace BspTest;

namespace
{
// Compares red, green and blue only and ignores alpha. The default tolerance of 3 steps absorbs
// rounding in the shader and the frame buffer, such as 100.4 landing on 100 or 101.
bool Close(const Color32& a, const Color32& b, int tolerance = 3)
{
    return std::abs(a.GetR() - b.GetR()) <= tolerance && std::abs(a.GetG() - b.GetG()) <= tolerance &&
           std::abs(a.GetB() - b.GetB()) <= tolerance;
}

std::string Text(const Color32& c)
{
    return "(" + std::to_string(c.GetR()) + ", " + std::to_string(c.GetG()) + ", " + std::to_string(c.GetB()) + ")";
}

// Quadrants of the window in normalised device coordinates, drawn with identity matrices:
// 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right; a fifth object covers the middle.
std::vector<std::array<float, 3>> Quadrant(int q)
{
    // The parity of q picks the column and its half picks the row: q = 2 gives x0 = -1 and y0 = 0,
    // the top-left square from (-1, 0) to (0, 1).
    const float x0 = (q % 2 == 0) ? -1.0f : 0.0f;
    const float y0 = (q < 2) ? -1.0f : 0.0f;
    return QuadFacingViewer(x0, y0, x0 + 1.0f, y0 + 1.0f, 0.0f);
}

class BSPGLTest : public BSPShaderGLTest
{
protected:
    void SetUp() override
    {
        BSPShaderGLTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would go on to use a context or shader that was not set up.
        if(HasFatalFailure())
        {
            return;
        }
        Material::SetViewMatrix(Matrix4::Identity);
        Material::SetProjMatrix(Matrix4::Identity);
        Material::UseAlphaTest(true);
        mGapi->SetPolygonCullMode(GAPI::CullMode::None);
        // All polygons lie at z = 0, so with the depth test off what covers what depends on draw
        // order alone.
        mGapi->SetDepthTestEnabled(false);
        mGapi->SetBlendEnabled(false);
    }
};
}

TEST_F(BSPGLTest, SurfacesDrawWithLightmapsColourKeysAndTheTranslucentPass)
{
    BspFile file;
    const uint16_t lit = file.AddObjectSurface("lit", "");
    const uint16_t unlit = file.AddObjectSurface("unlit", "", kBSPSurfaceUnlit);
    const uint16_t keyed = file.AddObjectSurface("keyed", "");
    const uint16_t glass = file.AddObjectSurface("glass", "", kBSPSurfaceTranslucent);
    const uint16_t hidden = file.AddObjectSurface("hidden", "");
    const std::vector<std::array<float, 2>> uvs = { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } };
    file.AddPolygon(lit, Quadrant(0), uvs);
    file.AddPolygon(unlit, Quadrant(1), uvs);
    file.AddPolygon(keyed, Quadrant(2), uvs);
    file.AddPolygon(glass, Quadrant(3), uvs);
    // This square reaches 0.2 into all four quadrants, yet stays clear of the quadrant centres
    // that are sampled below.
    file.AddPolygon(hidden, QuadFacingViewer(-0.2f, -0.2f, 0.2f, 0.2f, 0.0f), uvs);
    std::vector<uint8_t> bytes = WriteBsp(file);
    BSP bsp("ROOM.BSP", AssetScope::Manual);
    bsp.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(bsp.GetSurfaces().size(), 5u);
    ASSERT_NE(bsp.GetMaterial().GetShader(), nullptr);

    Texture grey(1, 1, Color32(100, 100, 100), Texture::Format::RGBA);
    Texture magenta(1, 1, Color32::Magenta, Texture::Format::RGBA);
    Texture tint(1, 1, Color32(128, 64, 255), Texture::Format::RGBA);
    bsp.SetTexture("lit", &grey);
    bsp.SetTexture("unlit", &grey);
    bsp.SetTexture("keyed", &magenta);
    bsp.SetTexture("glass", &tint);
    bsp.SetTexture("hidden", &magenta);
    bsp.SetVisible("hidden", false);

    // Every surface gets the same lightmap colour; the unlit and translucent ones ignore it.
    const std::vector<uint8_t> light = Bmp24(1, 1, { Color32(128, 64, 255) });
    // Lightmap textures are matched to surfaces by index, so five images are needed for all five
    // surfaces to get one.
    std::vector<uint8_t> lightmapBytes = WriteMul({ light, light, light, light, light });
    BSPLightmap lightmap("ROOM.MUL", AssetScope::Manual);
    lightmap.Load(lightmapBytes.data(), static_cast<uint32_t>(lightmapBytes.size()));
    bsp.ApplyLightmap(lightmap);

    const Color32 background(200, 200, 200);
    mGapi->Clear(background);
    bsp.RenderOpaque(Vector3::Zero, Vector3::UnitZ);
    // Blending is switched on only after the opaque pass, whose surfaces have to replace the
    // background. The glass is then multiplied with the grey 200 that the clear left in its
    // quadrant.
    mGapi->SetBlendEnabled(true);
    mGapi->SetBlendMode(GAPI::BlendMode::Multiply);
    Material::UseAlphaTest(false);
    bsp.RenderTranslucent();
    const std::vector<unsigned char> pixels = PresentAndRead();

    // A quarter and three quarters of the window are the centres of the quadrants, far from their
    // shared edges.
    const int low = kSize / 4;
    const int high = kSize * 3 / 4;
    // Diffuse 100 times the lightmap times 2.
    const Color32 litPixel = PixelAt(pixels, low, low);
    // 100 x 128 / 255 x 2 is 100.4, 100 x 64 / 255 x 2 is 50.2 and 100 x 255 / 255 x 2 is 200.
    EXPECT_TRUE(Close(litPixel, Color32(100, 50, 200))) << Text(litPixel);
    // Unlit: a white lightmap at 1.0 although a lightmap was applied.
    const Color32 unlitPixel = PixelAt(pixels, high, low);
    EXPECT_TRUE(Close(unlitPixel, Color32(100, 100, 100))) << Text(unlitPixel);
    // Colour-keyed texels are discarded; the hidden surface is not drawn at all.
    const Color32 keyedPixel = PixelAt(pixels, low, high);
    EXPECT_TRUE(Close(keyedPixel, background)) << Text(keyedPixel);
    // Two pixels right of and below the centre is inside the unlit quadrant, off the lines where
    // the quadrants meet, so the unlit grey is expected here.
    const Color32 middle = PixelAt(pixels, kSize / 2 + 2, kSize / 2 - 2);
    EXPECT_TRUE(Close(middle, Color32(100, 100, 100))) << Text(middle);
    // The translucent surface multiplies what is behind it: 200 x (128, 64, 255) / 255.
    const Color32 glassPixel = PixelAt(pixels, high, high);
    EXPECT_TRUE(Close(glassPixel, Color32(100, 50, 200))) << Text(glassPixel);
}

TEST_F(BSPGLTest, OpaquePassLeavesTranslucentSurfacesAndTheOtherWayRound)
{
    BspFile file;
    const uint16_t wall = file.AddObjectSurface("wall", "", kBSPSurfaceUnlit);
    const uint16_t glass = file.AddObjectSurface("glass", "", kBSPSurfaceTranslucent);
    file.AddPolygon(wall, Quadrant(0));
    file.AddPolygon(glass, Quadrant(3));
    std::vector<uint8_t> bytes = WriteBsp(file);
    BSP bsp("ROOM.BSP", AssetScope::Manual);
    bsp.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Texture red(1, 1, Color32::Red, Texture::Format::RGBA);
    bsp.SetTexture("wall", &red);
    bsp.SetTexture("glass", &red);

    const int low = kSize / 4;
    const int high = kSize * 3 / 4;
    mGapi->Clear(Color32::Blue);
    // The window is cleared before each pass, so a pixel can only hold the clear colour or what
    // that one pass drew.
    bsp.RenderOpaque(Vector3::Zero, Vector3::UnitZ);
    std::vector<unsigned char> pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, low, low), Color32::Red) << Text(PixelAt(pixels, low, low));
    EXPECT_EQ(PixelAt(pixels, high, high), Color32::Blue) << Text(PixelAt(pixels, high, high));

    mGapi->Clear(Color32::Blue);
    // Blending is still off from SetUp, so the red glass replaces the blue behind it. Multiplied,
    // red and blue would give black.
    bsp.RenderTranslucent();
    pixels = PresentAndRead();
    EXPECT_EQ(PixelAt(pixels, low, low), Color32::Blue) << Text(PixelAt(pixels, low, low));
    EXPECT_EQ(PixelAt(pixels, high, high), Color32::Red) << Text(PixelAt(pixels, high, high));
}
