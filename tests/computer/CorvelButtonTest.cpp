/*
 * Checks the computer's labelled button and the CorvelUtil helpers that build buttons, windows,
 * box styles, screen texts and the zodiac count. A press on the button only starts a timer; scene
 * updates run it down, switch the look between gray and gold, and call the callback at the end.
 * The look is also worked out during an update, so a test changes the pointer or a flag, updates,
 * and only then reads it. UIButton, by contrast, calls back at once, as the close button shows.
 */
#include <string>
#include <vector>

#include "ActionManager.h"
#include "CorvelButton.h"
#include "CorvelTestSupport.h"
#include "CorvelUtil.h"
#include "Cursor.h"
#include "CursorManager.h"
#include "GameProgress.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIUtil.h"

namespace
{
    // Holds the root actor and a count of callbacks. Tests of a single button get both from
    // MakeButton; tests of the factories build their own root and canvas.
    class CorvelButtonTest : public CorvelTest
    {
    protected:
        // A root canvas with one button in its middle (320, 240 on the 640 x 480 window).
        CorvelButton* MakeButton()
        {
            mRoot = new Actor("Root", TransformType::RectTransform);
            mRoot->AddComponent<UICanvas>(0);
            CorvelButton* button = new CorvelButton(mRoot);
            // The callback counts instead of setting a flag, so a press that fires twice is
            // noticed.
            button->mPressCallback = [this] { ++mPresses; };
            return button;
        }

        // The cast is unchecked: the actor must have been made with a RectTransform, as the root
        // and the widgets here are.
        static RectTransform* RectOf(Actor* actor)
        {
            return static_cast<RectTransform*>(actor->GetTransform());
        }

        // Null until MakeButton or the test itself creates the root.
        Actor* mRoot = nullptr;
        int mPresses = 0;
    };
}

TEST_F(CorvelButtonTest, IsBuiltAsALabelInAGrayFrameSizedByItsFont)
{
    CorvelButton* button = MakeButton();
    EXPECT_EQ(button->GetName(), "CorvelButton");
    EXPECT_EQ(button->GetLabel()->GetOwner()->GetName(), "Label");
    EXPECT_EQ(button->GetBox()->GetOwner()->GetName(), "Box");
    // The clickable part sits on the Box child, not on the button actor, so enabling and disabling
    // go through mButton.
    EXPECT_EQ(button->mButton->GetOwner(), button->GetBox()->GetOwner());
    EXPECT_EQ(button->GetFont(), LoadFont("CVL_PDN_10_L"));
    EXPECT_EQ(button->GetDisabledFont(), LoadFont("CVL_PDN_10_UL"));
    EXPECT_EQ(button->GetLabel()->GetFont(), LoadFont("CVL_PDN_10_L"));
    EXPECT_EQ(RectOf(button)->GetSizeDelta(), Vector2(100.0f, 10.0f));
    // A size delta is relative to the anchors: for a label stretched over its parent, -12 leaves
    // 88 of the 100 units of width.
    EXPECT_EQ(button->GetLabel()->GetRectTransform()->GetSizeDelta(), Vector2(-12.0f, 0.0f));
    EXPECT_EQ(button->GetBox()->GetTopLeft()->GetTexture(), gAssetManager.LoadTexture("S_BOX_CORNER_TL.BMP", AssetScope::Global));

    // A black rectangle behind the label, then the label, then the frame.
    const std::vector<UIWidget*>& widgets = mRoot->GetComponent<UICanvas>()->GetWidgets();
    ASSERT_FALSE(widgets.empty());
    // The type is tested before the static_cast on the next line, which would not notice a wrong
    // one.
    ASSERT_NE(dynamic_cast<UIImage*>(widgets[0]), nullptr);
    EXPECT_EQ(static_cast<UIImage*>(widgets[0])->GetOwner(), button);
    EXPECT_EQ(widgets[1], button->GetLabel());

    CorvelButton* bigger = new CorvelButton("Named", mRoot);
    // With no disabled font given, the normal one serves for both states, and the height follows
    // the new font: 18 instead of 10.
    bigger->SetFont(LoadFont("CVL_TEXT_18"), nullptr);
    EXPECT_EQ(bigger->GetName(), "Named");
    EXPECT_EQ(bigger->GetDisabledFont(), LoadFont("CVL_TEXT_18"));
    EXPECT_EQ(RectOf(bigger)->GetSizeDelta().y, 18.0f);
}

