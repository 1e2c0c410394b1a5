/*
 * Drives the text-analysis state of the desk's analyze screen through its button handlers, then
 * reads back windows, labels, menu choices, the popup and game flags. A test opens a file with
 * Show and presses Analyze, mostly through Enter; 29 is the Arcadia text and 30 the letter.
 * Handlers that may speak go through Run, which catches standard output and returns the dialogue
 * lines found in it. Game flags steer the outcome, so a test sets them before the press that reads
 * them.
 */
#include <string>
#include <vector>

#include "AnalyzeTestSupport.h"
#include "CorvelAnagramParser.h"
#include "CorvelButton.h"
#include "CorvelTranslate.h"
#include "SceneTestAccess.h"
#include "UIButton.h"

namespace
{
    using State = CorvelAnalyze::State;

    // The text analysis of the desk's own analyze screen, with its translator behind it.
    class CorvelAnalyzeTextTest : public AnalyzeTest
    {
    protected:
        void WriteExtraAssets() override
        {
            // The base assets go in first; the file written next joins the shared analyze fixture
            // with the sections these tests need.
            AnalyzeTest::WriteExtraAssets();
            // A file's title is stored under its id plus one: file 29 reads ScanItem30, "Arcadia
            // text", and file 30 reads ScanItem31, "Letter". ArcadiaText2 is the shorter body,
            // shown until ArcadiaComplete is set; ArcadiaText is the full one.
            mFolder.Write("Assets/ECORVEL.TXT", AnalyzeTextFixture() +
                          "[Analyze Screen]\n"
                          "ArcadiaText=ET IN ARCADIA EGO SUM\nArcadiaText2=ET IN ARCADIA EGO\nArcadiaAnalysis=A Latin motto\n"
                          "Parsing=Parsing\n"
                          "[AddData Screen]\nScanItem30=Arcadia text\nScanItem31=Letter\n");
        }

        void SetUp() override
        {
            AnalyzeTest::SetUp();
            SceneTestAccess::SetEgoName("Nadia");
        }

        void TearDown() override
        {
            // The name is set through a static accessor, not on the fixture, so it would outlast
            // this test unless emptied here.
            SceneTestAccess::SetEgoName("");
            AnalyzeTest::TearDown();
        }

        CorvelAnalyze& Desk() { return mCorvel->GetAnalyze(); }

        // Opens file and analyzes it, entering its state.
        void Enter(int file)
        {
            Desk().Show(file);
            StdoutCapture quiet;
            Desk().OnAnalyzeButtonPressed();
            quiet.Stop();
            // Drops whatever action the press left playing, so the next step starts from an idle
            // action manager.
            gActionManager.ResetPlayState();
        }

        // Sets the first count flags in table order and clears the rest, so the total is exact
        // whatever an earlier case left. With 9, indexes 0 to 8 are set and those from 9 on are
        // cleared; 0 clears them all.
        void SetSigns(int count)
        {
            for(int i = 0; i < CorvelUtil::kZodiacFlagCount; ++i)
            {
                if(i < count)
                {
                    gGameProgress.mGameFlags.Set(CorvelUtil::kZodiacFlags[i]);
                }
                else
                {
                    gGameProgress.mGameFlags.Clear(CorvelUtil::kZodiacFlags[i]);
                }
            }
        }

        // Calls f with standard output captured and returns the dialogue lines printed meanwhile;
        // an empty vector means nothing was said. The play state is reset afterwards so those
        // lines do not hold up the next call.
        template<typename F>
        std::vector<std::string> Run(F f)
        {
            StdoutCapture capture;
            f();
            std::vector<std::string> said = Dialogues(capture.Stop());
            gActionManager.ResetPlayState();
            return said;
        }

        // Gives the popup's text only while it is showing. A hidden popup reads as the empty
        // string, so text left in its label from an earlier message is not mistaken for a new one.
        std::string DeskMessage()
        {
            CorvelPopup* popup = Desk().GetPopup();
            return popup->IsActive() ? popup->GetMessage()->GetText() : std::string();
        }
    };

    TEST_F(CorvelAnalyzeTextTest, EnteringShowsTheFileAndForArcadiaItsText)
    {
        // The incomplete case has to come first: the loop sets ArcadiaComplete for the second case
        // and nothing clears it again.
        const struct { bool complete; const char* body; } cases[] = {
            { false, "ET IN ARCADIA EGO" },
            { true, "ET IN ARCADIA EGO SUM" },
        };
        for(const auto& c : cases)
        {
            if(c.complete)
            {
                gGameProgress.mGameFlags.Set("ArcadiaComplete");
            }
            Enter(29);
            ASSERT_EQ(Desk().GetState(), State::Text);
            EXPECT_TRUE(Desk().GetAnalyzeTextWindow()->IsActive());
            EXPECT_EQ(Desk().GetAnalyzeTextFileNameLabel()->GetText(), "Arcadia text");
            EXPECT_EQ(Desk().GetAnalyzeTextLabel()->GetText(), c.body);
            EXPECT_TRUE(IsDropdownEnabled(Desk(), 1));
            EXPECT_FALSE(IsDropdownEnabled(Desk(), 2));
            EXPECT_FALSE(IsDropdownEnabled(Desk(), 3));
            // Expected state of the four choices of drop-down 1, by index: only 1 and 2 can be
            // picked.
            const bool choices[] = { false, true, true, false };
            for(size_t i = 0; i < 4; ++i)
            {
                EXPECT_EQ(IsChoiceEnabled(Desk(), 1, i), choices[i]) << i;
            }
            Desk().SetState(State::None);
            EXPECT_FALSE(Desk().GetAnalyzeTextWindow()->IsActive());
        }

        // Another text changes the upper line only; the body and the menu stay as they were.
        Enter(30);
        ASSERT_EQ(Desk().GetState(), State::Text);
        EXPECT_EQ(Desk().GetAnalyzeTextFileNameLabel()->GetText(), "Letter");
        // This is the longer body from the second pass above, still in the label although the
        // letter is now open.
        EXPECT_EQ(Desk().GetAnalyzeTextLabel()->GetText(), "ET IN ARCADIA EGO SUM");
        EXPECT_TRUE(IsChoiceEnabled(Desk(), 1, 2));
    }

