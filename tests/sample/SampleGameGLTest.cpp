#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../sample/GameScreenArt.h"
#include "../../sample/SampleArt.h"
#include "../../sample/ScreenArt.h"
#include "../../sample/TravelArt.h"
#include "GameSession.h"
#include "SampleGameRun.h"
#include "SampleScriptLegs.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace
{
    bool IsSky(int r, int g, int b) { return b > 150 && b > r + 60 && g > r; }
    bool IsWood(int r, int g, int b) { return r > 80 && r > b + 40 && g > b; }
    bool IsRedDress(int r, int g, int b) { return r > 110 && g < 80 && b < 80; }
    bool IsBlueCoat(int r, int, int b) { return b > 70 && b > r + 30 && b < 150; }
    // Also in the dimmer light by the right wall.
    bool IsDimBlueCoat(int r, int g, int b) { return b > 50 && b > r + 35 && b > g + 20 && b < 150; }
    bool IsBrass(int r, int g, int b) { return r > 100 && g * 4 > r * 3 && b * 5 < r * 2; }
    // The sea-green tiles of the verb bar's icons (in any of their faces but the grey one).
    bool IsVerbTile(int r, int g, int b) { return g > 90 && g > r + 70 && b > r + 55 && g > b; }

    // Around the key lying on the floor, near the bottom right.
    int BrassNearKey(const SampleShot& shot) { return shot.Count(420, 420, 600, 480, IsBrass); }

    // Verb-bar buttons side by side from (x0, y0), 40 pixels each: each mostly tile, with
    // its symbol drawn on it.
    void ExpectIconButtons(const SampleShot& shot, int x0, int y0, int count)
    {
        for(int button = 0; button < count; ++button)
        {
            const int tiles = shot.Count(x0 + button * 40, y0, x0 + button * 40 + 40, y0 + 40, IsVerbTile);
            EXPECT_GT(tiles, 40 * 40 / 2) << "button " << button;
            EXPECT_LT(tiles, 40 * 40 - 40) << "button " << button << " shows no symbol";
        }
    }

    // How far the sky through the window moved, in pixels, from the first screenshot to the
    // second (positive: to the right).
    double SkyShift(const SampleGameRun& game)
    {
        const double before = game.LoadShot(0).MeanX(IsSky);
        const double after = game.LoadShot(1).MeanX(IsSky);
        EXPECT_GT(before, 0.0) << "no sky in the first picture";
        EXPECT_GT(after, 0.0) << "no sky in the second picture";
        return after - before;
    }

    using SampleGameGLTest = SampleGameGLTestBase;

    struct FloorPoint
    {
        double x = 0.0;
        double z = 0.0;
    };

    // The ego's positions in the order the script printed them.
    std::vector<FloorPoint> EgoPositions(const std::string& output)
    {
        std::vector<FloorPoint> points;
        std::istringstream lines(output);
        const std::string prefix = "script: ego ";
        for(std::string line; std::getline(lines, line);)
        {
            if(line.compare(0, prefix.size(), prefix) == 0)
            {
                FloorPoint point;
                std::istringstream numbers(line.substr(prefix.size()));
                if(numbers >> point.x >> point.z)
                {
                    points.push_back(point);
                }
            }
        }
        return points;
    }

    // The crate's rectangle on the floor, grown on every side.
    bool InCrate(const FloorPoint& p, double grow)
    {
        return p.x > SampleArt::kCrateX0 - grow && p.x < SampleArt::kCrateX1 + grow && p.z > SampleArt::kCrateZ0 - grow &&
               p.z < SampleArt::kCrateZ1 + grow;
    }

    int CountAbove(const std::vector<double>& levels, double threshold)
    {
        int count = 0;
        for(double level : levels)
        {
            count += level > threshold ? 1 : 0;
        }
        return count;
    }
}

