#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ReportStream;

// The developer script console: runs typed one-line Sheep statements and keeps the
// scrollback of log lines and the history of typed commands that the console window shows.
class Console
{
public:
    // Empty and constant-initialised, so log messages sent during static
    // initialisation find it ready.
    constexpr Console() = default;

    // Appends the text as lines (split at '\n', a final newline adds no empty
    // line), keeping at most the newest 1000 lines. Log streams call this from
    // the loader and worker threads too, hence the lock.
    void AddToScrollback(const std::string& text);

    // Runs one typed line: wraps it in braces, compiles it as "Console:<n>" and starts it on
    // the bottom ("GlobalLayer") layer so popping screens never stops it, then remembers it
    // in the history. An empty line adds a rule of hyphens to the scrollback and nothing else.
    void ExecuteCommand(const std::string& command);

    // 0 is the oldest entry, GetHistoryCount() - 1 the newest.
    const std::string& GetCommandFromHistory(size_t index) const;
    uint32_t GetHistoryCount() const { return mHistoryCount; }
    int GetExecutedCommandCount() const { return mExecutedCommandCount; }

    // A copy of the scrollback, oldest line first.
    std::vector<std::string> GetScrollback() const;
    size_t GetScrollbackLineCount() const;
    // Counts every line ever added: it changes whenever the scrollback does, also once
    // the scrollback is full and its line count stays 1000.
    uint64_t GetScrollbackVersion() const;
    // Copies of the lines first..last (inclusive, clamped), under the lock.
    std::vector<std::string> GetScrollbackLines(size_t first, size_t last) const;

    // The "Console" log stream, stored by the engine at start-up.
    void SetReportStream(ReportStream* stream) { mReportStream = stream; }
    ReportStream* GetReportStream() const { return mReportStream; }

    // Back to the state of a fresh run (scrollback, history, counter).
    void Reset();

private:
    static constexpr std::size_t kMaxScrollbackLines = 1000;
    static constexpr uint32_t kMaxHistory = 100;

    // Line i (oldest first) of the scrollback.
    const std::string& ScrollbackLine(size_t i) const;

    mutable std::mutex mScrollbackMutex;
    // A ring once full: the oldest line is at mScrollbackStart, so dropping it moves nothing.
    std::vector<std::string> mScrollback;
    size_t mScrollbackStart = 0;
    uint64_t mLinesAdded = 0;

    // The ring of kMaxHistory slots, made on the first command (a std::string array
    // would not be constant-initialised everywhere).
    std::vector<std::string> mHistory;
    uint32_t mHistoryCount = 0;
    uint32_t mHistoryOldest = 0;
    uint32_t mHistoryNext = 0;

    int mExecutedCommandCount = 0;
    ReportStream* mReportStream = nullptr;
};

extern Console gConsole;
