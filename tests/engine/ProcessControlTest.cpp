#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Kelvane.h"
#include "MessageBoxRecorder.h"
#include "ProcessControl.h"
#include "QuitSignals.h"
#include "TestGameFolder.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

TEST(ProcessControl, TheWholeMessageGoesToStandardErrorBeforeTheBox)
{
    struct Case { bool boxShows; };
    for(const Case& c : { Case { true }, Case { false } })
    {
        static long sBytesBeforeTheBox = -1;
        static bool sShows = false;
        sShows = c.boxShows;
        sBytesBeforeTheBox = -1;
        MessageBoxRecorder boxes;
        ProcessControl::sShowMessageBox = [](const char* title, const char* message) {
            struct stat info {};
            sBytesBeforeTheBox = fstat(2, &info) == 0 ? static_cast<long>(info.st_size) : -1;
            RecordMessageBox(title, message);
            return sShows ? 0 : -1;
        };
        const std::string message = "Could not load archive /a/very/long/folder/name/that/goes/on/and/on/Data/Rq3demo.brn: "
                                    "the file is cut short (60 bytes).\n\nReplace it with a whole copy of the archive.";
        testing::internal::CaptureStderr();
        StdoutCapture out;
        ProcessControl::ShowErrorMessage(message);
        EXPECT_EQ(out.Stop(), "");
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, message + "\n");
        EXPECT_EQ(sBytesBeforeTheBox, static_cast<long>(message.size() + 1));
        ASSERT_EQ(sMessageBoxes.size(), 1u);
        EXPECT_EQ(sMessageBoxes[0].first, "Rowan Quade 3");
        EXPECT_EQ(sMessageBoxes[0].second, ProcessControl::WrapMessageBoxText(message));
    }
}

