/*
 * Feeds small INI texts to IniParser and compares the outcome with a compact text rendering, so
 * that a whole parse fits in one table row. The parser has two ways of reading with different
 * rules: ReadLine followed by ReadKeyValuePair, which passes over headers, and ReadNextSection,
 * which gathers pairs under them. ParseAll builds mSections from the second, and the lookups by
 * section name work on that list. The tables cover both ways, and the later tests cover parser
 * state, lookups, maps and files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IniParser.h"
#include "TestSupport.h"

namespace
{
// The angle brackets make empty strings and stray spaces visible in a failed comparison.
std::string Render(const IniKeyValue& entry)
{
    return "<" + entry.key + ">=<" + entry.value + ">";
}

// The Render overloads build on one another: a section renders its lines, and a line renders its
// entries, with one space between pairs.
std::string Render(const IniLine& line)
{
    std::string text;
    for(const IniKeyValue& entry : line.entries)
    {
        text += (text.empty() ? "" : " ") + Render(entry);
    }
    return text;
}

// "[name|condition]" then the lines separated by " / ".
std::string Render(const IniSection& section)
{
    std::string text = "[" + section.name + "|" + section.condition + "]";
    for(std::size_t i = 0; i < section.lines.size(); ++i)
    {
        text += (i == 0 ? "" : " / ") + Render(section.lines[i]);
    }
    return text;
}

// The pointer borrows the string's bytes, so the string has to outlive its use. The readers below
// hold the text by reference for as long as their parser exists.
const unsigned char* Data(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Line reading: every line's pairs, rendered.
std::vector<std::string> ReadLines(const std::string& text, bool multiplePairs = true)
{
    IniParser parser(Data(text), static_cast<unsigned int>(text.size()));
    // The switch is set before the first read because it decides whether a comma can end a pair.
    parser.mMultipleKeyValuePairsPerLine = multiplePairs;
    std::vector<std::string> lines;
    while(parser.ReadLine())
    {
        std::string rendered;
        // The inner loop uses up the current line before ReadLine moves on. mCurrentKeyValue is
        // copied out as text at once, since the next read changes it.
        while(parser.ReadKeyValuePair())
        {
            rendered += (rendered.empty() ? "" : " ") + Render(parser.mCurrentKeyValue);
        }
        lines.push_back(rendered);
    }
    return lines;
}

// Section reading through ReadNextSection, rendered.
std::vector<std::string> ReadSections(const std::string& text, bool multiplePairs = true)
{
    IniParser parser(Data(text), static_cast<unsigned int>(text.size()));
    parser.mMultipleKeyValuePairsPerLine = multiplePairs;
    std::vector<std::string> sections;
    // One section object is reused for all calls, so the expected results also show that
    // ReadNextSection clears the lines and condition of the section before.
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        sections.push_back(Render(section));
    }
    return sections;
}

using Lines = std::vector<std::string>;

struct TextCase
{
    const char* what;
    std::string text;
    Lines expected;
    // Rows that leave this out get the multiple-pair mode.
    bool multiplePairs = true;
};
}

TEST(IniParser, LineReadingCases)
{
    // The NUL row gives its length as 10: nine characters are written out and the tenth is the
    // literal's own terminator, so NULs are tested at the end of both lines. In "\x2f*" the escape
    // is simply a slash. A key without "=" leaves the previous value standing, which is why "a=1,
    // lone" gives lone the value 1, even across lines.
    const TextCase cases[] = {
        { "last line without a line feed", "a=1\nb=2", { "<a>=<1>", "<b>=<2>" } },
        { "trailing line feed adds nothing", "a=1\n", { "<a>=<1>" } },
        { "CR LF reads as LF", "a=1\r\nb=2\r\n", { "<a>=<1>", "<b>=<2>" } },
        { "CR alone does not end a line", "a=1\rb=2\r", { "<a>=<1\rb=2>" } },
        { "value cut at //", "url=http://example.com", { "<url>=<http:>" } },
        { "remark after a pair", "a = 1 // remark, b=2", { "<a>=<1>" } },
        { "blank and whitespace lines skipped", "\n   \n\t\n a=1 \n", { "<a>=<1>" } },
        { "NULs at line end removed", std::string("a=1\0\0\nb=2", 10), { "<a>=<1>", "<b>=<2>" } },
        { "headers passed over", "[Sec]\na=1\n[Other=cond]\nb=2", { "<a>=<1>", "<b>=<2>" } },
        { "no block comments in line reading", "/* note\na=1", { "<\x2f* note>=<>", "<a>=<1>" } },
        { "space, tab, space: not a header", " \t [A]", { "<[A]>=<>" } },
        { "several pairs on a line", "a=1, b = 2 ,c=3", { "<a>=<1> <b>=<2> <c>=<3>" } },
        { "braced vectors keep their commas", "a={1,2},b={3,4}", { "<a>=<{1,2}> <b>=<{3,4}>" } },
        { "switch off: one pair", "a={1,2},b={3,4}", { "<a>=<{1,2},b={3,4}>" }, false },
        { "second = belongs to the value", "a = b = c", { "<a>=<b = c>" } },
        { "tabs inside a pair removed", "a\tb = c\td", { "<ab>=<cd>" } },
        { "key alone keeps the previous value", "a=1, lone", { "<a>=<1> <lone>=<1>" } },
        { "key alone before any value", "lone", { "<lone>=<>" } },
        { "pairs keep the value across lines", "a=1\nlone", { "<a>=<1>", "<lone>=<1>" } },
        { "empty text", "", {} },
    };
    for(const TextCase& c : cases)
    {
        EXPECT_EQ(ReadLines(c.text, c.multiplePairs), c.expected) << c.what;
    }
}

TEST(IniParser, SectionReadingCases)
{
    const TextCase cases[] = {
        { "sections with lines of pairs", "[A]\na=1\nb=2, c=3\n[B]\nd=4",
          { "[A|]<a>=<1> / <b>=<2> <c>=<3>", "[B|]<d>=<4>" } },
        { "pairs before the first header", "x=1\n[A]\ny=2", { "[|]<x>=<1>", "[A|]<y>=<2>" } },
        { "condition, untrimmed, trailing text ignored", "[ Name = Cond ] trailing\na=1", { "[ Name | Cond ]<a>=<1>" } },
        { "second = stays in the condition", "[A=x=y]\na=1", { "[A|x=y]<a>=<1>" } },
        { "header followed by header: the second names it", "[A]\n[B]\na=1", { "[B|]<a>=<1>" } },
        { "earlier condition survives a header without one", "[A=c1]\n[B]\na=1", { "[B|c1]<a>=<1>" } },
        { "later condition replaces it", "[A=c1]\n[B=c2]\na=1", { "[B|c2]<a>=<1>" } },
        { "header on the last line", "a=1\n[Z]", { "[|]<a>=<1>", "[Z|]" } },
        { "header alone with a condition", "[Z=c]\n", { "[Z|c]" } },
        { "empty name with a condition", "[=c]", { "[|c]" } },
        { "block comment not closed on its own line", "/* c */\na=1\n*/ b=2\nc=3", { "[|]<c>=<3>" } },
        { "comment hides a header", "[A]\na=1\n/*\n[B]\nb=2\n*/\nc=3", { "[A|]<a>=<1> / <c>=<3>" } },
        { "comment between sections", "[A]\na=1\n/* note\n\n[fake]\n*/\n[B]\nb=2", { "[A|]<a>=<1>", "[B|]<b>=<2>" } },
        { "value starting with /* is a value", "v=/*x", { "[|]<v>=</*x>" } },
        { "tabs inside kept, at the ends trimmed", "a\tb\t=\t c\td \t", { "[|]<a\tb>=<c\td>" } },
        { "pair without = is key and value", "a=1, lone ", { "[|]<a>=<1> <lone>=<lone>" } },
        { "CR-only text is one header line", "[A]\ra=1\rb=2", { "[A|]" } },
        { "switch on: braced vectors", "[S]\np={1,2},q={3,4}", { "[S|]<p>=<{1,2}> <q>=<{3,4}>" } },
        { "switch off: one pair", "[S]\np={1,2},q={3,4}", { "[S|]<p>=<{1,2},q={3,4}>" }, false },
        { "// cuts inside braces", "p={1,2//,3}", { "[|]<p>=<{1,2>" } },
        { "blank lines and remarks", "\n// only a remark\n[A] // r\n\n a = 1 \n\n", { "[A|]<a>=<1>" } },
        { "empty text", "", {} },
        { "comment only", "/* x */\n", {} },
    };
    for(const TextCase& c : cases)
    {
        EXPECT_EQ(ReadSections(c.text, c.multiplePairs), c.expected) << c.what;
    }
}

