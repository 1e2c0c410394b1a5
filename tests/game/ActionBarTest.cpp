/*
 * Drives the verb bar through a real action manager, scene manager and input manager, with the
 * keyboard and mouse replaced by plain variables. Most tests show a bar for a noun, read back its
 * buttons as names and left edges, then press one or run frames and check which callback ran.
 * Input reaches the bar only after an input update, so a test first changes the fake state and
 * then calls that update or a whole frame. The bar lives as long as the scene manager's actors, so
 * the fixture makes a new one for each test and checks that shutdown takes it away.
 */
#include "ActionTestSupport.h"

#include <algorithm>

#include <SDL.h>

#include "ActionBar.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "RectTransform.h"
#include "SceneManager.h"
#include "SheepManager.h"
#include "UIButton.h"
#include "Window.h"

namespace
{
    // Pointer position in window coordinates with y growing downwards, as the platform callback
    // hands it out.
    struct FakeMouse
    {
        int x = 0;
        int y = 0;
    };

    // The fake devices are static members because the platform callbacks are lambdas without
    // captures and can reach nothing that belongs to one test object.
    class ActionBarTest : public ActionTest
    {
    protected:
        static inline FakeMouse sMouse;
        // The key state that the input manager reads. Init receives a pointer to its data, so
        // after that it may be overwritten in place but never resized.
        static inline std::vector<uint8_t> sKeys;
        // What the keyboard holds at the next frame's event pump.
        static inline std::vector<uint8_t> sNextKeys;

        void SetUp() override
        {
            gSceneManager.Shutdown();
            ActionTest::SetUp();
            mSavedResolution = Window::GetResolution();
            // A fixed window size makes the placement numbers predictable: the middle is 400, 300
            // and the right edge is 800. It is set before the bar exists and put back in TearDown,
            // since the resolution is global.
            Window::SetResolution({ 800, 600 });
            sMouse = FakeMouse();
            sKeys.assign(SDL_NUM_SCANCODES, 0);
            sNextKeys.assign(SDL_NUM_SCANCODES, 0);
            // The first callback is the event pump. It copies the next keys over the current ones,
            // so a key set by a test shows up at the following update and not before. Both arrays
            // have SDL_NUM_SCANCODES entries, which keeps the copy in range. Mouse movement is
            // reported as zero and no mouse button is ever down, so tests press buttons by calling
            // Press.
            static const InputManager::Platform platform = {
                [] { std::copy(sNextKeys.begin(), sNextKeys.end(), sKeys.begin()); },
                [](int* x, int* y) -> uint32_t { if(x) { *x = sMouse.x; } if(y) { *y = sMouse.y; } return 0; },
                [](int* x, int* y) -> uint32_t { if(x) { *x = 0; } if(y) { *y = 0; } return 0; },
                [](bool) { },
                [](int, int) { },
                [](bool) { },
            };
            gInputManager.Init(sKeys.data(), static_cast<int>(sKeys.size()), platform);
            gInputManager.UnlockMouse();
            gInputManager.Update();
            gActionManager.Init();
            // Init makes the bar, so the pointer can only be fetched after it, and it must not be
            // used once the scene manager has shut down.
            mBar = gActionManager.GetActionBar();
            ASSERT_NE(mBar, nullptr);
        }

        void TearDown() override
        {
            gSheepManager.vm.StopExecution("SceneLayer");
            gInventoryManager.SetActiveInventoryItem("Rowan", "");
            gSceneManager.Shutdown();
            // The manager must not keep a pointer to a bar that went away with the scene's actors.
            EXPECT_EQ(gActionManager.GetActionBar(), nullptr);
            gInputManager.Update();
            Window::SetResolution(mSavedResolution);
            ActionTest::TearDown();
        }

        // One frame: input, then every actor's update.
        void Frame()
        {
            gInputManager.Update();
            gSceneManager.Update(0.1f);
        }

        // Pointer in bottom-left window coordinates.
        void MoveMouse(float x, float y)
        {
            sMouse.x = static_cast<int>(x);
            // Flips y, as the fake mouse counts from the top: in a window 600 high, y 200 from the
            // bottom becomes 400. The new position is not seen until the next input update.
            sMouse.y = static_cast<int>(Window::GetResolution().height - y);
        }

        // The fixture owns the action. Each one has its own allocation, so pointers handed out
        // earlier stay valid when the vector grows, and they last until the test ends.
        const Action* MakeAction(const std::string& noun, const std::string& verb)
        {
            mActions.push_back(std::make_unique<Action>());
            mActions.back()->noun = noun;
            mActions.back()->verb = verb;
            mActions.back()->caseLabel = "ALL";
            return mActions.back().get();
        }

