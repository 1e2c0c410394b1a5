/*
 * Tests the menu bar at the top of a computer screen: its layout in pixels, and how its lists
 * open, close and call back. Widths follow from the fixed glyph sizes of the test fonts, so the
 * expected numbers can be worked out by hand. For the behaviour tests Frame() plays one frame: it
 * places the pointer, lets the bar decide which list is open, then passes time to the scene, which
 * runs the flash of a pressed choice.
 */
#include <string>
#include <vector>

#include "CorvelButton.h"
#include "CorvelMenuBar.h"
#include "CorvelTestSupport.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"

namespace
{
    // The bar of a full-window screen: its strip runs from y 455 down to 435, the first
    // dropdown's label from x 14, y 455 down to 442, its first choice from 442 down to 430.
    class CorvelMenuBarTest : public CorvelTest
    {
    protected:
        void WriteExtraAssets() override
        {
            WriteTexture("S_BAR_STRETCH.BMP", 8, 20, Color32(40, 40, 90));
            WriteTexture("S_BAR_TOPSTRIP_LR.BMP", 8, 16, Color32(60, 60, 120));
            WriteTexture("S_BAR_TOPANGLE_LR.BMP", 6, 16, Color32(60, 60, 120));
            WriteTexture("S_DWNARW.BMP", 7, 6, Color32(255, 255, 255));
            WriteTexture("S_DWNARW_NOEMB.BMP", 7, 6, Color32(128, 128, 128));
        }

        void SetUp() override
        {
            CorvelTest::SetUp();
            // The bar is attached to a parent actor, so the screen and its canvas have to exist
            // before Init().
            mScreen = new Actor("Screen", TransformType::RectTransform);
            mScreen->AddComponent<UICanvas>(0);
            mBar.Init(mScreen, "EMail");
        }

        static RectTransform* RectOf(Actor* actor)
        {
            return static_cast<RectTransform*>(actor->GetTransform());
        }

        const CorvelMenuBar::Dropdown& Dropdown(size_t index) const
        {
            return mBar.GetDropdowns()[index];
        }

        std::vector<float> ChoiceYs(size_t index) const
        {
            std::vector<float> ys;
            for(CorvelButton* choice : Dropdown(index).choices)
            {
                ys.push_back(RectOf(choice)->GetAnchoredPosition().y);
            }
            return ys;
        }

        std::vector<float> ChoiceWidths(size_t index) const
        {
            std::vector<float> widths;
            for(CorvelButton* choice : Dropdown(index).choices)
            {
                widths.push_back(RectOf(choice)->GetSizeDelta().x);
            }
            return widths;
        }

        Vector2 BackgroundSize(size_t index) const
        {
            return Dropdown(index).listBackgroundButton->GetRectTransform()->GetSizeDelta();
        }

        // The pointer moves there and the screen's frame runs.
        void Frame(int x, int y, float deltaTime = 0.01f)
        {
            Mouse(x, y);
            // The bar looks at the pointer before time passes in the scene. A choice whose flash
            // ends during the scene update is therefore noticed by the bar only in the next frame.
            mBar.Update();
            gSceneManager.Update(deltaTime);
        }

        Actor* mScreen = nullptr;
        CorvelMenuBar mBar;
    };
}

TEST_F(CorvelMenuBarTest, TheTitlePlateFitsTheScreenName)
{
    UILabel* title = mBar.GetScreenNameLabel();
    EXPECT_EQ(title->GetText(), "EMail");
    EXPECT_EQ(title->GetFont(), LoadFont("CVL_EMB_18"));
    // Five glyphs of 9 px.
    EXPECT_EQ(title->GetRectTransform()->GetSizeDelta(), Vector2(45.0f, 18.0f));
    // The strip behind the title is 10 px wider than the text: 45 + 10.
    EXPECT_EQ(RectOf(mBar.GetTopStrip())->GetSizeDelta().x, 55.0f);
    EXPECT_EQ(mBar.GetBarActor()->GetName(), "MenuBarImage");
    EXPECT_EQ(RectOf(mBar.GetBarActor())->GetSizeDelta(), Vector2(0.0f, 20.0f));
    UICanvas* canvas = mBar.GetBarActor()->GetTransform()->GetParent()->GetOwner()->GetComponent<UICanvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetDrawOrder(), 3);
}