// Malformed input is read by the ordinary rules in both modes, never refused.
TEST(IniParser, MalformedInputTable)
{
    struct Case
    {
        const char* what;
        std::string text;
        Lines lineReading;
        Lines sectionReading;
    };
    // Commas split pairs only at brace depth 0, and the depth may go negative. In "a=1},b=2" the
    // depth is -1 at the comma, so it stays in the value. In "a=}x,{y,b=2" the later "{" brings
    // the depth back to 0, so the second comma splits. An unclosed "[abc" is a key in line reading
    // but a header in section reading, where "[x" is too short to be one.
    const Case cases[] = {
        { "[ without ]", "[abc\nk=v", { "<[abc>=<>", "<k>=<v>" }, { "[abc|]<k>=<v>" } },
        { "text after the ] of a header", "[abc] x\nk=v", { "<[abc] x>=<>", "<k>=<v>" }, { "[abc|]<k>=<v>" } },
        { "two characters beginning with [", "[x", { "<[x>=<>" }, { "[|]<[x>=<[x>" } },
        { "nothing before =", "=v", { "<>=<v>" }, { "[|]<>=<v>" } },
        { "pair without =", "a=1,k", { "<a>=<1> <k>=<1>" }, { "[|]<a>=<1> <k>=<k>" } },
        { "} without {", "a=1},b=2", { "<a>=<1},b=2>" }, { "[|]<a>=<1},b=2>" } },
        { "} without { then back to depth 0", "a=}x,{y,b=2", { "<a>=<}x,{y> <b>=<2>" }, { "[|]<a>=<}x,{y> <b>=<2>" } },
        { "{ without }", "a={1,2,b=3", { "<a>=<{1,2,b=3>" }, { "[|]<a>=<{1,2,b=3>" } },
        { ", at the end of a line", "a=1,", { "<a>=<1>" }, { "[|]<a>=<1>" } },
        { ", at the start of a line", ",a=1", { "<>=<> <a>=<1>" }, { "[|]<>=<> <a>=<1>" } },
        { "two , in a row", "a=1,,b=2", { "<a>=<1> <>=<1> <b>=<2>" }, { "[|]<a>=<1> <>=<> <b>=<2>" } },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(ReadLines(c.text), c.lineReading) << "line reading: " << c.what;
        EXPECT_EQ(ReadSections(c.text), c.sectionReading) << "section reading: " << c.what;
    }
}

