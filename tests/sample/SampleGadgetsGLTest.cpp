#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "../../sample/GadgetArt.h"
#include "SampleGameRun.h"

// The sample game's binoculars and GPS unit as a player meets them, through the real
// executable and its input script: from the cellar over the travel map to the harbour, out
// of its door onto the harbour wall, through the binoculars to the lighthouse and back, then
// up the steps to the cliff path, where the GPS unit is switched on and off.
namespace
{
    bool Near(int r, int g, int b, const uint8_t (&c)[3], int tolerance)
    {
        return std::abs(r - c[0]) <= tolerance && std::abs(g - c[1]) <= tolerance && std::abs(b - c[2]) <= tolerance;
    }
    bool IsLighthouseRed(int r, int g, int b) { return Near(r, g, b, GadgetArt::kLighthouseRed, 45); }
    bool IsSea(int r, int g, int b) { return Near(r, g, b, GadgetArt::kSea, 25); }
    bool IsBlack(int r, int g, int b) { return r < 8 && g < 8 && b < 8; }
    bool IsZoomButton(int r, int g, int b) { return Near(r, g, b, GadgetArt::kZoomButton, 12); }
    bool IsExitButton(int r, int g, int b) { return Near(r, g, b, GadgetArt::kExitButton, 12); }
    bool IsGpsCase(int r, int g, int b) { return Near(r, g, b, GadgetArt::kGpsCase, 12); }
    bool IsCrossHair(int r, int g, int b) { return Near(r, g, b, GadgetArt::kGpsCross, 12); }
    bool IsReadoutInk(int r, int g, int b) { return r > 180 && g > 180 && b > 180; }
    // Rowan's face and hands in the quay's light.
    bool IsSkin(int r, int g, int b) { return r > 110 && r > g + 25 && g > b + 15 && b < 120; }

    // The mean column of the pixels for which the test holds, in a rectangle; -1 for none.
    double MeanColumn(const SampleShot& shot, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test)
    {
        double sum = 0.0;
        int count = 0;
        for(int x = x0; x < x1; ++x)
        {
            const int n = shot.Count(x, y0, x + 1, y1, test);
            sum += static_cast<double>(n) * x;
            count += n;
        }
        return count > 0 ? sum / count : -1.0;
    }

    // Pixels inside the lenses (not the black round them) where one shot shows the
    // lighthouse and the other does not; the whole view when the first shot has no lenses.
    int LighthouseUnlikeInTheLenses(const SampleShot& lenses, const SampleShot& room)
    {
        if(lenses.width != room.width || lenses.height != room.height)
        {
            return INT32_MAX;
        }
        int unlike = 0;
        for(uint32_t y = 20; y < std::min(370u, lenses.height); ++y)
        {
            for(uint32_t x = 40; x < std::min(600u, lenses.width); ++x)
            {
                const uint8_t* a = &lenses.rgba[(static_cast<size_t>(y) * lenses.width + x) * 4];
                const uint8_t* b = &room.rgba[(static_cast<size_t>(y) * room.width + x) * 4];
                if(!IsBlack(a[0], a[1], a[2]) && IsLighthouseRed(a[0], a[1], a[2]) != IsLighthouseRed(b[0], b[1], b[2]))
                {
                    ++unlike;
                }
            }
        }
        return unlike;
    }

    // The binoculars' buttons under the lenses (640 x 480 window).
    const char* const kZoom = "426 405";
    const char* const kExit = "214 405";
    const char* const kLeftArrow = "288 405";
    const char* const kRightArrow = "350 405";
    // The GPS unit's power button, under its map in the top-left corner.
    const char* const kPower = "102 168";

    // Inside both lenses: the view's middle, where the lighthouse stands when it is ahead.
    int RedAhead(const SampleShot& shot) { return shot.Count(220, 40, 420, 340, IsLighthouseRed); }
    // The map area of the GPS device.
    int CrossHair(const SampleShot& shot) { return shot.Count(12, 54, 192, 154, IsCrossHair); }

    class SampleGadgetsGLTest : public SampleGameGLTestBase { };
}

