#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

// A program (the game's executable, by default) started in a session of its own, so that
// every process it starts can be found and ended: its error box process leads a process
// group of its own, but it and SDL's helper of it stay in the session. Standard input is
// /dev/null and the output goes to files, never to a pipe that a process left behind could
// hold open. Every wait has a limit of its own, and whatever happens every process of the
// session is killed when the object goes.
class GameSession
{
public:
    struct Options
    {
        std::vector<std::string> arguments;
        // "NAME=value" sets a variable, "-NAME" removes it; the rest is this process's.
        std::vector<std::string> environment;
        std::filesystem::path folder;
        std::filesystem::path output;
        // Empty: standard error goes to the output's file too.
        std::filesystem::path errors;
        std::string program;
    };

    explicit GameSession(const Options& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }
    // Why it could not start.
    const std::string& Error() const { return mError; }

    // Waits at most the limit for the program to end; true when it has.
    bool WaitForExit(std::chrono::milliseconds limit);
    // Once it has ended: its exit status, or -1 when a signal ended it.
    int ExitCode() const { return mExitCode; }
    int TermSignal() const { return mTermSignal; }

    // Sends a signal to the program itself.
    void Signal(int signal) const;
    // Waits at most the limit until the file holds the text; true when it does.
    static bool WaitForText(const std::filesystem::path& file, const std::string& text, std::chrono::milliseconds limit);
    // The processes of the session still running (zombies, which only their new parent
    // could reap, count as gone).
    std::vector<pid_t> Running() const;
    // Waits at most the limit until at least count processes of the session run.
    bool WaitForRunning(size_t count, std::chrono::milliseconds limit) const;
    // Waits at most the limit until none does.
    bool WaitUntilNoneRuns(std::chrono::milliseconds limit) const;
    // SIGKILL to every process of the session, then waits for the program.
    void KillAll();

    // Waits at most the limit for the program to end, then a little for the rest of its
    // session (a process that the program's end takes down goes by itself). A program that
    // outlives its limit, and any process still running after it, fail the test, named, and
    // are killed. The program's exit code; -1 when it was killed or a signal ended it.
    int Finish(std::chrono::milliseconds limit);

private:
    pid_t mPid = -1;
    std::string mError;
    bool mReaped = false;
    int mExitCode = -1;
    int mTermSignal = 0;
};