TEST_F(SampleGameGLTest, StartsInTheRoomWithTheSkyThroughTheWindowAndBothCharacters)
{
    const CommandResult result = mGame.Run("2 print frames\n"
                                     "10 print location\n"
                                     "10 print frames\n"
                                     "10 shot\n"
                                     "11 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("script: location CSE\n"), std::string::npos) << result.output;
    // The frames from the 2nd to the 10th: eight times between them.
    EXPECT_NE(result.output.find("script: frames 1 mean "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: frames 8 mean "), std::string::npos) << result.output;
    // A clean start: every table the engine looks for is there, and nothing fails.
    for(const char* fault : { "Error", "Failed", "Could not", "Couldn't", "not found", "Invalid" })
    {
        EXPECT_EQ(result.output.find(fault), std::string::npos) << fault << "\n" << result.output;
    }

    const SampleShot shot = mGame.LoadShot(0);
    ASSERT_EQ(shot.width, 640u);
    ASSERT_EQ(shot.height, 480u);
    // The far wall's window shows the sky box, the floor is wooden planks, Edda's red dress
    // stands before the far wall and Rowan's blue coat on the left.
    EXPECT_GT(shot.Count(260, 110, 380, 180, IsSky), 120 * 70 * 9 / 10);
    EXPECT_GT(shot.Count(200, 400, 440, 470, IsWood), 240 * 70 * 8 / 10);
    EXPECT_GT(shot.Count(200, 210, 280, 280, IsRedDress), 300);
    EXPECT_GT(shot.Count(120, 260, 210, 360, IsBlueCoat), 1000);
    EXPECT_GT(BrassNearKey(shot), 20);
    // Rowan's shadow shades the planks just before his shoes, while the corners of the
    // square it is drawn on (about x 117 to 222, y 368 to 408) show plain wood, not grey.
    for(const auto& [x, y] : { std::pair { 120, 400 }, std::pair { 140, 370 }, std::pair { 205, 370 }, std::pair { 200, 400 } })
    {
        EXPECT_GE(shot.Count(x, y, x + 6, y + 6, IsWood), 28) << "shadow corner at " << x << ", " << y;
    }
    auto stripLevel = [&shot](int x0) {
        int sum = 0;
        for(int y = 395; y < 399; ++y)
        {
            for(int x = x0; x < x0 + 55; ++x)
            {
                const size_t at = (static_cast<size_t>(y) * shot.width + static_cast<size_t>(x)) * 4;
                sum += shot.rgba[at] + shot.rgba[at + 1] + shot.rgba[at + 2];
            }
        }
        return sum / (4 * 55);
    };
    EXPECT_LT(stripLevel(150), stripLevel(230) * 4 / 5);
    // The painting on the left wall shows its picture once, inside its frame: the grass at
    // the picture's bottom, none wrapped round to its top edge.
    auto isGrass = [](int r, int g, int b) { return g > 70 && g > r + 30 && g > b + 30; };
    EXPECT_GT(shot.Count(15, 160, 95, 215, isGrass), 200);
    EXPECT_EQ(shot.Count(15, 95, 95, 140, isGrass), 0);
    // No sky outside the window: the walls and the ceiling close the room.
    EXPECT_EQ(shot.Count(0, 0, 640, 60, IsSky), 0);
    EXPECT_EQ(shot.Count(0, 260, 640, 480, IsSky), 0);
    // Lightmapped: the lamp lights the floor unevenly, not one flat colour.
    auto brightness = [&shot](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * shot.width + static_cast<size_t>(x)) * 4;
        return shot.rgba[at] + shot.rgba[at + 1] + shot.rgba[at + 2];
    };
    int darkest = 765;
    int brightest = 0;
    for(int x = 20; x < 620; x += 40)
    {
        darkest = std::min(darkest, brightness(x, 290));
        brightest = std::max(brightest, brightness(x, 290));
    }
    EXPECT_GT(brightest - darkest, 60);
}

TEST_F(SampleGameGLTest, TheFrameHookCountsFromTheFirstFrameShown)
{
    // One frame: already the title screen, not the black of the start-up load before it.
    const CommandResult result = mGame.RunFrames(1);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const SampleShot shot = mGame.LoadShot(0);
    ASSERT_EQ(shot.width, 640u);
    EXPECT_GT(shot.Count(0, 152, 640, 168, NearColour(ScreenArt::kTitleGold, 12)), 640 * 16 * 9 / 10);
}

// The run opens on the title screen; its play key shows the time block's card, then the
// room. The window's close button asks through the quit pop-up over the dimmed room:
// Escape goes back to the game, Return ends it.
TEST_F(SampleGameGLTest, TitleScreenCardAndQuitPopup)
{
    const CommandResult result = mGame.RunFromTheTitle("t5 shot\n"
                                                 "t10 key P\n"
                                                 "t40 shot\n"
                                                 "5 shot\n"
                                                 "6 close\n"
                                                 "12 shot\n"
                                                 "14 key ESCAPE\n"
                                                 "40 print location\n"
                                                 "41 shot\n"
                                                 "42 close\n"
                                                 "50 key RETURN\n"
                                                 "200 print location\n"
                                                 "201 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Printed once: Return ended the game before the second print.
    const size_t printed = result.output.find("script: location CSE\n");
    EXPECT_NE(printed, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("script: location CSE\n", printed + 1), std::string::npos) << result.output;

    auto isNight = [](int r, int g, int b) { return b > 50 && b > r + 30 && b > g + 20 && r < 60; };

    // The title: night sky above the gold band; the four buttons right to left from the
    // bottom-right corner, 72 wide with 18 between: play and quit gold, restore and intro
    // grey in the demo.
    const SampleShot title = mGame.LoadShot(0);
    ASSERT_EQ(title.width, 640u);
    EXPECT_GT(title.Count(0, 0, 400, 140, isNight), 400 * 140 * 8 / 10);
    EXPECT_GT(title.Count(0, 152, 640, 168, NearColour(ScreenArt::kTitleGold, 12)), 640 * 16 * 9 / 10);
    auto goldButton = [&](int left) { return title.Count(left + 4, 480 - 27 - 24, left + 68, 480 - 27 - 4, NearColour(ScreenArt::kTitleGold, 40)); };
    const int quitLeft = 640 - 33 - 72;
    EXPECT_GT(goldButton(quitLeft), 300) << "quit";
    EXPECT_GT(goldButton(quitLeft - 2 * 90), 300) << "play";
    EXPECT_EQ(goldButton(quitLeft - 90), 0) << "restore is disabled in the demo";
    EXPECT_EQ(goldButton(quitLeft - 3 * 90), 0) << "intro is disabled in the demo";

    // The card: evening orange round a clock face, the title bar at its bottom-left.
    const SampleShot card = mGame.LoadShot(1);
    auto isOrange = [](int r, int g, int b) { return r > 120 && r > g + 40 && g > b + 20; };
    EXPECT_GT(card.Count(0, 0, 640, 80, isOrange), 640 * 80 * 9 / 10);
    EXPECT_GT(card.Count(260, 150, 380, 250, [](int r, int g, int b) { return r > 230 && g > 215 && b > 180; }), 5000);
    // The clock reads noon: both hands up from the centre (320, 200), none across to the right.
    auto isHand = [](int r, int g, int b) { return r < 60 && g < 40 && b < 30; };
    EXPECT_GT(card.Count(316, 125, 325, 195, isHand), 300);
    EXPECT_EQ(card.Count(330, 190, 410, 210, isHand), 0);
    EXPECT_GT(card.Count(14, 480 - 64 - 24, 34, 480 - 64, [](int r, int g, int b) { return r > 240 && g > 230 && b > 200; }), 300);

    // The pop-up over the room, dimmed to half: the panel in the middle with yes (green)
    // and no (red) from its bottom-left corner.
    const SampleShot room = mGame.LoadShot(2);
    const SampleShot popup = mGame.LoadShot(3);
    EXPECT_GT(popup.Count(200, 160, 300, 220, NearColour(ScreenArt::kQuitPanel, 6)), 100 * 60 * 9 / 10);
    EXPECT_GT(popup.Count(50 + 261, 480 - 150 - 59 - 32, 50 + 261 + 64, 480 - 150 - 59, NearColour(ScreenArt::kQuitYes, 40)), 64 * 32 / 2);
    EXPECT_GT(popup.Count(50 + 418, 480 - 150 - 59 - 32, 50 + 418 + 64, 480 - 150 - 59, NearColour(ScreenArt::kQuitNo, 40)), 64 * 32 / 2);
    auto brightness = [](const SampleShot& shot, int x0, int y0, int x1, int y1) {
        double sum = 0.0;
        for(int y = y0; y < y1; ++y)
        {
            for(int x = x0; x < x1; ++x)
            {
                const size_t at = (static_cast<size_t>(y) * shot.width + static_cast<size_t>(x)) * 4;
                sum += shot.rgba[at] + shot.rgba[at + 1] + shot.rgba[at + 2];
            }
        }
        return sum / ((x1 - x0) * (y1 - y0));
    };
    const double lit = brightness(room, 0, 400, 640, 480);
    const double dimmed = brightness(popup, 0, 400, 640, 480);
    EXPECT_NEAR(dimmed / lit, 0.5, 0.08);

    // Escape closed it: the room as before, no panel.
    const SampleShot after = mGame.LoadShot(4);
    EXPECT_EQ(after.Count(200, 160, 300, 220, NearColour(ScreenArt::kQuitPanel, 6)), 0);
    EXPECT_NEAR(brightness(after, 0, 400, 640, 480) / lit, 1.0, 0.08);
}

// The title screen plays its tune from the start until the game ends.
TEST_F(SampleGameGLTest, TheTitleTunePlaysOnTheTitleScreen)
{
    CommandResult result;
    const std::vector<double> levels = mGame.RunRecording("t90 key Q\n", result, false);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_GT(levels.size(), 20u) << "the recording is shorter than a second";
    EXPECT_GT(CountAbove(levels, 0.01), static_cast<int>(levels.size()) / 2) << "the title tune is not heard";
}

TEST_F(SampleGameGLTest, CameraKeysTurnTheView)
{
    // D turns right: the window slides to the left of the picture.
    const CommandResult result = mGame.Run("5 shot\n"
                                     "6 key D 4\n"
                                     "14 shot\n"
                                     "15 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_LT(SkyShift(mGame), -30.0);
}

TEST_F(SampleGameGLTest, LongPressesOfEveryCameraKeyKeepTheCameraInsideTheRoom)
{
    // Each press lasts long enough to cross the room several times over; Alt makes it faster.
    struct Press
    {
        const char* what;
        std::vector<const char*> keys;
    };
    const std::vector<Press> presses = {
        { "back", { "S" } },
        { "forward", { "W" } },
        { "turn right", { "D" } },
        { "back, fast", { "S", "Left Alt" } },
        { "turn left", { "A" } },
        { "up", { "Left Ctrl", "W" } },
        { "down", { "Left Ctrl", "S" } },
        { "strafe right", { "Left Ctrl", "D" } },
        { "strafe left", { "Left Ctrl", "A" } },
        { "look up and down", { "Left Shift", "W" } },
        { "forward, fast", { "W", "Up", "Left Alt" } },
        { "back with Down", { "Down" } },
    };
    std::string script = "5 print camera\n";
    int frame = 6;
    for(const Press& press : presses)
    {
        for(const char* key : press.keys)
        {
            script += std::to_string(frame) + " key " + key + " 90\n";
        }
        frame += 92;
        script += std::to_string(frame) + " print camera\n";
        frame += 2;
    }
    // Space lets the camera through: backwards out of the room.
    script += std::to_string(frame) + " key Space 90\n" + std::to_string(frame) + " key S 90\n";
    frame += 92;
    script += std::to_string(frame) + " print camera\n" + std::to_string(frame + 1) + " key F4\n";

    const CommandResult result = mGame.Run(script);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::array<double, 3>> positions;
    std::istringstream lines(result.output);
    for(std::string line; std::getline(lines, line);)
    {
        std::array<double, 3> p {};
        if(std::sscanf(line.c_str(), "script: camera %lf %lf %lf", &p[0], &p[1], &p[2]) == 3)
        {
            positions.push_back(p);
        }
    }
    ASSERT_EQ(positions.size(), presses.size() + 2) << result.output;
    const double half = SampleArt::kRoomHalf;
    for(size_t i = 0; i + 1 < positions.size(); ++i)
    {
        const std::array<double, 3>& p = positions[i];
        SCOPED_TRACE(i == 0 ? "start" : presses[i - 1].what);
        EXPECT_GT(p[0], -half);
        EXPECT_LT(p[0], half);
        EXPECT_GT(p[1], 0.0);
        EXPECT_LT(p[1], SampleArt::kRoomHeight);
        EXPECT_GT(p[2], -half);
        EXPECT_LT(p[2], half);
    }
    // The presses did move it: against the near wall after the first, the far one after the second.
    EXPECT_LT(positions[1][2], -half + 40.0);
    EXPECT_GT(positions[2][2], half - 40.0);
    // Where it leaves hangs on how far the turns before turned it: it is outside the room.
    const std::array<double, 3>& last = positions.back();
    EXPECT_TRUE(std::abs(last[0]) > half || std::abs(last[2]) > half || last[1] < 0.0 || last[1] > SampleArt::kRoomHeight)
        << "Space did not let the camera through the wall: " << last[0] << " " << last[1] << " " << last[2];
}

TEST_F(SampleGameGLTest, DraggingWithTheLeftButtonLooksAround)
{
    // Held down and dragged to the left: the camera turns left, so the window slides right.
    const CommandResult result = mGame.Run("5 mouse 320 300\n"
                                     "5 shot\n"
                                     "6 click 320 300 12\n"
                                     "7 mouse 310 300\n"
                                     "9 mouse 290 300\n"
                                     "11 mouse 270 300\n"
                                     "13 mouse 250 300\n"
                                     "20 shot\n"
                                     "21 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_GT(SkyShift(mGame), 30.0);
}

TEST_F(SampleGameGLTest, LookingAndThePickedUpKeyAreKeptByTheQuickSaveAndQuickLoad)
{
    mGame.CaptionsOn();
    // First run: click the painting on the left wall (its one verb, LOOK, runs), pick up
    // the key (click it, then the verb bar's PICKUP button right of the pointer), quick-save
    // with F5, quit with F4.
    CommandResult result = mGame.Run("2 print flag CSE_PaintingSeen\n"
                               "2 mouse 55 150\n"
                               "3 click 55 150\n"
                               "5 print flag CSE_PaintingSeen\n"
                               "5 print captions\n"
                               "10 mouse 497 462\n"
                               "11 click 497 462\n"
                               "15 click 517 462\n"
                               "16 idle\n"
                               "20 print inventory\n"
                               "20 shot\n"
                               "21 key F5\n"
                               "24 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("script: flag CSE_PaintingSeen = 0\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: flag CSE_PaintingSeen = 1\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: caption NOTLISTED: A lighthouse on the cliffs at Halvern, painted on a summer evening.\n"),
              std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: inventory ROWAN: BRASS_KEY "), std::string::npos) << result.output;
    // The key is gone from the floor.
    EXPECT_EQ(BrassNearKey(mGame.LoadShot(0)), 0);
    ASSERT_TRUE(fs::exists(mGame.UserFolder() / "Save Games" / "fastsave.rq3")) << result.output;

    // Second run: a new story, until F6 loads the quick save into the same state.
    result = mGame.Run("2 print flag CSE_PaintingSeen\n"
                 "2 print inventory\n"
                 "2 shot\n"
                 "3 key F6\n"
                 "8 print location\n"
                 "8 print flag CSE_PaintingSeen\n"
                 "8 print inventory\n"
                 "40 shot\n"
                 "41 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const size_t before = result.output.find("script: flag CSE_PaintingSeen = 0\n");
    const size_t after = result.output.find("script: flag CSE_PaintingSeen = 1\n");
    ASSERT_NE(before, std::string::npos) << result.output;
    ASSERT_NE(after, std::string::npos) << result.output;
    EXPECT_LT(before, after);
    const size_t keyless = result.output.find("script: inventory ROWAN: DAGGER ");
    const size_t keyed = result.output.find("script: inventory ROWAN: BRASS_KEY ");
    ASSERT_NE(keyless, std::string::npos) << result.output;
    ASSERT_NE(keyed, std::string::npos) << result.output;
    EXPECT_LT(keyless, keyed);
    EXPECT_NE(result.output.find("script: location CSE\n"), std::string::npos) << result.output;
    // The new story shows the key; the loaded one, once the load's progress bar has filled
    // and gone, draws the room again without it.
    EXPECT_GT(BrassNearKey(mGame.LoadShot(1)), 20);
    const SampleShot loaded = mGame.LoadShot(2);
    EXPECT_GT(loaded.Count(260, 110, 380, 180, IsSky), 120 * 70 * 9 / 10);
    EXPECT_EQ(BrassNearKey(loaded), 0);
}

TEST_F(SampleGameGLTest, TheRoomsHumPlaysAndLookingRingsTheChime)
{
    CommandResult result;
    const std::vector<double> levels = mGame.RunRecording("30 action PAINTING LOOK\n"
                                                    "90 key F4\n",
                                                    result);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_GT(levels.size(), 20u) << "the recording is shorter than a second";
    // The hum is steady and quiet (about 0.04) through the room's second and a half (30
    // windows; the title tune and the card's clock ticks before it fill far fewer), the
    // chime a strong peak above it.
    EXPECT_GT(CountAbove(levels, 0.01), 20) << "the ambient soundtrack is not heard";
    EXPECT_GT(CountAbove(levels, 0.08), 0) << "the chime is not heard";
}

// P pauses: the room dims under the pause sign and its hum stops; P again brings both back.
TEST_F(SampleGameGLTest, PauseStopsTheRoomsHumUntilPressedAgain)
{
    CommandResult result;
    const std::vector<double> levels = mGame.RunRecording("30 key P\n"
                                                    "60 shot\n"
                                                    "100 key P\n"
                                                    "110 shot\n"
                                                    "160 key F4\n",
                                                    result);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Hum, then a silent stretch of at least half a second, then hum again.
    size_t firstHum = 0;
    while(firstHum < levels.size() && levels[firstHum] < 0.01)
    {
        ++firstHum;
    }
    size_t longestQuiet = 0;
    size_t quiet = 0;
    size_t quietEnd = 0;
    for(size_t i = firstHum; i < levels.size(); ++i)
    {
        quiet = levels[i] < 0.005 ? quiet + 1 : 0;
        if(quiet > longestQuiet)
        {
            longestQuiet = quiet;
            quietEnd = i;
        }
    }
    EXPECT_GE(longestQuiet, 10u) << "the hum did not stop while paused";
    EXPECT_GT(CountAbove(std::vector<double>(levels.begin() + static_cast<long>(std::min(quietEnd + 1, levels.size())), levels.end()), 0.01), 5)
        << "the hum did not come back";

    const SampleShot paused = mGame.LoadShot(0);
    const SampleShot resumed = mGame.LoadShot(1);
    // The sign's two white bars in the middle of the window; the room at half brightness.
    auto isWhite = [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; };
    EXPECT_GT(paused.Count(290, 215, 350, 265, isWhite), 2 * 17 * 40 * 8 / 10);
    EXPECT_EQ(resumed.Count(290, 215, 350, 265, isWhite), 0);
    auto brightness = [](const SampleShot& shot) {
        double sum = 0.0;
        for(int y = 400; y < 470; ++y)
        {
            for(int x = 200; x < 440; ++x)
            {
                const size_t at = (static_cast<size_t>(y) * shot.width + static_cast<size_t>(x)) * 4;
                sum += shot.rgba[at] + shot.rgba[at + 1] + shot.rgba[at + 2];
            }
        }
        return sum;
    };
    EXPECT_NEAR(brightness(paused) / brightness(resumed), 0.5, 0.08) << "the floor is not dimmed";
}

TEST_F(SampleGameGLTest, EddaAnswersTwoTopicsWithHerVoiceAndCaptions)
{
    mGame.CaptionsOn();
    CommandResult result;
    // Each topic's action lasts as long as Edda's line: the second starts only after the first.
    const std::vector<double> levels = mGame.RunRecording("3 action EDDA T_SEA\n"
                                                    "5 print flag CSE_TalkedSea\n"
                                                    "5 print captions\n"
                                                    "6 idle\n"
                                                    "10 action EDDA T_KEY\n"
                                                    "12 print flag CSE_TalkedKey\n"
                                                    "12 print captions\n"
                                                    "13 idle\n"
                                                    "20 key F4\n",
                                                    result);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("script: flag CSE_TalkedSea = 1\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: flag CSE_TalkedKey = 1\n"), std::string::npos) << result.output;
    const size_t sea = result.output.find("script: caption EDDA: The sea was calm this morning. The boats went out before the sun was up.\n");
    const size_t key = result.output.find("script: caption EDDA: That key? It opens the old chest upstairs. Keep it, if you like.\n");
    ASSERT_NE(sea, std::string::npos) << result.output;
    ASSERT_NE(key, std::string::npos) << result.output;
    EXPECT_LT(sea, key);
    // The voice lines the build spoke are far louder than the hum, for well over a second.
    EXPECT_GT(CountAbove(levels, 0.06), 25) << "Edda's voice is not heard";
    // One line after the other, never on top of each other: from the first word of the
    // first line to the last of the second, nearly both lines' lengths (5.1 s and 5.4 s) pass.
    int first = -1;
    int last = -1;
    for(size_t i = 0; i < levels.size(); ++i)
    {
        if(levels[i] > 0.06)
        {
            first = first < 0 ? static_cast<int>(i) : first;
            last = static_cast<int>(i);
        }
    }
    EXPECT_GT((last - first) * 0.05, 9.0) << "the lines overlapped";
}

TEST_F(SampleGameGLTest, ClickingTheFloorBeyondTheCrateWalksRowanRoundIt)
{
    // The floor right of the crate, on its far side from Rowan; his position every other
    // frame while he walks.
    std::string script = "5 print ego\n"
                         "5 shot\n"
                         "6 mouse 582 338\n"
                         "7 click 582 338\n";
    for(int frame = 9; frame <= 330; frame += 2)
    {
        script += std::to_string(frame) + " print ego\n";
    }
    script += "330 shot\n"
              "331 key F4\n";
    const CommandResult result = mGame.Run(script);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const std::vector<FloorPoint> points = EgoPositions(result.output);
    ASSERT_EQ(points.size(), 162u) << result.output;
    const FloorPoint start = points.front();
    const FloorPoint end = points.back();
    EXPECT_NEAR(start.x, -70.0, 0.5);
    EXPECT_NEAR(start.z, -10.0, 0.5);
    // He arrived at the clicked spot (the middle of its walk-mask texel) and stands there.
    EXPECT_NEAR(end.x, 157.5, 5.0) << result.output;
    EXPECT_NEAR(end.z, 42.5, 5.0) << result.output;
    EXPECT_NEAR(points[points.size() - 10].x, end.x, 0.01);
    EXPECT_NEAR(points[points.size() - 10].z, end.z, 0.01);

    // The straight way runs through the crate, ...
    int straightInside = 0;
    for(int i = 0; i <= 100; ++i)
    {
        const double t = i / 100.0;
        straightInside += InCrate({ start.x + (end.x - start.x) * t, start.z + (end.z - start.z) * t }, 0.0) ? 1 : 0;
    }
    EXPECT_GT(straightInside, 20);
    // ... but he walked round it, his body (11 units either side of his middle) never in it,
    // and step by step: no jump of more than a few units between two looks.
    double longestStep = 0.0;
    int moving = 0;
    for(size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_FALSE(InCrate(points[i], 11.0)) << "at " << points[i].x << ", " << points[i].z;
        if(i > 0)
        {
            const double step = std::hypot(points[i].x - points[i - 1].x, points[i].z - points[i - 1].z);
            longestStep = std::max(longestStep, step);
            moving += step > 0.01 ? 1 : 0;
        }
    }
    EXPECT_LT(longestStep, 12.0);
    EXPECT_GT(moving, 20);

    // On screen his blue coat (below the painting's sky) went from the left of the room to
    // the right of the crate.
    const double before = mGame.LoadShot(0).MeanX(IsDimBlueCoat, 220, 420);
    const double after = mGame.LoadShot(1).MeanX(IsDimBlueCoat, 220, 420);
    EXPECT_GT(before, 0.0);
    EXPECT_LT(before, 250.0);
    EXPECT_GT(after, 520.0);
}

TEST_F(SampleGameGLTest, ClickingTheKeyOpensTheVerbBarWhoseButtonsLookAtItAndPickItUp)
{
    mGame.CaptionsOn();
    // The key lies under (497, 462). Its bar, centred on the pointer and kept inside the
    // window, holds INSPECT, LOOK, PICKUP and CANCEL, 40 pixels each: LOOK is the button
    // left of the pointer, PICKUP the one right of it.
    const CommandResult result = mGame.Run("5 mouse 497 462\n"
                                     "5 shot\n"
                                     "6 click 497 462\n"
                                     "12 shot\n"
                                     "14 click 477 462\n"
                                     "20 print captions\n"
                                     "20 print inventory\n"
                                     "20 shot\n"
                                     "30 click 497 462\n"
                                     "36 click 517 462\n"
                                     "37 print flag CSE_KeyTaken\n"
                                     "37 print ego\n"
                                     "37 idle\n"
                                     "44 print flag CSE_KeyTaken\n"
                                     "44 print ego\n"
                                     "44 print inventory\n"
                                     "44 shot\n"
                                     "45 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // Bar area: x 417..577, y 440..480.
    const SampleShot closed = mGame.LoadShot(0);
    const SampleShot open = mGame.LoadShot(1);
    EXPECT_EQ(closed.Count(417, 440, 577, 480, IsVerbTile), 0);
    EXPECT_GT(closed.Count(417, 440, 577, 480, IsBrass), 20);
    // Four icons side by side.
    ExpectIconButtons(open, 417, 440, 4);
    EXPECT_EQ(open.Count(0, 0, 640, 430, IsVerbTile), 0);

    // LOOK ran (its caption) and the bar went away; the key is still there.
    EXPECT_NE(result.output.find("script: caption NOTLISTED: A small brass key, worn smooth by many hands.\n"),
              std::string::npos) << result.output;
    const size_t keyless = result.output.find("script: inventory ROWAN: DAGGER ");
    const size_t keyed = result.output.find("script: inventory ROWAN: BRASS_KEY ");
    ASSERT_NE(keyless, std::string::npos) << result.output;
    ASSERT_NE(keyed, std::string::npos) << result.output;
    EXPECT_LT(keyless, keyed);
    const SampleShot looked = mGame.LoadShot(2);
    EXPECT_EQ(looked.Count(417, 440, 577, 480, IsVerbTile), 0);
    EXPECT_GT(BrassNearKey(looked), 20);

    // PICKUP first walked Rowan from where he stood to the key, and only then took it into
    // his inventory and off the floor.
    const size_t notYet = result.output.find("script: flag CSE_KeyTaken = 0\n");
    const size_t tookIt = result.output.find("script: flag CSE_KeyTaken = 1\n");
    ASSERT_NE(notYet, std::string::npos) << result.output;
    ASSERT_NE(tookIt, std::string::npos) << result.output;
    EXPECT_LT(notYet, tookIt);
    const std::vector<FloorPoint> rowan = EgoPositions(result.output);
    ASSERT_EQ(rowan.size(), 2u) << result.output;
    EXPECT_GT(std::hypot(rowan[0].x - SampleArt::kKeyX, rowan[0].z - SampleArt::kKeyZ), 100.0);
    EXPECT_LT(std::hypot(rowan[1].x - SampleArt::kKeyX, rowan[1].z - SampleArt::kKeyZ), 35.0);
    const SampleShot taken = mGame.LoadShot(3);
    EXPECT_EQ(taken.Count(417, 440, 577, 480, IsVerbTile), 0);
    EXPECT_EQ(BrassNearKey(taken), 0);
}

TEST_F(SampleGameGLTest, OnceRowanHasTheKeyEddaSBarOffersItAndSheAnswers)
{
    mGame.CaptionsOn();
    // The key picked up (its bar's PICKUP right of the pointer), then Edda clicked: her bar,
    // centred on her, holds INSPECT, TALK, the key and CANCEL; the key is right of the pointer.
    const CommandResult result = mGame.Run("5 mouse 497 462\n"
                                     "6 click 497 462\n"
                                     "10 click 517 462\n"
                                     "11 idle\n"
                                     "20 mouse 240 245\n"
                                     "21 click 240 245\n"
                                     "27 shot\n"
                                     "29 click 260 245\n"
                                     "31 print captions\n"
                                     "31 idle\n"
                                     "33 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const SampleShot bar = mGame.LoadShot(0);
    ExpectIconButtons(bar, 160, 225, 4);
    // Pressing the key's button has Edda answer, to a Rowan who holds it: not with the offer
    // of a key he has already taken.
    EXPECT_NE(result.output.find("script: caption EDDA: So you have it now. Keep it safe: the harbour master will want to see it.\n"),
              std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Keep it, if you like."), std::string::npos) << result.output;
}

// The key's button shows on every verb bar once Rowan holds it. Pressed on a thing that has no
// use for it (the laptop), he says so; at the terminal, where the player plays
// Edda, she does (the key used on her chart).
TEST_F(SampleGameGLTest, AnItemUsedWhereItHasNoUseIsAnsweredByWhoeverHoldsIt)
{
    mGame.CaptionsOn();
    // The laptop's bar centred on it holds INSPECT, LOOK, PICKUP, the key and CANCEL: the
    // key right of the pointer. At the terminal Add Data lays out Edda's items from the left:
    // the key first, the chart beside it; the key's bar there makes it the held item, and the
    // chart's bar then offers it, right of the pointer.
    const CommandResult result = mGame.Run("3 action KEY PICKUP\n"
                                     "4 idle\n"
                                     "10 mouse 440 225\n"
                                     "11 click 440 225\n"
                                     "15 click 480 225\n"
                                     "21 print captions\n"
                                     "21 print sounds\n"
                                     "22 idle\n"
                                     "30 action LAPTOP PICKUP\n"
                                     "33 print captions\n"
                                     "34 idle\n"
                                     "60 print location\n"
                                     "61 click 437 38\n"
                                     "200 click 75 106\n"
                                     "204 shot\n"
                                     "205 click 100 106\n"
                                     "210 click 117 106\n"
                                     "214 shot\n"
                                     "215 click 157 106\n"
                                     "221 print captions\n"
                                     "222 idle\n"
                                     "225 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string rowan = "script: caption ROWAN: That won't do any good here.\n";
    const size_t laptop = result.output.find(rowan);
    ASSERT_NE(laptop, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: sound ROWNOUSE.WAV\n"), std::string::npos) << result.output;
    const size_t terminal = result.output.find("script: location R25\n");
    ASSERT_NE(terminal, std::string::npos) << result.output;
    // Edda says she takes the terminal before her cellar comes up.
    const size_t takeOver = result.output.find("script: caption EDDA: Let me, Rowan. I know this machine. I will take it from here.\n");
    ASSERT_NE(takeOver, std::string::npos) << result.output;
    EXPECT_LT(takeOver, terminal);
    EXPECT_NE(result.output.find("script: caption EDDA: No, that won't help here.\n", terminal), std::string::npos) << result.output;
}

TEST_F(SampleGameGLTest, TalkingToEddaOffersHerTwoTopicsOnTheTopicBarUntilBothAreUsed)
{
    mGame.CaptionsOn();
    // Edda stands under (240, 245). Her verb bar, centred there, holds INSPECT, TALK and
    // CANCEL: TALK is under the pointer. The topic bar takes the same place: T_KEY, T_SEA
    // and CANCEL, then T_KEY and CANCEL once the sea was talked about.
    // While she speaks the bar stays away; it comes back once her line has ended.
    const CommandResult result = mGame.Run("5 mouse 240 245\n"
                                     "6 click 240 245\n"
                                     "12 shot\n"
                                     "14 click 240 245\n"
                                     "16 idle\n"
                                     "20 shot\n"
                                     "22 click 240 245\n"
                                     "24 print flag CSE_TalkedSea\n"
                                     "24 print flag CSE_TalkedKey\n"
                                     "24 print captions\n"
                                     "24 shot\n"
                                     "24 idle\n"
                                     "26 shot\n"
                                     "28 click 220 245\n"
                                     "30 print flag CSE_TalkedKey\n"
                                     "30 print captions\n"
                                     "30 idle\n"
                                     "34 shot\n"
                                     "35 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // The bar's row is y 225..265.
    const SampleShot verbs = mGame.LoadShot(0);
    ExpectIconButtons(verbs, 180, 225, 3);
    const SampleShot topics = mGame.LoadShot(1);
    ExpectIconButtons(topics, 180, 225, 3);
    // The talk symbol is not the sea's waves: the two bars differ in their middle button.
    int differing = 0;
    for(int y = 225; y < 265; ++y)
    {
        for(int x = 220; x < 260; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * verbs.width + static_cast<size_t>(x)) * 4;
            differing += IsVerbTile(verbs.rgba[at], verbs.rgba[at + 1], verbs.rgba[at + 2]) !=
                                 IsVerbTile(topics.rgba[at], topics.rgba[at + 1], topics.rgba[at + 2])
                             ? 1
                             : 0;
        }
    }
    EXPECT_GT(differing, 50);

    // No bar while Edda tells of the sea.
    EXPECT_EQ(mGame.LoadShot(2).Count(0, 0, 640, 480, IsVerbTile), 0);
    // One topic left after the sea: two buttons, centred where the bar was.
    const SampleShot oneLeft = mGame.LoadShot(3);
    ExpectIconButtons(oneLeft, 200, 225, 2);
    EXPECT_LT(oneLeft.Count(180, 225, 200, 265, IsVerbTile), 40);
    EXPECT_LT(oneLeft.Count(280, 225, 300, 265, IsVerbTile), 40);
    // With both topics used the conversation ended: no bar at all, once.
    EXPECT_EQ(mGame.LoadShot(4).Count(0, 0, 640, 480, IsVerbTile), 0);

    const size_t seaFlag = result.output.find("script: flag CSE_TalkedSea = 1\n");
    const size_t keyUnset = result.output.find("script: flag CSE_TalkedKey = 0\n");
    const size_t keyFlag = result.output.find("script: flag CSE_TalkedKey = 1\n");
    const size_t sea = result.output.find("script: caption EDDA: The sea was calm this morning. The boats went out before the sun was up.\n");
    const size_t key = result.output.find("script: caption EDDA: That key? It opens the old chest upstairs. Keep it, if you like.\n");
    ASSERT_NE(seaFlag, std::string::npos) << result.output;
    ASSERT_NE(keyUnset, std::string::npos) << result.output;
    ASSERT_NE(keyFlag, std::string::npos) << result.output;
    ASSERT_NE(sea, std::string::npos) << result.output;
    ASSERT_NE(key, std::string::npos) << result.output;
    // The sea's line came with the first topic, the key's only with the second.
    EXPECT_LT(seaFlag, sea);
    EXPECT_LT(keyUnset, sea);
    EXPECT_LT(sea, keyFlag);
    EXPECT_LT(keyFlag, key);
    const std::string ended = "Playing NVC 'SHEEP_COMMAND:NONE:NONE': wait CallSheep(\"GLB_ALL\", \"CodeCallEndConv$\")";
    const size_t end = result.output.find(ended);
    ASSERT_NE(end, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(ended, end + 1), std::string::npos) << result.output;
}

// With both topics used, TALK still gets an answer: the close-up, Edda's line that she has
// nothing more to tell, and the room's view again, rather than a conversation that ends in
// the frame it began.
TEST_F(SampleGameGLTest, TalkingToEddaWithNoTopicsLeftHasHerSaySo)
{
    mGame.CaptionsOn();
    // The clicks of the test above use both topics; then her verb bar again, TALK under the
    // pointer.
    const CommandResult result = mGame.Run("5 mouse 240 245\n"
                                           "6 click 240 245\n"
                                           "14 click 240 245\n"
                                           "16 idle\n"
                                           "22 click 240 245\n"
                                           "24 idle\n"
                                           "28 click 220 245\n"
                                           "30 print captions\n"
                                           "30 idle\n"
                                           "36 print camera\n"
                                           "38 click 240 245\n"
                                           "44 click 240 245\n"
                                           "46 print camera\n"
                                           "46 print captions\n"
                                           "46 print sounds\n"
                                           "50 print captions\n"
                                           "50 print sounds\n"
                                           "50 idle\n"
                                           "56 print camera\n"
                                           "57 key F4\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    const std::string room = "script: camera 0.0 110.0 -190.0\n";
    const std::string closeUp = "script: camera -60.0 55.0 69.0\n";
    const size_t key = out.find("script: caption EDDA: That key?");
    ASSERT_NE(key, std::string::npos) << out;
    const size_t before = out.find(room, key);
    ASSERT_NE(before, std::string::npos) << out;
    const size_t talking = out.find(closeUp, before);
    ASSERT_NE(talking, std::string::npos) << "no close-up for her answer\n" << out;
    const size_t line = out.find("script: caption EDDA: That's all I can tell you for now, Rowan.\n", before);
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_NE(out.find("script: sound EDDNOMORE.WAV\n", before), std::string::npos) << out;
    EXPECT_NE(out.find(room, line), std::string::npos) << "the room's view did not come back\n" << out;
}

TEST_F(SampleGameGLTest, TerminateAndInterruptSignalsEndTheRunningGameCleanlyAtOnce)
{
    struct Case { const char* name; int number; };
    for(const Case& c : { Case { "TERM", SIGTERM }, Case { "INT", SIGINT } })
    {
        SCOPED_TRACE(c.name);
        // Started in the background on the room, whose every frame from the tenth prints a
        // line; once one is there the frame loop runs, then the signal goes in (a game that
        // ignores it, or asks through a pop-up, is killed after 10 s). "At once" is counted
        // in frames, not in time, which a busy machine stretches: the lines printed after
        // the signal. Standard output is a file: the lines must be there while it runs. The
        // leak check at exit of a sanitizer build takes seconds of its own; other runs check
        // for leaks.
        const fs::path log = mGame.Folder().Path() / ("log" + std::string(c.name) + ".txt");
        std::string lines = "t1 speed 20\nt5 key P\n";
        // More frames than the 10 s before the kill hold at the frame limiter's 60 a second.
        for(int frame = 10; frame < 10 + 60 * 30; ++frame)
        {
            lines += std::to_string(frame) + " print location\n";
        }
        const fs::path input = mGame.Folder().Write("input" + std::string(c.name) + ".txt", lines);
        const auto count = [&log] {
            const std::string output = ReadFileBytes(log);
            int found = 0;
            for(size_t at = output.find("script: location"); at != std::string::npos; at = output.find("script: location", at + 1))
            {
                ++found;
            }
            return found;
        };
        GameSession game(mGame.Session({ "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0", "KELVANE_TEST_SCRIPT=" + input.string() }, log));
        ASSERT_TRUE(game.Started()) << game.Error();
        const bool seen = GameSession::WaitForText(log, "script: location", std::chrono::seconds(30));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game.Signal(c.number);
        const int before = count();
        const int status = game.Finish(std::chrono::seconds(10));
        const int frames = count() - before;
        const std::string output = ReadFileBytes(log);
        // The frame's line reached the file while the game ran, not only at its exit.
        EXPECT_TRUE(seen) << output;
        EXPECT_EQ(status, 0) << output;
        // The frame under way when the signal came, and the next, which sees it, end the run.
        EXPECT_GE(frames, 0) << output;
        EXPECT_LE(frames, 2) << output;
    }
}

namespace
{
    bool IsColour(int r, int g, int b, const uint8_t (&c)[3]) { return NearColour(c, 6)(r, g, b); }
    bool IsOptionWindow(int r, int g, int b) { return IsColour(r, g, b, GameScreenArt::kOptionWindow); }
    bool IsSavePage(int r, int g, int b) { return IsColour(r, g, b, GameScreenArt::kSavePage); }
    bool IsBlack(int r, int g, int b) { return r < 8 && g < 8 && b < 8; }
    bool IsWhite(int r, int g, int b) { return r > 240 && g > 240 && b > 240; }
}

// With captions on in the player's preferences, Edda's line shows along the bottom of the
// window: a black bar with white letters.
TEST_F(SampleGameGLTest, EddasLineShowsAsACaption)
{
    mGame.CaptionsOn();
    const CommandResult result = mGame.Run("3 action EDDA T_SEA\n"
                                     "8 shot\n"
                                     "9 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const SampleShot shot = mGame.LoadShot(0);
    ASSERT_EQ(shot.height, 480u);
    // The bottom ten rows (the screenshot's last rows): mostly bar, with letters in it.
    const int black = shot.Count(0, 470, 640, 480, IsBlack);
    const int white = shot.Count(0, 470, 640, 480, IsWhite);
    EXPECT_GT(black, 640 * 10 / 2) << "no caption bar";
    EXPECT_GT(white, 50) << "no letters in the bar";
}

// A right click opens the option bar at the pointer; its options section's Save opens the
// save screen, where Return names the new save, a typed name and Return save it. The next
// right click's Load lists it.
TEST_F(SampleGameGLTest, TheOptionBarSavesThroughTheSaveScreen)
{
    // The window (290 x 50) centred on the click; "options" 196 in and 22 down, 22 square;
    // its section's "SAVE" 8 in and 30 down below the window, 56 x 20.
    const CommandResult result = mGame.Run("3 rclick 320 240\n"
                                     "6 shot\n"
                                     "7 click 382 248\n"
                                     "10 click 211 305\n"
                                     "13 shot\n"
                                     "14 key RETURN\n"
                                     "60 type Lighthouse\n"
                                     "62 key RETURN\n"
                                     "110 rclick 320 240\n"
                                     "113 click 382 248\n"
                                     "116 click 275 305\n"
                                     "120 shot\n"
                                     "121 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Screenshot numbers follow the files already there.
    EXPECT_GT(mGame.LoadShot(0).Count(175, 215, 465, 265, IsOptionWindow), 290 * 50 / 3) << "no option bar";
    EXPECT_GT(mGame.LoadShot(1).Count(20, 20, 620, 460, IsSavePage), 600 * 440 / 2) << "no save screen";
    ASSERT_TRUE(fs::exists(mGame.UserFolder() / "Save Games" / "save0001.rq3")) << result.output;
    EXPECT_NE(ReadFileBytes(mGame.UserFolder() / "Save Games" / "save0001.rq3").find("Lighthouse"), std::string::npos);
    // The load screen shows the page with the save's row highlighted in grey.
    const SampleShot load = mGame.LoadShot(2);
    EXPECT_GT(load.Count(20, 20, 620, 460, IsSavePage), 600 * 440 / 3) << "no load screen";
    EXPECT_GT(load.Count(34, 72, 213, 89, [](int r, int g, int b) { return std::abs(r - 127) < 6 && std::abs(g - 127) < 6 && std::abs(b - 127) < 6; }),
              100) << "no highlighted row";
}

// I opens the inventory over the darkened room with the picked-up key among the items; a
// click on it opens its verb bar, whose first button, INSPECT, shows the key's close-up.
TEST_F(SampleGameGLTest, TheInventoryShowsThePickedUpKeyAndItsCloseUp)
{
    const CommandResult result = mGame.Run("3 action KEY PICKUP\n"
                                     "5 key I\n"
                                     "8 shot\n"
                                     "9 mouse 76 106\n"
                                     "10 click 76 106\n"
                                     "13 mouse 28 106\n"
                                     "14 click 28 106\n"
                                     "18 shot\n"
                                     "19 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The key's list picture (a key drawn on its square), first in name order: 60 in and 90
    // down, 32 square; nothing brass in the row beside it.
    const SampleShot shot = mGame.LoadShot(0);
    EXPECT_GT(shot.Count(60, 90, 92, 122, IsBrass), 80) << result.output;
    EXPECT_EQ(shot.Count(300, 90, 600, 122, IsBrass), 0);
    // The close-up, 240 x 180, in the middle of a black screen: the key's brass.
    const SampleShot closeUp = mGame.LoadShot(1);
    EXPECT_GT(closeUp.Count(200, 150, 440, 330, [](int r, int g, int b) { return IsColour(r, g, b, GameScreenArt::kKeyCloseUp); }),
              4000) << result.output;
    EXPECT_GT(closeUp.Count(0, 0, 200, 100, IsBlack), 200 * 100 * 9 / 10);
}

// Looking behind the crate opens the travel map of the coast; its harbour button rides to the
// second place, where the fingerprint kit lifts the print off the hand mirror: the brush
// (taken by its right end), the dust, a rub over the print, the tape, the print, the cloth.
TEST_F(SampleGameGLTest, TheTravelMapLeadsToTheHarbourWhereTheKitLiftsAPrint)
{
    const SampleScriptLeg kit = SampleScriptLegs::LiftTheMirrorPrint(100, 1);
    const std::string script = "3 action CRATE LOOK\n"
                               "40 print location\n"
                               "41 shot\n"
                               "45 click 467 101\n"
                               "90 print location\n"
                               "95 action HAND_MIRROR LOOK\n" +
                               kit.text + std::to_string(kit.nextFrame + 5) + " shot\n" + std::to_string(kit.nextFrame + 9) + " quit\n";
    const CommandResult result = mGame.Run(script);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("script: location MAP\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: location PLO\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("ASHCOMBES_FINGERPRINT"), std::string::npos) << result.output;

    // The map: land in the west, sea in the east, the harbour's blue button and the inn's
    // orange one at the top right.
    const SampleShot map = mGame.LoadShot(0);
    ASSERT_EQ(map.width, 640u);
    EXPECT_GT(map.Count(0, 200, 300, 300, NearColour(TravelArt::kMapLand, 10)), 300 * 100 * 9 / 10);
    EXPECT_GT(map.Count(560, 200, 640, 300, NearColour(TravelArt::kMapSea, 10)), 80 * 100 * 9 / 10);
    EXPECT_GT(map.Count(449, 93, 485, 109, [](int r, int, int b) { return b > 90 && b > r + 40; }), 300);
    EXPECT_GT(map.Count(522, 6, 558, 22, [](int r, int, int b) { return r > 90 && r > b + 40; }), 300);

    // The kit over the harbour: its felt, and on the mirror the dusted print's pale whorls.
    const SampleShot dusted = mGame.LoadShot(kit.shots[1]);
    EXPECT_GT(dusted.Count(10, 10, 380, 200, NearColour(TravelArt::kKitFelt, 10)), 370 * 190 * 9 / 10);
    EXPECT_GT(dusted.Count(548, 304, 588, 344, [](int r, int g, int b) { return r > 200 && g > 200 && b > 190; }), 60);
    // Collected, the kit closed: the harbour's room is back.
    const SampleShot after = mGame.LoadShot(kit.shots[1] + 1);
    EXPECT_LT(after.Count(10, 10, 380, 200, NearColour(TravelArt::kKitFelt, 10)), 370 * 190 / 10);
}
