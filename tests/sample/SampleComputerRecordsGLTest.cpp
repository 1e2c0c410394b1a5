#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../../sample/ComputerRecordsArt.h"
#include "SampleComputerLeg.h"
#include "SampleComputerPlaces.h"
#include "SampleGameRun.h"

// The sample game's computer records, used through the real executable as a player would:
// Edda scans her print card and her rubbing of the standing stone, opens Denny's record in
// the suspects database and links the print to him, translates the rubbing from Latin and
// puts in its missing word, then makes identity cards with both photographs.
namespace
{
    using namespace SampleComputerPlaces;

    std::function<bool(int, int, int)> Near(const uint8_t (&c)[3], int tolerance = 10) { return NearColour(c, tolerance); }
    // The computer's white text.
    bool IsText(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

    // Window pixels (640 x 480, from the top-left).
    constexpr const char* kMakeIdButton = "518 39";
    // The print card and the rubbing in the inventory, after the key, the chart and the
    // compasses, and their LOOK buttons.
    constexpr const char* kPrintCard = "202 106";
    constexpr const char* kPrintCardLook = "162 106";
    constexpr const char* kRubbing = "244 106";
    constexpr const char* kRubbingLook = "204 106";
    // In the file list the rubbing under Texts and the print under Prints (the suspects
    // screen's list stands further left).
    constexpr const char* kSuspectsPrintFile = "74 209";
    constexpr const char* kTranslateRubbingFile = "108 151";
    // The translator's LATIN source, and the Yes of the missing word's question.
    constexpr const char* kFromLatin = "124 378";
    constexpr const char* kQuestionYes = "281 151";
    // The card maker's photograph of Edda, its Press menu with Newspaper, and Print.
    constexpr const char* kEddaPhoto = "167 274";
    constexpr const char* kPressMenu = "95 30";
    constexpr const char* kNewspaper = "110 44";
    constexpr const char* kPrintButton = "437 352";

    class SampleComputerRecordsGLTest : public SampleGameGLTestBase { };
}

TEST_F(SampleComputerRecordsGLTest, EddaLinksDennysPrintTranslatesTheStoneAndMakesCards)
{
    SampleScriptWriter script("3 action KEY PICKUP\n4 idle\n", 6);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Line(10, "idle");
    SampleComputerLeg::ScanWithAddData(script, kPrintCard, kPrintCardLook);
    SampleComputerLeg::ScanWithAddData(script, kRubbing, kRubbingLook);

    script.Click(4, kSuspectsButton);
    SampleComputerLeg::Choose(script, kFileMenu, kOpenFile);
    script.Click(SampleComputerLeg::kFlashFrames, kSuspectsPrintFile);
    SampleComputerLeg::Choose(script, kPeopleMenu, kDenny);
    // Edda's line on first seeing the suspects is waited for.
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    script.Line(2, "idle");
    // Shot 0: Denny's record, the print open beside it and not yet linked.
    script.Line(2, "shot");
    SampleComputerLeg::Choose(script, kMatchMenu, kLink);
    // Shot 1: the print linked: his fingerprint and the linked file show.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Line(1, "print flag NadiaSawSuspects");

    script.Click(1, SampleComputerLeg::kDeskButton);
    script.Click(SampleComputerLeg::kFlashFrames, kTranslateButton);
    SampleComputerLeg::Choose(script, kFileMenu, kOpenFile);
    script.Click(SampleComputerLeg::kFlashFrames, kTranslateRubbingFile);
    // Shot 2: the rubbing's Latin.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Click(1, kFromLatin);
    script.Click(SampleComputerLeg::kFlashFrames, kToEnglish);
    script.Click(SampleComputerLeg::kFlashFrames, kTranslateNow);
    // Shot 3: its English below, and the question about the missing word.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Line(1, "print flag ArcadiaTranslated");
    script.Click(1, kQuestionYes);
    script.Line(SampleComputerLeg::kFlashFrames, "type sum");
    script.Line(2, "key Return");
    script.Line(2, "idle");
    script.Line(2, "idle");
    // Shot 4: the completed line and its translation.
    script.Line(2, "shot");
    script.Line(1, "print flag ArcadiaComplete");

    script.Click(1, SampleComputerLeg::kDeskButton);
    script.Click(SampleComputerLeg::kFlashFrames, kMakeIdButton);
    // Shot 5: both photographs and Rowan's doctor's card.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Click(1, kEddaPhoto);
    SampleComputerLeg::Choose(script, kPressMenu, kNewspaper);
    // Shot 6: Edda's press card.
    script.Line(SampleComputerLeg::kFlashFrames, "shot");
    script.Click(1, kPrintButton);
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    script.Line(2, "idle");
    script.Line(1, "print inventory");
    script.Line(1, "print score");
    script.Line(1, "quit");

    const CommandResult result = mGame.Run(script.Text());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    EXPECT_NE(out.find("script: flag NadiaSawSuspects = 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("script: flag ArcadiaTranslated = 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("script: flag ArcadiaComplete = 1\n"), std::string::npos) << out;
    // Edda's lines: the suspects, the completed words, and no card printed outside its hour.
    for(const char* dialogue : { "02OC52ZPF1", "02OFS2ZPF5", "02O8G5FZ51" })
    {
        EXPECT_NE(out.find(std::string("StartDialogue(\"") + dialogue + "\""), std::string::npos) << dialogue << "\n" << out;
    }
    EXPECT_NE(out.find("script: inventory EDDA: BRASS_KEY COAST_CHART COMPASSES DENNYS_FINGERPRINT STONE_RUBBING "
                       "TAPE_RECORDING UNKNOWN_PRINT_2\n"),
              std::string::npos) << out;
    // The records score nothing: the sample's total stays.
    EXPECT_NE(out.find("script: score 5 of 15\n"), std::string::npos) << out;
    ExpectNoFaults(out);

    const auto card = Near(ComputerRecordsArt::kPrintCard);
    const auto ink = Near(ComputerRecordsArt::kPrintInk);
    // Denny's record (its window 181..613 x 92..417): his name, nationality and vehicle in
    // their fields, the print card in the preview on the left; no fingerprint in his box
    // (195..236 x 105..156) and no linked file (the first slot's picture 200..232 x 371..401).
    const SampleShot record = mGame.LoadShot(0);
    ASSERT_EQ(record.width, 640u);
    EXPECT_GT(record.Count(360, 103, 604, 120, IsText), 60) << "no name";
    EXPECT_GT(record.Count(360, 123, 604, 140, IsText), 40) << "no nationality";
    EXPECT_GT(record.Count(360, 143, 604, 160, IsText), 80) << "no vehicle";
    EXPECT_GT(record.Count(13, 110, 166, 258, card), 1000) << "no print in the preview";
    EXPECT_EQ(record.Count(195, 105, 236, 156, card), 0);
    EXPECT_EQ(record.Count(200, 371, 232, 401, card), 0);

    const SampleShot linked = mGame.LoadShot(1);
    EXPECT_GT(linked.Count(195, 105, 236, 156, card), 41 * 51 / 3) << "no fingerprint";
    EXPECT_GT(linked.Count(195, 105, 236, 156, ink), 200) << "no ridges";
    EXPECT_GT(linked.Count(200, 371, 232, 401, card), 100) << "no linked file";
    EXPECT_GT(linked.Count(182, 343, 250, 360, IsText), 30) << "no linked file's name";
    EXPECT_GT(linked.Count(360, 103, 604, 120, IsText), 60);

    // The translator's text (59..581 x 103..340): the heading and the two Latin lines at
    // the top, nothing under them; then the English under them and the question above.
    const SampleShot latin = mGame.LoadShot(2);
    EXPECT_GT(latin.Count(60, 150, 500, 180, IsText), 300) << "no Latin";
    EXPECT_EQ(latin.Count(60, 190, 575, 340, IsText), 0);
    const SampleShot english = mGame.LoadShot(3);
    EXPECT_GT(english.Count(60, 150, 260, 180, IsText), 300);
    EXPECT_GT(english.Count(60, 225, 500, 270, IsText), 500) << "no translation";
    EXPECT_GT(english.Count(192, 60, 467, 115, IsText), 300) << "no question";
    // The file's title (475..575 x 88..102) stays clear of it.
    EXPECT_GT(english.Count(476, 88, 575, 102, IsText), 20) << "the question covers the title";
    // Completed: scrolled down to the line with its word, its translation and the note.
    const SampleShot whole = mGame.LoadShot(4);
    EXPECT_GT(whole.Count(60, 290, 575, 340, IsText), 400) << "no completed translation";
    EXPECT_LT(whole.Count(192, 60, 467, 84, IsText), 10) << "a popup stayed";

    // The card maker: Rowan's photograph (133..201 x 149..229) above Edda's (234..314),
    // and the card (257..497 x 160..310) with Rowan on it, then Edda on a press card.
    const SampleShot photos = mGame.LoadShot(5);
    EXPECT_GT(photos.Count(133, 149, 201, 229, Near(ComputerRecordsArt::kMugshotWall)), 1500) << "no photograph of Rowan";
    EXPECT_GT(photos.Count(133, 149, 201, 229, Near(ComputerRecordsArt::kRowanCoat)), 300);
    EXPECT_GT(photos.Count(133, 234, 201, 314, Near(ComputerRecordsArt::kEddaDress)), 300) << "no photograph of Edda";
    EXPECT_GT(photos.Count(257, 160, 497, 310, Near(ComputerRecordsArt::kRowanCoat)), 200) << "Rowan is not on the card";
    EXPECT_EQ(photos.Count(257, 160, 497, 310, Near(ComputerRecordsArt::kEddaDress)), 0);
    EXPECT_EQ(photos.Count(257, 160, 497, 192, Near(ComputerRecordsArt::kPressBand)), 0);
    const SampleShot press = mGame.LoadShot(6);
    EXPECT_GT(press.Count(257, 160, 497, 310, Near(ComputerRecordsArt::kEddaDress)), 200) << "Edda is not on the card";
    EXPECT_EQ(press.Count(257, 160, 497, 310, Near(ComputerRecordsArt::kRowanCoat)), 0);
    EXPECT_GT(press.Count(257, 160, 497, 192, Near(ComputerRecordsArt::kPressBand)), 3000) << "not a press card";
    EXPECT_GT(press.Count(380, 100, 530, 116, IsText), 60) << "no card line";
}
