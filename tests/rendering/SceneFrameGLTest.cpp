#include <cmath>
#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "imgui.h"

#include "Actor.h"
#include "AssetManager.h"
#include "BSP.h"
#include "BSPLightmap.h"
#include "BSPTestSupport.h"
#include "Camera.h"
#include "Config.h"
#include "GAPI.h"
#include "Material.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "ModelWriter.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "Skybox.h"
#include "RendererWindowTest.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "Tools.h"
#include "UIImage.h"
#include "UICanvas.h"
#include "UIUtil.h"
#include "Window.h"

using namespace BspTest;

namespace
{

bool Close(const Color32& a, const Color32& b)
{
    return std::abs(a.GetR() - b.GetR()) <= 3 && std::abs(a.GetG() - b.GetG()) <= 3 && std::abs(a.GetB() - b.GetB()) <= 3;
}

std::string Text(const Color32& c)
{
    return "(" + std::to_string(c.GetR()) + ", " + std::to_string(c.GetG()) + ", " + std::to_string(c.GetB()) + ")";
}

void WriteImage(const TestGameFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    folder.Dir().Write("Assets/" + name, bytes.data(), bytes.size());
}

// The engine's frame renderer on a real window under Xvfb (Mesa's software rasteriser),
// drawing a whole scene: sky, lightmapped scene geometry, a model and a translucent
// surface of the geometry.
class SceneFrameGLTest : public RendererWindowTest
{
protected:
    void SetUp() override
    {
        RendererWindowTest::SetUp();
        mFolder.InitAssets();
    }
};
}

TEST_F(SceneFrameGLTest, SkyGeometryModelTranslucentSurfaceAndUIInPassOrder)
{
    const Color32 skyColor(160, 160, 0);
    for(const char* side : { "SKY_L", "SKY_R", "SKY_B", "SKY_F", "SKY_D", "SKY_U" })
    {
        WriteImage(mFolder, std::string(side) + ".BMP", Bmp24(2, 2, { skyColor, skyColor, skyColor, skyColor }));
    }
    // Quarters of two by two texels, so that filtering keeps their middles pure.
    const Color32 y = Color32::Yellow;
    WriteImage(mFolder, "QUADS.BMP", Bmp24(4, 4, {
        Color32::Red, Color32::Red, Color32::Green, Color32::Green,
        Color32::Red, Color32::Red, Color32::Green, Color32::Green,
        Color32::Blue, Color32::Blue, y, y,
        Color32::Blue, Color32::Blue, y, y }));
    WriteImage(mFolder, "WALL.BMP", Bmp24(1, 1, { Color32(100, 100, 100) }));
    WriteImage(mFolder, "GLASS.BMP", Bmp24(1, 1, { Color32(128, 128, 255) }));

    // Seen from the origin looking along +Z: an opaque wall over the lower left quarter
    // of the view in front of the model, glass over the upper right quarter in front
    // of everything, and a UI quad in the top right corner over the glass.
    BspFile file;
    const uint16_t wall = file.AddObjectSurface("wall", "WALL");
    const uint16_t glass = file.AddObjectSurface("glass", "GLASS", kBSPSurfaceTranslucent);
    file.AddPolygon(wall, QuadFacingViewer(-100, -100, 0, 0, 20));
    file.AddPolygon(glass, QuadFacingViewer(0, 0, 100, 100, 10));
    WriteImage(mFolder, "ROOM.BSP", WriteBsp(file));
    const std::vector<uint8_t> light = Bmp24(1, 1, { Color32(128, 64, 255) });
    WriteImage(mFolder, "ROOM.MUL", WriteMul({ light, light }));

    ASSERT_TRUE(StartRenderer());

    SkyboxTextures sides = LoadSkySides();
    Skybox sky(sides);
    gRenderer.SetSkybox(&sky);

    BSP* bsp = gAssetManager.LoadBSP("ROOM", AssetScope::Scene);
    BSPLightmap* lightmap = gAssetManager.LoadBSPLightmap("ROOM", AssetScope::Scene);
    ASSERT_NE(bsp, nullptr);
    ASSERT_NE(lightmap, nullptr);
    ASSERT_EQ(bsp->GetSurfaces().size(), 2u);
    bsp->ApplyLightmap(*lightmap);
    gRenderer.SetBSP(bsp);

    // A model quad at distance 50 spanning the middle of the view, its texture's quarters
    // red, green, blue and yellow as seen.
    std::unique_ptr<Model> model = MakeSignModel();
    Actor* sign = new Actor();
    sign->AddComponent<MeshRenderer>()->SetModel(model.get());

    Actor* camera = new Actor();
    camera->AddComponent<Camera>();

    // UI space starts at the bottom left: the top right 4 x 4 pixels.
    UICanvas* canvas = UI::CreateCanvas("Overlay", static_cast<Actor*>(nullptr), 0, Color32::Clear);
    UIImage* overlay = UI::CreateWidgetActor<UIImage>("Corner", canvas->GetOwner());
    RectTransform* overlayRect = overlay->GetRectTransform();
    overlayRect->SetAnchor(AnchorPreset::BottomLeft, true);
    overlayRect->SetAnchoredPosition(kSize - 4, kSize - 4);
    overlayRect->SetSizeDelta(4, 4);
    overlay->SetColor(Color32::Magenta);

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    const int c = kSize / 2;
    // Rows count from the top.
    struct Sample
    {
        int x;
        int y;
        Color32 expected;
        const char* what;
    };
    const Sample samples[] = {
        // Sky where nothing stands in front of it.
        { 2, 2, skyColor, "sky" },
        { kSize - 3, kSize - 3, skyColor, "sky" },
        // The model over the sky.
        { c - 10, c - 10, Color32::Red, "model" },
        { c + 10, c + 10, Color32::Yellow, "model" },
        // Lightmapped wall in front of the model: 100 x lightmap x 2.
        { c - 10, c + 10, Color32(100, 50, 200), "wall over model" },
        { 2, kSize - 3, Color32(100, 50, 200), "wall over sky" },
        // Glass multiplies what was drawn before it: the model and the sky.
        { c + 10, c - 10, Color32(0, 128, 0), "glass over model" },
        { kSize - 3, 6, Color32(80, 80, 0), "glass over sky" },
        // The UI pass comes after the translucent one.
        { kSize - 3, 2, Color32::Magenta, "UI over glass" },
        { kSize - 6, 2, Color32(80, 80, 0), "glass beside the UI quad" },
    };
    for(const Sample& s : samples)
    {
        const Color32 pixel = frame->GetPixelColor(static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y));
        EXPECT_TRUE(Close(pixel, s.expected)) << s.what << " at " << s.x << ", " << s.y << ": " << Text(pixel)
                                              << " instead of " << Text(s.expected);
    }

    // Hiding the wall through its object shows the model's blue quarter behind it.
    bsp->SetVisible("wall", false);
    frame = DrawFrame();
    const Color32 behind = frame->GetPixelColor(c - 10, c + 10);
    EXPECT_TRUE(Close(behind, Color32::Blue)) << Text(behind);
}

