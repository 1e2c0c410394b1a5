#include <string>
#include <vector>

#include "AssetManager.h"
#include "FontWriter.h"
#include "Localizer.h"
#include "ControlTestSupport.h"
#include "TestSupport.h"
#include "Tooltip.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"

namespace
{
TooltipSettings Parse(const std::string& text)
{
    TooltipSettings settings;
    settings.Parse(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    return settings;
}

class TooltipTest : public ControlTest
{
protected:
    void SetUp() override
    {
        // Long delays make the tests' frame steps land well away from the edges.
        WriteTooltipSettings("Show Delay = 600\nQuick Show Delay = 200\nText Border = {2, 3, 4, 5}\n");
        ControlTest::SetUp();
        mA = MakeWidget<UIButton>("A", 100, 300, 50, 20);
        mA->SetUpTexture(nullptr, Color32::White);
        mA->SetTooltipText("TIP_A");
        mB = MakeWidget<UIButton>("B", 300, 300, 50, 20);
        mB->SetUpTexture(nullptr, Color32::White);
        mB->SetTooltipText("TIP_B");
    }

    // Frames of 0.1 s.
    void Frames(int count)
    {
        for(int i = 0; i < count; ++i)
        {
            Frame(0.1f);
        }
    }

    UIButton* mA = nullptr;
    UIButton* mB = nullptr;
};
}

TEST(TooltipSettingsTest, ReadsTheFirstSection)
{
    const TooltipSettings settings = Parse(
        "[Tooltip]\n"
        "font name = F_TIP\n"
        "DEBUG FONT NAME = F_DEBUG\n"
        "Show Delay = 750\n"
        "Quick Show Delay = 125\n"
        "Background Color = 255/255/200\n"
        "Border Color = 10/20/30\n"
        "Text Border = {1, 2, 3, 4}\n"
        "Unknown Key = 5\n"
        "[Other]\n"
        "Show Delay = 99\n");
    EXPECT_EQ(settings.fontName, "F_TIP");
    EXPECT_EQ(settings.debugFontName, "F_DEBUG");
    EXPECT_FLOAT_EQ(settings.showDelay, 0.75f);
    EXPECT_FLOAT_EQ(settings.quickShowDelay, 0.125f);
    EXPECT_EQ(settings.backgroundColor, Color32(255, 255, 200, 255));
    EXPECT_EQ(settings.borderColor, Color32(10, 20, 30, 255));
    EXPECT_EQ(settings.textBorder, Vector4(1, 2, 3, 4));
}

TEST(TooltipSettingsTest, MissingKeysAndEmptyTextKeepTheDefaults)
{
    for(const std::string& text : { std::string(), std::string("[Tooltip]\n"), std::string("[Tooltip]\nOther = 1\n") })
    {
        SCOPED_TRACE(text);
        const TooltipSettings settings = Parse(text);
        EXPECT_TRUE(settings.fontName.empty());
        EXPECT_FLOAT_EQ(settings.showDelay, 0.6f);
        EXPECT_FLOAT_EQ(settings.quickShowDelay, 0.2f);
        EXPECT_EQ(settings.backgroundColor, Color32::Black);
        EXPECT_EQ(settings.borderColor, Color32::Black);
        EXPECT_EQ(settings.textBorder, Vector4(0, 0, 0, 0));
    }
    TooltipSettings nothing;
    nothing.Parse(nullptr, 10);
    EXPECT_FLOAT_EQ(nothing.showDelay, 0.6f);
}

TEST(TooltipSettingsTest, OnlyTheFirstPairOfALineCounts)
{
    const TooltipSettings settings = Parse("[Tooltip]\nShow Delay = 100, Quick Show Delay = 50\n");
    EXPECT_FLOAT_EQ(settings.showDelay, 0.1f);
    EXPECT_FLOAT_EQ(settings.quickShowDelay, 0.2f);
}

TEST_F(TooltipTest, SettingsComeFromDefaultTip)
{
    Tooltip* tooltip = Tooltip::Get();
    EXPECT_FLOAT_EQ(tooltip->GetShowDelay(), 0.6f);
    EXPECT_FLOAT_EQ(tooltip->GetQuickShowDelay(), 0.2f);
    EXPECT_EQ(tooltip->GetTextBorder(), Vector4(2, 3, 4, 5));
    EXPECT_FALSE(tooltip->IsShown());
    EXPECT_FALSE(tooltip->IsDestroyOnLoad());
    EXPECT_EQ(Tooltip::Get(), tooltip);
}

TEST_F(TooltipTest, ShowsBelowTheMouseAfterTheDelay)
{
    MoveMouse(110, 310);
    Frames(5);
    Tooltip* tooltip = Tooltip::Get();
    EXPECT_EQ(tooltip->GetWidget(), mA);
    EXPECT_FALSE(tooltip->IsShown());
    Frames(2);
    ASSERT_TRUE(tooltip->IsShown());
    EXPECT_EQ(tooltip->GetBox()->GetAnchoredPosition(), Vector2(110, 270));
    // A missing key shows the key itself.
    EXPECT_EQ(tooltip->GetLabel()->GetText(), "TIP_A");
    // The label sits inside the left and bottom margins.
    RectTransform* labelRect = tooltip->GetLabel()->GetRectTransform();
    EXPECT_EQ(labelRect->GetAnchoredPosition(), Vector2(2, 5));

    // Leaving the button hides it.
    MoveMouse(700, 500);
    Frame();
    EXPECT_FALSE(tooltip->IsShown());
    EXPECT_EQ(tooltip->GetWidget(), nullptr);
}

TEST_F(TooltipTest, BoxFitsTheTextAndItsMargins)
{
    // The fixture's font of 8 x 10 glyphs.
    MoveMouse(110, 310);
    Frames(7);
    Tooltip* tooltip = Tooltip::Get();
    ASSERT_TRUE(tooltip->IsShown());
    ASSERT_NE(tooltip->GetLabel()->GetFont(), nullptr);
    // "TIP_A": five glyphs.
    EXPECT_EQ(tooltip->GetLabel()->GetRectTransform()->GetSizeDelta(), Vector2(40, 10));
    EXPECT_EQ(tooltip->GetBox()->GetSizeDelta(), Vector2(40 + 2 + 4, 10 + 3 + 5));
    EXPECT_EQ(tooltip->GetBox()->GetWorldRect(false), Rect(110, 270, 46, 18));

    // Near the right edge the box is pushed back inside the screen.
    mB->GetRectTransform()->SetAnchoredPosition(770, 300);
    MoveMouse(795, 310);
    Frames(7);
    ASSERT_EQ(tooltip->GetWidget(), mB);
    ASSERT_TRUE(tooltip->IsShown());
    EXPECT_EQ(tooltip->GetBox()->GetWorldRect(false), Rect(800 - 46, 270, 46, 18));
}

TEST_F(TooltipTest, NearTheBottomItShowsAboveTheMouse)
{
    RectTransform* rect = mA->GetRectTransform();
    rect->SetAnchoredPosition(100, 0);
    MoveMouse(110, 15);
    Frames(7);
    Tooltip* tooltip = Tooltip::Get();
    ASSERT_TRUE(tooltip->IsShown());
    EXPECT_EQ(tooltip->GetBox()->GetAnchoredPosition(), Vector2(110, 25));
}

TEST_F(TooltipTest, ASecondTooltipSoonAfterShowsQuickly)
{
    MoveMouse(110, 310);
    Frames(7);
    ASSERT_TRUE(Tooltip::Get()->IsShown());

    MoveMouse(310, 310);
    Frame();
    Tooltip* tooltip = Tooltip::Get();
    EXPECT_EQ(tooltip->GetWidget(), mB);
    EXPECT_FALSE(tooltip->IsShown());
    Frames(2);
    EXPECT_TRUE(tooltip->IsShown());
    EXPECT_EQ(tooltip->GetLabel()->GetText(), "TIP_B");
}

TEST_F(TooltipTest, AfterAPauseTheFullDelayAppliesAgain)
{
    MoveMouse(110, 310);
    Frames(7);
    ASSERT_TRUE(Tooltip::Get()->IsShown());
    MoveMouse(700, 500);
    Frames(6);

    MoveMouse(310, 310);
    Frames(3);
    EXPECT_FALSE(Tooltip::Get()->IsShown());
    Frames(4);
    EXPECT_TRUE(Tooltip::Get()->IsShown());
}

TEST_F(TooltipTest, LockingTheMouseHidesIt)
{
    MoveMouse(110, 310);
    Frames(7);
    ASSERT_TRUE(Tooltip::Get()->IsShown());
    gInputManager.LockMouse();
    Frame();
    EXPECT_FALSE(Tooltip::Get()->IsShown());
    EXPECT_EQ(Tooltip::Get()->GetWidget(), nullptr);
}

TEST_F(TooltipTest, PressingHidesItAndReleasingStartsItAgain)
{
    MoveMouse(110, 310);
    Frames(7);
    ASSERT_TRUE(Tooltip::Get()->IsShown());
    SetLeftButton(true);
    Frame();
    EXPECT_FALSE(Tooltip::Get()->IsShown());
    EXPECT_EQ(Tooltip::Get()->GetWidget(), nullptr);
    SetLeftButton(false);
    Frame();
    EXPECT_EQ(Tooltip::Get()->GetWidget(), mA);
    Frames(3);
    EXPECT_TRUE(Tooltip::Get()->IsShown());
}

TEST_F(TooltipTest, ButtonsWithoutTextShowNone)
{
    mA->SetTooltipText("");
    MoveMouse(110, 310);
    Frames(10);
    EXPECT_EQ(Tooltip::Get()->GetWidget(), nullptr);
    EXPECT_FALSE(Tooltip::Get()->IsShown());
}

// A key whose text is empty, or a text without a font to draw it, shows no box (it was a
// speck of border 40 px below the mouse).
TEST_F(TooltipTest, WithoutTextToDrawNoBoxShows)
{
    WriteTooltipSettings("Text Border = {1, 1, 1, 1}\n");
    mAssets.Write("ETIPS.TXT", "[Tips]\nTIP_A=\nTIP_B=Bee\n");
    const Localizer saved = gLocalizer;
    gLocalizer.Load("TIPS.TXT", "");
    EXPECT_TRUE(gLocalizer.HasText("TIP_A"));
    MoveMouse(110, 310);
    Frames(10);
    EXPECT_FALSE(Tooltip::Get()->IsShown());
    EXPECT_EQ(Tooltip::Get()->GetWidget(), nullptr);
    // The next button with text still shows its own after the usual delay.
    MoveMouse(310, 310);
    Frames(7);
    EXPECT_TRUE(Tooltip::Get()->IsShown());
    EXPECT_EQ(Tooltip::Get()->GetLabel()->GetText(), "Bee");
    gLocalizer = saved;
}

TEST_F(TooltipTest, WithoutAFontNoBoxShows)
{
    mAssets.Write("DEFAULT.TIP", "[Tooltip]\nText Border = {1, 1, 1, 1}\n");
    MoveMouse(110, 310);
    Frames(10);
    EXPECT_FALSE(Tooltip::Get()->IsShown());
    EXPECT_EQ(Tooltip::Get()->GetWidget(), nullptr);
}

// The box stands where it covers no other control of its canvas: the button below the one
// the pointer rests on (the next one clicked), nor those above or beside it. What lies behind
// the button (a panel, a click catcher over the whole canvas) is no control.
TEST_F(TooltipTest, ItCoversNoOtherControlOfItsCanvas)
{
    struct Neighbour { float x, y, width, height; bool picture = false; };
    struct Case
    {
        const char* what;
        std::vector<Neighbour> neighbours;
        Rect box;
    };
    // A is at (100, 300) 50 x 20, the pointer at (110, 310); the box is 46 x 18.
    const Case cases[] = {
        { "nothing near: below the pointer", {}, Rect(110, 270, 46, 18) },
        { "a button below: above the pointer", { { 100, 270, 50, 20 } }, Rect(110, 320, 46, 18) },
        { "buttons below and above: right of the pointer", { { 100, 270, 50, 20 }, { 100, 322, 50, 20 } },
          Rect(134, 301, 46, 18) },
        { "buttons all round: below all of them",
          { { 100, 270, 50, 20 }, { 100, 322, 50, 20 }, { 152, 300, 50, 20 }, { 48, 300, 50, 20 } }, Rect(110, 248, 46, 18) },
        { "a catcher over the canvas and a panel behind A: below the pointer",
          { { 0, 0, 800, 600 }, { 90, 250, 200, 100, true } }, Rect(110, 270, 46, 18) },
    };
    Tooltip* tooltip = Tooltip::Get();
    int index = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<UIWidget*> made;
        for(const Neighbour& n : c.neighbours)
        {
            const std::string name = "N" + std::to_string(index++);
            UIWidget* widget = nullptr;
            if(n.picture)
            {
                UIImage* image = MakeWidget<UIImage>(name.c_str(), n.x, n.y, n.width, n.height);
                image->SetReceivesInput(true);
                widget = image;
            }
            else
            {
                UIButton* button = MakeWidget<UIButton>(name.c_str(), n.x, n.y, n.width, n.height);
                button->SetUpTexture(nullptr, Color32::White);
                widget = button;
            }
            made.push_back(widget);
        }
        // A on top of the neighbours, so the pointer rests on A.
        mCanvas->RemoveWidget(mA);
        mCanvas->AddWidget(mA);
        MoveMouse(110, 310);
        Frames(7);
        ASSERT_EQ(tooltip->GetWidget(), mA);
        ASSERT_TRUE(tooltip->IsShown());
        const Rect box = tooltip->GetBox()->GetWorldRect(false);
        EXPECT_EQ(box, c.box);
        for(UIWidget* widget : made)
        {
            widget->GetOwner()->SetActive(false);
        }
        MoveMouse(700, 500);
        Frames(10);
        ASSERT_FALSE(tooltip->IsShown());
    }
}

