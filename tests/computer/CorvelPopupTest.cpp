/*
 * Drives a popup window through its button, text-entry, picture and progress modes and checks its
 * layout, visibility and callbacks. The fixture builds a root canvas with a popup on it, and the
 * tests set the content, choose a mode, then feed input by fake mouse, fake Return key or a direct
 * button press. Input has no visible result until time passes, so a scene update follows it before
 * the outcome is checked. Callbacks write into locals captured by reference, which must outlive
 * the updates that run them.
 */
#include <string>
#include <vector>

#include "CorvelButton.h"
#include "CorvelPopup.h"
#include "CorvelTestSupport.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UITextInput.h"

namespace
{
    class CorvelPopupTest : public CorvelTest
    {
    protected:
        void SetUp() override
        {
            CorvelTest::SetUp();
            mRoot = new Actor("Root", TransformType::RectTransform);
            mRoot->AddComponent<UICanvas>(0);
            mPopup = new CorvelPopup(mRoot);
            // The layout expectations start from these defaults, such as the 250 x 172 window, so
            // the reset belongs to the setup.
            mPopup->ResetToDefaults();
        }

        static RectTransform* RectOf(Actor* actor)
        {
            // The cast is unchecked: the actor must have been created with a RectTransform, as the
            // root is above.
            return static_cast<RectTransform*>(actor->GetTransform());
        }

        Vector2 WindowSize() const
        {
            return RectOf(mPopup->GetWindow())->GetSizeDelta();
        }

        // Up in one frame, down in the next.
        static void PressReturn()
        {
            // The key has to be seen up first, so that the second update finds a fresh press even
            // when an earlier call left it down. The final write changes just the fake state: no
            // input update follows, so the press is still current when the caller runs the scene
            // update.
            gFakeInput.nextKeys[40] = 0;
            gInputManager.Update();
            gFakeInput.nextKeys[40] = 1;
            gInputManager.Update();
            gFakeInput.nextKeys[40] = 0;
        }

        std::vector<bool> ActiveButtons() const
        {
            // The order is OK, Yes, No, Left, Center, Right, and the expected lists rely on it:
            // two-button mode gives false, true, true, then three times false.
            std::vector<bool> active;
            for(CorvelButton* button : { mPopup->GetOKButton(), mPopup->GetYesButton(), mPopup->GetNoButton(),
                                         mPopup->GetLeftButton(), mPopup->GetCenterButton(), mPopup->GetRightButton() })
            {
                active.push_back(button->IsActive());
            }
            return active;
        }

        Actor* mRoot = nullptr;
        CorvelPopup* mPopup = nullptr;
    };
}

TEST_F(CorvelPopupTest, IsBuiltHiddenOnItsOwnCanvasWithTheAnalyzeScreenTexts)
{
    EXPECT_EQ(mPopup->GetName(), "Corvel Popup");
    EXPECT_FALSE(mPopup->IsActive());
    UICanvas* canvas = mPopup->GetComponent<UICanvas>();
    ASSERT_NE(canvas, nullptr);
    // The root's canvas has order 0, so the popup's order differs from that of the screen it
    // covers.
    EXPECT_EQ(canvas->GetDrawOrder(), 4);
    EXPECT_EQ(WindowSize(), Vector2(250.0f, 172.0f));
    EXPECT_EQ(mPopup->GetOKButton()->GetLabel()->GetText(), "OK");
    EXPECT_EQ(mPopup->GetYesButton()->GetLabel()->GetText(), "Yes");
    EXPECT_EQ(mPopup->GetLeftButton()->GetLabel()->GetText(), "French");
    EXPECT_EQ(mPopup->GetCenterButton()->GetLabel()->GetText(), "English");
    EXPECT_EQ(mPopup->GetRightButton()->GetLabel()->GetText(), "Latin");
    EXPECT_EQ(RectOf(mPopup->GetYesButton())->GetAnchoredPosition(), Vector2(-48.0f, 8.0f));
    EXPECT_EQ(RectOf(mPopup->GetRightButton())->GetSizeDelta(), Vector2(60.0f, 13.0f));
    EXPECT_FALSE(mPopup->GetImage()->IsEnabled());
    EXPECT_FALSE(mPopup->GetTextInput()->IsEnabled());
}

