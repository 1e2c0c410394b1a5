#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "../../sample/ComputerMoviesArt.h"
#include "BarnFile.h"
#include "SampleComputerLeg.h"
#include "SampleComputerPlaces.h"
#include "SampleGameRun.h"

// The sample game's computer tools as a player meets them: every result the sample offers
// has its text, its pictures and Edda's lines; the fonts hold what the texts use; the big
// buttons keep their words inside their frames; and the status line stays off the desk.
namespace
{
    using namespace SampleComputerPlaces;

    bool IsText(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
    // The grey of the computer's box frames.
    bool IsFrame(int r, int g, int b) { return r > 120 && r <= 200 && g > 120 && g <= 200 && b > 120 && b <= 210; }
    bool IsWhite(int r, int g, int b) { return r > 245 && g > 245 && b > 245; }

    // The OK of the key photo's analysis, and the Picture menu's Geometry.
    constexpr const char* kResultOk = "320 303";
    constexpr const char* kPictureMenu = "178 30";
    constexpr const char* kGeometry = "200 44";

    class SampleComputerToolsGLTest : public SampleGameGLTestBase { };

    std::string Asset(BarnFile& archive, const std::string& name)
    {
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> bytes(archive.CreateAssetBuffer(name, size));
        return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
    }

    // The value of a key in one section of an INI-style text, or "" when it has none.
    std::string ValueOf(const std::string& text, const std::string& section, const std::string& key)
    {
        const size_t start = text.find("[" + section + "]");
        if(start == std::string::npos)
        {
            return "";
        }
        const size_t end = text.find("\n[", start + 1);
        const std::string body = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t at = body.find("\n" + key + "=");
        if(at == std::string::npos)
        {
            return "";
        }
        const size_t from = at + key.size() + 2;
        return body.substr(from, body.find_first_of("\r\n", from) - from);
    }

    // The rows and columns a test covers in a window region: min and max, or -1 when none.
    struct Extent
    {
        int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    };
    template<typename Test> Extent ExtentOf(const SampleShot& shot, int x0, int y0, int x1, int y1, Test test)
    {
        Extent extent;
        for(int y = y0; y < y1; ++y)
        {
            for(int x = x0; x < x1; ++x)
            {
                if(shot.Count(x, y, x + 1, y + 1, test) == 0)
                {
                    continue;
                }
                extent.x0 = extent.x0 < 0 ? x : std::min(extent.x0, x);
                extent.y0 = extent.y0 < 0 ? y : extent.y0;
                extent.x1 = std::max(extent.x1, x);
                extent.y1 = y;
            }
        }
        return extent;
    }

    // A framed line of words at column x between rows y0 and y1 (the frame's top and bottom
    // edges crossing the column there): the clear rows between the words and each edge, or
    // -1 each when the frame or the words are not found.
    struct Margins
    {
        int above = -1;
        int below = -1;
    };
    Margins MarginsIn(const SampleShot& shot, int x, int y0, int y1, int wordsX0, int wordsX1)
    {
        int topEnd = -1;
        int bottomStart = -1;
        for(int y = y0; y < y1; ++y)
        {
            const bool frame = shot.Count(x, y, x + 1, y + 1, IsFrame) > 0;
            if(frame && bottomStart < 0 && (topEnd < 0 || topEnd == y - 1))
            {
                topEnd = y;
            }
            else if(frame && topEnd >= 0 && topEnd < y - 1)
            {
                bottomStart = y;
                break;
            }
        }
        if(topEnd < 0 || bottomStart < 0)
        {
            return {};
        }
        const Extent words = ExtentOf(shot, wordsX0, topEnd + 1, wordsX1, bottomStart, IsText);
        if(words.y0 < 0)
        {
            return {};
        }
        return { words.y0 - topEnd - 1, bottomStart - 1 - words.y1 };
    }
}

TEST_F(SampleComputerToolsGLTest, EveryResultTheSampleOffersHasItsTextPicturesAndLines)
{
    BarnFile archive(SampleGameRun::BuiltArchive().string(), 0);
    ASSERT_TRUE(archive.GetError().empty()) << archive.GetError();
    const std::string texts = Asset(archive, "ECORVEL.TXT");
    ASSERT_FALSE(texts.empty());
    // The stone rubbing's analysis, the key photo's geometry, the tape's analysis and the
    // chart's other lines and shapes.
    for(const char* key : { "ArcadiaText", "ArcadiaText2", "ArcadiaAnalysis", "GeometryVeldri1", "GeometryVeldri2",
                            "GeometryVeldri3", "GeometryVeldri4", "GeometryVeldri5", "AnalyzeTape", "MapLine2Note",
                            "MapLine3Note", "MapLine4Note", "MapRectNote" })
    {
        EXPECT_FALSE(ValueOf(texts, "Analyze Screen", key).empty()) << key;
    }
    // The pictures of the geometry's steps; Edda's lines on its result and on the anagrams,
    // each with its recording.
    for(const char* picture : { "VELDRIGEOA.BMP", "VELDRIGEOB.BMP", "VELDRIGEOC.BMP", "GEOMVELLDRINFINAL.BMP" })
    {
        EXPECT_NE(archive.GetAsset(picture), nullptr) << picture;
    }
    for(const char* line : { "E02O2F2ZQ37.YAK", "E02O2F2ZQ38.YAK", "E02O3H2Z951.YAK" })
    {
        const std::string yak = Asset(archive, line);
        ASSERT_FALSE(yak.empty()) << line;
        const size_t sound = yak.find("[SOUNDS]\n1\n0, ");
        ASSERT_NE(sound, std::string::npos) << line;
        const std::string wav = yak.substr(sound + 14, yak.find(',', sound + 14) - sound - 14) + ".WAV";
        EXPECT_NE(archive.GetAsset(wav), nullptr) << line << ": " << wav;
    }

    // Names that stand in short lines, at the six pixels a letter of the body font: a scanned
    // file's in a suspect's linked-file header (49 pixels, eight letters), and the card
    // maker's heading "MENU ; CARD" (100 pixels, sixteen letters).
    for(int id = 1; id <= 41; ++id)
    {
        const std::string name = ValueOf(texts, "AddData Screen", "ScanItem" + std::to_string(id));
        EXPECT_LE(name.size(), 8u) << name;
    }
    const int cards[] = { 3, 4, 2, 4, 2 };
    for(int menu = 1; menu <= 5; ++menu)
    {
        const std::string name = ValueOf(texts, "MakeID Screen", "Menu" + std::to_string(menu) + "Name");
        ASSERT_FALSE(name.empty()) << menu;
        for(int card = 1; card <= cards[menu - 1]; ++card)
        {
            const std::string heading = name + " ; " + ValueOf(texts, "MakeID Screen", "Menu" + std::to_string(menu) + "Item" + std::to_string(card));
            EXPECT_LE(heading.size(), 16u) << heading;
        }
    }

    // Every inventory item has a close-up to look at.
    const std::string sprites = Asset(archive, "INVENTORYSPRITES.TXT");
    size_t items = 0;
    for(size_t at = sprites.find(" = "); at != std::string::npos; at = sprites.find(" = ", at + 3))
    {
        const std::string base = sprites.substr(at + 3, sprites.find_first_of("\r\n", at) - at - 3);
        EXPECT_NE(archive.GetAsset(base + "6.BMP"), nullptr) << base;
        ++items;
    }
    EXPECT_GE(items, 8u);

    // Every character beyond ASCII the computer's texts use, the degree sign and the French
    // accents among them, is in each of the computer's fonts.
    std::string used;
    for(char c : texts)
    {
        if(static_cast<unsigned char>(c) >= 0x80 && used.find(c) == std::string::npos)
        {
            used += c;
        }
    }
    for(const char* needed : { "\xB0", "\xC9", "\xC0" })
    {
        EXPECT_NE(used.find(needed), std::string::npos) << "the texts do not use " << static_cast<int>(static_cast<unsigned char>(needed[0]));
    }
    for(const char* font : { "CVL_TEXT_14.FON", "CVL_TEXT_18.FON", "CVL_PDN_10_L.FON", "F_TIMES.FON" })
    {
        const std::string list = Asset(archive, font);
        ASSERT_FALSE(list.empty()) << font;
        for(char c : used)
        {
            EXPECT_NE(list.find(c), std::string::npos) << font << " lacks " << static_cast<int>(static_cast<unsigned char>(c));
        }
    }
}

TEST_F(SampleComputerToolsGLTest, TheKeyPhotosGeometryDrawsItsLinesAndEddaSpeaksWithTheDeskClearOfTheStatusLine)
{
    SampleScriptWriter script("3 action KEY PICKUP\n4 idle\n", 6);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Line(10, "idle");
    SampleComputerLeg::ScanWithAddData(script, "76 106", "60 106");
    // Shot 0: the desk just after the scan, which raised the score, with the pointer resting
    // on its top strip (where the status line would show again).
    script.Line(2, "mouse 200 10");
    script.Line(4, "shot");
    script.Click(4, kAnalyzeButton);
    script.Click(8, kFileMenu);
    script.Click(4, kOpenFile);
    script.Click(SampleComputerLeg::kFlashFrames, kFirstPicture);
    script.Click(SampleComputerLeg::kFlashFrames, kAnalyseButton);
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    script.Line(2, "idle");
    // Shot 1: the analysis, its big buttons at the bottom.
    script.Line(2, "shot");
    script.Click(1, kResultOk);
    SampleComputerLeg::Choose(script, kPictureMenu, kGeometry);
    // Edda's caption shows while she speaks on the result, and is gone before the shot (it
    // would stand over the bottom buttons). The steps take 12 s and her line 3 s; a frame
    // counts at least 1/60 s, so 1,200 frames are at least 20 s.
    for(int i = 0; i < 40; ++i)
    {
        script.Line(30, "print captions");
    }
    script.Line(1, "shot");
    script.Line(1, "idle");
    script.Line(2, "print flag AnalyzedGeomPainting3");
    script.Line(1, "quit");
    // The script reads Edda's line from the captions on screen.
    mGame.CaptionsOn();
    const CommandResult result = mGame.Run(script.Text());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    EXPECT_NE(out.find("script: caption EDDA: The wards are cut for one lock and no other."), std::string::npos) << out;
    EXPECT_NE(out.find("script: flag AnalyzedGeomPainting3 = 1"), std::string::npos) << out;

    // The status line's words are not over the desk's top strip.
    const SampleShot desk = mGame.LoadShot(0);
    ASSERT_EQ(desk.width, 640u);
    EXPECT_EQ(desk.Count(0, 0, 380, 24, IsText), 0);

    // Analyse and Desk: the words keep a clear row and column inside their frames.
    const SampleShot analysis = mGame.LoadShot(1);
    for(const auto& [x0, x1] : { std::pair { 425, 531 }, std::pair { 530, 636 } })
    {
        const Extent frame = ExtentOf(analysis, x0, 440, x1, 476, IsFrame);
        const Extent word = ExtentOf(analysis, x0, 440, x1, 476, IsText);
        ASSERT_GE(frame.y0, 0) << x0;
        ASSERT_GE(word.y0, 0) << x0;
        EXPECT_GT(word.y0, frame.y0 + 2) << x0;
        EXPECT_LT(word.y1, frame.y1 - 2) << x0;
        EXPECT_GT(word.x0, frame.x0 + 2) << x0;
        EXPECT_LT(word.x1, frame.x1 - 2) << x0;
    }

    // The geometry's lines lie over the photograph (10..310 x 50..250), and nothing of the
    // overlay is left white.
    const SampleShot geometry = mGame.LoadShot(2);
    // Its closing note (GEOMETRY COMPLETE, with OK) stands clear of Analyze and Desk: their
    // row looks as it did before the geometry.
    int changed = 0;
    for(uint32_t y = 444; y < 476; ++y)
    {
        for(uint32_t x = 425; x < 636; ++x)
        {
            const size_t i = (static_cast<size_t>(y) * geometry.width + x) * 4;
            changed += std::equal(&geometry.rgba[i], &geometry.rgba[i] + 3, &analysis.rgba[i]) ? 0 : 1;
        }
    }
    EXPECT_LT(changed, 100) << "the note covers the bottom buttons";
    EXPECT_GT(geometry.Count(10, 50, 480, 400, NearColour(ComputerMoviesArt::kGeometryLine, 10)), 500);
    EXPECT_GT(geometry.Count(220, 120, 275, 170, NearColour(ComputerMoviesArt::kGeometryGrid, 10)), 60);
    EXPECT_LT(geometry.Count(10, 30, 480, 380, IsWhite), 200);
}

TEST_F(SampleComputerToolsGLTest, TheSuspectsRecordAndItsMenuKeepTheirWordsClearOfTheirFrames)
{
    SampleScriptWriter script("3 action KEY PICKUP\n4 idle\n", 6);
    SampleComputerLeg::TakeTheLaptop(script);
    script.Line(10, "idle");
    SampleComputerLeg::ScanWithAddData(script, "202 106", "162 106");
    script.Click(4, kSuspectsButton);
    SampleComputerLeg::Choose(script, kFileMenu, kOpenFile);
    // Denny's print, the only file under Prints in the suspects screen's list.
    script.Click(SampleComputerLeg::kFlashFrames, "74 195");
    SampleComputerLeg::Choose(script, kPeopleMenu, kDenny);
    script.Line(SampleComputerLeg::kFlashFrames, "idle");
    script.Line(2, "idle");
    // Shot 0: Denny's record; shot 1: the Match menu open over it.
    script.Line(2, "shot");
    script.Line(4, std::string("mouse ") + kMatchMenu);
    script.Line(8, "shot");
    script.Line(1, "quit");
    const CommandResult result = mGame.Run(script.Text());
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // His name in its field (frame across column 400 from row 102 to 119): as many clear
    // rows above the words as below, give or take one.
    const SampleShot record = mGame.LoadShot(0);
    ASSERT_EQ(record.width, 640u);
    const Margins name = MarginsIn(record, 400, 96, 124, 362, 440);
    ASSERT_GE(name.above, 0) << "no name field";
    EXPECT_LE(std::abs(name.above - name.below), 1) << name.above << " above, " << name.below << " below";

    // The menu's first choice, LINK (frame across column 190 from row 38 to 50): a clear row
    // above and below its word. Between UNLINK and MATCH PRINTS the separator's gap (rows
    // 65 to 78) holds a rule, not an empty grey box.
    const SampleShot menu = mGame.LoadShot(1);
    const Margins link = MarginsIn(menu, 190, 34, 54, 140, 200);
    ASSERT_GE(link.above, 0) << "no Link choice";
    EXPECT_GE(link.above, 1);
    EXPECT_GE(link.below, 1);
    EXPECT_GT(menu.Count(150, 66, 200, 78, IsFrame), 30) << "no rule in the separator";
}
