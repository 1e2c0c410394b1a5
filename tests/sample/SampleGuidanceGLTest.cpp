#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../sample/GameScreenArt.h"
#include "../../sample/TravelArt.h"
#include "SampleGameRun.h"

// What the sample game tells a player who does not know it yet, through the real executable:
// the tooltips of the buttons, the help's pages, and on the travel map the dot that shows
// where Rowan is and the note on how to leave without riding.
namespace
{
    bool IsWhite(int r, int g, int b) { return r > 240 && g > 240 && b > 240; }
    // The tooltip's box ("DEFAULT.TIP").
    bool IsTooltipBox(int r, int g, int b) { return std::abs(r - 24) < 6 && std::abs(g - 28) < 6 && std::abs(b - 44) < 6; }
    // The player's dot on the travel map.
    bool IsDot(int r, int g, int b) { return r < 40 && g > 200 && b < 40; }

    // A tooltip near the pointer: its dark box with light letters in it.
    void ExpectTooltipNear(const SampleShot& shot, int x, int y, const char* what)
    {
        EXPECT_GT(shot.Count(x - 20, y - 70, x + 260, y + 70, IsTooltipBox), 400) << "no tooltip box on " << what;
        EXPECT_GT(shot.Count(x - 20, y - 70, x + 260, y + 70, IsWhite), 60) << "no tooltip text on " << what;
    }

    struct Rect
    {
        int x0;
        int y0;
        int x1;
        int y1;
    };

    // The most dot pixels any of the shots holds in the rectangle.
    int MostDots(const SampleGameRun& game, const std::vector<int>& shots, const Rect& r)
    {
        int most = 0;
        for(int shot : shots)
        {
            most = std::max(most, game.LoadShot(shot).Count(r.x0, r.y0, r.x1, r.y1, IsDot));
        }
        return most;
    }

    class SampleGuidanceGLTest : public SampleGameGLTestBase { };
}

