#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BarnWriter.h"
#include "DemoGame.h"
#include "PNG.h"
#include "SampleGameRun.h"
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

    // A run with standard output and standard error apart.
    struct GameRun
    {
        int exitCode = -1;
        std::string output;
        std::string errors;
    };
    GameRun RunGame(const TempDir& dir, const std::string& environment)
    {
        const std::string errorsFile = (dir.Path() / "stderr.txt").string();
        std::string command = KelvaneCommand(dir, environment);
        command = command.substr(0, command.rfind(" 2>/dev/null")) + " 2>" + ShellQuote(errorsFile);
        const CommandResult result = RunCommand(command);
        return { result.exitCode, result.output, ReadFileBytes(errorsFile) };
    }
}

TEST(Main, EmptyFolderNamesEveryArchiveAndFolderLookedInAndFails)
{
    TempDir dir;
    // No display: no message box; the text is on standard error.
    GameRun result = RunGame(dir, "-u DISPLAY SDL_VIDEODRIVER=dummy");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.output.rfind("--------------------\nKelvane v0.5.1\n--------------------\n", 0), 0u)
        << result.output;
    // Both the demo archive and the game's are named, in the folders searched here.
    const std::string folder = fs::canonical(dir.Path()).string();
    EXPECT_EQ(result.errors, "Could not find the game's archives: neither the demo archive Rq3demo.brn nor the game "
                             "archives (ambient.brn, common.brn, core.brn, day1.brn, day2.brn, day3.brn, day23.brn, "
                             "day123.brn) are in any of these folders: " + folder + "/Assets, " + folder + "/Data, " +
                             folder + ".\n\nMake sure Data directory is populated before running the game.\n");
    EXPECT_EQ(result.output.find("Could not"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("[Kelvane::Initialize]"), std::string::npos) << result.output;

    // The run was counted before start-up failed, and counted again on the next start.
    const fs::path prefs = UserFolder(dir) / "Prefs.ini";
    EXPECT_NE(ReadFileBytes(prefs).find("Run Count = 1"), std::string::npos) << ReadFileBytes(prefs);
    result = RunGame(dir, "-u DISPLAY SDL_VIDEODRIVER=dummy");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(ReadFileBytes(prefs).find("Run Count = 2"), std::string::npos) << ReadFileBytes(prefs);
}

// With a display, where the message box comes up (or, without its fonts, cannot), the whole
// text is on standard error all the same.
TEST(Main, TheStartupErrorReachesStandardErrorWithADisplayToo)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    TempDir dir;
    dir.Write("Data/Rq3demo.brn", "");
    // A box that does show is taken down by the kill at the end.
    const std::string errorsFile = (dir.Path() / "stderr.txt").string();
    std::string command = KelvaneCommand(dir, "-u SDL_VIDEODRIVER");
    command = command.substr(0, command.rfind(" 2>/dev/null")) + " 2>" + ShellQuote(errorsFile);
    const std::string script = "(" + command + ") & pid=$!\n"
                               "for i in $(seq 500); do grep -q 'Replace it' " + ShellQuote(errorsFile) + " 2>/dev/null && break; "
                               "kill -0 $pid 2>/dev/null || break; sleep 0.01; done\n"
                               "kill -TERM $pid 2>/dev/null; wait $pid; echo \"status $?\"\n";
    const CommandResult result = RunCommand("sh -c " + ShellQuote(script));
    EXPECT_NE(result.output.find("status 1\n"), std::string::npos) << result.output;
    EXPECT_EQ(ReadFileBytes(errorsFile), "Could not load archive " + fs::canonical(dir.Path() / "Data" / "Rq3demo.brn").string() +
                                         ": the file is empty.\n\nReplace it with a whole copy of the archive.\n");
}

