#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console.h"

using Lines = std::vector<std::string>;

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

    console.AddToScrollback("a\nb\nc\nd\ne\n");
    const Lines lines = console.GetScrollback();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "5");
    EXPECT_EQ(lines[994], "999");
    EXPECT_EQ(lines.back(), "e");
}
