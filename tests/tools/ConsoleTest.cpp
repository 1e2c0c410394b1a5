/*
 * Checks how the console stores output and how it runs typed script statements. The first two
 * tests use a Console of their own; the fixture tests run commands through gConsole and then read
 * back its scrollback, history and counters, as a command's echo, output and errors are all looked
 * for in that one scrollback. The fixture resets gConsole around each test, so the number in a
 * script's name, the history and the executed count start again from zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Console.h"

using Lines = std::vector<std::string>;

// A newline ends a line rather than parting two, so "text\n\n" gives two entries and not three,
// and the empty string gives none. Text without a final newline still makes a line of its own.
TEST(ConsoleTest, AddToScrollbackSplitsIntoLines)
{
    struct Case { std::string text; Lines added; };
    const std::vector<Case> cases = {
        { "one\n\nthree\n", { "one", "", "three" } },
        { "", {} },
        { "\n", { "" } },
        { "no newline", { "no newline" } },
        { "text\n\n", { "text", "" } },
    };
    for(const Case& c : cases)
    {
        Console console;
        console.AddToScrollback(c.text);
        EXPECT_EQ(console.GetScrollback(), c.added) << '"' << c.text << '"';
    }
}

TEST(ConsoleTest, ScrollbackKeepsNewestThousandLines)
{
    Console console;
    std::string text;
    for(int i = 0; i < 1000; ++i)
    {
        text += std::to_string(i) + "\n";
    }
    console.AddToScrollback(text);
    ASSERT_EQ(console.GetScrollback().size(), 1000u);

    // Five lines beyond the limit push out "0" to "4". The old last line "999" thereby moves from
    // index 999 to 994, and the new lines take 995 to 999.
    console.AddToScrollback("a\nb\nc\nd\ne\n");
    const Lines lines = console.GetScrollback();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "5");
    EXPECT_EQ(lines[994], "999");
    EXPECT_EQ(lines.back(), "e");
}

namespace
{
    bool HasLine(const Lines& lines, const std::string& part)
    {
        for(const std::string& line : lines)
        {
            if(line.find(part) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    int CountLines(const Lines& lines, const std::string& part)
    {
        int count = 0;
        for(const std::string& line : lines)
        {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Copies the history in index order, which runs from the oldest entry at 0 to the newest.
    Lines History(const Console& console)
    {
        Lines entries;
        for(uint32_t i = 0; i < console.GetHistoryCount(); ++i)
        {
            entries.push_back(console.GetCommandFromHistory(i));
        }
        return entries;
    }
}

// The global console: log streams write into gConsole, so these tests use it.
class ConsoleCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gConsole.Reset();
    }
    void TearDown() override { gConsole.Reset(); }
};

TEST_F(ConsoleCommandTest, StatementsCompileWithBracesAddedAndRun)
{
    // Each form compiles to the same braced statement and prints its word.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "PrintString(\"plain\");", "plain" },
        { "{PrintString(\"opened\");", "opened" },
        { "PrintString(\"closed\");}", "closed" },
        { "{PrintString(\"both\");}", "both" },
    };
    for(const auto& [command, word] : cases)
    {
        gConsole.ExecuteCommand(command);
        const Lines lines = gConsole.GetScrollback();
        EXPECT_TRUE(HasLine(lines, "console command: '" + command + "'")) << command;
        // The whole line has to equal the word. The echoed command contains the word as well, so a
        // search by part would pass even if the statement never ran.
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), word) != lines.end()) << command;
        EXPECT_FALSE(HasLine(lines, "RQ3 compiler error")) << command;
    }
    // There is no reset between the cases, so the count adds up over all four, and the history
    // keeps each command as typed, without added braces.
    EXPECT_EQ(gConsole.GetExecutedCommandCount(), 4);
    EXPECT_EQ(History(gConsole), (Lines{ cases[0].first, cases[1].first, cases[2].first, cases[3].first }));
}

TEST_F(ConsoleCommandTest, StatementThatDoesNotCompilePrintsItsErrorAndRunsNothing)
{
    gConsole.ExecuteCommand("PrintString(\"never\"");
    const Lines lines = gConsole.GetScrollback();
    EXPECT_TRUE(HasLine(lines, "RQ3 compiler error at 'Console:0'"));
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "never") == lines.end());
    // Remembered and counted all the same, so it can be recalled and mended.
    EXPECT_EQ(History(gConsole), (Lines{ "PrintString(\"never\"" }));
    EXPECT_EQ(gConsole.GetExecutedCommandCount(), 1);

    // The same line again compiles under the next number and stays one history entry.
    gConsole.ExecuteCommand("PrintString(\"never\"");
    EXPECT_TRUE(HasLine(gConsole.GetScrollback(), "RQ3 compiler error at 'Console:1'"));
    EXPECT_EQ(gConsole.GetHistoryCount(), 1u);
    EXPECT_EQ(gConsole.GetExecutedCommandCount(), 2);
}

// The braces the console adds are not the player's: an error speaks of the typed line, its
// end and its columns.
TEST_F(ConsoleCommandTest, SyntaxErrorsSpeakOfWhatWasTyped)
{
    struct Case { std::string command; std::string at; std::string message; };
    // The text up to the closing quote is 19 characters long, so the missing parenthesis is
    // reported at column 20, and a typed opening brace moves it to 21.
    const Case cases[] = {
        { "PrintString(\"never\"", "(line 1, col 20)", "syntax error, unexpected end of input, expecting \",\" or )" },
        { "{PrintString(\"never\"", "(line 1, col 21)", "syntax error, unexpected end of input, expecting \",\" or )" },
        { "PrintString(\"never\") +", "(line 1, col 23)", "syntax error, unexpected end of input" },
        // A brace the player typed is named as one.
        { "PrintString(\"never\");}}", "(line 1, col 23)", "syntax error, unexpected }, expecting end of input" },
        { "PrintString(\"never\" 2);", "(line 1, col 21)", "syntax error, unexpected INT, expecting \",\" or )" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Starts the script numbers again, so each case reports as 'Console:0' and the search
        // below can't find an earlier case's error.
        gConsole.Reset();
        gConsole.ExecuteCommand(c.command);
        const Lines lines = gConsole.GetScrollback();
        const auto error = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("RQ3 compiler error at 'Console:0'") != std::string::npos;
        });
        ASSERT_NE(error, lines.end());
        EXPECT_NE(error->find(c.at), std::string::npos) << *error;
        ASSERT_NE(error + 1, lines.end());
        EXPECT_EQ(*(error + 1), c.message);
        EXPECT_EQ(CountLines(lines, "RQ3 compiler error"), 1);
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), "never") == lines.end());
    }
}

TEST_F(ConsoleCommandTest, EmptyCommandAddsARuleOnly)
{
    gConsole.ExecuteCommand("");
    EXPECT_EQ(gConsole.GetScrollback(), (Lines{ std::string(40, '-') }));
    EXPECT_EQ(gConsole.GetHistoryCount(), 0u);
    EXPECT_EQ(gConsole.GetExecutedCommandCount(), 0);
}

TEST_F(ConsoleCommandTest, HistoryMovesRepeatsAndDropsTheOldest)
{
    // "A" repeats the second-newest "a": the two swap, keeping the earlier letters.
    for(const char* command : { "a", "b", "A" })
    {
        gConsole.ExecuteCommand(command);
    }
    EXPECT_EQ(History(gConsole), (Lines{ "b", "a" }));
    EXPECT_EQ(gConsole.GetExecutedCommandCount(), 3);

    // Repeating the newest changes nothing but still runs.
    gConsole.ExecuteCommand("a");
    EXPECT_EQ(History(gConsole), (Lines{ "b", "a" }));
    // The match is case-sensitive, so the echo of "A" doesn't count: one line is from the first
    // "a", the other from this repeat.
    EXPECT_EQ(CountLines(gConsole.GetScrollback(), "console command: 'a'"), 2);

    gConsole.Reset();
    // One command more than the history holds: "c0" falls out, "c1" moves to index 0 and "c100"
    // takes index 99.
    for(int i = 0; i < 101; ++i)
    {
        gConsole.ExecuteCommand("c" + std::to_string(i));
    }
    EXPECT_EQ(gConsole.GetHistoryCount(), 100u);
    EXPECT_EQ(gConsole.GetCommandFromHistory(0), "c1");
    EXPECT_EQ(gConsole.GetCommandFromHistory(99), "c100");
}

TEST_F(ConsoleCommandTest, ScrollbackVersionChangesOnceFull)
{
    std::string text;
    for(int i = 0; i < 1000; ++i)
    {
        text += "line\n";
    }
    gConsole.AddToScrollback(text);
    const uint64_t full = gConsole.GetScrollbackVersion();
    gConsole.AddToScrollback("one more");
    EXPECT_EQ(gConsole.GetScrollbackLineCount(), 1000u);
    // The line count stays at 1000 once the scrollback is full, so the count alone can't show that
    // the content changed; the version has to.
    EXPECT_NE(gConsole.GetScrollbackVersion(), full);
    EXPECT_EQ(gConsole.GetScrollbackLines(998, 5000), (Lines{ "line", "one more" }));
    EXPECT_TRUE(gConsole.GetScrollbackLines(1000, 1001).empty());
}
