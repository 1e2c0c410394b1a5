#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../../sample/GameScreenArt.h"
#include "../../sample/ScreenArt.h"
#include "../../sample/TravelArt.h"
#include "SampleGameRun.h"
#include "SampleScriptLegs.h"

// The sample game's screens and gadgets as a player reads them, through the real executable
// and its input script: the words, pictures and marks each screen carries, read back from
// the screenshots.
namespace
{
    bool Near(int r, int g, int b, const uint8_t (&c)[3], int tolerance)
    {
        return std::abs(r - c[0]) <= tolerance && std::abs(g - c[1]) <= tolerance && std::abs(b - c[2]) <= tolerance;
    }
    bool IsWhite(int r, int g, int b) { return r > 240 && g > 240 && b > 240; }
    // The light letters on buttons and the kit.
    bool IsCream(int r, int g, int b) { return r > 230 && g > 230 && b > 210; }
    bool IsDark(int r, int g, int b) { return r < 60 && g < 60 && b < 60; }
    bool IsToggleOn(int r, int g, int b) { return Near(r, g, b, GameScreenArt::kToggleOn, 12); }
    bool IsToggleOff(int r, int g, int b) { return Near(r, g, b, GameScreenArt::kToggleOff, 12); }
    bool IsGroove(int r, int g, int b) { return Near(r, g, b, GameScreenArt::kSliderGroove, 6); }
    bool IsKeyBrass(int r, int g, int b) { return Near(r, g, b, GameScreenArt::kKeyCloseUp, 6); }
    // The key on the cellar floor in the room's light.
    bool IsFloorBrass(int r, int g, int b) { return r > 100 && g * 4 > r * 3 && b * 5 < r * 2; }

    // The columns of a rectangle holding at least one pixel for which the test holds.
    int Columns(const SampleShot& shot, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& test)
    {
        int columns = 0;
        for(int x = x0; x < x1; ++x)
        {
            columns += shot.Count(x, y0, x + 1, y1, test) > 0 ? 1 : 0;
        }
        return columns;
    }

    // The option bar (290 x 50) opened by a right click in the middle of the window, and its
    // options section's MORE: the advanced section's SOUND, VIDEO and GAME hang below it.
    const char* const kOpenMore = "0 rclick 320 240\n4 click 382 248\n8 click 339 305\n";
    constexpr int kBarLeft = 175;
    // The top of the sound, graphics and game sections, below the advanced options.
    constexpr int kLowerSectionTop = 351;

    class SampleArtGLTest : public SampleGameGLTestBase
    {
    protected:
        // The script's commands at frames counted from an offset: "F command" lines.
        static std::string At(int offset, const std::string& lines)
        {
            std::string out;
            size_t start = 0;
            while(start < lines.size())
            {
                const size_t end = lines.find('\n', start);
                const std::string line = lines.substr(start, end - start);
                const size_t space = line.find(' ');
                out += std::to_string(offset + std::stoi(line.substr(0, space))) + line.substr(space) + "\n";
                start = end == std::string::npos ? lines.size() : end + 1;
            }
            return out;
        }
    };
}