TEST_F(CorvelButtonTest, APressFlashesForThreeTenthsThenCallsBackOnce)
{
    CorvelButton* button = MakeButton();
    button->Press();
    EXPECT_FLOAT_EQ(button->GetPressTimer(), 0.3f);
    std::vector<bool> looks;
    for(int i = 0; i < 6; ++i)
    {
        // Checked before each step, so the last check comes after five steps, about 0.25 s, when
        // the callback must still be waiting.
        EXPECT_EQ(mPresses, 0) << "step " << i;
        // A second press during the flash changes nothing.
        button->Press();
        // The last step runs past the end: six float steps of 0.05 may fall short of 0.3.
        gSceneManager.Update(i < 5 ? 0.05f : 0.06f);
        // Sampled after each step: the look starts gray and differs from the previous sample every
        // time.
        looks.push_back(button->IsGold());
    }
    EXPECT_EQ(looks, (std::vector<bool> { false, true, false, true, false, true }));
    EXPECT_EQ(mPresses, 1);
    // One more step after the end shows that the finished timer does not fire again.
    gSceneManager.Update(0.05f);
    EXPECT_EQ(mPresses, 1);

    // An empty callback only flashes.
    button->mPressCallback = nullptr;
    button->Press();
    gSceneManager.Update(0.35f);
    EXPECT_FALSE(button->IsFlashing());
}

TEST_F(CorvelButtonTest, ADisabledButtonIsGrayIgnoresPressesAndPausesItsFlash)
{
    CorvelButton* button = MakeButton();
    // The pointer is put on the button next, so gray here comes from being disabled and not from
    // the pointer being elsewhere.
    button->mButton->SetCanInteract(false);
    Mouse(320, 240);
    gSceneManager.Update(0.01f);
    EXPECT_FALSE(button->IsGold());
    EXPECT_EQ(button->GetLabel()->GetFont(), LoadFont("CVL_PDN_10_UL"));
    button->Press();
    EXPECT_FALSE(button->IsFlashing());

    // Disabled mid-flash: the flash holds, and goes on once enabled again.
    button->mButton->SetCanInteract(true);
    Mouse(0, 0);
    gSceneManager.Update(0.01f);
    EXPECT_EQ(button->GetLabel()->GetFont(), LoadFont("CVL_PDN_10_L"));
    button->Press();
    gSceneManager.Update(0.1f);
    button->mButton->SetCanInteract(false);
    gSceneManager.Update(1.0f);
    // The press set 0.3 and the enabled step took 0.1, leaving 0.2; the full second spent disabled
    // took nothing. The comparison allows for float rounding.
    EXPECT_NEAR(button->GetPressTimer(), 0.2f, 1e-5f);
    EXPECT_EQ(mPresses, 0);
    button->mButton->SetCanInteract(true);
    // 0.25 is more than the 0.2 left, so the held flash ends in this step and its callback comes
    // now, once.
    gSceneManager.Update(0.25f);
    EXPECT_EQ(mPresses, 1);
    gSceneManager.Update(0.25f);
    EXPECT_EQ(mPresses, 1);
}

TEST_F(CorvelButtonTest, GoldUnderThePointerOrWhileSelected)
{
    CorvelButton* button = MakeButton();
    // The look is read only after an update, here and after each change below, because that is
    // when the button looks at the pointer and its flags.
    gSceneManager.Update(0.01f);
    EXPECT_FALSE(button->IsGold());
    EXPECT_EQ(button->GetBox()->GetTop()->GetTexture(), gAssetManager.LoadTexture("S_BOX_TOP.BMP", AssetScope::Global));

    Mouse(320, 240);
    gSceneManager.Update(0.01f);
    EXPECT_TRUE(button->IsGold());
    // Gold swaps the frame's textures for the ones ending in _L; the frame widget itself stays the
    // same.
    EXPECT_EQ(button->GetBox()->GetTop()->GetTexture(), gAssetManager.LoadTexture("S_BOX_TOP_L.BMP", AssetScope::Global));

    Mouse(10, 10);
    gSceneManager.Update(0.01f);
    EXPECT_FALSE(button->IsGold());

    // Selected is enough for gold by itself: the pointer is still away at (10, 10).
    button->mSelected = true;
    gSceneManager.Update(0.01f);
    EXPECT_TRUE(button->IsGold());
    Mouse(320, 240);
    gSceneManager.Update(0.01f);
    EXPECT_TRUE(button->IsGold());

    // While an action plays the screens take no clicks: the button under the pointer does
    // not light as if it could be pressed, and lights again when the action is over.
    button->mSelected = false;
    // The pointer stays where it was until the end of the test, so the change of look comes from
    // the action alone.
    gActionManager.StartManualAction();
    gSceneManager.Update(0.01f);
    EXPECT_FALSE(button->IsGold());
    gActionManager.FinishManualAction();
    gSceneManager.Update(0.01f);
    EXPECT_TRUE(button->IsGold());
}

