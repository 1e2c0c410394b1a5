#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../../sample/ComputerArt.h"
#include "../../sample/ComputerScreensArt.h"
#include "SampleComputerLeg.h"
#include "SampleComputerPlaces.h"
#include "SampleGameRun.h"

// The sample game's computer screens beyond mail and search, used through the real
// executable as a player would: Edda scans her compasses and her chart of the coast, opens
// the chart in the analysis screen, places points on the lighthouse and the standing stone,
// analyses them into the sunrise line and lays the circle over the chart.
namespace
{
    using namespace SampleComputerPlaces;

    std::function<bool(int, int, int)> Near(const uint8_t (&c)[3], int tolerance = 10) { return NearColour(c, tolerance); }
    // The map's layers: the player's points and shapes green, locked points blue, lines black.
    bool IsShapeGreen(int r, int g, int b) { return g > 200 && r < 80 && b < 80; }
    bool IsLockedBlue(int r, int g, int b) { return b > 200 && r < 60 && g < 60; }
    bool IsLine(int r, int g, int b) { return r < 40 && g < 40 && b < 40; }
    bool IsText(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
    // The status line's green print.
    bool IsStatusGreen(int r, int g, int b) { return g > 200 && r < 120 && b < 140 && g > r + 80; }

    // Window pixels (640 x 480, from the top-left): the OK of the sunrise line's result,
    // and the Picture menu.
    constexpr const char* kResultOk = "320 281";
    constexpr const char* kPictureMenu = "178 30";

    class SampleComputerScreensGLTest : public SampleGameGLTestBase { };
}

TEST_F(SampleComputerScreensGLTest, EddaScansHerChartAndFindsTheSunriseLineOnTheMapThenLaysTheCircle)
{
    SampleScriptWriter script("3 action KEY PICKUP\n4 idle\n", 6);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Line(10, "idle");
    SampleComputerLeg::ScanWithAddData(script, kCompasses, kCompassesLook);
    SampleComputerLeg::ScanWithAddData(script, kChart, kChartLook);

    script.Click(4, kAnalyzeButton);
    script.Click(8, kFileMenu);
    script.Click(4, kOpenFile);
    script.Click(SampleComputerLeg::kFlashFrames, kFirstPicture);
    script.Click(SampleComputerLeg::kFlashFrames, kAnalyseButton);
    // The chart opens in the map views with no note to dismiss: nothing is placed yet.
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    // Shot 0: the two map views, nothing on them yet.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Click(1, kMapMenu);
    script.Click(4, kEnterPoints);
    script.Click(SampleComputerLeg::kFlashFrames, kOverviewLighthouse);
    script.Click(4, kDetailMiddle);
    // Shot 1: the first point on the lighthouse, on both maps.
    script.Line(4, "shot");
    script.Click(1, kOverviewStone);
    script.Click(4, kDetailMiddle);
    script.Click(4, kAnalyseButton);
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    script.Line(2, "idle");
    script.Line(1, "print flag Aquarius");
    script.Click(1, kResultOk);
    script.Click(SampleComputerLeg::kFlashFrames, kPictureMenu);
    script.Click(4, kUseShape);
    script.Click(SampleComputerLeg::kFlashFrames, kCircleShape);
    // Shot 2: the line and its locked ends, and the circle.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Line(1, "print score");
    script.Line(1, "quit");

    const CommandResult result = mGame.Run(script.Text());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    // The analysis found the line through both points; the notes on the points stay off
    // the player's terminal.
    EXPECT_NE(out.find("script: flag Aquarius = 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Add pt at"), std::string::npos) << out;
    // Neither the chart nor the line changes the score.
    EXPECT_NE(out.find("script: score 5 of 15\n"), std::string::npos) << out;
    ExpectNoFaults(out);

    // The overview (289..631 x 83..425): the sea down its left side, the land beside it;
    // the detail (9..280 x 83..407) starts on the chart's bottom-left corner, at sea.
    const SampleShot maps = mGame.LoadShot(0);
    ASSERT_EQ(maps.width, 640u);
    EXPECT_GT(maps.Count(295, 100, 320, 420, Near(ComputerScreensArt::kMapSea)), 25 * 320 * 3 / 4);
    EXPECT_GT(maps.Count(400, 300, 480, 420, Near(ComputerScreensArt::kMapLand, 16)), 80 * 120 * 3 / 4);
    EXPECT_GT(maps.Count(20, 100, 170, 220, Near(ComputerScreensArt::kMapSea)), 150 * 120 * 3 / 4);
    EXPECT_EQ(maps.Count(0, 83, 640, 425, IsShapeGreen), 0);

    // A green point in the middle of the detail, over the lighthouse, and one on the
    // overview's lighthouse; the detail shows the land of the point around it.
    const SampleShot placed = mGame.LoadShot(1);
    EXPECT_GT(placed.Count(134, 235, 154, 255, IsShapeGreen), 4);
    EXPECT_GT(placed.Count(350, 181, 362, 193, IsShapeGreen), 1);
    EXPECT_GT(placed.Count(150, 100, 280, 400, Near(ComputerScreensArt::kMapLand, 16)), 130 * 300 / 3);
    EXPECT_GT(placed.Count(0, 440, 320, 470, IsStatusGreen), 100) << "no position on the status line";

    // After the analysis: both ends locked blue, the sunrise line drawn in black from the
    // lighthouse through the stone on, and the circle green around the chart's middle.
    const SampleShot line1 = mGame.LoadShot(2);
    EXPECT_GT(line1.Count(350, 181, 362, 193, IsLockedBlue), 1);
    EXPECT_GT(line1.Count(446, 154, 458, 166, IsLockedBlue), 1);
    EXPECT_EQ(line1.Count(350, 181, 362, 193, IsShapeGreen), 0);
    EXPECT_GT(line1.Count(470, 120, 620, 158, IsLine), 60) << "no line beyond the stone";
    EXPECT_GT(line1.Count(380, 165, 440, 190, IsLine), 20) << "no line between the light and the stone";
    // The ring of radius 50 round (439, 232): green on it, none at its middle.
    EXPECT_GT(line1.Count(384, 222, 394, 242, IsShapeGreen), 4) << "no circle's left side";
    EXPECT_GT(line1.Count(484, 222, 494, 242, IsShapeGreen), 4) << "no circle's right side";
    EXPECT_GT(line1.Count(429, 177, 449, 187, IsShapeGreen), 4) << "no circle's top";
    EXPECT_EQ(line1.Count(429, 222, 449, 242, IsShapeGreen), 0);
    // No popup left over the maps.
    EXPECT_LT(line1.Count(196, 190, 444, 300, IsText), 50);
}
