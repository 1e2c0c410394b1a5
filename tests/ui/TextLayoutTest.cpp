/*
 * Checks where TextLayout places characters under the different alignments, line breaks, wrapping
 * and truncation. AddLine splits its text at newlines, wraps the pieces if asked to, places their
 * characters and may move lines that are already there, so the tests look at positions, the line
 * count and the next pen position after one or more calls. y grows upwards: in a rectangle at 0
 * the last bottom-aligned line sits at y 0 and earlier lines above it. The worked numbers rest on
 * the fixture's font, with glyphs 8 wide and 10 high.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Font.h"
#include "TextLayout.h"
#include "UITestSupport.h"

namespace
{
    // Every glyph 8 wide, glyph height 10.
    class TextLayoutTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            mGame.InitAssets();
            // The space is one of the font's characters and as wide as a letter, so it counts when
            // lines are wrapped. '#' is missing, which MissingCharactersUseTheDefaultGlyph needs.
            mFont = LoadMonoFont(mGame, "MONO", "abcdHelo xyz?");
            ASSERT_NE(mFont, nullptr);
            // The positions expected in the tests are worked out from these sizes, so a font of
            // another size should stop here.
            ASSERT_EQ(mFont->GetGlyph('a').width, 8);
            ASSERT_EQ(mFont->GetGlyphHeight(), 10);
        }

        TextLayout Make(const Rect& rect, HorizontalAlignment h, VerticalAlignment v,
                        HorizontalOverflow ho = HorizontalOverflow::Overflow,
                        VerticalOverflow vo = VerticalOverflow::Overflow)
        {
            return TextLayout(rect, mFont, h, v, ho, vo);
        }

        // The placed characters as text, with '|' between runs on different rows.
        static std::string Lines(const TextLayout& layout)
        {
            // A row change is seen only by a new y, so an empty line leaves no trace: "a\n\nb"
            // reads "a|b". The line count has to be compared as well to tell them apart.
            std::string out;
            float y = 0.0f;
            for(size_t i = 0; i < layout.GetChars().size(); ++i)
            {
                const TextLayout::CharInfo& info = layout.GetChars()[i];
                if(i > 0 && info.position.y != y)
                {
                    out += '|';
                }
                y = info.position.y;
                out += info.glyph->character;
            }
            return out;
        }

        TestGameFolder mGame;
        Font* mFont = nullptr;
    };
}

TEST_F(TextLayoutTest, HorizontalAlignment)
{
    // "Hello" is 5 * 8 = 40 wide: right gives 100 - 40 = 60 and centre (100 - 40) / 2 = 30. A
    // value outside the enum is treated as left.
    struct Case { HorizontalAlignment alignment; float firstX; };
    const Case cases[] = {
        { HorizontalAlignment::Left, 0.0f },
        { HorizontalAlignment::Right, 60.0f },
        { HorizontalAlignment::Center, 30.0f },
        { static_cast<HorizontalAlignment>(7), 0.0f },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        TextLayout layout = Make(Rect(0, 0, 100, 50), c.alignment, VerticalAlignment::Bottom);
        layout.AddLine("Hello");
        ASSERT_EQ(layout.GetChars().size(), 5u);
        EXPECT_EQ(layout.GetLineCount(), 1);
        for(int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(layout.GetChar(i)->position, Vector2(c.firstX + 8.0f * i, 0.0f));
        }
        EXPECT_EQ(layout.GetNextCharPos(), Vector2(c.firstX + 40.0f, 0.0f));
    }
}

TEST_F(TextLayoutTest, OffsetRectanglesTruncateToWholePixels)
{
    TextLayout layout = Make(Rect(-50.5f, -25.5f, 101, 51), HorizontalAlignment::Center, VerticalAlignment::Top);
    layout.AddLine("abc");
    // x: (int)(0.5 * 101 - 50.5 - 24 / 2) = -12; y: (int)(-25.5 + 51 - 10) = 15.
    EXPECT_EQ(layout.GetChar(0)->position, Vector2(-12.0f, 15.0f));
    TextLayout left = Make(Rect(-50.5f, -25.5f, 101, 51), HorizontalAlignment::Left, VerticalAlignment::Bottom);
    left.AddLine("a");
    // The cast cuts toward zero, so -50.5 becomes -50 and not -51.
    EXPECT_EQ(left.GetChar(0)->position, Vector2(-50.0f, -25.0f));
}

TEST_F(TextLayoutTest, VerticalAlignmentOfTwoLines)
{
    // abY and cdY are the heights of the first and second line, nextY that of the pen, which stays
    // on the last line. Bottom and Center keep the rows 11 apart, while Top goes from 50 - 10 = 40
    // down to 28.
    struct Case { VerticalAlignment alignment; float abY; float cdY; float nextY; };
    const Case cases[] = {
        // New lines go in at the bottom and push the first up by 11.
        { VerticalAlignment::Bottom, 11.0f, 0.0f, 0.0f },
        { VerticalAlignment::Top, 40.0f, 28.0f, 28.0f },
        // First line: 25 - 5 = 20; the second re-centres it at 25 - 5 + 5 = 25 and sits at 14.
        { VerticalAlignment::Center, 25.0f, 14.0f, 14.0f },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        TextLayout layout = Make(Rect(0, 0, 100, 50), HorizontalAlignment::Left, c.alignment);
        layout.AddLine("ab\ncd");
        ASSERT_EQ(layout.GetChars().size(), 4u);
        EXPECT_EQ(layout.GetLineCount(), 2);
        EXPECT_FLOAT_EQ(layout.GetChar(0)->position.y, c.abY);
        EXPECT_FLOAT_EQ(layout.GetChar(1)->position.y, c.abY);
        EXPECT_FLOAT_EQ(layout.GetChar(2)->position.y, c.cdY);
        EXPECT_FLOAT_EQ(layout.GetChar(3)->position.y, c.cdY);
        EXPECT_EQ(layout.GetChar(2)->position.x, 0.0f);
        EXPECT_EQ(layout.GetNextCharPos(), Vector2(16.0f, c.nextY));
    }
}

TEST_F(TextLayoutTest, CenterReSpacesEveryEarlierLine)
{
    TextLayout layout = Make(Rect(0, 0, 100, 60), HorizontalAlignment::Left, VerticalAlignment::Center);
    layout.AddLine("a");
    EXPECT_FLOAT_EQ(layout.GetChar(0)->position.y, 25.0f);
    // By the formula below, a goes to 30 here and b to 19: each new line lifts the earlier ones by
    // 5 and lands 11 below the last.
    layout.AddLine("b");
    layout.AddLine("c");
    // Third line: half = 5, c = 30 - 5 + 10 = 35: a at 35, b at 24, c at 13.
    ASSERT_EQ(layout.GetChars().size(), 3u);
    EXPECT_FLOAT_EQ(layout.GetChar(0)->position.y, 35.0f);
    EXPECT_FLOAT_EQ(layout.GetChar(1)->position.y, 24.0f);
    EXPECT_FLOAT_EQ(layout.GetChar(2)->position.y, 13.0f);
}

TEST_F(TextLayoutTest, NewlinesMakeLines)
{
    // A newline at the very end opens no further line, one at the start or in the middle does.
    // Even empty text makes one line.
    struct Case { const char* text; int lines; const char* placed; };
    const Case cases[] = {
        { "ab\n", 1, "ab" },
        { "\nab", 2, "ab" },
        { "a\n\nb", 3, "a|b" },
        { "\n", 1, "" },
        { "", 1, "" },
        { "a\nb\nc", 3, "a|b|c" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextLayout layout = Make(Rect(0, 0, 100, 50), HorizontalAlignment::Left, VerticalAlignment::Top);
        layout.AddLine(c.text);
        EXPECT_EQ(layout.GetLineCount(), c.lines);
        EXPECT_EQ(Lines(layout), c.placed);
    }
}

TEST_F(TextLayoutTest, Wrapping)
{
    // lastWidth is the pen's x after the last row, which equals that row's width as the text
    // starts at x = 0. For "abcdabcd" in 20, two letters take 16 and a third would make 24, so the
    // text is cut after each pair.
    struct Case { const char* text; float width; int lines; const char* placed; float lastWidth; };
    const Case cases[] = {
        // The space that overflows starts the rest; the rest breaks at it into an empty line.
        { "aaaa bbbb", 36, 3, "aaaa|bbbb", 32 },
        // 40 is not greater than 40: the space fits.
        { "aaaa bbbb", 40, 2, "aaaa|bbbb", 32 },
        // Break at the second c: "aa bb" (trailing space dropped), then "cc".
        { "aa bb cc", 50, 2, "aa bb|cc", 16 },
        // No space: the line is cut where the width runs out.
        { "abcdabcd", 20, 4, "ab|cd|ab|cd", 16 },
        { "ab", 16, 1, "ab", 16 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        TextLayout layout = Make(Rect(0, 0, c.width, 100), HorizontalAlignment::Left, VerticalAlignment::Top,
                                 HorizontalOverflow::Wrap);
        layout.AddLine(c.text);
        EXPECT_EQ(layout.GetLineCount(), c.lines);
        EXPECT_EQ(Lines(layout), c.placed);
        EXPECT_FLOAT_EQ(layout.GetNextCharPos().x, c.lastWidth);
    }
}

TEST_F(TextLayoutTest, WrappedLinesAlignByTheirOwnWidth)
{
    TextLayout layout = Make(Rect(0, 0, 50, 100), HorizontalAlignment::Right, VerticalAlignment::Top,
                             HorizontalOverflow::Wrap);
    layout.AddLine("aa bb cc");
    // "aa bb" is 40 wide once its trailing space is dropped.
    EXPECT_FLOAT_EQ(layout.GetChar(0)->position.x, 10.0f);
    // Index 5 is the first c: the dropped space is not stored, so "aa bb" uses 0 to 4. "cc" is 16
    // wide, and 50 - 16 = 34.
    EXPECT_FLOAT_EQ(layout.GetChar(5)->position.x, 34.0f);
}

TEST_F(TextLayoutTest, GlyphWiderThanWrapWidthStillMakesProgress)
{
    // A line takes at least one character even if it is too wide; otherwise the rest would never
    // get shorter. In "a b" the space leaves an empty line of its own, hence 3 lines but two
    // visible rows.
    struct Case { const char* text; float width; int lines; const char* placed; };
    const Case cases[] = {
        { "abc", 5, 3, "a|b|c" },
        { "a", 5, 1, "a" },
        { "a b", 5, 3, "a|b" },
        { "ab", 0, 2, "a|b" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextLayout layout = Make(Rect(0, 0, c.width, 100), HorizontalAlignment::Left, VerticalAlignment::Top,
                                 HorizontalOverflow::Wrap);
        layout.AddLine(c.text);
        EXPECT_EQ(layout.GetLineCount(), c.lines);
        EXPECT_EQ(Lines(layout), c.placed);
    }
}

TEST_F(TextLayoutTest, TruncateDropsCharactersButCountsLines)
{
    TextLayout layout = Make(Rect(0, 0, 100, 15), HorizontalAlignment::Left, VerticalAlignment::Top,
                             HorizontalOverflow::Overflow, VerticalOverflow::Truncate);
    // The first line goes to 15 - 10 = 5 and fits. The second would start at 5 - 12 = -7, below
    // the rectangle, so its characters are dropped while the line still counts.
    layout.AddLine("ab");
    layout.AddLine("cd");
    EXPECT_EQ(layout.GetLineCount(), 2);
    ASSERT_EQ(layout.GetChars().size(), 2u);
    EXPECT_FLOAT_EQ(layout.GetChar(0)->position.y, 5.0f);
    EXPECT_EQ(layout.GetChar(2), nullptr);
    // The pen still ends where the dropped line would have started.
    EXPECT_EQ(layout.GetNextCharPos(), Vector2(0.0f, -7.0f));

    TextLayout overflow = Make(Rect(0, 0, 100, 15), HorizontalAlignment::Left, VerticalAlignment::Top);
    overflow.AddLine("ab\ncd");
    EXPECT_EQ(overflow.GetChars().size(), 4u);
}

TEST_F(TextLayoutTest, TruncateAboveTheTop)
{
    // Bottom alignment places a glyph box that sticks out above a 5-high rectangle.
    TextLayout layout = Make(Rect(0, 0, 100, 5), HorizontalAlignment::Left, VerticalAlignment::Bottom,
                             HorizontalOverflow::Overflow, VerticalOverflow::Truncate);
    // The glyph box reaches from 0 to 10 while the rectangle ends at 5, so the upper edge matters
    // for truncation as well as the lower.
    layout.AddLine("ab");
    EXPECT_TRUE(layout.GetChars().empty());
    EXPECT_EQ(layout.GetLineCount(), 1);
}

TEST_F(TextLayoutTest, MissingCharactersUseTheDefaultGlyph)
{
    // The font has no '#' and no default character 0x9D: the glyph is empty and takes no room.
    TextLayout layout = Make(Rect(0, 0, 100, 50), HorizontalAlignment::Left, VerticalAlignment::Bottom);
    layout.AddLine("a#b");
    // '#' still gets an entry of its own, so the indices match the text, and b follows a directly
    // at 8 + 0 = 8.
    ASSERT_EQ(layout.GetChars().size(), 3u);
    EXPECT_EQ(layout.GetChar(1)->glyph->width, 0);
    EXPECT_EQ(layout.GetChar(2)->position.x, 8.0f);
}

TEST_F(TextLayoutTest, LineHeights)
{
    // The first line is as high as a glyph, later ones add 1: three lines make 10 + 11 + 11 = 32.
    // No lines or no font gives 0.
    EXPECT_FLOAT_EQ(TextLayout::GetLineHeight(mFont, 1), 10.0f);
    EXPECT_FLOAT_EQ(TextLayout::GetLineHeight(mFont, 2), 11.0f);
    EXPECT_FLOAT_EQ(TextLayout::GetTotalLineHeight(mFont, 0), 0.0f);
    EXPECT_FLOAT_EQ(TextLayout::GetTotalLineHeight(mFont, 1), 10.0f);
    EXPECT_FLOAT_EQ(TextLayout::GetTotalLineHeight(mFont, 3), 32.0f);
    EXPECT_FLOAT_EQ(TextLayout::GetTotalLineHeight(nullptr, 3), 0.0f);
}

TEST_F(TextLayoutTest, GetCharOutsideIsNull)
{
    TextLayout layout = Make(Rect(0, 0, 100, 50), HorizontalAlignment::Left, VerticalAlignment::Bottom);
    layout.AddLine("ab");
    // The index is signed, so both ends are checked; 2 is the first index past the two characters.
    EXPECT_EQ(layout.GetChar(-1), nullptr);
    EXPECT_EQ(layout.GetChar(2), nullptr);
    EXPECT_NE(layout.GetChar(1), nullptr);
}

TEST_F(TextLayoutTest, FontWithoutGlyphsNeverLoops)
{
    // A font file with no bitmap: every glyph is empty, zero wide and zero high.
    mGame.Write("Assets/EMPTY.FON", "font = abc\r\n");
    Font* empty = gAssetManager.LoadFont("EMPTY", AssetScope::Global);
    ASSERT_NE(empty, nullptr);
    // Zero-wide glyphs never exceed a width of 0, so wrapping breaks nowhere and the two lines
    // come from the newline.
    TextLayout layout(Rect(0, 0, 0, 0), empty, HorizontalAlignment::Center, VerticalAlignment::Center,
                      HorizontalOverflow::Wrap, VerticalOverflow::Truncate);
    layout.AddLine("abc abc\nabc");
    EXPECT_EQ(layout.GetLineCount(), 2);

    // With a null font no line is added at all, whereas empty text with a font counts as one.
    TextLayout noFont(Rect(0, 0, 10, 10), nullptr, HorizontalAlignment::Left, VerticalAlignment::Bottom,
                      HorizontalOverflow::Wrap, VerticalOverflow::Overflow);
    noFont.AddLine("abc");
    EXPECT_EQ(noFont.GetLineCount(), 0);
}
