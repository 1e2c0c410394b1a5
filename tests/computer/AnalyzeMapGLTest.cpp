#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Corvel.h"
#include "CorvelAnalyze.h"
#include "CorvelFiles.h"
#include "CorvelGLTest.h"
#include "GameProgress.h"
#include "MapTestSupport.h"
#include "Texture.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIShapes.h"
#include "UIUtil.h"

namespace
{
    bool Close(const Color32& a, const Color32& b, int tolerance = 6)
    {
        return std::abs(a.GetR() - b.GetR()) <= tolerance && std::abs(a.GetG() - b.GetG()) <= tolerance &&
               std::abs(a.GetB() - b.GetB()) <= tolerance;
    }

    const Color32 kBackground(20, 20, 60);
    const Color32 kMap(200, 180, 140);

    // The analyze screen's map on the computer's 640 x 480 window.
    class AnalyzeMapGLTest : public CorvelGLTest
    {
    protected:
        void SetUp() override
        {
            CorvelGLTest::SetUp();
            WriteSolidBmp(mFolder, "S_BKGND.BMP", 640, 480, kBackground.GetR(), kBackground.GetG(), kBackground.GetB());
            WriteMapPictures(mFolder);
            gGameProgress = GameProgress();
            ASSERT_TRUE(Start());
        }

        void TearDown() override
        {
            CorvelGLTest::TearDown();
            gGameProgress = GameProgress();
        }

        // x from the left, y from the bottom of the window.
        static Color32 At(const Texture& frame, float x, float y)
        {
            return frame.GetPixelColor(static_cast<uint32_t>(x), frame.GetHeight() - 1 - static_cast<uint32_t>(y));
        }

        // Whether some pixel within radius of the window point has the colour.
        static bool Near(const Texture& frame, const Vector2& p, const Color32& color, int radius = 2)
        {
            for(int dy = -radius; dy <= radius; ++dy)
            {
                for(int dx = -radius; dx <= radius; ++dx)
                {
                    if(Close(At(frame, p.x + dx, p.y + dy), color))
                    {
                        return true;
                    }
                }
            }
            return false;
        }
    };
}

