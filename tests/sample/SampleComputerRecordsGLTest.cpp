#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../../sample/ComputerRecordsArt.h"
#include "SampleGameRun.h"

// The sample game's computer records, used through the real executable as a player would:
// Edda scans her print card and her rubbing of the standing stone, opens Denny's record in
// the suspects database and links the print to him, translates the rubbing from Latin and
// puts in its missing word, then makes identity cards with both photographs.
namespace
{
    std::function<bool(int, int, int)> Near(const uint8_t (&c)[3], int tolerance = 10)
    {
        return [&c, tolerance](int r, int g, int b) {
            return std::abs(r - c[0]) <= tolerance && std::abs(g - c[1]) <= tolerance && std::abs(b - c[2]) <= tolerance;
        };
    }
    // The computer's white text.
    bool IsText(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

    // Window pixels (640 x 480, from the top-left).
    constexpr const char* kLaptop = "437 232";
    constexpr const char* kLaptopPickup = "447 232";
    constexpr const char* kTranslateButton = "358 39";
    constexpr const char* kAddDataButton = "438 39";
    constexpr const char* kMakeIdButton = "518 39";
    constexpr const char* kSuspectsButton = "598 39";
    constexpr const char* kDeskButton = "582 461";
    // The print card and the rubbing in the inventory, after the key, the chart and the
    // compasses, and their LOOK buttons.
    constexpr const char* kPrintCard = "202 106";
    constexpr const char* kPrintCardLook = "162 106";
    constexpr const char* kRubbing = "244 106";
    constexpr const char* kRubbingLook = "204 106";
    // Every screen's File menu and its Open file entry; in the file list the rubbing under
    // Texts and the print under Prints (the suspects screen's list stands further left).
    constexpr const char* kFileMenu = "38 30";
    constexpr const char* kOpenFile = "60 44";
    constexpr const char* kSuspectsPrintFile = "74 209";
    constexpr const char* kTranslateRubbingFile = "108 151";
    // The suspects screen's People menu with Denny, its eighth entry, and Match with Link.
    constexpr const char* kPeopleMenu = "86 30";
    constexpr const char* kDenny = "100 142";
    constexpr const char* kMatchMenu = "153 30";
    constexpr const char* kLink = "170 44";
    // The translator's LATIN source, ENGLISH target and Translate buttons, the Yes of the
    // missing word's question.
    constexpr const char* kFromLatin = "124 378";
    constexpr const char* kToEnglish = "239 362";
    constexpr const char* kTranslateNow = "417 382";
    constexpr const char* kQuestionYes = "359 151";
    // The card maker's photograph of Edda, its Press menu with Newspaper, and Print.
    constexpr const char* kEddaPhoto = "167 274";
    constexpr const char* kPressMenu = "95 30";
    constexpr const char* kNewspaper = "110 44";
    constexpr const char* kPrintButton = "437 352";
    // The computer's own buttons answer a press after a short flash.
    constexpr int kFlashFrames = 40;

    class SampleComputerRecordsGLTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if(std::getenv("DISPLAY") == nullptr)
            {
                GTEST_SKIP() << "needs an X display (run under xvfb-run)";
            }
            std::string error;
            ASSERT_TRUE(mGame.Prepare(error)) << error;
        }

        SampleGameRun mGame;
    };
}

TEST_F(SampleComputerRecordsGLTest, EddaLinksDennysPrintTranslatesTheStoneAndMakesCards)
{
    std::string script = "3 action KEY PICKUP\n4 idle\n";
    int at = 6;
    auto line = [&script, &at](int after, const std::string& command) {
        at += after;
        script += std::to_string(at) + " " + command + "\n";
    };
    // Hovered first, then pressed: a button answers the press it was under the pointer for.
    auto click = [&line](int after, const char* where) {
        line(after, std::string("mouse ") + where);
        line(1, std::string("click ") + where);
    };
    auto choose = [&line, &click](const char* menu, const char* choice) {
        line(kFlashFrames, std::string("mouse ") + menu);
        click(4, choice);
    };
    auto scan = [&line, &click](const char* item, const char* look) {
        click(kFlashFrames, kAddDataButton);
        line(2, "idle");
        click(2, item);
        click(4, look);
        for(int i = 0; i < 4; ++i)
        {
            line(2, "idle");
        }
    };
    click(0, kLaptop);
    click(4, kLaptopPickup);
    line(10, "idle");
    scan(kPrintCard, kPrintCardLook);
    scan(kRubbing, kRubbingLook);

    click(4, kSuspectsButton);
    choose(kFileMenu, kOpenFile);
    click(kFlashFrames, kSuspectsPrintFile);
    choose(kPeopleMenu, kDenny);
    // Edda's line on first seeing the suspects is waited for.
    line(kFlashFrames, "idle");
    line(2, "idle");
    // Shot 0: Denny's record, the print open beside it and not yet linked.
    line(2, "shot");
    choose(kMatchMenu, kLink);
    // Shot 1: the print linked: his fingerprint and the linked file show.
    line(kFlashFrames, "shot");
    line(1, "print flag NadiaSawSuspects");

    click(1, kDeskButton);
    click(kFlashFrames, kTranslateButton);
    choose(kFileMenu, kOpenFile);
    click(kFlashFrames, kTranslateRubbingFile);
    // Shot 2: the rubbing's Latin.
    line(kFlashFrames, "shot");
    click(1, kFromLatin);
    click(kFlashFrames, kToEnglish);
    click(kFlashFrames, kTranslateNow);
    // Shot 3: its English below, and the question about the missing word.
    line(kFlashFrames, "shot");
    line(1, "print flag ArcadiaTranslated");
    click(1, kQuestionYes);
    line(kFlashFrames, "type sum");
    line(2, "key Return");
    line(2, "idle");
    line(2, "idle");
    // Shot 4: the completed line and its translation.
    line(2, "shot");
    line(1, "print flag ArcadiaComplete");

    click(1, kDeskButton);
    click(kFlashFrames, kMakeIdButton);
    // Shot 5: both photographs and Rowan's doctor's card.
    line(kFlashFrames, "shot");
    click(1, kEddaPhoto);
    choose(kPressMenu, kNewspaper);
    // Shot 6: Edda's press card.
    line(kFlashFrames, "shot");
    click(1, kPrintButton);
    line(kFlashFrames, "idle");
    line(2, "idle");
    line(1, "print inventory");
    line(1, "print score");
    line(1, "quit");

    const CommandResult result = mGame.Run(script);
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
    EXPECT_NE(out.find("script: inventory EDDA: BRASS_KEY COAST_CHART COMPASSES DENNYS_FINGERPRINT STONE_RUBBING\n"),
              std::string::npos) << out;
    // The records score nothing: the sample's total stays.
    EXPECT_NE(out.find("script: score 5 of 15\n"), std::string::npos) << out;
    for(const char* fault : { "Error", "Failed", "Could not", "Couldn't", "not found", "Illegal" })
    {
        EXPECT_EQ(out.find(fault), std::string::npos) << fault << "\n" << out;
    }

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
    EXPECT_GT(english.Count(270, 60, 545, 115, IsText), 300) << "no question";
    // Completed: scrolled down to the line with its word, its translation and the note.
    const SampleShot whole = mGame.LoadShot(4);
    EXPECT_GT(whole.Count(60, 290, 575, 340, IsText), 400) << "no completed translation";
    EXPECT_LT(whole.Count(270, 60, 545, 84, IsText), 10) << "a popup stayed";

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
