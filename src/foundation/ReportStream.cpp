/*
 * Formats a log message according to a stream's content bits and delivers it according to its
 * output bits. Log takes the shared mutex and calls LogLocked, which builds the complete message
 * first and then hands the same string to the console, stdout or both. BuildOutputString gives the
 * formatted text without delivering it. The getters take the same mutex, because another thread
 * may be changing the settings through the manager.
 */
#include "ReportStream.h"

#include <cstdio>
#include <ctime>
#include <sstream>
#include <pwd.h>
#include <unistd.h>

#include "Console.h"
#include "GameProgress.h"
#include "LocationManager.h"

// One mutex serves all streams. Constant initialisation makes it usable by globals that log before
// main.
constinit std::mutex ReportStream::sMutex;

namespace
{
    const char* kHeaderEdge = "-----";
    const std::size_t kHeaderEdgeLength = 5;

    // A "*" separates items, but only once something follows the opening dashes.
    void BeginItem(std::ostringstream& line)
    {
        // With name and time set, the line grows from "-----" to "----- 'Error' " and then gets
        // "*" before the time. If the time is the first item, the length is still 5 and no "*" is
        // written.
        if(line.tellp() > static_cast<std::streamoff>(kHeaderEdgeLength))
        {
            line << "*";
        }
    }

    std::string MachineName()
    {
        char buffer[64] = {};
        if(gethostname(buffer, sizeof(buffer)) != 0)
        {
            std::printf("Failed to get machine name.\n");
            return std::string();
        }
        // POSIX does not promise a terminator when the host name is cut to fit, so one is forced.
        buffer[sizeof(buffer) - 1] = '\0';
        return buffer;
    }

    std::string UserName()
    {
        char buffer[256] = {};
        if(getlogin_r(buffer, sizeof(buffer)) == 0)
        {
            buffer[sizeof(buffer) - 1] = '\0';
            return buffer;
        }
        // Without a controlling terminal (started from a desktop, a pipe or a service) there
        // is no login name; the account the program runs as names the user as well.
        struct passwd entry {};
        struct passwd* found = nullptr;
        char lines[1024] = {};
        // getpwuid_r returns 0 even when no account matches; only a null result pointer shows that
        // case.
        if(getpwuid_r(geteuid(), &entry, lines, sizeof(lines), &found) == 0 && found != nullptr &&
           found->pw_name != nullptr)
        {
            // pw_name points into the local lines buffer, so it has to be copied into the returned
            // string here.
            return found->pw_name;
        }
        std::printf("Failed to get user name.\n");
        return std::string();
    }

    std::tm LocalNow()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local = {};
        // localtime_r fills the caller's struct instead of a static one shared between threads.
        localtime_r(&now, &local);
        return local;
    }
}

ReportStream::ReportStream(const std::string& name) :
    mName(name),
    mFilename(name + ".log")
{
}

void ReportStream::Log(const std::string& text)
{
    std::lock_guard<std::mutex> lock(sMutex);
    LogLocked(text);
}

void ReportStream::LogLocked(const std::string& text)
{
    if(!mEnabled) { return; }
    // From here through delivery sMutex stays held, so messages from two threads do not mix.
    // Anything called on the way must not log through a stream, or it would lock the mutex a
    // second time.
    const std::string message = BuildOutputStringLocked(text);
    if(mOutput & kOutputConsole)
    {
        gConsole.AddToScrollback(message);
    }
    if(mOutput & kOutputStdout)
    {
        // Writes by length and without a format string, so percent signs in the text come out
        // unchanged.
        std::fwrite(message.data(), 1, message.size(), stdout);
    }
}

std::string ReportStream::BuildOutputString(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(sMutex);
    return BuildOutputStringLocked(text);
}

std::string ReportStream::BuildOutputStringLocked(const std::string& text) const
{
    std::ostringstream out;
    if(mContent & kContentHeader)
    {
        std::ostringstream line;
        line << kHeaderEdge;
        // The order of the items is fixed by these tests, not by the bit values. The name comes
        // first and so needs no BeginItem.
        if(mContent & kContentName)
        {
            line << " '" << mName << "' ";
        }
        if(mContent & kContentMachine)
        {
            BeginItem(line);
            line << " " << MachineName() << " ";
        }
        if(mContent & kContentUser)
        {
            BeginItem(line);
            line << " " << UserName() << " ";
        }
        if(mContent & kContentTimeblock)
        {
            BeginItem(line);
            line << " TB: '" << gGameProgress.GetTimeblock().ToString() << "' ";
        }
        if(mContent & kContentLocation)
        {
            BeginItem(line);
            line << " Loc: '" << gLocationManager.CopyLocation() << "' ";
        }
        if(mContent & kContentDate)
        {
            const std::tm now = LocalNow();
            char date[32];
            // tm_mon counts from 0 and tm_year from 1900, so the values 0, 5 and 100 for month,
            // day and year print as 01/05/2000.
            std::snprintf(date, sizeof(date), "%02d/%02d/%d", now.tm_mon + 1, now.tm_mday, now.tm_year + 1900);
            BeginItem(line);
            line << " " << date << " ";
        }
        if(mContent & kContentTime)
        {
            // The clock is read again for this item.
            const std::tm now = LocalNow();
            char time[32];
            std::snprintf(time, sizeof(time), "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
            BeginItem(line);
            line << " " << time << " ";
        }
        // The closing dashes follow only if some item was written; a header without items becomes
        // a plain dashed rule.
        if(line.tellp() > static_cast<std::streamoff>(kHeaderEdgeLength))
        {
            line << kHeaderEdge;
        }
        else
        {
            line << "--------------------";
        }
        out << line.str() << "\n";
    }
    // Independent of the header: content 0x6 with the text "hi" gives "hi", a newline and then an
    // empty line.
    if(mContent & kContentText)
    {
        out << text << "\n";
    }
    if(mContent & kContentBlankLine)
    {
        out << "\n";
    }
    return out.str();
}

std::string ReportStream::GetName() const
{
    std::lock_guard<std::mutex> lock(sMutex);
    // Returns a copy made under the lock, so the caller holds no reference into the stream.
    return mName;
}

ReportAction ReportStream::GetAction() const
{
    std::lock_guard<std::mutex> lock(sMutex);
    return mAction;
}

ReportOutput ReportStream::GetOutput() const
{
    std::lock_guard<std::mutex> lock(sMutex);
    return mOutput;
}

ReportContent ReportStream::GetContent() const
{
    std::lock_guard<std::mutex> lock(sMutex);
    return mContent;
}

std::string ReportStream::GetFilename() const
{
    std::lock_guard<std::mutex> lock(sMutex);
    return mFilename;
}

bool ReportStream::GetFileTruncate() const
{
    std::lock_guard<std::mutex> lock(sMutex);
    return mFileTruncate;
}

bool ReportStream::IsEnabled() const
{
    std::lock_guard<std::mutex> lock(sMutex);
    return mEnabled;
}