TEST_F(AnalyzeMapGLTest, MapShowsItsPointsLinesAndShapesInBothViews)
{
    Corvel* desk = new Corvel();
    if(desk->GetComponent<UICanvas>() == nullptr)
    {
        UI::AddCanvas(desk, 0, Color32::Clear);
    }
    desk->SetActive(true);
    CorvelFiles files;
    CorvelAnalyze analyze;
    analyze.Init(desk, &files, nullptr);
    files.Init(desk);
    analyze.Show(-1);
    analyze.SetState(CorvelAnalyze::State::Map);

    MapState& map = analyze.GetMapState();
    MapView& out = map.mZoomedOutView;
    MapView& in = map.mZoomedInView;
    auto addPoint = [&](UIPoints* inLayer, UIPoints* outLayer, const Vector2& p) {
        inLayer->Add(p);
        outLayer->Add(MapState::ToZoomedOutPoint(p));
    };
    // The solved circle and square, a turned hexagram and a grid, both views.
    out.mLockedCircles->Add(kCircleCenter, 121.0f);
    in.mLockedCircles->Add(MapState::ToZoomedInPoint(kCircleCenter), 484.0f);
    out.mRectangles->Add(kCircleCenter, Vector2(243.0f, 243.0f), 1.185174f);
    in.mRectangles->Add(MapState::ToZoomedInPoint(kCircleCenter), Vector2(972.0f, 972.0f), 1.185174f);
    out.mHexagrams->Add(Vector2(100.0f, 250.0f), 40.0f, 0.3f);
    in.mHexagrams->Add(MapState::ToZoomedInPoint(Vector2(100.0f, 250.0f)), 160.0f, 0.3f);
    out.mGrids->Add(Vector2(171.0f, 171.0f), Vector2(342.0f, 342.0f), 0.0f, 4, true);
    in.mGrids->Add(Vector2(684.0f, 684.0f), Vector2(1368.0f, 1368.0f), 0.0f, 4, true);
    // The sunrise line and its points, and a player's point.
    addPoint(in.mLockedPoints, out.mLockedPoints, kRLCPoint);
    addPoint(in.mLockedPoints, out.mLockedPoints, Vector2(652.0f, 1061.0f));
    in.mLines->Add(kRLCPoint, Vector2(1336.0f, 1247.0f));
    out.mLines->Add(MapState::ToZoomedOutPoint(kRLCPoint), MapState::ToZoomedOutPoint(Vector2(1336.0f, 1247.0f)));
    addPoint(in.mPoints, out.mPoints, Vector2(120.0f, 200.0f));
    // The detail window shows the map around the first point of the line.
    static_cast<RectTransform*>(in.mMapImage->GetOwner()->GetTransform())->SetAnchoredPosition(-140.0f, -800.0f);

    std::unique_ptr<Texture> frame = Frame("analyze_map");
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetWidth(), 640u);

    const Color32 green(0, 255, 0);
    const Color32 blue(0, 0, 255);
    const Color32 black(0, 0, 0);
    // Overview: the map picture, the locked circle's outline (blue) to the right of its centre,
    // the grid's border (green) on the map's left edge, a locked point (blue) and the player's
    // point (green), the line (black) halfway along.
    EXPECT_TRUE(Close(At(*frame, kOverviewOrigin.x + 30.0f, kOverviewOrigin.y + 30.0f), kMap))
        << At(*frame, kOverviewOrigin.x + 30.0f, kOverviewOrigin.y + 30.0f);
    EXPECT_TRUE(Near(*frame, kOverviewOrigin + kCircleCenter + Vector2(121.0f, 0.0f), blue));
    EXPECT_TRUE(Near(*frame, kOverviewOrigin + Vector2(0.5f, 100.0f), green));
    EXPECT_TRUE(Near(*frame, kOverviewOrigin + MapState::ToZoomedOutPoint(kRLCPoint), blue));
    EXPECT_TRUE(Near(*frame, kOverviewOrigin + Vector2(30.0f, 50.0f), green));
    const Vector2 lineMiddle = (MapState::ToZoomedOutPoint(kRLCPoint) + MapState::ToZoomedOutPoint(Vector2(1336.0f, 1247.0f))) * 0.5f;
    EXPECT_TRUE(Near(*frame, kOverviewOrigin + lineMiddle, black));
    // The overview's picture stops at its own size: the background beyond it.
    EXPECT_TRUE(Close(At(*frame, kOverviewOrigin.x - 5.0f, kOverviewOrigin.y + 100.0f), kBackground));

    // Detail view: clipped to its 271 x 324 window, showing map units 140.. and 800.., its
    // layers three quarters opaque over the map. The locked point of the line's start lies
    // at (267 - 140, 953 - 800) in the window.
    auto overMap = [](const Color32& c) {
        const float a = 192.0f / 255.0f;
        return Color32(static_cast<int>(c.GetR() * a + kMap.GetR() * (1.0f - a) + 0.5f),
                       static_cast<int>(c.GetG() * a + kMap.GetG() * (1.0f - a) + 0.5f),
                       static_cast<int>(c.GetB() * a + kMap.GetB() * (1.0f - a) + 0.5f));
    };
    EXPECT_TRUE(Near(*frame, kDetailOrigin + Vector2(127.0f, 153.0f), overMap(blue), 3));
    // The line runs on from it to the right.
    const Vector2 along = kDetailOrigin + Vector2(127.0f, 153.0f) + Vector2::Normalize(Vector2(1069.0f, 294.0f)) * 60.0f;
    EXPECT_TRUE(Near(*frame, along, overMap(black)));
    EXPECT_TRUE(Close(At(*frame, kDetailOrigin.x + 20.0f, kDetailOrigin.y + 20.0f), kMap));
    // Nothing of the detail map leaks outside its window.
    EXPECT_TRUE(Close(At(*frame, kDetailOrigin.x + 275.0f, kDetailOrigin.y + 100.0f), kBackground));
    EXPECT_TRUE(Close(At(*frame, kDetailOrigin.x + 100.0f, kDetailOrigin.y + 330.0f), kBackground));
    EXPECT_TRUE(Close(At(*frame, kDetailOrigin.x + 100.0f, kDetailOrigin.y - 5.0f), kBackground));
}
