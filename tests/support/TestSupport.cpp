/*
 * Gives tests temporary folders, scoped changes to process-wide state, and helpers that run or
 * wait for child processes. The scoped types save the old state in their constructor and put it
 * back in their destructor, so objects that change the same thing must end in reverse order.
 * Temporary folders hang below one root, which a child process finds through an inherited
 * environment variable. The process helpers turn a wait status into an exit code and use -1 for
 * any other ending.
 */
#include <cstdio>
#include "TestSupport.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "ReportManager.h"

namespace fs = std::filesystem;

namespace
{
    // A new folder named prefix + a random number in the parent; empty when none could be made.
    fs::path MakeUniqueFolder(const fs::path& parent, const std::string& prefix)
    {
        std::random_device rd;
        std::mt19937_64 rng(rd());
        for(int attempt = 0; attempt < 100; ++attempt)
        {
            fs::path candidate = parent / (prefix + std::to_string(rng()));
            std::error_code ec;
            // The call returns true only when it made the folder itself, so a name that is already
            // taken leads to another try instead of a shared folder. A parent that cannot be
            // written to uses up all 100 tries.
            if(fs::create_directory(candidate, ec))
            {
                return candidate;
            }
        }
        return fs::path();
    }

    // Every temporary folder of a test process lies in one folder of the process's own, which
    // it removes whole as it exits: so the folders a child leaves there go too, when the child
    // ends without unwinding (a death test's statement, a forked child that calls _exit). A
    // child never removes it: a forked one is told apart by its process id, and one started
    // afresh (a death test running the executable again) finds it through the environment.
    class TempRoot
    {
    public:
        static const fs::path& Path()
        {
            static TempRoot* root = new TempRoot;
            return root->mPath;
        }

    private:
        static constexpr const char* kVariable = "KELVANE_TEST_TEMP_ROOT";

        TempRoot()
        {
            const char* inherited = std::getenv(kVariable);
            std::error_code ec;
            // A process that takes over an inherited root registers no removal and leaves sOwned
            // null, so the folder stays for the process that made it.
            if(inherited != nullptr && inherited[0] != '\0' && fs::is_directory(inherited, ec))
            {
                mPath = inherited;
                return;
            }
            mPath = MakeUniqueFolder(fs::temp_directory_path(), "kelvane-test-");
            if(mPath.empty())
            {
                throw std::runtime_error("could not create a temporary folder");
            }
            mOwner = getpid();
            setenv(kVariable, mPath.c_str(), 1);
            // Never destroyed, so still there for the removal at exit.
            sOwned = this;
            std::atexit(&RemoveOwned);
        }

        static void RemoveOwned()
        {
            if(sOwned != nullptr && getpid() == sOwned->mOwner)
            {
                std::error_code ec;
                fs::remove_all(sOwned->mPath, ec);
            }
        }

        fs::path mPath;
        pid_t mOwner = 0;
        static inline TempRoot* sOwned = nullptr;
    };
}

TempDir::TempDir() : mOwner(getpid())
{
    // With an empty prefix the folder's name is just the random number.
    mPath = MakeUniqueFolder(TempRoot::Path(), "");
    if(mPath.empty())
    {
        throw std::runtime_error("could not create a temporary folder");
    }
}

TempDir::~TempDir()
{
    // A forked child that runs this (a static one, at exit) leaves the folder to its parent.
    if(getpid() != mOwner)
    {
        return;
    }
    std::error_code ec;
    fs::remove_all(mPath, ec);
}

fs::path TempDir::Write(const std::string& relativePath, const std::string& contents) const
{
    return Write(relativePath, contents.data(), contents.size());
}

fs::path TempDir::Write(const std::string& relativePath, const void* data, size_t size) const
{
    // An absolute path given here would replace mPath, so the path has to be relative to stay
    // inside the folder.
    fs::path full = mPath / relativePath;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return full;
}

WorkingDirGuard::WorkingDirGuard(const fs::path& dir) : mPrevious(fs::current_path())
{
    // This throws when the folder cannot be entered, whereas the destructor passes an error code,
    // since an exception must not leave it.
    fs::current_path(dir);
}

WorkingDirGuard::~WorkingDirGuard()
{
    std::error_code ec;
    fs::current_path(mPrevious, ec);
}

StdoutCapture::StdoutCapture()
{
    // Text printed earlier may still sit in the stdio buffer; without this flush it would end up
    // in the capture.
    std::fflush(stdout);
    mFile = std::tmpfile();
    // The duplicate keeps the original output reachable while descriptor 1 points at the temporary
    // file, and Stop needs it to switch back.
    mSavedFd = dup(STDOUT_FILENO);
    dup2(fileno(mFile), STDOUT_FILENO);
    ++sActive;
}

StdoutCapture::~StdoutCapture()
{
    Stop();
}

