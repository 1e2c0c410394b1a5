#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BarnWriter.h"
#include "DemoGame.h"
#include "GameSession.h"
#include "PNG.h"
#include "QuitSignals.h"
#include "SampleGameRun.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

// The real executable, started in a temporary folder with its own per-user folder.
namespace
{
    // The environment of a run: the per-user folder in the run's folder, then the given changes.
    std::vector<std::string> GameEnvironment(const TempDir& dir, std::vector<std::string> environment)
    {
        environment.insert(environment.begin(), "XDG_DATA_HOME=" + (dir.Path() / "home").string());
        const std::string preload = KeepGLDriverLoadedEnvironment();
        if(!preload.empty())
        {
            environment.push_back(preload);
        }
        return environment;
    }

    fs::path UserFolder(const TempDir& dir)
    {
        return dir.Path() / "home" / "Halvern On-Line" / "Rowan Quade 3";
    }

    // A run to its end in a session of its own: past the limit, or leaving processes behind,
    // it is killed and the test fails.
    struct GameRun
    {
        int exitCode = -1;
        std::string output;
        std::string errors;
    };
    GameRun RunGame(const TempDir& dir, const std::vector<std::string>& environment, bool errorsWithOutput = false,
                    std::chrono::milliseconds limit = std::chrono::seconds(120))
    {
        const fs::path output = dir.Path().parent_path() / (dir.Path().filename().string() + ".stdout");
        const fs::path errors = dir.Path().parent_path() / (dir.Path().filename().string() + ".stderr");
        GameRun run;
        {
            GameSession game({ {}, GameEnvironment(dir, environment), dir.Path(), output, errorsWithOutput ? fs::path() : errors, {} });
            run.exitCode = game.Finish(limit);
        }
        run.output = ReadFileBytes(output);
        run.errors = ReadFileBytes(errors);
        fs::remove(output);
        fs::remove(errors);
        return run;
    }

    const std::vector<std::string> kNoDisplay = { "-DISPLAY", "SDL_VIDEODRIVER=offscreen" };

    // Two frames without a window. Mesa's EGL, which the offscreen driver loads and SDL unloads
    // at exit, leaves allocations whose stacks end in the unloaded library, where no leak
    // suppression can name them: the sanitizer build would report them as the game's.
    const std::vector<std::string> kOffscreenFrames = { "-DISPLAY", "SDL_VIDEODRIVER=offscreen", "KELVANE_TEST_FRAMES=2",
                                                        "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null",
                                                        "ASAN_OPTIONS=detect_leaks=0" };

