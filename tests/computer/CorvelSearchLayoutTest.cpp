#include <algorithm>
#include <string>
#include <vector>

#include "CorvelSearchTestSupport.h"
#include "Font.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIScrollRect.h"

namespace
{
    class CorvelSearchLayoutTest : public CorvelSearchTest
    {
    protected:
        // Lays out a page of the given text under a new name (a page's text is cached by
        // name); standard output is kept for the messages.
        std::string ShowPage(const std::string& html)
        {
            const std::string name = "Test" + std::to_string(++mPageCount) + ".html";
            WriteAsset(name, html);
            StdoutCapture capture;
            mSearch.ShowWebPage(name);
            return capture.Stop();
        }

        struct Run
        {
            std::string text;
            Vector2 position;
            const char* font = "F_TIMES";
        };

        void ExpectRuns(const std::vector<Run>& runs)
        {
            const std::vector<UILabel*> labels = PageLabels();
            ASSERT_EQ(labels.size(), runs.size());
            for(size_t i = 0; i < runs.size(); ++i)
            {
                SCOPED_TRACE(runs[i].text);
                EXPECT_EQ(labels[i]->GetText(), runs[i].text);
                EXPECT_EQ(Position(labels[i]), runs[i].position);
                EXPECT_EQ(labels[i]->GetFont(), LoadFont(std::string(runs[i].font) + ".FON"));
            }
        }

        int mPageCount = 0;
    };
}

