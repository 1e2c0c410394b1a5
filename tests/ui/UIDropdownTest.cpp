/*
 * Checks the dropdown in two ways: the wheel arithmetic through plain calls to
 * ScrollDropdownList(), and the whole widget through simulated mouse input. The fixture builds one
 * dropdown at a known place; a test then hands it a list with SetChoices(), turns the wheel or
 * clicks, and runs Frame() so that the widget sees the input. Results are read back from the
 * enabled choice buttons, the current-choice label and the indices that the callback stored in
 * mChosen. Tests that use a row limit set mMaxVisibleChoices before SetChoices().
 */
#include <string>
#include <vector>

#include "AssetManager.h"
#include "ControlTestSupport.h"
#include "UIButton.h"
#include "UIDropdown.h"
#include "UILabel.h"

TEST(DropdownArithmeticTest, WheelScrollsWithinTheLimit)
{
    // "first" is the index of the top row and "expected" that index after the turn; a negative
    // wheel value moves down the list.
    struct Case { int first; int count; int max; float wheel; int expected; };
    // The last possible start is count - max. With 8 choices and 5 rows that is 3, so turning down
    // at 3 stays at 3, and turning up at 0 stays at 0. A max of 0, -1, or one that reaches the
    // count leaves nothing to scroll. In the last row a turn of -4 still ends at 8 - 7 = 1.
    const Case cases[] = {
        { 0, 8, 5, -1, 1 },
        { 2, 8, 5, -1, 3 },
        { 3, 8, 5, -1, 3 },
        { 3, 8, 5, 1, 2 },
        { 0, 8, 5, 1, 0 },
        { 2, 8, 5, 0, 2 },
        { 0, 8, 0, -1, 0 },
        { 0, 8, -1, -1, 0 },
        { 0, 8, 8, -1, 0 },
        { 0, 8, 9, -1, 0 },
        { 0, 8, 7, -4, 1 },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(ScrollDropdownList(c.first, c.count, c.max, c.wheel), c.expected)
            << c.first << " " << c.count << " " << c.max << " " << c.wheel;
    }
}

namespace
{
class UIDropdownTest : public ControlTest
{
protected:
    void SetUp() override
    {
        // These sizes return in the expectations: the 16 x 20 arrow as the expand button's size
        // and the 16 taken off the label's width, the 2 and the 3 as the thickness of the box's
        // top and left sides. Change them together.
        WriteImage("RC_ARW_R.BMP", 16, 20);
        WriteImage("RC_ARW_DWN.BMP", 16, 20);
        WriteImage("RC_ARW_HI.BMP", 16, 20);
        WriteImage("RC_BOX_TOP.BMP", 8, 2);
        WriteImage("RC_BOX_SIDE.BMP", 3, 8);
        ControlTest::SetUp();

        mDropdown = new UIDropdown(mCanvas->GetOwner());
        // 150 x 20 with its bottom-left corner at (100, 400).
        Place(static_cast<RectTransform*>(mDropdown->GetTransform()), 100, 400, 150, 20);
        mDropdown->mChoiceSelectedCallback = [this](int index) { mChosen.push_back(index); };
        for(int i = 0; i < 8; ++i)
        {
            // Eight distinct texts, "640 x 480" to "1340 x 480", so that a list shifted by one row
            // cannot compare equal.
            mChoices.push_back(std::to_string(640 + i * 100) + " x 480");
        }
    }

    // The texts of the shown choice buttons, in order.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for(const UIDropdown::ChoiceUI& choice : mDropdown->GetChoiceUIs())
        {
            // Surplus buttons stay in GetChoiceUIs() but have a disabled actor, so counting the
            // entries would not tell what is on show.
            if(choice.button->GetOwner()->GetState() == Actor::State::Enabled)
            {
                texts.push_back(choice.label->GetText());
            }
        }
        return texts;
    }

    std::vector<std::string> Choices(size_t first, size_t last) const
    {
        // Both ends are included, hence the + 1: Choices(0, 4) gives five texts. "last" must be a
        // valid index of mChoices.
        return std::vector<std::string>(mChoices.begin() + first, mChoices.begin() + last + 1);
    }

