/*
 * Drives the computer's translate screen by calling its handlers and pressing its buttons
 * directly, then reads back the text, the pop-up, the chosen languages, the game flags, the score
 * and the dialogues logged to stdout. The fixture first writes a text table and score values to a
 * test game folder, then builds the screen on an actor's canvas, so the expected strings come from
 * that table. A test usually shows a file by id, picks a source and a target language, and
 * translates. File ids count from zero while the ScanItem keys count from one: id 27 takes its
 * title from ScanItem28.
 */
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Actor.h"
#include "CorvelButton.h"
#include "CorvelFiles.h"
#include "CorvelPopup.h"
#include "CorvelTestSupport.h"
#include "CorvelTranslate.h"
#include "GameProgress.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UIUtil.h"

namespace
{
    using Language = CorvelTranslate::Language;

    // Keeps one translate screen per test. Helpers turn its state into plain values that can be
    // compared: dialogues as strings, the pop-up as its message, a language group as an index.
    class CorvelTranslateTest : public CorvelTest
    {
    protected:
        // The base SetUp calls this after it has written its own assets and before the asset
        // manager starts. The ECORVEL.TXT written here therefore replaces the base one, which is
        // why the common fixture text is repeated in front. The tests rely on keys being found in
        // the second section of the same name.
        void WriteExtraAssets() override
        {
            WriteTexture("S_BKGND.BMP", 640, 480, Color32(20, 40, 60));
            WriteTexture("S_FROM_TO.BMP", 40, 20, Color32(90, 90, 90));
            mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture() +
                          "[Translate Screen]\n"
                          "MenuName=File\nMenuItem1=Open\nFrom=From\nTo=To\nTranslateNow=Translate\n"
                          "OpenFile=Opened %s\nTranslating=Translating from %s\n"
                          "English=English\nLatin=Latin\nFrench=French\nItalian=Italian\n"
                          "WrongFrom=Wrong source\nNoFurther=No further\nNotTranslatable=Cannot translate\n"
                          "Subject=Missing word\nQuestion=Add it?\nInput=Word:\nBadInput1=Wrong word\nBadInput2=Again?\n"
                          "Updating=Updated\n"
                          "AubricTape1=Bonjour\nAubricTape2=le monde\nAubricTapeT1=Hello\nAubricTapeT2=the world\n"
                          "VargTape1=Ciao\nVargTapeT1=Hi\n"
                          "SUMScript1=Sum ergo\nSUMScriptT1=I am therefore\n"
                          "ArcadiaText1=Et in Arcadia ego\nArcadiaTextT1=And in Arcadia I\n"
                          "ArcSUMText1=Et in Arcadia ego sum\nArcSUMTextT1=I too am in Arcadia\n"
                          // The third key of the series is missing: the series ends at the second.
                          "Gap1=one\nGap2=two\nGap4=four\n"
                          "[AddData Screen]\n"
                          "ScanItem27=SUM note\nScanItem28=Aubric tape\nScanItem29=Varga tape\nScanItem30=Arcadia\n");
        }

