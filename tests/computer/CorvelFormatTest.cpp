#include <gtest/gtest.h>

#include <string>

#include "CorvelFormat.h"

namespace
{
    TEST(CorvelFormatTest, PlaceholdersTakeTheirValuesInOrder)
    {
        const struct
        {
            const char* format;
            std::vector<CorvelFormat::Arg> args;
            const char* result;
        } cases[] = {
            { "Point at %s", { std::string("E2.14.30") }, "Point at E2.14.30" },
            { "%d deg %d' %02d\"", { 2, 14, 5 }, "2 deg 14' 05\"" },
            { "%i%% of %u, %x %X", { 50, 7, 255, 255 }, "50% of 7, ff FF" },
            { "[%5s] [%-5s] [%.2s] [%+d] [% d] [%#x]", { std::string("ab"), std::string("ab"), std::string("abc"), 3, 4, 16 },
              "[   ab] [ab   ] [ab] [+3] [ 4] [0x10]" },
            { "no placeholders", { 1, std::string("x") }, "no placeholders" },
            { "values left over %d", { 1, 2, 3 }, "values left over 1" },
            { "", {}, "" },
            { "%%s stays", {}, "%s stays" },
        };
        for(const auto& c : cases)
        {
            EXPECT_EQ(CorvelFormat::Format(c.format, c.args), c.result) << c.format;
        }
    }

    TEST(CorvelFormatTest, TextsThatDoNotFitTheirValuesComeBackEmpty)
    {
        const struct
        {
            const char* format;
            std::vector<CorvelFormat::Arg> args;
        } cases[] = {
            // Writes memory in printf: never.
            { "%n", { 1 } },
            { "%s %n", { std::string("a"), 1 } },
            // Reads more values than there are.
            { "%s %s", { std::string("a") } },
            { "%d", {} },
            // A string where a number goes, and the other way round.
            { "%d", { std::string("1") } },
            { "%s", { 1 } },
            // Kinds the computer never passes.
            { "%f", { 1 } },
            { "%p", { 1 } },
            { "%ld", { 1 } },
            { "%c", { 65 } },
            // Widths that would make huge texts, or come from the values.
            { "%99999d", { 1 } },
            { "%*d", { 5, 1 } },
            { "%.1000s", { std::string("a") } },
            { "%--------------------------d", { 1 } },
            // A lone percent at the end.
            { "100%", { 1 } },
        };
        for(const auto& c : cases)
        {
            EXPECT_EQ(CorvelFormat::Format(c.format, c.args), "") << c.format;
        }
    }
}