TEST_F(CorvelMenuBarTest, DropdownsStandSideBySide)
{
    // "File" in the 6 px font: 24 + 16 wide, then the 15 px gap.
    EXPECT_EQ(mBar.AddDropdown("File"), 14.0f + 40.0f + 15.0f);
    EXPECT_EQ(Dropdown(0).label->GetRectTransform()->GetSizeDelta(), Vector2(40.0f, 13.0f));
    mBar.SetDropdownSpacing(5.0f);
    // The new spacing counts only from here on. "Go" itself still starts at 69, placed with the
    // old gap of 15; its two glyphs give 12 + 16 = 28, and the gap of 5 comes after it.
    EXPECT_EQ(mBar.AddDropdown("Go"), 69.0f + 28.0f + 5.0f);
    EXPECT_EQ(Dropdown(1).label->GetRectTransform()->GetAnchoredPosition(), Vector2(69.0f, 0.0f));
    EXPECT_EQ(Dropdown(1).label->GetOwner()->GetName(), "Dropdown_Go");

    mBar.SetDropdownEnabled(1, false);
    EXPECT_EQ(Dropdown(1).label->GetFont(), LoadFont("CVL_NO_EMB_10"));
    EXPECT_EQ(Dropdown(1).arrow->GetTexture(), gAssetManager.LoadTexture("S_DWNARW_NOEMB.BMP", AssetScope::Global));
    mBar.SetDropdownEnabled(1, true);
    EXPECT_EQ(Dropdown(1).label->GetFont(), LoadFont("CVL_EMB_10"));
    // Indices naming no dropdown are ignored.
    mBar.SetDropdownEnabled(2, false);
    mBar.AddDropdownChoice(7, "Lost", nullptr);
    mBar.ClearDropdownChoices(9);
    mBar.SetDropdownChoiceEnabled(5, 0, false);
    EXPECT_EQ(mBar.GetDropdowns().size(), 2u);
}

