/*
 * Drives the fingerprint kit screen as a player would, from dusting a print and lifting it with
 * tape to laying the tape on the cloth, and checks the flags, items, dialogue lines and closing
 * that follow. The fixture builds a kit over generated pictures and feeds it fake mouse and key
 * states frame by frame. Most cases run in one order: Show an object, DustFully a slot, Collect
 * it, then FinishActions so that whatever waits for a spoken line can happen. Game progress,
 * inventory, the action manager and the ego name are globals, so cases that loop over several
 * situations reset what they depend on before each round.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>

#include "FakeInputPlatform.h"
#include "FingerprintScreen.h"
#include "GadgetTestSupport.h"
#include "ActionBar.h"
#include "InventoryManager.h"
#include "NvcWriter.h"
#include "VerbManager.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"

namespace
{
    // Each test gets its own kit in mKit, created hidden from the player's point of view until
    // Show names an object. The helpers call the kit's button handlers directly, while Frame, Rub
    // and the click test go through the fake mouse.
    class FingerprintScreenTest : public GadgetTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture comes first because the steps below build on it. The pictures are
            // written before InitAssets, and the kit is created last, once its pictures can be
            // found.
            GadgetTest::SetUp();
            StartFakeInput(gInputManager);
            gInputManager.Update();
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("Rowan");
            WriteKitPictures();
            InitAssets();
            StdoutCapture quiet;
            mKit = new FingerprintScreen();
            mKit->SetIsDestroyOnLoad(false);
        }

        void TearDown() override
        {
            // Actions are ended before the inventory and ego name are cleared, because the end of
            // a line can still hand out an item or close the kit.
            FinishActions();
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
            StartFakeInput(gInputManager);
            GadgetTest::TearDown();
        }

        // The kit picture fills the 640 x 480 window; the close-ups and prints the tests use.
        void WriteKitPictures()
        {
            // The sizes matter to the mouse tests: Centre works from the laid-out widgets, and a
            // print 30 or 40 pixels wide keeps a rub of 10 pixels either side of its centre on the
            // print.
            Picture("FP_BASE.BMP", 640, 480, 120, 100, 80);
            Picture("FP_BRUSH.BMP", 20, 60);
            Picture("FP_LAHMIR.BMP", 240, 300);
            Picture("FP_LAHMIR_P1.BMP", 40, 40, 250, 250, 250);
            Picture("FP_BLOMAN.BMP", 240, 400);
            for(const char* print : { "FP_BLOMAN_P1.BMP", "FP_BLOMAN_P2.BMP", "FP_BLOMAN_P3.BMP", "FP_BLOMAN_P6.BMP", "FP_OCTSHOT_P1.BMP",
                                      "FP_SQRSHOT_P1.BMP", "FP_WATBTL_P1.BMP", "FP_SUITCA_P1.BMP" })
            {
                Picture(print, 30, 30, 250, 250, 250);
            }
        }

        // Ends any action the kit started, as the player would by skipping it.
        static void FinishActions()
        {
            StdoutCapture quiet;
            // Ending one action may start another, so this repeats until nothing plays. The limit
            // of 10 rounds keeps a chain that never ends from hanging the test run.
            for(int i = 0; i < 10 && gActionManager.IsActionPlaying(); ++i)
            {
                gActionManager.RequestSkip();
                gActionManager.PerformPendingActionSkip();
            }
        }

        static std::string LastScript()
        {
            // Prefers the action still playing and falls back to the last one, so a test may ask
            // before or after FinishActions. With neither there is an empty string, which the
            // brushing test uses to show that no line has started.
            const Action* action = gActionManager.GetCurrentAction() != nullptr ? gActionManager.GetCurrentAction() : gActionManager.GetLastAction();
            return action != nullptr ? action->scriptText : std::string();
        }

        static Vector2 Centre(UIWidget* widget)
        {
            // The result is in UI coordinates with y pointing up, which is what Frame expects.
            const Rect rect = widget->GetRectTransform()->GetWorldRect(false);
            return Vector2(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
        }

        // One frame with the mouse at a UI point (y up) and the left button held or not.
        void Frame(const Vector2& point, bool held, float seconds = 0.1f)
        {
            gFakeInput.x = static_cast<int>(point.x);
            // The fake mouse counts y from the top of the 480 pixel window, so the UI height is
            // flipped: a point at y = 100 becomes 380. The casts drop fractions, so both
            // coordinates reach the input as whole pixels.
            gFakeInput.y = static_cast<int>(480.0f - point.y);
            gFakeInput.buttons = held ? SDL_BUTTON_LMASK : 0;
            // Input is updated before the scene, so the kit sees this frame's position, movement
            // and button state when it updates.
            gInputManager.Update();
            StdoutCapture quiet;
            gSceneManager.Update(seconds);
        }

        // Rubs to and fro over the point: each frame moves the mouse that many pixels.
        void Rub(const Vector2& point, int frames, float pixels, float seconds = 0.1f)
        {
            // The first frame goes to the left end with the button up, so the jump from wherever
            // the mouse was does not count as brushing. With 20 pixels the mouse starts at -10,
            // and the held frames then go to +10, -10, +10 and so on, each moving exactly 20.
            Frame(point - Vector2(pixels / 2, 0), false, seconds);
            for(int i = 0; i < frames; ++i)
            {
                Frame(point + Vector2(i % 2 == 0 ? pixels / 2 : -pixels / 2, 0), true, seconds);
            }
        }

        void Show(const std::string& noun)
        {
            StdoutCapture quiet;
            mKit->Show(noun);
        }

        void DustFully(int slot)
        {
            // Sets the tool directly instead of pressing the brush and dust buttons. At 20 pixels
            // per 0.1 s frame the dust grows by 0.4, so the third held frame already fills it and
            // the rest of the 60 are spare.
            mKit->SetToolState(FingerprintScreen::BrushWithDust);
            Rub(Centre(mKit->GetPrintSlot(slot).image), 60, 20.0f);
            // A fully raised print can start a spoken line, which is ended here so that LastScript
            // later shows what collecting did.
            FinishActions();
        }

        void Collect(int slot)
        {
            // The brush must go first: with a dusty brush in hand the tape button only empties the
            // hand, and the print would then be pressed without tape. The slot has to be fully
            // dusted before this is called.
            mKit->PutDownBrush();
            mKit->OnTapeButtonPressed();
            mKit->OnFingerprintPressed(slot);
            StdoutCapture quiet;
            // Laying the tape on the cloth is the step that collects the print and may start a
            // line. That line is left playing, so callers can inspect it before they call
            // FinishActions.
            mKit->OnClothButtonPressed();
        }

        FingerprintScreen* mKit = nullptr;
    };
}

TEST_F(FingerprintScreenTest, TheTableKnowsSixteenObjects)
{
    // The entries picked here cover the different kinds of data in the table: several prints with
    // their own collection lines, an offset close-up, a score event, a separate flag for one ego,
    // a collect callback and an object without prints.
    EXPECT_EQ(mKit->GetObjectCount(), 16u);
    const FingerprintScreen::FingerprintObject* manuscript = mKit->GetObject("bloodline_manuscript_312p");
    ASSERT_NE(manuscript, nullptr);
    // The assertions stop the test here if the entry or its prints are absent, since the next
    // lines index into the list.
    ASSERT_EQ(manuscript->fingerprints.size(), 3u);
    EXPECT_EQ(manuscript->fingerprints[1].image, "FP_BLOMAN_P2.BMP");
    EXPECT_EQ(manuscript->fingerprints[1].position, Vector2(205, 98));
    EXPECT_EQ(manuscript->collectLicenses, (std::vector<std::string>{ "1077H59292", "1077H59293", "1077H59294" }));
    const FingerprintScreen::FingerprintObject* gun = mKit->GetObject("GUN_IN_CASE");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->position, Vector2(0, 12));
    EXPECT_EQ(gun->fingerprints[0].scoreEvent, "e_210a_r29_fingerprint_kit_on_gun");
    EXPECT_EQ(mKit->GetObject("WATER_BOTTLE_ON_MOPED")->fingerprints[0].nadiaFlag, "GotWaterBottleIlsaPrintNadia");
    EXPECT_TRUE(mKit->GetObject("DIRTY_GLASS_PENROD")->fingerprints[0].onCollect != nullptr);
    EXPECT_TRUE(mKit->GetObject("GLASS")->fingerprints.empty());
    EXPECT_EQ(mKit->GetObject("GLASS")->noPrintsLicense, "1EPXH59291");
}

// The manuscript shows different prints by time block; elsewhere it is not in the table.
TEST_F(FingerprintScreenTest, ANounIsFoundAloneOrWithTheTimeBlock)
{
    // The number of prints expected for the same noun at a time block, where 0 means that the
    // lookup finds no object at all.
    struct Case
    {
        const char* timeblock;
        int prints;
    };
    const Case cases[] = { { "202A", 1 }, { "312P", 3 }, { "110A", 0 } };
    for(const Case& c : cases)
    {
        // The time block is set before Show because the lookup happens there. At 312P the noun
        // leads to the entry the table test fetches as bloodline_manuscript_312p, and the mixed
        // case used here shows that letter case does not matter.
        gGameProgress.SetTimeblock(Timeblock(c.timeblock));
        Show("Bloodline_Manuscript");
        EXPECT_TRUE(mKit->IsShowing());
        EXPECT_EQ(mKit->GetCurrentObject() != nullptr, c.prints > 0) << c.timeblock;
        for(int k = 0; k < 3; ++k)
        {
            // Slots are filled from the front and the rest are switched off. For 202A slot 0 is
            // enabled and slots 1 and 2 are not, so prints from an object shown earlier cannot
            // remain.
            EXPECT_EQ(mKit->GetPrintSlot(k).image->IsEnabled(), k < c.prints) << c.timeblock << " " << k;
        }
        if(c.prints == 0)
        {
            EXPECT_EQ(mKit->GetObjectImage()->GetTexture(), &Texture::Black);
        }
        mKit->Hide();
        EXPECT_FALSE(mKit->IsShowing());
        EXPECT_FALSE(mKit->IsActive());
    }
}

TEST_F(FingerprintScreenTest, TheToolsChangeHands)
{
    using S = FingerprintScreen::ToolState;
    // One press of one part of the kit, with the tool held before and after it. The member
    // function pointer lets a single loop cover all the handlers.
    struct Case
    {
        S before;
        void (FingerprintScreen::*press)();
        S after;
    };
    // Pressing another tool's button never swaps tools in one step: the tape button with a dusty
    // brush in hand leaves NoTool, and a second press is needed to take the tape. Dust sticks only
    // to a brush already held, and a print on the tape stays there when the tape button is
    // pressed.
    const Case cases[] = {
        { S::NoTool, &FingerprintScreen::OnBrushButtonPressed, S::Brush },
        { S::Brush, &FingerprintScreen::OnBrushButtonPressed, S::NoTool },
        { S::BrushWithDust, &FingerprintScreen::OnBrushButtonPressed, S::NoTool },
        { S::Brush, &FingerprintScreen::OnDustButtonPressed, S::BrushWithDust },
        { S::NoTool, &FingerprintScreen::OnDustButtonPressed, S::NoTool },
        { S::Tape, &FingerprintScreen::OnDustButtonPressed, S::Tape },
        { S::NoTool, &FingerprintScreen::OnTapeButtonPressed, S::Tape },
        { S::Tape, &FingerprintScreen::OnTapeButtonPressed, S::NoTool },
        { S::BrushWithDust, &FingerprintScreen::OnTapeButtonPressed, S::NoTool },
        { S::TapeWithPrint, &FingerprintScreen::OnTapeButtonPressed, S::TapeWithPrint },
        { S::Brush, &FingerprintScreen::OnClothButtonPressed, S::NoTool },
        { S::Tape, &FingerprintScreen::OnClothButtonPressed, S::Tape },
        { S::Brush, &FingerprintScreen::OnRightPanelPressed, S::NoTool },
        { S::BrushWithDust, &FingerprintScreen::OnRightPanelPressed, S::BrushWithDust },
        { S::BrushWithDust, &FingerprintScreen::OnBackgroundButtonPressed, S::NoTool },
        { S::Tape, &FingerprintScreen::OnBackgroundButtonPressed, S::Tape },
    };
    Show("HAND_MIRROR");
    for(const Case& c : cases)
    {
        // The state is forced for each row, so no row depends on the result of the one before.
        mKit->SetToolState(c.before);
        (mKit->*c.press)();
        EXPECT_EQ(mKit->GetToolState(), c.after) << c.before;
    }
    // Picking the brush up takes it out of the kit.
    mKit->PutDownBrush();
    mKit->OnBrushButtonPressed();
    EXPECT_FALSE(mKit->GetBrushImage()->IsEnabled());
    mKit->OnBrushButtonPressed();
    EXPECT_TRUE(mKit->GetBrushImage()->IsEnabled());
}

// Dust builds with the dusty brush's movement over the print, and only then can tape lift it.
TEST_F(FingerprintScreenTest, BrushingRaisesThePrintWithTheMouseMovement)
{
    Show("HAND_MIRROR");
    // A reference, not a copy, so slot.dust follows the kit through the frames below.
    const FingerprintScreen::PrintSlot& slot = mKit->GetPrintSlot(0);
    const Vector2 print = Centre(slot.image);

    // A clean brush, or a dusty one held still or not pressed, raises nothing.
    mKit->SetToolState(FingerprintScreen::Brush);
    Rub(print, 4, 20.0f);
    mKit->SetToolState(FingerprintScreen::BrushWithDust);
    Frame(print, false);
    Frame(print, true);
    Frame(print, true);
    Frame(print + Vector2(10, 0), false);
    // These frames separate the three conditions: movement with a clean brush, a dusty brush
    // pressed without moving, and a dusty brush moved with the button up.
    EXPECT_FLOAT_EQ(slot.dust, 0.0f);

    // 20 pixels in a 0.1 s frame: 20 x 0.1 x 0.2 = 0.4.
    Frame(print + Vector2(-10, 0), true);
    EXPECT_NEAR(slot.dust, 0.4f, 1e-4f);
    // With the dusty brush in hand this press only empties the hand, so the print is then pressed
    // with no tool and the state stays NoTool.
    mKit->OnTapeButtonPressed();
    mKit->OnFingerprintPressed(0);
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::NoTool);
    mKit->SetToolState(FingerprintScreen::BrushWithDust);
    // Away from the print nothing changes.
    Rub(Vector2(5, 5), 4, 20.0f);
    EXPECT_NEAR(slot.dust, 0.4f, 1e-4f);

    // The mouse returns to the print with the button up, so the long way back from the corner adds
    // no dust. The next two held frames move 20 pixels each: 0.4 becomes 0.8, where no line plays
    // yet, and then 1.2, which is capped at 1.0.
    Frame(print + Vector2(-10, 0), false);
    Frame(print + Vector2(10, 0), true);
    EXPECT_EQ(LastScript(), "");
    Frame(print + Vector2(-10, 0), true);
    EXPECT_FLOAT_EQ(slot.dust, 1.0f);
    // Fully visible: its line plays, once.
    EXPECT_EQ(LastScript(), "wait StartDialogue(\"2O8A805PF1\", 1)");
    FinishActions();
    // Further brushing over a print already at 1.0 must not start the line again.
    Frame(print + Vector2(10, 0), true);
    EXPECT_FALSE(gActionManager.IsActionPlaying());

    mKit->PutDownBrush();
    mKit->OnTapeButtonPressed();
    mKit->OnFingerprintPressed(0);
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::TapeWithPrint);
    EXPECT_EQ(mKit->GetTapePrintIndex(), 0);
}

// The last print collected gives its item, flag and score and closes the kit.
TEST_F(FingerprintScreenTest, CollectingThePrintGrantsItAndClosesTheKit)
{
    // The hand mirror has a single print, so collecting it completes the object, and the kit
    // closes without a line having to end first.
    Show("HAND_MIRROR");
    DustFully(0);
    Collect(0);
    EXPECT_TRUE(gInventoryManager.HasInventoryItem("ASHCOMBES_FINGERPRINT"));
    EXPECT_TRUE(gGameProgress.GetFlag("GotMirrorAshcombePrint"));
    EXPECT_FALSE(mKit->IsActive());

    // On a later visit the print counts as collected but must be dusted again; lifting it
    // again only says so.
    Show("HAND_MIRROR");
    EXPECT_EQ(mKit->GetCollectedCount(), 1);
    EXPECT_FLOAT_EQ(mKit->GetPrintSlot(0).dust, 0.0f);
    DustFully(0);
    Collect(0);
    EXPECT_EQ(LastScript(), "wait StartDialogue(\"2FL8S27SG1\", 1)");
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::NoTool);
    EXPECT_TRUE(mKit->IsActive());
}

// Three prints collected in any order play the collection lines in list order.
TEST_F(FingerprintScreenTest, CollectionLinesFollowTheCountNotTheSlot)
{
    gGameProgress.SetTimeblock(Timeblock("312P"));
    Show("BLOODLINE_MANUSCRIPT");
    const char* expected[] = { "1077H59292", "1077H59293", "1077H59294" };
    // The slot order differs from the order of the lines on purpose: slot 2 is collected first but
    // must play the first line, 1077H59292, because the line is chosen by how many prints have
    // been collected.
    const int order[] = { 2, 0, 1 };
    for(int i = 0; i < 3; ++i)
    {
        DustFully(order[i]);
        Collect(order[i]);
        EXPECT_EQ(LastScript(), std::string("wait StartDialogue(\"") + expected[i] + "\", 1)") << i;
        // The kit goes on (or closes) when the line ends.
        FinishActions();
        // After the first and second prints the kit stays open for the rest, and after the third
        // it closes.
        EXPECT_EQ(mKit->IsActive(), i < 2) << i;
    }
    EXPECT_TRUE(gGameProgress.GetFlag("GotMTulleyPrint"));
    EXPECT_TRUE(gGameProgress.GetFlag("GotMSorrelPrint"));
    EXPECT_TRUE(gInventoryManager.HasInventoryItem("UNKNOWN_PRINT_3"));
}

TEST_F(FingerprintScreenTest, NadiaSetsHerOwnFlag)
{
    for(const char* ego : { "nadia", "Rowan" })
    {
        // Fresh progress for each ego, since the flag set in the first round would otherwise still
        // be there in the second. Each round expects exactly one of the two flags.
        gGameProgress = GameProgress();
        SceneTestAccess::SetEgoName(ego);
        Show("WATER_BOTTLE_ON_MOPED");
        DustFully(0);
        Collect(0);
        FinishActions();
        const bool nadia = std::string(ego) == "nadia";
        EXPECT_EQ(gGameProgress.GetFlag("GotWaterBottleIlsaPrintNadia"), nadia) << ego;
        EXPECT_EQ(gGameProgress.GetFlag("GotWaterBottleIlsaPrint"), !nadia) << ego;
        mKit->Hide();
    }
}

// Brushing long enough over an object without prints says so and closes the kit.
TEST_F(FingerprintScreenTest, AnObjectWithoutPrintsIsRubbedUntilItSaysSo)
{
    Picture("FP_GLASS.BMP", 200, 300);
    // Assets are initialised again because the glass picture was written after SetUp had already
    // done so.
    InitAssets();
    Show("GLASS");
    mKit->SetToolState(FingerprintScreen::BrushWithDust);
    const Vector2 panel = Centre(mKit->GetRightPanelButton());
    // 39 held frames of 20 pixels give 780, just short of the limit. The mouse ends at +10, so the
    // next frame at -10 adds another 20 and the total of 800 sets off the line. Unlike dust, this
    // distance is not scaled by the frame time.
    Rub(panel, 39, 20.0f);
    EXPECT_FLOAT_EQ(mKit->GetRubDistance(), 780.0f);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    Frame(panel - Vector2(10, 0), true);
    EXPECT_EQ(LastScript(), "wait StartDialogue(\"1EPXH59291\", 1)");
    FinishActions();
    EXPECT_FALSE(mKit->IsActive());

    // A noun the table lacks: a black close-up on which brushing does nothing.
    Show("DOOR_HANDLE");
    mKit->SetToolState(FingerprintScreen::BrushWithDust);
    // 50 frames would make 1000 pixels, more than enough to set off the line above, yet the
    // distance stays 0. It also shows that nothing carries over from the glass.
    Rub(panel, 50, 20.0f);
    EXPECT_FLOAT_EQ(mKit->GetRubDistance(), 0.0f);
    EXPECT_TRUE(mKit->IsActive());
}

TEST_F(FingerprintScreenTest, EscapeLeavesOnlyWhileTheKitIsOnTopAndIdle)
{
    Show("HAND_MIRROR");
    // With another layer on top, the kit must ignore Escape. The 0.5 s frame afterwards is longer
    // than the 0.4 s in which the kit closes below, so a key press wrongly accepted would show.
    Layer other("OtherLayer");
    gLayerManager.PushLayer(&other);
    gFakeInput.nextKeys[SDL_SCANCODE_ESCAPE] = 1;
    Frame(Vector2(1, 1), false);
    gFakeInput.nextKeys[SDL_SCANCODE_ESCAPE] = 0;
    Frame(Vector2(1, 1), false, 0.5f);
    EXPECT_TRUE(mKit->IsActive());
    // The layer is a local object whose address the layer manager was given, so it is taken off
    // before the test ends.
    gLayerManager.PopLayer(&other);

    gFakeInput.nextKeys[SDL_SCANCODE_ESCAPE] = 1;
    Frame(Vector2(1, 1), false);
    gFakeInput.nextKeys[SDL_SCANCODE_ESCAPE] = 0;
    // Leaving is not immediate: the kit is still active right after the key press and gone after
    // two more frames of 0.2 s.
    EXPECT_TRUE(mKit->IsActive());
    Frame(Vector2(1, 1), false, 0.2f);
    Frame(Vector2(1, 1), false, 0.2f);
    EXPECT_FALSE(mKit->IsActive());
}

// The two dirty glasses ask who drank from them, told by "DirtyGlassPrint".
TEST_F(FingerprintScreenTest, TheDirtyGlassesRememberWhichWasNamed)
{
    // The value of DirtyGlassPrint before and after collecting, the item handed out, and whether
    // the kit closes. An empty item means the row does not check for one.
    struct Case
    {
        const char* noun;
        int before;
        int after;
        const char* item;
        bool closes;
    };
    // Each glass gives out its print only for two of the values. For the Penrod glass, 1 gives the
    // plain print and 3 the one labelled Varga, and both move on to 5, while 2 and 4 change
    // nothing and leave the kit open.
    const Case cases[] = {
        { "DIRTY_GLASS_PENROD", 1, 5, "PENROD_FINGERPRINT", true },
        { "DIRTY_GLASS_PENROD", 3, 5, "PENROD_FINGERPRINT_LABELED_VARGA", true },
        { "DIRTY_GLASS_PENROD", 2, 2, "", false },
        { "DIRTY_GLASS_PENROD", 4, 4, "", false },
        { "DIRTY_GLASS_VARGA", 2, 5, "VARGAS_FINGERPRINT", true },
        { "DIRTY_GLASS_VARGA", 4, 5, "VARGAS_FINGERPRINT_LABELED_PENROD", true },
        { "DIRTY_GLASS_VARGA", 5, 5, "", false },
    };
    for(const Case& c : cases)
    {
        // Clearing progress also removes the collected flags, so the same glass counts as new in
        // each row. The variable is set afterwards, or the reset would wipe it.
        gGameProgress = GameProgress();
        gInventoryManager = InventoryManager();
        gGameProgress.SetGameVariable("DirtyGlassPrint", c.before);
        Show(c.noun);
        DustFully(0);
        Collect(0);
        EXPECT_EQ(gGameProgress.GetGameVariable("DirtyGlassPrint"), c.after) << c.noun << " " << c.before;
        EXPECT_EQ(mKit->IsActive(), !c.closes) << c.noun << " " << c.before;
        EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::NoTool);
        if(c.item[0] != '\0')
        {
            EXPECT_TRUE(gInventoryManager.HasInventoryItem(c.item)) << c.noun << " " << c.before;
        }
        // Some rows leave the kit open, so it is closed here before the next Show.
        mKit->Hide();
    }

    // Holding Varga's suitcase print, the Penrod glass is named at once after its line.
    gGameProgress = GameProgress();
    gInventoryManager = InventoryManager();
    gGameProgress.mGameFlags.Set("GotSuitcaseVargaPrint");
    Show("DIRTY_GLASS_PENROD");
    DustFully(0);
    Collect(0);
    // The variable changes as soon as the print is collected, while the item is checked only once
    // the line has been ended.
    EXPECT_EQ(gGameProgress.GetGameVariable("DirtyGlassPrint"), 2);
    EXPECT_EQ(LastScript(), "wait StartDialogue(\"1EK4259NS1\", 1)");
    FinishActions();
    EXPECT_TRUE(gInventoryManager.HasInventoryItem("PENROD_FINGERPRINT"));
    EXPECT_FALSE(mKit->IsActive());
}

// The tools answer real clicks routed through the canvases.
TEST_F(FingerprintScreenTest, ClicksReachTheTools)
{
    Show("HAND_MIRROR");
    // A click takes three frames, with the button up, down and up again, so the canvases see both
    // changes of the button. Frame updates only the input and the scene here, so the canvases are
    // given the mouse explicitly after each one.
    auto click = [this](const Vector2& point) {
        Frame(point, false);
        UICanvas::UpdateMouseInput();
        Frame(point, true);
        UICanvas::UpdateMouseInput();
        Frame(point, false);
        UICanvas::UpdateMouseInput();
    };
    // The cloth lies over the brush's left end: the brush is taken by its right end.
    click(Centre(mKit->GetBrushImage()) - Vector2(4, 0));
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::NoTool);
    click(Centre(mKit->GetBrushImage()) + Vector2(7, 0));
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::Brush);
    click(Centre(mKit->GetDustButton()));
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::BrushWithDust);
    // Dusting the print, then lifting it with tape and putting the tape on the cloth.
    Rub(Centre(mKit->GetPrintSlot(0).image), 60, 20.0f);
    FinishActions();
    // The first click on the tape puts the dusty brush away and the second takes the tape, as in
    // the table of tool changes.
    click(Centre(mKit->GetTapeButton()));
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::NoTool);
    click(Centre(mKit->GetTapeButton()));
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::Tape);
    click(Centre(mKit->GetPrintSlot(0).image));
    EXPECT_EQ(mKit->GetToolState(), FingerprintScreen::TapeWithPrint);
    click(Centre(mKit->GetClothButton()) - Vector2(30, 0));
    FinishActions();
    EXPECT_TRUE(gInventoryManager.HasInventoryItem("ASHCOMBES_FINGERPRINT"));
    EXPECT_FALSE(mKit->IsActive());
}

// Without Varga's suitcase print, the first dirty glass asks whose it is on the topic bar of
// the glass's owner-to-be; the answer names the print right or wrong.
TEST_F(FingerprintScreenTest, TheFirstDirtyGlassAsksWhoseItIs)
{
    Picture("ICON.BMP", 8, 4);
    // The question is answered on the action bar, so the test supplies its own verbs and actions:
    // two topics to choose from and a cancel button, offered for the noun CROW.
    mFolder.Write("Assets/VERBS.TXT", VerbsWriter()
                                          .Icon("CANCEL", { "up = ICON" })
                                          .Icon("T_PENROD", { "up = ICON", "type = topic" })
                                          .Icon("T_VARGA", { "up = ICON", "type = topic" })
                                          .Text());
    mFolder.Write("Assets/GLASSES_ALL.NVC", NvcWriter()
                                                .Action("CROW", "T_PENROD", "ALL")
                                                .Action("CROW", "T_VARGA", "ALL")
                                                .Action("CROW", "CANCEL", "ALL")
                                                .Text());
    InitAssets();
    {
        StdoutCapture quiet;
        // The verb manager is rebuilt after the new files are in place so that it reads the
        // topics. The action manager then gets its bar and the action set that offers them.
        gVerbManager = VerbManager();
        gVerbManager.Init();
        // The verb bar.
        gActionManager.Init();
        gActionManager.AddActionSet("GLASSES_ALL.NVC");
    }
    struct Case
    {
        const char* topic;
        int named;
        const char* item;
    };
    // Naming the right owner stores 2 and gives the plain print, and naming the other stores 4 and
    // gives the mislabelled one. These are the values the Varga glass acts on in the test above.
    const Case cases[] = { { "T_PENROD", 2, "PENROD_FINGERPRINT" }, { "T_VARGA", 4, "PENROD_FINGERPRINT_LABELED_VARGA" } };
    for(const Case& c : cases)
    {
        gGameProgress = GameProgress();
        gInventoryManager = InventoryManager();
        Show("DIRTY_GLASS_PENROD");
        DustFully(0);
        Collect(0);
        FinishActions();
        // The bar appears only after the question's line has been ended, hence FinishActions
        // first. The test stops here if it does not show, as the buttons are read next.
        ASSERT_TRUE(gActionManager.IsActionBarShowing()) << c.topic;
        UIButton* answer = nullptr;
        for(const ActionBar::ActionButton& button : gActionManager.GetActionBar()->GetButtons())
        {
            if(button.mVerb == c.topic)
            {
                answer = button.mButton;
            }
        }
        ASSERT_NE(answer, nullptr) << c.topic;
        {
            StdoutCapture quiet;
            answer->Press();
        }
        // The variable and the item are in place as soon as the answer is pressed, but the kit
        // closes only when the closing line, the same for both answers, has ended.
        EXPECT_EQ(gGameProgress.GetGameVariable("DirtyGlassPrint"), c.named) << c.topic;
        EXPECT_TRUE(gInventoryManager.HasInventoryItem(c.item)) << c.topic;
        EXPECT_EQ(LastScript(), "wait StartDialogue(\"1EK0259292\", 1)");
        FinishActions();
        EXPECT_FALSE(mKit->IsActive()) << c.topic;
        gActionManager.HideActionBar(false);
    }
    // The verb manager is global and TearDown in this fixture does not reset it, so the test's
    // topics are cleared here.
    gVerbManager = VerbManager();
}

// Every part of the kit the player can point at says what it is in a tooltip of its own.
TEST_F(FingerprintScreenTest, EveryToolHasItsOwnTooltip)
{
    const struct { const char* what; UIButton* button; } parts[] = {
        { "exit", mKit->GetExitButton() }, { "brush", mKit->GetBrushButton() }, { "dust", mKit->GetDustButton() },
        { "tape", mKit->GetTapeButton() }, { "cloth", mKit->GetClothButton() }, { "object", mKit->GetRightPanelButton() },
    };
    std::vector<std::string> keys;
    for(const auto& part : parts)
    {
        ASSERT_NE(part.button, nullptr) << part.what;
        const std::string& key = part.button->GetTooltipText();
        EXPECT_FALSE(key.empty()) << part.what << " has no tooltip";
        // Each key is compared with those of the parts before it, which covers every pair once:
        // the cloth, for example, is checked against exit, brush, dust and tape.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << part.what << " shares the tooltip " << key;
        keys.push_back(key);
    }
}
