/*
 * Tests the mail screen without the rest of the desk, through its table of letters, its list of
 * arrivals, its set of read letters and the widgets that show them. Ids link these: an id arrives,
 * its row takes the subject from the table, and viewing it fills the reader and marks it read.
 * Table and read-set lookups ignore letter case, but arrivals are compared exactly. Rows, labels,
 * boxes and pictures are reused from one view to the next, so several tests check that nothing of
 * the earlier view remains. Game progress, timers and actions are shared global state.
 */
#include <string>
#include <vector>

#include "Corvel.h"
#include "CorvelButton.h"
#include "CorvelEmail.h"
#include "CorvelTestSupport.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "Scene.h"
#include "SceneTestAccess.h"
#include "Timers.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIScrollRect.h"

// "CORVELEMAIL.TXT" of the tests: three letters, the two diagrams and the egg.
inline const char* kEmailFixture =
    "[Email Files]\n"
    "Count=6\n"
    "[Email1]\n"
    "From=Hal\nTo=Rowan\nCC=Jo\nDate=Mon 1\nSubject=Hello\n"
    "Body1=First line\nBody2=<SPACE>\nBody3=Third line\n"
    "[Email2]\n"
    "From=Bea\nSubject=Second\nBody3=Only three\n"
    "[Email3]\n"
    "Subject=Third\nbody1=<space>x\nBODY2=Two\n"
    "[email4]\n"
    "Subject=Temple\n"
    "[Email5]\n"
    "Subject=Symbols\n"
    "[EMAIL6]\n"
    "Subject=Egg\n";

namespace
{
    // Holds one mail screen as a plain member, set up under two bare actors that stand in for the
    // computer and its desktop. Tests that need clean arrivals or a second screen create their own
    // CorvelEmail.
    class CorvelEmailTest : public CorvelTest
    {
    protected:
        void WriteExtraAssets() override
        {
            mFolder.Write("Assets/ECORVELEMAIL.TXT", kEmailFixture);
            WriteTexture("S_BKGND.BMP", 640, 480, Color32(0, 0, 64));
        }

        void SetUp() override
        {
            CorvelTest::SetUp();
            mParent = new Actor("Parent", TransformType::RectTransform);
            // The canvas goes on the parent, so the mail window and the desk actor below it both
            // belong to the same canvas.
            mParent->AddComponent<UICanvas>(0);
            mDesk = new Actor("Desk", TransformType::RectTransform);
            mDesk->GetTransform()->SetParent(mParent->GetTransform());
            mEmail.Init(mParent, mDesk);
        }

        void TearDown() override
        {
            // Empties the global ego name so that it does not carry over into another test.
            SceneTestAccess::SetEgoName("");
            CorvelTest::TearDown();
        }

        std::vector<std::string> RowTexts() const
        {
            std::vector<std::string> texts;
            for(UILabel* row : mEmail.GetListRows())
            {
                // Rows are kept and deactivated when the list gets shorter, so inactive ones may
                // still hold old subjects and are left out.
                if(row->GetOwner()->IsActive())
                {
                    texts.push_back(row->GetText());
                }
            }
            return texts;
        }

        std::vector<std::string> BodyTexts() const
        {
            std::vector<std::string> texts;
            // The label pool can be longer than the current letter. Only the first
            // GetBodyLabelsInUse() entries belong to it.
            for(int i = 0; i < mEmail.GetBodyLabelsInUse(); ++i)
            {
                texts.push_back(mEmail.GetBodyLabels()[static_cast<size_t>(i)]->GetText());
            }
            return texts;
        }

        std::string SavePath() const
        {
            return mFolder.Path("mail.sav");
        }

        void Save(CorvelEmail& email)
        {
            // The state object is local, so it is destroyed when this returns, before a test opens
            // the same path for loading.
            PersistState save(SavePath().c_str(), PersistFormat::Binary, PersistMode::Save);
            email.OnPersist(save);
        }

        Actor* mParent = nullptr;
        Actor* mDesk = nullptr;
        CorvelEmail mEmail;
    };
}

