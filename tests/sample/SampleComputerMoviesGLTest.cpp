#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../../sample/ComputerMoviesArt.h"
#include "../../sample/ComputerRecordsArt.h"
#include "SampleComputerLeg.h"
#include "SampleComputerPlaces.h"
#include "SampleGameRun.h"

// The sample game's computer movies, through the real executable as a player would: Edda
// enlarges the brass key's mark in the analysis screen (the movie closes in on it, the
// close-up and the line under the mark follow), then links Denny's print to him in the
// suspects screen and runs the match analysis of the print from the lighthouse door: the
// scanning movie, the comparison with Denny's print, and no match.
namespace
{
    using namespace SampleComputerPlaces;

    std::function<bool(int, int, int)> Near(const uint8_t (&c)[3], int tolerance = 24) { return NearColour(c, tolerance); }
    // The computer's white text, and the green of the match window's status.
    bool IsText(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
    bool IsStatusGreen(int r, int g, int b) { return g > 150 && r < 150 && b < 150; }

    // Window pixels (640 x 480, from the top-left).
    // The brass key, the print card of Denny's glass and the door print (last, after the
    // tape) in the inventory, with their LOOK buttons.
    constexpr const char* kKey = "76 106";
    constexpr const char* kKeyLook = "60 106";
    constexpr const char* kDennyCard = "202 106";
    constexpr const char* kDennyCardLook = "162 106";
    constexpr const char* kDoorPrint = "328 106";
    constexpr const char* kDoorPrintLook = "288 106";
    // The two prints in the suspects screen's file list.
    constexpr const char* kDennyFile = "74 209";
    constexpr const char* kDoorPrintFile = "74 225";
    // The analysis: its result's OK, the Picture menu's Enlarge, the Yes of the close-up's
    // question and the OK of the line.
    constexpr const char* kResultOk = "320 303";
    constexpr const char* kPictureMenu = "180 30";
    constexpr const char* kEnlarge = "200 72";
    constexpr const char* kCloseUpYes = "401 257";
    constexpr const char* kVerseOk = "320 273";
    // The suspects: Match's Match prints.
    constexpr const char* kMatchPrints = "170 85";

    // The match window's print box, status, suspect's name and its Link and Close buttons.
    constexpr int kBox[4] = { 284, 211, 329, 266 };
    constexpr int kStatus[4] = { 350, 210, 518, 226 };
    constexpr int kSuspectName[4] = { 350, 232, 518, 256 };
    constexpr int kLinkButton[4] = { 277, 311, 387, 323 };
    constexpr int kCloseButton[4] = { 409, 311, 519, 323 };

    int Count(const SampleShot& shot, const int (&r)[4], const std::function<bool(int, int, int)>& test)
    {
        return shot.Count(r[0], r[1], r[2], r[3], test);
    }

    // The leftmost column of the rectangle with a pixel for which the test holds, or INT_MAX.
    int LeftmostColumn(const SampleShot& shot, const int (&r)[4], const std::function<bool(int, int, int)>& test)
    {
        for(int x = r[0]; x < r[2]; ++x)
        {
            if(shot.Count(x, r[1], x + 1, r[3], test) > 0)
            {
                return x;
            }
        }
        return INT_MAX;
    }

    class SampleComputerMoviesGLTest : public SampleGameGLTestBase { };
}

TEST_F(SampleComputerMoviesGLTest, EddaEnlargesTheKeysMarkAndMatchesTheDoorPrintAgainstDennys)
{
    SampleScriptWriter script("3 action KEY PICKUP\n4 idle\n", 6);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Line(10, "idle");

    // The key's photograph analysed, then its mark enlarged.
    SampleComputerLeg::ScanWithAddData(script, kKey, kKeyLook);
    script.Click(4, kAnalyzeButton);
    SampleComputerLeg::Choose(script, kFileMenu, kOpenFile);
    script.Click(SampleComputerLeg::kFlashFrames, kFirstPicture);
    script.Click(SampleComputerLeg::kFlashFrames, kAnalyseButton);
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    script.Line(2, "idle");
    script.Shot(2);  // 0: the photograph with the result
    script.Click(1, kResultOk);
    SampleComputerLeg::Choose(script, kPictureMenu, kEnlarge);
    // A second at most 60 frames a second: the four-second movie is under way.
    script.Shot(30);  // 1: the movie
    // The player is held until the movie ends and the close-up comes.
    script.Line(2, "idle");
    script.Line(2, "idle");
    script.Shot(2);  // 2: the close-up and its question
    script.Click(1, kCloseUpYes);
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    script.Line(2, "idle");
    script.Line(2, "idle");
    script.Shot(2);  // 3: the line under the mark
    script.Click(1, kVerseOk);
    script.Click(SampleComputerLeg::kFlashFrames, SampleComputerLeg::kDeskButton);

    // Both prints scanned; Denny's linked to him.
    SampleComputerLeg::ScanWithAddData(script, kDoorPrint, kDoorPrintLook);
    SampleComputerLeg::ScanWithAddData(script, kDennyCard, kDennyCardLook);
    script.Click(4, kSuspectsButton);
    SampleComputerLeg::Choose(script, kFileMenu, kOpenFile);
    script.Click(SampleComputerLeg::kFlashFrames, kDennyFile);
    SampleComputerLeg::Choose(script, kPeopleMenu, kDenny);
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    script.Line(2, "idle");
    SampleComputerLeg::Choose(script, kMatchMenu, kLink);
    script.Shot(SampleComputerLeg::kFlashFrames);  // 4: Denny's print linked

    // The door print opened and matched: shots every 20 frames through the working sound,
    // the scanning movie and the comparison, then the result once the player is let go.
    SampleComputerLeg::Choose(script, kFileMenu, kOpenFile);
    script.Click(SampleComputerLeg::kFlashFrames, kDoorPrintFile);
    SampleComputerLeg::Choose(script, kMatchMenu, kMatchPrints);
    constexpr int kFirstRunningShot = 5;
    constexpr int kRunningShots = 22;
    for(int i = 0; i < kRunningShots; ++i)
    {
        script.Shot(20);
    }
    script.Line(2, "idle");
    script.Line(2, "idle");
    script.Shot(2);  // the result
    const int resultShot = kFirstRunningShot + kRunningShots;
    script.Line(1, "print flag MatchedSorrel");
    script.Line(1, "print score");
    script.Line(1, "quit");

    const CommandResult result = mGame.Run(script.Text());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    // Edda reads the line under the mark; the door print is not Denny's, so nothing is
    // matched and the sample's total stays.
    EXPECT_NE(out.find("StartDialogue(\"02OCB2ZQ35\""), std::string::npos) << out;
    EXPECT_NE(out.find("script: flag MatchedSorrel = 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("script: score 10 of 15\n"), std::string::npos) << out;
    ExpectNoFaults(out);

    // The photograph (10..310 x 50..250) has no sight on it; the movie over it does, and
    // once it has ended the close-up of the mark stands in the question's popup.
    const auto sight = Near(ComputerMoviesArt::kZoomSight);
    const SampleShot photo = mGame.LoadShot(0);
    ASSERT_EQ(photo.width, 640u);
    EXPECT_EQ(photo.Count(10, 50, 310, 250, sight), 0);
    const SampleShot movie = mGame.LoadShot(1);
    EXPECT_GT(movie.Count(10, 50, 310, 250, sight), 400) << "no movie over the photograph";
    EXPECT_EQ(movie.Count(0, 250, 640, 480, sight), 0);
    const SampleShot closeUp = mGame.LoadShot(2);
    EXPECT_EQ(closeUp.Count(10, 50, 310, 250, sight), 0) << "the movie stayed";
    // The close-up's band (331..569 x 146..214) where it stands right of the photograph,
    // which keeps the whole key in sight: the bow and the shaft (118..270 x 142..158).
    const auto band = Near(ComputerMoviesArt::kCloseUpBrass, 12);
    EXPECT_GT(closeUp.Count(331, 146, 569, 214, band), 200 * 50) << "no close-up";
    constexpr uint8_t kKeyBrass[3] = { 225, 185, 70 };
    EXPECT_GT(closeUp.Count(130, 144, 260, 156, Near(kKeyBrass, 16)), 130 * 10) << "no key's shaft";
    EXPECT_GT(closeUp.Count(321, 218, 579, 250, IsText), 150) << "no question";
    // Before Yes the line under the mark cannot be read: no lettering ink below the rule.
    EXPECT_EQ(closeUp.Count(336, 183, 564, 210, Near(ComputerMoviesArt::kCloseUpInk, 12)), 0) << "the line shows before Yes";
    EXPECT_GT(closeUp.Count(336, 150, 564, 175, Near(ComputerMoviesArt::kCloseUpInk, 12)), 100) << "no maker's mark";
    const SampleShot verse = mGame.LoadShot(3);
    EXPECT_GT(verse.Count(196, 193, 444, 287, IsText), 400) << "no line under the mark";
    EXPECT_EQ(verse.Count(331, 146, 569, 214, band), 0) << "the close-up stayed";

    // Denny's fingerprint in his record's box (195..236 x 105..156) once linked.
    const SampleShot linked = mGame.LoadShot(4);
    EXPECT_GT(linked.Count(195, 105, 236, 156, Near(ComputerRecordsArt::kPrintCard, 10)), 41 * 51 / 3) << "Denny's print is not linked";

    // While the analysis runs: the door print shows in the match window's box and both
    // buttons are greyed; the scanning movie's bar passes over the print; then Denny is
    // compared, his name under the status, the print's marks ringed in the box.
    const auto ink = Near(ComputerMoviesArt::kDoorPrintInk);
    const auto bar = Near(ComputerMoviesArt::kScanBar);
    const auto marks = Near(ComputerMoviesArt::kCompareMark, 30);
    int barShots = 0;
    int dennyShots = 0;
    int firstStatusColumn = INT_MAX;
    for(int i = 0; i < kRunningShots; ++i)
    {
        const SampleShot shot = mGame.LoadShot(kFirstRunningShot + i);
        const bool scanning = Count(shot, kBox, bar) > 60;
        const bool comparing = Count(shot, kSuspectName, IsText) > 40;
        barShots += scanning ? 1 : 0;
        if(comparing)
        {
            ++dennyShots;
            EXPECT_GT(Count(shot, kBox, marks), 40) << "shot " << i;
        }
        if(scanning || comparing)
        {
            EXPECT_GT(Count(shot, kBox, ink), 150) << "shot " << i;
            EXPECT_EQ(Count(shot, kCloseButton, IsText), 0) << "Close pressable while running, shot " << i;
            EXPECT_EQ(Count(shot, kLinkButton, IsText), 0) << "shot " << i;
            firstStatusColumn = std::min(firstStatusColumn, LeftmostColumn(shot, kStatus, IsStatusGreen));
        }
    }
    EXPECT_GT(barShots, 0) << "no scanning movie";
    EXPECT_GT(dennyShots, 0) << "Denny's print was not compared";

    // The result: "No match." (wider than the running texts), no name, the door print back
    // in the box without the comparison's marks; Close can be pressed, Link cannot.
    const SampleShot done = mGame.LoadShot(resultShot);
    EXPECT_EQ(Count(done, kBox, bar), 0);
    EXPECT_EQ(Count(done, kBox, marks), 0) << "the compare picture stayed";
    EXPECT_GT(Count(done, kBox, ink), 150) << "no door print";
    EXPECT_EQ(Count(done, kSuspectName, IsText), 0);
    EXPECT_GT(Count(done, kStatus, IsStatusGreen), 60) << "no result";
    EXPECT_LT(LeftmostColumn(done, kStatus, IsStatusGreen) + 4, firstStatusColumn) << "not the result's text";
    EXPECT_GT(Count(done, kCloseButton, IsText), 40) << "Close cannot be pressed";
    EXPECT_EQ(Count(done, kLinkButton, IsText), 0);
}
