/*
 * Checks how named streams turn a log call into a message and where that message goes. A stream
 * has two separate bit masks: content picks the parts of the message, output picks its
 * destinations, and the same number means different things in each. Streams are looked up ignoring
 * case and created on first use with both masks empty. Most tests use a manager of their own, but
 * console output lands in the one global console, so it is measured as the difference from an
 * earlier snapshot while stdout is captured.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <cstdio>

#include <atomic>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Console.h"
#include "ReportManager.h"
#include "TestSupport.h"

namespace
{
    // Lines the global console gained since a snapshot of its scrollback.
    class ConsoleWatch
    {
    public:
        // The snapshot is taken here, so the watch must be created before the logging it is meant
        // to observe.
        ConsoleWatch() : mBefore(gConsole.GetScrollback()) { }

        // Looks for the longest run of lines that ends the snapshot and also starts the current
        // scrollback; whatever follows that run is new. With 1000 lines before and one more
        // logged, the first line drops out, 999 lines overlap and the last one is returned. An
        // empty snapshot makes every current line new.
        std::vector<std::string> Added() const
        {
            std::vector<std::string> now = gConsole.GetScrollback();
            // Lines may have been dropped from the front once full; find our old tail.
            std::size_t keep = mBefore.size();
            // Capped so that neither range in the comparison below reaches past its vector.
            if(now.size() < keep) { keep = now.size(); }
            std::size_t start = now.size();
            for(std::size_t overlap = keep; ; --overlap)
            {
                // A partial overlap is accepted only once the scrollback holds 1000 lines, since
                // before that nothing has been dropped and the whole snapshot must still be at the
                // front.
                if(std::equal(mBefore.end() - overlap, mBefore.end(), now.begin(), now.begin() + overlap) &&
                   (overlap == mBefore.size() || now.size() >= 1000))
                {
                    start = overlap;
                    break;
                }
                // Must leave the loop at zero: the counter is unsigned and would wrap round to a
                // huge value.
                if(overlap == 0) { start = 0; break; }
            }
            return std::vector<std::string>(now.begin() + start, now.end());
        }

    private:
        std::vector<std::string> mBefore;
    };

    // Returns only what reached stdout. Console lines are not part of the result and need a
    // ConsoleWatch created before this call.
    std::string LogAndCapture(ReportManager& manager, const std::string& stream, const std::string& text)
    {
        StdoutCapture capture;
        manager.Log(stream, text);
        return capture.Stop();
    }
}

TEST(ReportManagerTest, PredefinedStreams)
{
    struct Row { const char* name; ReportAction action; ReportOutput output; ReportContent content; const char* file; bool truncate; };
    // Output 0x1 is the console and 0x2 is stdout, so SheepMachine with 0x8 shows up in neither.
    // Several streams share Errors.log, and ResTrack is the only one that truncates its file.
    const std::vector<Row> rows = {
        { "SheepScript", 0, 0xB, 0x1AF, "SheepScript.log", false },
        { "SheepEngine", 0, 0xB, 0x1AF, "SheepEngine.log", false },
        { "SheepMachine", 0, 0x8, 0x1AF, "SheepMachine.log", false },
        { "SheepCompilerFatal", 2, 0xB, 0x1AF, "SheepCompilerFatal.log", false },
        { "SheepCompilerError", 2, 0xB, 0x1AF, "SheepCompilerError.log", false },
        { "SheepCompilerWarning", 1, 0xB, 0x1AF, "SheepCompilerWarning.log", false },
        { "SheepCompilerInfo", 0, 0xB, 0x1AF, "SheepCompilerInfo.log", false },
        { "Console", 0, 0xB, 0x1AF, "Console.log", false },
        { "Actions", 0, 0xB, 0x1AF, "Actions.log", false },
        { "MessageBox", 1, 0x16, 0x7BF, "Errors.log", false },
        { "Debugger", 0, 0x2, 0x2, "Debugger.log", false },
        { "Status", 0, 0xB, 0x2, "Status.log", false },
        { "Dump", 0, 0xB, 0x1AF, "Dump.log", false },
        { "Error", 2, 0xF, 0x7BF, "Errors.log", false },
        { "Warning", 1, 0xF, 0x7BF, "Errors.log", false },
        { "Kelvane", 0, 0xB, 0x2, "Kelvane.log", false },
        { "Generic", 0, 0xB, 0x2, "Generic.log", false },
        { "ResTrack", 5, 0x4, 0x1AF, "ResTrack.log", true },
        { "SeriousError", 2, 0xF, 0x7BF, "Errors.log", false },
        { "Fatal", 3, 0x6, 0x7BF, "Errors.log", false },
    };
    ReportManager manager;
    // The global manager must offer the same setup as a fresh one. This holds only while no other
    // test in the process changes its predefined streams.
    for(ReportManager* m : { &manager, &gReportManager })
    {
        for(const Row& row : rows)
        {
            // A missing stream would be created here with empty masks, so its absence shows up as
            // wrong values rather than as a failed lookup.
            const ReportStream& stream = m->GetOrCreateStream(row.name);
            EXPECT_EQ(stream.GetName(), row.name);
            EXPECT_EQ(stream.GetAction(), row.action) << row.name;
            EXPECT_EQ(stream.GetOutput(), row.output) << row.name;
            EXPECT_EQ(stream.GetContent(), row.content) << row.name;
            EXPECT_EQ(stream.GetFilename(), row.file) << row.name;
            EXPECT_EQ(stream.GetFileTruncate(), row.truncate) << row.name;
            EXPECT_TRUE(stream.IsEnabled()) << row.name;
        }
    }
}

TEST(ReportManagerTest, StreamsAreFoundIgnoringCase)
{
    ReportManager manager;
    ReportStream& error = manager.GetOrCreateStream("Error");
    // Comparing addresses proves that it is the same stream and not a second one with equal
    // settings.
    EXPECT_EQ(&manager.GetOrCreateStream("ERROR"), &error);
    EXPECT_EQ(&manager.GetReportStream("error"), &error);

    const std::string output = LogAndCapture(manager, "error", "boom");
    // The stream keeps the name it was made with.
    EXPECT_NE(output.find("----- 'Error' *"), std::string::npos) << output;
    EXPECT_NE(output.find("\nboom\n\n"), std::string::npos) << output;
}

TEST(ReportManagerTest, NewStreamsAreSilentUntilConfigured)
{
    ReportManager manager;
    ConsoleWatch console;
    // This call also creates the stream, and its spelling becomes the permanent name and the base
    // of the file name. The lookup in capitals below finds it without renaming it.
    EXPECT_EQ(LogAndCapture(manager, "My Stream", "hidden"), "");
    EXPECT_TRUE(console.Added().empty());

    const ReportStream& stream = manager.GetOrCreateStream("MY STREAM");
    EXPECT_EQ(stream.GetName(), "My Stream");
    EXPECT_EQ(stream.GetFilename(), "My Stream.log");
    EXPECT_EQ(stream.GetOutput(), 0u);
    EXPECT_EQ(stream.GetContent(), 0u);
    EXPECT_EQ(stream.GetAction(), 0u);
    EXPECT_FALSE(stream.GetFileTruncate());
    EXPECT_TRUE(stream.IsEnabled());

    manager.AddStreamOutput("my stream", 0x2);
    // Both masks are needed: without content the message is empty, and without an output it goes
    // nowhere. As content, 0x2 is the text itself; as output, it is stdout.
    manager.AddStreamContent("my stream", 0x2);
    EXPECT_EQ(LogAndCapture(manager, "My Stream", "shown"), "shown\n");
    EXPECT_TRUE(console.Added().empty());
}

TEST(ReportManagerTest, DisableAndEnable)
{
    ReportManager manager;
    manager.DisableStream("Warning");
    ConsoleWatch console;
    EXPECT_EQ(LogAndCapture(manager, "Warning", "quiet"), "");
    EXPECT_TRUE(console.Added().empty());

    manager.EnableStream("warning");
    const ReportStream& warning = manager.GetOrCreateStream("Warning");
    // Disabling is a flag of its own, so the masks come through unchanged and enabling needs no
    // new setup.
    EXPECT_EQ(warning.GetOutput(), 0xFu);
    EXPECT_EQ(warning.GetContent(), 0x7BFu);
    const std::string output = LogAndCapture(manager, "Warning", "loud");
    EXPECT_NE(output.find("\nloud\n\n"), std::string::npos) << output;
}

TEST(ReportManagerTest, ChangingSettings)
{
    ReportManager manager;
    manager.AddStreamOutput("Generic", 0x10);
    manager.RemoveStreamOutput("Generic", 0x1);
    // Generic starts at 0xB; adding 0x10 gives 0x1B and removing 0x1 leaves 0x1A.
    EXPECT_EQ(manager.GetOrCreateStream("Generic").GetOutput(), 0x1Au);
    manager.ClearStreamOutput("Generic");
    EXPECT_EQ(manager.GetOrCreateStream("Generic").GetOutput(), 0u);

    manager.AddStreamContent("Dump", 0x400);
    manager.RemoveStreamContent("Dump", 0x8);
    // Dump starts at 0x1AF; adding 0x400 gives 0x5AF and removing 0x8 leaves 0x5A7.
    EXPECT_EQ(manager.GetOrCreateStream("Dump").GetContent(), 0x5A7u);
    manager.ClearStreamContent("Dump");
    EXPECT_EQ(manager.GetOrCreateStream("Dump").GetContent(), 0u);

    manager.SetStreamAction("Status", 3);
    manager.SetStreamFilename("Status", "Other.log");
    manager.SetStreamFileTruncate("Status", true);
    const ReportStream& status = manager.GetOrCreateStream("Status");
    EXPECT_EQ(status.GetAction(), 3u);
    EXPECT_EQ(status.GetFilename(), "Other.log");
    EXPECT_TRUE(status.GetFileTruncate());

    // Setting anything on an unknown name creates it.
    manager.SetStreamAction("Fresh", 1);
    EXPECT_EQ(manager.GetOrCreateStream("fresh").GetName(), "Fresh");
}

TEST(ReportManagerTest, MessageLayout)
{
    struct Case { ReportContent content; std::string text; std::string message; };
    const std::string dashes25(25, '-');
    // Bit 0x1 asks for a header, with its items joined by " * " between dashes, or a plain row of
    // 25 dashes if there are none. Bit 0x2 adds the text and a newline, bit 0x4 one further
    // newline. For example 0x187 is 0x100 + 0x80 + 0x4 + 0x2 + 0x1: header with TB and Loc but no
    // name, then the text, then a blank line.
    const std::vector<Case> cases = {
        { 0x0, "t", "" },
        { 0x1, "t", dashes25 + "\n" },
        { 0x41, "t", dashes25 + "\n" },
        { 0x9, "t", "----- 'Layout' -----\n" },
        { 0x8, "t", "" },                    // header items need the header bit
        { 0x2, "t", "t\n" },
        { 0x4, "t", "\n" },
        { 0x6, "t", "t\n\n" },
        { 0x2, "ends\n", "ends\n\n" },
        { 0x81, "t", "----- TB: '110A' -----\n" },
        { 0x101, "t", "----- Loc: 'non' -----\n" },
        { 0x18B, "t", "----- 'Layout' * TB: '110A' * Loc: 'non' -----\nt\n" },
        { 0x187, "t", "----- TB: '110A' * Loc: 'non' -----\nt\n\n" },
    };
    ReportManager manager;
    for(const Case& c : cases)
    {
        // Every case reuses one stream and adding only sets bits, so those of the previous case
        // have to go first. On the first pass this call creates the stream.
        manager.ClearStreamContent("Layout");
        manager.AddStreamContent("Layout", c.content);
        EXPECT_EQ(manager.GetOrCreateStream("Layout").BuildOutputString(c.text), c.message) << std::hex << c.content;
    }
}

TEST(ReportManagerTest, FullHeader)
{
    char host[64] = {};
    const bool hostOk = gethostname(host, sizeof(host)) == 0;
    // gethostname may leave a truncated name without a terminator, so the last byte is forced to
    // zero.
    host[63] = '\0';
    // The login name, or without a terminal the name of the account the test runs as.
    char user[256] = {};
    bool userOk = getlogin_r(user, sizeof(user)) == 0;
    user[255] = '\0';
    if(!userOk)
    {
        if(const passwd* entry = getpwuid(geteuid()))
        {
            std::snprintf(user, sizeof(user), "%s", entry->pw_name);
            userOk = true;
        }
    }

    ReportManager manager;
    // Building the message can itself print a notice when the machine or user name is unavailable,
    // so stdout is captured around it.
    StdoutCapture capture;
    const std::string message = manager.GetOrCreateStream("Error").BuildOutputString("details");
    const std::string printed = capture.Stop();

    // The machine notice comes before the user notice. When a name is missing, its place in the
    // header stays empty but the separators remain.
    std::string expectedPrinted;
    if(!hostOk) { expectedPrinted += "Failed to get machine name.\n"; }
    if(!userOk) { expectedPrinted += "Failed to get user name.\n"; }
    EXPECT_EQ(printed, expectedPrinted);

    // Host and user names can hold characters such as a dot, which a pattern would take as "any
    // character". Each special one gets a backslash; "$&" stands for the matched character.
    auto escape = [](const std::string& text) { return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); };
    // Date and time are checked by shape only, as their values change from run to run.
    const std::regex layout("----- 'Error' \\* " + escape(hostOk ? host : "") + " \\* " + escape(userOk ? user : "") +
                            " \\* TB: '110A' \\* Loc: 'non' \\* [01][0-9]/[0-3][0-9]/2[0-9]{3} \\* [0-2][0-9]:[0-5][0-9]:[0-6][0-9] -----\n"
                            "details\n\n");
    EXPECT_TRUE(std::regex_match(message, layout)) << message;
}

TEST(ReportManagerTest, Outputs)
{
    ReportManager manager;
    manager.ClearStreamContent("Route");
    manager.AddStreamContent("Route", 0x2);

    struct Case { ReportOutput output; bool toConsole; bool toStdout; };
    const std::vector<Case> cases = {
        { 0x1, true, false },
        { 0x2, false, true },
        { 0x3, true, true },
        { 0x4, false, false },
        { 0x8, false, false },
        { 0x10, false, false },
        { 0x1C, false, false },
    };
    for(const Case& c : cases)
    {
        manager.ClearStreamOutput("Route");
        manager.AddStreamOutput("Route", c.output);
        // A new watch for every case, so lines from earlier cases are already in its snapshot.
        ConsoleWatch console;
        const std::string printed = LogAndCapture(manager, "Route", "line");
        EXPECT_EQ(printed, c.toStdout ? "line\n" : "") << c.output;
        EXPECT_EQ(console.Added(), c.toConsole ? std::vector<std::string>{ "line" } : std::vector<std::string>{}) << c.output;
    }
}

TEST(ReportManagerTest, ConsoleGetsLinesOfTheMessage)
{
    ReportManager manager;
    {
        // A text ending with a newline is followed by the message's own newline.
        ConsoleWatch console;
        StdoutCapture capture;
        manager.Log("Status", "done\n");
        EXPECT_EQ(capture.Stop(), "done\n\n");
        // "done\n\n" is split at its newlines into "done" and an empty line; the final newline
        // ends that line and does not open a third.
        EXPECT_EQ(console.Added(), (std::vector<std::string>{ "done", "" }));
    }
    {
        // No content: the console is handed an empty text and adds nothing.
        manager.ClearStreamContent("Status");
        ConsoleWatch console;
        EXPECT_EQ(LogAndCapture(manager, "Status", "gone"), "");
        EXPECT_TRUE(console.Added().empty());
    }
}

TEST(ReportManagerTest, NoLogFileIsWritten)
{
    TempDir dir;
    // Declared after the directory and therefore destroyed before it. Relative names such as
    // ResTrack.log would land in this directory.
    WorkingDirGuard guard(dir.Path());
    ReportManager manager;
    EXPECT_EQ(LogAndCapture(manager, "ResTrack", "resource"), "");
    // Needs no capture, since output 0x8 prints nothing. Both streams carry a file name, and
    // ResTrack also the truncate flag, yet logging must leave the directory empty.
    manager.Log("SheepMachine", "quiet");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}
