#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// A folder under the system's temporary directory, removed with everything in it when the
// object goes out of scope (in the process that made it, never in a forked child). The
// folders of a test process lie in one folder of its own, removed as the process exits, with
// whatever its children left there.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::string Str() const { return mPath.string(); }

    // Writes a file below the folder (creating parent folders) and returns its full path.
    std::filesystem::path Write(const std::string& relativePath, const std::string& contents) const;
    std::filesystem::path Write(const std::string& relativePath, const void* data, size_t size) const;

private:
    std::filesystem::path mPath;
    pid_t mOwner = 0;
};

// Changes the working directory for the lifetime of the object.
class WorkingDirGuard
{
public:
    explicit WorkingDirGuard(const std::filesystem::path& dir);
    ~WorkingDirGuard();
    WorkingDirGuard(const WorkingDirGuard&) = delete;
    WorkingDirGuard& operator=(const WorkingDirGuard&) = delete;

private:
    std::filesystem::path mPrevious;
};

// Captures what is written to the process's standard output (the file descriptor,
// so printf, std::cout and SDL all land in it) until Stop or destruction.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Restores standard output and returns everything captured.
    std::string Stop();

    // True while some capture has standard output (GoogleTest's own lines included).
    static bool IsActive() { return sActive.load() > 0; }

private:
    static inline std::atomic<int> sActive { 0 };
    int mSavedFd = -1;
    std::FILE* mFile = nullptr;
    std::string mText;
    bool mStopped = false;
};

// Sends the named log streams to standard output as bare text while it lives, then
// puts their outputs and contents back.
class LogStreamsToStdout
{
public:
    explicit LogStreamsToStdout(std::vector<std::string> streams);
    ~LogStreamsToStdout();
    LogStreamsToStdout(const LogStreamsToStdout&) = delete;
    LogStreamsToStdout& operator=(const LogStreamsToStdout&) = delete;

private:
    struct Saved
    {
        std::string stream;
        uint32_t output = 0;
        uint32_t content = 0;
    };
    std::vector<Saved> mSaved;
};

// Points XDG_DATA_HOME at a temporary folder, so that SDL's per-user folder
// lands there; restores the previous value on destruction.
class ScopedUserFolder
{
public:
    ScopedUserFolder();
    ~ScopedUserFolder();

    const std::filesystem::path& Path() const { return mDir.Path(); }

private:
    TempDir mDir;
    bool mHadPrevious = false;
    std::string mPrevious;
};

// Reads a whole file as bytes; empty when missing.
std::string ReadFileBytes(const std::filesystem::path& path);

// Runs a command line through the shell, capturing its standard output and exit status.
// It waits for as long as anything holds the output open: the real executable is started
// through GameSession instead.
struct CommandResult
{
    int exitCode = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& commandLine);

// The exit status of a child process once it has ended, waiting at most until the deadline (a
// child still running then is killed); -1, with why, when it ended by a signal, ran past the
// deadline or could not be waited for.
int WaitForChildExit(pid_t child, std::chrono::steady_clock::time_point deadline, std::string& why);

// Quotes text for a POSIX shell.
std::string ShellQuote(const std::string& text);

// Environment assignments (possibly empty) for a child process that opens an OpenGL
// window in a leak-checked build: SDL unloads the GL driver at exit, after which the
// leak checker can no longer name (and so excuse) the driver's own allocations.
// Preloading the driver keeps it mapped until the check has run.
std::string KeepGLDriverLoadedEnvironment();

// Whether this build runs under AddressSanitizer (and so checks for leaks at exit).
bool BuiltWithAddressSanitizer();

// Runs frames until the condition holds; false when it still does not after a generous
// bound of 30 s (a guard against hanging, not a timing).
bool FramesUntil(const std::function<bool()>& condition, const std::function<void()>& frame);