    bool Expanded() const { return mDropdown->GetChoicesBox()->GetOwner()->GetState() == Actor::State::Enabled; }

    void Click(UIButton* button)
    {
        // Hovering, pressing and releasing get a frame each, so the widget meets them as separate
        // states. The button has to be on show: a choice can be clicked after the box was
        // expanded.
        MoveMouse(Center(button->GetRectTransform()));
        Frame();
        SetLeftButton(true);
        Frame();
        SetLeftButton(false);
        Frame();
    }

    UIDropdown* mDropdown = nullptr;
    std::vector<std::string> mChoices;
    std::vector<int> mChosen;
};
}

TEST_F(UIDropdownTest, BuiltCollapsedWithItsParts)
{
    EXPECT_EQ(mDropdown->GetName(), "Dropdown");
    EXPECT_FALSE(Expanded());
    EXPECT_TRUE(mDropdown->GetChoiceUIs().empty());

    RectTransform* expand = mDropdown->GetExpandButton()->GetRectTransform();
    EXPECT_EQ(mDropdown->GetExpandButton()->GetOwner()->GetName(), "ExpandButton");
    EXPECT_EQ(expand->GetAnchorMin(), Vector2(1, 1));
    EXPECT_EQ(expand->GetAnchoredPosition(), Vector2(-1, 0));
    EXPECT_EQ(expand->GetSizeDelta(), Vector2(16, 20));

    UILabel* label = mDropdown->GetCurrentChoiceLabel();
    EXPECT_EQ(label->GetText(), "800 x 600");
    EXPECT_EQ(label->GetRectTransform()->GetSizeDelta(), Vector2(-16, 0));

    // The box hangs below the dropdown, as wide as it and 50 high.
    RectTransform* box = mDropdown->GetChoicesBox();
    const Rect boxRect = box->GetWorldRect(false);
    EXPECT_EQ(boxRect, Rect(100, 350, 150, 50));
    std::vector<std::string> sides;
    for(Transform* child : box->GetChildren())
    {
        sides.push_back(child->GetOwner()->GetName());
    }
    EXPECT_EQ(sides, std::vector<std::string>(4, "Side"));
    // Sides lie inside the box: the left one is 3 wide over the full height of 50, the top one
    // starts at 350 + 50 - 2 = 398.
    const Rect left = static_cast<RectTransform*>(box->GetChildren()[2])->GetWorldRect(false);
    EXPECT_EQ(left, Rect(100, 350, 3, 50));
    const Rect top = static_cast<RectTransform*>(box->GetChildren()[1])->GetWorldRect(false);
    EXPECT_EQ(top, Rect(100, 398, 150, 2));

    mDropdown->SetCurrentChoice("anything");
    EXPECT_EQ(label->GetText(), "anything");
}

TEST_F(UIDropdownTest, LimitedListScrollsWithTheWheel)
{
    mDropdown->mMaxVisibleChoices = 5;
    mDropdown->SetChoices(mChoices);
    EXPECT_EQ(Shown(), Choices(0, 4));
    EXPECT_EQ(mDropdown->GetChoiceUIs().size(), 5u);

    // The box is still collapsed here; the wheel scrolls the list all the same.
    TurnWheel(-1);
    Frame();
    EXPECT_EQ(Shown(), Choices(1, 5));
    // Four more notches would lead from 1 to 5, but five rows of eight choices stop at 3, which
    // shows choices 3 to 7.
    for(int notch = 0; notch < 4; ++notch)
    {
        TurnWheel(-1);
        Frame();
    }
    EXPECT_EQ(Shown(), Choices(3, 7));
    EXPECT_EQ(mDropdown->GetFirstVisibleChoice(), 3);
    // Buttons are reused: names reflect the first list shown.
    EXPECT_EQ(mDropdown->GetChoiceUIs()[0].button->GetOwner()->GetName(), "Choice0");
    EXPECT_EQ(mDropdown->GetChoiceUIs().size(), 5u);

    // Choosing the first shown button passes its index in the whole list.
    Click(mDropdown->GetExpandButton());
    ASSERT_TRUE(Expanded());
    Click(mDropdown->GetChoiceUIs()[0].button);
    EXPECT_EQ(mChosen, std::vector<int>{ 3 });
    EXPECT_EQ(mDropdown->GetCurrentChoiceLabel()->GetText(), mChoices[3]);
    EXPECT_FALSE(Expanded());

    // Choosing keeps the scroll position, so one notch up leads from 3 to 2.
    TurnWheel(1);
    Frame();
    EXPECT_EQ(Shown(), Choices(2, 6));
}

