/*
 * Keeps the table of named log streams and changes their settings by name. Public methods lock
 * ReportStream::sMutex and then go through GetOrCreateStreamLocked, which builds the table on the
 * first call and adds a stream for an unknown name. Configuring a stream therefore works before
 * anything has been logged to it. The mutex is not recursive, so code that already holds it must
 * use the methods ending in Locked.
 */
#include "ReportManager.h"

#include <mutex>

// constinit makes the compiler reject any initialiser that would have to run at startup, which
// keeps logging from other globals' constructors possible.
constinit ReportManager gReportManager;

namespace
{
    struct PredefinedStream
    {
        const char* name;
        ReportAction action;
        ReportOutput output;
        ReportContent content;
        const char* filename; // null: the stream's name + ".log"
        bool truncate;
    };

    // Header with name, time block, location and time, then text and a blank line.
    const ReportContent kStandard = 0x1AF;
    // The same plus machine, user and date.
    const ReportContent kFull = 0x7BF;
    // Without the header and blank line bits, a message is just the text and a newline.
    const ReportContent kTextOnly = 0x2;

    // Delivery tests output bits 0x1 (console) and 0x2 (stdout). 0xB contains both, 0x16 contains
    // only stdout, and 0x8 or 0x4 alone contains neither.
    const PredefinedStream kPredefinedStreams[] = {
        { "SheepScript", 0, 0xB, kStandard, nullptr, false },
        { "SheepEngine", 0, 0xB, kStandard, nullptr, false },
        { "SheepMachine", 0, 0x8, kStandard, nullptr, false },
        { "SheepCompilerFatal", 2, 0xB, kStandard, nullptr, false },
        { "SheepCompilerError", 2, 0xB, kStandard, nullptr, false },
        { "SheepCompilerWarning", 1, 0xB, kStandard, nullptr, false },
        { "SheepCompilerInfo", 0, 0xB, kStandard, nullptr, false },
        { "Console", 0, 0xB, kStandard, nullptr, false },
        { "Actions", 0, 0xB, kStandard, nullptr, false },
        { "MessageBox", 1, 0x16, kFull, "Errors.log", false },
        { "Debugger", 0, 0x2, kTextOnly, nullptr, false },
        { "Status", 0, 0xB, kTextOnly, nullptr, false },
        { "Dump", 0, 0xB, kStandard, nullptr, false },
        { "Error", 2, 0xF, kFull, "Errors.log", false },
        { "Warning", 1, 0xF, kFull, "Errors.log", false },
        { "Kelvane", 0, 0xB, kTextOnly, nullptr, false },
        { "Generic", 0, 0xB, kTextOnly, nullptr, false },
        { "ResTrack", 5, 0x4, kStandard, "ResTrack.log", true },
        { "SeriousError", 2, 0xF, kFull, "Errors.log", false },
        { "Fatal", 3, 0x6, kFull, "Errors.log", false },
    };
}

ReportManager::~ReportManager()
{
    // Waits for a log call in progress on another thread before the table goes away. Deleting a
    // null table is harmless when no stream was ever used.
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    delete mStreams;
    mStreams = nullptr;
}

// The caller must hold sMutex. The returned reference survives later insertions, because rehashing
// an unordered_map does not move its elements.
ReportStream& ReportManager::GetOrCreateStreamLocked(const std::string& name)
{
    if(mStreams == nullptr)
    {
        // The table lives on the heap so that the manager itself needs only a null pointer at
        // startup and its constructor can stay constexpr.
        mStreams = new StreamMap();
        for(const PredefinedStream& predefined : kPredefinedStreams)
        {
            ReportStream stream(predefined.name);
            stream.mAction = predefined.action;
            stream.mOutput = predefined.output;
            stream.mContent = predefined.content;
            // The ReportStream constructor has already set the name plus ".log", so a null
            // filename leaves that in place.
            if(predefined.filename != nullptr) { stream.mFilename = predefined.filename; }
            stream.mFileTruncate = predefined.truncate;
            mStreams->emplace(predefined.name, std::move(stream));
        }
    }
    auto it = mStreams->find(name);
    if(it == mStreams->end())
    {
        // The new stream keeps the spelling of this first use and starts with no output and no
        // content bits, so it stays silent until configured.
        it = mStreams->emplace(name, ReportStream(name)).first;
    }
    return it->second;
}

ReportStream& ReportManager::GetOrCreateStream(const std::string& name)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    return GetOrCreateStreamLocked(name);
}

void ReportManager::Log(const std::string& streamName, const std::string& text)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    // LogLocked is used because ReportStream::Log would lock the same mutex again and deadlock.
    GetOrCreateStreamLocked(streamName).LogLocked(text);
}

void ReportManager::EnableStream(const std::string& streamName)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    GetOrCreateStreamLocked(streamName).mEnabled = true;
}

void ReportManager::DisableStream(const std::string& streamName)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    // Output and content bits are left alone, so enabling the stream later restores its former
    // behaviour.
    GetOrCreateStreamLocked(streamName).mEnabled = false;
}

void ReportManager::AddStreamOutput(const std::string& streamName, ReportOutput output)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    GetOrCreateStreamLocked(streamName).mOutput |= output;
}

void ReportManager::RemoveStreamOutput(const std::string& streamName, ReportOutput output)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    // Clears only the given bits: removing 0x2 from 0xB leaves 0x9, which still reaches the
    // console.
    GetOrCreateStreamLocked(streamName).mOutput &= ~output;
}

void ReportManager::ClearStreamOutput(const std::string& streamName)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    GetOrCreateStreamLocked(streamName).mOutput = 0;
}

void ReportManager::AddStreamContent(const std::string& streamName, ReportContent content)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    GetOrCreateStreamLocked(streamName).mContent |= content;
}

void ReportManager::RemoveStreamContent(const std::string& streamName, ReportContent content)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    // The item bits count only inside the header. Removing 0x1 from 0x1AF leaves 0x1AE, which
    // drops the whole header line although the name and time bits stay set.
    GetOrCreateStreamLocked(streamName).mContent &= ~content;
}

void ReportManager::ClearStreamContent(const std::string& streamName)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    GetOrCreateStreamLocked(streamName).mContent = 0;
}

void ReportManager::SetStreamAction(const std::string& streamName, ReportAction action)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    GetOrCreateStreamLocked(streamName).mAction = action;
}

void ReportManager::SetStreamFilename(const std::string& streamName, const std::string& filename)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    GetOrCreateStreamLocked(streamName).mFilename = filename;
}

void ReportManager::SetStreamFileTruncate(const std::string& streamName, bool truncate)
{
    std::lock_guard<std::mutex> lock(ReportStream::sMutex);
    GetOrCreateStreamLocked(streamName).mFileTruncate = truncate;
}