// The title names the game; the time block's card unrolls its banner with the day and the
// hour at its bottom-left corner; the status line's first letter is edged over the light
// wall; the pause sign and the quit pop-up carry their words.
TEST_F(SampleArtGLTest, TheTitleCardPauseAndQuitCarryTheirWords)
{
    const CommandResult result = mGame.RunFromTheTitle("t5 shot\n"
                                                       "t10 key P\n"
                                                       "t40 shot\n"
                                                       "t41 speed 20\n"
                                                       "5 shot\n"
                                                       "6 key P\n"
                                                       "10 shot\n"
                                                       "11 key P\n"
                                                       "14 close\n"
                                                       "20 shot\n"
                                                       "22 key ESCAPE\n"
                                                       "30 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // The game's name in gold capitals five times the font's size, under the gold band.
    const SampleShot title = mGame.LoadShot(0);
    ASSERT_EQ(title.width, 640u);
    const int nameTop = ScreenArt::kTitleNameTop;
    const int nameBottom = nameTop + 7 * ScreenArt::kTitleNameScale;
    EXPECT_GT(title.Count(100, nameTop, 540, nameBottom, NearColour(ScreenArt::kTitleGold, 12)), 2000) << "no name on the title";
    EXPECT_GT(Columns(title, 100, nameTop, 540, nameBottom, NearColour(ScreenArt::kTitleGold, 12)), 250);

    // The card's banner: its bottom-left corner 14 in and 64 up from the window's, the day
    // and the hour in dark letters on its cream from 16 in, nothing above or below them.
    const SampleShot card = mGame.LoadShot(1);
    const int bannerLeft = 14;
    const int bannerTop = 480 - 64 - ScreenArt::kCardTitleHeight;
    const int textTop = bannerTop + (ScreenArt::kCardTitleHeight - 14) / 2;
    const auto ink = NearColour(ScreenArt::kCardTitleInk, 20);
    const int textLeft = bannerLeft + ScreenArt::kCardTitleTextLeft;
    // "DA" of "DAY 2", unrolled by the banner's first frames.
    EXPECT_GT(card.Count(textLeft, textTop, textLeft + 22, textTop + 14, ink), 60) << "no day on the card";
    EXPECT_EQ(card.Count(bannerLeft, bannerTop, bannerLeft + 200, textTop, ink), 0);
    EXPECT_EQ(card.Count(bannerLeft, textTop + 14, bannerLeft + 200, bannerTop + ScreenArt::kCardTitleHeight, ink), 0);
    EXPECT_GT(card.Count(bannerLeft, bannerTop, textLeft, bannerTop + ScreenArt::kCardTitleHeight,
                         NearColour(ScreenArt::kCardTitleBanner, 12)), ScreenArt::kCardTitleTextLeft * ScreenArt::kCardTitleHeight * 9 / 10);

    // The status line's first letter, over the light wall: white ink edged in dark.
    const SampleShot room = mGame.LoadShot(2);
    EXPECT_GT(room.Count(2, 4, 12, 16, IsWhite), 10);
    EXPECT_GT(room.Count(2, 4, 12, 16, NearColour(GameScreenArt::kFontOutline, 12)), 10) << "the first letter has no edge";

    // The pause sign (240 x 100, centred): its bars, and PAUSED in white under them.
    const SampleShot paused = mGame.LoadShot(3);
    EXPECT_GT(paused.Count(290, 215, 350, 265, IsWhite), 2 * 17 * 40 * 8 / 10);
    EXPECT_GT(paused.Count(280, 266, 360, 282, IsWhite), 150) << "no word on the pause sign";

    // The quit pop-up (540 x 180 from (50, 150)): its question above the buttons, which say
    // YES and NO.
    const SampleShot popup = mGame.LoadShot(4);
    EXPECT_GT(popup.Count(330, 198, 510, 216, IsCream), 200)
        << "no question on the pop-up";
    const int buttonsTop = 480 - 150 - 59 - 32;
    EXPECT_GT(popup.Count(50 + 261, buttonsTop, 50 + 261 + 64, buttonsTop + 32, IsCream), 40) << "no YES";
    EXPECT_GT(popup.Count(50 + 418, buttonsTop, 50 + 418 + 64, buttonsTop + 32, IsCream), 30) << "no NO";
}

// The option bar's settings: the sound section captions its sliders beside their grooves and
// shows its mute toggles ON while nothing is muted; the game section shows captions OFF, as
// a new player's preferences have them, and each toggle has its caption; the graphics
// section's window size list shows the current size, and opened, its entries in their box;
// the help screen's next button shows its arrow.
TEST_F(SampleArtGLTest, TheOptionBarReadsTheSameWayEverywhere)
{
    const CommandResult result = mGame.Run(At(5, kOpenMore) +
                                           "17 click 211 335\n"
                                           "21 shot\n"
                                           "22 click 355 335\n"
                                           "26 shot\n"
                                           "27 click 283 335\n"
                                           "31 shot\n"
                                           "32 click 331 367\n"
                                           "36 shot\n"
                                           "37 key ESCAPE\n"
                                           "45 rclick 320 240\n"
                                           "49 click 358 248\n"
                                           "53 shot\n"
                                           "60 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // Sound: four toggles (48 x 18, 226 in) all ON, none OFF; five captions; five grooves.
    const SampleShot sound = mGame.LoadShot(0);
    const int toggleArea = GameScreenArt::kToggleWidth * GameScreenArt::kToggleHeight;
    for(int row = 0; row < 4; ++row)
    {
        const int x = kBarLeft + 226;
        const int y = kLowerSectionTop + 4 + 22 * row;
        EXPECT_GT(sound.Count(x, y, x + GameScreenArt::kToggleWidth, y + GameScreenArt::kToggleHeight, IsToggleOn), toggleArea * 3 / 4)
            << "mute toggle " << row << " does not read ON";
    }
    EXPECT_EQ(sound.Count(kBarLeft, kLowerSectionTop, kBarLeft + 290, kLowerSectionTop + 110, IsToggleOff), 0);
    EXPECT_GT(sound.Count(kBarLeft + 4, kLowerSectionTop, kBarLeft + 60, kLowerSectionTop + 108, IsWhite), 5 * 40) << "no captions";
    EXPECT_GT(sound.Count(kBarLeft + 64, kLowerSectionTop, kBarLeft + 216, kLowerSectionTop + 108, IsGroove), 5 * 100) << "no grooves";

    // Game: captions (80 in) OFF, glide (226 in) ON, each captioned at its left.
    const SampleShot game = mGame.LoadShot(1);
    const int toggleTop = kLowerSectionTop + 30;
    EXPECT_GT(game.Count(kBarLeft + 80, toggleTop, kBarLeft + 128, toggleTop + 18, IsToggleOff), toggleArea * 3 / 4);
    EXPECT_GT(game.Count(kBarLeft + 226, toggleTop, kBarLeft + 274, toggleTop + 18, IsToggleOn), toggleArea * 3 / 4);
    EXPECT_GT(game.Count(kBarLeft + 4, toggleTop, kBarLeft + 60, toggleTop + 18, IsWhite), 40) << "no caption for captions";
    EXPECT_GT(game.Count(kBarLeft + 186, toggleTop, kBarLeft + 222, toggleTop + 18, IsWhite), 25) << "no caption for glide";

    // Graphics: the list of window sizes, 100 x 15 from 64 in and 9 down, shows "640 X 480"
    // in white, and no blank white box anywhere in the section.
    const SampleShot graphics = mGame.LoadShot(2);
    const int listLeft = kBarLeft + 64;
    const int listTop = kLowerSectionTop + 9;
    EXPECT_GT(graphics.Count(listLeft, listTop, listLeft + 85, listTop + 15, IsWhite), 40) << "no current window size";
    EXPECT_LT(graphics.Count(kBarLeft, kLowerSectionTop, kBarLeft + 290, 480, IsWhite), 1000) << "a white box in the section";
    // Opened: its entries on the grey box below it, each with its size in white.
    const SampleShot list = mGame.LoadShot(3);
    const auto grey = [](int r, int g, int b) { return std::abs(r - 128) < 6 && std::abs(g - 128) < 6 && std::abs(b - 128) < 6; };
    EXPECT_GT(list.Count(listLeft, listTop + 15, listLeft + 100, listTop + 65, grey), 100 * 50 / 2) << "no list box";
    EXPECT_GT(list.Count(listLeft, listTop + 15, listLeft + 100, listTop + 65, IsWhite), 100) << "no entries in the list";
    EXPECT_LT(list.Count(kBarLeft, kLowerSectionTop, kBarLeft + 290, 480, IsWhite), 1500);

    // Help (centred): the next page button (40 x 20, 50 in from its right, at its buttons'
    // top) shows a white arrow.
    const SampleShot help = mGame.LoadShot(4);
    const int helpLeft = 320 - GameScreenArt::kHelpWidth / 2 + GameScreenArt::kHelpWidth - 50;
    const int helpTop = 240 - GameScreenArt::kHelpHeight / 2 + GameScreenArt::kHelpButtonsTop;
    EXPECT_GT(help.Count(helpLeft, helpTop, helpLeft + 40, helpTop + 20, IsWhite), 20) << "no arrow on the next button";
}

// The held item's icon on the option bar lies inside the bar, clear of its buttons: the key
// picked up shows whole in the gap between "options" and "exit".
TEST_F(SampleArtGLTest, TheOptionBarHoldsTheHeldItemInsideIt)
{
    const CommandResult result = mGame.Run("3 action KEY PICKUP\n"
                                           "4 idle\n"
                                           "8 mouse 320 240\n"
                                           "9 rclick 320 240\n"
                                           "13 shot\n"
                                           "14 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const SampleShot bar = mGame.LoadShot(0);
    // The icon's brass (its background is dark).
    const auto brass = [](int r, int g, int b) { return r > 200 && g > 160 && g < 215 && b < 100; };
    const int top = 215;
    const int optionsRight = kBarLeft + 196 + 22;
    const int exitLeft = kBarLeft + 262;
    EXPECT_GT(bar.Count(optionsRight, top, exitLeft, top + 50, brass), 60) << "no key icon between options and exit";
    // Nothing of it left of that gap (over the other buttons) nor below the bar.
    EXPECT_EQ(bar.Count(kBarLeft - 10, top, optionsRight, top + 60, brass), 0) << "the icon covers the bar's buttons";
    EXPECT_EQ(bar.Count(kBarLeft - 10, top + 50, kBarLeft + 300, top + 70, brass), 0) << "the icon hangs below the bar";
}

// The key lies on the cellar floor as a key (a ring, a shaft and teeth, wider than a blob) and
// its close-up shows it with the hole of its ring; the travel map's place buttons show their
// names, and one to a place the demo does not hold brings Rowan back to the map.
TEST_F(SampleArtGLTest, TheKeyAndTheMapShowWhatTheyAre)
{
    const CommandResult result = mGame.Run("3 shot\n"
                                           "4 action KEY PICKUP\n"
                                           "5 idle\n"
                                           "8 key I\n"
                                           "12 mouse 76 106\n"
                                           "13 click 76 106\n"
                                           "16 mouse 28 106\n"
                                           "17 click 28 106\n"
                                           "21 shot\n"
                                           "22 key ESCAPE\n"
                                           "50 key ESCAPE\n"
                                           "80 action CRATE LOOK\n"
                                           "120 shot\n"
                                           "122 click 474 75\n"
                                           "160 print location\n"
                                           "161 idle\n"
                                           "170 print location\n"
                                           "171 click 467 101\n"
                                           "220 print location\n"
                                           "221 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;

    // The key on the floor: brass spread over a key's length.
    const SampleShot floor = mGame.LoadShot(0);
    EXPECT_GT(Columns(floor, 380, 420, 640, 480, IsFloorBrass), 90) << "the key is a blob";
    // Its close-up (240 x 180, centred): brass round the dark hole of its ring and along its
    // shaft.
    const SampleShot closeUp = mGame.LoadShot(1);
    const int left = 320 - GameScreenArt::kKeyCloseUpWidth / 2;
    const int top = 240 - GameScreenArt::kKeyCloseUpHeight / 2;
    const int bowX = left + GameScreenArt::kKeyBowX;
    const int bowY = top + GameScreenArt::kKeyBowY;
    const int ring = (GameScreenArt::kKeyBowOuter + GameScreenArt::kKeyBowInner) / 2;
    EXPECT_EQ(closeUp.Count(bowX - 5, bowY - 5, bowX + 5, bowY + 5, IsKeyBrass), 0) << "no hole in the key's ring";
    EXPECT_GT(closeUp.Count(bowX - ring - 4, bowY - 4, bowX - ring + 4, bowY + 4, IsKeyBrass), 40) << "no ring";
    EXPECT_GT(closeUp.Count(left + 130, bowY - 4, left + 160, bowY + 4, IsKeyBrass), 150) << "no shaft";

    // The map: its buttons drawn, none without its picture; the lighthouse's button (from
    // 454, 65) red with its name in light letters.
    EXPECT_EQ(out.find("has no picture"), std::string::npos) << out;
    const SampleShot map = mGame.LoadShot(2);
    EXPECT_GT(map.Count(454, 65, 494, 85, [](int r, int g, int b) { return r > 90 && r > g + 50 && r > b + 50; }), 300);
    EXPECT_GT(map.Count(454, 65, 494, 85, [](int r, int g, int b) { return r > 200 && g > 200 && b > 190; }), 20) << "no name";
    // The ride to the lighthouse, which the demo does not hold, ends on the map again, from
    // which the harbour's button rides on.
    const size_t lighthouse = out.find("script: location LHE\n");
    ASSERT_NE(lighthouse, std::string::npos) << out;
    EXPECT_NE(out.find("script: location MAP\n", lighthouse), std::string::npos) << out;
    EXPECT_NE(out.find("script: location PLO\n", lighthouse), std::string::npos) << out;
}

// At the harbour the kit's tools are drawn and named, Rowan speaks the line of the dusted
// print, and the lifted print shows in the inventory with its picture.
TEST_F(SampleArtGLTest, TheKitsToolsAndTheLiftedPrintShowWhatTheyAre)
{
    const SampleScriptLeg lift = SampleScriptLegs::LiftTheMirrorPrint(90, 0);
    const std::string script = "3 action CRATE LOOK\n"
                               "40 click 467 101\n"
                               "85 print location\n"
                               "86 action HAND_MIRROR LOOK\n" +
                               lift.text + std::to_string(lift.nextFrame) + " key I\n" + std::to_string(lift.nextFrame + 4) + " shot\n" +
                               // The print's verb bar, then its INSPECT.
                               std::to_string(lift.nextFrame + 5) + " mouse 76 106\n" + std::to_string(lift.nextFrame + 6) +
                               " click 76 106\n" + std::to_string(lift.nextFrame + 9) + " mouse 28 106\n" +
                               std::to_string(lift.nextFrame + 10) + " click 28 106\n" + std::to_string(lift.nextFrame + 14) + " shot\n" +
                               std::to_string(lift.nextFrame + 15) + " quit\n";
    // Captions on, so that the line is also shown.
    std::filesystem::create_directories(mGame.UserFolder());
    std::ofstream(mGame.UserFolder() / "Prefs.ini") << "[Engine]\nCaptions = true\n";
    const CommandResult result = mGame.Run(script);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    EXPECT_NE(out.find("script: location PLO\n"), std::string::npos) << out;

    // The kit: the cloth's two reds, the dust tin's grey in its dark rim, the tape roll's
    // cream round its core (where the felt shows), the brush's dark bristles.
    const SampleShot kit = mGame.LoadShot(lift.shots[0]);
    EXPECT_GT(kit.Count(0, 226, 134, 385, NearColour(TravelArt::kClothRed, 8)), 3000);
    EXPECT_GT(kit.Count(0, 226, 134, 385, NearColour(TravelArt::kClothDarkRed, 8)), 3000);
    EXPECT_GT(kit.Count(170, 240, 255, 325, NearColour(TravelArt::kDust, 8)), 3000);
    EXPECT_GT(kit.Count(160, 276, 166, 288, NearColour(TravelArt::kDustTinRim, 8)), 40) << "the dust tin has no rim";
    EXPECT_GT(kit.Count(326, 269, 336, 279, NearColour(TravelArt::kKitFelt, 8)), 90) << "the tape has no core";
    EXPECT_GT(kit.Count(290, 230, 372, 320, NearColour(TravelArt::kTape, 8)), 2000);
    EXPECT_GT(kit.Count(128, 366, 146, 390, IsDark), 80) << "the brush has no bristles";
    // Each tool's name above it.
    EXPECT_GT(kit.Count(40, 205, 400, 222, IsCream), 4 * 30) << "the tools are not named";

    // Rowan's line on the dusted print, and the print in the inventory with its picture.
    EXPECT_EQ(out.find("Couldn't load yak"), std::string::npos) << out;
    EXPECT_NE(out.find("script: caption ROWAN: There's a print on the glass"), std::string::npos) << out;
    EXPECT_NE(out.find("ASHCOMBES_FINGERPRINT"), std::string::npos) << out;
    const SampleShot inventory = mGame.LoadShot(lift.shots[1] + 1);
    EXPECT_GT(inventory.Count(60, 90, 92, 122, NearColour(TravelArt::kPrintTape, 10)), 200) << "no picture of the print";
    EXPECT_GT(inventory.Count(60, 90, 92, 122, NearColour(TravelArt::kPrintInk, 12)), 40);
    // Its close-up, centred: the tape and the print's whorls, nothing of another item's.
    const SampleShot closeUp = mGame.LoadShot(lift.shots[1] + 2);
    EXPECT_GT(closeUp.Count(200, 150, 440, 330, NearColour(TravelArt::kPrintTape, 10)), 100 * 100) << "no close-up of the print";
    EXPECT_GT(closeUp.Count(200, 150, 440, 330, NearColour(TravelArt::kPrintInk, 12)), 2000) << "no whorls on the close-up";
}
