#include <gtest/gtest.h>

#include "TextInput.h"

namespace
{
    TextInput Make(const std::string& text, int cursor)
    {
        TextInput input;
        input.SetText(text);
        input.SetCursorPos(cursor);
        return input;
    }
}

TEST(TextInput, InsertBackspaceDeleteInsideText)
{
    TextInput input = Make("abc", 1);
    input.Insert('x');
    EXPECT_EQ(input.GetText(), "axbc");
    EXPECT_EQ(input.GetCursorPos(), 2);
    input.DeletePrev();
    EXPECT_EQ(input.GetText(), "abc");
    EXPECT_EQ(input.GetCursorPos(), 1);
    input.DeleteNext();
    EXPECT_EQ(input.GetText(), "ac");
    EXPECT_EQ(input.GetCursorPos(), 1);
}

TEST(TextInput, CursorAtEnd)
{
    TextInput input = Make("abc", -1);
    input.DeletePrev();
    EXPECT_EQ(input.GetText(), "ab");
    EXPECT_EQ(input.GetCursorPos(), -1);
    input.MoveCursorBack();
    EXPECT_EQ(input.GetCursorPos(), 1);
    input.MoveCursorForward();
    EXPECT_EQ(input.GetCursorPos(), -1);
    // Delete at the end does nothing.
    input.DeleteNext();
    EXPECT_EQ(input.GetText(), "ab");
}

TEST(TextInput, StartOfEmptyTextActsAsEnd)
{
    TextInput input;
    input.MoveCursorToStart();
    EXPECT_EQ(input.GetCursorPos(), 0);
    input.Insert('a');
    EXPECT_EQ(input.GetText(), "a");
    EXPECT_EQ(input.GetCursorPos(), 1);
    input.Insert('b');
    EXPECT_EQ(input.GetText(), "ab");
    EXPECT_EQ(input.GetCursorPos(), 2);
    // Backspace at the start, and on an empty text, do nothing.
    input.MoveCursorToStart();
    input.DeletePrev();
    EXPECT_EQ(input.GetText(), "ab");
    TextInput empty;
    empty.DeletePrev();
    empty.DeleteNext();
    empty.MoveCursorBack();
    EXPECT_EQ(empty.GetCursorPos(), -1);
}

TEST(TextInput, MaxLength)
{
    TextInput limited;
    limited.SetMaxLength(8);
    limited.Insert(std::string("abcdefghij"));
    EXPECT_EQ(limited.GetText(), "abcdefgh");
    limited.Insert('z');
    EXPECT_EQ(limited.GetText(), "abcdefgh");

    TextInput unlimited;
    unlimited.SetMaxLength(-1);
    unlimited.Insert(std::string(1000, 'q'));
    EXPECT_EQ(unlimited.GetText().size(), 1000u);
}

TEST(TextInput, ExcludedCharactersAreSkipped)
{
    TextInput input;
    input.SetExcludeChar(0, '/');
    input.SetExcludeChar(3, '\\');
    input.SetExcludeChar(4, 'a'); // ignored: only four entries
    input.SetExcludeChar(-1, 'b');
    input.Insert(std::string("a/b\\c"));
    EXPECT_EQ(input.GetText(), "abc");
    // An unset entry refuses only the zero byte.
    const char withZero[] = { 'x', '\0', 'y' };
    input.Insert(withZero, 3);
    EXPECT_EQ(input.GetText(), "abcxy");
    input.Insert("zz", 0);
    input.Insert("zz", -3);
    EXPECT_EQ(input.GetText(), "abcxy");
}

TEST(TextInput, CursorSettingAndMoves)
{
    struct Case { std::string text; int set; int expected; };
    const Case cases[] = {
        { "abc", 0, 0 }, { "abc", 2, 2 }, { "abc", 3, -1 }, { "abc", -5, -1 }, { "", 0, -1 },
    };
    for(const Case& c : cases)
    {
        TextInput input = Make(c.text, c.set);
        EXPECT_EQ(input.GetCursorPos(), c.expected) << c.text << " " << c.set;
    }
    TextInput input = Make("abc", 1);
    input.MoveCursorForward();
    EXPECT_EQ(input.GetCursorPos(), 2);
    input.MoveCursorForward();
    EXPECT_EQ(input.GetCursorPos(), -1);
    input.MoveCursorToStart();
    input.MoveCursorBack();
    EXPECT_EQ(input.GetCursorPos(), 0);
    input.MoveCursorToEnd();
    EXPECT_EQ(input.GetCursorPos(), -1);

    // Shortening the text pulls a cursor beyond it to the end.
    TextInput shortened = Make("abcdef", 4);
    shortened.SetText("ab");
    EXPECT_EQ(shortened.GetCursorPos(), -1);
    TextInput kept = Make("abcdef", 1);
    kept.SetText("ab");
    EXPECT_EQ(kept.GetCursorPos(), 1);
}

// Typed text comes as UTF-8 and the fonts are Latin-1: "é" and "°" arrive as their one
// Latin-1 byte each, a character beyond Latin-1 is left out, and a stray byte of no UTF-8
// sequence is kept as it is.
TEST(TextInput, TypedUtf8BecomesLatin1)
{
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] = {
        { "caf\xC3\xA9", "caf\xE9" },
        { "42\xC2\xB0N", "42\xB0N" },
        { "\xC3\x89t\xC3\xA9", "\xC9t\xE9" },
        { "a\xE2\x82\xAC" "b", "ab" },
        { "x\xF0\x9F\x98\x80y", "xy" },
        { "\xE9t\xE9", "\xE9t\xE9" },
        { "end\xC3", "end\xC3" },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        TextInput input;
        input.Insert(std::string(c.typed));
        EXPECT_EQ(input.GetText(), c.kept);
    }

    // The limit counts the letters shown, not the bytes typed.
    TextInput limited;
    limited.SetMaxLength(3);
    limited.Insert(std::string("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    EXPECT_EQ(limited.GetText(), "\xE9\xE9\xE9");
}