TEST(ProcessControl, MessageBoxTextIsBrokenIntoLinesThatFit)
{
    struct Case { std::string text; size_t width; std::string wrapped; };
    const Case cases[] = {
        { "short", 10, "short" },
        { "one two three four", 9, "one two\nthree\nfour" },
        // The text's own breaks and blank lines stay; spaces at a break go.
        { "aaa bbb\n\nccc  ddd", 7, "aaa bbb\n\nccc ddd" },
        // A word that fills the line exactly stays whole.
        { "abcdefgh ij", 8, "abcdefgh\nij" },
        // A path longer than a line breaks after a '/', else where the line is full.
        { "in /home/player/games/Data/x.brn now", 12, "in /home/\nplayer/\ngames/Data/\nx.brn now" },
        { "abcdefghijklmnop", 5, "abcde\nfghij\nklmno\np" },
        { "", 5, "" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(ProcessControl::WrapMessageBoxText(c.text, c.width), c.wrapped) << c.text;
    }

    // The message for a game folder without archives, in a deep folder: every line fits the
    // box's width, and nothing but spaces at the breaks is lost.
    TestGameFolder folder;
    folder.Write("Assets/deep/deeper/deepest/placeholder.txt", "x");
    folder.InitAssets();
    const std::string message = Kelvane::MissingArchivesMessage() + " /folder/" + std::string(150, 'n') + "/end";
    const std::string wrapped = ProcessControl::WrapMessageBoxText(message);
    std::string rejoined;
    std::string original;
    size_t longest = 0;
    size_t start = 0;
    for(size_t end; (end = wrapped.find('\n', start)) != std::string::npos || start <= wrapped.size(); start = end + 1)
    {
        end = end == std::string::npos ? wrapped.size() : end;
        longest = std::max(longest, end - start);
        if(end == wrapped.size())
        {
            break;
        }
    }
    for(char ch : wrapped) { if(ch != '\n' && ch != ' ') { rejoined += ch; } }
    for(char ch : message) { if(ch != '\n' && ch != ' ') { original += ch; } }
    EXPECT_LE(longest, ProcessControl::kMessageBoxLineLength) << wrapped;
    EXPECT_GT(std::count(wrapped.begin(), wrapped.end(), '\n'), 5) << wrapped;
    EXPECT_EQ(rejoined, original);
    // Nine pixels a character on average, with the box's margins, stays inside 640 pixels.
    EXPECT_LE(ProcessControl::kMessageBoxLineLength * 9 + 40, 640u);
}

namespace
{
    int sBoxUpFd = -1;
    // A box that stays up until the process ends: it says so on a pipe.
    int BoxThatStaysUp(const char*, const char*)
    {
        const char up = 1;
        if(write(sBoxUpFd, &up, 1) != 1) { _exit(9); }
        for(;;)
        {
            pause();
        }
        return 0;
    }

    // The time the process ended by its handler takes is long only when the handler never ran.
    constexpr std::chrono::seconds kChildLimit { 20 };

    // Sends the child the signal and waits for it to exit; its exit status comes back in
    // exitStatus. A child still running at the limit is killed.
    testing::AssertionResult ExitsOnSignal(pid_t child, int signal, int& exitStatus)
    {
        kill(child, signal);
        std::string why;
        exitStatus = WaitForChildExit(child, std::chrono::steady_clock::now() + kChildLimit, why);
        return exitStatus >= 0 ? testing::AssertionSuccess() : testing::AssertionFailure() << why;
    }
}

// SIGTERM and SIGINT while the start-up error box waits for its OK end the process at once
// with the status of a failed start-up. (The box's own process goes too: see the game's tests.)
TEST(ProcessControl, ASignalWhileTheErrorBoxIsUpEndsTheProcessAtOnce)
{
    for(int signal : QuitSignals::kSignals)
    {
        SCOPED_TRACE(signal);
        int up[2];
        int errors[2];
        ASSERT_EQ(pipe(up), 0);
        ASSERT_EQ(pipe(errors), 0);
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if(game == 0)
        {
            close(up[0]);
            close(errors[0]);
            dup2(errors[1], 2);
            sBoxUpFd = up[1];
            ProcessControl::InstallQuitSignalHandlers();
            ProcessControl::sShowMessageBox = &BoxThatStaysUp;
            ProcessControl::ShowErrorMessage("Could not load archive /game/Data/Rq3demo.brn: the file is empty.");
            _exit(7);
        }
        close(up[1]);
        close(errors[1]);
        pollfd boxUp = { up[0], POLLIN, 0 };
        EXPECT_EQ(poll(&boxUp, 1, 20000), 1) << "the box never came up";
        int exitStatus = 0;
        ASSERT_TRUE(ExitsOnSignal(game, signal, exitStatus));
        EXPECT_EQ(exitStatus, ProcessControl::kStartupFailureStatus);
        char text[256] = { };
        const ssize_t got = read(errors[0], text, sizeof(text) - 1);
        EXPECT_EQ(std::string(text, got > 0 ? static_cast<size_t>(got) : 0),
                  "Could not load archive /game/Data/Rq3demo.brn: the file is empty.\n");
        close(up[0]);
        close(errors[0]);
    }
}

// Once the error box has closed (or could not be shown), SIGTERM and SIGINT only ask the game
// to quit again, as they do while it runs: the process goes on to its normal shutdown.
TEST(ProcessControl, AQuitSignalAfterTheErrorBoxHasClosedOnlyAsksTheGameToQuit)
{
    TempDir dir;
    // A box process that shows its box and has it closed at once.
    const fs::path program = dir.Write("box.sh", "#!/bin/sh\nexit 0\n");
    fs::permissions(program, fs::perms::owner_all);
    struct Case { const char* name; int (*box)(const char*, const char*); };
    const Case cases[] = {
        { "a box closed at once", [](const char*, const char*) { return 0; } },
        { "a box that could not be shown", [](const char*, const char*) { return -1; } },
        { "a box process that ended", &ProcessControl::ShowInBoxProcess },
    };
    for(const Case& c : cases)
    {
        for(int signal : QuitSignals::kSignals)
        {
            SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signal));
            int closed[2];
            ASSERT_EQ(pipe(closed), 0);
            const pid_t game = fork();
            ASSERT_GE(game, 0);
            if(game == 0)
            {
                close(closed[0]);
                const int silent = open("/dev/null", O_WRONLY);
                dup2(silent, 2);
                ProcessControl::sErrorBoxProgram = program.c_str();
                ProcessControl::InstallQuitSignalHandlers();
                ProcessControl::sShowMessageBox = c.box;
                ProcessControl::ShowErrorMessage("Could not load archive /game/Data/Rq3demo.brn: the file is empty.");
                const char done = 1;
                if(write(closed[1], &done, 1) != 1) { _exit(9); }
                // The game goes on and sees the signal at its next frame.
                const auto deadline = std::chrono::steady_clock::now() + kChildLimit;
                while(ProcessControl::sQuitSignal.load() == 0 && std::chrono::steady_clock::now() < deadline)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                _exit(ProcessControl::sQuitSignal.load() == signal ? 0 : 6);
            }
            close(closed[1]);
            pollfd boxClosed = { closed[0], POLLIN, 0 };
            EXPECT_EQ(poll(&boxClosed, 1, 20000), 1) << "the box never closed";
            int exitStatus = 0;
            ASSERT_TRUE(ExitsOnSignal(game, signal, exitStatus));
            EXPECT_EQ(exitStatus, 0) << "1: ended at once as while the box was up; 6: the signal was not seen";
            close(closed[0]);
        }
    }
}