        // Verbs in display order from left to right; the held item and cancel buttons appear as
        // INV and CANCEL.
        std::vector<std::string> Names() const
        {
            std::vector<std::string> names;
            for(const ActionBar::ActionButton& button : mBar->GetButtons()) { names.push_back(button.mVerb); }
            return names;
        }

        std::vector<float> Lefts() const
        {
            std::vector<float> lefts;
            for(const ActionBar::ActionButton& button : mBar->GetButtons())
            {
                lefts.push_back(button.mButton->GetRectTransform()->GetAnchoredPosition().x);
            }
            return lefts;
        }

        // Returns null when the bar has no such button. Buttons are reused between shows, so look
        // one up again after each show and don't keep the pointer.
        UIButton* Button(const std::string& name) const
        {
            const int index = mBar->GetVerbIndex(name);
            return index >= 0 ? mBar->GetButtons()[index].mButton : nullptr;
        }

        // Leaving out the callbacks passes empty ones, which makes the bar fall back on its own
        // behaviour. The list of pointers is a local, but the actions it points to belong to the
        // fixture.
        void ShowVerbs(const std::string& noun, const std::vector<std::string>& verbs,
                       const std::function<void(const Action*)>& select = nullptr,
                       const std::function<void()>& cancel = nullptr, bool center = false)
        {
            std::vector<const Action*> actions;
            for(const std::string& verb : verbs) { actions.push_back(MakeAction(noun, verb)); }
            mBar->Show(noun, VerbType::Verb, actions, select, cancel, center);
        }

        ActionBar* mBar = nullptr;
        std::vector<std::unique_ptr<Action>> mActions;
        Window::Resolution mSavedResolution;
    };
}

// The plain comparison puts capitals before small letters, so "look" lands after "TALK" and counts
// as a separate button from "LOOK".
TEST_F(ActionBarTest, ButtonsAreSortedWithInspectFirstThenHeldItemAndCancel)
{
    gInventoryManager.SetActiveInventoryItem("Rowan", "KEY");
    ShowVerbs("DOOR", { "TALK", "INSPECT", "LOOK", "INSPECT_UNDO", "look" });
    EXPECT_TRUE(mBar->IsShowing());
    EXPECT_EQ(Names(), (std::vector<std::string> { "INSPECT", "INSPECT_UNDO", "LOOK", "TALK", "look", "INV", "CANCEL" }));
    // Square buttons side by side: icons are 8 wide, the held key's 16.
    EXPECT_EQ(Lefts(), (std::vector<float> { 0, 8, 16, 24, 32, 40, 56 }));
    // The holder is exactly as wide as its row: CANCEL starts at 56 and is 8 wide, which gives 64.
    EXPECT_FLOAT_EQ(mBar->GetButtonHolder()->GetSizeDelta().x, 64.0f);
    // The tooltip of the INV button comes from the item held, not from the button's own name.
    EXPECT_EQ(Button("INV")->GetTooltipText(), "v_KEY");
    EXPECT_EQ(Button("LOOK")->GetTooltipText(), "v_LOOK");
    EXPECT_EQ(Button("CANCEL")->GetTooltipText(), "v_t_cancel");
    EXPECT_EQ(Button("LOOK")->GetOwner()->GetName(), "LOOK");
}

// The bar must be hidden before the callback runs, so that a callback sees a finished bar. The
// flag starts as true so that a callback that never ran would fail the check too.
TEST_F(ActionBarTest, PressingAVerbHidesTheBarThenSelects)
{
    std::vector<std::string> selected;
    bool showingWhenSelected = true;
    ShowVerbs("DOOR", { "LOOK", "OPEN" }, [&](const Action* action) {
        selected.push_back(action->verb);
        showingWhenSelected = mBar->IsShowing();
    });
    Button("OPEN")->Press();
    EXPECT_EQ(selected, std::vector<std::string> { "OPEN" });
    EXPECT_FALSE(showingWhenSelected);
    EXPECT_FALSE(mBar->IsShowing());
    EXPECT_EQ(mBar->GetVerbIndex("OPEN"), -1);
}