TEST_F(CorvelMenuBarTest, AListIsAsWideAsItsWidestChoice)
{
    mBar.AddDropdown("File");
    // 4 glyphs of 5 px: 20 + 24 = 44, below 80. 15 glyphs: 75 + 24 = 99, made even.
    mBar.AddDropdownChoice("Open", nullptr);
    EXPECT_EQ(ChoiceWidths(0), std::vector<float> { 80.0f });
    mBar.AddDropdownChoice("ABCDEFGHIJKLMNO", nullptr);
    // The wider choice also widens the one already there, from the minimum of 80 to 100, so that
    // all rows of a list match. The background stays 2 px narrower than the rows.
    EXPECT_EQ(ChoiceWidths(0), (std::vector<float> { 100.0f, 100.0f }));
    EXPECT_EQ(BackgroundSize(0).x, 98.0f);

    mBar.AddDropdown("Edit");
    mBar.AddDropdownChoice(1, "ABCDEFGHIJKLMNO", nullptr);
    mBar.AddDropdownChoice(1, "Open", nullptr);
    // The same two choices in the opposite order: a short choice added later takes over the width
    // that the list already has.
    EXPECT_EQ(ChoiceWidths(1), (std::vector<float> { 100.0f, 100.0f }));
    EXPECT_EQ(BackgroundSize(1).x, 98.0f);
    // Glyph height 10 + 2.
    EXPECT_EQ(RectOf(Dropdown(1).choices[0])->GetSizeDelta().y, 12.0f);
    EXPECT_EQ(Dropdown(1).choices[0]->GetLabel()->GetText(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(Dropdown(1).choices[0]->GetName(), "Choice_ABCDEFGHIJKLMNO");
}

TEST_F(CorvelMenuBarTest, ChoicesStackFourteenApartAndSeparatorsAddThirteen)
{
    mBar.AddDropdown("File");
    mBar.AddDropdownChoice("One", nullptr);
    mBar.AddDropdownChoice("Two", nullptr);
    mBar.AddDropdownChoice("Three", nullptr);
    // The first choice lies right under the label, which is 13 high, and each further one 14
    // lower. The background is as tall as the last choice's offset, here 13 + 14 + 14 = 41.
    EXPECT_EQ(ChoiceYs(0), (std::vector<float> { -13.0f, -27.0f, -41.0f }));
    EXPECT_EQ(BackgroundSize(0).y, 41.0f);

    mBar.AddDropdown("Edit");
    mBar.AddDropdownChoice("One", nullptr);
    mBar.AddDropdownChoiceSeparator();
    mBar.AddDropdownChoice("Two", nullptr);
    mBar.AddDropdownChoice("Three", nullptr);
    // The separator pushes down whatever follows it: 13 + 14 + 13 = 40, and then 14 more for the
    // last choice.
    EXPECT_EQ(ChoiceYs(1), (std::vector<float> { -13.0f, -40.0f, -54.0f }));
    EXPECT_EQ(BackgroundSize(1).y, 54.0f);

    // Cleared and filled again: from the top once more.
    mBar.ClearDropdownChoices(1);
    EXPECT_TRUE(Dropdown(1).choices.empty());
    gSceneManager.Update(0.0f);
    mBar.AddDropdownChoice(1, "Again", nullptr);
    // Clearing resets the stacking position as well, including the extra 13 of the separator;
    // otherwise the new choice would start below the old ones.
    EXPECT_EQ(ChoiceYs(1), std::vector<float> { -13.0f });
    EXPECT_EQ(BackgroundSize(1).y, 13.0f);
}

TEST_F(CorvelMenuBarTest, AListOpensOnHoverAndStaysOpenOverItsChoices)
{
    mBar.AddDropdown("File");
    mBar.AddDropdownChoice("One", nullptr);
    mBar.AddDropdownChoice("Two", nullptr);
    Frame(300, 300);
    EXPECT_FALSE(mBar.IsDropdownOpen(0));
    EXPECT_FALSE(Dropdown(0).choices[0]->IsActive());

    // Onto the label: open, without a click.
    Frame(20, 450);
    EXPECT_TRUE(mBar.IsDropdownOpen(0));
    EXPECT_TRUE(Dropdown(0).choices[1]->IsActive());
    // Down over the choices: still open.
    Frame(20, 436);
    Frame(20, 436);
    EXPECT_TRUE(mBar.IsDropdownOpen(0));
    // The second choice begins at 455 - 27 = 428 and is 12 high, so 422 lies inside it. The
    // pointer is then well away from the label, and only the choices keep the list open.
    Frame(20, 422);
    EXPECT_TRUE(mBar.IsDropdownOpen(0));
    // Anywhere else: closed.
    Frame(300, 300);
    EXPECT_FALSE(mBar.IsDropdownOpen(0));
    EXPECT_FALSE(Dropdown(0).choices[0]->IsActive());

    // The bar switched off: nothing opens, and an open list closes.
    Frame(20, 450);
    ASSERT_TRUE(mBar.IsDropdownOpen(0));
    // The pointer stays on the label, so the list closes because of the switch and not because the
    // pointer left.
    mBar.mEnabled = false;
    Frame(20, 450);
    EXPECT_FALSE(mBar.IsDropdownOpen(0));
    mBar.mEnabled = true;

    // A disabled dropdown does not open.
    mBar.SetDropdownEnabled(0, false);
    Frame(300, 300);
    Frame(20, 450);
    EXPECT_FALSE(mBar.IsDropdownOpen(0));
}

TEST_F(CorvelMenuBarTest, ADropdownWithoutChoicesNeverOpens)
{
    mBar.AddDropdown("File");
    Frame(20, 450);
    Frame(20, 450);
    // Looks at the background itself, since an empty list could otherwise show up as a bare box
    // under the label.
    EXPECT_FALSE(Dropdown(0).listBackgroundButton->GetOwner()->IsActive());
}

TEST_F(CorvelMenuBarTest, AChoiceCallsBackAfterItsFlashAndClosesEveryList)
{
    int chosen = 0;
    mBar.AddDropdown("File");
    mBar.AddDropdownChoice("One", [&chosen] { ++chosen; });
    mBar.AddDropdown("Edit");
    mBar.AddDropdownChoice("Cut", nullptr);
    // The list has to be open and the pointer over the choice before the press, as the choices are
    // inactive while the list is closed.
    Frame(20, 450);
    Frame(20, 436);
    Mouse(20, 436, 1);
    Mouse(20, 436, 0);
    ASSERT_TRUE(Dropdown(0).choices[0]->IsFlashing());
    // The pointer leaves at once: the flashing choice keeps the list open.
    Frame(300, 300, 0.2f);
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(mBar.IsDropdownOpen(0));
    Frame(300, 300, 0.11f);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(Dropdown(0).choices[0]->IsActive());
    // The callback came during the scene update, after the bar had already run for that frame. One
    // more frame lets the bar see that nothing is flashing and the pointer is elsewhere.
    Frame(300, 300);
    EXPECT_FALSE(mBar.IsDropdownOpen(0));
}

TEST_F(CorvelMenuBarTest, DisabledChoicesCannotBeChosen)
{
    int chosen = 0;
    mBar.AddDropdown("File");
    mBar.AddDropdownChoice("One", [&chosen] { ++chosen; });
    mBar.AddDropdownChoice("Two", [&chosen] { ++chosen; });
    // One past the last choice: ignored.
    mBar.SetDropdownChoiceEnabled(0, 2, false);
    EXPECT_TRUE(Dropdown(0).choices[1]->mButton->CanInteract());
    mBar.SetDropdownChoiceEnabled(0, 0, false);
    EXPECT_FALSE(Dropdown(0).choices[0]->mButton->CanInteract());
    Frame(20, 450);
    Frame(20, 436);
    EXPECT_EQ(Dropdown(0).choices[0]->GetLabel()->GetFont(), LoadFont("CVL_PDN_10_UL"));
    // Calls Press() directly, so the choice itself has to refuse. The following 0.31 s would be
    // enough for a flash to end and call back.
    Dropdown(0).choices[0]->Press();
    Frame(20, 436, 0.31f);
    EXPECT_EQ(chosen, 0);
}

TEST_F(CorvelMenuBarTest, AChoiceCanBeShownAsChosen)
{
    mBar.AddDropdown("Map");
    mBar.AddDropdownChoice("One", nullptr);
    mBar.AddDropdownChoice("Two", nullptr);
    // Out of range: ignored.
    mBar.SetDropdownChoiceSelected(0, 2, true);
    // Only one dropdown exists, so here it is the dropdown index that is out of range, where the
    // call above has a bad choice index.
    mBar.SetDropdownChoiceSelected(1, 0, true);
    EXPECT_FALSE(Dropdown(0).choices[0]->mSelected);
    EXPECT_FALSE(Dropdown(0).choices[1]->mSelected);
    mBar.SetDropdownChoiceSelected(0, 1, true);
    EXPECT_TRUE(Dropdown(0).choices[1]->mSelected);
    // The list open, the pointer on its label: the chosen one is gold, the other gray.
    Frame(20, 450);
    // The pointer rests on the label and on neither choice, so the gold can only come from
    // mSelected and not from hovering.
    Frame(20, 450);
    EXPECT_FALSE(Dropdown(0).choices[0]->IsGold());
    EXPECT_TRUE(Dropdown(0).choices[1]->IsGold());
    mBar.SetDropdownChoiceSelected(0, 1, false);
    // A frame runs between changing the selection and checking the colour, with the list still
    // open under the pointer.
    Frame(20, 450);
    EXPECT_FALSE(Dropdown(0).choices[1]->IsGold());
}