// With no clear place on screen the box keeps its usual place below the pointer.
TEST_F(TooltipTest, WithNoClearPlaceItStaysBelowThePointer)
{
    // Buttons of A's size side by side over the whole 800 x 600 screen: every spot the
    // box may take covers one.
    for(int y = 0; y < 600; y += 20)
    {
        for(int x = 0; x < 800; x += 50)
        {
            if(y == 300 && (x == 100 || x == 300))
            {
                continue;
            }
            const std::string name = "G" + std::to_string(x) + "_" + std::to_string(y);
            MakeWidget<UIButton>(name.c_str(), static_cast<float>(x), static_cast<float>(y), 50, 20)->SetUpTexture(nullptr, Color32::White);
        }
    }
    mCanvas->RemoveWidget(mA);
    mCanvas->AddWidget(mA);
    MoveMouse(110, 310);
    Frames(7);
    ASSERT_EQ(Tooltip::Get()->GetWidget(), mA);
    ASSERT_TRUE(Tooltip::Get()->IsShown());
    EXPECT_EQ(Tooltip::Get()->GetBox()->GetWorldRect(false), Rect(110, 270, 46, 18));
}

// A greyed button still shows its tooltip, which may say why it is greyed; it is neither
// highlighted nor pressed.
TEST_F(TooltipTest, AGreyedButtonShowsItsTooltip)
{
    int presses = 0;
    mA->SetPressCallback([&presses](UIButton*) { ++presses; });
    mA->SetCanInteract(false);
    MoveMouse(110, 310);
    Frames(7);
    Tooltip* tooltip = Tooltip::Get();
    EXPECT_EQ(tooltip->GetWidget(), mA);
    ASSERT_TRUE(tooltip->IsShown());
    EXPECT_EQ(tooltip->GetLabel()->GetText(), "TIP_A");
    EXPECT_FALSE(HighlightCursorShown());
    SetLeftButton(true);
    Frame();
    SetLeftButton(false);
    Frame();
    EXPECT_EQ(presses, 0);
    // Released over it, the tooltip comes back.
    Frames(3);
    EXPECT_TRUE(tooltip->IsShown());
}