TEST_F(CorvelEmailTest, TheTableReadsEveryFieldAndNumberedBodyLines)
{
    // The file says [Email1]; asking for EMAIL1 finds it because ids ignore letter case.
    const CorvelEmail::Email& first = mEmail.GetEmail("EMAIL1");
    EXPECT_EQ(first.from, "Hal");
    EXPECT_EQ(first.to, "Rowan");
    EXPECT_EQ(first.cc, "Jo");
    EXPECT_EQ(first.date, "Mon 1");
    EXPECT_EQ(first.subject, "Hello");
    // "<SPACE>" in any case leaves its line empty.
    EXPECT_EQ(first.body, (std::vector<std::string> { "First line", "", "Third line" }));
    // Skipped line numbers stay empty.
    EXPECT_EQ(mEmail.GetEmail("Email2").body, (std::vector<std::string> { "", "", "Only three" }));
    EXPECT_TRUE(mEmail.GetEmail("Email2").to.empty());
    // A value that only begins with "<space>" is kept; keys in any letter case.
    EXPECT_EQ(mEmail.GetEmail("Email3").body, (std::vector<std::string> { "<space>x", "Two" }));
    // The two diagrams keep their file texts and gain their score events and flags.
    EXPECT_EQ(mEmail.GetEmail("Email4").subject, "Temple");
    EXPECT_EQ(mEmail.GetEmail("Email4").scoreEvent, "e_corvel_email_open_temple_diagram");
    EXPECT_EQ(mEmail.GetEmail("EMAIL5").flag, "OpenedHermeticDiagram");
    EXPECT_EQ(mEmail.GetEmail("Email5").subject, "Symbols");
    // The file's directory section is no e-mail.
    EXPECT_TRUE(mEmail.GetEmail("Email Files").subject.empty());
    EXPECT_TRUE(mEmail.GetEmail("Email Files").body.empty());
}