// The set lists OPEN before LOOK, yet the bar shows them sorted. With no select callback the press
// goes to the action manager, and the last action tells which entry it started.
TEST_F(ActionBarTest, WithoutASelectCallbackThePressStartsTheAction)
{
    AddSet("X_ALL.NVC", NvcWriter().Scripted("DOOR", "OPEN", "ALL", "").Action("DOOR", "LOOK", "ALL"));
    StdoutCapture quiet;
    gActionManager.ShowActionBar("DOOR", false, nullptr);
    EXPECT_TRUE(gActionManager.IsActionBarShowing());
    EXPECT_EQ(Names(), (std::vector<std::string> { "LOOK", "OPEN", "CANCEL" }));
    Button("LOOK")->Press();
    EXPECT_FALSE(gActionManager.IsActionBarShowing());
    ASSERT_NE(gActionManager.GetLastAction(), nullptr);
    EXPECT_EQ(gActionManager.GetLastAction()->verb, "LOOK");
}

TEST_F(ActionBarTest, CancelRunsTheCancelCallbackOnceOrTheNounsCancelAction)
{
    int cancels = 0;
    ShowVerbs("DOOR", { "LOOK" }, nullptr, [&cancels] { ++cancels; });
    Button("CANCEL")->Press();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(mBar->IsShowing());
    // Hiding a bar that is already hidden must not report a second cancel.
    mBar->Hide(true);
    EXPECT_EQ(cancels, 1);

    // A CANCEL action shows no button of its own; the CANCEL button runs it instead.
    std::vector<std::string> selected;
    mBar->Show("GABE", VerbType::Topic, { MakeAction("GABE", "T_WEATHER"), MakeAction("GABE", "CANCEL") },
               [&selected](const Action* action) { selected.push_back(action->verb); }, [&cancels] { ++cancels; }, false);
    EXPECT_EQ(Names(), (std::vector<std::string> { "T_WEATHER", "CANCEL" }));
    StdoutCapture quiet;
    Button("CANCEL")->Press();
    // The noun's own CANCEL action takes the place of both callbacks: the count stays at 1 from
    // the first half and nothing is selected.
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(mBar->IsShowing());
    EXPECT_TRUE(selected.empty());
    ASSERT_NE(gActionManager.GetLastAction(), nullptr);
    EXPECT_EQ(gActionManager.GetLastAction()->verb, "CANCEL");
}

// The press looks up the action for the held item in the loaded sets, not in the list given to
// Show, which holds only LOOK here. That is why the target DUSTED can come back.
TEST_F(ActionBarTest, HeldItemButton)
{
    AddSet("X_ALL.NVC", NvcWriter().Action("DOOR", "FINGERPRINT_KIT", "ALL", { "Target = DUSTED" }));
    std::vector<const Action*> selected;
    auto select = [&selected](const Action* action) { selected.push_back(action); };

    gInventoryManager.SetActiveInventoryItem("Rowan", "FINGERPRINT_KIT_NADIAS");
    ShowVerbs("DOOR", { "LOOK" }, select);
    ASSERT_NE(Button("INV"), nullptr);
    // The item FINGERPRINT_KIT_NADIAS acts as the verb FINGERPRINT_KIT, for the tooltip as well as
    // for the action found.
    EXPECT_EQ(Button("INV")->GetTooltipText(), "v_FINGERPRINT_KIT");
    EXPECT_FLOAT_EQ(Button("INV")->GetRectTransform()->GetSizeDelta().x, 16.0f);
    Button("INV")->Press();
    ASSERT_EQ(selected.size(), 1u);
    ASSERT_NE(selected[0], nullptr);
    EXPECT_EQ(selected[0]->target, "DUSTED");

    // No action for the held item: the press hands on null.
    gInventoryManager.SetActiveInventoryItem("Rowan", "KEY");
    ShowVerbs("DOOR", { "LOOK" }, select);
    Button("INV")->Press();
    ASSERT_EQ(selected.size(), 2u);
    // A select callback must therefore be ready for a null action.
    EXPECT_EQ(selected[1], nullptr);

    // Clicking the held item itself shows no INV button.
    ShowVerbs("key", { "LOOK" }, select);
    EXPECT_EQ(Names(), (std::vector<std::string> { "LOOK", "CANCEL" }));

    // A held item that the verb table does not list and that has no action on the noun
    // would be a default-icon button doing nothing: there is none. With an action it shows.
    gInventoryManager.SetActiveInventoryItem("Rowan", "COMPASSES");
    ShowVerbs("DOOR", { "LOOK" }, select);
    EXPECT_EQ(Names(), (std::vector<std::string> { "LOOK", "CANCEL" }));
    AddSet("Y_ALL.NVC", NvcWriter().Action("DOOR", "COMPASSES", "ALL", { "Target = MEASURED" }));
    ShowVerbs("DOOR", { "LOOK" }, select);
    ASSERT_NE(Button("INV"), nullptr);
    Button("INV")->Press();
    ASSERT_EQ(selected.size(), 3u);
    ASSERT_NE(selected[2], nullptr);
    EXPECT_EQ(selected[2]->target, "MEASURED");
}