TEST_F(CorvelPopupTest, EachModeShowsOnlyItsButtons)
{
    mPopup->ShowTwoButton(nullptr);
    EXPECT_TRUE(mPopup->IsActive());
    EXPECT_EQ(ActiveButtons(), (std::vector<bool> { false, true, true, false, false, false }));
    // The modes follow one another with no Hide between them, so each call must also switch off
    // the buttons of the mode before it.
    mPopup->ShowOneButton(nullptr);
    EXPECT_EQ(ActiveButtons(), (std::vector<bool> { true, false, false, false, false, false }));
    mPopup->ShowThreeButton(nullptr);
    EXPECT_EQ(ActiveButtons(), (std::vector<bool> { false, false, false, true, true, true }));
    mPopup->ShowNoButton();
    EXPECT_EQ(ActiveButtons(), (std::vector<bool> { false, false, false, false, false, false }));
    EXPECT_TRUE(mPopup->IsActive());
    mPopup->Hide();
    EXPECT_FALSE(mPopup->IsActive());
}

TEST_F(CorvelPopupTest, OKHidesAfterItsFlashAndThenCallsBack)
{
    int calls = 0;
    mPopup->ShowOneButton([&calls] { ++calls; });
    // A click on OK in the window's bottom centre: 8 px up from the bottom of a 172 high window.
    const int x = 320;
    // The window is centred at height 240 and 172 high, so its bottom is at 240 - 86 = 154. The
    // button starts 8 higher, at 162, and 6 more puts the click inside it, at 168.
    const int y = 240 - 86 + 8 + 6;
    Mouse(x, y);
    Mouse(x, y, 1);
    Mouse(x, y, 0);
    EXPECT_TRUE(mPopup->GetOKButton()->IsFlashing());
    // The flash outlasts 0.2 s but is over by 0.31 s in all. The first update therefore finds the
    // popup still up and no call made, and the second finds both done. A single step of 0.31
    // elsewhere covers the whole flash.
    gSceneManager.Update(0.2f);
    EXPECT_TRUE(mPopup->IsActive());
    EXPECT_EQ(calls, 0);
    gSceneManager.Update(0.11f);
    EXPECT_FALSE(mPopup->IsActive());
    EXPECT_EQ(calls, 1);

    // With no callback, OK only hides.
    mPopup->ShowOneButton(nullptr);
    mPopup->GetOKButton()->Press();
    gSceneManager.Update(0.31f);
    EXPECT_FALSE(mPopup->IsActive());

    // Yes hides and calls back; No only hides.
    int yes = 0;
    mPopup->ShowTwoButton([&yes] { ++yes; });
    mPopup->GetNoButton()->Press();
    gSceneManager.Update(0.31f);
    EXPECT_FALSE(mPopup->IsActive());
    EXPECT_EQ(yes, 0);
    mPopup->ShowTwoButton([&yes] { ++yes; });
    mPopup->GetYesButton()->Press();
    gSceneManager.Update(0.31f);
    EXPECT_FALSE(mPopup->IsActive());
    EXPECT_EQ(yes, 1);
}

TEST_F(CorvelPopupTest, TheLanguageButtonsReportTheirChoiceAndLeaveThePopupUp)
{
    std::vector<int> choices;
    mPopup->ShowThreeButton([&choices](int choice) { choices.push_back(choice); });
    mPopup->GetCenterButton()->Press();
    gSceneManager.Update(0.31f);
    EXPECT_TRUE(mPopup->IsActive());
    // Both buttons are pressed before one shared update, so both flashes end in it. The list
    // checked below fixes the order of the two reports as well as their values.
    mPopup->GetRightButton()->Press();
    mPopup->GetLeftButton()->Press();
    gSceneManager.Update(0.31f);
    EXPECT_EQ(choices, (std::vector<int> { 1, 0, 2 }));
    EXPECT_TRUE(mPopup->IsActive());
}

