#pragma once
#include <string>
#include <unordered_map>

#include "ReportStream.h"
#include "StringUtil.h"

// The table of named log streams. Streams are found ignoring case and made
// on first use with silent defaults, so anyone may log to any name.
// Safe to use from the loader thread and during static initialisation.
class ReportManager
{
public:
    // No work here: the object is constant-initialised, so other globals may
    // log before main. The predefined streams appear on first use.
    constexpr ReportManager() = default;
    ~ReportManager();
    ReportManager(const ReportManager&) = delete;
    ReportManager& operator=(const ReportManager&) = delete;

    // The reference stays valid for the manager's life.
    ReportStream& GetOrCreateStream(const std::string& name);
    ReportStream& GetReportStream(const std::string& name) { return GetOrCreateStream(name); }

    void Log(const std::string& streamName, const std::string& text);

    void EnableStream(const std::string& streamName);
    void DisableStream(const std::string& streamName);

    void AddStreamOutput(const std::string& streamName, ReportOutput output);
    void RemoveStreamOutput(const std::string& streamName, ReportOutput output);
    void ClearStreamOutput(const std::string& streamName);

    void AddStreamContent(const std::string& streamName, ReportContent content);
    void RemoveStreamContent(const std::string& streamName, ReportContent content);
    void ClearStreamContent(const std::string& streamName);

    void SetStreamAction(const std::string& streamName, ReportAction action);
    void SetStreamFilename(const std::string& streamName, const std::string& filename);
    void SetStreamFileTruncate(const std::string& streamName, bool truncate);

private:
    using StreamMap = std::unordered_map<std::string, ReportStream, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare>;

    // Made with the predefined streams on first use. Expects ReportStream::sMutex held.
    StreamMap* mStreams = nullptr;

    ReportStream& GetOrCreateStreamLocked(const std::string& name);
};

extern ReportManager gReportManager;