// Line N is stored at index N - 1, and only whole numbers from 1 to 1000 count. Body1000 alone
// makes the body 1000 lines long, with the lines in between empty.
TEST_F(CorvelEmailTest, BodyLineNumbersAreCheckedAndCapped)
{
    // Parsing touches only the table, so no Init() and no widgets are needed.
    CorvelEmail email;
    const std::string text =
        "[Odd]\n"
        "Body0=zero\n"
        "Body=none\n"
        "Body-2=negative\n"
        "Body99999999999999999999999=overflow\n"
        "Body1001=past the cap\n"
        "Body1000=at the cap\n"
        "XBody2=not after the first four\n"
        "Bodyguard=no number\n"
        "Title=ignored\n"
        "[Odd]\n"
        "Body2=second\n";
    email.ParseEmails(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
    const std::vector<std::string>& body = email.GetEmail("odd").body;
    // An exact size of 1000 shows that neither 1001 nor the overflowing number made the body grow.
    // The assertion also protects the indexing below.
    ASSERT_EQ(body.size(), 1000u);
    EXPECT_EQ(body[999], "at the cap");
    EXPECT_EQ(body[1], "second");
    // Body0 must not slip into the first slot.
    EXPECT_EQ(body[0], "");
}

// The rows test both sides of each arrival time: Email4 comes at day 3, 12 and Email5 at day 3,
// 18, and both stay due on later days. The egg letter depends on its flag alone, which is why it
// can arrive on day 2 ahead of Email4.
TEST_F(CorvelEmailTest, MailArrivesByTimeblockAndFlag)
{
    struct Case
    {
        Timeblock timeblock;
        bool egg;
        std::vector<std::string> received;
    };
    const std::vector<Case> cases = {
        { Timeblock(1, 10), false, { "Email1", "Email2", "Email3" } },
        { Timeblock(3, 11), false, { "Email1", "Email2", "Email3" } },
        { Timeblock(3, 12), false, { "Email1", "Email2", "Email3", "Email4" } },
        { Timeblock(3, 17), false, { "Email1", "Email2", "Email3", "Email4" } },
        { Timeblock(3, 18), false, { "Email1", "Email2", "Email3", "Email4", "Email5" } },
        { Timeblock(4, 7), false, { "Email1", "Email2", "Email3", "Email4", "Email5" } },
        { Timeblock(2, 7), true, { "Email1", "Email2", "Email3", "EMail6" } },
        { Timeblock(3, 20), true, { "Email1", "Email2", "Email3", "Email4", "Email5", "EMail6" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.timeblock.ToString());
        CorvelEmail email;
        // Starts each row with fresh progress; an Egg flag or a later timeblock from the row
        // before would bring extra letters.
        gGameProgress = GameProgress();
        gGameProgress.SetTimeblock(c.timeblock);
        if(c.egg)
        {
            gGameProgress.mGameFlags.Set("Egg");
        }
        email.CheckNewEmail();
        // Opening the computer again brings nothing twice.
        email.CheckNewEmail();
        EXPECT_EQ(email.GetReceivedEmails(), c.received);
        EXPECT_TRUE(email.IsSoundPending());
    }
    // Arrivals are compared exactly: another spelling is another entry.
    CorvelEmail email;
    email.ReceiveEmail("Email1");
    email.ReceiveEmail("Email1");
    email.ReceiveEmail("EMAIL1");
    EXPECT_EQ(email.GetReceivedEmails(), (std::vector<std::string> { "Email1", "EMAIL1" }));
}

TEST_F(CorvelEmailTest, TheListShowsSubjectsUnreadInGreen)
{
    mEmail.CheckNewEmail();
    mEmail.Show();
    EXPECT_TRUE(mEmail.GetWindow()->IsActive());
    EXPECT_TRUE(mEmail.GetListWindow()->IsActive());
    EXPECT_FALSE(mEmail.GetEmailWindow()->IsActive());
    EXPECT_EQ(RowTexts(), (std::vector<std::string> { "Hello", "Second", "Third" }));
    const std::vector<UILabel*>& rows = mEmail.GetListRows();
    // The green font marks unread letters. Rows start at y = -28 and go down by the 14 px glyph
    // height, so the second is at -42.
    EXPECT_EQ(rows[0]->GetFont(), LoadFont("CVL_TEXT_14_GRN"));
    EXPECT_EQ(rows[0]->GetRectTransform()->GetAnchoredPosition(), Vector2(8.0f, -28.0f));
    EXPECT_EQ(rows[1]->GetRectTransform()->GetAnchoredPosition(), Vector2(8.0f, -42.0f));
    // "Second": six glyphs of 7 px, one glyph high.
    EXPECT_EQ(rows[1]->GetRectTransform()->GetSizeDelta(), Vector2(42.0f, 14.0f));

    // A click on a row opens that e-mail.
    rows[1]->GetOwner()->GetComponent<UIButton>()->Press();
    EXPECT_TRUE(mEmail.GetEmailWindow()->IsActive());
    EXPECT_FALSE(mEmail.GetListWindow()->IsActive());
    EXPECT_EQ(mEmail.GetCurrentIndex(), 1);
    EXPECT_TRUE(mEmail.HasRead("email2"));

    // Closing the reader returns to the list and refreshes its fonts: the letter just opened loses
    // its green, while the first one keeps it.
    mEmail.OnCloseButtonPressed();
    EXPECT_TRUE(mEmail.GetListWindow()->IsActive());
    EXPECT_EQ(rows[0]->GetFont(), LoadFont("CVL_TEXT_14_GRN"));
    EXPECT_EQ(rows[1]->GetFont(), LoadFont("CVL_TEXT_14"));

    mEmail.Hide();
    EXPECT_FALSE(mEmail.GetWindow()->IsActive());
}

TEST_F(CorvelEmailTest, TheReaderShowsTheHeaderAndTheLettersLines)
{
    mEmail.CheckNewEmail();
    mEmail.Show();
    // The id chooses what is shown, while the index only sets the place among the arrivals.
    mEmail.ViewEmail("Email1", 0);
    EXPECT_EQ(mEmail.GetFromLabel()->GetText(), "Hal");
    EXPECT_EQ(mEmail.GetToLabel()->GetText(), "Rowan");
    EXPECT_EQ(mEmail.GetCCLabel()->GetText(), "Jo");
    EXPECT_EQ(mEmail.GetDateLabel()->GetText(), "Mon 1");
    EXPECT_EQ(mEmail.GetSubjectLabel()->GetText(), "Hello");
    EXPECT_EQ(BodyTexts(), (std::vector<std::string> { "First line", "", "Third line" }));
    // Lines stack from (8, -8); the empty one still takes a glyph height.
    std::vector<float> ys;
    for(int i = 0; i < 3; ++i)
    {
        ys.push_back(mEmail.GetBodyLabels()[static_cast<size_t>(i)]->GetRectTransform()->GetAnchoredPosition().y);
    }
    EXPECT_EQ(ys, (std::vector<float> { -8.0f, -22.0f, -36.0f }));

    // A line longer than 510 px wraps onto two lines, and the next line goes below both.
    const std::string text = "[Long]\nBody1=" + std::string(40, 'a') + " " + std::string(40, 'b') + "\nBody2=after\n";
    mEmail.ParseEmails(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
    mEmail.ViewEmail("Long", 0);
    UILabel* wrapped = mEmail.GetBodyLabels()[0];
    EXPECT_EQ(wrapped->GetLineCount(), 2);
    const float height = wrapped->GetRectTransform()->GetSizeDelta().y;
    // Two wrapped lines are taller than two glyph heights of 14, so the position of the next line
    // is worked out from the measured height and not from 28.
    EXPECT_GT(height, 28.0f);
    EXPECT_EQ(height, wrapped->GetTextHeight());
    EXPECT_EQ(mEmail.GetBodyLabels()[1]->GetRectTransform()->GetAnchoredPosition().y, -8.0f - height);

    // An id the table lacks shows empty fields and no body.
    mEmail.ViewEmail("Nowhere", 0);
    EXPECT_EQ(mEmail.GetFromLabel()->GetText(), "");
    EXPECT_EQ(mEmail.GetBodyLabelsInUse(), 0);
    // Labels that are no longer needed are disabled, not destroyed, so the first one can still be
    // checked here.
    EXPECT_FALSE(mEmail.GetBodyLabels()[0]->IsEnabled());
}

TEST_F(CorvelEmailTest, NextAndPreviousFollowTheArrivals)
{
    mEmail.CheckNewEmail();
    mEmail.Show();
    mEmail.ViewEmail("Email1", 0);
    EXPECT_TRUE(mEmail.GetNextButton()->mButton->CanInteract());
    EXPECT_FALSE(mEmail.GetPrevButton()->mButton->CanInteract());
    // Two steps lead from index 0 to 2, the last of the three arrivals, where the next button goes
    // off.
    mEmail.OnNextEmailButtonPressed();
    mEmail.OnNextEmailButtonPressed();
    EXPECT_EQ(mEmail.GetCurrentIndex(), 2);
    EXPECT_EQ(mEmail.GetSubjectLabel()->GetText(), "Third");
    EXPECT_FALSE(mEmail.GetNextButton()->mButton->CanInteract());
    EXPECT_TRUE(mEmail.GetPrevButton()->mButton->CanInteract());
    // Calls the handler directly, past the disabled button, to show that the handler itself stops
    // at the end of the list.
    mEmail.OnNextEmailButtonPressed();
    EXPECT_EQ(mEmail.GetCurrentIndex(), 2);
    mEmail.OnPrevEmailButtonPressed();
    EXPECT_EQ(mEmail.GetSubjectLabel()->GetText(), "Second");

    // An index past the list is clamped.
    mEmail.ViewEmail("Email3", 99);
    EXPECT_EQ(mEmail.GetCurrentIndex(), 2);
    mEmail.ViewEmail("Email1", -5);
    EXPECT_EQ(mEmail.GetCurrentIndex(), 0);

    // One e-mail alone: both buttons off.
    CorvelEmail single;
    single.Init(mParent, mDesk);
    single.ReceiveEmail("Email2");
    single.ViewEmail("Email2", 0);
    EXPECT_FALSE(single.GetNextButton()->mButton->CanInteract());
    EXPECT_FALSE(single.GetPrevButton()->mButton->CanInteract());
}

TEST_F(CorvelEmailTest, TheDiagramsHaveLayoutsOfTheirOwn)
{
    // Only the first symbol gets a picture file, and only its texture is compared later. The
    // others are checked by number, state or position.
    WriteTexture("CVL_SYMB_1.BMP", 20, 20, Color32(200, 0, 0));
    // This timeblock brings all five timed letters, which makes indices 3 and 4 valid for the two
    // diagrams.
    gGameProgress.SetTimeblock(Timeblock(3, 18));
    mEmail.CheckNewEmail();
    mEmail.Show();

    StdoutCapture quiet;
    mEmail.ViewEmail("Email4", 3);
    // Five labels are in use: the title, one text for each of the three boxes, and a last one that
    // is empty.
    EXPECT_EQ(BodyTexts(), (std::vector<std::string> { "Temple", "A2\nA3\nA4", "A5\nA6\nA7", "A8\nA9\nA10", "" }));
    ASSERT_EQ(mEmail.GetBodyBoxes().size(), 3u);
    EXPECT_EQ(mEmail.GetBodyBoxes()[1]->GetRectTransform()->GetAnchoredPosition(), Vector2(160.0f, -145.0f));
    EXPECT_EQ(mEmail.GetBodyBoxes()[1]->GetRectTransform()->GetSizeDelta(), Vector2(100.0f, 180.0f));
    // The box texts sit in their boxes.
    UILabel* second = mEmail.GetBodyLabels()[2];
    EXPECT_EQ(second->GetOwner()->GetTransform()->GetParent(), mEmail.GetBodyBoxes()[1]->GetOwner()->GetTransform());
    EXPECT_TRUE(mEmail.GetBodyBoxes()[2]->GetOwner()->IsActive());
    EXPECT_TRUE(gGameProgress.GetFlag("OpenedTempleDiagram"));

    mEmail.ViewEmail("Email5", 4);
    // The second diagram uses ten labels, more than the first, so it reuses those five and needs
    // others besides.
    EXPECT_EQ(mEmail.GetBodyLabelsInUse(), 10);
    EXPECT_EQ(mEmail.GetBodyLabels()[2]->GetText(), "H3");
    EXPECT_EQ(mEmail.GetBodyLabels()[2]->GetRectTransform()->GetAnchoredPosition(), Vector2(150.0f, -100.0f));
    // A label the first diagram put into a box is back in the body area.
    EXPECT_EQ(mEmail.GetBodyLabels()[2]->GetOwner()->GetTransform()->GetParent(), mEmail.GetBodyArea()->GetTransform());
    EXPECT_FALSE(mEmail.GetBodyBoxes()[0]->GetOwner()->IsActive());
    ASSERT_EQ(mEmail.GetBodyImages().size(), 4u);
    EXPECT_TRUE(mEmail.GetBodyImages()[3]->IsEnabled());
    EXPECT_EQ(mEmail.GetBodyImages()[0]->GetTexture(), gAssetManager.LoadTexture("CVL_SYMB_1.BMP", AssetScope::Global));
    EXPECT_EQ(mEmail.GetBodyImages()[2]->GetRectTransform()->GetAnchoredPosition(), Vector2(42.0f, -240.0f));

    // Back to a letter: no boxes, no pictures.
    mEmail.ViewEmail("Email1", 0);
    // The pictures and boxes still exist after the diagrams; a letter must switch all of them off.
    for(UIImage* image : mEmail.GetBodyImages())
    {
        EXPECT_FALSE(image->IsEnabled());
    }
    for(UINineSlice* box : mEmail.GetBodyBoxes())
    {
        EXPECT_FALSE(box->GetOwner()->IsActive());
    }
    EXPECT_EQ(mEmail.GetBodyLabelsInUse(), 3);
    // Three labels are in use for this letter, so label 3, left over from the diagram, must be
    // disabled.
    EXPECT_FALSE(mEmail.GetBodyLabels()[3]->IsEnabled());
}

TEST_F(CorvelEmailTest, OpeningAnEmailCountsItsScoreOnceAndSetsItsFlag)
{
    // Gives the event of the temple diagram a value of 4. Scores are compared with the total
    // beforehand, so the test does not depend on the starting score.
    const std::string scores = "[Scores]\ne_corvel_email_open_temple_diagram=4\n";
    gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()), static_cast<unsigned int>(scores.size()));
    gGameProgress.SetTimeblock(Timeblock(3, 12));
    mEmail.CheckNewEmail();
    const int before = gGameProgress.GetScore();
    StdoutCapture quiet;
    mEmail.ViewEmail("Email4", 3);
    // The second view must add no points and must not count as another read letter, so the total
    // rises by 4 and not 8.
    mEmail.ViewEmail("Email4", 3);
    EXPECT_EQ(gGameProgress.GetScore(), before + 4);
    EXPECT_TRUE(gGameProgress.GetFlag("OpenedTempleDiagram"));
    EXPECT_EQ(mEmail.GetReadCount(), 1u);
}

TEST_F(CorvelEmailTest, TheSymbolsLetterStartsItsDialogueTwoSecondsAfterTheFirstViewOnly)
{
    gGameProgress.SetTimeblock(Timeblock(3, 18));
    mEmail.CheckNewEmail();
    StdoutCapture capture;
    mEmail.ViewEmail("Email5", 4);
    // 1.9 s is just short of the two-second delay. The 0.2 s added later brings the total to 2.1
    // s, so the dialogue has to start in that second step.
    Timers::Update(1.9f);
    EXPECT_EQ(capture.Stop().find("02DG4583L2"), std::string::npos);
    StdoutCapture second;
    Timers::Update(0.2f);
    EXPECT_NE(second.Stop().find("02DG4583L2"), std::string::npos);
    EXPECT_TRUE(gGameProgress.GetFlag("OpenedHermeticDiagram"));

    // Clears the dialogue from the first view, so that whatever is printed from here on comes from
    // the second.
    gActionManager.ClearActionSets();
    StdoutCapture again;
    mEmail.ViewEmail("Email5", 4);
    // Three seconds is well past the delay, so silence means that no timer was started by the
    // repeat view.
    Timers::Update(3.0f);
    EXPECT_EQ(again.Stop().find("02DG4583L2"), std::string::npos);
}

TEST_F(CorvelEmailTest, TheNoticeBlinksAndSoundsWhileMailIsUnread)
{
    EXPECT_FALSE(mEmail.IsSoundPending());
    mEmail.CheckNewEmail();
    ASSERT_TRUE(mEmail.IsSoundPending());
    UILabel* notice = mEmail.GetNoticeLabel();
    EXPECT_EQ(notice->GetText(), "New Mail");
    EXPECT_EQ(notice->GetFont(), LoadFont("CVL_PDN_10_GRN"));

    // While an action skip is asked for, the sound waits.
    gActionManager.RequestSkip();
    // The pending flag has to survive this call, or the sound would be lost while actions are
    // being skipped.
    mEmail.UpdateNewEmail(0.1f);
    EXPECT_TRUE(mEmail.IsSoundPending());
    // No action to skip: the request is dropped, and the sound plays.
    gActionManager.PerformPendingActionSkip();
    ASSERT_FALSE(gActionManager.IsSkippingCurrentAction());
    // Passes no time, so this call deals with the sound while the blinking is left to the
    // half-second steps below.
    mEmail.UpdateNewEmail(0.0f);
    EXPECT_FALSE(mEmail.IsSoundPending());

    std::vector<bool> shown;
    for(int i = 0; i < 4; ++i)
    {
        mEmail.UpdateNewEmail(0.5f);
        shown.push_back(notice->IsEnabled());
    }
    // Each 0.5 s flips the label, and the first flip turns it off.
    EXPECT_EQ(shown, (std::vector<bool> { false, true, false, true }));

    for(const std::string& id : mEmail.GetReceivedEmails())
    {
        // Index 0 will do for every letter, because it is the id that gets marked as read.
        mEmail.ViewEmail(id, 0);
    }
    mEmail.UpdateNewEmail(0.1f);
    EXPECT_FALSE(notice->IsEnabled());
    EXPECT_FALSE(mEmail.IsSoundPending());
    // A further half second would normally flip the label; with nothing unread it must stay off.
    mEmail.UpdateNewEmail(0.5f);
    EXPECT_FALSE(notice->IsEnabled());
}

TEST_F(CorvelEmailTest, RepliesExistForTheFirstThreeOnly)
{
    mEmail.CheckNewEmail();
    // The flag is set after the first three have arrived, so the egg letter lands at index 3 and
    // gives the row without a reply.
    gGameProgress.mGameFlags.Set("Egg");
    mEmail.CheckNewEmail();
    struct Case
    {
        int index;
        const char* played;
    };
    const Case cases[] = {
        { 0, "wait StartDialogue(\"02O1V0OPF1\", 1)" },
        { 1, "wait StartDialogue(\"02O240OPF1\", 1)" },
        { 2, "wait StartDialogue(\"02O570OPF1\", 1)" },
        { 3, nullptr },
    };
    for(const Case& c : cases)
    {
        mEmail.ViewEmail(mEmail.GetReceivedEmails()[static_cast<size_t>(c.index)], c.index);
        StdoutCapture capture;
        mEmail.OnReplyButtonPressed();
        const std::string output = capture.Stop();
        if(c.played != nullptr)
        {
            EXPECT_NE(output.find(c.played), std::string::npos) << output;
        }
        else
        {
            // The fourth letter has no reply dialogue, so pressing the button must start none.
            EXPECT_EQ(output.find("StartDialogue"), std::string::npos) << output;
        }
    }
    StdoutCapture capture;
    mEmail.OnComposeButtonPressed();
    mEmail.OnPrintButtonPressed();
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("wait StartDialogue(\"02OXI2ZZ51\", 1)"), std::string::npos) << output;
    EXPECT_NE(output.find("wait StartDialogue(\"02OXJ2ZZ51\", 1)"), std::string::npos) << output;
}

