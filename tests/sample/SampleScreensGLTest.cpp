#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../sample/GameScreenArt.h"
#include "../../sample/MessageBoxArt.h"
#include "SampleGameRun.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

// The sample game's screens as a player meets them, on the real executable: the title tune
// that stops with the title, the message box that tells why a save does not load, the load
// list that keeps a damaged save, and the way back from inspecting the key.
namespace
{
    class SampleScreensGLTest : public SampleGameGLTestBase
    {
    protected:
        // A file in the save folder of the per-user folder.
        void WriteSave(const std::string& name, const std::string& bytes) const
        {
            const fs::path folder = mGame.UserFolder() / "Save Games";
            fs::create_directories(folder);
            std::ofstream(folder / name, std::ios::binary) << bytes;
        }

        // The sounds of the n-th "print sounds" (from 0), one "script: sound NAME" line each.
        static std::string SoundsAt(const std::string& output, int n)
        {
            std::istringstream lines(output);
            std::string listing;
            int listings = 0;
            for(std::string line; std::getline(lines, line);)
            {
                if(line == "script: sounds end")
                {
                    if(listings++ == n)
                    {
                        return listing;
                    }
                    listing.clear();
                }
                else if(line.rfind("script: sound ", 0) == 0)
                {
                    listing += line + "\n";
                }
            }
            return std::string();
        }
    };

    bool IsColour(int r, int g, int b, const uint8_t (&colour)[3], int tolerance = 8)
    {
        return std::abs(r - colour[0]) <= tolerance && std::abs(g - colour[1]) <= tolerance && std::abs(b - colour[2]) <= tolerance;
    }

    // The light symbol on the verb bar's first button, as a 40 x 40 mask: the bar is found by
    // its buttons' light sea-green rims, the first button is its leftmost 40 pixels.
    std::vector<bool> FirstVerbSymbol(const SampleShot& shot)
    {
        constexpr uint8_t kRim[3] = { 28, 196, 168 };
        constexpr uint8_t kInk[3] = { 250, 240, 210 };
        int left = static_cast<int>(shot.width);
        int top = static_cast<int>(shot.height);
        for(int y = 0; y < static_cast<int>(shot.height); ++y)
        {
            for(int x = 0; x < static_cast<int>(shot.width); ++x)
            {
                const size_t at = (static_cast<size_t>(y) * shot.width + static_cast<size_t>(x)) * 4;
                if(IsColour(shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2], kRim, 6))
                {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
            }
        }
        std::vector<bool> mask(40 * 40, false);
        for(int y = 0; y < 40; ++y)
        {
            for(int x = 0; x < 40; ++x)
            {
                mask[static_cast<size_t>(y * 40 + x)] = shot.Count(left + x, top + y, left + x + 1, top + y + 1, [&](int r, int g, int b) {
                    return IsColour(r, g, b, kInk, 20);
                }) > 0;
            }
        }
        return mask;
    }
}

// The title plays its tune; once Play has left it, the tune is gone from the cellar, where
// the room's own hum plays.
TEST_F(SampleScreensGLTest, TheTitleTuneHasStoppedInTheCellar)
{
    const CommandResult result = mGame.RunFromTheTitle("t3 print sounds\n"
                                                       "t4 speed 20\n"
                                                       "t6 key P\n"
                                                       "30 print sounds\n"
                                                       "31 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string title = SoundsAt(result.output, 0);
    const std::string cellar = SoundsAt(result.output, 1);
    EXPECT_NE(title.find("script: sound TITLETUNE.WAV\n"), std::string::npos) << result.output;
    EXPECT_EQ(cellar.find("TITLETUNE"), std::string::npos) << cellar;
    EXPECT_NE(cellar.find("script: sound CSEHUM.WAV\n"), std::string::npos) << result.output;
}

// A quick save that is no save at all: F6 refuses it, and the message box tells why, in
// words on the box, with its buttons; the game goes on in the cellar.
TEST_F(SampleScreensGLTest, ARefusedLoadIsExplainedInTheMessageBox)
{
    WriteSave("fastsave.rq3", "a shopping list, not a save");
    const CommandResult result = mGame.Run("5 key F6\n"
                                           "40 print message\n"
                                           "40 print location\n"
                                           "40 shot\n"
                                           "41 key RETURN\n"
                                           "80 print message\n"
                                           "81 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("script: message The saved game could not be loaded: it is not a saved game of this game. "
                                 "The game goes on as it was.\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: location CSE\n"), std::string::npos);
    EXPECT_NE(result.output.find("script: message none\n"), std::string::npos) << "Return closes the box";

    // The box, 360 wide, centred: dark blue with white letters, its gold frame and Yes.
    const SampleShot shot = mGame.LoadShot(0);
    const auto box = [](int r, int g, int b) { return IsColour(r, g, b, MessageBoxArt::kBox); };
    const auto letters = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(shot.Count(150, 200, 490, 280, box), 340 * 80 / 2) << "no box";
    EXPECT_GT(shot.Count(150, 190, 490, 240, letters), 200) << "no text on the box";
    EXPECT_GT(shot.Count(0, 0, 640, 480, [](int r, int g, int b) { return IsColour(r, g, b, MessageBoxArt::kFrame, 12); }), 400)
        << "no frame";
    EXPECT_GT(shot.Count(0, 0, 640, 480, [](int r, int g, int b) { return IsColour(r, g, b, MessageBoxArt::kYes, 12); }), 400)
        << "no Yes button";
}

