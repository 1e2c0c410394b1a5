/*
 * Checks how text files of "key = value" lines become a lookup table. The tests that read text
 * write their files into a temporary game folder, call InitAssets, and then build a Localizer from
 * a file name and a section name. Lookups ignore the case of keys, later entries replace earlier
 * ones, and further files can be merged into the same table.
 */
#include <gtest/gtest.h>

#include "AssetManager.h"
#include "Localizer.h"
#include "TestGameFolder.h"

namespace
{
    // Writes the text as the English file of that name, ready for a fresh asset manager.
    void WriteStrings(TestGameFolder& game, const std::string& name, const std::string& text)
    {
        // The leading E is the English prefix. The Localizer is given the name without it, so
        // "STRINGS.TXT" is read from Assets/ESTRINGS.TXT.
        game.Write("Assets/E" + name, text);
        game.InitAssets();
    }
}

TEST(LocalizerTest, PrefixDefaultsToEnglish)
{
    TestGameFolder game;
    game.InitAssets();
    EXPECT_EQ(Localizer::GetLanguagePrefix(), "E");
}

TEST(LocalizerTest, KeysTextsAndEscapes)
{
    TestGameFolder game;
    // These are C++ literals, so the file holds half the backslashes seen here. In the file, \n
    // becomes a line break and \t a single space, while before another character the backslash is
    // dropped, capitals included. A doubled backslash does not protect the letter after it: a\\nb
    // still yields a line break.
    WriteStrings(game, "STRINGS.TXT",
                 "TITLE = Hello, world = you\n"
                 "Escapes = Line1\\nLine2\\tEnd\n"
                 "Trailing = ends with \\\n"
                 "Other = \\x marks\n"
                 "Double = a\\\\nb\n"
                 "DoubleEnd = z\\\\\n"
                 "Capital = A\\N\\T\n"
                 ";KEY = skipped\n"
                 "Comment = before // after\n"
                 "Tabs = a\tb\n"
                 "Dup = first\n"
                 "DUP = second\n");
    Localizer localizer("STRINGS.TXT", "");

    struct Case { const char* key; std::string text; };
    const Case cases[] = {
        { "title", "Hello, world = you" },
        { "Escapes", "Line1\nLine2 End" },
        { "Trailing", "ends with \\" },
        { "Other", "x marks" },
        { "Double", "a\nb" },
        { "DoubleEnd", "z\\" },
        { "Capital", "ANT" },
        { "Comment", "before" },
        { "dup", "second" },
    };
    for(const Case& c : cases)
    {
        EXPECT_TRUE(localizer.HasText(c.key)) << c.key;
        EXPECT_EQ(localizer.GetText(c.key), c.text) << c.key;
    }
    // Tabs inside a text stay.
    EXPECT_EQ(localizer.GetText("Tabs"), "a\tb");
    // A line that starts with a semicolon adds no entry, not even under a key that includes the
    // semicolon.
    EXPECT_FALSE(localizer.HasText(";KEY"));
    EXPECT_FALSE(localizer.HasText("Missing Key"));
    // An unknown key comes back as its own text, so HasText is the way to tell the two apart.
    EXPECT_EQ(localizer.GetText("Missing Key"), "Missing Key");
}

TEST(LocalizerTest, SectionsAndMerging)
{
    TestGameFolder game;
    game.Write("Assets/ESECTIONS.TXT",
               "[A]\n"
               "One = a1\n"
               "Both = from A\n"
               "[B]\n"
               "Two = b2\n"
               "Both = from B\n"
               "[b]\n"
               "Three = b3\n");
    game.Write("Assets/EMORE.TXT", "Extra = more\nOne = replaced\n");
    game.InitAssets();

    // The section name ignores case and both blocks, [B] and [b], are read. Section A is skipped,
    // so "One" is unknown here.
    Localizer onlyB("SECTIONS.TXT", "b");
    EXPECT_FALSE(onlyB.HasText("One"));
    EXPECT_EQ(onlyB.GetText("Two"), "b2");
    EXPECT_EQ(onlyB.GetText("Three"), "b3");
    EXPECT_EQ(onlyB.GetText("Both"), "from B");

    // With no section name the whole file is read in order, so "Both" from B replaces the one from
    // A.
    Localizer all("SECTIONS.TXT", "");
    EXPECT_EQ(all.GetText("One"), "a1");
    EXPECT_EQ(all.GetText("Both"), "from B");

    // A second file merges into the table; a missing file changes nothing.
    all.Load("MORE.TXT", "");
    EXPECT_EQ(all.GetText("Extra"), "more");
    EXPECT_EQ(all.GetText("One"), "replaced");
    StdoutCapture capture;
    all.Load("NOFILE.TXT", "");
    capture.Stop();
    EXPECT_EQ(all.GetText("Two"), "b2");

    // The localizer owns its text: nothing stays in the text cache.
    EXPECT_TRUE(gAssetManager.mTextCache.mCache.empty());
}
