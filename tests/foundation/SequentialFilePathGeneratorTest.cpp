/*
 * Checks how a folder and a name template become numbered file paths. The tests work in temporary
 * folders and write real files there, because a number counts as taken once its file exists.
 * GenerateFilePath(true) searches again for the lowest free number, GenerateFilePath(false) does
 * not go back to a lower one that was freed, and GeneratePath formats a number it is given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SequentialFilePathGenerator.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

TEST(SequentialFilePathGeneratorTest, CreatesItsFolder)
{
    TempDir dir;
    const std::string folder = (dir.Path() / "a" / "Screenshots").string();
    SequentialFilePathGenerator generator(folder, "screenshot_%03d.png");
    // The folder exists right after construction, its missing parent "a" included.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(generator.GenerateFilePath(true), folder + "/screenshot_000.png");
}

TEST(SequentialFilePathGeneratorTest, FindsLowestFreeNumber)
{
    TempDir dir;
    const std::string folder = dir.Str();
    SequentialFilePathGenerator generator(folder, "screenshot_%03d.png");
    EXPECT_EQ(generator.GenerateFilePath(true), folder + "/screenshot_000.png");

    dir.Write("screenshot_000.png", "x");
    EXPECT_EQ(generator.GenerateFilePath(true), folder + "/screenshot_001.png");

    dir.Write("screenshot_002.png", "x");
    // With 000 and 002 on disk the gap at 001 is still the answer: handing out a path earlier did
    // not use the number up.
    EXPECT_EQ(generator.GenerateFilePath(true), folder + "/screenshot_001.png");
    dir.Write("screenshot_001.png", "x");
    EXPECT_EQ(generator.GenerateFilePath(true), folder + "/screenshot_003.png");

    // A freed lower number is reused on restart, but not without it.
    fs::remove(dir.Path() / "screenshot_000.png");
    EXPECT_EQ(generator.GenerateFilePath(false), folder + "/screenshot_003.png");
    EXPECT_EQ(generator.GenerateFilePath(true), folder + "/screenshot_000.png");
}

TEST(SequentialFilePathGeneratorTest, MissingFolderGivesNumberZero)
{
    TempDir dir;
    // A plain file stands where the parent folder should be, so "shots" cannot be created and no
    // number in it can be taken.
    dir.Write("block", "x");
    const std::string folder = (dir.Path() / "block" / "shots").string();
    StdoutCapture capture;
    SequentialFilePathGenerator generator(folder, "s%d.png");
    capture.Stop();
    EXPECT_EQ(generator.GenerateFilePath(true), folder + "/s0.png");
}

TEST(SequentialFilePathGeneratorTest, TemplateFormatting)
{
    struct Case { std::string templ; int number; std::string name; };
    // The width is a minimum and counts the sign: %03d gives 1234 in full and -5 as -05. Without a
    // number conversion, the number goes in before the extension after an underscore. A folder in
    // the template is dropped, and only the first number conversion is filled in.
    const std::vector<Case> cases = {
        { "screenshot_%03d.png", 7, "screenshot_007.png" },
        { "screenshot_%03d.png", 1234, "screenshot_1234.png" },
        { "screenshot_%03d.png", -5, "screenshot_-05.png" },
        { "n%i", 42, "n42" },
        { "n%4d", 42, "n  42" },
        { "n%4d", -42, "n -42" },
        { "n%0d", 3, "n3" },
        { "shot.png", 5, "shot_5.png" },
        { "shot", 5, "shot_5" },
        { "dir/shot.png", 5, "shot_5.png" },
        // Doubled percent signs are literal text, as printf would print them.
        { "%%d", 5, "%d_5" },
        { "100%%_%d.png", 5, "100%_5.png" },
        { "%%%d", 5, "%5" },
        // Other conversions never reach printf: they stay as literal text.
        { "%s_%n.png", 5, "%s_%n_5.png" },
        { "%s_%02d", 5, "%s_05" },
        { "%d_%d", 5, "5_%d" },
    };
    for(const Case& c : cases)
    {
        TempDir dir;
        SequentialFilePathGenerator generator(dir.Str(), c.templ);
        EXPECT_EQ(generator.GeneratePath(c.number), dir.Str() + "/" + c.name) << c.templ;
    }
}