// Saves five arrivals with two of them read, loads them into another screen, then checks the first
// bytes of the file so that the stored layout cannot change unnoticed.
TEST_F(CorvelEmailTest, ArrivalsAndReadMailRoundTripThroughASave)
{
    gGameProgress.SetTimeblock(Timeblock(3, 18));
    mEmail.CheckNewEmail();
    mEmail.ViewEmail("Email2", 1);
    mEmail.ViewEmail("Email5", 4);
    Save(mEmail);

    CorvelEmail loaded;
    // An entry that is not in the file shows that loading replaces the arrivals instead of adding
    // to them.
    loaded.ReceiveEmail("Stale");
    {
        PersistState load(SavePath().c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded.OnPersist(load);
        EXPECT_TRUE(load.GetBinaryReader()->OK());
    }
    EXPECT_EQ(loaded.GetReceivedEmails(), mEmail.GetReceivedEmails());
    EXPECT_EQ(loaded.GetReadCount(), 2u);
    EXPECT_TRUE(loaded.HasRead("EMAIL5"));
    EXPECT_FALSE(loaded.HasRead("Email1"));

    // The layout: a 64-bit count, the ids, then the read set the same way.
    const std::string bytes = ReadFileBytes(SavePath());
    ASSERT_GE(bytes.size(), 14u);
    // Byte 0 is the low byte of the count, 5, and byte 7 its high byte. Byte 8 starts the 32-bit
    // length of the first id, 6, and the six characters of the id fill bytes 12 to 17.
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(bytes[8], 6);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 18), "Email1");
}

