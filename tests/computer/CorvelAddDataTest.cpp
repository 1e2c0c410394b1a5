/*
 * Drives the computer's scanner from its main button to the filed and named item, with the test
 * standing in for the player and the scripts. ChooseItem presses the button, waits for the
 * inventory, sets "CvlScanner" and closes the inventory again; each test then checks what the
 * scanner made of that value. The value is one more than the index of the file it adds, so 3 files
 * index 2. Time passes only through Run and the scene manager's updates, so the waits decide which
 * stage a check sees.
 */
#include <string>

#include "Corvel.h"
#include "CorvelAddData.h"
#include "CorvelDeskTestSupport.h"
#include "CorvelFakeInputPopup.h"
#include "CorvelFiles.h"
#include "InventoryManager.h"
#include "SceneTestAccess.h"
#include "Timers.h"
#include "UIButton.h"
#include "UILabel.h"

namespace
{
    class CorvelAddDataTest : public CorvelDeskTest
    {
    protected:
        void SetUp() override
        {
            CorvelDeskTest::SetUp();
            gInventoryManager = InventoryManager();
            // A time at which the scanner works; on day 2 at 7 it refuses, as the first test
            // shows.
            gGameProgress.SetTimeblock(Timeblock(1, 10));
            mCorvel = new Corvel();
            mCorvel->Show();
            SceneTestAccess::SetEgoName("Gabriel");
        }

        void TearDown() override
        {
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
            CorvelDeskTest::TearDown();
        }

        CorvelAddData& AddData() { return mCorvel->GetAddData(); }

        // The scanner asks, the inventory opens; then the scripts leave "CvlScanner" at
        // value and the player closes the inventory.
        std::string ChooseItem(int value)
        {
            StdoutCapture capture;
            mCorvel->GetMainButton("ADDATA")->Press();
            EXPECT_TRUE(AddData().GetWindow()->IsActive());
            EXPECT_EQ(AddData().GetLabel()->GetText(), "Waiting for input");
            // A timer of -1 means that the label does not blink; it blinks only while an item is
            // scanned.
            EXPECT_EQ(AddData().GetBlinkTimer(), -1.0f);
            Run(2.1f);
            EXPECT_FALSE(AddData().GetWindow()->IsActive());
            EXPECT_TRUE(AddData().mWaitingForItem);
            EXPECT_TRUE(gGameProgress.GetFlag("UsingScanner"));
            // Expected to be 0 even when an earlier pass left another value, so an old choice
            // cannot count as the new one.
            EXPECT_EQ(gGameProgress.GetGameVariable("CvlScanner"), 0);
            EXPECT_TRUE(gInventoryManager.IsInventoryShowing());
            // The scanner waits while the inventory shows.
            Run(1.0f);
            EXPECT_TRUE(AddData().mWaitingForItem);
            // Set while the inventory is still open, because the scanner reads the value in the
            // first update after it closes.
            gGameProgress.SetGameVariable("CvlScanner", value);
            gInventoryManager.HideInventory();
            gSceneManager.Update(0.1f);
            EXPECT_FALSE(AddData().mWaitingForItem);
            EXPECT_FALSE(gGameProgress.GetFlag("UsingScanner"));
            // The output since the button press, where a test can look for the dialogue that was
            // started.
            return capture.Stop();
        }

        Corvel* mCorvel = nullptr;
    };
}

TEST_F(CorvelAddDataTest, OnTheMorningOfDayTwoTheScannerRefuses)
{
    gGameProgress.SetTimeblock(Timeblock(2, 7));
    StdoutCapture capture;
    mCorvel->GetMainButton("ADDATA")->Press();
    // The refusal is an action, and its text in the output is the evidence that it started.
    EXPECT_NE(capture.Stop().find("wait StartDialogue(\"0264G2ZPF1\", 2)"), std::string::npos);
    EXPECT_FALSE(AddData().GetWindow()->IsActive());
    EXPECT_FALSE(gGameProgress.GetFlag("UsingScanner"));
}

