#pragma once
#include <mutex>
#include <string>
#include <vector>

// The developer script console: keeps the scrollback the console window shows.
// TODO: the full console also runs typed Sheep commands (ExecuteCommand), keeps
// the command history and holds the "Console" log stream pointer.
class Console
{
public:
    // Empty and constant-initialised, so log messages sent during static
    // initialisation find it ready.
    constexpr Console() = default;

    // Appends the text as lines (split at '\n', a final newline adds no empty
    // line), keeping at most the newest 1000 lines. Log streams call this from
    // the loader thread too, hence the lock.
    void AddToScrollback(const std::string& text);

    // A copy of the scrollback, oldest line first.
    // TODO: the console window and the scrollback text widget read the lines
    // in place; they must do so under the same lock.
    std::vector<std::string> GetScrollback() const;

private:
    static constexpr std::size_t kMaxScrollbackLines = 1000;

    mutable std::mutex mScrollbackMutex;
    std::vector<std::string> mScrollback;
};

extern Console gConsole;