// The box's process is a program started afresh (here a script that writes down what it was
// given), never a fork that goes on in this process: it gets the text as an argument of its
// own, unchanged, leads a process group of its own and blocks no signal. Its status is the box's.
TEST(ProcessControl, TheBoxProcessIsStartedAfreshWithTheTextAsItIs)
{
    TempDir dir;
    const fs::path record = dir.Path() / "record.txt";
    const fs::path program = dir.Write("box.sh", "#!/bin/sh\n"
                                                 "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done > '" + record.string() + "'\n"
                                                 // Read by the shell itself: a command it waited for would
                                                 // see the mask it holds while waiting.
                                                 "read -r stat < /proc/$$/stat; set -- ${stat##*) }\n"
                                                 "echo \"$$ $3\" >> '" + record.string() + "'\n"
                                                 "while read -r line; do case $line in SigBlk*) echo \"$line\";; esac; done < /proc/$$/status >> '" + record.string() + "'\n"
                                                 "exit \"$BOX_STATUS\"\n");
    fs::permissions(program, fs::perms::owner_all);
    const char* previous = ProcessControl::sErrorBoxProgram;
    ProcessControl::sErrorBoxProgram = program.c_str();
    const std::string message = "100% of \"%s\" and %n\n$(touch gotcha) `touch gotcha` 'quoted' \\ end";
    for(const char* status : { "0", "1" })
    {
        SCOPED_TRACE(status);
        setenv("BOX_STATUS", status, 1);
        const int shown = ProcessControl::ShowInBoxProcess("Rowan Quade 3", message.c_str());
        EXPECT_EQ(shown, std::string(status) == "0" ? 0 : -1);
        const std::string recorded = ReadFileBytes(record);
        EXPECT_EQ(recorded.rfind("[" + std::string(ProcessControl::kErrorBoxSwitch) + "]\n[" + std::to_string(getpid()) +
                                 "]\n[Rowan Quade 3]\n[" + message + "]\n", 0), 0u) << recorded;
        // Its process id and its process group are the same number.
        const size_t ids = recorded.find("\n", recorded.find(message) + message.size() + 2);
        std::istringstream line(recorded.substr(recorded.find(message) + message.size() + 2));
        long pid = 0;
        long group = -1;
        line >> pid >> group;
        EXPECT_EQ(pid, group) << recorded;
        EXPECT_NE(recorded.find("SigBlk:\t0000000000000000\n", ids), std::string::npos) << recorded;
        EXPECT_FALSE(fs::exists("gotcha"));
    }
    unsetenv("BOX_STATUS");
    ProcessControl::sErrorBoxProgram = previous;

    // Without a program (any program but the game) there is no box.
    ProcessControl::sErrorBoxProgram = nullptr;
    EXPECT_EQ(ProcessControl::ShowInBoxProcess("Rowan Quade 3", "text"), -1);
    ProcessControl::sErrorBoxProgram = previous;
}

// An engine gives back the quit signals when it shuts down: a test process that ran one
// ends on SIGTERM again.
TEST(ProcessControl, AnEngineThatShutsDownGivesTheQuitSignalsBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto runStep = [](const std::vector<Kelvane::Step>& steps) {
        for(const Kelvane::Step& step : steps)
        {
            if(std::string(step.name) == "Signals")
            {
                step.run();
            }
        }
    };
    EXPECT_EXIT({
        Kelvane engine;
        runStep(engine.MakeInitializeSteps());
        // While the engine is up a quit signal only asks it to end.
        raise(SIGTERM);
        if(ProcessControl::sQuitSignal != SIGTERM) { _exit(3); }
        runStep(engine.MakeShutdownSteps());
        raise(SIGTERM);
        _exit(0);
    }, testing::KilledBySignal(SIGTERM), "");
}

// SDL puts no handler of its own on the quit signals, in any program of the engine: it would
// turn them into a quit event, and a test process (which has no event loop) would never end
// on SIGTERM again once a test had started SDL's video or events.
TEST(ProcessControl, SDLLeavesTheQuitSignalsAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for(int signal : QuitSignals::kSignals)
    {
        EXPECT_EXIT({
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            if(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) { _exit(4); }
            raise(signal);
            _exit(0);
        }, testing::KilledBySignal(signal), "");
    }
}