TEST_F(ActionBarTest, WithoutCancelAllowedThereIsNoCancelButton)
{
    int cancels = 0;
    // The flag is read while the bar is being shown. Setting it back straight afterwards does not
    // bring the button back, and it keeps the bar ready for later shows.
    mBar->mAllowCancel = false;
    ShowVerbs("DOOR", { "LOOK" }, nullptr, [&cancels] { ++cancels; });
    mBar->mAllowCancel = true;
    EXPECT_EQ(Names(), std::vector<std::string> { "LOOK" });
    // A click beside the bar still cancels a dismissable bar.
    mBar->GetComponent<UIButton>()->Press();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(mBar->IsShowing());
}

// The first show puts the row in the middle of the window. A later show without centring leaves it
// where it was last put, so a moved bar stays moved.
TEST_F(ActionBarTest, PlacementOnTheWindow)
{
    ShowVerbs("DOOR", { "LOOK", "OPEN" });
    EXPECT_EQ(mBar->GetButtonHolder()->GetAnchoredPosition(), Vector2(400.0f, 300.0f));
    mBar->GetButtonHolder()->SetAnchoredPosition(Vector2(100.0f, 120.0f));
    ShowVerbs("DOOR", { "LOOK" });
    EXPECT_EQ(mBar->GetButtonHolder()->GetAnchoredPosition(), Vector2(100.0f, 120.0f));

    // Centred on a pointer at the right edge, the row is pushed back inside the window.
    MoveMouse(798.0f, 200.0f);
    gInputManager.Update();
    ShowVerbs("DOOR", { "LOOK", "OPEN", "TALK" }, nullptr, nullptr, true);
    // Three verbs and CANCEL make a row 32 wide. Centred on 798 it would reach from 782 to 814, so
    // it is moved left to span 768 to 800. The 0.01 allows for rounding.
    const Rect rect = mBar->GetButtonHolder()->GetWorldRect(true);
    EXPECT_LE(rect.x + rect.width, 800.0f + 0.01f);
    EXPECT_GE(rect.x, 800.0f - 32.0f - 0.01f);
}

TEST_F(ActionBarTest, KeysDismissUnlessEscapeOrModal)
{
    int cancels = 0;
    ShowVerbs("DOOR", { "LOOK" }, nullptr, [&cancels] { ++cancels; });
    Frame();
    EXPECT_TRUE(mBar->IsShowing());

    // Escape belongs to the scene camera.
    sNextKeys[SDL_SCANCODE_ESCAPE] = 1;
    Frame();
    EXPECT_TRUE(mBar->IsShowing());
    sNextKeys[SDL_SCANCODE_ESCAPE] = 0;
    Frame();

    mBar->mAllowDismiss = false;
    sNextKeys[SDL_SCANCODE_A] = 1;
    Frame();
    EXPECT_TRUE(mBar->IsShowing());
    // With dismissal off, a key, a direct Dismiss and a click beside the bar are all ignored.
    mBar->Dismiss();
    mBar->GetComponent<UIButton>()->Press();
    EXPECT_TRUE(mBar->IsShowing());
    // A modal bar also stays while an action plays.
    gActionManager.StartManualAction();
    Frame();
    EXPECT_TRUE(mBar->IsShowing());
    EXPECT_EQ(cancels, 0);

    // Now the playing action closes the bar. The count stays at 0 because a bar closed this way
    // does not run the cancel callback.
    mBar->mAllowDismiss = true;
    Frame();
    EXPECT_FALSE(mBar->IsShowing());
    EXPECT_EQ(cancels, 0);
    // The manual action has to end first, or the next bar would be closed by it in the next frame.
    gActionManager.FinishManualAction();

    ShowVerbs("DOOR", { "LOOK" }, nullptr, [&cancels] { ++cancels; });
    // A has been held since earlier, so it is released and B is pressed to give the bar a fresh
    // key press. B then stays down for one more frame, which must not cancel again.
    sNextKeys[SDL_SCANCODE_A] = 0;
    Frame();
    sNextKeys[SDL_SCANCODE_B] = 1;
    Frame();
    EXPECT_FALSE(mBar->IsShowing());
    EXPECT_EQ(cancels, 1);
    Frame();
    EXPECT_EQ(cancels, 1);
}

