#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CorvelGLTest.h"
#include "CorvelSearchTestSupport.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UITextInput.h"
#include "UICanvas.h"
#include "UIUtil.h"

namespace
{
    // The search screen on the computer's 640 x 480 window.
    class CorvelSearchGLTest : public CorvelGLTest
    {
    protected:
        void SetUp() override
        {
            CorvelGLTest::SetUp();
            WriteSearchAssets(mFolder);
            ASSERT_TRUE(Start());
        }
    };
}

TEST_F(CorvelSearchGLTest, ALaidOutPageShowsItsRunsBulletRulePictureAndLink)
{
    mFolder.Write("Assets/Seal.html", "<HTML><B>Seal</B> page text<P><LI>item<HR><IMG SRC=PICTURE.BMP>"
                                      "<P><A HREF=Soul.html>the soul</A></HTML>");
    Actor* desk = new Actor("Desk", TransformType::RectTransform);
    UI::AddCanvas(desk, 0, Color32::Clear);
    CorvelSearch search;
    search.Init(desk);
    search.Show();
    {
        StdoutCapture quiet;
        search.ShowWebPage("Seal.html");
    }
    std::unique_ptr<Texture> frame = Frame("search_page");
    ASSERT_EQ(frame->GetWidth(), 640u);
    ASSERT_EQ(frame->GetHeight(), 480u);

    // The page area's top-left corner is at (60, 136) from the window's top-left; the page
    // starts 6 in from its left edge, where its frame stands.
    const int area = 60;
    const int left = area + 6;
    const int top = 136;
    const Color32 bold(255, 255, 0);
    const Color32 plain(255, 255, 255);
    const Color32 link(0, 0, 255);
    // "Seal" in the bold font's ink, "page text" after the 6-unit gap in the plain one.
    EXPECT_GT(Count(*frame, left, top, 24, 10, bold), 100);
    EXPECT_EQ(Count(*frame, left + 24, top, 6, 10, bold), 0);
    EXPECT_GT(Count(*frame, left + 30, top, 54, 10, plain), 200);
    // The bullet 25 below, the item after it, the rule across the page 15 lower.
    EXPECT_EQ(Count(*frame, left, top + 25, 8, 8, Color32(0, 255, 0)), 64);
    EXPECT_GT(Count(*frame, left + 18, top + 25, 24, 10, plain), 100);
    EXPECT_GE(Count(*frame, left, top + 40, 504, 3, Color32(160, 0, 255)), 504 * 3);
    // The picture under the rule, then the link a paragraph lower.
    EXPECT_EQ(Count(*frame, left, top + 43, 40, 30, Color32(255, 128, 0)), 40 * 30);
    EXPECT_GT(Count(*frame, left, top + 88, 48, 10, link), 200);
    // Nothing of the page outside its area: the background to its left.
    EXPECT_EQ(Count(*frame, 0, top, left - 2, 100, bold) + Count(*frame, 0, top, left - 2, 100, link), 0);
    // The bullet stands 10 clear of its word.
    EXPECT_EQ(Count(*frame, left + 8, top + 25, 10, 10, plain), 0);
}

TEST_F(CorvelSearchGLTest, TypedTextSitsInTheMiddleOfTheField)
{
    Actor* desk = new Actor("Desk", TransformType::RectTransform);
    UI::AddCanvas(desk, 0, Color32::Clear);
    CorvelSearch search;
    search.Init(desk);
    search.Show();
    search.GetTextInput()->GetTextInput()->SetText("seal");
    search.GetTextInput()->SetText("seal");
    // Without the focus the caret, as white as the words, stays hidden.
    search.GetTextInput()->Unfocus();
    std::unique_ptr<Texture> frame = Frame("search_field");
    ASSERT_EQ(frame->GetHeight(), 480u);

    // The field's rows, from the window's top, and those of them that hold the words' ink.
    const Rect field = search.GetTextInput()->GetRectTransform()->GetWorldRect(false);
    const int top = 480 - static_cast<int>(std::lround(field.y + field.height));
    const int bottom = 480 - static_cast<int>(std::lround(field.y));
    const int left = static_cast<int>(std::lround(field.x));
    int first = -1;
    int last = -1;
    for(int y = top; y < bottom; ++y)
    {
        if(Count(*frame, left, y, 40, 1, Color32(255, 255, 255)) > 0)
        {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    ASSERT_GE(first, 0) << "no words in the field " << top << ".." << bottom;
    // As much room above the words as below them, give or take a pixel.
    const int above = first - top;
    const int below = bottom - 1 - last;
    EXPECT_LE(std::abs(above - below), 1) << "rows " << first << ".." << last << " in " << top << ".." << bottom;
    EXPECT_GT(below, 0);
}