TEST_F(CorvelButtonTest, AClickStartsThePressAndTheCallbackFollowsTheFlash)
{
    CorvelButton* button = MakeButton();
    Mouse(320, 240);
    // The third argument is the buttons held: 1 presses and 0 lets go. The click counts once the
    // button is released over the same place.
    Mouse(320, 240, 1);
    Mouse(320, 240, 0);
    EXPECT_TRUE(button->IsFlashing());
    EXPECT_EQ(mPresses, 0);
    gSceneManager.Update(0.2f);
    EXPECT_EQ(mPresses, 0);
    // 0.2 falls short of the 0.3 flash; with 0.11 more the total is 0.31 and the callback runs.
    gSceneManager.Update(0.11f);
    EXPECT_EQ(mPresses, 1);

    // A click outside the button does nothing.
    Mouse(20, 20, 1);
    Mouse(20, 20, 0);
    EXPECT_FALSE(button->IsFlashing());
}

TEST_F(CorvelButtonTest, PrepareToDestroyTakesTheWidgetsOutOfTheirCanvas)
{
    CorvelButton* button = MakeButton();
    UICanvas* canvas = mRoot->GetComponent<UICanvas>();
    // Kept to compare with afterwards: the loop below would also pass on a list that never held
    // the button's widgets.
    const size_t before = canvas->GetWidgets().size();
    ASSERT_GE(before, 4u);
    button->PrepareToDestroy();
    for(UIWidget* widget : canvas->GetWidgets())
    {
        // A widget belongs to the button if it sits on the button actor itself, like the black
        // rectangle, or on a direct child, like Label and Box.
        EXPECT_FALSE(widget->GetOwner() == button || widget->GetOwner()->GetTransform()->GetParent() == button->GetTransform())
            << widget->GetOwner()->GetName();
    }
    EXPECT_LT(canvas->GetWidgets().size(), before);
    button->Destroy();
    // A zero-length update gives the scene a chance to deal with the destroyed actor without
    // moving any timer.
    gSceneManager.Update(0.0f);

    // Without a canvas above it, nothing changes (and nothing breaks).
    CorvelButton* loose = new CorvelButton(nullptr);
    loose->PrepareToDestroy();
    loose->Destroy();
    gSceneManager.Update(0.0f);
}

TEST_F(CorvelButtonTest, TheFactoriesGiveTheStandardSizesAndPlaces)
{
    mRoot = new Actor("Root", TransformType::RectTransform);
    mRoot->AddComponent<UICanvas>(0);

    CorvelButton* big = CorvelUtil::CreateBigButton(mRoot);
    EXPECT_EQ(big->GetFont(), LoadFont("CVL_TEXT_18"));
    EXPECT_EQ(big->GetDisabledFont(), LoadFont("CVL_TEXT_18_UL"));
    EXPECT_EQ(RectOf(big)->GetSizeDelta(), Vector2(100.0f, 18.0f));

    CorvelButton* small = CorvelUtil::CreateSmallButton(mRoot);
    EXPECT_EQ(small->GetFont(), LoadFont("CVL_PDN_10_L"));
    // The small button is 13 high although its font gives 10, so the factory sets the height after
    // the font.
    EXPECT_EQ(RectOf(small)->GetSizeDelta(), Vector2(80.0f, 13.0f));

    bool home = false;
    CorvelUtil::CreateMainMenuButton(mRoot, [&home] { home = true; });
    CorvelButton* menu = nullptr;
    // The factory's result is not used here, so the button is looked up by name among the root's
    // children.
    for(Transform* child : mRoot->GetTransform()->GetChildren())
    {
        if(child->GetOwner()->GetName() == "MainMenuButton")
        {
            menu = static_cast<CorvelButton*>(child->GetOwner());
        }
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetLabel()->GetText(), "Main Menu");
    EXPECT_EQ(RectOf(menu)->GetSizeDelta(), Vector2(94.0f, 18.0f));
    EXPECT_EQ(RectOf(menu)->GetPivot(), Vector2(1.0f, 0.0f));
    EXPECT_EQ(RectOf(menu)->GetAnchorMin(), Vector2(1.0f, 0.0f));
    // Pivot and anchor are both the lower right corner (1, 0), so (-10, 10) leaves a margin of 10
    // to the right edge and 10 to the bottom.
    EXPECT_EQ(RectOf(menu)->GetAnchoredPosition(), Vector2(-10.0f, 10.0f));
    EXPECT_EQ(menu->mPressSound, gAssetManager.LoadAudio("CVLEXIT.WAV", AssetScope::Global));
    menu->Press();
    // A single step of 0.3 uses up the timer exactly, without the rounding that several small
    // steps would add.
    gSceneManager.Update(0.3f);
    EXPECT_TRUE(home);

    int closes = 0;
    UIButton* close = CorvelUtil::CreateCloseWindowButton(mRoot, [&closes] { ++closes; });
    EXPECT_EQ(close->GetOwner()->GetName(), "CloseButton");
    EXPECT_EQ(close->GetRectTransform()->GetAnchoredPosition(), Vector2(2.0f, -2.0f));
    // This is a plain UIButton with no flash, so the callback has run before Press returns and no
    // update is needed.
    close->Press();
    EXPECT_EQ(closes, 1);

    CorvelUtil::FilePreviewWindow preview = CorvelUtil::CreateFilePreviewWindow(mRoot);
    // Stops the test here if there is no window, since the lines below read through the pointer.
    ASSERT_NE(preview.window, nullptr);
    EXPECT_EQ(preview.window->GetName(), "FilePreviewWindow");
    EXPECT_EQ(RectOf(preview.window)->GetSizeDelta(), Vector2(153.0f, 167.0f));
    EXPECT_EQ(preview.header->GetFont(), LoadFont("CVL_TEXT_14"));
    EXPECT_EQ(preview.header->GetRectTransform()->GetAnchoredPosition(), Vector2(-8.0f, -3.0f));
    EXPECT_EQ(preview.image->GetRectTransform()->GetSizeDelta(), Vector2(94.0f, 94.0f));
    EXPECT_EQ(preview.image->GetRectTransform()->GetAnchoredPosition(), Vector2(0.0f, -8.0f));
}

