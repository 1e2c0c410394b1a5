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