TEST_F(CorvelAddDataTest, NoUsableItemAborts)
{
    // None of these names a file: 0 is the value the scanner starts from, and the others lie
    // outside the values it accepts.
    for(int value : { 0, 42, 1000, -3 })
    {
        SCOPED_TRACE(value);
        ChooseItem(value);
        EXPECT_TRUE(AddData().GetWindow()->IsActive());
        EXPECT_EQ(AddData().GetLabel()->GetText(), "Input aborted");
        EXPECT_EQ(AddData().GetBlinkTimer(), -1.0f);
        Run(2.1f);
        EXPECT_FALSE(AddData().GetWindow()->IsActive());
        EXPECT_FALSE(AddData().GetInputPopup()->IsActive());
        // Looks through the whole catalogue, so that a bad value filed under some other index
        // would be noticed too.
        for(size_t id = 0; id < CorvelFiles::kFileCount; ++id)
        {
            EXPECT_FALSE(mCorvel->GetFiles().HasFile(id));
        }
    }
}

TEST_F(CorvelAddDataTest, ANewItemIsScannedFiledAndNamed)
{
    ChooseItem(3);
    EXPECT_TRUE(AddData().GetWindow()->IsActive());
    EXPECT_EQ(AddData().GetLabel()->GetText(), "Scanning item");
    // The label blinks between the green and the normal font.
    EXPECT_EQ(AddData().GetLabel()->GetFont(), LoadFont("CVL_TEXT_14_GRN"));
    // A step past each half second: five float steps of 0.1 may fall just short of it.
    Run(0.6f);
    EXPECT_EQ(AddData().GetLabel()->GetFont(), LoadFont("CVL_TEXT_14"));
    Run(0.6f);
    EXPECT_EQ(AddData().GetLabel()->GetFont(), LoadFont("CVL_TEXT_14_GRN"));
    // Filed only when the scan ends.
    EXPECT_FALSE(mCorvel->GetFiles().HasFile(2));
    {
        // The catalogue's score events are not in this game's score table.
        StdoutCapture quiet;
        // Brings the scan to 2.1 s in all (0.6 + 0.6 + 0.9); at 1.2 s the file was not there yet.
        Run(0.9f);
    }
    EXPECT_TRUE(mCorvel->GetFiles().HasFile(2));
    EXPECT_FALSE(AddData().GetWindow()->IsActive());

    CorvelFakeInputPopup* popup = AddData().GetInputPopup();
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetHeaderLabel()->GetText(), "Input complete");
    EXPECT_EQ(popup->GetPromptLabel()->GetText(), "Name:");
    // The name appears in the input field without any key press from the test.
    Run(6.0f);
    EXPECT_EQ(popup->GetInputLabel()->GetText(), "Map photo");
    Run(2.0f);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    // Looks the file up by its name as well, after the check by index above.
    EXPECT_TRUE(mCorvel->HasFile(mCorvel->GetFiles().GetFile(2)->name));
}

TEST_F(CorvelAddDataTest, AFileAlreadyHeldOnlyGetsTheEgosRemark)
{
    // Index 0 is the file that value 1 stands for, so the scans below meet an item already held.
    mCorvel->GetFiles().AddFile(0);
    const struct
    {
        const char* ego;
        const char* dialogue;
    } cases[] = {
        { "ROWAN", "wait StartDialogue(\"02O4G2K6R1\", 1)" },
        { "Gabriel", "wait StartDialogue(\"02O4G716R1\", 1)" },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.ego);
        SceneTestAccess::SetEgoName(c.ego);
        const std::string output = ChooseItem(1);
        EXPECT_NE(output.find(c.dialogue), std::string::npos) << output;
        EXPECT_FALSE(AddData().GetWindow()->IsActive());
        EXPECT_FALSE(AddData().GetInputPopup()->IsActive());
        // Lets the remark run on a little before the action sets are emptied for the next ego.
        Run(0.5f);
        gActionManager.ClearActionSets();
    }
}

TEST_F(CorvelAddDataTest, WhileWaitingTheNoticeStillBlinks)
{
    mCorvel->GetMainButton("ADDATA")->Press();
    Run(2.1f);
    ASSERT_TRUE(AddData().mWaitingForItem);
    UILabel* notice = mCorvel->GetEmail().GetNoticeLabel();
    // The notice may be on or off after 2.1 s, so the test compares with its present state; one
    // step of 0.5 s must flip it.
    const bool before = notice->IsEnabled();
    gSceneManager.Update(0.5f);
    EXPECT_NE(notice->IsEnabled(), before);
}