TEST_F(CorvelPopupTest, TheWindowFollowsTheTextAndThePicture)
{
    // 14 px lines of the fixed-advance font; "Hello there" fits on one line.
    mPopup->SetText("Hello there");
    EXPECT_EQ(WindowSize(), Vector2(250.0f, 14.0f + 36.0f));

    mPopup->ResetToDefaults();
    mPopup->SetWindowSize(Vector2(250.0f, 80.0f));
    Texture picture(100, 50, Color32(200, 0, 0), Texture::Format::RGBA);
    mPopup->SetImage(&picture);
    // The picture overrides the width that was set: 100 + 20 = 120. The height grows from 80 by
    // 50.5.
    EXPECT_EQ(WindowSize(), Vector2(120.0f, 130.5f));
    EXPECT_TRUE(mPopup->GetImage()->IsEnabled());
    EXPECT_EQ(mPopup->GetImage()->GetRectTransform()->GetSizeDelta(), Vector2(100.0f, 50.0f));
    EXPECT_EQ(mPopup->GetMessage()->GetRectTransform()->GetAnchoredPosition(), Vector2(0.0f, -65.0f));

    // The texture is a local of this test, and the reset takes it off display before it is
    // destroyed.
    mPopup->ResetToDefaults();
    EXPECT_FALSE(mPopup->GetImage()->IsEnabled());
    EXPECT_EQ(WindowSize(), Vector2(250.0f, 172.0f));
    EXPECT_EQ(mPopup->GetMessage()->GetRectTransform()->GetSizeDelta(), Vector2(-15.0f, -15.0f));
    mPopup->SetWindowPosition(Vector2(12.0f, -30.0f));
    EXPECT_EQ(RectOf(mPopup->GetWindow())->GetAnchoredPosition(), Vector2(12.0f, -30.0f));
}

TEST_F(CorvelPopupTest, ReturnConfirmsOnlyTheTextMode)
{
    std::vector<std::string> entered;
    // Return with the input disabled does nothing.
    mPopup->SetText("Name:");
    mPopup->ShowOneButton(nullptr);
    PressReturn();
    gSceneManager.Update(0.01f);
    EXPECT_TRUE(mPopup->IsActive());

    mPopup->ShowTextInput([&entered](const std::string& text) { entered.push_back(text); });
    EXPECT_EQ(ActiveButtons(), (std::vector<bool> { false, false, false, false, false, false }));
    EXPECT_TRUE(mPopup->GetTextInput()->IsFocused());
    // Prompt and input share the middle line: the prompt is 5 glyphs of 7 px.
    EXPECT_EQ(mPopup->GetTextInput()->GetRectTransform()->GetAnchoredPosition(), Vector2(15.0f + 35.0f + 5.0f, 50.0f / 2.0f));
    // The width is what the prompt leaves over: 250 - 20 - 15 - 35 = 180.
    EXPECT_EQ(mPopup->GetTextInput()->GetRectTransform()->GetSizeDelta(), Vector2(250.0f - 20.0f - 15.0f - 35.0f, 14.0f));

    mPopup->GetTextInput()->GetTextInput()->Insert("ABCDEFGHIJ");
    // The input holds eight characters, so the last two of the ten are dropped, and the callback
    // later gets the shortened text.
    EXPECT_EQ(mPopup->GetTextInput()->GetTextInput()->GetText(), "ABCDEFGH");
    PressReturn();
    gSceneManager.Update(0.01f);
    EXPECT_FALSE(mPopup->IsActive());
    EXPECT_FALSE(mPopup->GetTextInput()->IsFocused());
    EXPECT_EQ(entered, std::vector<std::string> { "ABCDEFGH" });

    // An empty input hands over an empty text.
    mPopup->ResetToDefaults();
    mPopup->SetText("Name:");
    mPopup->ShowTextInput([&entered](const std::string& text) { entered.push_back(text); });
    // Nothing is typed this time, so text left over from the first showing would turn up here in
    // place of the empty string.
    PressReturn();
    gSceneManager.Update(0.01f);
    EXPECT_EQ(entered, (std::vector<std::string> { "ABCDEFGH", "" }));
}

