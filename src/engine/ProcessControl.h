#pragma once
#include <atomic>
#include <cstddef>
#include <string>

#include <sys/types.h>

// The game's process and signal handling: the quit signals (SIGINT, Ctrl+C in the terminal,
// and SIGTERM), and the start-up error box, which a process of its own shows.
//
// SDL never installs handlers of its own for the quit signals in a process of this engine
// (set before main): in the game they are these; in any other program (tests, tools) they
// keep their default action, so that SIGTERM still ends it.
class ProcessControl
{
public:
    // SIGINT and SIGTERM end the game as F4 does, without the quit pop-up, with a normal
    // shutdown: they set sQuitSignal, which the frame loop reads at its next pass. While an
    // error box is up they end the process at once instead. The handlers they had before are
    // kept for RestoreQuitSignalHandlers; installing twice keeps the first ones.
    static void InstallQuitSignalHandlers();
    static void RestoreQuitSignalHandlers();
    // The number of the quit signal that came (0: none yet).
    static std::atomic<int> sQuitSignal;

    // Writes the message to standard error, then shows it in an error message box titled
    // "Rowan Quade 3", its lines broken to fit a 640-pixel-wide box. While the box is up,
    // SIGINT and SIGTERM end the process at once with the status of a failed start-up.
    static void ShowErrorMessage(const std::string& message);
    // The status of a start-up that gave up, also when a signal ends it while its box shows.
    static constexpr int kStartupFailureStatus = 1;

    // The text broken at spaces into lines of at most maxLineLength characters (a longer
    // word, such as a path, after a '/' where it can); its own line breaks are kept.
    static std::string WrapMessageBoxText(const std::string& text, size_t maxLineLength = kMessageBoxLineLength);
    // Characters per line of the box: its font is about 9 pixels a character at most on average.
    static constexpr size_t kMessageBoxLineLength = 60;

    // How the box is shown; tests put in a recorder. Returns 0 when the box was shown.
    static int (*sShowMessageBox)(const char* title, const char* message);

    // Shows the box in a process of its own: sErrorBoxProgram started afresh (never a fork
    // that goes on running this process's code) with kErrorBoxSwitch, this process's id, the
    // title and the message as its arguments, in a process group of its own, so that a quit
    // signal takes the box down with the game instead of waiting for its OK. Waits for it;
    // 0 when it showed the box and it was closed, -1 otherwise or without a program.
    static int ShowInBoxProcess(const char* title, const char* message);
    // The program that shows the box: the game's own executable, set by main. Unset in any
    // other program, which then has its messages on standard error only.
    static const char* sErrorBoxProgram;
    static constexpr const char* kErrorBoxSwitch = "--show-error-box";

    // The box process's main: argv is program, switch, the game's process id, title, message.
    // It ends with its process group (its own, which SDL's helper for the box joins) as soon as
    // the game has gone, whatever ended it, or when a quit signal reaches it. Its status is 0
    // when the box showed and was closed. Never returns.
    [[noreturn]] static void RunErrorBox(int argc, char** argv);

private:
    static std::atomic<bool> sErrorBoxUp;
    static std::atomic<pid_t> sErrorBoxGroup;
    static void OnQuitSignal(int signal);
};
