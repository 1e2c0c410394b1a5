/*
 * Pins down the StringUtil helpers for comparing, converting, trimming, splitting and hashing
 * strings. Case folding covers ASCII letters alone, and the comparison, the hash and the search
 * predicate have to agree on that, since the hash and comparison serve together in unordered
 * containers. Most tests run a table of inputs and expected results, printing the input when a
 * case fails.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "StringUtil.h"

using namespace std::string_literals;

TEST(StringUtilTest, EqualsIgnoreCase)
{
    struct Case { std::string a, b; bool equal; };
    // The s suffix keeps the bytes after an embedded NUL; a plain literal would end there when
    // made into a string.
    const std::vector<Case> cases = {
        { "Texture.BMP", "TEXTURE.bmp", true },
        { "abc", "abcd", false },
        { "", "", true },
        { "", "a", false },
        { "\xE9", "\xE9", true },
        { "\xE9", "\xC9", false },   // only ASCII letters fold
        { "a\0b"s, "A\0B"s, true },  // the full length is compared
        { "a\0b"s, "a\0c"s, false },
        { "[", "{", false },         // 0x5B and 0x7B differ by 0x20 but are not letters
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(StringUtil::EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(StringUtil::CaseInsensitiveCompare()(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(StringUtilTest, StartsAndEndsWithIgnoreCase)
{
    EXPECT_TRUE(StringUtil::StartsWithIgnoreCase("Texture.BMP", "tex"));
    // An empty prefix does not match, while an empty suffix does, even on empty text.
    EXPECT_FALSE(StringUtil::StartsWithIgnoreCase("abc", ""));
    EXPECT_FALSE(StringUtil::StartsWithIgnoreCase("ab", "abc"));
    EXPECT_FALSE(StringUtil::StartsWithIgnoreCase("abc", "b"));
    EXPECT_TRUE(StringUtil::StartsWithIgnoreCase("abc", "ABC"));

    EXPECT_TRUE(StringUtil::EndsWithIgnoreCase("Texture.BMP", ".bmp"));
    EXPECT_TRUE(StringUtil::EndsWithIgnoreCase("abc", ""));
    EXPECT_TRUE(StringUtil::EndsWithIgnoreCase("", ""));
    EXPECT_FALSE(StringUtil::EndsWithIgnoreCase("bc", "abc"));
    EXPECT_FALSE(StringUtil::EndsWithIgnoreCase("abc", "b"));
}

TEST(StringUtilTest, CaseConversionTouchesOnlyAsciiLetters)
{
    // Digits, punctuation and the byte 0xE9 pass through unchanged. ToUpperCopy leaves its
    // argument alone, whereas ToLower below changes the string in place.
    EXPECT_EQ(StringUtil::ToUpperCopy("abc-XYZ_09\xE9z"), "ABC-XYZ_09\xE9Z");
    std::string text = "ABC-xyz_09\xC9Z[";
    StringUtil::ToLower(text);
    EXPECT_EQ(text, "abc-xyz_09\xC9z[");
    const std::string original = "keep";
    EXPECT_EQ(StringUtil::ToUpperCopy(original), "KEEP");
    EXPECT_EQ(original, "keep");
}

TEST(StringUtilTest, ToBool)
{
    for(const char* word : { "on", "On", "YES", "yes", "tRuE", "TRUE" })
    {
        EXPECT_TRUE(StringUtil::ToBool(word)) << word;
    }
    // The whole word has to match: nothing is trimmed, so "true " is false, and so are "1" and
    // "y".
    for(const char* word : { "1", "y", "", "true ", " true", "off", "no", "false", "yess" })
    {
        EXPECT_FALSE(StringUtil::ToBool(word)) << '"' << word << '"';
    }
}

TEST(StringUtilTest, Trim)
{
    struct Case { std::string in; char c; std::string out; };
    // Trim strips one given character from both ends and leaves inner ones: "xaxbx" becomes "axb".
    // It stops at the first other character, so the leading space in " xabc" protects the x, and
    // tabs stay when the character is a space.
    const std::vector<Case> cases = {
        { "xxabcxx", 'x', "abc" },
        { "xaxbx", 'x', "axb" },
        { "xxx", 'x', "" },
        { "", 'x', "" },
        { " xabc", 'x', " xabc" },
        { "  a b  ", ' ', "a b" },
        { "\tabc\t", ' ', "\tabc\t" },
    };
    for(const Case& c : cases)
    {
        std::string text = c.in;
        StringUtil::Trim(text, c.c);
        EXPECT_EQ(text, c.out) << '"' << c.in << '"';
    }
}

TEST(StringUtilTest, Split)
{
    using List = std::vector<std::string>;
    struct Case { std::string text; bool removeEmpty; List pieces; };
    // A separator closes the piece before it, and nothing is added for an empty rest: "a," gives
    // one piece and "," gives one empty piece. With removeEmpty set, empty pieces are dropped
    // wherever they stand.
    const std::vector<Case> cases = {
        { "a,,b", false, { "a", "", "b" } },
        { ",a", false, { "", "a" } },
        { "a,", false, { "a" } },
        { ",", false, { "" } },
        { "a,,b", true, { "a", "b" } },
        { ",a,", true, { "a" } },
        { ",,", true, {} },
        { "", false, {} },
        { "", true, {} },
        { "abc", false, { "abc" } },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(StringUtil::Split(c.text, ',', c.removeEmpty), c.pieces) << '"' << c.text << "\" " << c.removeEmpty;
    }
    EXPECT_EQ(StringUtil::Split("one\n\ntwo\n", '\n', false), (List{ "one", "", "two" }));
}

TEST(StringUtilTest, HashFollowsTheDefinedSequence)
{
    // Reference values computed from h = 5381; h = h * 33 ^ sign-extended upper-cased byte.
    const StringUtil::CaseInsensitiveHash hash;
    EXPECT_EQ(hash(""), 5381u);
    // Traced: 5381 * 33 is 0x2B5A5, and ^ 0x41 gives 0x2B5E4; that * 33 is 0x597264, and ^ 0x42
    // gives 0x597226.
    EXPECT_EQ(hash("ab"), 0x597226u);
    EXPECT_EQ(hash("AB"), 0x597226u);
    // 0xE9 extends to 0xFFFFFFFFFFFFFFE9, so the XOR with 0x2B5A5 flips all the upper bits. An
    // unsigned byte would give a small value instead.
    EXPECT_EQ(static_cast<uint64_t>(hash("\xE9")), 0xfffffffffffd4a4cull);
    EXPECT_EQ(static_cast<uint64_t>(hash("Texture.BMP")), 0xbff561fe1f62cc4bull);
    EXPECT_EQ(static_cast<uint64_t>(hash("texture.bmp")), 0xbff561fe1f62cc4bull);
    // The hash stops at the first NUL byte.
    EXPECT_EQ(hash("ab\0cd"s), hash("ab"));
}

TEST(StringUtilTest, CaseInsensitiveContainersMatchOnlyCaseVariants)
{
    std::unordered_map<std::string, int, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> map;
    map["Texture.BMP"] = 1;
    map["other"] = 2;
    EXPECT_EQ(map.count("TEXTURE.bmp"), 1u);
    EXPECT_EQ(map.at("texture.bmp"), 1);
    EXPECT_EQ(map.count("Texture.BMP "), 0u);
    EXPECT_EQ(map.count("Texture_BMP"), 0u);
    // Finds the existing "other" entry and overwrites its 2, so the size stays at two.
    map["OTHER"] = 3;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Other"), 3);

    std::unordered_set<std::string, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> set;
    EXPECT_TRUE(set.insert("Flag").second);
    EXPECT_FALSE(set.insert("FLAG").second);
    // 0xE9 and 0xC9 are not ASCII letters and do not fold together, so they make two entries
    // beside "Flag", three in all.
    EXPECT_TRUE(set.insert("\xE9").second);
    EXPECT_TRUE(set.insert("\xC9").second);
    EXPECT_EQ(set.size(), 3u);
}

TEST(StringUtilTest, IequalForCaseInsensitiveSearch)
{
    const std::string text = "The Quick Brown Fox";
    const std::string needle = "QUICK brown";
    auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(), StringUtil::iequal());
    ASSERT_NE(it, text.end());
    // "The " fills positions 0 to 3, so the match starts at 4.
    EXPECT_EQ(it - text.begin(), 4);
    EXPECT_FALSE(StringUtil::iequal()('\xE9', '\xC9'));
}