TEST_F(CorvelSearchLayoutTest, RunsFlowAlongLinesWithTheirGaps)
{
    BuildScreen();
    struct Case { const char* what; std::string html; std::vector<Run> runs; };
    const std::string wide(78, 'w');
    const std::vector<Case> cases = {
        { "a second run with a letter gets the gap", "<HTML>abc<B>de</B></HTML>",
          { { "abc", { 0, 0 } }, { "de", { 24, 0 }, "F_TIMES_B" } } },
        { "no gap before a comma, a full stop or a bracket",
          "<HTML>abc<B>,de</B><I>.f</I><B>)g</B></HTML>",
          { { "abc", { 0, 0 } }, { ",de", { 18, 0 }, "F_TIMES_B" }, { ".f", { 36, 0 }, "F_TIMES_I" },
            { ")g", { 48, 0 }, "F_TIMES_B" } } },
        { "a run leaving 50 or less ends the line", "<HTML>" + wide + "<B>next</B></HTML>",
          { { wide, { 0, 0 } }, { "next", { 0, -10 }, "F_TIMES_B" } } },
        { "a paragraph after text drops a line and 15", "<HTML>ab<P>cd</HTML>",
          { { "ab", { 0, 0 } }, { "cd", { 0, -25 } } } },
        { "a paragraph at the top drops 15", "<HTML><P>cd</HTML>", { { "cd", { 0, -15 } } } },
        { "a line break is a paragraph", "<HTML>ab<BR>cd</HTML>", { { "ab", { 0, 0 } }, { "cd", { 0, -25 } } } },
        { "text after a bullet starts well clear of it", "<HTML><LI>cd</HTML>", { { "cd", { 18, 0 } } } },
        { "a paragraph after a bullet line drops only 15", "<HTML><LI>cd<P>ef</HTML>",
          { { "cd", { 18, 0 } }, { "ef", { 0, -15 } } } },
        { "a bullet on a line with text starts a new line", "<HTML>ab<LI>cd</HTML>",
          { { "ab", { 0, 0 } }, { "cd", { 18, -15 } } } },
        { "the size-2 fonts", "<HTML><FONT SIZE=1><FONT SIZE=\"1\">ab</FONT></FONT><FONT SIZE=2><B>cd</B></FONT></HTML>",
          { { "ab", { 0, 0 }, "F_TIMES_2" }, { "cd", { 18, 0 }, "F_TIMES_B_2" } } },
        { "other sizes take the size-1 fonts", "<HTML><FONT SIZE=3>ab</FONT><FONT SIZE=-1><B>cd</B></FONT></HTML>",
          { { "ab", { 0, 0 } }, { "cd", { 18, 0 }, "F_TIMES_B" } } },
        { "a size tag without a size changes nothing", "<HTML><FONT>ab</FONT><FONT SIZE=two>cd</FONT></HTML>",
          { { "ab", { 0, 0 } }, { "cd", { 18, 0 } } } },
        { "the head gives nothing", "<HTML><HEAD><TITLE>t</TITLE></HEAD>ab</HTML>", { { "ab", { 0, 0 } } } },
        { "a taller run moves the line down by its own height",
          "<HTML><FONT SIZE=2>ab</FONT><P>cd</HTML>", { { "ab", { 0, 0 }, "F_TIMES_2" }, { "cd", { 0, -29 } } } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShowPage(c.html);
        ExpectRuns(c.runs);
    }
}

TEST_F(CorvelSearchLayoutTest, ARunThatDoesNotFitIsCutAfterTheLastWordThatFits)
{
    BuildScreen();
    // After "abcd" and the gap, 474 units are left: 79 glyphs. The run's first 78 bytes and
    // the space fit; the rest starts the next line.
    const std::string head(78, 'x');
    ShowPage("<HTML>abcd<B>" + head + " yy zz</B>tail</HTML>");
    const std::vector<UILabel*> labels = PageLabels();
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[1]->GetText(), head);
    EXPECT_EQ(Position(labels[1]), Vector2(30, 0));
    EXPECT_EQ(Size(labels[1]).x, 474.0f);
    EXPECT_EQ(labels[2]->GetText(), "yy zz");
    EXPECT_EQ(Position(labels[2]), Vector2(0, -10));
    EXPECT_EQ(Size(labels[2]).x, 504.0f);
    // The next run goes on after the rest, with the gap.
    EXPECT_EQ(Position(labels[3]), Vector2(36, -10));

    // A rest longer than a line wraps inside its own label; the next run follows its last line.
    const std::string word = "abcdefghij ";
    std::string rest;
    for(int i = 0; i < 9; ++i)
    {
        rest += word;
    }
    rest += "end";
    ShowPage("<HTML>abcd<B>" + head + " " + rest + "</B>more</HTML>");
    const std::vector<UILabel*> wrapped = PageLabels();
    ASSERT_EQ(wrapped.size(), 4u);
    EXPECT_EQ(wrapped[2]->GetText(), rest);
    EXPECT_EQ(wrapped[2]->GetLineCount(), 2);
    // 84 glyphs fit a line of 504: seven words on the first, "abcdefghij abcdefghij end" on the
    // second, whose top is 22 below the label's (the text layout's spacing of second lines).
    EXPECT_EQ(Size(wrapped[2]).y, 22.0f);
    EXPECT_EQ(Position(wrapped[3]), Vector2(25 * 6 + 6, -10 - 22 + 10));
}

