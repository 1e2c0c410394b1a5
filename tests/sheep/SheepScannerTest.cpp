/*
 * Feeds source text to SheepScanner and checks the tokens, the text printed for bad characters and
 * the source positions. The Scan helper runs a scanner to the end of its input and turns its
 * symbols into name and value pairs that can be compared and printed. The table test and the NUL
 * test go through that helper. The location test calls the scanner directly, because the helper
 * drops positions.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SheepScanner.h"
#include "TestSupport.h"

namespace
{
    // A token as the tests see it: its name as syntax errors show it, and its value as text.
    struct Token
    {
        std::string name;
        // Empty for tokens that carry no value. An empty string literal is still distinct from
        // these, since its two quotes are part of the value.
        std::string value;

        // EXPECT_EQ on two token vectors needs this to compare their elements.
        bool operator==(const Token& other) const { return name == other.name && value == other.value; }
    };

    // GoogleTest finds this operator when it reports a mismatch, so a failure reads INT[5] or PLUS
    // instead of raw bytes.
    std::ostream& operator<<(std::ostream& out, const Token& token)
    {
        return out << token.name << (token.value.empty() ? "" : "[" + token.value + "]");
    }

    // The kind has to be tested before the value is read, because the type given to as<> must be
    // the one stored for that kind. A new token kind with a value needs its own case here, or its
    // value shows up as empty text.
    std::string ValueText(Sheep::Parser::symbol_type& symbol)
    {
        using Kind = Sheep::Parser::symbol_kind;
        switch(symbol.kind())
        {
        case Kind::S_INT: return std::to_string(symbol.value.as<int>());
        case Kind::S_FLOAT:
        {
            // A stream drops trailing zeros, so 2.25 gives "2.25", where std::to_string would give
            // "2.250000".
            std::ostringstream out;
            out << symbol.value.as<float>();
            return out.str();
        }
        case Kind::S_STRING:
        case Kind::S_USERID:
        case Kind::S_SYSID:
            return symbol.value.as<std::string>();
        default:
            return "";
        }
    }

    // Every token up to (not including) the end of file; bad-character output goes to printed.
    std::vector<Token> Scan(const std::string& text, std::string* printed = nullptr)
    {
        std::istringstream stream(text);
        // The scanner works through a pointer to the stream, so the stream is declared first and
        // outlives it.
        SheepScanner scanner(&stream);
        std::vector<Token> tokens;
        // Bad characters are reported while tokens are being read, so the capture has to be
        // running before the first Scan call.
        StdoutCapture capture;
        // The limit keeps a scanner that never reports the end from hanging the test. The caller
        // then gets 1000 tokens and its comparison fails.
        for(int guard = 0; guard < 1000; ++guard)
        {
            Sheep::Parser::symbol_type symbol = scanner.Scan();
            if(symbol.kind() == Sheep::Parser::symbol_kind::S_YYEOF)
            {
                break;
            }
            tokens.push_back({ Sheep::Parser::symbol_name(symbol.kind()), ValueText(symbol) });
        }
        std::string out = capture.Stop();
        if(printed != nullptr)
        {
            *printed = out;
        }
        return tokens;
    }

    struct ScanCase
    {
        // Converted to std::string on the call to Scan, which stops at the first NUL. Sources with
        // a NUL inside therefore can't be rows of this table.
        const char* source;
        std::vector<Token> tokens;
        // The exact output expected, where "" means that nothing may be printed.
        const char* printed;
    };
}

// Many rows pin down where one token stops and the next begins. The longest match wins, so "ifx"
// is one SYSID and not IF followed by "x", and "a$-5" has no MINUS, because the sign goes into the
// number. After a bad character the rest is dropped: "1. x" yields INT 1 and never reaches x.
TEST(SheepScanner, TokenTable)
{
    // Integers too big for 32 bits wrap instead of failing: 4294967297 is 2^32 + 1 and gives 1,
    // and 2147483648 turns into -2147483648. The twenty-digit number gives -1, which is what the
    // largest signed 64-bit value becomes when cut to 32 bits.
    const std::vector<ScanCase> cases = {
        // Keywords, any case; identifiers that only begin like keywords.
        { "symbols Symbols SYMBOLS code int float string return wait if else goto",
          { { "SYMBOLS", "" }, { "SYMBOLS", "" }, { "SYMBOLS", "" }, { "CODE", "" }, { "INTVAR", "" },
            { "FLOATVAR", "" }, { "STRINGVAR", "" }, { "RETURN", "" }, { "wait", "" }, { "IF", "" },
            { "ELSE", "" }, { "GOTO", "" } }, "" },
        { "IF If if ifx if$ Code$ codes", { { "IF", "" }, { "IF", "" }, { "IF", "" }, { "SYSID", "ifx" },
            { "USERID", "if$" }, { "USERID", "Code$" }, { "SYSID", "codes" } }, "" },
        // Punctuation and operators.
        { ": ; , $ ( ) { }", { { ":", "" }, { ";", "" }, { "\",\"", "" }, { "DOLLAR", "" }, { "(", "" },
            { ")", "" }, { "{", "" }, { "}", "" } }, "" },
        { "== != = + - * / >= <= > < ! && ||", { { "EQUAL", "" }, { "NOTEQUAL", "" }, { "ASSIGN", "" },
            { "PLUS", "" }, { "MINUS", "" }, { "MULTIPLY", "" }, { "DIVIDE", "" }, { "GTE", "" }, { "LTE", "" },
            { "GT", "" }, { "LT", "" }, { "NOT", "" }, { "AND", "" }, { "OR", "" } }, "" },
        { "&&||", { { "AND", "" }, { "OR", "" } }, "" },
        { "a>=b", { { "SYSID", "a" }, { "GTE", "" }, { "SYSID", "b" } }, "" },
        // Numbers: the minus sign belongs to the literal.
        { "a$-5", { { "USERID", "a$" }, { "INT", "-5" } }, "" },
        { "a$ - 5", { { "USERID", "a$" }, { "MINUS", "" }, { "INT", "5" } }, "" },
        { "-1.5 2.25", { { "FLOAT", "-1.5" }, { "FLOAT", "2.25" } }, "" },
        { "0x10", { { "INT", "0" }, { "SYSID", "x10" } }, "" },
        { "12abc", { { "INT", "12" }, { "SYSID", "abc" } }, "" },
        { "2147483648 -2147483649 4294967297", { { "INT", "-2147483648" }, { "INT", "2147483647" },
            { "INT", "1" } }, "" },
        { "99999999999999999999", { { "INT", "-1" } }, "" },
        // Identifiers.
        { "x_1 Foo$ a1_b2$", { { "SYSID", "x_1" }, { "USERID", "Foo$" }, { "USERID", "a1_b2$" } }, "" },
        // String literals keep their delimiters and escapes as written.
        { "\"hi there\"", { { "STRING", "\"hi there\"" } }, "" },
        { "\"a\\\"b\"", { { "STRING", "\"a\\\"b\"" } }, "" },
        { "\"two\nlines\"", { { "STRING", "\"two\nlines\"" } }, "" },
        { "\"\"", { { "STRING", "\"\"" } }, "" },
        { "|<a>|", { { "STRING", "|<a>|" } }, "" },
        { "|<multi\nline \" text>|", { { "STRING", "|<multi\nline \" text>|" } }, "" },
        // An unterminated quote is a lone QUOTE; scanning goes on after it.
        { "\"abc", { { "QUOTE", "" }, { "SYSID", "abc" } }, "" },
        // Comments are skipped; block comments do not nest.
        { "a // comment ; b\nc", { { "SYSID", "a" }, { "SYSID", "c" } }, "" },
        { "a /* x /* y */ b", { { "SYSID", "a" }, { "SYSID", "b" } }, "" },
        { "a /* never closed", { { "SYSID", "a" } }, "" },
        { "a /* ** * */ b", { { "SYSID", "a" }, { "SYSID", "b" } }, "" },
        // Bad input characters end the input.
        { "1. x", { { "INT", "1" } }, "bad input character '.' at line 1\n" },
        { ".5", {}, "bad input character '.' at line 1\n" },
        { "_x", {}, "bad input character '_' at line 1\n" },
        { "a & b", { { "SYSID", "a" } }, "bad input character '&' at line 1\n" },
        { "|<a|b>|", {}, "bad input character '|' at line 1\n" },
        { "a\n\nb %", { { "SYSID", "a" }, { "SYSID", "b" } }, "bad input character '%' at line 3\n" },
        { "\"a\\\nb\"", { { "QUOTE", "" }, { "SYSID", "a" } }, "bad input character '\\' at line 1\n" },
    };

    for(const ScanCase& c : cases)
    {
        std::string printed;
        // This call also fills printed, so it has to come before the check of the output. The
        // source is added to the message because a failure would not otherwise tell which row it
        // came from.
        EXPECT_EQ(Scan(c.source, &printed), c.tokens) << "source: " << c.source;
        EXPECT_EQ(printed, c.printed) << "source: " << c.source;
    }
}