// A button the pointer rests on says what it does: Play on the title, the inventory's I on
// the option bar, LOOK on the key's verb bar and the harbour's button on the travel map.
TEST_F(SampleGuidanceGLTest, ButtonsSayWhatTheyDo)
{
    const CommandResult result = mGame.RunFromTheTitle("t5 mouse 390 438\n"
                                                       "t70 shot\n"
                                                       "t71 key P\n"
                                                       "t101 speed 20\n"
                                                       "5 rclick 320 240\n"
                                                       "9 mouse 212 248\n"
                                                       "60 shot\n"
                                                       "61 key ESCAPE\n"
                                                       "70 mouse 497 462\n"
                                                       "71 click 497 462\n"
                                                       "76 mouse 477 462\n"
                                                       "126 shot\n"
                                                       "127 key ESCAPE\n"
                                                       "131 action CRATE LOOK\n"
                                                       "170 mouse 467 101\n"
                                                       "220 shot\n"
                                                       "221 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ExpectTooltipNear(mGame.LoadShot(0), 390, 438, "the title's Play");
    ExpectTooltipNear(mGame.LoadShot(1), 212, 248, "the option bar's inventory");
    ExpectTooltipNear(mGame.LoadShot(2), 477, 462, "the key's LOOK");
    ExpectTooltipNear(mGame.LoadShot(3), 467, 101, "the map's harbour");
}

// Help has a page each for the mouse, the keys and the camera, each with a column of controls
// and one of what they do; the next button turns the pages.
TEST_F(SampleGuidanceGLTest, HelpTellsTheControls)
{
    using namespace GameScreenArt;
    const int left = 320 - kHelpWidth / 2;
    const int top = 240 - kHelpHeight / 2;
    const std::string next = std::to_string(left + kHelpWidth - 30) + " " + std::to_string(top + kHelpButtonsTop + 10);
    const CommandResult result = mGame.Run("5 rclick 320 240\n"
                                           "9 click 358 248\n"
                                           "14 shot\n"
                                           "15 mouse " + next + "\n"
                                           "16 click " + next + "\n"
                                           "20 shot\n"
                                           "21 mouse " + next + "\n"
                                           "22 click " + next + "\n"
                                           "26 shot\n"
                                           "27 quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<int> controls;
    for(int page = 0; page < 3; ++page)
    {
        const SampleShot shot = mGame.LoadShot(page);
        const int rowsTop = top + kHelpRowsTop;
        const int rowsBottom = top + kHelpButtonsTop;
        const int column = shot.Count(left + 20, rowsTop, left + kHelpDoesLeft - 10, rowsBottom, IsWhite);
        EXPECT_GT(column, 150) << "page " << page << " lists no controls";
        EXPECT_GT(shot.Count(left + kHelpDoesLeft, rowsTop, left + kHelpWidth - 10, rowsBottom, IsWhite), 300)
            << "page " << page << " says nothing of what they do";
        controls.push_back(column);
    }
    // Three different pages.
    EXPECT_NE(controls[0], controls[1]);
    EXPECT_NE(controls[1], controls[2]);
}

// On the travel map the player's dot blinks beside the button of the place Rowan came from,
// clear of its name: the inn's from the inn, the lighthouse's after a ride there (a place
// the demo does not hold, which sends him back to the map). The note in the corner tells how
// to leave without riding.
TEST_F(SampleGuidanceGLTest, TheMapShowsWhereRowanIsAndTheWayBack)
{
    std::string script = "3 action CRATE LOOK\n";
    // The dot is on and off for half a second each. A frame counts 1/60 to 1/20 s, so eight
    // shots seven frames apart never jump over a half second that shows it, and span more
    // than one that does not, however fast the frames (twenty frames apart could alias with
    // the blink on slow frames and catch only the dark half).
    constexpr int kShots = 8;
    constexpr int kApart = 7;
    for(int k = 0; k < kShots; ++k)
    {
        script += std::to_string(40 + kApart * k) + " shot\n";
    }
    // The ride there and back loads a location: on a busy machine that takes a while.
    script += "121 click 474 75\n"
              "215 print location\n"
              "216 idle\n";
    for(int k = 0; k < kShots; ++k)
    {
        script += std::to_string(220 + kApart * k) + " shot\n";
    }
    script += "300 quit\n";
    const CommandResult result = mGame.Run(script);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_NE(result.output.find("script: location LHE\n"), std::string::npos) << result.output;

    std::vector<int> fromTheInn;
    std::vector<int> fromTheLight;
    for(int k = 0; k < kShots; ++k)
    {
        fromTheInn.push_back(k);
        fromTheLight.push_back(kShots + k);
    }
    // The inn's button spans (520, 4) to (560, 24); the lighthouse's (454, 65) to (494, 85).
    EXPECT_GT(MostDots(mGame, fromTheInn, { 530, 24, 550, 42 }), 10) << "no dot below the inn's button";
    EXPECT_EQ(MostDots(mGame, fromTheInn, { 520, 4, 560, 24 }), 0) << "the dot sits on the inn's name";
    EXPECT_GT(MostDots(mGame, fromTheLight, { 436, 65, 454, 85 }), 10) << "no dot beside the lighthouse's button";
    EXPECT_EQ(MostDots(mGame, fromTheLight, { 454, 65, 494, 85 }), 0) << "the dot sits on the lighthouse's name";
    EXPECT_EQ(MostDots(mGame, fromTheLight, { 420, 85, 520, 130 }), 0) << "the dot blinks at the harbour";

    // The note: its paper and the words on it.
    const SampleShot map = mGame.LoadShot(0);
    const TravelArt::NoteRect& note = TravelArt::kNote;
    const int area = (note.x1 - note.x0) * (note.y1 - note.y0);
    EXPECT_GT(map.Count(note.x0, note.y0, note.x1, note.y1, NearColour(TravelArt::kNotePaper, 8)), area / 2) << "no note";
    EXPECT_GT(map.Count(note.x0, note.y0, note.x1, note.y1, NearColour(TravelArt::kNoteInk, 8)), 400) << "nothing on the note";
    // The dot it explains is drawn in the colour of the player's dot.
    EXPECT_EQ(map.Count(note.x0 + 6, note.y0 + 6, note.x0 + 12, note.y0 + 12, IsDot), 36) << "the note's dot is not the player's";
}
