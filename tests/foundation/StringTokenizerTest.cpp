/*
 * Checks that StringTokenizer cuts text at any of a set of separator characters and gives no empty
 * tokens. Drain shows the calling pattern: ask HasNext before each GetNext, until nothing is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StringTokenizer.h"

namespace
{
    std::vector<std::string> Drain(StringTokenizer& tokenizer)
    {
        std::vector<std::string> tokens;
        while(tokenizer.HasNext())
        {
            tokens.push_back(tokenizer.GetNext());
        }
        return tokens;
    }
}

TEST(StringTokenizerTest, SingleSeparator)
{
    using List = std::vector<std::string>;
    struct Case { std::string text; List tokens; };
    // Leading, trailing and repeated separators add nothing: "//a//b/" gives a and b, and "///"
    // gives as little as empty text.
    const std::vector<Case> cases = {
        { "//a//b/", { "a", "b" } },
        { "", {} },
        { "///", {} },
        { "a", { "a" } },
        { "dir/sub/file.txt", { "dir", "sub", "file.txt" } },
    };
    for(const Case& c : cases)
    {
        StringTokenizer tokenizer(c.text, { '/' });
        EXPECT_EQ(Drain(tokenizer), c.tokens) << '"' << c.text << '"';
    }
}

TEST(StringTokenizerTest, SeveralSeparators)
{
    StringTokenizer tokenizer("f(a, b)", { ' ', ',', '(', ')' });
    EXPECT_EQ(Drain(tokenizer), (std::vector<std::string>{ "f", "a", "b" }));
    EXPECT_FALSE(tokenizer.HasNext());
}

TEST(StringTokenizerTest, TokensOutliveTheText)
{
    std::string text = "one two";
    StringTokenizer tokenizer(text, { ' ' });
    // Overwritten before the first token is read, so the tokens must come from the text as it was
    // at construction.
    text = "changed";
    ASSERT_TRUE(tokenizer.HasNext());
    EXPECT_EQ(tokenizer.GetNext(), "one");
    ASSERT_TRUE(tokenizer.HasNext());
    EXPECT_EQ(tokenizer.GetNext(), "two");
    EXPECT_FALSE(tokenizer.HasNext());
}
