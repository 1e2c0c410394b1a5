/*
 * Starts a program as the leader of a new session and follows it in two ways: waitpid collects its
 * own exit status, and /proc shows which processes still carry its session id. The waits go
 * through one polling helper with a deadline, so a stuck program can't block a test for good. A
 * failed spawn leaves mPid at -1, and mReaped records that the exit status has been collected.
 * Finish joins these parts for a test, and the destructor kills what remains.
 */
#include "GameSession.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
    // The environment of this process with the options' changes.
    std::vector<std::string> Environment(const std::vector<std::string>& changes)
    {
        // The changes are applied in order to a copy, so a later one sees the result of those
        // before it.
        std::vector<std::string> variables;
        for(char** variable = environ; *variable != nullptr; ++variable)
        {
            variables.emplace_back(*variable);
        }
        for(const std::string& change : changes)
        {
            const bool unset = !change.empty() && change[0] == '-';
            const std::string name = unset ? change.substr(1) : change.substr(0, change.find('='));
            // The '=' belongs to the prefix, so changing HOME leaves HOMEPATH alone. Erasing
            // before adding keeps a variable from appearing twice.
            std::erase_if(variables, [&name](const std::string& variable) { return variable.rfind(name + "=", 0) == 0; });
            if(!unset)
            {
                variables.push_back(change);
            }
        }
        return variables;
    }

    // Gives the null-terminated array that argv and envp need. The pointers lead into the strings
    // themselves, so the vector passed in must stay alive and unchanged until posix_spawn has
    // returned.
    std::vector<char*> Pointers(std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;
        for(std::string& text : strings)
        {
            pointers.push_back(text.data());
        }
        pointers.push_back(nullptr);
        return pointers;
    }

    // The process's command line, for a message.
    std::string CommandLine(pid_t pid)
    {
        // The kernel separates the arguments with NUL bytes. Those at the end go first, so that
        // they don't turn into trailing spaces.
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while(!line.empty() && line.back() == '\0')
        {
            line.pop_back();
        }
        std::replace(line.begin(), line.end(), '\0', ' ');
        return line;
    }

    template<typename Done>
    bool PollFor(std::chrono::milliseconds limit, Done done)
    {
        // The condition is tested before the deadline, so even a limit of zero asks it once.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while(!done())
        {
            if(std::chrono::steady_clock::now() >= deadline)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
}

GameSession::GameSession(const Options& options)
{
    std::vector<std::string> arguments = options.arguments;
    // The program comes first because argv[0] also serves as the path to spawn.
    arguments.insert(arguments.begin(), options.program.empty() ? std::string(KELVANE_BINARY) : options.program);
    std::vector<std::string> environment = Environment(options.environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Duplicating descriptor 1 must follow its opening. Both streams then share one file offset,
    // so they append to each other instead of overwriting.
    if(options.errors.empty())
    {
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    else
    {
        posix_spawn_file_actions_addopen(&actions, 2, options.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // Actions run in the order they were added, so relative output paths are resolved before the
    // change of folder.
    if(!options.folder.empty())
    {
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // With SETSID the session id equals the child's pid, which is what Running compares. The empty
    // mask keeps the child from inheriting signals blocked in the calling thread.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno isn't consulted.
    if(error != 0)
    {
        mError = std::string(argv[0]) + ": " + std::strerror(error);
        return;
    }
    mPid = pid;
}

GameSession::~GameSession()
{
    KillAll();
}

bool GameSession::WaitForExit(std::chrono::milliseconds limit)
{
    if(mPid <= 0)
    {
        return false;
    }
    return PollFor(limit, [this] {
        // A process can be reaped just once; later calls skip waitpid and answer true from the
        // flag.
        if(!mReaped)
        {
            int status = 0;
            if(waitpid(mPid, &status, WNOHANG) != mPid)
            {
                return false;
            }
            mReaped = true;
            // Exiting with 3 gives code 3 and signal 0; death by SIGKILL gives code -1 and signal
            // 9.
            mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            mTermSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
        return true;
    });
}

void GameSession::Signal(int signal) const
{
    // After reaping, the system may give the pid to an unrelated process.
    if(mPid > 0 && !mReaped)
    {
        kill(mPid, signal);
    }
}

bool GameSession::WaitForText(const fs::path& file, const std::string& text, std::chrono::milliseconds limit)
{
    return PollFor(limit, [&] {
        // The file is opened and read whole each time, since it may still be growing. One that
        // doesn't exist yet reads as empty.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        return contents.str().find(text) != std::string::npos;
    });
}

std::vector<pid_t> GameSession::Running() const
{
    std::vector<pid_t> running;
    if(mPid <= 0)
    {
        return running;
    }
    std::error_code error;
    for(const fs::directory_entry& entry : fs::directory_iterator("/proc", error))
    {
        const std::string name = entry.path().filename().string();
        // Only names made of digits alone are processes.
        if(name.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // After the name in parentheses: state, parent, process group, session.
        const size_t close = text.rfind(')');
        // A process can vanish between the listing and the read, which leaves the text empty. The
        // last ')' is the one sought because a name may hold parentheses itself: "12 (a) b) S 1 12
        // 12" leaves "S 1 12 12".
        if(close == std::string::npos)
        {
            continue;
        }
        std::istringstream fields(text.substr(close + 1));
        char state = 0;
        long parent = 0;
        long group = 0;
        long session = 0;
        if(fields >> state >> parent >> group >> session && session == mPid && state != 'Z' && state != 'X')
        {
            running.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return running;
}

bool GameSession::WaitForRunning(size_t count, std::chrono::milliseconds limit) const
{
    return PollFor(limit, [&] { return Running().size() >= count; });
}

bool GameSession::WaitUntilNoneRuns(std::chrono::milliseconds limit) const
{
    return PollFor(limit, [&] { return Running().empty(); });
}

void GameSession::KillAll()
{
    if(mPid <= 0)
    {
        return;
    }
    // New processes may still be starting: a few rounds, until none is left.
    for(int round = 0; round < 100; ++round)
    {
        // Listed anew each round, because a process may have started another just before it was
        // killed.
        const std::vector<pid_t> running = Running();
        if(running.empty())
        {
            break;
        }
        for(pid_t pid : running)
        {
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Running leaves zombies out, so the program can be dead here and still unreaped; this wait
    // collects its status.
    if(!mReaped)
    {
        kill(mPid, SIGKILL);
        WaitForExit(std::chrono::seconds(10));
    }
}

int GameSession::Finish(std::chrono::milliseconds limit)
{
    if(mPid <= 0)
    {
        ADD_FAILURE() << "never started: " << mError;
        return -1;
    }
    if(!WaitForExit(limit))
    {
        // ADD_FAILURE records the failure and carries on, so the killing below still happens. The
        // command line is read first, while the process exists.
        ADD_FAILURE() << "process " << mPid << " (" << CommandLine(mPid) << ") still ran after " << limit.count()
                      << " ms; killed with its session";
        KillAll();
        return -1;
    }
    if(!WaitUntilNoneRuns(std::chrono::seconds(5)))
    {
        std::string left;
        // A fresh listing, so a process that ended in the meantime isn't named.
        for(pid_t pid : Running())
        {
            left += "\n  " + std::to_string(pid) + " " + CommandLine(pid);
        }
        ADD_FAILURE() << "process " << mPid << " ended but left these behind (killed):" << left;
        KillAll();
    }
    // Processes left behind fail the test but don't change the program's own exit code.
    return mExitCode;
}
