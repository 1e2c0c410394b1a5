/*
 * Pins how a day and a 24-hour hour are built, compared and turned to and from text codes such as
 * 202P, which is day 2 at hour 14. Several tests walk a table of inputs and expected results. The
 * number constructors pull values into range, while the text constructor keeps an odd day or hour
 * as read, so the two paths differ on the same odd input: day 0 becomes 1 in the first and stays 0
 * in the second. The last test takes a first and a last time block out of a file name.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Timeblock.h"

TEST(Timeblock, DefaultIsDayOneTenAm)
{
    Timeblock tb;
    EXPECT_EQ(tb.GetDay(), 1);
    EXPECT_EQ(tb.GetHour(), 10);
    EXPECT_EQ(tb.ToString(), "110A");
}

TEST(Timeblock, NumericConstructorClamps)
{
    struct Case { int day, hour, expectDay, expectHour; };
    // The day has a floor of 1 and the hour is held to 0 through 23, each on its own: (0, 30)
    // gives day 1, hour 23. Neither value carries into the other.
    const Case cases[] = {
        { 0, 30, 1, 23 },
        { 3, -4, 3, 0 },
        { 2, 14, 2, 14 },
        { -5, 0, 1, 0 },
    };
    for(const Case& c : cases)
    {
        Timeblock tb(c.day, c.hour);
        EXPECT_EQ(tb.GetDay(), c.expectDay) << c.day << "," << c.hour;
        EXPECT_EQ(tb.GetHour(), c.expectHour) << c.day << "," << c.hour;
    }
}

TEST(Timeblock, TwelveHourConstructor)
{
    struct Case { int day, hour12; char pm; int expectDay, expectHour; };
    // The hour is brought into 1 through 12 before the conversion to 24 hours. So 15 AM becomes 12
    // AM and then hour 0, and 0 PM becomes 1 PM and then hour 13.
    const Case cases[] = {
        { 1, 12, 0, 1, 0 },    // 12 AM is midnight
        { 1, 12, 1, 1, 12 },   // 12 PM is noon
        { 1, 0, 0, 1, 1 },     // 0 AM is raised to 1
        { 1, 7, 1, 1, 19 },
        { 1, 4, 'P', 1, 16 },  // any non-zero value means PM
        { 2, 2, 0, 2, 2 },
        { 2, 0, 1, 2, 13 },
        { 1, 15, 0, 1, 0 },
        { 0, 5, 0, 1, 5 },
    };
    for(const Case& c : cases)
    {
        Timeblock tb(c.day, c.hour12, c.pm);
        // The cast prints the flag as a number; a char of 0 would go into the message as a NUL
        // character.
        EXPECT_EQ(tb.GetDay(), c.expectDay) << c.day << " " << c.hour12 << " " << int(c.pm);
        EXPECT_EQ(tb.GetHour(), c.expectHour) << c.day << " " << c.hour12 << " " << int(c.pm);
    }
}

TEST(Timeblock, ParsesCodes)
{
    struct Case { const char* code; int day, hour; };
    const Case cases[] = {
        { "110A", 1, 10 },
        { "110a", 1, 10 },
        { "112A", 1, 0 },
        { "112P", 1, 12 },
        { "305P", 3, 17 },
        { "ABCD", 1, 10 },   // not a digit: default
        { "11A", 1, 10 },    // too short: default
        { "3X5P", 3, 10 },   // the day is read, the hour is not
        { "010A", 0, 10 },   // day 0 is not raised
        { "199P", 1, 99 },   // the hour is not limited
        { "207Zxyz", 2, 7 }, // any letter but P is AM; the rest is ignored
        { "112Q", 1, 0 },
    };
    for(const Case& c : cases)
    {
        Timeblock tb{std::string(c.code)};
        EXPECT_EQ(tb.GetDay(), c.day) << c.code;
        EXPECT_EQ(tb.GetHour(), c.hour) << c.code;
    }
}

TEST(Timeblock, WritesCodes)
{
    struct Case { int day, hour; const char* code; };
    // A day above 9 is written with two digits, so the code grows to five characters, as 1203P for
    // day 12.
    const Case cases[] = {
        { 1, 10, "110A" },
        { 2, 14, "202P" },
        { 1, 0, "112A" },
        { 1, 12, "112P" },
        { 12, 15, "1203P" },
        { 3, 23, "311P" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Timeblock(c.day, c.hour).ToString(), c.code);
    }
    std::ostringstream os;
    os << Timeblock(2, 14);
    EXPECT_EQ(os.str(), "202P");
}

TEST(Timeblock, EveryCodeReadsBackInUpperCase)
{
    // Days stop at 9 because a code is read with a single day digit.
    for(int day = 1; day <= 9; ++day)
    {
        for(int hour12 = 1; hour12 <= 12; ++hour12)
        {
            for(char letter : { 'A', 'P', 'a', 'p' })
            {
                // One day digit, two hour digits, the letter and the closing NUL fill the five
                // bytes exactly.
                char code[5];
                std::snprintf(code, sizeof(code), "%d%02d%c", day, hour12, letter);
                std::string upper = code;
                upper[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[3])));
                EXPECT_EQ(Timeblock(std::string(code)).ToString(), upper);
            }
        }
    }
}

TEST(Timeblock, GetHour12)
{
    // Hours 0 and 12 both show as 12, so this value alone cannot tell midnight from noon.
    EXPECT_EQ(Timeblock(1, 0).GetHour12(), 12);
    EXPECT_EQ(Timeblock(1, 12).GetHour12(), 12);
    EXPECT_EQ(Timeblock(1, 13).GetHour12(), 1);
    EXPECT_EQ(Timeblock(1, 11).GetHour12(), 11);
}

TEST(Timeblock, OrdersByDayThenHour)
{
    // The earlier day has the larger hour, so an order that looked at the hour first would fail
    // here.
    Timeblock a(1, 23);
    Timeblock b(2, 0);
    Timeblock c(2, 5);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_TRUE(c > a);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(a >= a);
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(b != c);
    EXPECT_TRUE(Timeblock(2, 5) == c);
    EXPECT_FALSE(c <= b);
}

TEST(Timeblock, ParsesRangesFromFileNames)
{
    struct Case { const char* name; const char* first; const char* last; };
    // Day 5, hour 5 differs from the default of day 1, hour 10, so a parse that reset its outputs
    // would not pass as unchanged.
    const Timeblock unchanged(5, 5);
    // Digits before "all" name the end days in either order: 23 and 31 give days 2 to 3 and 1 to
    // 3. A second time without a day takes the day of the first, so 110a12p ends at 112P. A null
    // pair means both outputs must keep their old values.
    const Case cases[] = {
        { "GLB_ALL.NVC", "112A", "911P" },
        { "INV_23ALL.NVC", "212A", "311P" },
        { "INV_1ALL.NVC", "112A", "111P" },
        { "INV_31ALL.NVC", "112A", "311P" },
        { "GLB202P.NVC", "202P", "202P" },
        { "GLB_110a12p.NVC", "110A", "112P" },
        { "glb_110a12p", "110A", "112P" },
        { "GLB_110A1.NVC", "110A", "110A" },   // not exactly three more: one time block
        { "GLBALL.NVC", nullptr, nullptr },    // six characters: unchanged
        { "GLB_XALL.NVC", nullptr, nullptr },  // no day before "all"
        { "GLB_12.NVC", nullptr, nullptr },    // too short: unchanged
        { "GLB_ABC.NVC", nullptr, nullptr },   // three characters after the underscore
    };
    for(const Case& c : cases)
    {
        Timeblock first = unchanged;
        Timeblock last = unchanged;
        Timeblock::ParseTimeblockRange(c.name, first, last);
        EXPECT_EQ(first.ToString(), c.first ? c.first : unchanged.ToString()) << c.name;
        EXPECT_EQ(last.ToString(), c.last ? c.last : unchanged.ToString()) << c.name;
    }
    // The "all" forms span whole days.
    Timeblock first, last;
    Timeblock::ParseTimeblockRange("GLB_ALL.NVC", first, last);
    EXPECT_EQ(first, Timeblock(1, 0));
    EXPECT_EQ(last, Timeblock(9, 23));
}