TEST(IniParser, ReadKeyValuePairNeedsALine)
{
    const std::string text = "a=1";
    IniParser parser(Data(text), 3);
    // No line has been read yet, so there is nothing to take a pair from.
    EXPECT_FALSE(parser.ReadKeyValuePair());
    ASSERT_TRUE(parser.ReadLine());
    EXPECT_EQ(parser.mCurrentLine, "a=1");
    EXPECT_EQ(parser.mRemainingLine, "a=1");
    ASSERT_TRUE(parser.ReadKeyValuePair());
    // Reading a pair removes its text from mRemainingLine, and an empty remainder makes the next
    // call return false.
    EXPECT_EQ(parser.mRemainingLine, "");
    EXPECT_FALSE(parser.ReadKeyValuePair());
    EXPECT_EQ(parser.mCurrentKeyValue.key, "a") << "a false read leaves the pair";
    EXPECT_FALSE(parser.ReadLine());
    // The end of the text is a lasting state, so asking again gives the same answer.
    EXPECT_FALSE(parser.ReadLine());
}

TEST(IniParser, GetSectionsMatchesNamesWithoutCase)
{
    const std::string text = "[Verbs]\na=1\n[Other]\nb=2\n[VERBS=cond]\nc=3";
    IniParser parser(Data(text), static_cast<unsigned int>(text.size()));
    // A lookup without a match returns an empty section, which renders as "[|]".
    EXPECT_EQ(Render(parser.GetSection("Verbs")), "[|]") << "nothing is gathered before ParseAll";

    parser.ParseAll();
    ASSERT_EQ(parser.mSections.size(), 3u);
    std::vector<IniSection> verbs = parser.GetSections("verbs");
    ASSERT_EQ(verbs.size(), 2u);
    EXPECT_EQ(Render(verbs[0]), "[Verbs|]<a>=<1>");
    EXPECT_EQ(Render(verbs[1]), "[VERBS|cond]<c>=<3>");
    // GetSection returns the first match in file order, so the [VERBS=cond] section can be reached
    // only through GetSections.
    EXPECT_EQ(Render(parser.GetSection("VeRbS")), "[Verbs|]<a>=<1>");

    IniSection missing = parser.GetSection("Nowhere");
    EXPECT_EQ(Render(missing), "[|]");
    // Names match as a whole; a leading part of one is not enough.
    EXPECT_TRUE(parser.GetSections("Verb").empty());
}