// A load takes effect as a whole or not at all. Arrivals and read set must both keep their old
// contents when either part of the block cannot be read.
TEST_F(CorvelEmailTest, ADamagedSaveLeavesTheMailAsItWas)
{
    mEmail.CheckNewEmail();
    mEmail.ViewEmail("Email1", 0);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // These copy a number's bytes as they lie in memory, giving the 64-bit counts and 32-bit
    // lengths of the saved layout.
    auto u64 = [](uint64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); };
    auto u32 = [](uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    // The third case is the subtle one: its arrivals, a single "ab", are complete, but the read
    // set promises three ids and the data ends after the first length. Arrivals that were applied
    // as soon as they were read would already have replaced the old ones.
    const Case cases[] = {
        { "a count beyond the file", u64(0x7FFFFFFFFFFFFFFFull) },
        { "a length beyond the file", u64(1) + u32(0xFFFFFFF0u) + "ab" },
        { "a cut read set", u64(1) + u32(2) + "ab" + u64(3) + u32(1) },
        { "nothing at all", "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mFolder.Write("mail.sav", c.bytes);
        StdoutCapture quiet;
        PersistState load(SavePath().c_str(), PersistFormat::Binary, PersistMode::Load);
        mEmail.OnPersist(load);
        // The same screen goes through every case, so damage done by one would also show up in
        // those after it.
        EXPECT_EQ(mEmail.GetReceivedEmails(), (std::vector<std::string> { "Email1", "Email2", "Email3" }));
        EXPECT_TRUE(mEmail.HasRead("Email1"));
        EXPECT_EQ(mEmail.GetReadCount(), 1u);
    }
}

TEST_F(CorvelEmailTest, RowsOfALongerListAreHiddenAfterALoad)
{
    // This screen is saved without Init(), since only its arrivals and read set go into the file.
    CorvelEmail early;
    early.ReceiveEmail("Email1");
    Save(early);

    gGameProgress.SetTimeblock(Timeblock(3, 18));
    mEmail.CheckNewEmail();
    mEmail.Show();
    // Five rows must be showing first, or there would be no surplus rows for the load to hide.
    ASSERT_EQ(RowTexts().size(), 5u);
    {
        PersistState load(SavePath().c_str(), PersistFormat::Binary, PersistMode::Load);
        mEmail.OnPersist(load);
    }
    // Loading refreshes the visible list by itself, before ShowEmailList() is called. The four
    // surplus rows are hidden, and showing the list again must not bring them back.
    EXPECT_EQ(RowTexts(), std::vector<std::string> { "Hello" });
    mEmail.ShowEmailList();
    EXPECT_EQ(RowTexts(), std::vector<std::string> { "Hello" });
    // Unread mail is what the notice follows.
    EXPECT_TRUE(mEmail.HasUnreadEmail());
}
