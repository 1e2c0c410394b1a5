#include "ProcessControl.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include "QuitSignals.h"

extern char** environ;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<pid_t>::is_always_lock_free,
              "the quit signals' handler reads these");

std::atomic<int> ProcessControl::sQuitSignal { 0 };
std::atomic<bool> ProcessControl::sErrorBoxUp { false };
std::atomic<pid_t> ProcessControl::sErrorBoxGroup { 0 };
const char* ProcessControl::sErrorBoxProgram = nullptr;

namespace
{
    const char* kGameTitle = "Rowan Quade 3";

    // SDL's own handlers would turn a quit signal into an SDL_QUIT event: the quit pop-up in
    // the game, nothing at all in a program without an event loop. The environment, unlike
    // a hint, outlives SDL_Quit.
    struct KeepSDLOffTheQuitSignals
    {
        KeepSDLOffTheQuitSignals() { setenv(SDL_HINT_NO_SIGNAL_HANDLERS, "1", 1); }
    } sKeepSDLOffTheQuitSignals;

    bool sHandlersInstalled = false;
    struct sigaction sPreviousActions[std::size(QuitSignals::kSignals)] = { };

    int ShowBoxWhereThereIsADisplay(const char* title, const char* message)
    {
        // Without a display there is nothing to show the box on; the text is on standard error.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if((x11 == nullptr || x11[0] == '\0') && (wayland == nullptr || wayland[0] == '\0'))
        {
            return -1;
        }
        return ProcessControl::ShowInBoxProcess(title, message);
    }

    // In the box process: every error SDL sets goes, a line each, to this file, which SDL's
    // helper that tries to show the X11 box (a fork) shares with it.
    void KeepBoxError(void* file, int category, SDL_LogPriority, const char* message)
    {
        if(category != SDL_LOG_CATEGORY_ERROR || message == nullptr || message[0] == '\0')
        {
            return;
        }
        const int fd = fileno(static_cast<std::FILE*>(file));
        const std::string line = std::string(message) + "\n";
        if(write(fd, line.data(), line.size()) < 0)
        {
            return;
        }
    }

    // The lines kept, each once, joined by "; ".
    std::string KeptBoxErrors(std::FILE* file)
    {
        std::string text;
        char buffer[4096];
        lseek(fileno(file), 0, SEEK_SET);
        for(ssize_t got; (got = read(fileno(file), buffer, sizeof(buffer))) > 0;)
        {
            text.append(buffer, static_cast<size_t>(got));
        }
        std::string joined;
        size_t start = 0;
        for(size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        {
            const std::string line = text.substr(start, end - start);
            if(!line.empty() && joined.find(line) == std::string::npos)
            {
                joined += (joined.empty() ? "" : "; ") + line;
            }
        }
        return joined;
    }

    // In the box process: the whole group, SDL's helper too, goes at once.
    void EndBoxGroup(int)
    {
        kill(0, SIGKILL);
    }
}

int (*ProcessControl::sShowMessageBox)(const char* title, const char* message) = &ShowBoxWhereThereIsADisplay;

void ProcessControl::OnQuitSignal(int signal)
{
    if(sErrorBoxUp.load())
    {
        const pid_t group = sErrorBoxGroup.load();
        if(group > 0)
        {
            kill(-group, SIGKILL);
        }
        _exit(kStartupFailureStatus);
    }
    sQuitSignal.store(signal);
}

void ProcessControl::InstallQuitSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // A blocking call the signal interrupts is restarted; the loop sees the flag next frame.
    action.sa_flags = SA_RESTART;
    for(size_t i = 0; i < std::size(QuitSignals::kSignals); ++i)
    {
        sigaction(QuitSignals::kSignals[i], &action, sHandlersInstalled ? nullptr : &sPreviousActions[i]);
    }
    sHandlersInstalled = true;
}

void ProcessControl::RestoreQuitSignalHandlers()
{
    if(!sHandlersInstalled)
    {
        return;
    }
    for(size_t i = 0; i < std::size(QuitSignals::kSignals); ++i)
    {
        sigaction(QuitSignals::kSignals[i], &sPreviousActions[i], nullptr);
    }
    sHandlersInstalled = false;
}

void ProcessControl::ShowErrorMessage(const std::string& message)
{
    // The terminal gets the whole text first: the box may never show, or be cut off.
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    if(sShowMessageBox == nullptr)
    {
        return;
    }
    const std::string boxText = WrapMessageBoxText(message);
    sErrorBoxUp.store(true);
    // Asked to end before the box came up: no box to wait on.
    if(sQuitSignal.load() == 0)
    {
        sShowMessageBox(kGameTitle, boxText.c_str());
    }
    sErrorBoxUp.store(false);
}

