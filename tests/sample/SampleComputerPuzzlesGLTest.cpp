#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "../../sample/ComputerPuzzlesArt.h"
#include "BarnFile.h"
#include "WavWriter.h"
#include "SampleComputerLeg.h"
#include "SampleComputerPlaces.h"
#include "SampleGameRun.h"

// The sample game's later computer puzzles, used through the real executable as a player
// would: after the sunrise line Edda marks the chart's three old places, lays the circle
// over them and moves and sizes it until the analysis locks it and gives her the paper with
// its centre; and she plays the harbour master's tape, scans it and has the translator put
// its French into English.
namespace
{
    using namespace SampleComputerPlaces;

    std::function<bool(int, int, int)> Near(const uint8_t (&c)[3], int tolerance = 10) { return NearColour(c, tolerance); }
    // The map's layers: the player's points and shapes green, locked points and shapes blue.
    bool IsShapeGreen(int r, int g, int b) { return g > 200 && r < 80 && b < 80; }
    bool IsLockedBlue(int r, int g, int b) { return b > 200 && r < 60 && g < 60; }
    bool IsText(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
    // The chart's brown print of the places' names.
    constexpr uint8_t kInk[3] = { 96, 62, 36 };

    // Window pixels (640 x 480, from the top-left): the OK of the analysis's result, and
    // the Picture menu.
    constexpr const char* kResultOk = "320 281";
    constexpr const char* kPictureMenu = "178 30";
    // On the overview (its corner at 289, 83, a chart pixel to a screen pixel): the three
    // places of the circle.
    constexpr const char* kOverviewChapelRock = "390 151";
    constexpr const char* kOverviewGullIsle = "364 329";
    constexpr const char* kOverviewBeaconHill = "537 344";
    // The new circle: centre (439, 232), radius 50. A drag from its middle selects it and
    // moves it onto the three places' centre (458, 251), and one from its right side there
    // sizes it to their radius, 121.
    constexpr const char* kCircleMiddle = "439 232";
    constexpr const char* kCentre = "458 251";
    constexpr const char* kMovedCircleRight = "508 251";
    constexpr const char* kSizedCircleRight = "579 251";

    // The tape in the inventory, last after the print card and the rubbing, and its LOOK.
    constexpr const char* kTape = "286 106";
    constexpr const char* kTapeLook = "246 106";
    // The translator: the tape among the file list's tapes, and its FRENCH source.
    constexpr const char* kTranslateTapeFile = "108 135";
    constexpr const char* kFromFrench = "124 394";

    // The paper in the inventory after the print card, and its LOOK; the square among the
    // shapes, under the circle.
    constexpr const char* kPaper = "244 106";
    constexpr const char* kPaperLook = "204 106";
    constexpr const char* kSquareShape = "80 185";
    // The new square: centre (439, 232), side 100. A drag from its middle selects it and
    // moves it onto the circle's centre; one from its right side there takes that side out
    // by 71, to the circle's right side, so that the square is the circle's width, 242.
    constexpr const char* kMovedSquareRight = "508 251";
    constexpr const char* kSizedSquareRight = "579 251";

    class SampleComputerPuzzlesGLTest : public SampleGameGLTestBase { };

    // From the desk: the analysis screen with the first picture of its file list open.
    void OpenTheFirstPicture(SampleScriptWriter& script)
    {
        script.Click(4, kAnalyzeButton);
        script.Click(8, kFileMenu);
        script.Click(4, kOpenFile);
        script.Click(SampleComputerLeg::kFlashFrames, kFirstPicture);
    }

    // The map's points entered at the places on the overview, each centred in the detail.
    void MarkPlaces(SampleScriptWriter& script, std::initializer_list<const char*> places)
    {
        script.Click(SampleComputerLeg::kFlashFrames, kMapMenu);
        script.Click(4, kEnterPoints);
        for(const char* place : places)
        {
            script.Click(SampleComputerLeg::kFlashFrames, place);
            script.Click(4, kDetailMiddle);
        }
    }

    // Opens the scanned chart in the analysis and finds the sunrise line on it.
    void FindTheSunriseLine(SampleScriptWriter& script)
    {
        SampleComputerLeg::ScanWithAddData(script, kCompasses, kCompassesLook);
        SampleComputerLeg::ScanWithAddData(script, kChart, kChartLook);
        OpenTheFirstPicture(script);
        script.Click(SampleComputerLeg::kFlashFrames, kAnalyseButton);
        // The chart opens in the map views with no note to dismiss: nothing is placed yet.
        script.Line(SampleComputerLeg::kFlashFrames, "idle");
        MarkPlaces(script, { kOverviewLighthouse, kOverviewStone });
        script.Click(4, kAnalyseButton);
        script.Line(SampleComputerLeg::kFlashFrames, "idle");
        script.Line(2, "idle");
        script.Click(1, kResultOk);
    }

    // A drag on the overview: pressed at `from`, moved to `to` while held, let go there.
    void Drag(SampleScriptWriter& script, int after, const char* from, const char* to)
    {
        script.Line(after, std::string("mouse ") + from);
        script.Line(1, std::string("click ") + from + " 12");
        script.Line(4, std::string("mouse ") + to);
        script.Line(12, std::string("mouse ") + to);
    }

    // A drag that sizes the selected shape; the analysis's lines after it are waited out.
    void SizeTheShape(SampleScriptWriter& script, const char* from, const char* to)
    {
        Drag(script, 1, from, to);
        script.Line(2, "idle");
        script.Line(2, "idle");
    }

    // The circle laid over the overview from the Picture menu, selected and moved onto the
    // three places' centre.
    void LayTheCircle(SampleScriptWriter& script, int after)
    {
        script.Click(after, kPictureMenu);
        script.Click(4, kUseShape);
        script.Click(SampleComputerLeg::kFlashFrames, kCircleShape);
        Drag(script, SampleComputerLeg::kFlashFrames + 4, kCircleMiddle, kCentre);
    }

    constexpr std::initializer_list<const char*> kCirclePlaces = { kOverviewChapelRock, kOverviewGullIsle, kOverviewBeaconHill };

    // After the sunrise line: the three places marked, the circle laid over them, moved
    // onto their centre and sized to them; its lines are waited out.
    void LockTheCircle(SampleScriptWriter& script)
    {
        MarkPlaces(script, kCirclePlaces);
        LayTheCircle(script, 4);
        SizeTheShape(script, kMovedCircleRight, kSizedCircleRight);
    }
}

TEST_F(SampleComputerPuzzlesGLTest, EddaMarksTheThreePlacesAndLocksTheCircleThroughThem)
{
    SampleScriptWriter script("3 action KEY PICKUP\n4 idle\n", 6);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Line(10, "idle");
    FindTheSunriseLine(script);
    script.Line(1, "print flag Aquarius");

    MarkPlaces(script, kCirclePlaces);
    // Shot 0: the three places marked, the last one in the middle of the detail.
    script.Line(4, "shot");
    LayTheCircle(script, 1);
    // Shot 1: the circle moved onto the centre, not yet sized.
    script.Line(2, "shot");
    script.Line(1, "print flag Pisces");
    SizeTheShape(script, kMovedCircleRight, kSizedCircleRight);
    // Shot 2: the circle locked through the three places, and the analysis's note.
    script.Line(2, "shot");
    script.Line(1, "print flag Pisces");
    script.Line(1, "print flag LockedCircle");
    script.Line(1, "print inventory");
    script.Line(1, "print score");
    script.Line(1, "quit");

    const CommandResult result = mGame.Run(script.Text());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    EXPECT_NE(out.find("script: flag Aquarius = 1\n"), std::string::npos) << out;
    // The notes on the points placed stay off the player's terminal.
    EXPECT_EQ(out.find("Add pt at"), std::string::npos) << out;
    // Moved but not yet sized, the circle is not the one; sized, it locks, Edda says so in
    // two lines and gets the paper with its centre.
    const size_t unsized = out.find("script: flag Pisces = 0\n");
    const size_t locked = out.find("script: flag Pisces = 1\n");
    ASSERT_NE(unsized, std::string::npos) << out;
    ASSERT_NE(locked, std::string::npos) << out;
    EXPECT_LT(unsized, locked);
    EXPECT_NE(out.find("script: flag LockedCircle = 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("StartDialogue(\"02OAG2ZJU2\", 2)"), std::string::npos) << out;
    EXPECT_NE(out.find("script: inventory EDDA: BRASS_KEY COAST_CHART COMPASSES DENNYS_FINGERPRINT NADIA_COORDINATE_PAPER_1 "
                       "STONE_RUBBING TAPE_RECORDING UNKNOWN_PRINT_2\n"),
              std::string::npos) << out;
    // The circle scores nothing: the sample's total stays.
    EXPECT_NE(out.find("script: score 5 of 15\n"), std::string::npos) << out;
    ExpectNoFaults(out);

    const auto mark = Near(ComputerPuzzlesArt::kCircleMark, 16);
    // The overview's places (corner 289, 83): each painted mark with a green point on it;
    // the detail centred on Beacon Hill, its mark round the point in the middle.
    const int places[3][2] = { { 390, 151 }, { 364, 329 }, { 537, 344 } };
    const SampleShot marked = mGame.LoadShot(0);
    ASSERT_EQ(marked.width, 640u);
    for(const auto& place : places)
    {
        EXPECT_GT(marked.Count(place[0] - 6, place[1] - 6, place[0] + 7, place[1] + 7, mark), 2) << place[0] << " " << place[1];
        EXPECT_GT(marked.Count(place[0] - 6, place[1] - 6, place[0] + 7, place[1] + 7, IsShapeGreen), 1) << place[0] << " " << place[1];
    }
    EXPECT_GT(marked.Count(124, 225, 165, 266, mark), 100) << "no mark in the detail";
    EXPECT_GT(marked.Count(134, 235, 154, 255, IsShapeGreen), 4);
    // The name beside it, on the detail and on the overview.
    EXPECT_GT(marked.Count(170, 232, 280, 252, Near(kInk, 20)), 100) << "no name in the detail";

    // Moved: the selected circle black round the centre, radius 50, nothing locked yet.
    const SampleShot moved = mGame.LoadShot(1);
    auto isBlack = [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; };
    EXPECT_GT(moved.Count(404, 241, 412, 261, isBlack), 4) << "no circle's left side";
    EXPECT_GT(moved.Count(504, 241, 512, 261, isBlack), 4) << "no circle's right side";
    for(const auto& place : places)
    {
        EXPECT_GT(moved.Count(place[0] - 6, place[1] - 6, place[0] + 7, place[1] + 7, IsShapeGreen), 1) << place[0] << " " << place[1];
    }
    EXPECT_LT(moved.Count(330, 240, 345, 262, IsLockedBlue), 2);

    // Locked: a blue circle of radius 121 round (458, 251) through the three places, their
    // points locked blue, and the note (196..444 x 180..300) with the centre's position over the maps.
    const SampleShot done = mGame.LoadShot(2);
    EXPECT_GT(done.Count(537, 159, 551, 173, IsLockedBlue), 4) << "no locked circle's upper right";
    EXPECT_GT(done.Count(572, 240, 586, 262, IsLockedBlue), 4) << "no locked circle's right side";
    EXPECT_GT(done.Count(447, 365, 469, 379, IsLockedBlue), 4) << "no locked circle's bottom";
    for(const auto& place : places)
    {
        EXPECT_GT(done.Count(place[0] - 6, place[1] - 6, place[0] + 7, place[1] + 7, IsLockedBlue), 1) << place[0] << " " << place[1];
        EXPECT_EQ(done.Count(place[0] - 6, place[1] - 6, place[0] + 7, place[1] + 7, IsShapeGreen), 0) << place[0] << " " << place[1];
    }
    EXPECT_GT(done.Count(196, 180, 444, 280, IsText), 400) << "no note";
    EXPECT_GT(done.Count(196, 258, 444, 276, IsText), 100) << "no centre's position";
}

TEST_F(SampleComputerPuzzlesGLTest, EddaScansThePaperAsTheSquareAndSizesItRoundTheCircle)
{
    SampleScriptWriter script("3 action KEY PICKUP\n4 idle\n", 6);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Line(10, "idle");
    FindTheSunriseLine(script);
    LockTheCircle(script);
    script.Click(1, kResultOk);
    script.Click(SampleComputerLeg::kFlashFrames, SampleComputerLeg::kDeskButton);
    SampleComputerLeg::ScanWithAddData(script, kPaper, kPaperLook);
    OpenTheFirstPicture(script);
    // Shot 0: the chart again, with the locked circle.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Click(1, kPictureMenu);
    script.Click(4, kUseShape);
    // Shot 1: the shapes, the square under the circle.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Click(1, kSquareShape);
    // Shot 2: the new square, green, side 100.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    Drag(script, 5, kCircleMiddle, kCentre);
    // Shot 3: selected (black) and moved onto the circle's centre; not yet sized.
    script.Line(2, "shot");
    script.Line(1, "print flag Aries");
    SizeTheShape(script, kMovedSquareRight, kSizedSquareRight);
    // Shot 4: sized round the circle.
    script.Line(2, "shot");
    script.Line(1, "print flag Aries");
    script.Line(1, "print flag SizedSquare");
    script.Line(1, "print score");
    script.Line(1, "quit");

    const CommandResult result = mGame.Run(script.Text());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    EXPECT_NE(out.find("Playing NVC 'NADIA_COORDINATE_PAPER_1:LOOK:SCANNING'"), std::string::npos) << out;
    const size_t unsized = out.find("script: flag Aries = 0\n");
    const size_t sized = out.find("script: flag Aries = 1\n");
    ASSERT_NE(unsized, std::string::npos) << out;
    ASSERT_NE(sized, std::string::npos) << out;
    EXPECT_LT(unsized, sized);
    EXPECT_NE(out.find("script: flag SizedSquare = 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("StartDialogue(\"02O7E2ZIS1\", 1)"), std::string::npos) << out;
    // The square scores nothing: the sample's total stays.
    EXPECT_NE(out.find("script: score 5 of 15\n"), std::string::npos) << out;
    ExpectNoFaults(out);

    auto isBlack = [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; };
    // The reopened chart keeps the circle locked round (458, 251).
    const SampleShot chart = mGame.LoadShot(0);
    ASSERT_EQ(chart.width, 640u);
    EXPECT_GT(chart.Count(572, 240, 586, 262, IsLockedBlue), 4) << "no locked circle";
    // The shapes window: the square's green outline, its middle empty.
    const SampleShot shapes = mGame.LoadShot(1);
    auto isPictureGreen = [](int r, int g, int b) { return g > 200 && r < 120 && b < 140; };
    EXPECT_GT(shapes.Count(50, 155, 110, 215, isPictureGreen), 300) << "no square among the shapes";
    EXPECT_EQ(shapes.Count(65, 170, 95, 200, isPictureGreen), 0);
    // The new square (389..489 x 182..282) green; moved (408..508 x 201..301) and selected,
    // black; sized (336..580 x 129..373) round the circle.
    const SampleShot added = mGame.LoadShot(2);
    EXPECT_GT(added.Count(386, 200, 393, 260, IsShapeGreen), 20) << "no square's left side";
    EXPECT_GT(added.Count(486, 200, 493, 260, IsShapeGreen), 20) << "no square's right side";
    const SampleShot moved = mGame.LoadShot(3);
    EXPECT_GT(moved.Count(405, 220, 412, 280, isBlack), 20) << "no moved square's left side";
    EXPECT_GT(moved.Count(420, 298, 490, 305, isBlack), 20) << "no moved square's bottom";
    EXPECT_EQ(moved.Count(386, 200, 393, 260, IsShapeGreen), 0);
    const SampleShot done = mGame.LoadShot(4);
    EXPECT_GT(done.Count(333, 195, 340, 230, isBlack), 20) << "no sized square's left side";
    EXPECT_GT(done.Count(577, 195, 584, 230, isBlack), 20) << "no sized square's right side";
    EXPECT_GT(done.Count(400, 370, 520, 377, isBlack), 60) << "no sized square's bottom";
    EXPECT_EQ(done.Count(405, 220, 412, 280, isBlack), 0) << "the small square stayed";
    EXPECT_GT(done.Count(572, 240, 586, 262, IsLockedBlue), 2) << "the circle went";
}

TEST_F(SampleComputerPuzzlesGLTest, TheHarbourTapeIsARecordingInTheGamesData)
{
    // The recording is spoken at build time; it lasts as long as its three sentences.
    BarnFile archive(SampleGameRun::BuiltArchive().string(), 0);
    ASSERT_TRUE(archive.GetError().empty()) << archive.GetError();
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes(archive.CreateAssetBuffer("TAPEHARBOUR.WAV", size));
    ASSERT_NE(bytes, nullptr);
    const DecodedWav tape = ReadPcm16Wav(std::vector<uint8_t>(bytes.get(), bytes.get() + size));
    ASSERT_GT(tape.sampleRate, 0);
    ASSERT_EQ(tape.channels, 1);
    const double seconds = static_cast<double>(tape.samples.size()) / tape.sampleRate;
    EXPECT_GT(seconds, 4.0);
    EXPECT_LT(seconds, 20.0);
    size_t loud = 0;
    for(int16_t sample : tape.samples)
    {
        loud += std::abs(sample) > 2000 ? 1 : 0;
    }
    EXPECT_GT(loud, tape.samples.size() / 20) << "the tape is silent";
}

TEST_F(SampleComputerPuzzlesGLTest, EddaPlaysTheHarbourTapeScansItAndTranslatesItFromFrench)
{
    SampleScriptWriter script("3 action KEY PICKUP\n4 idle\n", 6);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Line(10, "idle");
    // Looked at, the tape plays to its end; the frames wait for it.
    script.Line(1, "action TAPE_RECORDING LOOK");
    script.Line(1, "idle");
    script.Line(1, "print flag UsingScanner");
    // Add Data opens the inventory: shot 0, the tape last in it. Looked at now, it scans.
    script.Click(SampleComputerLeg::kFlashFrames, SampleComputerLeg::kAddDataButton);
    script.Line(2, "idle");
    script.Line(2, "shot");
    script.Click(2, kTape);
    script.Click(4, kTapeLook);
    for(int i = 0; i < 4; ++i)
    {
        script.Line(2, "idle");
    }
    script.Click(4, kTranslateButton);
    SampleComputerLeg::Choose(script, kFileMenu, kOpenFile);
    // Shot 1: the file list with the tape under Sound.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Click(1, kTranslateTapeFile);
    // Shot 2: what the computer hears on the tape, in French.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Click(1, kFromFrench);
    script.Click(SampleComputerLeg::kFlashFrames, kToEnglish);
    script.Click(SampleComputerLeg::kFlashFrames, kTranslateNow);
    // Shot 3: its English below.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Line(1, "print flag TranslatedAubricTape");
    script.Line(1, "print inventory");
    script.Line(1, "print score");
    script.Line(1, "quit");

    const CommandResult result = mGame.Run(script.Text());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    const size_t played = out.find("Playing NVC 'TAPE_RECORDING:LOOK:PLAYING'");
    const size_t scanned = out.find("Playing NVC 'TAPE_RECORDING:LOOK:SCANNING'");
    ASSERT_NE(played, std::string::npos) << out;
    ASSERT_NE(scanned, std::string::npos) << out;
    EXPECT_LT(played, scanned);
    EXPECT_NE(out.find("script: flag UsingScanner = 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("script: flag TranslatedAubricTape = 1\n"), std::string::npos) << out;
    // The tape stays with Edda; neither scanning nor translating it scores.
    EXPECT_NE(out.find("script: inventory EDDA: BRASS_KEY COAST_CHART COMPASSES DENNYS_FINGERPRINT STONE_RUBBING "
                       "TAPE_RECORDING UNKNOWN_PRINT_2\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("script: score 5 of 15\n"), std::string::npos) << out;
    ExpectNoFaults(out);

    // The inventory: the cassette's grey case at the end of the row, after the rubbing.
    const SampleShot inventory = mGame.LoadShot(0);
    ASSERT_EQ(inventory.width, 640u);
    EXPECT_GT(inventory.Count(270, 90, 302, 122, Near(ComputerPuzzlesArt::kTapeCase, 6)), 150) << "no tape";
    // The file list (41..193 x 67..415): the tape's name under Sound.
    const SampleShot files = mGame.LoadShot(1);
    EXPECT_GT(files.Count(60, 129, 160, 141, IsText), 60) << "no tape in the list";
    // The translator's text (59..581 x 103..340): the heading and the three French lines,
    // nothing below; then the English under them.
    const SampleShot french = mGame.LoadShot(2);
    EXPECT_GT(french.Count(60, 118, 300, 133, IsText), 100) << "no heading";
    EXPECT_GT(french.Count(60, 150, 500, 195, IsText), 600) << "no French";
    EXPECT_EQ(french.Count(60, 205, 575, 340, IsText), 0);
    const SampleShot english = mGame.LoadShot(3);
    EXPECT_GT(english.Count(60, 150, 500, 195, IsText), 600);
    EXPECT_GT(english.Count(60, 210, 300, 225, IsText), 100) << "no From French line";
    EXPECT_GT(english.Count(60, 240, 500, 285, IsText), 600) << "no translation";
}