TEST_F(CorvelSearchLayoutTest, BulletsRulesAndPictures)
{
    BuildScreen();
    ShowPage("<HTML><LI><LI>ab<HR>cd<IMG SRC=PICTURE.BMP>ef<IMG>gh</HTML>");
    const std::vector<UIWidget*> bullets = Named("BulletPoint");
    ASSERT_EQ(bullets.size(), 2u);
    EXPECT_EQ(Position(bullets[0]), Vector2(0, 0));
    EXPECT_EQ(Position(bullets[1]), Vector2(0, -15));
    EXPECT_EQ(Size(bullets[1]), Vector2(8, 8));
    EXPECT_EQ(static_cast<UIImage*>(bullets[0])->GetTexture(), gAssetManager.LoadTexture("CORVELBULLET.BMP", AssetScope::Global));

    const std::vector<UIWidget*> rules = Named("HR");
    ASSERT_EQ(rules.size(), 1u);
    // After the text line at -15: down 15.
    EXPECT_EQ(Position(rules[0]), Vector2(0, -30));
    EXPECT_EQ(Size(rules[0]), Vector2(504, 3));

    const std::vector<UIWidget*> pictures = Named("Image");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(static_cast<UIImage*>(pictures[0])->GetTexture(), gAssetManager.LoadTexture("PICTURE.BMP", AssetScope::Global));
    ExpectRuns({ { "ab", { 18, -15 } }, { "cd", { 0, -33 } }, { "ef", { 0, -63 } }, { "gh", { 18, -63 } } });
    // The picture goes where the pen is: after "cd" on its line.
    EXPECT_EQ(Position(pictures[0]), Vector2(12, -33));
    EXPECT_EQ(Size(pictures[0]), Vector2(40, 30));

    // The spacer marks the end of the page at the last pen position.
    const std::vector<UIWidget*> spacer = Named("Spacer");
    ASSERT_EQ(spacer.size(), 1u);
    EXPECT_EQ(spacer.back(), mSearch.GetWebPageWidgets().back());
    EXPECT_EQ(Position(spacer[0]), Vector2(30, -63));
    EXPECT_EQ(Size(spacer[0]).y, 0.0f);
}

TEST_F(CorvelSearchLayoutTest, LinksGetTheLinkFontAndAButtonOverTheirText)
{
    BuildScreen();
    ShowPage("<HTML><B><A HREF=Seal.html>seal</A></B> and <I><A HREF=\"Soul.html\">the soul</A></I><A>plain</A></HTML>");
    const std::vector<UILabel*> labels = PageLabels();
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0]->GetFont(), LoadFont("F_TIMES_L.FON"));
    EXPECT_EQ(labels[2]->GetFont(), LoadFont("F_TIMES_L.FON"));
    // An A without a target is no link.
    EXPECT_EQ(labels[3]->GetFont(), LoadFont("F_TIMES.FON"));
    EXPECT_EQ(labels[3]->GetOwner()->GetComponent<UIButton>(), nullptr);

    // A link label is as wide as its text, and its button shares the label's actor.
    EXPECT_EQ(Size(labels[0]).x, 4.0f * kSearchGlyphWidth);
    EXPECT_EQ(Size(labels[2]).x, 8.0f * kSearchGlyphWidth);
    UIButton* sealButton = labels[0]->GetOwner()->GetComponent<UIButton>();
    ASSERT_NE(sealButton, nullptr);
    EXPECT_EQ(mSearch.GetLinkButtons().at(sealButton), "Seal.html");
    UIButton* soulButton = labels[2]->GetOwner()->GetComponent<UIButton>();
    ASSERT_NE(soulButton, nullptr);
    EXPECT_EQ(mSearch.GetLinkButtons().at(soulButton), "Soul.html");
    EXPECT_EQ(mSearch.GetLinkButtons().size(), 2u);
    // Label, then its button, in the page's widget list.
    const std::vector<UIWidget*>& widgets = mSearch.GetWebPageWidgets();
    EXPECT_EQ(widgets[0], labels[0]);
    EXPECT_EQ(widgets[1], sealButton);

    // Pressing a link shows its page and enters it in the history.
    WriteAsset("Seal.html", "<HTML>sealed</HTML>");
    StdoutCapture quiet;
    sealButton->Press();
    quiet.Stop();
    EXPECT_EQ(mSearch.GetCurrentPage(), "Seal.html");
    EXPECT_EQ(mSearch.GetHistory(), std::vector<std::string>{ "Seal.html" });
    EXPECT_EQ(mSearch.GetMenuBar().GetDropdowns()[0].choices.size(), 1u);
    ASSERT_EQ(PageLabels().size(), 1u);
    EXPECT_EQ(PageLabels()[0]->GetText(), "sealed");
    EXPECT_TRUE(mSearch.GetLinkButtons().empty());
}

