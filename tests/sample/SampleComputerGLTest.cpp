#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../sample/ComputerArt.h"
#include "PNG.h"
#include "SampleComputerLeg.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

// The sample game's computer, used through the real executable as a player would: the
// laptop in the cellar, mail, the web search, the scanner and the picture analysis, and
// the way back to the cellar.
namespace
{
    struct Picture
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> rgba;

        int Count(int x0, int y0, int x1, int y1, const std::function<bool(int r, int g, int b)>& test) const
        {
            int count = 0;
            for(int y = y0; y < y1 && y < static_cast<int>(height); ++y)
            {
                for(int x = x0; x < x1 && x < static_cast<int>(width); ++x)
                {
                    const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
                    count += test(rgba[at], rgba[at + 1], rgba[at + 2]) ? 1 : 0;
                }
            }
            return count;
        }
    };

    std::function<bool(int, int, int)> Near(const uint8_t (&c)[3], int tolerance = 8)
    {
        return [&c, tolerance](int r, int g, int b) {
            return std::abs(r - c[0]) <= tolerance && std::abs(g - c[1]) <= tolerance && std::abs(b - c[2]) <= tolerance;
        };
    }
    bool IsBlack(int r, int g, int b) { return r < 12 && g < 12 && b < 12; }
    // The computer's white text.
    bool IsText(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
    // A web page's links.
    bool IsLink(int r, int g, int b) { return b > 220 && g > 160 && g < 220 && r < 150; }
    bool IsBrass(int r, int g, int b) { return r > 180 && g > 140 && b < 110; }
    bool IsWood(int r, int g, int b) { return r > 80 && r > b + 40 && g > b; }
    // The laptop's green screen, in the cellar's light.
    bool IsLaptopScreen(int r, int g, int b) { return g > 70 && g > r + 40 && g > b + 30; }

    class SampleComputerGLTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if(std::getenv("DISPLAY") == nullptr)
            {
                GTEST_SKIP() << "needs an X display (run under xvfb-run)";
            }
            const fs::path archive = fs::path(KELVANE_BINARY).parent_path().parent_path() / "game" / "Data" / "Rq3demo.brn";
            ASSERT_TRUE(fs::exists(archive)) << archive << " (build the sample_game target)";
            fs::create_directories(mDir.Path() / "Data");
            fs::copy_file(archive, mDir.Path() / "Data" / "Rq3demo.brn");
            fs::create_directory_symlink(fs::path(KELVANE_SOURCE_DIR) / "Assets", mDir.Path() / "Assets");
        }

        // From the title screen (its play key, the new game's card at twenty times the pace)
        // into the cellar, then the script.
        CommandResult Run(const std::string& script)
        {
            const fs::path path = mDir.Write("script.txt", "t1 speed 20\nt5 key P\n" + script);
            return RunCommand("cd " + ShellQuote(mDir.Str()) + " && env -u SDL_VIDEODRIVER -u GALLIUM_DRIVER LIBGL_ALWAYS_SOFTWARE=1 "
                              "SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " + KeepGLDriverLoadedEnvironment() +
                              " KELVANE_TEST_SCRIPT=" + ShellQuote(path.string()) + " XDG_DATA_HOME=" +
                              ShellQuote((mDir.Path() / "home").string()) + " " + ShellQuote(KELVANE_BINARY) + " </dev/null 2>&1");
        }

        Picture LoadShot(int number) const
        {
            char name[32];
            std::snprintf(name, sizeof(name), "screenshot_%03d.png", number);
            const fs::path path = mDir.Path() / "home" / "Halvern On-Line" / "Rowan Quade 3" / "Screenshots" / name;
            Picture picture;
            PNG::ImageData image;
            if(!fs::exists(path) || PNG::Decode(path.string().c_str(), image) != 0)
            {
                ADD_FAILURE() << "no screenshot " << path;
                return picture;
            }
            picture.width = image.width;
            picture.height = image.height;
            picture.rgba.assign(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 4);
            delete[] image.pixels;
            return picture;
        }

        TempDir mDir;
    };
}

TEST_F(SampleComputerGLTest, EddaReadsMailSearchesScansAndAnalysesTheKeyThenTheCellarComesBack)
{
    const SampleComputerLeg leg = SampleComputerLeg::UseTheComputer(6, 0);
    ASSERT_EQ(leg.shots.size(), 5u);
    const CommandResult result = Run("2 print flag " + std::string(SampleComputerLeg::kPageFlag) + "\n"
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
    for(const char* fault : { "Error", "Failed", "Could not", "Couldn't", "not found", "Illegal" })
    {
        EXPECT_EQ(out.find(fault), std::string::npos) << fault << "\n" << out;
    }

    // The desk: its eight buttons in a row along the top over the desk's blue-grey.
    const Picture desk = LoadShot(leg.shots[0]);
    ASSERT_EQ(desk.width, 640u);
    EXPECT_GT(desk.Count(0, 200, 640, 430, Near(ComputerArt::kDesk)), 640 * 230 * 3 / 4);
    for(int button = 0; button < 8; ++button)
    {
        const int x = 5 + 79 * button;
        EXPECT_GT(desk.Count(x + 2, 26, x + 74, 52, Near(ComputerArt::kMainButton)), 72 * 26 / 2) << "button " << button;
        EXPECT_GT(desk.Count(x + 2, 26, x + 74, 52, IsText), 20) << "button " << button << " has no word";
    }

    // The letter: lines of white text on the reader's black, over the screens' background.
    const Picture letter = LoadShot(leg.shots[1]);
    EXPECT_GT(letter.Count(60, 165, 580, 385, IsBlack), 520 * 220 / 2);
    EXPECT_GT(letter.Count(60, 165, 580, 385, IsText), 800);
    EXPECT_GT(letter.Count(0, 100, 50, 400, Near(ComputerArt::kScreen)), 50 * 300 / 2);
    EXPECT_EQ(letter.Count(0, 200, 640, 430, Near(ComputerArt::kDesk)), 0);

    // The web page: its text and its link under the search bar.
    const Picture page = LoadShot(leg.shots[2]);
    EXPECT_GT(page.Count(60, 136, 580, 390, IsText), 1000);
    EXPECT_GT(page.Count(60, 136, 580, 390, IsLink), 60);

    // The analysis: the key's photograph (brass on velvet) at the top left, the result's
    // text in its box.
    const Picture analysis = LoadShot(leg.shots[3]);
    EXPECT_GT(analysis.Count(10, 50, 310, 250, Near(ComputerArt::kPhotoVelvet, 30)), 300 * 200 / 3);
    EXPECT_GT(analysis.Count(10, 50, 310, 250, IsBrass), 2000);
    EXPECT_GT(analysis.Count(196, 165, 444, 315, IsText), 600);

    // The cellar again: its wooden floor, the laptop's lit screen on the crate, no desk.
    const Picture cellar = LoadShot(leg.shots[4]);
    EXPECT_GT(cellar.Count(200, 400, 440, 470, IsWood), 240 * 70 * 8 / 10);
    EXPECT_GT(cellar.Count(400, 200, 480, 250, IsLaptopScreen), 1000);
    EXPECT_EQ(cellar.Count(0, 60, 640, 440, Near(ComputerArt::kDesk, 3)), 0);
}