        void SetUp() override
        {
            // The base must run first: it writes the text table and starts the assets from which
            // the screen takes its labels and textures.
            CorvelTest::SetUp();
            gActionManager.ResetPlayState();
            gGameProgress = GameProgress();
            // Each event is worth a different power of two, so a total shows which events counted:
            // 3 can only be the Aubric tape and the Varga tape, and 8 only Arcadia.
            const std::string scores = "[Scores]\ne_corvel_translate_tape_aubric=1\ne_corvel_translate_tape_varga=2\n"
                                       "e_corvel_translate_sum=4\ne_corvel_translate_arcadia=8\n";
            gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()),
                                      static_cast<unsigned int>(scores.size()));
            SceneTestAccess::SetEgoName("Nadia");
            mDesk = new Actor("Desk", TransformType::RectTransform);
            UI::AddCanvas(mDesk, 0, Color32::Clear);
            // The screen is given the address of mFiles before mFiles itself is initialised, so
            // Init must not count on the file list being ready.
            mTranslate.Init(mDesk, &mFiles);
            mFiles.Init(mDesk);
        }

        void TearDown() override
        {
            // An action left playing would fail the base TearDown's check that none is, so play
            // state is reset before calling it. The ego name is cleared because it is set through
            // a static call and would otherwise outlast the test.
            gActionManager.ResetPlayState();
            SceneTestAccess::SetEgoName("");
            CorvelTest::TearDown();
        }

        // The dialogues started while f ran, as "id/lines"; the action each leaves playing ends.
        template<typename F>
        std::vector<std::string> Run(F f)
        {
            // Dialogues are observed through the action manager's log, so the capture has to span
            // the whole call. It stops before the reset, which keeps anything printed while ending
            // the action out of the result. An entry such as "02oc02zq91/1" is the id followed by
            // the first digit printed after it.
            StdoutCapture capture;
            f();
            const std::string output = capture.Stop();
            gActionManager.ResetPlayState();
            return StartedDialogueLines(output);
        }

        // Gives an empty string for a hidden pop-up, so comparing with "" checks that no message
        // is showing. A visible pop-up with an empty message would look the same.
        std::string Message() const
        {
            CorvelPopup* popup = mTranslate.GetPopup();
            return popup->IsActive() ? popup->GetMessage()->GetText() : std::string();
        }

        static void Press(CorvelButton* button)
        {
            // A failed ASSERT returns from this helper only, not from the calling test, which
            // carries on with its next line.
            ASSERT_TRUE(button->IsActive());
            button->Press();
            // Steps the button just past its flash time, so the press has run its full course
            // before the caller checks anything.
            button->Update(CorvelButton::kPressFlashSeconds + 0.01f);
        }

        // Which language button of a group shows as chosen; -1 when none or several.
        static int Selected(CorvelTranslate& translate, bool from)
        {
            // Two chosen buttons give -1 just as none does, so a single comparison with an index
            // also proves that the rest of the group is deselected.
            int selected = -1;
            for(int i = 0; i < CorvelTranslate::kLanguageCount; ++i)
            {
                CorvelButton* button = from ? translate.GetFromButton(static_cast<Language>(i))
                                            : translate.GetToButton(static_cast<Language>(i));
                if(button->mSelected)
                {
                    if(selected != -1)
                    {
                        return -1;
                    }
                    selected = i;
                }
            }
            return selected;
        }

        std::string Text() const { return mTranslate.GetTextLabel()->GetText(); }

        // Not deleted here: the base TearDown shuts the scene down, and the actors go with it.
        Actor* mDesk = nullptr;
        // Declared before mTranslate, which is given its address, so it is destroyed after
        // mTranslate.
        CorvelFiles mFiles;
        CorvelTranslate mTranslate;
    };

    TEST_F(CorvelTranslateTest, TableAndLanguageNames)
    {
        const auto& rows = mTranslate.GetTranslationActions();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].fileId, 27);
        EXPECT_EQ(rows[0].language, Language::French);
        EXPECT_EQ(rows[3].altTextKey, "ArcSUMText");
        // Compares addresses, so the lookup has to return the table's own row and not a copy. An
        // id without a row gives null.
        EXPECT_EQ(mTranslate.GetTranslationAction(29), &rows[3]);
        EXPECT_EQ(mTranslate.GetTranslationAction(30), nullptr);

        // The values 7 and -1 name no language and fall back to English.
        const struct { int value; const char* key; } names[] = {
            { 0, "English" }, { 1, "Latin" }, { 2, "French" }, { 3, "Italian" }, { 7, "English" }, { -1, "English" },
        };
        for(const auto& n : names)
        {
            EXPECT_EQ(CorvelTranslate::GetLocKeyForLanguage(static_cast<Language>(n.value)), n.key) << n.value;
        }
        // The buttons read the key in capitals, not the table's text.
        EXPECT_EQ(mTranslate.GetFromButton(Language::English)->GetLabel()->GetText(), "ENGLISH");
        EXPECT_EQ(mTranslate.GetToButton(Language::Italian)->GetLabel()->GetText(), "ITALIAN");

        // A body is the base name with 1, 2, 3 and so on appended, joined by line breaks up to the
        // first missing key. "Gap" stops after Gap2 even though Gap4 exists, and an unknown base
        // gives an empty body. A trailing T selects the translated series.
        const struct { const char* base; const char* body; } bodies[] = {
            { "AubricTape", "Bonjour\nle monde" },
            { "AubricTapeT", "Hello\nthe world" },
            { "VargTape", "Ciao" },
            { "Gap", "one\ntwo" },
            { "Nothing", "" },
        };
        for(const auto& b : bodies)
        {
            EXPECT_EQ(CorvelTranslate::GenerateBodyText(b.base), b.body) << b.base;
        }
    }

    TEST_F(CorvelTranslateTest, OpeningAFileShowsItsTextAndResetsTheLanguages)
    {
        // With no file opened yet, showing id -1 brings up the window alone, without the file box.
        EXPECT_FALSE(mTranslate.GetWindow()->IsActive());
        mTranslate.Show(-1);
        EXPECT_TRUE(mTranslate.GetWindow()->IsActive());
        EXPECT_FALSE(mTranslate.GetFileBox()->IsActive());

        mTranslate.Show(27);
        EXPECT_TRUE(mTranslate.GetFileBox()->IsActive());
        EXPECT_EQ(mTranslate.GetHeaderLabel()->GetText(), "Aubric tape");
        // The title goes into "Opened %s", then comes a blank line, then the body's lines.
        EXPECT_EQ(Text(), "Opened Aubric tape\n\nBonjour\nle monde");
        // Opening a file starts from English (0) to Latin (1), a pair that fits no row, so the
        // player has to choose before a translation succeeds.
        EXPECT_EQ(Selected(mTranslate, true), 0);
        EXPECT_EQ(Selected(mTranslate, false), 1);

        // A language button selects itself and deselects the rest of its group only.
        Press(mTranslate.GetFromButton(Language::Italian));
        EXPECT_EQ(mTranslate.GetFromLanguage(), Language::Italian);
        EXPECT_EQ(Selected(mTranslate, true), 3);
        EXPECT_EQ(Selected(mTranslate, false), 1);
        Press(mTranslate.GetToButton(Language::French));
        EXPECT_EQ(Selected(mTranslate, false), 2);

        // A file without a row opens with an empty body, and translating does nothing.
        mTranslate.Show(30);
        // The table has no ScanItem31, so the key itself stands in for the title of id 30.
        EXPECT_EQ(Text(), "Opened ScanItem31\n\n");
        EXPECT_EQ(Selected(mTranslate, true), 0);
        EXPECT_EQ(Run([this] { mTranslate.OnTranslateButtonPressed(); }), std::vector<std::string> {});
        EXPECT_EQ(Message(), "");

        // An id outside the catalogue opens nothing.
        mTranslate.Show(99);
        EXPECT_FALSE(mTranslate.GetFileBox()->IsActive());
        // The file opened before, id 30, is forgotten as well; it does not stay current behind the
        // closed box.
        EXPECT_EQ(mTranslate.GetTranslateFileId(), -1);
    }

    TEST_F(CorvelTranslateTest, TranslateButtonOutcomes)
    {
        const std::string aubric = "Opened Aubric tape\n\nBonjour\nle monde";
        const std::string aubricTranslated = aubric + "\n\nTranslating from French\n\nHello\nthe world";
        // A wrong source is answered in the pop-up, a wrong target by a dialogue; neither adds
        // text or score. A nonzero score marks a row that translates, and the loop derives the
        // expected flag and performed state from it.
        const struct
        {
            const char* ego;
            int file;
            Language from;
            Language to;
            std::string message;
            std::vector<std::string> dialogues;
            std::string text;
            int score;
        } cases[] = {
            { "Nadia", 28, Language::English, Language::English, "Wrong source", {}, "Opened Varga tape\n\nCiao", 0 },
            { "Nadia", 28, Language::Italian, Language::Latin, "", { "02oc02zq91/1" }, "Opened Varga tape\n\nCiao", 0 },
            { "Rowan", 28, Language::Italian, Language::French, "", { "02OC02ZFH1/1" }, "Opened Varga tape\n\nCiao", 0 },
            { "Nadia", 28, Language::Italian, Language::English, "", {},
              "Opened Varga tape\n\nCiao\n\nTranslating from Italian\n\nHi", 2 },
            { "Nadia", 27, Language::French, Language::English, "", {}, aubricTranslated, 1 },
            // Rowan remarks on the first tape's first translation.
            { "Rowan", 27, Language::French, Language::English, "", { "02OD95EPF2/1" }, aubricTranslated, 1 },
            { "Nadia", 26, Language::Latin, Language::English, "", {},
              "Opened SUM note\n\nSum ergo\n\nTranslating from Latin\n\nI am therefore", 4 },
        };
        for(const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.ego) + " file " + std::to_string(c.file));
            // The cases share one screen, so progress is cleared each time; otherwise the flags
            // and score of an earlier row would carry over. The new object has no score values, so
            // they are parsed again.
            gGameProgress = GameProgress();
            const std::string scores = "[Scores]\ne_corvel_translate_tape_aubric=1\ne_corvel_translate_tape_varga=2\n"
                                       "e_corvel_translate_sum=4\n";
            gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()),
                                      static_cast<unsigned int>(scores.size()));
            SceneTestAccess::SetEgoName(c.ego);
            // A successful row ends with "No further" on display, which would be read as the next
            // row's message.
            mTranslate.GetPopup()->Hide();
            // Showing the current id again would replay a finished translation, so -1 is passed in
            // that case. OpenFile then opens the file afresh, which the two rows for file 27 need:
            // the second must translate anew.
            mTranslate.Show(c.file == mTranslate.GetTranslateFileId() ? -1 : c.file);
            mTranslate.OpenFile(c.file);
            mTranslate.OnFromLanguagePressed(c.from);
            mTranslate.OnToLanguagePressed(c.to);
            EXPECT_EQ(Run([this] { Press(mTranslate.GetTranslateButton()); }), c.dialogues);
            EXPECT_EQ(Message(), c.message);
            EXPECT_EQ(Text(), c.text);
            EXPECT_EQ(gGameProgress.GetScore(), c.score);
            const char* flag = c.file == 27 ? "TranslatedAubricTape" : c.file == 28 ? "TranslatedVargTape" : "TranslatedSUM";
            EXPECT_EQ(gGameProgress.GetFlag(flag), c.score != 0);
            EXPECT_EQ(mTranslate.GetPerformedTranslation(), c.score != 0);

            if(c.score != 0)
            {
                // A second press changes nothing but says so.
                EXPECT_EQ(Run([this] { Press(mTranslate.GetTranslateButton()); }), std::vector<std::string> {});
                EXPECT_EQ(Message(), "No further");
                EXPECT_EQ(Text(), c.text);
                EXPECT_EQ(gGameProgress.GetScore(), c.score);
            }
        }
    }

    TEST_F(CorvelTranslateTest, ShowingAgainReplaysTheTranslationWithoutScoring)
    {
        mTranslate.Show(27);
        mTranslate.OnFromLanguagePressed(Language::French);
        mTranslate.OnToLanguagePressed(Language::English);
        Run([this] { mTranslate.OnTranslateButtonPressed(); });
        const std::string translated = Text();
        ASSERT_EQ(gGameProgress.GetScore(), 1);

        mTranslate.Hide();
        // Raises the score from 1 to 3 in between, so the later check shows that the replay
        // neither adds points nor puts back an old total.
        gGameProgress.ChangeScore("e_corvel_translate_tape_varga");
        mTranslate.Show(-1);
        EXPECT_EQ(Text(), translated);
        EXPECT_TRUE(mTranslate.GetPerformedTranslation());
        // The replay also brings back the languages of the translation, French (2) to English (0),
        // in place of the opening defaults.
        EXPECT_EQ(Selected(mTranslate, true), 2);
        EXPECT_EQ(Selected(mTranslate, false), 0);
        EXPECT_EQ(gGameProgress.GetScore(), 3);

        // The same id does the same; another id opens untranslated.
        mTranslate.Show(27);
        EXPECT_EQ(Text(), translated);
        mTranslate.Show(28);
        EXPECT_FALSE(mTranslate.GetPerformedTranslation());
        EXPECT_EQ(Text(), "Opened Varga tape\n\nCiao");
    }

    TEST_F(CorvelTranslateTest, TheMissingWordBoxesLeaveTheFilesTitleInSight)
    {
        mTranslate.Show(29);
        mTranslate.OnFromLanguagePressed(Language::Latin);
        mTranslate.OnToLanguagePressed(Language::English);
        Run([this] { mTranslate.OnTranslateButtonPressed(); });
        // Reads both rectangles on each call, because the pop-up's window can change from one box
        // to the next. The comparisons are strict, so boxes that only share an edge do not count
        // as overlapping.
        auto expectClear = [this](const char* box) {
            const Rect window = static_cast<RectTransform*>(mTranslate.GetPopup()->GetWindow()->GetTransform())->GetWorldRect(false);
            const Rect title = mTranslate.GetHeaderLabel()->GetRectTransform()->GetWorldRect(false);
            const bool overlap = window.x < title.x + title.width && title.x < window.x + window.width &&
                                 window.y < title.y + title.height && title.y < window.y + window.height;
            EXPECT_FALSE(overlap) << box << " at " << window.x << ", " << window.y << " over the title at " << title.x << ", " << title.y;
        };
        ASSERT_TRUE(mTranslate.GetPopup()->IsActive());
        expectClear("the question");
        Press(mTranslate.GetPopup()->GetYesButton());
        expectClear("the word's prompt");
        Run([this] { mTranslate.OnMissingWordEntered("sun"); });
        expectClear("the wrong word's box");
    }

    TEST_F(CorvelTranslateTest, ArcadiaAsksForTheMissingWord)
    {
        mTranslate.Show(29);
        mTranslate.OnFromLanguagePressed(Language::Latin);
        mTranslate.OnToLanguagePressed(Language::English);
        Run([this] { mTranslate.OnTranslateButtonPressed(); });
        const std::string translated = "Opened Arcadia\n\nEt in Arcadia ego\n\nTranslating from Latin\n\nAnd in Arcadia I";
        // The first half is translated, flagged and scored at once; the question about the missing
        // word comes on top of that and does not hold it back.
        EXPECT_EQ(Text(), translated);
        EXPECT_TRUE(gGameProgress.GetFlag("ArcadiaTranslated"));
        EXPECT_EQ(gGameProgress.GetScore(), 8);
        EXPECT_EQ(Message(), "\n  Missing word\n\n  Add it?");

        // Wrong answers: the pop-up offers another try, as often as the player likes.
        for(const char* answer : { " SUM", "SUMS", "", "SU M", "sun" })
        {
            // In the first round Yes accepts the offer to add the word; in later rounds it answers
            // "Again?" from the previous wrong word. Both lead to the same prompt. The answers
            // cover a leading space, an extra letter, no text, an inner space and a wrong letter,
            // so input is neither trimmed nor matched in part.
            Press(mTranslate.GetPopup()->GetYesButton());
            EXPECT_EQ(Message(), "Word:") << answer;
            EXPECT_EQ(Run([&] { mTranslate.OnMissingWordEntered(answer); }), std::vector<std::string> {}) << answer;
            EXPECT_EQ(Message(), "Wrong word\n\nAgain?") << answer;
            EXPECT_EQ(Text(), translated);
            EXPECT_FALSE(gGameProgress.GetFlag("ArcadiaComplete"));
        }
        // Giving up leaves the question for the next press.
        Press(mTranslate.GetPopup()->GetNoButton());
        EXPECT_EQ(Message(), "");
        // The file is already translated, yet this press asks again and does not say "No further",
        // because ArcadiaComplete is still unset.
        Run([this] { mTranslate.OnTranslateButtonPressed(); });
        EXPECT_EQ(Message(), "\n  Missing word\n\n  Add it?");

        Press(mTranslate.GetPopup()->GetYesButton());
        EXPECT_EQ(Run([this] { mTranslate.OnMissingWordEntered("Sum"); }), std::vector<std::string> { "02OFS2ZPF5/1" });
        EXPECT_TRUE(gGameProgress.GetFlag("ArcadiaComplete"));
        EXPECT_EQ(Text(), translated + "\n\nEt in Arcadia ego sum\n\nTranslating from Latin\n\nI too am in Arcadia\n\nUpdated");
        // Completing the text adds no points: the 8 came from the first half.
        EXPECT_EQ(gGameProgress.GetScore(), 8);

        // Complete: a press only says there is nothing more.
        Run([this] { mTranslate.OnTranslateButtonPressed(); });
        EXPECT_EQ(Message(), "No further");

        // Once translated, the file opens on its completed series and translates from it.
        mTranslate.Show(27);
        // Another file was shown in between because showing 29 while it is current would replay
        // its text. Opened afresh, it starts from the ArcSUMText series, and translating it brings
        // neither the question nor the "Updated" line.
        mTranslate.Show(29);
        EXPECT_EQ(Text(), "Opened Arcadia\n\nEt in Arcadia ego sum");
        mTranslate.OnFromLanguagePressed(Language::Latin);
        mTranslate.OnToLanguagePressed(Language::English);
        Run([this] { mTranslate.OnTranslateButtonPressed(); });
        EXPECT_EQ(Text(), "Opened Arcadia\n\nEt in Arcadia ego sum\n\nTranslating from Latin\n\nI too am in Arcadia");
    }

    TEST_F(CorvelTranslateTest, UpperAndLowerCaseAnswersAreAccepted)
    {
        for(const char* answer : { "sum", "SUM" })
        {
            // The flag has to be cleared for each answer, or the first success would make the
            // second check pass by itself. The word is entered without translating first, so only
            // the answer's case is tested.
            gGameProgress.mGameFlags.Clear("ArcadiaComplete");
            mTranslate.Show(29);
            Run([&] { mTranslate.OnMissingWordEntered(answer); });
            EXPECT_TRUE(gGameProgress.GetFlag("ArcadiaComplete")) << answer;
        }
    }

    // A table whose placeholders take no string, or more values than one.
    class CorvelTranslateFormatTest : public CorvelTranslateTest
    {
    protected:
        void WriteExtraAssets() override
        {
            // The base call is still needed for the textures; the text table it writes is then
            // replaced by the one below.
            CorvelTranslateTest::WriteExtraAssets();
            mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture() +
                          "[Translate Screen]\nOpenFile=File %s %s %n %d\nTranslating=From %x\nVargTape1=Ciao\nVargTapeT1=Hi\n"
                          "Italian=Italian\n[AddData Screen]\nScanItem29=Varga tape\n");
        }
    };

    TEST_F(CorvelTranslateFormatTest, TableTextsAreNeverFormats)
    {
        // Such texts show as they stand.
        mTranslate.Show(28);
        // The title is not filled in, although the text contains %s: with more than one
        // placeholder the whole text is left alone. Passed to a printf-style call, the second %s
        // would read an argument that was never given, and %n would write through one.
        EXPECT_EQ(Text(), "File %s %s %n %d\n\nCiao");
        mTranslate.OnFromLanguagePressed(Language::Italian);
        mTranslate.OnToLanguagePressed(Language::English);
        Run([this] { mTranslate.OnTranslateButtonPressed(); });
        // "From %x" has no place for a string, so the language name is left out and the
        // translation still follows.
        EXPECT_EQ(Text(), "File %s %s %n %d\n\nCiao\n\nFrom %x\n\nHi");
    }
}
