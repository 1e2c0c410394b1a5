/*
 * Draws widgets on a real window and checks the result pixel by pixel. A test hangs widgets under
 * the fixture's canvas through Child, draws one frame with DrawFrame, and reads single pixels back
 * through At, comparing them with Near. Probe points are picked so that a wrong size, order or
 * clip would show a different colour there. DrawFrame can give a null pointer, so its result is
 * asserted before At dereferences it.
 */
#include <cmath>
#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "imgui.h"

#include "Config.h"
#include "GAPI.h"
#include "Material.h"
#include "Renderer.h"
#include "SaveManager.h"
#include "Texture.h"
#include "ThreadUtil.h"
#include "Tools.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIShapes.h"
#include "UIGLTestSupport.h"
#include "UITestSupport.h"
#include "UIUtil.h"

namespace
{

    // Canvases drawn by the engine's renderer on a real window.
    class UICanvasGLTest : public UICanvasWindowTest
    {
    protected:
        // x from the left, y from the bottom.
        static Color32 At(const Texture& frame, int x, int y)
        {
            // The frame's rows count from the top, so y is turned over: y 0 reads row kSize - 1.
            // Both coordinates must lie in 0 to kSize - 1, since a negative one would become a
            // huge unsigned number.
            return frame.GetPixelColor(static_cast<uint32_t>(x), static_cast<uint32_t>(kSize - 1 - y));
        }

        // The rectangle uses the same bottom-left coordinates as At, so a child placed at (4, 20)
        // has its lower left pixel at At(frame, 4, 20).
        Actor* Child(const std::string& name, float x, float y, float width, float height)
        {
            return UITest::MakeChildOf(name, mCanvas->GetOwner(), x, y, width, height);
        }

    };
}

TEST_F(UICanvasGLTest, LabelDrawsItsGlyphs)
{
    Font* font = LoadMonoFont(mFolder, "MONO", "ab", 8, 10);
    ASSERT_NE(font, nullptr);
    // The label's rectangle reaches to x 60 and y 32, while its text covers only x 4 to 20 and y
    // 20 to 30. The probes at (21, 25) and (10, 31) are therefore inside the label yet must stay
    // black: the label colours glyphs, not its box.
    UILabel* label = Child("Label", 4, 20, 56, 12)->AddComponent<UILabel>();
    label->SetFont(font);
    label->SetColor(Color32::Red);
    label->SetText("ab");

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    // Two glyph boxes of 8 x 10 from (4, 20); nothing beyond them.
    const struct { int x; int y; Color32 color; } cases[] = {
        { 5, 21, Color32::Red }, { 11, 28, Color32::Red }, { 18, 25, Color32::Red }, { 19, 29, Color32::Red },
        { 21, 25, Color32::Black }, { 10, 31, Color32::Black }, { 10, 18, Color32::Black }, { 2, 25, Color32::Black },
    };
    // The checks in the loop are not fatal, so one run reports each wrong pixel with its position
    // and the colour found.
    for(const auto& c : cases)
    {
        const Color32 color = At(*frame, c.x, c.y);
        EXPECT_TRUE(Near(color, c.color)) << c.x << "," << c.y << " is " << color;
    }
}

TEST_F(UICanvasGLTest, ColourReplacementFontTakesTheLabelColour)
{
    // White glyph pixels, and white at pixel (0, 1): white is the colour replaced.
    FontBitmap bitmap = MakeMonoFontBitmap(2, 8, 10);
    // The font has to be written before LoadFont looks it up by name. The "color replacement" type
    // is what the two assertions after loading depend on: a replace colour and a shader of its
    // own.
    WriteFont(mFolder, "REPLACE", bitmap, { { "font", "ab" }, { "type", "color replacement" } });
    Font* font = gAssetManager.LoadFont("REPLACE", AssetScope::Global);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetReplaceColor(), Color32::White);
    ASSERT_NE(font->GetShader(), nullptr);
    UILabel* label = Child("Label", 4, 20, 56, 12)->AddComponent<UILabel>();
    label->SetFont(font);
    label->SetColor(Color32::Green);
    label->SetText("ba");

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Near(At(*frame, 6, 24), Color32::Green)) << At(*frame, 6, 24);
    // The second glyph covers x 12 to 20, so x 18 tests the last letter and x 24 lies past the
    // text.
    EXPECT_TRUE(Near(At(*frame, 18, 24), Color32::Green)) << At(*frame, 18, 24);
    EXPECT_TRUE(Near(At(*frame, 24, 24), Color32::Black)) << At(*frame, 24, 24);
}

TEST_F(UICanvasGLTest, NineSliceBordersAndCentre)
{
    UINineSliceParams params;
    params.centerTexture = MakeTexture(4, 4, Color32::Blue);
    Texture* corner = MakeTexture(8, 8, Color32::Red);
    // One texture serves four corners, and the edges share theirs in pairs. Edge textures are 2
    // pixels thick across the border, which sets the border's thickness in the probes below.
    params.topLeftTexture = params.topRightTexture = params.bottomLeftTexture = params.bottomRightTexture = corner;
    params.topTexture = params.bottomTexture = MakeTexture(8, 2, Color32::Green);
    params.leftTexture = params.rightTexture = MakeTexture(2, 8, Color32::Green);
    Actor* actor = Child("Frame", 8, 8, 48, 48);
    UINineSlice* slice = actor->AddComponent<UINineSlice>(params);
    // The size is set again once the component is there, so the probes can count on a frame from 8
    // to 56 whatever adding it did to the rectangle.
    slice->GetRectTransform()->SetSizeDelta(48, 48);

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    // Corners cover 8 to 16 and 48 to 56, edges the outer 2 pixels between them. (32, 11) is blue
    // although the corners reach up to y 16: the centre is bounded by the 2 pixel edges, not by
    // the 8 pixel corners.
    const struct { int x; int y; Color32 color; } cases[] = {
        { 10, 10, Color32::Red }, { 53, 53, Color32::Red }, { 53, 10, Color32::Red }, { 10, 53, Color32::Red },
        { 32, 8, Color32::Green }, { 32, 9, Color32::Green }, { 32, 55, Color32::Green }, { 8, 32, Color32::Green },
        { 55, 32, Color32::Green }, { 32, 11, Color32::Blue }, { 32, 32, Color32::Blue }, { 4, 4, Color32::Black },
        { 60, 32, Color32::Black },
    };
    for(const auto& c : cases)
    {
        const Color32 color = At(*frame, c.x, c.y);
        EXPECT_TRUE(Near(color, c.color)) << c.x << "," << c.y << " is " << color;
    }
}