TEST(Main, AMissingGameArchiveIsNamedAndFails)
{
    TempDir dir;
    // One game archive is there, so the player has the full game: the first missing one is named.
    BarnWriter ambient;
    ambient.Add("A.TXT", "a");
    dir.Write("Data/ambient.brn", ambient.Build());
    const GameRun result = RunGame(dir, "-u DISPLAY SDL_VIDEODRIVER=dummy");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.errors.rfind("Could not load archive /", 0), 0u) << result.errors;
    EXPECT_NE(result.errors.find("/Data/common.brn.\n\nMake sure Data directory is populated before running the game.\n"),
              std::string::npos) << result.errors;
}

TEST(Main, AnEmptyOrDamagedArchiveIsRefusedWithItsPathAndWhy)
{
    struct Case
    {
        const char* name;
        std::function<std::string(const std::string& whole)> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        { "empty", [](const std::string&) { return std::string(); }, "the file is empty" },
        { "not an archive", [](const std::string& whole) { return std::string(whole.size(), 'x'); }, "it is not a Barn archive" },
        // Cut in its data area, after the directory, and inside the directory.
        { "cut in its data", [](const std::string& whole) { return whole.substr(0, whole.size() - 100); }, "the file is cut short (" },
        { "cut in its directory", [](const std::string& whole) { return whole.substr(0, 60); }, "the file is cut short (60 bytes)" },
    };
    // The demo archive, and one archive of the full game among whole ones.
    for(const char* damaged : { "Rq3demo.brn", "day1.brn" })
    {
        for(const Case& test : cases)
        {
            SCOPED_TRACE(std::string(damaged) + ", " + test.name);
            TempDir dir;
            ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
            if(std::string(damaged) != "Rq3demo.brn")
            {
                const std::string demo = ReadFileBytes(dir.Path() / "Data" / "Rq3demo.brn");
                fs::remove(dir.Path() / "Data" / "Rq3demo.brn");
                for(const char* barn : { "ambient.brn", "common.brn", "core.brn", "day1.brn", "day2.brn", "day3.brn",
                                         "day23.brn", "day123.brn" })
                {
                    dir.Write(std::string("Data/") + barn, demo);
                }
            }
            const fs::path archive = dir.Path() / "Data" / damaged;
            const std::string whole = ReadFileBytes(archive);
            ASSERT_GT(whole.size(), 200u);
            dir.Write(std::string("Data/") + damaged, test.bytes(whole));

            const GameRun result = RunGame(dir, "-u DISPLAY SDL_VIDEODRIVER=dummy");
            EXPECT_NE(result.exitCode, 0);
            const std::string expected = "Could not load archive " + fs::canonical(archive).string() + ": " + test.reason;
            EXPECT_EQ(result.errors.rfind(expected, 0), 0u) << result.errors;
            EXPECT_NE(result.errors.find(".\n\nReplace it with a whole copy of the archive.\n"), std::string::npos) << result.errors;
            // Not taken for a missing archive: no other archive is asked for.
            EXPECT_EQ(result.errors.find("ambient.brn"), std::string::npos) << result.errors;
            EXPECT_EQ(result.errors.find("Make sure"), std::string::npos) << result.errors;
        }
    }
}