// Lookups by verb ignore case. Removing a button closes the gap, so LOOK moves from 8 to 0, and
// removing an unknown verb changes nothing.
TEST_F(ActionBarTest, EditingTheShownButtons)
{
    ShowVerbs("DOOR", { "INSPECT", "LOOK" });
    EXPECT_EQ(mBar->GetVerbIndex("look"), 1);
    EXPECT_TRUE(mBar->HasVerb("inspect"));
    mBar->RemoveVerb("INSPECT");
    EXPECT_EQ(Names(), (std::vector<std::string> { "LOOK", "CANCEL" }));
    EXPECT_EQ(Lefts(), (std::vector<float> { 0, 8 }));
    mBar->RemoveVerb("NOTHING");
    EXPECT_EQ(Names().size(), 2u);

    int front = 0;
    mBar->AddVerbToFront("INSPECT_UNDO", [&front] { ++front; });
    EXPECT_EQ(Names(), (std::vector<std::string> { "INSPECT_UNDO", "LOOK", "CANCEL" }));
    mBar->SetVerbEnabled("inspect_undo", false);
    EXPECT_FALSE(Button("INSPECT_UNDO")->CanInteract());
    // A disabled button swallows the press: its callback does not run and the bar stays up. Once
    // enabled, the same press runs the callback and hides the bar.
    Button("INSPECT_UNDO")->Press();
    EXPECT_EQ(front, 0);
    mBar->SetVerbEnabled("INSPECT_UNDO", true);
    Button("INSPECT_UNDO")->Press();
    EXPECT_EQ(front, 1);
    EXPECT_FALSE(mBar->IsShowing());
    EXPECT_EQ(mBar->GetVerbIndex("LOOK"), -1);

    // With the held item shown, a verb added to the back lands before INV and CANCEL.
    gInventoryManager.SetActiveInventoryItem("Rowan", "KEY");
    ShowVerbs("DOOR", { "LOOK" });
    mBar->AddVerbToBack("OPEN", [] { });
    EXPECT_EQ(Names(), (std::vector<std::string> { "LOOK", "OPEN", "INV", "CANCEL" }));
    EXPECT_EQ(Lefts(), (std::vector<float> { 0, 8, 16, 32 }));
    // An index past the end is pulled back to the end, which here is even behind CANCEL.
    mBar->AddVerbAtIndex("TALK", 99, [] { });
    EXPECT_EQ(Names().back(), "TALK");
}

// The first show needs four buttons with CANCEL, and the later ones need two and four. The actor
// count staying the same proves that spare buttons are kept and used again.
TEST_F(ActionBarTest, ButtonsArePooled)
{
    ShowVerbs("DOOR", { "INSPECT", "LOOK", "OPEN" });
    const size_t actors = gSceneManager.GetActors().size();
    ShowVerbs("DOOR", { "LOOK" });
    ShowVerbs("DOOR", { "TALK", "OPEN", "LOOK" });
    EXPECT_EQ(gSceneManager.GetActors().size(), actors);
    mBar->Hide(false);
    EXPECT_FALSE(mBar->IsShowing());
    EXPECT_TRUE(mBar->GetButtons().empty());
}

// Only verbs of the topic type are offered, so LOOK is left out although it belongs to the same
// noun.
TEST_F(ActionBarTest, TopicBarOffersTopicsAndTheNounsCancel)
{
    AddSet("X_ALL.NVC", NvcWriter()
        .Action("GABE", "T_WEATHER", "ALL")
        .Action("GABE", "T_MURDER", "ALL")
        .Action("GABE", "CANCEL", "ALL")
        .Action("GABE", "LOOK", "ALL"));
    gActionManager.ShowTopicBar("GABE", false, nullptr);
    EXPECT_TRUE(gActionManager.IsActionBarShowing());
    EXPECT_EQ(Names(), (std::vector<std::string> { "T_MURDER", "T_WEATHER", "CANCEL" }));
    gActionManager.HideActionBar(false);
    EXPECT_FALSE(gActionManager.IsActionBarShowing());

    // Nothing to talk about: no bar, the conversation ends instead.
    LogStreamsToStdout logs({ "Actions" });
    StdoutCapture capture;
    gActionManager.ShowTopicBar("MOSELY", false, nullptr);
    EXPECT_FALSE(gActionManager.IsActionBarShowing());
    EXPECT_NE(capture.Stop().find("CodeCallEndConv$"), std::string::npos);
}
