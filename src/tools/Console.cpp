/*
 * Runs typed script commands and keeps two rings: the output lines and the past commands.
 * ExecuteCommand wraps the text in braces where needed, compiles it, hands it to the script
 * manager and then records it in the history. The scrollback is guarded by a mutex, and readers
 * get copies of its lines; the history is not covered by that lock.
 */
#include "Console.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "LayerManager.h"
#include "Layer.h"
#include "ReportManager.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "StringUtil.h"

// Initialized at compile time, so code running in other static initializers can already use it.
constinit Console gConsole;

void Console::AddToScrollback(const std::string& text)
{
    std::vector<std::string> lines = StringUtil::Split(text, '\n', false);
    if(lines.empty())
    {
        return;
    }
    std::lock_guard<std::mutex> lock(mScrollbackMutex);
    // Counts every line ever added since the last reset, including ones since overwritten. A
    // reader comparing versions thus notices new output even when the ring is full and its size no
    // longer changes.
    mLinesAdded += lines.size();
    for(std::string& line : lines)
    {
        if(mScrollback.size() < kMaxScrollbackLines)
        {
            mScrollback.push_back(std::move(line));
        }
        else
        {
            // When full, the oldest line is overwritten and the start moves on. In a ring of three
            // holding A, B, C, adding D replaces A and moves the start to 1, so reading begins at
            // B.
            mScrollback[mScrollbackStart] = std::move(line);
            mScrollbackStart = (mScrollbackStart + 1) % kMaxScrollbackLines;
        }
    }
}

// Index 0 is the oldest line. The caller must hold the scrollback mutex and make sure the ring is
// not empty, as the size is the divisor.
const std::string& Console::ScrollbackLine(size_t i) const
{
    return mScrollback[(mScrollbackStart + i) % mScrollback.size()];
}

namespace
{
    bool SameCommand(const std::string& a, const std::string& b)
    {
        if(a.size() != b.size())
        {
            return false;
        }
        for(size_t i = 0; i < a.size(); ++i)
        {
            // The cast is needed because toupper is undefined for negative char values other than
            // EOF.
            if(std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            {
                return false;
            }
        }
        return true;
    }
}

void Console::ExecuteCommand(const std::string& command)
{
    if(command.empty())
    {
        AddToScrollback(std::string(40, '-'));
        return;
    }
    gReportManager.Log("Console", "console command: '" + command + "'");

    std::string source = command;
    // Each brace is judged separately: "Foo()" gets both, while "{ Foo()" gets only the closing
    // one.
    const bool openingAdded = source.front() != '{';
    if(openingAdded)
    {
        source.insert(source.begin(), '{');
    }
    const bool closingAdded = source.back() != '}';
    if(closingAdded)
    {
        source.push_back('}');
    }

    char name[32];
    std::snprintf(name, sizeof(name), "Console:%i", mExecutedCommandCount);
    // A statement that does not compile runs nothing; the compiler has logged why, in terms
    // of what was typed rather than of the braces added here.
    SheepScript* script = gSheepManager.CompileTyped(name, source, openingAdded, closingAdded);
    if(script != nullptr)
    {
        // The script must live until its execution ends, so the completion callback deletes it
        // rather than this function.
        gSheepManager.Execute(script, [script]() { delete script; }, gLayerManager.GetGlobalLayer()->GetName());
    }

    if(mHistory.empty())
    {
        mHistory.resize(kMaxHistory);
    }
    // History: a repeat of the newest entry changes nothing; a repeat of the one before
    // swaps the two; anything else is appended, pushing out the oldest of a full ring.
    auto slot = [this](uint32_t fromNewest) { return (mHistoryNext + kMaxHistory - 1 - fromNewest) % kMaxHistory; };
    if(mHistoryCount > 0 && SameCommand(command, mHistory[slot(0)]))
    {
    }
    else if(mHistoryCount >= 2 && SameCommand(command, mHistory[slot(1)]))
    {
        std::swap(mHistory[slot(0)], mHistory[slot(1)]);
    }
    else
    {
        if(mHistoryCount == kMaxHistory)
        {
            // In a full ring the oldest slot is also the next one to write, so it is released
            // before the new command goes in.
            mHistory[mHistoryOldest].clear();
            mHistoryOldest = (mHistoryOldest + 1) % kMaxHistory;
            --mHistoryCount;
        }
        mHistory[mHistoryNext] = command;
        ++mHistoryCount;
        mHistoryNext = (mHistoryNext + 1) % kMaxHistory;
    }
    // Failed compiles count too, so each non-empty command gets a new number in its script name.
    ++mExecutedCommandCount;
}

// Index 0 is the oldest command and the history count minus one the newest. The reference points
// into the ring, so a later command can change the text behind it.
const std::string& Console::GetCommandFromHistory(size_t index) const
{
    static const std::string kNone;
    if(mHistory.empty())
    {
        return kNone;
    }
    return mHistory[(mHistoryOldest + index) % kMaxHistory];
}

std::vector<std::string> Console::GetScrollback() const
{
    std::lock_guard<std::mutex> lock(mScrollbackMutex);
    std::vector<std::string> lines;
    lines.reserve(mScrollback.size());
    for(size_t i = 0; i < mScrollback.size(); ++i)
    {
        lines.push_back(ScrollbackLine(i));
    }
    return lines;
}

size_t Console::GetScrollbackLineCount() const
{
    std::lock_guard<std::mutex> lock(mScrollbackMutex);
    return mScrollback.size();
}

uint64_t Console::GetScrollbackVersion() const
{
    std::lock_guard<std::mutex> lock(mScrollbackMutex);
    return mLinesAdded;
}

std::vector<std::string> Console::GetScrollbackLines(size_t first, size_t last) const
{
    std::lock_guard<std::mutex> lock(mScrollbackMutex);
    if(mScrollback.empty() || first >= mScrollback.size() || first > last)
    {
        return {};
    }
    // The range includes last. With 10 lines, asking for 8 to 20 is cut to 8 to 9 and returns two
    // lines; the empty case has already returned, so size minus one cannot wrap.
    last = std::min(last, mScrollback.size() - 1);
    std::vector<std::string> lines;
    lines.reserve(last - first + 1);
    for(size_t i = first; i <= last; ++i)
    {
        lines.push_back(ScrollbackLine(i));
    }
    return lines;
}

void Console::Reset()
{
    {
        std::lock_guard<std::mutex> lock(mScrollbackMutex);
        mScrollback.clear();
        mScrollbackStart = 0;
        mLinesAdded = 0;
    }
    // The entries are emptied but the ring keeps its size, so history lookups after a reset give
    // empty strings.
    for(std::string& entry : mHistory)
    {
        entry.clear();
    }
    mHistoryCount = 0;
    mHistoryOldest = 0;
    mHistoryNext = 0;
    mExecutedCommandCount = 0;
}