TEST(Main, TheWholeDemoArchiveIsNotRefused)
{
    TempDir dir;
    ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
    // The window cannot open here, so start-up still fails, but later and not for the archive.
    const GameRun result = RunGame(dir, "-u DISPLAY SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(result.errors.find("Could not load archive"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("Could not find the game's archives"), std::string::npos) << result.errors;
}

TEST(Main, NoPerUserFolderIsAFatalStartupError)
{
    TempDir dir;
    // Without HOME or XDG_DATA_HOME, SDL gives no per-user folder.
    const std::string errorsFile = (dir.Path().parent_path() / (dir.Path().filename().string() + ".stderr")).string();
    CommandResult result = RunCommand("cd " + ShellQuote(dir.Str()) + " && env -u DISPLAY -u HOME -u XDG_DATA_HOME "
                                      "SDL_VIDEODRIVER=dummy " + ShellQuote(KELVANE_BINARY) + " </dev/null 2>" + ShellQuote(errorsFile));
    const std::string errors = ReadFileBytes(errorsFile);
    fs::remove(errorsFile);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(errors.find("Could not find the game's folders"), std::string::npos) << errors;
    // Start-up stopped there: no archive was looked for.
    EXPECT_EQ(errors.find("Could not load archive"), std::string::npos) << errors;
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
    EXPECT_EQ(result.output.find("Could not load archive"), std::string::npos) << result.output;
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

// A damaged preferences file: the sound keys that do not read as their type keep their
// defaults (full volume, sound on), each is named with the file, and what the game writes
// back at exit is what it played with, not the misread 0 and false.
TEST(Main, UnreadableSoundPreferencesKeepTheirDefaults)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    TempDir dir;
    ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
    fs::create_directories(UserFolder(dir));
    dir.Write("home/Halvern On-Line/Rowan Quade 3/Prefs.ini", "[Sound]\nVolume = banana\nSound Enabled = maybe\nMusic Volume = 40\n");
    const CommandResult result = RunCommand(KelvaneCommand(
        dir, "-u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null KELVANE_TEST_FRAMES=2", true));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Prefs.ini: \"Volume\" in [Sound] is \"banana\", not a whole number; using 100.\n"),
              std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Prefs.ini: \"Sound Enabled\" in [Sound] is \"maybe\", not true or false; using true.\n"),
              std::string::npos) << result.output;
    const std::string prefs = ReadFileBytes(UserFolder(dir) / "Prefs.ini");
    EXPECT_NE(prefs.find("Volume = 100\n"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("Sound Enabled = true\n"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("Music Volume = 40\n"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find(" = 0\n"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("= false\n"), std::string::npos) << prefs;
}

// Quitting the room through the quit pop-up, the title's Quit, and the game's own quit: the
// sounds paused under the pop-up go with the room, and no sound call fails on the way out.
TEST(Main, AQuitFromTheSampleGamePrintsNoSoundError)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    struct Case { const char* name; bool fromTheTitle; const char* script; };
    const Case cases[] = {
        { "the quit pop-up's Yes", false, "10 print location\n10 close\n12 key RETURN\n" },
        { "the title's Quit", true, "t5 key Q\n" },
        { "quit in the room", false, "10 print location\n12 quit\n" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SampleGameRun game;
        std::string error;
        ASSERT_TRUE(game.Prepare(error)) << error;
        const CommandResult result = c.fromTheTitle ? game.RunFromTheTitle(c.script) : game.Run(c.script);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output.find("invalid object handle"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("script: location CSE") != std::string::npos, !c.fromTheTitle) << result.output;
    }
}

// SIGTERM and SIGINT end the running game (the tests' minimal demo archive, on its title
// screen) through the normal shutdown, with status 0: the loop notices the signal at its next
// pass. A game that ignored them would be killed after 10 s.
TEST(Main, TerminateAndInterruptSignalsEndTheRunningGame)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    for(const char* signal : { "TERM", "INT" })
    {
        SCOPED_TRACE(signal);
        TempDir dir;
        ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
        const std::string log = (dir.Path() / "log.txt").string();
        std::string command = KelvaneCommand(dir, "-u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "
                                                  "ASAN_OPTIONS=detect_leaks=0");
        command = command.substr(0, command.rfind(" 2>/dev/null")) + " >" + ShellQuote(log) + " 2>&1";
        // Once start-up has printed its time the frame loop runs; the signal goes in a little later.
        const SignalledRun run = RunAndSignal(command, log, "Kelvane::Initialize", signal);
        const std::string output = ReadFileBytes(log);
        ASSERT_TRUE(run.parsed) << output;
        EXPECT_TRUE(run.ready) << output;
        EXPECT_EQ(run.exitCode, 0) << output;
        EXPECT_LT(run.milliseconds, 10000) << output;
    }
}