TEST_F(UICanvasGLTest, TiledThenStretchedImage)
{
    // Left half red, right half green.
    Texture* halves = MakeTexture(16, 16, Color32::Red);
    for(uint32_t y = 0; y < 16; ++y)
    {
        for(uint32_t x = 8; x < 16; ++x)
        {
            halves->SetPixelColor(x, y, Color32::Green);
        }
    }
    UIImage* tiled = Child("Tiled", 0, 0, 64, 32)->AddComponent<UIImage>();
    tiled->SetTexture(halves);
    tiled->SetDrawMode(UIImage::DrawMode::Tiled);
    // No draw mode is set here, so the test also fixes stretching as the default.
    UIImage* stretched = Child("Stretched", 0, 32, 64, 32)->AddComponent<UIImage>();
    stretched->SetTexture(halves);

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    // x 28 tells the modes apart. Tiled, 28 is 12 pixels into the second copy, in its green half;
    // stretched over 64 pixels, the red half reaches to x 32, so 28 is still red.
    const struct { int x; int y; Color32 color; } cases[] = {
        // Repeated every 16 pixels below...
        { 4, 16, Color32::Red }, { 12, 16, Color32::Green }, { 20, 16, Color32::Red }, { 28, 16, Color32::Green },
        { 52, 5, Color32::Red }, { 60, 5, Color32::Green },
        // ...and stretched once above: the whole texture again.
        { 20, 48, Color32::Red }, { 28, 48, Color32::Red }, { 40, 48, Color32::Green },
    };
    for(const auto& c : cases)
    {
        const Color32 color = At(*frame, c.x, c.y);
        EXPECT_TRUE(Near(color, c.color)) << c.x << "," << c.y << " is " << color;
    }
}

TEST_F(UICanvasGLTest, MaskedCanvasClipsItsWidgets)
{
    Actor* panel = Child("Panel", 16, 16, 32, 32);
    UICanvas* masked = panel->AddComponent<UICanvas>(1);
    masked->SetMasked(true);
    UIImage* image = UI::CreateWidgetActor<UIImage>("Big", panel);
    image->GetRectTransform()->SetAnchor(AnchorPreset::Center, true);
    // Centred on the panel's middle at (32, 32), the image would cover 0 to 64. (8, 8) and (50,
    // 32) are inside it but outside the panel's 16 to 48, so only the clipping can leave them
    // black.
    image->GetRectTransform()->SetSizeDelta(64, 64);
    image->SetColor(Color32::Yellow);

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Near(At(*frame, 32, 32), Color32::Yellow)) << At(*frame, 32, 32);
    EXPECT_TRUE(Near(At(*frame, 8, 8), Color32::Black)) << At(*frame, 8, 8);
    EXPECT_TRUE(Near(At(*frame, 50, 32), Color32::Black)) << At(*frame, 50, 32);
}

TEST_F(UICanvasGLTest, ShapesDrawLinesAndDots)
{
    UICircles* circles = Child("Circles", 0, 0, 64, 64)->AddComponent<UICircles>();
    circles->Add(Vector2(32, 32), 20);
    UIPoints* points = Child("Points", 0, 0, 64, 64)->AddComponent<UIPoints>();
    points->GetMaterial().SetColor("uColor", Color32::Red);
    points->Add(Vector2(10, 10));

    std::unique_ptr<Texture> frame = DrawFrame();
    ASSERT_NE(frame, nullptr);
    // Some pixel next to the top of the ring is lit; its centre is not.
    bool ringLit = false;
    // The top of the ring is at y 32 + 20 = 52. A small block of pixels is searched because the
    // exact pixel a thin line lights may vary. White is expected without any colour having been
    // set on the circles.
    for(int y = 50; y <= 53; ++y)
    {
        for(int x = 30; x <= 34; ++x)
        {
            ringLit = ringLit || Near(At(*frame, x, y), Color32::White);
        }
    }
    EXPECT_TRUE(ringLit);
    EXPECT_TRUE(Near(At(*frame, 32, 32), Color32::Black)) << At(*frame, 32, 32);
    // A dot 6 pixels across, round: its centre lit, a corner of its square not.
    EXPECT_TRUE(Near(At(*frame, 10, 10), Color32::Red)) << At(*frame, 10, 10);
    // Four pixels right of the centre is past the dot's radius of 3.
    EXPECT_TRUE(Near(At(*frame, 14, 10), Color32::Black)) << At(*frame, 14, 10);
    EXPECT_TRUE(Near(At(*frame, 12, 12), Color32::Black) || Near(At(*frame, 13, 13), Color32::Black));
}