TEST_F(CorvelButtonTest, TheBackgroundSwallowsClicks)
{
    // Written at 640 x 480, the size the background is expected to have below.
    WriteTexture("S_BKGND.BMP", 640, 480, Color32(10, 20, 30));
    mRoot = new Actor("Root", TransformType::RectTransform);
    mRoot->AddComponent<UICanvas>(0);
    CorvelButton* below = new CorvelButton(mRoot);
    below->mPressCallback = [this] { ++mPresses; };
    // Created after the button on the same canvas, so it lies over it and is the one to meet the
    // click.
    Actor* background = CorvelUtil::CreateBackground(mRoot);
    EXPECT_EQ(RectOf(background)->GetSizeDelta(), Vector2(640.0f, 480.0f));
    Mouse(320, 240);
    Mouse(320, 240, 1);
    Mouse(320, 240, 0);
    // 0.5 s outlasts the 0.3 flash, so a press that had got through would have called back by now.
    gSceneManager.Update(0.5f);
    EXPECT_EQ(mPresses, 0);
    EXPECT_FALSE(below->IsFlashing());
}

TEST_F(CorvelButtonTest, BoxParamsAreOneSharedRecordPerKind)
{
    // Both calls return a reference to the same record, and each call writes its center color
    // there. The first reference therefore shows (5, 6, 7, 8) after the second call; a caller that
    // needs its own color must use or copy the record before the next call.
    UINineSliceParams& first = CorvelUtil::GetGrayBoxParams(Color32(1, 2, 3, 4));
    UINineSliceParams& second = CorvelUtil::GetGrayBoxParams(Color32(5, 6, 7, 8));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.centerColor, Color32(5, 6, 7, 8));
    EXPECT_EQ(first.topLeftColor, Color32::Clear);
    EXPECT_EQ(first.leftColor, Color32::White);
    EXPECT_EQ(first.topTexture, gAssetManager.LoadTexture("S_BOX_TOP.BMP", AssetScope::Global));
    EXPECT_EQ(first.leftTexture, gAssetManager.LoadTexture("S_BOX_SIDE.BMP", AssetScope::Global));
    EXPECT_EQ(first.borderSize, 0);

    UINineSliceParams& gold = CorvelUtil::GetGoldBoxParams(Color32::Black);
    EXPECT_NE(&gold, &first);
    EXPECT_EQ(gold.bottomRightTexture, gAssetManager.LoadTexture("S_BOX_CORNER_BR_L.BMP", AssetScope::Global));
    // Asking for the gold box in black has not touched the gray record.
    EXPECT_EQ(first.centerColor, Color32(5, 6, 7, 8));
}

