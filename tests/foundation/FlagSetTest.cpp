/*
 * Checks a set of named flags: setting, clearing, toggling and looking up names without regard to
 * case, and the text printed when the set is dumped. The dump tests go through one helper, which
 * captures stdout and strips the framing so that only the text itself is compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlagSet.h"
#include "TestSupport.h"

namespace
{
    // The "Dump" stream prints a header line, the text, its newline and a blank line.
    std::string DumpText(const FlagSet& flags, const std::string& name)
    {
        StdoutCapture capture;
        flags.Dump(name);
        const std::string printed = capture.Stop();
        const std::size_t headerEnd = printed.find('\n');
        // The rest of the header line is not checked, only its opening dashes.
        EXPECT_EQ(printed.compare(0, 6, "----- "), 0) << printed;
        EXPECT_NE(headerEnd, std::string::npos);
        std::string text = printed.substr(headerEnd + 1);
        EXPECT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n") << text;
        // Drops the text's closing newline and the blank line, both checked just above.
        text.resize(text.size() - 2);
        return text;
    }
}

TEST(FlagSetTest, SetAndGetIgnoreCase)
{
    FlagSet flags;
    EXPECT_FALSE(flags.Get("Kelvane AlwaysActive"));
    flags.Set("Kelvane AlwaysActive");
    EXPECT_TRUE(flags.Get("kelvane alwaysactive"));
    EXPECT_TRUE(flags.Get("KELVANE ALWAYSACTIVE"));
    // Only case is ignored: a trailing space makes a different name, and a prefix does not match.
    EXPECT_FALSE(flags.Get("Kelvane AlwaysActive "));
    EXPECT_FALSE(flags.Get("Kelvane"));
}

TEST(FlagSetTest, SetTwiceClearOnce)
{
    FlagSet flags;
    flags.Set("Door");
    flags.Set("DOOR");
    // Setting twice does not count up, so one Clear is enough, and clearing again is harmless.
    flags.Clear("door");
    EXPECT_FALSE(flags.Get("Door"));
    flags.Clear("door");
    EXPECT_FALSE(flags.Get("Door"));
}

TEST(FlagSetTest, Toggle)
{
    FlagSet flags;
    flags.Toggle("Lamp");
    EXPECT_TRUE(flags.Get("lamp"));
    flags.Toggle("LAMP");
    EXPECT_FALSE(flags.Get("Lamp"));
}

TEST(FlagSetTest, Dump)
{
    FlagSet flags;
    EXPECT_EQ(DumpText(flags, "game"), "Dumping game flags...\n");
    EXPECT_EQ(DumpText(flags, ""), "Dumping flags...\n");

    // Names keep the case of the first Set.
    flags.Set("Alpha");
    flags.Set("ALPHA");
    flags.Set("beta");
    const std::string text = DumpText(flags, "debug");
    const std::string head = "Dumping debug flags...\n\n";
    const std::string a = "flag \"Alpha\" is true\n";
    const std::string b = "flag \"beta\" is true\n";
    // The order of the flags is not fixed, so both orders are accepted.
    EXPECT_TRUE(text == head + a + b || text == head + b + a) << text;
}
