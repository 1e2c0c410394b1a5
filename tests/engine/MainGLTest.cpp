#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DemoGame.h"
#include "PNG.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

// The real executable, started in a temporary folder with its own per-user folder.
namespace
{
    // Standard error joins the output where a failure should show why.
    std::string KelvaneCommand(const TempDir& dir, const std::string& environment, bool withErrors = false)
    {
        return "cd " + ShellQuote(dir.Str()) + " && env " + environment + " " + KeepGLDriverLoadedEnvironment() +
               " XDG_DATA_HOME=" + ShellQuote((dir.Path() / "home").string()) + " " + ShellQuote(KELVANE_BINARY) +
               " </dev/null" + (withErrors ? " 2>&1" : " 2>/dev/null");
    }

    fs::path UserFolder(const TempDir& dir)
    {
        return dir.Path() / "home" / "Halvern On-Line" / "Rowan Quade 3";
    }
}

TEST(Main, EmptyFolderShowsTheMissingArchiveMessageAndExits)
{
    TempDir dir;
    // No display: the message box cannot be shown, so the text comes on standard output.
    CommandResult result = RunCommand(KelvaneCommand(dir, "-u DISPLAY SDL_VIDEODRIVER=dummy"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.rfind("--------------------\nKelvane v0.5.1\n--------------------\n", 0), 0u)
        << result.output;
    EXPECT_NE(result.output.find("Could not load barn "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("/Data/ambient.brn.\n\nMake sure Data directory is populated before running the game.\n"),
              std::string::npos) << result.output;
    EXPECT_NE(result.output.find("[Kelvane::Initialize]"), std::string::npos) << result.output;

    // The run was counted before start-up failed, and counted again on the next start.
    const fs::path prefs = UserFolder(dir) / "Prefs.ini";
    EXPECT_NE(ReadFileBytes(prefs).find("Run Count = 1"), std::string::npos) << ReadFileBytes(prefs);
    result = RunCommand(KelvaneCommand(dir, "-u DISPLAY SDL_VIDEODRIVER=dummy"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(ReadFileBytes(prefs).find("Run Count = 2"), std::string::npos) << ReadFileBytes(prefs);
}

TEST(Main, NoPerUserFolderIsAFatalStartupError)
{
    TempDir dir;
    // Without HOME or XDG_DATA_HOME, SDL gives no per-user folder.
    CommandResult result = RunCommand("cd " + ShellQuote(dir.Str()) + " && env -u DISPLAY -u HOME -u XDG_DATA_HOME "
                                      "SDL_VIDEODRIVER=dummy " + ShellQuote(KELVANE_BINARY) + " </dev/null 2>/dev/null");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("Could not find the game's folders"), std::string::npos) << result.output;
    // Start-up stopped there: no archive was looked for.
    EXPECT_EQ(result.output.find("Could not load barn"), std::string::npos) << result.output;
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(Main, DemoArchiveRunsFramesAndWritesAScreenshot)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    TempDir dir;
    ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
    CommandResult result = RunCommand(KelvaneCommand(dir, "-u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy KELVANE_TEST_FRAMES=30", true));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Could not load barn"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("[Kelvane::Initialize]"), std::string::npos) << result.output;

    // The test hook wrote one screenshot of the last frame: the window's size, cleared black.
    const fs::path screenshots = UserFolder(dir) / "Screenshots";
    std::string shot;
    std::error_code error;
    for(const auto& entry : fs::directory_iterator(screenshots, error))
    {
        shot = entry.path().string();
    }
    ASSERT_FALSE(shot.empty()) << result.output;
    EXPECT_EQ(fs::path(shot).filename().string().rfind("screenshot_", 0), 0u) << shot;
    PNG::ImageData image;
    ASSERT_EQ(PNG::Decode(shot.c_str(), image), 0);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    ASSERT_EQ(image.bytesPerPixel, 4u);
    for(uint32_t at : { 0u, 640u * 240u + 320u, 640u * 480u - 1u })
    {
        EXPECT_EQ(image.pixels[at * 4 + 0], 0);
        EXPECT_EQ(image.pixels[at * 4 + 1], 0);
        EXPECT_EQ(image.pixels[at * 4 + 2], 0);
    }
    delete[] image.pixels;

    // Preferences written at start and at exit.
    EXPECT_NE(ReadFileBytes(UserFolder(dir) / "Prefs.ini").find("Run Count = 1"), std::string::npos);
}