// The texture filtering setting reaches the scene geometry's surfaces: a wall far enough for
// its tiles to shrink between two mip-map levels is drawn from both levels with trilinear
// filtering and from the nearer one without. The lightmaps keep their own bilinear filter.
TEST_F(SceneFrameGLTest, TextureFilteringSettingChangesTheSceneGeometry)
{
    // Four quarters of eight by eight texels: the 2 x 2 level shows them, the 1 x 1 level
    // only their mean.
    std::vector<Color32> tiles;
    for(int row = 0; row < 16; ++row)
    {
        for(int column = 0; column < 16; ++column)
        {
            const Color32 quarters[4] = { Color32::Red, Color32::Green, Color32::Blue, Color32::White };
            tiles.push_back(quarters[(row / 8) * 2 + column / 8]);
        }
    }
    WriteImage(mFolder, "TILES.BMP", Bmp24(16, 16, tiles));
    BspFile file;
    const uint16_t wall = file.AddObjectSurface("wall", "TILES");
    // 50 repeats across 200 units at distance 100: about 12 texels to a pixel.
    file.AddPolygon(wall, QuadFacingViewer(-100, -100, 100, 100, 100), { { 0, 0 }, { 0, 50 }, { 50, 50 }, { 50, 0 } });
    WriteImage(mFolder, "ROOM.BSP", WriteBsp(file));
    WriteImage(mFolder, "ROOM.MUL", WriteMul({ Bmp24(2, 2, std::vector<Color32>(4, Color32(128, 128, 128))) }));
    ASSERT_TRUE(StartRenderer());
    ASSERT_TRUE(gRenderer.GetUseMipmaps());
    ASSERT_TRUE(gRenderer.GetUseTrilinearFiltering());

    BSP* bsp = gAssetManager.LoadBSP("ROOM", AssetScope::Scene);
    BSPLightmap* lightmap = gAssetManager.LoadBSPLightmap("ROOM", AssetScope::Scene);
    ASSERT_NE(bsp, nullptr);
    ASSERT_NE(lightmap, nullptr);
    bsp->ApplyLightmap(*lightmap);
    gRenderer.SetBSP(bsp);
    Actor* camera = new Actor();
    camera->AddComponent<Camera>();

    const std::vector<unsigned char> trilinear = DrawFramePixels();
    gRenderer.SetUseTrilinearFiltering(false);
    const std::vector<unsigned char> bilinear = DrawFramePixels();
    const FrameComparison changed = CompareFrames(trilinear, bilinear);
    EXPECT_GT(changed.differing, static_cast<size_t>(kSize * kSize / 2));
    const BSPSurface& surface = bsp->GetSurfaces()[0];
    ASSERT_NE(surface.texture, nullptr);
    EXPECT_EQ(surface.texture->GetFilterMode(), Texture::FilterMode::Bilinear);
    ASSERT_NE(surface.lightmapTexture, nullptr);
    EXPECT_EQ(surface.lightmapTexture->GetFilterMode(), Texture::FilterMode::Bilinear);

    // Back on, the wall is drawn as it was.
    gRenderer.SetUseTrilinearFiltering(true);
    EXPECT_EQ(CompareFrames(trilinear, DrawFramePixels()).differing, 0u);
    EXPECT_EQ(surface.texture->GetFilterMode(), Texture::FilterMode::Trilinear);
    EXPECT_EQ(surface.lightmapTexture->GetFilterMode(), Texture::FilterMode::Bilinear);
    gRenderer.SetBSP(nullptr);
}