std::string StdoutCapture::Stop()
{
    // A second call returns the same text, which also lets the destructor run after an explicit
    // Stop without closing anything twice.
    if(mStopped)
    {
        return mText;
    }
    mStopped = true;
    // This flush must come before the descriptor is switched back, or the last buffered text would
    // go to the real output instead of the capture.
    std::fflush(stdout);
    dup2(mSavedFd, STDOUT_FILENO);
    close(mSavedFd);
    --sActive;

    // Both descriptors share one file offset, which stands at the end after the writing, so
    // reading has to start over from the front.
    std::rewind(mFile);
    char buffer[4096];
    size_t n;
    while((n = std::fread(buffer, 1, sizeof(buffer), mFile)) > 0)
    {
        mText.append(buffer, n);
    }
    std::fclose(mFile);
    return mText;
}

ScopedUserFolder::ScopedUserFolder()
{
    if(const char* previous = std::getenv("XDG_DATA_HOME"))
    {
        // The flag tells a variable that was set but empty from one that was not set; the latter
        // is removed again at the end.
        mHadPrevious = true;
        mPrevious = previous;
    }
    setenv("XDG_DATA_HOME", mDir.Str().c_str(), 1);
}

ScopedUserFolder::~ScopedUserFolder()
{
    if(mHadPrevious)
    {
        setenv("XDG_DATA_HOME", mPrevious.c_str(), 1);
    }
    else
    {
        unsetenv("XDG_DATA_HOME");
    }
}

std::string ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for(char c : text)
    {
        if(c == '\'')
        {
            // A single quote cannot appear inside single quotes, so the quoting is closed, an
            // escaped quote added and the quoting opened again: it's becomes 'it'\''s'.
            quoted += "'\\''";
        }
        else
        {
            quoted += c;
        }
    }
    quoted += "'";
    return quoted;
}

int WaitForChildExit(pid_t child, std::chrono::steady_clock::time_point deadline, std::string& why)
{
    int status = 0;
    while(true)
    {
        // WNOHANG makes the call return 0 at once while the child still runs, so the loop can
        // check the deadline between sleeps of 10 ms.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if(done == child)
        {
            break;
        }
        if(done < 0)
        {
            why = std::string("waitpid failed: ") + std::strerror(errno);
            return -1;
        }
        if(std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            // The killed child is still waited for, so that it does not remain as a zombie.
            waitpid(child, &status, 0);
            why = "did not end within its time limit";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if(WIFSIGNALED(status))
    {
        why = std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
        return -1;
    }
    // Stopped children are not reported without WUNTRACED, so a status that is not a signal's is
    // that of a normal exit.
    return WEXITSTATUS(status);
}

CommandResult RunCommand(const std::string& commandLine)
{
    CommandResult result;
    std::fflush(stdout);
    FILE* pipe = popen(commandLine.c_str(), "r");
    if(pipe == nullptr)
    {
        return result;
    }
    char buffer[4096];
    size_t n;
    // Reading to the end before pclose matters: a child that fills the pipe would block, and
    // pclose would wait for it.
    while((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    {
        result.output.append(buffer, n);
    }
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool BuiltWithAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines this macro, while Clang is asked through __has_feature. That test is nested
    // because a compiler without __has_feature could not parse it in the same condition.
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::string KeepGLDriverLoadedEnvironment()
{
    if(!BuiltWithAddressSanitizer())
    {
        return std::string();
    }
    std::string preload;
    for(const char* library : { "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so" })
    {
        // Only libraries present on this machine are listed, joined by a colon when both are; with
        // neither, the result is empty instead of an assignment without a value.
        if(fs::exists(library))
        {
            preload += (preload.empty() ? "" : ":") + std::string(library);
        }
    }
    return preload.empty() ? std::string() : "LD_PRELOAD=" + preload;
}

LogStreamsToStdout::LogStreamsToStdout(std::vector<std::string> streams)
{
    for(std::string& name : streams)
    {
        ReportStream& stream = gReportManager.GetOrCreateStream(name);
        // The settings are saved before they are cleared. Each stream should be named once: a
        // second entry would save the redirected settings, and the destructor, going through the
        // list in order, would restore those last.
        mSaved.push_back({ name, stream.GetOutput(), stream.GetContent() });
        gReportManager.ClearStreamOutput(name);
        gReportManager.AddStreamOutput(name, ReportStream::kOutputStdout);
        gReportManager.ClearStreamContent(name);
        gReportManager.AddStreamContent(name, ReportStream::kContentText);
    }
}

LogStreamsToStdout::~LogStreamsToStdout()
{
    for(const Saved& saved : mSaved)
    {
        gReportManager.ClearStreamOutput(saved.stream);
        gReportManager.AddStreamOutput(saved.stream, saved.output);
        gReportManager.ClearStreamContent(saved.stream);
        gReportManager.AddStreamContent(saved.stream, saved.content);
    }
}

bool FramesUntil(const std::function<bool()>& condition, const std::function<void()>& frame)
{
    const uint32_t start = SDL_GetTicks();
    while(!condition())
    {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms. The condition is tested first, so no frame runs when it already holds.
        if(SDL_GetTicks() - start > 30000)
        {
            return false;
        }
        frame();
        SDL_Delay(2);
    }
    return true;
}