TEST(IniParser, ParseAllRewindsAndKeepsDuplicates)
{
    const std::string text = "[A]\na=1\n[A]\na=2";
    IniParser parser(Data(text), static_cast<unsigned int>(text.size()));
    parser.ParseAll();
    // A second run starts again from the top and replaces the list. If it appended, there would be
    // four sections instead of two.
    parser.ParseAll();
    ASSERT_EQ(parser.mSections.size(), 2u);
    EXPECT_EQ(Render(parser.mSections[1]), "[A|]<a>=<2>");

    parser.ResetToTop();
    ASSERT_TRUE(parser.ReadLine());
    // Line reading passes over the [A] header, so the first line after the reset is the pair.
    EXPECT_EQ(parser.mCurrentLine, "a=1");
}

TEST(IniParser, MapsCompareKeysExactly)
{
    const std::string text = "[One]\nk=first, K=upper\nk=again\n[Two]\nk=second\nonly=two";
    IniParser parser(Data(text), static_cast<unsigned int>(text.size()));
    auto map = parser.ParseAllAsMap();
    // The keys are k, K and only, because keys are case-sensitive although section names are not.
    // The size is checked first, since operator[] would add any key that is absent.
    ASSERT_EQ(map.size(), 3u);
    // In [One], "again" replaces "first"; the "second" from [Two] then finds k already taken and
    // is left out.
    EXPECT_EQ(map["k"].value, "again") << "within a section the last pair wins; across sections the first";
    EXPECT_EQ(map["k"].key, "k");
    EXPECT_EQ(map["K"].value, "upper");
    EXPECT_EQ(map["only"].value, "two");

    auto second = parser.GetSection("two").GetAsMap();
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(second["k"].value, "second");
}

TEST(IniParser, ReadsFiles)
{
    TempDir dir;
    auto path = dir.Write("table.txt", "[Sec]\r\nkey = value\r\n");
    IniParser parser(path.c_str());
    parser.ParseAll();
    ASSERT_EQ(parser.mSections.size(), 1u);
    EXPECT_EQ(Render(parser.mSections[0]), "[Sec|]<key>=<value>");
}

TEST(IniParser, MissingFileIsReportedAndReadsNothing)
{
    TempDir dir;
    std::string path = (dir.Path() / "absent.ini").string();
    // The capture has to begin before the parser is constructed, because the constructor prints
    // the message.
    StdoutCapture capture;
    IniParser parser(path.c_str());
    EXPECT_EQ(capture.Stop(), "IniParser can't read from file " + path + "!\n");
    // After a failed open the parser behaves as if it had been given empty text.
    EXPECT_FALSE(parser.ReadLine());
    IniSection section;
    EXPECT_FALSE(parser.ReadNextSection(section));
    parser.ParseAll();
    EXPECT_TRUE(parser.mSections.empty());
    EXPECT_TRUE(parser.ParseAllAsMap().empty());
}

// The text before the first header that line reading passes over, for readers that stop
// there: the header is prepared as line reading prepares it, NULs at its end among it.
TEST(IniParser, LengthBeforeFirstHeaderFindsTheHeaderLineReadingPassesOver)
{
    using namespace std::string_literals;
    struct Case { std::string text; unsigned int length; };
    // A row without a header that line reading recognizes expects the full text length: "[X] tail"
    // gives 6 + 8 + 1 + 5 = 20. The s suffix keeps the embedded NULs, which a plain literal would
    // cut off.
    const Case cases[] = {
        { "a = 1\n[X]\nb = 2", 6 },
        { "a = 1\n[X]\0\0\nb = 2"s, 6 },
        { "a = 1\n  [X] // note\r\nb = 2", 6 },
        { "[X]", 0 },
        { "a = 1\n[X] tail\nb = 2", 20 },
        { "a = 1\n\t [X]\nb = 2", 17 },
        { "a = 1\n[]\nb = 2", 14 },
        { "", 0 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const unsigned int length = IniParser::LengthBeforeFirstHeader(Data(c.text), static_cast<unsigned int>(c.text.size()));
        EXPECT_EQ(length, c.length);
        // Line by line, the text up to there reads as the whole text does until its header.
        const std::vector<std::string> before = ReadLines(c.text.substr(0, length));
        const std::vector<std::string> all = ReadLines(c.text);
        // This has to stop the test on failure, because the next line advances an iterator by
        // before.size() and must not pass the end of all.
        ASSERT_LE(before.size(), all.size());
        EXPECT_EQ(before, std::vector<std::string>(all.begin(), all.begin() + before.size()));
    }
}