TEST_F(SampleGadgetsGLTest, BinocularsZoomToTheLighthouseAndTheGpsFollowsRowan)
{
    const std::string script = std::string() +
        // The cellar's crate opens the travel map; the harbour's button rides there, and the
        // store room's door leads out onto the harbour wall.
        "5 action CRATE LOOK\n"
        "45 click 467 101\n"
        "90 print location\n"
        "92 action DOOR LOOK\n"
        "140 print location\n"
        "140 shot\n"
        // Through the binoculars: the bay with the lighthouse ahead, zoomed to it, panned
        // while zoomed, zoomed out, panned across the bay, and put down.
        "142 action BINOCULARS LOOK\n"
        "150 shot\n"
        "152 click " + kZoom + "\n"
        "160 shot\n"
        "160 print flag CD1_LighthouseZoomed\n"
        "162 click " + kRightArrow + " 20\n"
        "190 shot\n"
        "192 click " + kZoom + "\n"
        "200 shot\n"
        "200 print flag CD1_LighthouseLeft\n"
        "202 click " + kLeftArrow + " 20\n"
        "230 shot\n"
        "232 click " + kExit + "\n"
        "238 shot\n"
        "240 idle\n"
        // Up the steps to the cliff path: the GPS unit switched on, Rowan walked across the
        // path, the unit switched off by its power button.
        "250 action STEPS LOOK\n"
        "300 print location\n"
        "302 action GPS_UNIT LOOK\n"
        "304 shot\n"
        "390 shot\n"
        "392 click 60 470\n"
        "396 idle\n"
        "400 print ego\n"
        "402 shot\n"
        "404 click " + kPower + "\n"
        "406 shot\n"
        "470 shot\n"
        "475 key F4\n";
    const CommandResult result = mGame.Run(script);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    const size_t harbour = out.find("script: location PLO\n");
    const size_t wall = out.find("script: location CD1\n");
    const size_t path = out.find("script: location LER\n");
    ASSERT_NE(harbour, std::string::npos) << out;
    ASSERT_NE(wall, std::string::npos) << out;
    ASSERT_NE(path, std::string::npos) << out;
    EXPECT_LT(harbour, wall);
    EXPECT_LT(wall, path);

    // The harbour wall: the sea, the lighthouse on the point ahead.
    const SampleShot room = mGame.LoadShot(0);
    ASSERT_EQ(room.width, 640u);
    EXPECT_GT(room.Count(0, 230, 640, 300, IsSea), 640 * 70 / 3);
    EXPECT_GT(RedAhead(room), 100);
    EXPECT_EQ(room.Count(0, 440, 40, 480, IsBlack), 0);
    // Rowan stands whole out on the quay, his head well above the bottom of the view.
    EXPECT_GT(room.Count(100, 220, 400, 380, IsSkin), 50) << "Rowan is not on the quay";
    EXPECT_EQ(room.Count(0, 380, 640, 480, IsSkin), 0) << "Rowan's head fills the bottom of the view";

    // Through the binoculars: black round the lenses, the bay in them with the lighthouse
    // ahead, the zoom and exit buttons below.
    const SampleShot view = mGame.LoadShot(1);
    EXPECT_EQ(view.Count(0, 440, 40, 480, IsBlack), 40 * 40);
    EXPECT_EQ(view.Count(600, 420, 640, 480, IsBlack), 40 * 60);
    EXPECT_GT(view.Count(60, 240, 580, 320, IsSea), 520 * 80 / 2);
    EXPECT_GT(RedAhead(view), 100);
    // The lighthouse ahead stands between the sight's marks, where ZOOM IN takes it: the
    // zoom button is lit.
    const double aheadX = MeanColumn(view, 40, 20, 600, 370, IsLighthouseRed);
    EXPECT_GT(aheadX, static_cast<double>(GadgetArt::kSightLeft));
    EXPECT_LT(aheadX, static_cast<double>(GadgetArt::kSightRight));
    EXPECT_GT(view.Count(GadgetArt::kSightLeft - 1, 40, GadgetArt::kSightLeft + 1, 70, IsBlack), 40) << "no sight";
    EXPECT_GT(view.Count(395, 395, 458, 416, IsZoomButton), 200);
    EXPECT_GT(view.Count(183, 395, 246, 416, IsExitButton), 200);

    // Zoomed: the lighthouse fills the middle, its script ran.
    EXPECT_NE(out.find("Zoom to PL3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("script: flag CD1_LighthouseZoomed = 1\n"), std::string::npos) << out;
    const SampleShot zoomed = mGame.LoadShot(2);
    const int redView = RedAhead(view);
    const int redZoomed = RedAhead(zoomed);
    EXPECT_GT(redZoomed, 4 * redView) << redView << " red pixels before zooming";
    EXPECT_EQ(zoomed.Count(0, 440, 40, 480, IsBlack), 40 * 40);

    // Panning right while zoomed moves the lighthouse left in the view.
    const SampleShot zoomedPanned = mGame.LoadShot(3);
    const double zoomedX = MeanColumn(zoomed, 40, 20, 600, 370, IsLighthouseRed);
    const double zoomedPannedX = MeanColumn(zoomedPanned, 40, 20, 600, 370, IsLighthouseRed);
    ASSERT_GT(zoomedX, 0.0);
    EXPECT_LT(zoomedPannedX, zoomedX - 30.0) << "zoomed pan did not move the view";

    // Zoomed out: the bay again with the small lighthouse ahead where it was.
    EXPECT_NE(out.find("script: flag CD1_LighthouseLeft = 1\n"), std::string::npos) << out;
    const SampleShot unzoomed = mGame.LoadShot(4);
    const int redUnzoomed = RedAhead(unzoomed);
    EXPECT_LT(redUnzoomed, redZoomed / 4);
    EXPECT_NEAR(redUnzoomed, redView, redView / 4 + 10);
    EXPECT_GT(unzoomed.Count(60, 240, 580, 320, IsSea), 520 * 80 / 2);

    // Panning left moves it right, or out of the lenses.
    const SampleShot panned = mGame.LoadShot(5);
    const double viewX = MeanColumn(view, 40, 20, 600, 370, IsLighthouseRed);
    const double pannedX = MeanColumn(panned, 40, 20, 600, 370, IsLighthouseRed);
    ASSERT_GT(viewX, 0.0);
    EXPECT_TRUE(pannedX < 0.0 || pannedX > viewX + 50.0) << viewX << " before panning, " << pannedX << " after";
    EXPECT_LT(RedAhead(panned), redView / 2);

    // Put down: the harbour wall again in the room's own view, however far the binoculars
    // were panned: the lighthouse ahead where it first stood, as many red pixels of it.
    const SampleShot back = mGame.LoadShot(6);
    EXPECT_EQ(back.Count(0, 440, 40, 480, IsBlack), 0);
    EXPECT_EQ(back.Count(395, 395, 458, 416, IsZoomButton), 0);
    EXPECT_EQ(back.Count(183, 395, 246, 416, IsExitButton), 0);
    EXPECT_GT(back.Count(0, 230, 640, 300, IsSea), 640 * 70 / 3);
    const int redRoom = RedAhead(room);
    EXPECT_NEAR(RedAhead(back), redRoom, redRoom / 10 + 5);
    EXPECT_NEAR(MeanColumn(back, 40, 20, 600, 370, IsLighthouseRed), MeanColumn(room, 40, 20, 600, 370, IsLighthouseRed), 1.0);
    EXPECT_LE(LighthouseUnlikeInTheLenses(room, back), redRoom / 20 + 5);

    // The GPS unit: the device in the top-left corner at once, powering on with a blank
    // display...
    const SampleShot poweringOn = mGame.LoadShot(7);
    EXPECT_GT(poweringOn.Count(2, 160, 202, 184, IsGpsCase), 200 * 24 / 2);
    EXPECT_GT(poweringOn.Count(12, 54, 192, 154, [](int r, int g, int b) { return Near(r, g, b, GadgetArt::kGpsLand, 12); }), 1000);
    EXPECT_EQ(CrossHair(poweringOn), 0);
    EXPECT_EQ(poweringOn.Count(10, 20, 194, 50, IsReadoutInk), 0);
    // ...then, a second later, the cross-hair on Rowan's place and the two readouts.
    const SampleShot on = mGame.LoadShot(8);
    EXPECT_GT(CrossHair(on), 150);
    EXPECT_GT(on.Count(10, 20, 194, 50, IsReadoutInk), 60);
    EXPECT_LT(on.Count(0, 200, 640, 480, IsCrossHair), 5) << "the cross-hair left the map";

    // Rowan walked along the path: the cross-hair followed him on the map.
    EXPECT_EQ(out.find("script: ego -10.0 60.0\n"), std::string::npos) << out;
    const SampleShot walked = mGame.LoadShot(9);
    const double crossX = MeanColumn(on, 12, 54, 192, 154, IsCrossHair);
    const double walkedX = MeanColumn(walked, 12, 54, 192, 154, IsCrossHair);
    ASSERT_GT(crossX, 0.0);
    ASSERT_GT(walkedX, 0.0);
    EXPECT_GT(std::abs(walkedX - crossX), 10.0) << crossX << " before walking, " << walkedX << " after";
    EXPECT_GT(CrossHair(walked), 150);
    EXPECT_EQ(walked.Count(10, 20, 194, 50, IsCrossHair), 0) << "the target left the map";

    // Its power button: the display goes blank at once and the device a second later,
    // leaving the cliff path in view.
    const SampleShot poweringOff = mGame.LoadShot(10);
    EXPECT_GT(poweringOff.Count(2, 160, 202, 184, IsGpsCase), 200 * 24 / 2);
    EXPECT_EQ(CrossHair(poweringOff), 0);
    const SampleShot off = mGame.LoadShot(11);
    EXPECT_EQ(off.Count(0, 0, 210, 190, IsGpsCase), 0);
    EXPECT_EQ(CrossHair(off), 0);
    EXPECT_GT(off.Count(0, 230, 640, 300, IsSea), 640 * 70 / 4);

    // Run again with captions on (their bar would cover the corners checked above) as far
    // as the binoculars are put down: zoomed in, the lighthouse's caption shows, and the
    // put-down caption after.
    mGame.CaptionsOn();
    const CommandResult captioned = mGame.Run(std::string() +
                                              "5 action CRATE LOOK\n"
                                              "45 click 467 101\n"
                                              "92 action DOOR LOOK\n"
                                              "142 action BINOCULARS LOOK\n"
                                              "152 click " + kZoom + "\n"
                                              "162 print captions\n"
                                              "192 click " + kZoom + "\n"
                                              "232 click " + kExit + "\n"
                                              "236 print captions\n"
                                              "238 key F4\n");
    ASSERT_EQ(captioned.exitCode, 0) << captioned.output;
    EXPECT_NE(captioned.output.find("script: caption NOTLISTED: The lighthouse on the point, its lamp dark since the storm.\n"),
              std::string::npos) << captioned.output;
    EXPECT_NE(captioned.output.find("script: caption NOTLISTED: Rowan lowers the binoculars.\n"), std::string::npos)
        << captioned.output;
}

// The steps stand in the room's own view on the harbour wall and on the cliff path, so that
// a player finds them without turning the camera: clicked there, their LOOK (in the middle of
// the verb bar, under the pointer) climbs to the cliff path and back down.
TEST_F(SampleGadgetsGLTest, TheStepsAreInViewOnTheHarbourWallAndTheCliffPath)
{
    const CommandResult result = mGame.Run("5 action CRATE LOOK\n"
                                           "45 click 467 101\n"
                                           "92 action DOOR LOOK\n"
                                           "140 print location\n"
                                           "142 mouse 370 335\n"
                                           "143 click 370 335\n"
                                           "147 click 370 335\n"
                                           "190 print location\n"
                                           "192 mouse 495 307\n"
                                           "193 click 495 307\n"
                                           "197 click 495 307\n"
                                           "240 print location\n"
                                           "242 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const size_t wall = result.output.find("script: location CD1\n");
    ASSERT_NE(wall, std::string::npos) << result.output;
    const size_t path = result.output.find("script: location LER\n", wall);
    ASSERT_NE(path, std::string::npos) << "the steps were not under the pointer on the harbour wall\n" << result.output;
    EXPECT_NE(result.output.find("script: location CD1\n", path), std::string::npos)
        << "the steps were not under the pointer on the cliff path\n" << result.output;
}

// On the harbour wall the binoculars stand clear of Rowan in the room's view: a click on
// their post opens their verb bar, whose LOOK (under the pointer) raises them. Come down the
// steps from the cliff path, Rowan stands at their foot, not back by the binoculars.
TEST_F(SampleGadgetsGLTest, TheBinocularsStandClearOfRowanAndTheStepsComeDownToTheirFoot)
{
    const CommandResult result = mGame.Run("5 action CRATE LOOK\n"
                                           "45 click 467 101\n"
                                           "92 action DOOR LOOK\n"
                                           "140 print location\n"
                                           "140 print ego\n"
                                           "140 shot\n"
                                           "142 mouse 260 360\n"
                                           "143 click 260 360\n"
                                           "147 click 260 360\n"
                                           "155 shot\n"
                                           "157 click " + std::string(kExit) + "\n"
                                           "160 idle\n"
                                           "170 action STEPS LOOK\n"
                                           "220 print location\n"
                                           "222 action STEPS LOOK\n"
                                           "270 print location\n"
                                           "270 print ego\n"
                                           "272 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    const size_t wall = out.find("script: location CD1\n");
    ASSERT_NE(wall, std::string::npos) << out;
    EXPECT_NE(out.find("script: ego 10.0 110.0\n", wall), std::string::npos) << out;
    // The binoculars' post stands whole in the view, some 20 by 65 pixels of it, not a
    // sliver beside Rowan.
    const SampleShot room = mGame.LoadShot(0);
    ASSERT_EQ(room.width, 640u);
    // Its post's colour in the noon light: half the model's (60, 50, 40).
    static constexpr uint8_t kPost[3] = { 30, 25, 20 };
    EXPECT_GT(room.Count(200, 280, 320, 420, [](int r, int g, int b) { return Near(r, g, b, kPost, 6); }), 1100);
    // Through the binoculars: black round the lenses.
    const SampleShot view = mGame.LoadShot(1);
    EXPECT_EQ(view.Count(0, 440, 40, 480, IsBlack), 40 * 40) << "the click did not reach the binoculars";
    const size_t path = out.find("script: location LER\n", wall);
    ASSERT_NE(path, std::string::npos) << out;
    const size_t down = out.find("script: location CD1\n", path);
    ASSERT_NE(down, std::string::npos) << out;
    EXPECT_NE(out.find("script: ego 100.0 -70.0\n", down), std::string::npos) << "not at the foot of the steps\n" << out;
}