int ProcessControl::ShowInBoxProcess(const char* title, const char* message)
{
    if(sErrorBoxProgram == nullptr)
    {
        return -1;
    }
    const std::string game = std::to_string(getpid());
    char* const argv[] = { const_cast<char*>(sErrorBoxProgram), const_cast<char*>(kErrorBoxSwitch),
                           const_cast<char*>(game.c_str()), const_cast<char*>(title), const_cast<char*>(message), nullptr };
    // The box process leads a group of its own, with no signal blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);

    // The quit signals wait until the box's group is known, so that none ends the game and
    // leaves the box behind (the other threads never take them).
    const sigset_t quitSignals = QuitSignals::Set();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
    pid_t box = 0;
    const int error = posix_spawn(&box, sErrorBoxProgram, nullptr, &attributes, argv, environ);
    if(error == 0)
    {
        sErrorBoxGroup.store(box);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    posix_spawnattr_destroy(&attributes);
    if(error != 0)
    {
        return -1;
    }

    int status = 0;
    pid_t waited = 0;
    do
    {
        waited = waitpid(box, &status, 0);
    } while(waited < 0 && errno == EINTR);
    sErrorBoxGroup.store(0);
    // A box process that could not show the box has said why; one that was killed cannot.
    if(waited == box && WIFSIGNALED(status))
    {
        std::fprintf(stderr, "The error message box's process was ended by signal %d.\n", WTERMSIG(status));
        std::fflush(stderr);
    }
    return waited == box && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

void ProcessControl::RunErrorBox(int argc, char** argv)
{
    // Only a group of its own is this process's to end.
    if(argc != 5 || getpgrp() != getpid())
    {
        _exit(2);
    }
    // "exe" in a process list otherwise, after the path it was started by.
    prctl(PR_SET_NAME, "kelvane box");
    struct sigaction action {};
    action.sa_handler = &EndBoxGroup;
    sigemptyset(&action.sa_mask);
    for(int signal : { SIGINT, SIGTERM, SIGHUP })
    {
        sigaction(signal, &action, nullptr);
    }
    // The game's end, however it came, reaches this process as SIGTERM; a game that went
    // before that was asked for has already left it to another parent.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if(getppid() != static_cast<pid_t>(std::strtol(argv[2], nullptr, 10)))
    {
        EndBoxGroup(SIGTERM);
    }
    // SDL tries one way of showing the box after another, and each failure replaces the last
    // one's error: every reason is kept, as SDL logs them, to say why no box came up.
    std::FILE* reasons = std::tmpfile();
    if(reasons != nullptr)
    {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_ERROR, SDL_LOG_PRIORITY_DEBUG);
        SDL_LogSetOutputFunction(&KeepBoxError, reasons);
    }
    const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[3], argv[4], nullptr);
    if(shown != 0)
    {
        std::string why = reasons != nullptr ? KeptBoxErrors(reasons) : std::string();
        const std::string last = SDL_GetError();
        if(why.find(last) == std::string::npos)
        {
            why += (why.empty() ? "" : "; ") + last;
        }
        std::fprintf(stderr, "Could not show the error message box: %s.\n", why.empty() ? "SDL gave no reason" : why.c_str());
        std::fflush(stderr);
    }
    _exit(shown == 0 ? 0 : 1);
}

std::string ProcessControl::WrapMessageBoxText(const std::string& text, size_t maxLineLength)
{
    std::string wrapped;
    size_t start = 0;
    while(start <= text.size())
    {
        size_t end = text.find('\n', start);
        if(end == std::string::npos)
        {
            end = text.size();
        }
        // One paragraph: words joined by single spaces until the next would not fit; a word
        // longer than a line (a path) breaks after a '/' where it can, else anywhere.
        std::string line;
        size_t at = start;
        while(at < end)
        {
            size_t wordEnd = text.find(' ', at);
            if(wordEnd == std::string::npos || wordEnd > end)
            {
                wordEnd = end;
            }
            std::string word = text.substr(at, wordEnd - at);
            at = wordEnd + 1;
            if(word.empty())
            {
                continue;
            }
            while(!word.empty())
            {
                const size_t room = line.empty() ? maxLineLength : (line.size() + 1 < maxLineLength ? maxLineLength - line.size() - 1 : 0);
                if(word.size() <= room)
                {
                    line += (line.empty() ? "" : " ") + word;
                    break;
                }
                if(!line.empty() && word.size() <= maxLineLength)
                {
                    wrapped += line + "\n";
                    line.clear();
                    continue;
                }
                // The word is longer than a whole line: fill this line with a piece of it.
                size_t cut = room;
                const size_t slash = room > 0 ? word.rfind('/', room - 1) : std::string::npos;
                if(slash != std::string::npos && slash > 0)
                {
                    cut = slash + 1;
                }
                if(cut == 0)
                {
                    wrapped += line + "\n";
                    line.clear();
                    continue;
                }
                line += (line.empty() ? "" : " ") + word.substr(0, cut);
                word = word.substr(cut);
                wrapped += line + "\n";
                line.clear();
            }
        }
        wrapped += line;
        if(end == text.size())
        {
            break;
        }
        wrapped += "\n";
        start = end + 1;
    }
    return wrapped;
}