    // Waits at most the limit until the game's error box is up: the game, the box's process
    // and SDL's helper of it run. The game waits on its box, so a box that cannot be shown
    // ends the game too: the wait then fails at once, saying how the game ended and what it
    // and the box's process wrote on standard error.
    testing::AssertionResult TheBoxComesUp(GameSession& game, const fs::path& errors, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for(;;)
        {
            if(game.Running().size() >= 3)
            {
                return testing::AssertionSuccess();
            }
            if(game.WaitForExit(std::chrono::milliseconds(0)))
            {
                const std::string end = game.TermSignal() != 0 ? "by signal " + std::to_string(game.TermSignal())
                                                               : "with status " + std::to_string(game.ExitCode());
                return testing::AssertionFailure() << "the box never came up: the game ended " << end
                                                   << " before it did; standard error:\n" << ReadFileBytes(errors);
            }
            if(std::chrono::steady_clock::now() >= deadline)
            {
                return testing::AssertionFailure() << "the box never came up within " << limit.count() << " ms ("
                                                   << game.Running().size() << " processes run); standard error:\n"
                                                   << ReadFileBytes(errors);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

TEST(Main, EmptyFolderNamesEveryArchiveAndFolderLookedInAndFails)
{
    TempDir dir;
    // No display: no message box; the text is on standard error.
    GameRun result = RunGame(dir, kNoDisplay);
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
    result = RunGame(dir, kNoDisplay);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(ReadFileBytes(prefs).find("Run Count = 2"), std::string::npos) << ReadFileBytes(prefs);
}

// With a display, where the message box comes up, the whole text is on standard error first;
// told to quit while the box is up (or coming up), the game ends at once with the status of a
// failed start-up, and the box's processes with it.
TEST(Main, TheStartupErrorReachesStandardErrorWithADisplayToo)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    struct Case { const char* name; int signal; bool waitForTheBox; };
    const Case cases[] = {
        { "SIGTERM as the text comes", SIGTERM, false }, { "SIGINT as the text comes", SIGINT, false },
        { "SIGTERM with the box up", SIGTERM, true }, { "SIGINT with the box up", SIGINT, true },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("Data/Rq3demo.brn", "");
        const fs::path errors = dir.Path() / "stderr.txt";
        GameSession game({ {}, GameEnvironment(dir, { "-SDL_VIDEODRIVER" }), dir.Path(), dir.Path() / "stdout.txt", errors, {} });
        ASSERT_TRUE(game.Started()) << game.Error();
        EXPECT_TRUE(GameSession::WaitForText(errors, "Replace it", std::chrono::seconds(60)));
        // The game, the box's process and SDL's helper of it.
        if(c.waitForTheBox)
        {
            ASSERT_TRUE(TheBoxComesUp(game, errors, std::chrono::seconds(30)));
        }
        game.Signal(c.signal);
        ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(20))) << "the game did not end";
        EXPECT_EQ(game.ExitCode(), 1);
        EXPECT_TRUE(game.WaitUntilNoneRuns(std::chrono::seconds(10))) << game.Running().size() << " processes left";
        EXPECT_EQ(ReadFileBytes(errors), "Could not load archive " + fs::canonical(dir.Path() / "Data" / "Rq3demo.brn").string() +
                                         ": the file is empty.\n\nReplace it with a whole copy of the archive.\n");
    }
}

// However the game ends while its error box is up, even by SIGKILL, the box goes with it.
TEST(Main, TheErrorBoxGoesWithTheGameWhateverEndsIt)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    TempDir dir;
    dir.Write("Data/Rq3demo.brn", "");
    const fs::path errors = dir.Path() / "stderr.txt";
    GameSession game({ {}, GameEnvironment(dir, { "-SDL_VIDEODRIVER" }), dir.Path(), dir.Path() / "stdout.txt", errors, {} });
    ASSERT_TRUE(game.Started()) << game.Error();
    ASSERT_TRUE(TheBoxComesUp(game, errors, std::chrono::seconds(60)));
    game.Signal(SIGKILL);
    ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(20)));
    EXPECT_TRUE(game.WaitUntilNoneRuns(std::chrono::seconds(10))) << game.Running().size() << " processes left";
}