TEST_F(CorvelSearchLayoutTest, UnsupportedStylesAreReportedForEveryLeaf)
{
    BuildScreen();
    const std::string output = ShowPage("<HTML><B><I>both<P></I></B><FONT SIZE=2><I>big</I></FONT></HTML>");
    const std::string both = "HTML: unsupported text format bold AND italic...\n";
    const std::string italic = "HTML: unsupported text format (italic font size 2)\n";
    // The run and the paragraph mark inside B and I; then the italic run of size 2.
    EXPECT_EQ(output, both + both + italic);
    ExpectRuns({ { "both", { 0, 0 } }, { "big", { 0, -25 }, "F_TIMES_I" } });
}

TEST_F(CorvelSearchLayoutTest, ClearingTakesEveryWidgetOffTheCanvas)
{
    BuildScreen();
    mSearch.Show();
    ShowPage("<HTML><LI>ab<A HREF=x.html>link</A><HR><IMG SRC=PICTURE.BMP></HTML>");
    const std::vector<UIWidget*> widgets = mSearch.GetWebPageWidgets();
    ASSERT_EQ(widgets.size(), 7u);
    EXPECT_TRUE(mSearch.GetWebPageWindow()->IsActive());
    const std::vector<UIWidget*>& onCanvas = mSearch.GetWebPageCanvas()->GetWidgets();
    for(UIWidget* widget : widgets)
    {
        EXPECT_NE(std::find(onCanvas.begin(), onCanvas.end(), widget), onCanvas.end());
    }

    mSearch.ClearWebPage();
    EXPECT_TRUE(mSearch.GetWebPageWidgets().empty());
    EXPECT_TRUE(mSearch.GetLinkButtons().empty());
    EXPECT_FALSE(mSearch.GetWebPageWindow()->IsActive());
    for(UIWidget* widget : widgets)
    {
        EXPECT_EQ(std::find(onCanvas.begin(), onCanvas.end(), widget), onCanvas.end());
        EXPECT_TRUE(widget->GetOwner()->IsDestroyed());
    }
}

TEST_F(CorvelSearchLayoutTest, AMissingPageShowsAnEmptyWindowAndStillCounts)
{
    BuildScreen();
    gGameProgress.mGameFlags.Clear("RA");
    mSearch.Show();
    StdoutCapture quiet;
    mSearch.ShowWebPage("RA.html");
    quiet.Stop();
    EXPECT_TRUE(mSearch.GetWebPageWindow()->IsActive());
    ASSERT_EQ(mSearch.GetWebPageWidgets().size(), 1u);
    EXPECT_EQ(mSearch.GetWebPageWidgets()[0]->GetOwner()->GetName(), "Spacer");
    EXPECT_EQ(Position(mSearch.GetWebPageWidgets()[0]), Vector2(0, 0));
    EXPECT_EQ(mSearch.GetCurrentPage(), "RA.html");
    EXPECT_TRUE(gGameProgress.GetFlag("RA"));
}

// The page area has a frame all round, and the page's text and bullets stand in from its
// left edge, clear of it.
TEST_F(CorvelSearchLayoutTest, ThePageStandsInsideItsFrame)
{
    BuildScreen();
    ShowPage("<HTML>ab<LI>cd</HTML>");
    RectTransform* area = static_cast<RectTransform*>(mSearch.GetWebPageWindow()->GetTransform());
    const Rect areaRect = area->GetWorldRect(false);
    Actor* frame = nullptr;
    for(Transform* child : area->GetChildren())
    {
        frame = child->GetOwner()->GetName() == "WebPageFrame" ? child->GetOwner() : frame;
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(static_cast<RectTransform*>(frame->GetTransform())->GetWorldRect(false), areaRect);
    for(UILabel* label : PageLabels())
    {
        EXPECT_GE(label->GetRectTransform()->GetWorldRect(false).x, areaRect.x + 6.0f) << label->GetText();
    }
    for(UIWidget* bullet : Named("BulletPoint"))
    {
        EXPECT_GE(bullet->GetRectTransform()->GetWorldRect(false).x, areaRect.x + 6.0f);
    }
}