TEST_F(UIDropdownTest, UnlimitedOrLongEnoughListsIgnoreTheWheel)
{
    // No limit, a limit equal to the eight choices and one above it: the whole list shows and the
    // start stays at 0.
    for(int limit : { 0, 8, 9 })
    {
        SCOPED_TRACE(limit);
        mDropdown->mMaxVisibleChoices = limit;
        mDropdown->SetChoices(mChoices);
        EXPECT_EQ(Shown(), mChoices);
        TurnWheel(-1);
        Frame();
        TurnWheel(1);
        Frame();
        EXPECT_EQ(Shown(), mChoices);
        EXPECT_EQ(mDropdown->GetFirstVisibleChoice(), 0);
    }
}

TEST_F(UIDropdownTest, FewerChoicesHideTheSurplusAndResetTheList)
{
    mDropdown->mMaxVisibleChoices = 5;
    mDropdown->SetChoices(mChoices);
    TurnWheel(-1);
    Frame();
    ASSERT_EQ(mDropdown->GetFirstVisibleChoice(), 1);

    // The list was scrolled to 1. A new list starts at 0 again, since an old start could lie
    // beyond a shorter list.
    mDropdown->SetChoices({ "A", "B" });
    EXPECT_EQ(mDropdown->GetFirstVisibleChoice(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{ "A", "B" }));
    // Three of the five buttons are now disabled, not removed.
    EXPECT_EQ(mDropdown->GetChoiceUIs().size(), 5u);
    // The current choice is left alone.
    EXPECT_EQ(mDropdown->GetCurrentChoiceLabel()->GetText(), "800 x 600");
}

TEST_F(UIDropdownTest, ExpandStacksTheButtonsAndToggles)
{
    mDropdown->SetChoices({ "A", "B", "C" });
    Click(mDropdown->GetExpandButton());
    ASSERT_TRUE(Expanded());
    const std::vector<UIDropdown::ChoiceUI>& choices = mDropdown->GetChoiceUIs();
    ASSERT_EQ(choices.size(), 3u);
    for(size_t i = 0; i < choices.size(); ++i)
    {
        // Rows are 20 high and go down from the dropdown's bottom edge at 400. For i = 2 the
        // offset is -40 and the row's bottom lies at 380 - 40 = 340.
        EXPECT_EQ(choices[i].rectTransform->GetAnchoredPosition(), Vector2(0, -20.0f * static_cast<float>(i)));
        const Rect rect = choices[i].rectTransform->GetWorldRect(false);
        EXPECT_EQ(rect, Rect(100, 380 - 20.0f * static_cast<float>(i), 150, 20));
    }

    Click(mDropdown->GetExpandButton());
    EXPECT_FALSE(Expanded());
}

TEST_F(UIDropdownTest, ChoosingWithoutACallbackOnlyCollapses)
{
    // An empty callback must not be called. The click then still closes the box but leaves the
    // label's text unchanged, whereas the second half shows the same click with a callback setting
    // it to "B".
    mDropdown->mChoiceSelectedCallback = nullptr;
    mDropdown->SetChoices({ "A", "B", "C" });
    Click(mDropdown->GetExpandButton());
    ASSERT_TRUE(Expanded());
    Click(mDropdown->GetChoiceUIs()[1].button);
    EXPECT_FALSE(Expanded());
    EXPECT_EQ(mDropdown->GetCurrentChoiceLabel()->GetText(), "800 x 600");

    mDropdown->mChoiceSelectedCallback = [this](int index) { mChosen.push_back(index); };
    Click(mDropdown->GetExpandButton());
    Click(mDropdown->GetChoiceUIs()[1].button);
    EXPECT_EQ(mChosen, std::vector<int>{ 1 });
    EXPECT_EQ(mDropdown->GetCurrentChoiceLabel()->GetText(), "B");
}
