#pragma once
#include <cstdint>
#include <mutex>
#include <string>

// Where a stream's messages go (bits, OR-ed together).
using ReportOutput = uint32_t;
// Which parts make up each message (bits, OR-ed together).
using ReportContent = uint32_t;
// Severity code kept with each stream; nothing reads it.
using ReportAction = uint32_t;

// One named log channel with its own outputs and message layout.
class ReportStream
{
public:
    static constexpr ReportOutput kOutputConsole = 0x1;
    static constexpr ReportOutput kOutputStdout = 0x2;

    static constexpr ReportContent kContentHeader = 0x1;
    static constexpr ReportContent kContentText = 0x2;
    static constexpr ReportContent kContentBlankLine = 0x4;
    static constexpr ReportContent kContentName = 0x8;
    static constexpr ReportContent kContentDate = 0x10;
    static constexpr ReportContent kContentTime = 0x20;
    static constexpr ReportContent kContentTimeblock = 0x80;
    static constexpr ReportContent kContentLocation = 0x100;
    static constexpr ReportContent kContentMachine = 0x200;
    static constexpr ReportContent kContentUser = 0x400;

    explicit ReportStream(const std::string& name);

    // Builds the message and delivers it to the console and/or stdout.
    // A disabled stream does nothing.
    void Log(const std::string& text);

    std::string BuildOutputString(const std::string& text) const;

    std::string GetName() const;
    ReportAction GetAction() const;
    ReportOutput GetOutput() const;
    ReportContent GetContent() const;
    std::string GetFilename() const;
    bool GetFileTruncate() const;
    bool IsEnabled() const;

private:
    friend class ReportManager;

    // Guards every stream's settings, the stream table and delivery: the
    // background loader logs while the main thread does.
    static std::mutex sMutex;

    std::string mName;
    ReportAction mAction = 0;
    ReportOutput mOutput = 0;
    ReportContent mContent = 0;
    std::string mFilename;
    bool mFileTruncate = false;
    bool mEnabled = true;

    // Both expect sMutex to be held.
    void LogLocked(const std::string& text);
    std::string BuildOutputStringLocked(const std::string& text) const;
};