TEST(SheepScanner, NulByteIsBadOutsideLiteralsAndTextInsideThem)
{
    std::string printed;
    // The explicit length keeps what follows the NUL: two quotes, a, NUL, b, a space and x make 7.
    // Without it the string would end after the first two characters.
    std::string source("\"a\0b\" x", 7);
    std::vector<Token> tokens = Scan(source, &printed);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].value, std::string("\"a\0b\"", 5));
    EXPECT_EQ(printed, "");

    tokens = Scan(std::string("a \0 b", 5), &printed);
    EXPECT_EQ(tokens, (std::vector<Token>{ { "SYSID", "a" } }));
    // The comparison covers the full length of printed, so a NUL byte between the two quotes would
    // make it fail.
    EXPECT_EQ(printed, "bad input character '' at line 1\n");
}

TEST(SheepScanner, LocationsSpanTokenText)
{
    std::istringstream stream("a\n/* one\ntwo\nthree */ b\n\n    foo$ \"x\ny\" z");
    SheepScanner scanner(&stream);

    struct Expected
    {
        // Lines and columns count from 1, and the end column is one past the last character: a
        // token of one character at column 1 ends at column 2.
        int beginLine, beginColumn, endLine, endColumn;
    };
    const std::vector<Expected> expected = {
        { 1, 1, 1, 2 },  // a
        { 4, 10, 4, 11 }, // b, after a block comment over three lines
        { 6, 5, 6, 9 },  // foo$, third line after b, after four spaces
        { 6, 10, 7, 3 }, // a string over two lines
        { 7, 4, 7, 5 },  // z
    };
    for(const Expected& e : expected)
    {
        Sheep::Parser::symbol_type symbol = scanner.Scan();
        // An early end stops the test here, since the remaining positions would have nothing to be
        // compared with.
        ASSERT_NE(symbol.kind(), Sheep::Parser::symbol_kind::S_YYEOF);
        EXPECT_EQ(symbol.location.begin.line, e.beginLine);
        EXPECT_EQ(symbol.location.begin.column, e.beginColumn);
        EXPECT_EQ(symbol.location.end.line, e.endLine);
        EXPECT_EQ(symbol.location.end.column, e.endColumn);
    }
    EXPECT_EQ(scanner.Scan().kind(), Sheep::Parser::symbol_kind::S_YYEOF);
    // The end stays the end.
    EXPECT_EQ(scanner.Scan().kind(), Sheep::Parser::symbol_kind::S_YYEOF);
}
