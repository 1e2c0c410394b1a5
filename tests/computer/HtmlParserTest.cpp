/*
 * Feeds small HTML pages to ParseHtml and compares the resulting element tree and console messages
 * with expected strings. Parse runs the parser on raw text and returns both results, Dump flattens
 * a tree into one line so that a whole page is compared at once, and Mismatch builds the message
 * for a closing tag that fits nothing open. The table test covers the grammar, and the tests after
 * it cover leaf tags, a second root tag, very deep nesting and input held in a TextAsset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HtmlParser.h"
#include "TestSupport.h"
#include "TextAsset.h"

namespace
{
    // A text run or childless tag is 'name'; attributes follow in [name=value ...], children
    // in {child,child}.
    std::string Dump(const HtmlElement& element)
    {
        std::string out = "'" + element.name + "'";
        if(!element.attributes.empty())
        {
            out += "[";
            for(size_t i = 0; i < element.attributes.size(); ++i)
            {
                // An attribute without a value still gets its equals sign, so NOWRAP appears as
                // NOWRAP= in the expected trees.
                out += (i > 0 ? " " : "") + element.attributes[i].name + "=" + element.attributes[i].value;
            }
            out += "]";
        }
        if(!element.children.empty())
        {
            out += "{";
            for(size_t i = 0; i < element.children.size(); ++i)
            {
                out += (i > 0 ? "," : "") + Dump(element.children[i]);
            }
            out += "}";
        }
        return out;
    }

    struct Parsed
    {
        std::string tree;
        std::string output;
    };

    Parsed Parse(const std::string& text, const std::string& assetName = "PAGE.HTML")
    {
        HtmlElement root;
        // The capture has to exist before the parser runs, or its messages would go to the console
        // and be missing from the result.
        StdoutCapture capture;
        ParseHtml(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), assetName, root);
        // Braced initialisers are evaluated left to right: the tree is dumped first, then Stop
        // ends the capture and hands over the text.
        return { Dump(root), capture.Stop() };
    }

    // Fits pages parsed under Parse's default asset name. The tag name is spelled as in the page
    // and the newline is part of the message, so several results can be joined in the order they
    // are printed.
    std::string Mismatch(const std::string& closing)
    {
        return "HTML: close tag " + closing + " doesn't match with an open tag in PAGE.HTML. Ignoring!\n";
    }

    // Counts the elements on the longest path down, this one included: a childless element gives 1
    // and 'HTML'{'B'{'x'}} gives 3.
    size_t Depth(const HtmlElement& element)
    {
        size_t deepest = 0;
        for(const HtmlElement& child : element.children)
        {
            deepest = std::max(deepest, Depth(child));
        }
        return deepest + 1;
    }
}

TEST(HtmlParserTest, PagesBecomeTreesOfTagsAndTextRuns)
{
    struct Case { const char* what; std::string text; std::string tree; std::string output; };
    const Case cases[] = {
        { "nesting and trimming", "<HTML><B>Hello</B> world</HTML>", "'HTML'{'B'{'Hello'},'world'}", "" },
        { "a line break is one space, inner spaces stay", "<HTML>a\n  b</HTML>", "'HTML'{'a   b'}", "" },
        { "carriage return and line feed", "<HTML>a\r\nb\n\n</HTML>", "'HTML'{'a b'}", "" },
        { "no break at the start of a run", "<HTML>\nx</HTML>", "'HTML'{'x'}", "" },
        { "spaces and tabs trimmed at both ends only", "<HTML> \t a\tb \t </HTML>", "'HTML'{'a\tb'}", "" },
        { "text of spaces only is no run", "<HTML><B> </B>\t\n</HTML>", "'HTML'{'B'}", "" },
        { "no entities or escapes", "<HTML>a > b &amp; c \"q\"</HTML>", "'HTML'{'a > b &amp; c \"q\"'}", "" },
        { "bytes above 127 kept", "<HTML>caf\xc3\xa9</HTML>", "'HTML'{'caf\xc3\xa9'}", "" },
        { "size with and without quotes",
          "<HTML><FONT SIZE=2>x</FONT><FONT SIZE=\"2\">y</FONT><FONT \"SIZE\"=2>z</FONT></HTML>",
          "'HTML'{'FONT'[SIZE=2]{'x'},'FONT'[SIZE=2]{'y'},'FONT'[SIZE=2]{'z'}}", "" },
        { "a link", "<HTML><A HREF=Seal.html>seal</A></HTML>", "'HTML'{'A'[HREF=Seal.html]{'seal'}}", "" },
        { "attribute pieces",
          "<HTML><IMG SRC=\"pic.bmp\" ALT='a' =\"\" == \"x\"=y=z  NOWRAP></HTML>",
          "'HTML'{'IMG'[SRC=pic.bmp ALT='a' = x=y NOWRAP=]}", "" },
        { "leaf tags in any case, their closing tags ignored",
          "<HTML>a<p>b</p>c<Br>d</BR><li><HR></hr><img SRC=x.bmp></IMG>e</HTML>",
          "'HTML'{'a','p','b','c','Br','d','li','HR','img'[SRC=x.bmp],'e'}", "" },
        { "closing only the innermost element", "<HTML><B><I>t</B></I>u</HTML>",
          "'HTML'{'B'{'I'{'t'},'u'}}", Mismatch("B") + Mismatch("HTML") },
        { "closing tags compare without regard to case", "<HTML><b>x</B></html>", "'HTML'{'b'{'x'}}", "" },
        { "closing tags ignore further tokens", "<HTML><B>x</B junk=1></HTML>", "'HTML'{'B'{'x'}}", "" },
        { "a closing tag of the same letters but longer", "<HTML><B>x</BB></B></HTML>", "'HTML'{'B'{'x'}}",
          Mismatch("BB") },
        { "an empty element looks like a run", "<HTML><B></B></HTML>", "'HTML'{'B'}", "" },
        { "text after the last tag is dropped", "<HTML>a</HTML> tail", "'HTML'{'a'}", "" },
        { "a tag cut off by the end of the text", "<HTML>a<B x=1", "'HTML'{'a','B'[x=1]}", "" },
        { "a lone opening bracket at the end", "<HTML>a<", "'HTML'{'a'}", "" },
        { "tags without tokens are ignored", "<HTML>a<   >b<>c</HTML>", "'HTML'{'a','b','c'}", "" },
        { "a comment is an element that stays open", "<HTML><!-- hi -->x</HTML>",
          "'HTML'{'!--'[hi= --=]{'x'}}", Mismatch("HTML") },
        { "a line break inside a tag stays in it", "<HTML><A\nB=1>x</A\nB=1></HTML>", "'HTML'{'A\nB=1'{'x'}}", "" },
        { "a second root starts the page again", "<HTML>a<html x=1>b</HTML>c</HTML>", "'html'[x=1]{'b','c'}", "" },
        { "content before the root has nowhere to go", "junk<B>x</B><HTML>y</HTML>", "'HTML'{'y'}",
          Mismatch("B") },
        { "content after the root closed is dropped", "<HTML>y</HTML><B>z</B>w", "'HTML'{'y'}",
          Mismatch("B") },
        { "unclosed elements hold the rest of the page", "<HTML><UL><I>a<B>b", "'HTML'{'UL'{'I'{'a','B'}}}", "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.tree, c.tree);
        EXPECT_EQ(parsed.output, c.output);
    }
}

// Without a closing tag after it, a leaf that opened an element would take in the text after
// it and leave the root unclosed.
TEST(HtmlParserTest, LeafTagsWithoutClosingTagsHoldNothing)
{
    for(const char* leaf : { "P", "BR", "LI", "HR", "IMG", "p", "br", "li", "hr", "img", "Hr" })
    {
        SCOPED_TRACE(leaf);
        const Parsed parsed = Parse(std::string("<HTML>before<") + leaf + ">after<B>bold</B></HTML>");
        // The leaf keeps the page's spelling, and the text and the B element after it are its
        // siblings, not its children.
        EXPECT_EQ(parsed.tree, "'HTML'{'before','" + std::string(leaf) + "','after','B'{'bold'}}");
        EXPECT_EQ(parsed.output, "");
    }
}

TEST(HtmlParserTest, ASecondRootInsideOpenElementsClosesThemFirst)
{
    // The elements open inside the first root are freed with its content; nothing may stay
    // open on them (the sanitizer build catches a use of one).
    const Parsed parsed = Parse("<HTML><UL><B>a<HTML>b</B>c<I>d</I></HTML>e</HTML>f");
    // The second root tag discards 'a' with its parents, so </B> finds no B to close. With two
    // root tags it takes two closing ones to end the page: 'e' between them is kept, 'f' after
    // them is dropped.
    EXPECT_EQ(parsed.tree, "'HTML'{'b','c','I'{'d'},'e'}");
    EXPECT_EQ(parsed.output, Mismatch("B"));
}

TEST(HtmlParserTest, NestingStopsAtTheDepthBound)
{
    std::string text = "<HTML>";
    for(int i = 0; i < 5000; ++i)
    {
        text += "<DIV>";
    }
    text += "deep";
    for(int i = 0; i < 5000; ++i)
    {
        text += "</DIV>";
    }
    text += "</HTML>";
    HtmlElement root;
    // What is printed for this page is captured but not compared.
    StdoutCapture quiet;
    ParseHtml(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), "DEEP.HTML", root);
    quiet.Stop();
    // The root and the open elements below it; the deepest tags are leaves and the text is
    // the innermost open element's last child.
    EXPECT_EQ(Depth(root), HtmlParser::kMaxDepth + 1);
    // Follows the last child down from the root, which counts as depth 1, and so stops on the
    // innermost element that was opened.
    const HtmlElement* element = &root;
    for(size_t depth = 1; depth < HtmlParser::kMaxDepth; ++depth)
    {
        // Calling back() on an empty vector is undefined, so a tree that is too shallow has to end
        // the test here.
        ASSERT_FALSE(element->children.empty());
        element = &element->children.back();
    }
    EXPECT_EQ(element->name, "DIV");
    ASSERT_FALSE(element->children.empty());
    // The text comes after the opening tags, so it follows the DIVs that became leaves. If the
    // bound were 100, 99 DIVs would open below the root and 4901 leaves plus the text would make
    // 4902 children.
    EXPECT_EQ(element->children.back().name, "deep");
    // Every DIV that was not opened, and the text.
    EXPECT_EQ(element->children.size(), 5000 - (HtmlParser::kMaxDepth - 1) + 1);
}

TEST(HtmlParserTest, AssetsAreReadWhole)
{
    // Null and empty leave the root as the caller made it.
    HtmlElement root;
    // A name no page here produces, so that a root reset or filled by the parser would show up in
    // the dump.
    root.name = "untouched";
    ParseHtml(nullptr, root);
    TextAsset empty("EMPTY.HTML", AssetScope::Global);
    ParseHtml(&empty, root);
    EXPECT_EQ(Dump(root), "'untouched'");

    // The asset's name goes into messages; its bytes need no terminator.
    const char text[] = "<HTML><B>x</I></HTML>";
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    // Exactly as long as the text, without the terminator, so a read past the last byte would
    // leave the allocation.
    uint8_t* buffer = new uint8_t[length];
    std::memcpy(buffer, text, length);
    TextAsset asset("Seal.html", AssetScope::Global);
    asset.Load(buffer, length);
    HtmlElement page;
    StdoutCapture capture;
    ParseHtml(&asset, page);
    const std::string output = capture.Stop();
    EXPECT_EQ(Dump(page), "'HTML'{'B'{'x'}}");
    // The output is searched, not compared whole, because </HTML> is refused as well while B is
    // open. The name is taken from the asset, so the test doesn't depend on how the asset stores
    // it.
    EXPECT_NE(output.find("close tag I doesn't match with an open tag in " + asset.GetName() + ". Ignoring!\n"),
              std::string::npos);
}