TEST_F(CorvelButtonTest, EachScreenReadsItsOwnSectionAndMissingKeysShowThemselves)
{
    EXPECT_EQ(CorvelUtil::GetMainScreenLocalizer().GetText("MenuItem9"), "Exit");
    EXPECT_EQ(CorvelUtil::GetEmailLocalizer().GetText("ScreenName"), "EMail");
    EXPECT_EQ(CorvelUtil::GetSearchLocalizer().GetText("ScreenName"), "Search");
    // The key is written in lower case on purpose: lookup ignores case.
    EXPECT_EQ(CorvelUtil::GetTranslateLocalizer().GetText("screenname"), "Translate");
    EXPECT_EQ(CorvelUtil::GetMakeIdLocalizer().GetText("ScreenName"), "Make ID");
    EXPECT_EQ(CorvelUtil::GetSuspectsLocalizer().GetText("ScreenName"), "Suspects");
    EXPECT_EQ(CorvelUtil::GetAnalyzeLocalizer().GetText("OKButton"), "OK");
    // The same key gives "OK" on the analyze screen and "Done" here, so each localizer keeps to
    // its own section.
    EXPECT_EQ(CorvelUtil::GetAddDataLocalizer().GetText("OKButton"), "Done");
    // This section has no ScreenName, and the lookup returns the key itself instead of borrowing
    // another section's entry.
    EXPECT_EQ(CorvelUtil::GetAnalyzeLocalizer().GetText("ScreenName"), "ScreenName");
    EXPECT_EQ(CorvelUtil::GetMainScreenLocalizer().GetText("NoSuchKey"), "NoSuchKey");
    EXPECT_EQ(&CorvelUtil::GetMainScreenLocalizer(), &CorvelUtil::GetMainScreenLocalizer());
}

TEST_F(CorvelButtonTest, TheLSRStepCountsTheZodiacFlags)
{
    EXPECT_EQ(CorvelUtil::GetCurrentLSRStep(), 0);
    gGameProgress.mGameFlags.Set("Leo");
    gGameProgress.mGameFlags.Set("Capricorn");
    EXPECT_EQ(CorvelUtil::GetCurrentLSRStep(), 2);
    // The variable takes the count when this is called: 2 for Leo and Capricorn.
    CorvelUtil::UpdateLSRState();
    EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 2);
    for(const char* flag : CorvelUtil::kZodiacFlags)
    {
        gGameProgress.mGameFlags.Set(flag);
    }
    // Two of the flags were already set before the loop; setting them again adds nothing, so the
    // total is 13 and not 15.
    EXPECT_EQ(CorvelUtil::GetCurrentLSRStep(), 13);
    // Pegasus is a game flag like the others but not in the zodiac table, so the step stays at 13.
    gGameProgress.mGameFlags.Set("Pegasus");
    EXPECT_EQ(CorvelUtil::GetCurrentLSRStep(), 13);
}

// The pointer turns into the highlight cursor over a button of the computer (drawn by its box
// and label, the button itself invisible), as over any other button, and back off it.
TEST_F(CorvelButtonTest, ThePointerShowsTheHighlightOverIt)
{
    // The cursor files must exist before Init, which loads them.
    for(const char* name : { "C_POINT", "C_ZOOM", "C_ZOOM_2", "C_WAIT" })
    {
        mFolder.Write(std::string("Assets/") + name + ".CUR", "frame count = 1\r\n");
        WriteTexture(std::string(name) + ".BMP", 8, 8, Color32::White);
    }
    {
        StdoutCapture quiet;
        gCursorManager.Init();
    }
    // Without these two checks a cursor that failed to load would be null, and a null active
    // cursor would compare equal to it below.
    ASSERT_NE(gCursorManager.GetDefaultCursor(), nullptr);
    ASSERT_NE(gCursorManager.GetHighlightCursor(), nullptr);
    MakeButton();
    // Drawn once, as every frame draws it: the button itself shows nothing.
    UICanvas::RenderCanvases();
    // Either highlight cursor counts, as the test does not care which of the two is chosen.
    auto shown = [] {
        Cursor* active = gCursorManager.GetActiveCursor();
        return active == gCursorManager.GetHighlightCursor() || active == gCursorManager.GetHighlightAltCursor() ? "highlight"
               : active == gCursorManager.GetDefaultCursor()                                                   ? "default"
                                                                                                                : "other";
    };
    // Starts off the button, so the highlight that follows is a real change. The cursor manager
    // needs an update after each move to choose its cursor again.
    Mouse(10, 10);
    gCursorManager.Update(0.01f);
    Mouse(320, 240);
    gCursorManager.Update(0.01f);
    EXPECT_STREQ(shown(), "highlight");
    Mouse(10, 10);
    gCursorManager.Update(0.01f);
    EXPECT_STREQ(shown(), "default");
}