// A save cut short stays in the load list, by its file name and marked damaged; choosing it
// explains why in the message box and loads nothing.
TEST_F(SampleScreensGLTest, ADamagedSaveIsListedAsDamaged)
{
    WriteSave("save0001.rq3", "RQ3!SAVE and then the file was cut");
    // The option bar at the centre; "options", then its section's "RESTORE"; Return loads the
    // selected row, the damaged save, the only one.
    const CommandResult result = mGame.Run("2 mouse 320 240\n"
                                           "3 rclick 320 240\n"
                                           "7 click 382 248\n"
                                           "10 click 275 305\n"
                                           "14 shot\n"
                                           "15 key RETURN\n"
                                           "40 print message\n"
                                           "40 shot\n"
                                           "41 key RETURN\n"
                                           "80 print location\n"
                                           "81 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("script: message The saved game save0001.rq3 cannot be loaded: the file is damaged.\n"),
              std::string::npos) << result.output;
    EXPECT_NE(result.output.find("script: location CSE\n"), std::string::npos);
    EXPECT_EQ(result.output.find("Loading save"), std::string::npos);

    // The list's first row holds words in both columns: its file name and "DAMAGED".
    const SampleShot list = mGame.LoadShot(0);
    const auto page = [](int r, int g, int b) { return IsColour(r, g, b, GameScreenArt::kSavePage, 12); };
    EXPECT_GT(list.Count(20, 20, 620, 460, page), 600 * 440 / 3) << "no load screen";
    const auto ink = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(list.Count(34, 72, 213, 89, ink), 30) << "no name in the row";
    EXPECT_GT(list.Count(218, 72, 365, 89, ink), 30) << "no mark in the row";
    // The page fills the window, its title above the list; the scroll bar right of the list
    // carries its arrows.
    EXPECT_GT(list.Count(0, 0, 640, 480, page), 640 * 480 * 3 / 4) << "the page does not fill the window";
    EXPECT_GT(list.Count(280, 40, 360, 55, ink), 30) << "no title above the list";
    EXPECT_EQ(list.Count(20, 200, 420, 260, ink), 0) << "words in the middle of the page";
    EXPECT_GT(list.Count(430, 67, 446, 83, ink), 10) << "no up arrow";
    EXPECT_GT(list.Count(430, 437, 446, 453, ink), 10) << "no down arrow";
    EXPECT_GT(mGame.LoadShot(1).Count(150, 200, 490, 280, [](int r, int g, int b) { return IsColour(r, g, b, MessageBoxArt::kBox); }),
              340 * 60 / 2) << "no message box over the list";
}

// Inspecting the key glides the camera down to it; clicking the key then offers the way
// back, with an icon of its own, which glides the camera back where it was.
TEST_F(SampleScreensGLTest, TheWayBackFromInspectingTheKey)
{
    // The key's verb bar, centred on the pointer: INSPECT, LOOK, PICKUP, CANCEL, 40 wide.
    const CommandResult result = mGame.Run("8 print camera\n"
                                           "10 mouse 497 462\n"
                                           "11 click 497 462\n"
                                           "13 shot\n"
                                           "15 click 437 462\n"
                                           "16 idle\n"
                                           "40 print camera\n"
                                           "45 mouse 320 240\n"
                                           "46 click 320 240\n"
                                           "48 shot\n"
                                           "49 click 260 240\n"
                                           "50 idle\n"
                                           "80 print camera\n"
                                           "81 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const size_t start = result.output.find("script: camera ");
    ASSERT_NE(start, std::string::npos) << result.output;
    const std::string startLine = result.output.substr(start, result.output.find('\n', start) - start);
    const size_t inspected = result.output.find("script: camera ", start + 1);
    ASSERT_NE(inspected, std::string::npos) << result.output;
    EXPECT_NE(result.output.compare(inspected, startLine.size(), startLine), 0) << "the camera did not move to the key";
    EXPECT_NE(result.output.find("Playing NVC 'KEY:INSPECT_UNDO:ALL'"), std::string::npos) << result.output;
    const size_t back = result.output.find("script: camera ", inspected + 1);
    ASSERT_NE(back, std::string::npos) << result.output;
    EXPECT_EQ(result.output.compare(back, startLine.size(), startLine), 0) << "not back where it was: " << startLine;

    // The first button of each bar: the lens, then the way back, which looks otherwise.
    const std::vector<bool> lens = FirstVerbSymbol(mGame.LoadShot(0));
    const std::vector<bool> wayBack = FirstVerbSymbol(mGame.LoadShot(1));
    ASSERT_EQ(lens.size(), wayBack.size());
    int differing = 0;
    for(size_t i = 0; i < lens.size(); ++i)
    {
        differing += lens[i] != wayBack[i] ? 1 : 0;
    }
    EXPECT_GT(differing, 40) << "the way back shows the inspecting lens";
}

// The option bar's cameras section offers the cellar's named views; choosing one glides the
// camera there.
TEST_F(SampleScreensGLTest, TheCamerasSectionOffersTheRoomsViews)
{
    // The window (290 x 50) centred on the click, its "camera" button 124 in and 22 down; the
    // section below it holds the views door, corner and crate side by side, 91 wide.
    const CommandResult result = mGame.Run("2 mouse 320 240\n"
                                           "3 rclick 320 240\n"
                                           "7 click 310 248\n"
                                           "10 shot\n"
                                           "11 click 319 280\n"
                                           "12 idle\n"
                                           "40 print camera\n"
                                           "41 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("script: camera -180.0 150.0 -180.0\n"), std::string::npos) << result.output;
    // Three panels with their names under the window.
    const SampleShot section = mGame.LoadShot(0);
    const auto ink = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    for(int left : { 179, 274, 369 })
    {
        SCOPED_TRACE(left);
        EXPECT_GT(section.Count(left, 269, left + 91, 291, ink), 20) << "no name on the panel";
    }
}