    TEST_F(CorvelAnalyzeTextTest, AnagramParserOpensForArcadiaOnceTenSignsAreSolved)
    {
        // 9 and 10 signs with file 29 stand on either side of the limit. File 30 with all 13 shows
        // that signs alone are not enough.
        const struct { int file; int signs; bool opens; } cases[] = {
            { 29, 9, false }, { 30, 13, false }, { 29, 10, true }, { 29, 13, true },
        };
        for(const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.file) + " with " + std::to_string(c.signs));
            // The 10-sign case sets this flag, so it is cleared each time to make the check below
            // depend on this case's press.
            gGameProgress.mGameFlags.Clear("StartArcadiaAnagram");
            SetSigns(c.signs);
            Enter(c.file);
            const std::vector<std::string> said = Run([this] { Desk().AnalyzeText_OnAnagramParserPressed(); });
            CorvelAnagramParser* parser = Desk().GetAnagramParser();
            EXPECT_EQ(parser->IsActive(), c.opens);
            EXPECT_EQ(Desk().GetAnalyzeTextWindow()->IsActive(), !c.opens);
            EXPECT_EQ(gGameProgress.GetFlag("StartArcadiaAnagram"), c.opens);
            // A refusal speaks exactly one line; a successful opening says nothing.
            EXPECT_EQ(said, c.opens ? std::vector<std::string> {} : std::vector<std::string> { "02O3H2Z951/1" });
            if(c.opens)
            {
                // The letters are the short text without its spaces: "ET IN ARCADIA EGO" gives 14
                // letters.
                EXPECT_EQ(parser->GetLetters(), "ETINARCADIAEGO");
                // Pressed again while open: ignored by the parser, the flag is set again.
                gGameProgress.mGameFlags.Clear("StartArcadiaAnagram");
                Run([this] { Desk().AnalyzeText_OnAnagramParserPressed(); });
                EXPECT_TRUE(gGameProgress.GetFlag("StartArcadiaAnagram"));
                // Leaving the state closes the parser without bringing the window back.
                Desk().SetState(State::None);
                EXPECT_FALSE(parser->IsActive());
                EXPECT_FALSE(gActionManager.IsActionPlaying());
            }
            Desk().SetState(State::None);
        }
    }

    TEST_F(CorvelAnalyzeTextTest, ParserExitBringsTheTextWindowBack)
    {
        SetSigns(10);
        Enter(29);
        Run([this] { Desk().AnalyzeText_OnAnagramParserPressed(); });
        CorvelAnagramParser* parser = Desk().GetAnagramParser();
        ASSERT_TRUE(parser->IsActive());
        // Unlike SetState(None), which closes the parser and leaves the text window hidden, the
        // parser's own exit button returns to the text.
        parser->OnExitButtonPressed();
        EXPECT_FALSE(parser->IsActive());
        EXPECT_TRUE(Desk().GetAnalyzeTextWindow()->IsActive());
    }

    TEST_F(CorvelAnalyzeTextTest, AnalyzeExplainsOnlyArcadia)
    {
        Desk().Show(29);
        Desk().OnAnalyzeButtonPressed();
        EXPECT_EQ(DeskMessage(), "A Latin motto");
        // Hidden by hand so the empty result for file 30 proves that no new popup opened.
        Desk().GetPopup()->Hide();
        Desk().Show(30);
        Desk().OnAnalyzeButtonPressed();
        EXPECT_EQ(DeskMessage(), "");
    }

    TEST_F(CorvelAnalyzeTextTest, TranslateHidesTheScreenAndOpensTheSameFile)
    {
        Enter(29);
        Desk().AnalyzeText_OnTranslateButtonPressed();
        // Translate hides the whole analyze window, not just the text part, and hands the file id
        // on to the other screen.
        EXPECT_FALSE(Desk().GetWindow()->IsActive());
        CorvelTranslate& translate = mCorvel->GetTranslate();
        EXPECT_TRUE(translate.GetWindow()->IsActive());
        EXPECT_EQ(translate.GetTranslateFileId(), 29);
        EXPECT_EQ(translate.GetHeaderLabel()->GetText(), "Arcadia text");
    }
}