TEST_F(CorvelPopupTest, ClicksOutsideTheWindowReachNothing)
{
    CorvelButton* below = new CorvelButton(mRoot);
    RectOf(below)->SetAnchor(AnchorPreset::BottomLeft, true);
    RectOf(below)->SetAnchoredPosition(10.0f, 10.0f);
    int presses = 0;
    below->mPressCallback = [&presses] { ++presses; };
    // The window covers the middle of the screen and has no buttons, so the click at (20, 15)
    // misses it but lies over the button below.
    mPopup->ShowNoButton();
    Mouse(20, 15);
    Mouse(20, 15, 1);
    Mouse(20, 15, 0);
    gSceneManager.Update(0.5f);
    EXPECT_EQ(presses, 0);

    // The same click with the popup hidden does press the button, which proves that the point was
    // on target and that the popup was what stopped it.
    mPopup->Hide();
    Mouse(20, 15);
    Mouse(20, 15, 1);
    Mouse(20, 15, 0);
    gSceneManager.Update(0.5f);
    EXPECT_EQ(presses, 1);
}

// A window placed low on the screen, that grows with its text, is raised clear of the
// screens' bottom buttons (the lowest 36 pixels); one that fits stays where it was put.
TEST_F(CorvelPopupTest, ALowWindowStaysClearOfTheBottomButtons)
{
    RectOf(mRoot)->SetSizeDelta(640.0f, 480.0f);
    const Rect screen = RectOf(mRoot)->GetWorldRect(false);
    // The window's centre is 164 below the screen's, so 240 - 164 = 76 above the bottom edge. With
    // 36 kept free, half the window may take 40: anything higher than 80 must be raised.
    mPopup->SetWindowPosition(Vector2(190.0f, -164.0f));
    mPopup->SetText("GEOMETRY COMPLETE\n\nThe wards are cut at\nthirds of the shaft:\na key for one lock only.");
    mPopup->ShowOneButton(nullptr);
    const Rect raised = RectOf(mPopup->GetWindow())->GetWorldRect(false);
    EXPECT_GT(raised.height, 80.0f);
    EXPECT_GE(raised.y, screen.y + 36.0f - 0.01f);
    // The upper bound keeps the raise to what is needed, within a pixel of the limit.
    EXPECT_LT(raised.y, screen.y + 37.0f);

    // Shorter text at the same place fits: no raise.
    mPopup->SetText("OK");
    // The position asked for must survive the raise, since it is not set again before the shorter
    // text brings the window back to it.
    EXPECT_EQ(RectOf(mPopup->GetWindow())->GetAnchoredPosition(), Vector2(190.0f, -164.0f));
    mPopup->Hide();
}

// A wait the player cannot shorten shows its progress: a bar along the window's foot fills
// over the time given, and the next message takes it away.
TEST_F(CorvelPopupTest, AWaitShowsItsProgress)
{
    mPopup->SetText("Bringing out the line...");
    EXPECT_FALSE(mPopup->GetProgressBar()->IsEnabled());
    mPopup->ShowProgress(2.0f);
    EXPECT_EQ(ActiveButtons(), (std::vector<bool> { false, false, false, false, false, false }));
    ASSERT_TRUE(mPopup->GetProgressBar()->IsEnabled());
    RectTransform* bar = mPopup->GetProgressBar()->GetRectTransform();
    EXPECT_EQ(bar->GetSizeDelta().x, 0.0f);
    // Half of the 2 seconds gives half of the full width of 230, which is 115.
    mPopup->Update(1.0f);
    EXPECT_EQ(bar->GetSizeDelta().x, 115.0f);
    // The total is now 6 seconds out of 2, and the bar must stop at its full width.
    mPopup->Update(5.0f);
    EXPECT_EQ(bar->GetSizeDelta().x, 230.0f);
    mPopup->ShowOneButton(nullptr);
    EXPECT_FALSE(mPopup->GetProgressBar()->IsEnabled());
    mPopup->Hide();
}
