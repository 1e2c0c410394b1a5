#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../../sample/ComputerArt.h"
#include "SampleComputerLeg.h"
#include "SampleGameRun.h"

// The sample game's computer, used through the real executable as a player would: the
// laptop in the cellar, mail, the web search, the scanner and the picture analysis, and
// the way back to the cellar.
namespace
{
    std::function<bool(int, int, int)> Near(const uint8_t (&c)[3], int tolerance = 8) { return NearColour(c, tolerance); }
    bool IsBlack(int r, int g, int b) { return r < 12 && g < 12 && b < 12; }
    // The computer's white text.
    bool IsText(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
    // A web page's links.
    bool IsLink(int r, int g, int b) { return b > 220 && g > 160 && g < 220 && r < 150; }
    bool IsBrass(int r, int g, int b) { return r > 180 && g > 140 && b < 110; }
    bool IsWood(int r, int g, int b) { return r > 80 && r > b + 40 && g > b; }
    // The laptop's green screen, in the cellar's light.
    bool IsLaptopScreen(int r, int g, int b) { return g > 70 && g > r + 40 && g > b + 30; }

    class SampleComputerGLTest : public SampleGameGLTestBase { };
}

TEST_F(SampleComputerGLTest, EddaReadsMailSearchesScansAndAnalysesTheKeyThenTheCellarComesBack)
{
    const SampleScriptLeg leg = SampleComputerLeg::UseTheComputer(6, 0);
    ASSERT_EQ(leg.shots.size(), 5u);
    const CommandResult result = mGame.Run("2 print flag " + std::string(SampleComputerLeg::kPageFlag) + "\n"
                                     "3 action KEY PICKUP\n"
                                     "4 idle\n" +
                                     leg.text + std::to_string(leg.nextFrame) + " print inventory\n" +
                                     std::to_string(leg.nextFrame + 1) + " quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    // Not seen before the page; seen after it, and the photograph analysed; the player back
    // in the cellar as Rowan, with the key he lent Edda.
    const std::string pageFlag = "script: flag " + std::string(SampleComputerLeg::kPageFlag);
    EXPECT_NE(out.find(pageFlag + " = 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find(pageFlag + " = 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("script: flag " + std::string(SampleComputerLeg::kAnalysisFlag) + " = 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("script: location CSE\n"), std::string::npos) << out;
    EXPECT_NE(out.find("script: inventory ROWAN: BRASS_KEY "), std::string::npos) << out;
    // Every text, picture, sound, script and dialogue line the computer asks for is there.
    ExpectNoFaults(out);

    // The desk: its eight buttons in a row along the top over the desk's blue-grey.
    const SampleShot desk = mGame.LoadShot(leg.shots[0]);
    ASSERT_EQ(desk.width, 640u);
    EXPECT_GT(desk.Count(0, 200, 640, 430, Near(ComputerArt::kDesk)), 640 * 230 * 3 / 4);
    for(int button = 0; button < 8; ++button)
    {
        const int x = 5 + 79 * button;
        EXPECT_GT(desk.Count(x + 2, 26, x + 74, 52, Near(ComputerArt::kMainButton)), 72 * 26 / 2) << "button " << button;
        EXPECT_GT(desk.Count(x + 2, 26, x + 74, 52, IsText), 20) << "button " << button << " has no word";
    }
    // The desk's name lies in the middle, clear of the rows where the scanner's inventory
    // lays its items (90 pixels down and the rows below).
    EXPECT_EQ(desk.Count(60, 85, 580, 200, Near(ComputerArt::kDeskTitle)), 0);
    EXPECT_GT(desk.Count(60, 240, 580, 320, Near(ComputerArt::kDeskTitle)), 500);

    // The letter: lines of white text on the reader's black, over the screens' background.
    const SampleShot letter = mGame.LoadShot(leg.shots[1]);
    EXPECT_GT(letter.Count(60, 165, 580, 385, IsBlack), 520 * 220 / 2);
    EXPECT_GT(letter.Count(60, 165, 580, 385, IsText), 800);
    EXPECT_GT(letter.Count(0, 100, 50, 400, Near(ComputerArt::kScreen)), 50 * 300 / 2);
    EXPECT_EQ(letter.Count(0, 200, 640, 430, Near(ComputerArt::kDesk)), 0);

    // The web page: its text and its link under the search bar.
    const SampleShot page = mGame.LoadShot(leg.shots[2]);
    EXPECT_GT(page.Count(60, 136, 580, 390, IsText), 1000);
    EXPECT_GT(page.Count(60, 136, 580, 390, IsLink), 60);

    // The analysis: the key's photograph (brass on velvet) at the top left, the result's
    // text in its box.
    const SampleShot analysis = mGame.LoadShot(leg.shots[3]);
    EXPECT_GT(analysis.Count(10, 50, 310, 250, Near(ComputerArt::kPhotoVelvet, 30)), 300 * 200 / 3);
    EXPECT_GT(analysis.Count(10, 50, 310, 250, IsBrass), 2000);
    EXPECT_GT(analysis.Count(196, 165, 444, 315, IsText), 600);

    // The cellar again: its wooden floor, the laptop's lit screen on the crate, no desk.
    const SampleShot cellar = mGame.LoadShot(leg.shots[4]);
    EXPECT_GT(cellar.Count(200, 400, 440, 470, IsWood), 240 * 70 * 8 / 10);
    EXPECT_GT(cellar.Count(400, 200, 480, 250, IsLaptopScreen), 1000);
    EXPECT_EQ(cellar.Count(0, 60, 640, 440, Near(ComputerArt::kDesk, 3)), 0);
}

// REPLY on each of the three letters has Edda say what she makes of it, in her voice and its
// caption: none of the lines is missing.
TEST_F(SampleComputerGLTest, EddaRepliesToEachLetter)
{
    mGame.CaptionsOn();
    constexpr const char* kMail = "122 39";
    constexpr const char* kFirstLetter = "280 190";
    constexpr const char* kReply = "307 406";
    constexpr const char* kNext = "150 406";
    SampleScriptWriter script("", 3);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Click(10, kMail);
    script.Click(8, kFirstLetter);
    for(int letter = 0; letter < 3; ++letter)
    {
        if(letter > 0)
        {
            script.Click(SampleComputerLeg::kFlashFrames, kNext);
        }
        script.Click(SampleComputerLeg::kFlashFrames, kReply);
        // Her line plays for a few seconds: its caption shows while it does.
        script.Line(SampleComputerLeg::kFlashFrames, "print captions");
        script.Line(1, "idle");
    }
    const CommandResult result = mGame.Run(script.Leg().text + std::to_string(script.Leg().nextFrame + 2) + " quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    EXPECT_EQ(out.find("Couldn't load"), std::string::npos) << out;
    for(const char* line : { "EDDA: I'll answer him once we know more.", "EDDA: Nobody answers a welcome letter. Let's get on.",
                             "EDDA: That one is from me, Rowan. Just don't be late." })
    {
        EXPECT_NE(out.find(std::string("script: caption ") + line + "\n"), std::string::npos) << line << "\n" << out;
    }
}
