/*
 * Drives the typing pop-up through simulated time and checks what it shows, when it closes and how
 * it blocks other actions. Each test gets a fresh root canvas and a hidden pop-up; Show starts the
 * typing, and Step advances the scene so that the timers run. The tests watch three results
 * together: the pop-up's own state, the mDone count raised by the callback, and the global action
 * manager, whose manual actions must balance between start and finish.
 */
#include <string>

#include "ActionManager.h"
#include "CorvelButton.h"
#include "CorvelFakeInputPopup.h"
#include "CorvelTestSupport.h"
#include "RectTransform.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UILabel.h"

namespace
{
    class CorvelFakeInputPopupTest : public CorvelTest
    {
    protected:
        void SetUp() override
        {
            CorvelTest::SetUp();
            mRoot = new Actor("Root", TransformType::RectTransform);
            mRoot->AddComponent<UICanvas>(0);
            mPopup = new CorvelFakeInputPopup(mRoot, "Typing");
        }

        // Every pause is at most 0.5 s: one character per step of 0.5 s.
        void Step(float seconds = 0.5f)
        {
            gSceneManager.Update(seconds);
        }

        Actor* mRoot = nullptr;
        CorvelFakeInputPopup* mPopup = nullptr;
        int mDone = 0;
    };
}

TEST_F(CorvelFakeInputPopupTest, IsBuiltHiddenWithAnOKButtonThePlayerCannotUse)
{
    EXPECT_FALSE(mPopup->IsActive());
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_EQ(static_cast<RectTransform*>(mPopup->GetTransform())->GetSizeDelta(), Vector2(241.0f, 105.0f));
    EXPECT_EQ(mPopup->GetComponent<UICanvas>()->GetDrawOrder(), 2);
    EXPECT_EQ(mPopup->GetOKButton()->GetLabel()->GetText(), "Done");
    EXPECT_FALSE(mPopup->GetOKButton()->mButton->CanInteract());
    EXPECT_EQ(mPopup->GetInputLabel()->GetRectTransform()->GetAnchoredPosition(), Vector2(15.0f, -56.5f));
}

TEST_F(CorvelFakeInputPopupTest, TypesOneCharacterPerPauseThenPressesOKAndCloses)
{
    mPopup->Show("Header", "Prompt", "Map", [this] { ++mDone; });
    EXPECT_TRUE(mPopup->IsActive());
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    EXPECT_EQ(mPopup->GetHeaderLabel()->GetText(), "Header");
    EXPECT_EQ(mPopup->GetPromptLabel()->GetText(), "Prompt");
    EXPECT_EQ(mPopup->GetInputLabel()->GetText(), "");
    // The first pause lies from 0.2 up to, not including, 0.5 s, so one default Step outlasts it
    // whatever its value.
    EXPECT_GE(mPopup->GetKeyTimer(), 0.2f);
    EXPECT_LT(mPopup->GetKeyTimer(), 0.5f);

    // Clicking OK while typing does nothing.
    mPopup->GetOKButton()->Press();
    EXPECT_FALSE(mPopup->GetOKButton()->IsFlashing());

    Step();
    EXPECT_EQ(mPopup->GetInputLabel()->GetText(), "M");
    Step();
    EXPECT_EQ(mPopup->GetInputLabel()->GetText(), "Ma");
    Step();
    EXPECT_EQ(mPopup->GetInputLabel()->GetText(), "Map");
    // The whole text stands for a second.
    EXPECT_FLOAT_EQ(mPopup->GetKeyTimer(), 1.0f);
    // The timer stood at 1.0 though the last step overran its pause, so surplus time is not
    // carried over. After 0.9 s about 0.1 s remains and OK is untouched; the next 0.11 s brings
    // the total to 1.01 s and presses it.
    Step(0.9f);
    EXPECT_FALSE(mPopup->GetOKButton()->IsFlashing());
    Step(0.11f);
    EXPECT_TRUE(mPopup->GetOKButton()->IsFlashing() || !mPopup->IsActive());
    Step(0.31f);
    EXPECT_FALSE(mPopup->IsActive());
    EXPECT_EQ(mDone, 1);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_FALSE(mPopup->GetOKButton()->mButton->CanInteract());
}

TEST_F(CorvelFakeInputPopupTest, AnEmptyTextGoesStraightToOK)
{
    mPopup->Show("", "", "", [this] { ++mDone; });
    Step(0.5f);
    EXPECT_EQ(mPopup->GetTypedCount(), 0);
    // Either state passes: the flash may still run, or it may have ended and called back. The
    // one-second wait that follows a typed text is absent here, as 0.5 s is enough to reach OK.
    EXPECT_TRUE(mPopup->GetOKButton()->IsFlashing() || mDone == 1);
    Step(0.31f);
    EXPECT_EQ(mDone, 1);
    EXPECT_FALSE(mPopup->IsActive());
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}

TEST_F(CorvelFakeInputPopupTest, HoldsOneManualActionAndReleasesOnlyItsOwn)
{
    // Another owner's manual action.
    gActionManager.StartManualAction();

    mPopup->Show("H", "P", "AB", [this] { ++mDone; });
    Step();
    EXPECT_EQ(mPopup->GetInputLabel()->GetText(), "A");
    // A second Show restarts the typing and takes no second action.
    mPopup->Show("H", "P", "AB", [this] { ++mDone; });
    EXPECT_EQ(mPopup->GetTypedCount(), 0);
    EXPECT_EQ(mPopup->GetInputLabel()->GetText(), "");
    EXPECT_TRUE(mPopup->HoldsManualAction());
    // Two steps type A and B, two more cover the one-second wait, and a fifth outlasts the flash.
    // The limit of 8 keeps a pop-up that never closes from hanging the test.
    for(int i = 0; i < 8 && mPopup->IsActive(); ++i)
    {
        Step();
    }
    EXPECT_FALSE(mPopup->IsActive());
    EXPECT_EQ(mDone, 1);
    // The other owner's action is still counted.
    EXPECT_TRUE(gActionManager.IsActionPlaying());

    // A Hide of a pop-up that holds nothing gives back nothing.
    mPopup->Hide();
    mPopup->Hide();
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    gActionManager.FinishManualAction();
    EXPECT_FALSE(gActionManager.IsActionPlaying());

    // Hidden while typing: its own action is given back, once.
    gActionManager.StartManualAction();
    mPopup->Show("H", "P", "ABC", nullptr);
    mPopup->Hide();
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    gActionManager.FinishManualAction();
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}

TEST_F(CorvelFakeInputPopupTest, DestroyedWhileTypingItLeavesTheGameUnblocked)
{
    mPopup->Show("H", "P", "ABC", nullptr);
    ASSERT_TRUE(gActionManager.IsActionPlaying());
    mPopup->Destroy();
    // A zero-length update lets the scene process the destruction without giving the typing any
    // time, so the release comes from the destruction alone.
    gSceneManager.Update(0.0f);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}