// Without a display the game would run unseen until killed: it stops at once, saying why.
// Only an explicit driver without windows runs it so.
TEST(Main, WithoutADisplayTheGameRefusesToStart)
{
    // A display number that no server has.
    int unused = 900;
    while(fs::exists("/tmp/.X11-unix/X" + std::to_string(unused)))
    {
        ++unused;
    }
    struct Case { const char* name; std::vector<std::string> environment; std::string named; };
    const Case cases[] = {
        // Without XDG_RUNTIME_DIR, the Wayland library has its own line to print as SDL looks.
        { "no DISPLAY", { "-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER", "-XDG_RUNTIME_DIR" }, "DISPLAY is not set" },
        { "empty DISPLAY", { "DISPLAY=", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER", "-XDG_RUNTIME_DIR" }, "DISPLAY is not set" },
        { "DISPLAY without a server", { "DISPLAY=:" + std::to_string(unused), "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER" },
          "DISPLAY is \":" + std::to_string(unused) + "\"" },
        { "SDL_VIDEODRIVER=x11 without a display", { "-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11" }, "DISPLAY is not set" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
        const GameRun result = RunGame(dir, c.environment, false, std::chrono::seconds(60));
        EXPECT_NE(result.exitCode, 0);
        // The game's own message is the first thing on standard error.
        EXPECT_EQ(result.errors.rfind("Could not open the game's window: there is no display to show it on (" + c.named + "; SDL: ", 0),
                  0u) << result.errors;
        // At once: nothing was loaded, and nothing written: no per-user folder, no preferences.
        EXPECT_EQ(result.output.find("Renderer::Initialize"), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(dir.Path() / "home")) << "the per-user folder was made";
    }

    // Asked for, the offscreen driver runs the game without a display.
    {
        TempDir dir;
        ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
        const GameRun result = RunGame(dir, kOffscreenFrames);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.errors.find("no display"), std::string::npos) << result.errors;
        EXPECT_NE(result.output.find("Renderer::Initialize"), std::string::npos) << result.output;
    }

    // SDL's dummy driver has no OpenGL: the game says so in one line naming the driver that
    // works, and stops before loading anything, with or without a display.
    const std::vector<std::string> dummyRuns[] = {
        { "-DISPLAY", "SDL_VIDEODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null" },
        { "SDL_VIDEODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null" },
    };
    for(const std::vector<std::string>& environment : dummyRuns)
    {
        SCOPED_TRACE(environment.front());
        TempDir dir;
        ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
        const GameRun result = RunGame(dir, environment, false, std::chrono::seconds(60));
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.errors, "The 'dummy' video driver has no OpenGL; use SDL_VIDEODRIVER=offscreen to run without a window.\n");
        EXPECT_EQ(result.output.find("Renderer::Initialize"), std::string::npos) << result.output;
    }
}

// An empty or relative XDG_DATA_HOME counts as unset: the per-user folder is under
// $HOME/.local/share (it was at the root, or under the working folder).
TEST(Main, AnEmptyOrRelativeDataHomeCountsAsUnset)
{
    for(const char* value : { "", "relative/data" })
    {
        SCOPED_TRACE(value);
        TempDir dir;
        TempDir home;
        const GameRun result = RunGame(dir, { "-DISPLAY", "SDL_VIDEODRIVER=offscreen", "HOME=" + home.Str(), std::string("XDG_DATA_HOME=") + value });
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(ReadFileBytes(home.Path() / ".local" / "share" / "Halvern On-Line" / "Rowan Quade 3" / "Prefs.ini").find("Run Count = 1"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(dir.Path() / "relative"));
    }
}

TEST(Main, AMissingGameArchiveIsNamedAndFails)
{
    TempDir dir;
    // One game archive is there, so the player has the full game: the first missing one is named.
    BarnWriter ambient;
    ambient.Add("A.TXT", "a");
    dir.Write("Data/ambient.brn", ambient.Build());
    const GameRun result = RunGame(dir, kNoDisplay);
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

            const GameRun result = RunGame(dir, kNoDisplay);
            EXPECT_NE(result.exitCode, 0);
            const std::string expected = "Could not load archive " + fs::canonical(archive).string() + ": " + test.reason;
            EXPECT_EQ(result.errors.rfind(expected, 0), 0u) << result.errors;
            // One message, the whole of standard error, and none beside it on standard output.
            EXPECT_TRUE(result.errors.ends_with(".\n\nReplace it with a whole copy of the archive.\n")) << result.errors;
            EXPECT_EQ(result.errors.find("Could not", 1), std::string::npos) << result.errors;
            EXPECT_EQ(result.output.find("Invalid file type"), std::string::npos) << result.output;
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
    // Without a window of its own the game starts on it and runs its frames.
    const GameRun result = RunGame(dir, kOffscreenFrames);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors.find("Could not load archive"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("Could not find the game's archives"), std::string::npos) << result.errors;
}

// Without a per-user folder start-up stops, and the message names the folder and why, once.
// (A file where a folder of the path should be fails as a read-only home does, also for root.)
TEST(Main, NoPerUserFolderIsAFatalStartupError)
{
    TempDir elsewhere;
    const fs::path file = elsewhere.Write("not-a-folder", "x");
    const std::string underFile = (file / ".local" / "share" / "Halvern On-Line" / "Rowan Quade 3").string();
    const std::string underData = (file / "data" / "Halvern On-Line" / "Rowan Quade 3").string();
    struct Case { const char* name; std::vector<std::string> environment; std::string message; std::string reason; };
    const Case cases[] = {
        { "neither HOME nor XDG_DATA_HOME", { "-HOME", "-XDG_DATA_HOME" },
          "Could not find the per-user folder for preferences, save games and screenshots: ", "" },
        { "HOME cannot hold folders", { "HOME=" + file.string(), "-XDG_DATA_HOME" },
          "Could not make the per-user folder " + underFile + " for preferences, save games and screenshots: ", "Not a directory" },
        { "XDG_DATA_HOME cannot hold folders", { "XDG_DATA_HOME=" + (file / "data").string() },
          "Could not make the per-user folder " + underData + " for preferences, save games and screenshots: ", "Not a directory" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> environment = { "-DISPLAY", "SDL_VIDEODRIVER=offscreen" };
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        // After the run's own per-user folder, which they replace.
        const GameRun result = RunGame(dir, environment, false, std::chrono::seconds(60));
        const std::string& errors = result.errors;
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(errors.rfind(c.message, 0), 0u) << errors;
        EXPECT_NE(errors.find(c.reason, c.message.size()), std::string::npos) << errors;
        EXPECT_TRUE(errors.ends_with(".\n\nMake sure the home directory is available" +
                                     std::string(c.reason.empty() ? " (HOME is set).\n" : " and can be written to.\n"))) << errors;
        // The reason once on standard error, and at most once on standard output.
        const std::string reason = errors.substr(c.message.size(), errors.find(".\n\n") - c.message.size());
        EXPECT_FALSE(reason.empty()) << errors;
        EXPECT_EQ(errors.find(reason, c.message.size() + reason.size()), std::string::npos) << errors;
        const size_t inOutput = result.output.find(reason);
        EXPECT_TRUE(inOutput == std::string::npos || result.output.find(reason, inOutput + 1) == std::string::npos) << result.output;
        // Start-up stopped there: no archive was looked for, and nothing was written.
        EXPECT_EQ(errors.find("Could not load archive"), std::string::npos) << errors;
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}

TEST(Main, DemoArchiveRunsFramesAndWritesAScreenshot)
{
    if(std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    TempDir dir;
    ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
    const GameRun result = RunGame(dir, { "-SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", "KELVANE_TEST_FRAMES=30" }, true);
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
    const GameRun result = RunGame(dir, { "-SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                          "KELVANE_TEST_FRAMES=2" }, true);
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
    for(int signal : QuitSignals::kSignals)
    {
        SCOPED_TRACE(signal);
        TempDir dir;
        ASSERT_TRUE(WriteDemoArchive((dir.Path() / "Data").string()));
        const fs::path log = dir.Path() / "log.txt";
        GameSession game({ {}, GameEnvironment(dir, { "-SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
                                                      "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0" }),
                           dir.Path(), log, {}, {} });
        ASSERT_TRUE(game.Started()) << game.Error();
        // Once start-up has printed its time the frame loop runs; the signal goes in a little later.
        EXPECT_TRUE(GameSession::WaitForText(log, "Kelvane::Initialize", std::chrono::seconds(60))) << ReadFileBytes(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game.Signal(signal);
        // A bound on the wait, not a measure of speed: a loaded machine may take a while.
        ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(30))) << ReadFileBytes(log);
        EXPECT_EQ(game.ExitCode(), 0) << ReadFileBytes(log);
    }
}
