/*
 * Drives an anagram puzzle window through its public calls and checks the labels, buttons,
 * messages and game progress that result. The fixture writes a text file with a long and a short
 * word list, builds the window on a canvas and steps time by hand. Tests that pick words first
 * play the intro and the reveal to the end, because picking belongs to the state that follows
 * them. Shuffles come from a seeded generator, so a test can compute the expected order itself.
 * Action manager, audio manager and game progress are globals, which the fixture resets so that
 * one test does not leak into the next.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Actor.h"
#include "AudioManager.h"
#include "CorvelAnagramParser.h"
#include "CorvelButton.h"
#include "CorvelTestSupport.h"
#include "Font.h"
#include "GameProgress.h"
#include "RectTransform.h"
#include "Timers.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UIUtil.h"
#include "WavWriter.h"

namespace
{
    using State = CorvelAnagramParser::State;

    // Entries of the long list by index: the three of the solution, words that fit the
    // Arcadia text, one entry in no valid form, and twelve single Q's.
    std::string ParserTexts()
    {
        // The three %s of CorrectMsg take the picked words, so DEI, ARCANA and TEGO come out as
        // "Solved: DEI ARCANA TEGO". The other messages are plain and distinct, which lets a test
        // compare the whole message label at once.
        std::string text = "[Analyze Screen]\n"
                           "AnagramTitle=Anagrams\nParsing=Parsing\nSelectText=Select\nPhraseText=Phrase\n"
                           "EraseButton=Erase\nExitButton=Exit\n"
                           "LatinMsg=Latin text\nLatin2Msg=Looking\nSelectMsg=Pick words\nCheckingMsg=Checking\n"
                           "NoMatchMsg=No match\nTryAgain=Try again\nMatchMsg=Match\n"
                           "CorrectMsg=Solved: %s %s %s\nRebusMsg=A rebus\nTransMsg=Begone\n"
                           "FinalWord=I (begone)\n";
        std::vector<std::string> words(161);
        // The filler needs three Z's. Neither phrase used for picking has a Z, so filler entries
        // can never turn up in an expected list of offered words.
        for(int i = 0; i < 161; ++i)
        {
            words[i] = "ZZZ (none)";
        }
        words[0] = "ET (and)";
        words[1] = "ARCADIA (Arcadia)";
        words[2] = "EGO (I)";
        // Needs an R as well as T, I, G and E. Once DEI and ARCANA are taken, T I E G O are left,
        // so this entry is a near miss that must stay out of the offered list.
        words[3] = "TIGER (tiger)";
        // No translation in parentheses follows the word, which makes the entry malformed in both
        // lists.
        words[4] = "BROKEN";
        words[12] = "TEGO (I keep)";
        words[40] = "ARCANA (the secrets)";
        words[146] = "DEI (of God)";
        // Written in lower case; it needs the T that ET takes.
        words[72] = "tiara (tiara)";
        // Twelve equal words are two more than the ten that can be picked, so the slot limit is
        // reached while letters and words are still left.
        for(int i = 60; i < 72; ++i)
        {
            words[i] = "Q (q)";
        }
        for(int i = 0; i < 161; ++i)
        {
            // Keys count from 1 and indexes from 0: index 146 is written as Word147.
            text += "Word" + std::to_string(i + 1) + "=" + words[i] + "\n";
        }
        // The short list holds the same words but for entry 5.
        for(int i = 0; i < 36; ++i)
        {
            // Index 5 is the one place where the lists differ, so the text of that label tells
            // which list was revealed. Indexes from 36 up, such as 40, 72 and 146, exist in the
            // long list alone.
            text += "WordB" + std::to_string(i + 1) + "=" + (i == 5 ? std::string("Short5 (s)") : words[i]) + "\n";
        }
        return text;
    }

    // Owns the set-up and the helpers that turn widget state into plain strings and lists, so a
    // failed comparison prints the whole row, slot list or offer at once.
    class CorvelAnagramParserTest : public CorvelTest
    {
    protected:
        void WriteExtraAssets() override
        {
            // The parser texts are appended to the common fixture text, since both are read from
            // the same file. The tone gives the scramble sound a real file to play.
            mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture() + ParserTexts());
            const std::vector<uint8_t> wav = WritePcm16Wav(MakeTone(440.0f, 0.5f, 0.5f, 22050), 1, 22050);
            mFolder.Dir().Write("Assets/CVLANAGRAMSCRAMBLE.WAV", wav.data(), wav.size());
        }

        void SetUp() override
        {
            CorvelTest::SetUp();
            mAudio = gAudioManager.Initialize();
            gActionManager.ResetPlayState();
            // Replaces the whole progress object, so it has to come before the scores are parsed;
            // the other way round the table would be lost. The table holds a single score of 7,
            // the total expected once the puzzle is solved.
            gGameProgress = GameProgress();
            const std::string scores = "[Scores]\ne_corvel_analysis_complete_anagram=7\n";
            gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()), static_cast<unsigned>(scores.size()));
            mDesk = new Actor("Desk", TransformType::RectTransform);
            UI::AddCanvas(mDesk, 0, Color32::Clear);
            mParser = new CorvelAnagramParser(mDesk);
            // A fixed seed makes the shuffles the same on every run. Tests that compute a shuffle
            // seed again with their own value.
            CorvelAnagramParser::SeedRandom(12345);
        }

        void TearDown() override
        {
            gActionManager.ResetPlayState();
            // Sounds are stopped while the audio manager is still up, and the list of playing
            // sounds is emptied so the next test starts with none.
            gAudioManager.StopAll();
            gAudioManager.Shutdown();
            gAudioManager.mPlayingSounds.clear();
            CorvelTest::TearDown();
        }

        // Game time in frames of 1/20 s: the timers and the parser's own countdowns.
        void Advance(float seconds)
        {
            const float frame = 0.05f;
            // The small margin absorbs the rounding error of adding 0.05 again and again. Without
            // it, a request for 2.0 s could run 41 frames instead of 40 and cross a boundary that
            // a test wants to stop at.
            for(float t = 0.0f; t < seconds - 1e-4f; t += frame)
            {
                // Timers go first, so a state change made by a timer callback is already seen by
                // the parser's own update in the same frame.
                Timers::Update(frame);
                mParser->Update(frame);
            }
        }

        std::string Letters() const
        {
            std::string letters;
            for(int i = 0; i < CorvelAnagramParser::kLetterCount; ++i)
            {
                UILabel* label = mParser->GetLetterLabel(i);
                // Disabled labels are skipped, so a phrase of 14 letters gives a string of 14
                // characters although the row has 17 labels.
                if(label->IsEnabled())
                {
                    letters += label->GetText();
                }
            }
            return letters;
        }

        // The letters shown underlined, in row order.
        std::string Underlined() const
        {
            Font* underlined = gAssetManager.LoadFont("CVL_TEXT_14_UL.FON", AssetScope::Global);
            std::string letters;
            for(int i = 0; i < CorvelAnagramParser::kLetterCount; ++i)
            {
                UILabel* label = mParser->GetLetterLabel(i);
                // A letter counts as marked when its label uses the underlined font, compared by
                // pointer with the font loaded above. Others become a dot, so the result always
                // has 17 places and a position in it is a label index.
                letters += label->GetFont() == underlined ? label->GetText() : ".";
            }
            return letters;
        }

        std::vector<int> Offered() const
        {
            std::vector<int> offered;
            // Walks the long list's full range even after a reveal of the short one, because
            // entries beyond the first 36 can be offered too.
            for(int i = 0; i < CorvelAnagramParser::kWordCount; ++i)
            {
                if(mParser->IsWordOffered(i))
                {
                    offered.push_back(i);
                }
            }
            return offered;
        }

        std::vector<std::string> Slots() const
        {
            std::vector<std::string> slots;
            for(int i = 0; i < CorvelAnagramParser::kSlotCount; ++i)
            {
                slots.push_back(mParser->GetSlotWordLabel(i)->GetText());
            }
            // Trims empty labels from the end only. A gap between two filled slots would remain as
            // an empty string and fail the comparison.
            while(!slots.empty() && slots.back().empty())
            {
                slots.pop_back();
            }
            return slots;
        }

        std::string Messages() const { return mParser->GetMessageLabel()->GetText(); }

        // Opens the parser and plays the whole reveal of the short list: 9.25 s after the
        // intro, and more as the 0.15 s steps round up to whole frames.
        void OpenAndReveal(const std::string& text)
        {
            // The callback counts its runs, so a test can tell that closing ran it once, or not at
            // all.
            mParser->Show(text, [this] { ++mDone; });
            Advance(2.0f);
            // The limit leaves room for rounding: 4 s plus 35 steps of 0.15 s is 9.25 s, and if
            // each step took four frames, 0.2 s, the reveal would still end at 11 s.
            AdvanceUntilSelecting(12.0f);
        }

        void AdvanceUntilSelecting(float maxSeconds)
        {
            for(float t = 0.0f; t < maxSeconds && mParser->GetState() != State::SelectWords; t += 0.05f)
            {
                Advance(0.05f);
            }
            // A failed assertion here leaves this helper but not the calling test, which then goes
            // on and fails at its own checks.
            ASSERT_EQ(mParser->GetState(), State::SelectWords);
        }

        // Whether the audio manager could start. Checks that a sound is playing depend on it, so
        // the tests also pass on a machine without an audio device.
        bool mAudio = false;
        Actor* mDesk = nullptr;
        CorvelAnagramParser* mParser = nullptr;
        int mDone = 0;
    };

    TEST_F(CorvelAnagramParserTest, RandomIndexFollowsTheMinimalStandardGenerator)
    {
        // The reference: the textbook generator and the same rejection draw.
        const int sizes[] = { 1, 2, 3, 7, 14, 17, 1000 };
        // Seeds 0 and 2147483647 both reduce to 0, a state the generator could never leave, so
        // both must behave like seed 1.
        for(uint32_t seed : { 1u, 42u, 2147483647u, 0u, 99999u })
        {
            CorvelAnagramParser::SeedRandom(seed);
            const uint32_t reduced = seed % 2147483647u;
            uint64_t state = reduced == 0 ? 1 : reduced;
            for(int round = 0; round < 50; ++round)
            {
                const int n = sizes[round % std::size(sizes)];
                int expected = 0;
                // A choice among one draws nothing. If one side drew a number here and the other
                // did not, all later results would be out of step.
                if(n > 1)
                {
                    // After the subtraction of 1, draws run from 0 to 2147483645. They are cut
                    // into n equal buckets and the rest at the top is drawn again, which keeps the
                    // choice even. With seed 1 the third draw is 1622650073; for n = 7 a bucket is
                    // 306783377 wide, so 1622650072 falls in bucket 5.
                    const uint64_t bucket = (2147483647ull - 2) / n;
                    uint64_t r = 0;
                    do
                    {
                        state = state * 16807 % 2147483647ull;
                        r = state - 1;
                    }
                    while(r >= n * bucket);
                    expected = static_cast<int>(r / bucket);
                }
                EXPECT_EQ(CorvelAnagramParser::RandomIndex(n), expected) << seed << " " << round;
            }
        }
    }

    TEST_F(CorvelAnagramParserTest, ShowLaysOutTheLettersAndWaits)
    {
        EXPECT_FALSE(mParser->IsActive());
        EXPECT_EQ(mParser->GetName(), "Anagram Parser");
        mParser->Show("Et in Arcadia ego", nullptr);
        EXPECT_TRUE(mParser->IsActive());
        EXPECT_EQ(mParser->GetState(), State::Intro);
        EXPECT_EQ(mParser->GetParsingLabel()->GetText(), "Parsing Et in Arcadia ego");
        EXPECT_EQ(mParser->GetLetters(), "ETINARCADIAEGO");
        EXPECT_EQ(Letters(), "ETINARCADIAEGO");
        for(int i = 14; i < 17; ++i)
        {
            EXPECT_FALSE(mParser->GetLetterLabel(i)->IsEnabled()) << i;
        }
        // Labels have their places before they are revealed, one row every 15 units: index 0 at
        // -23, index 80 at -1223.
        for(int i : { 0, 1, 80, 160 })
        {
            EXPECT_FALSE(mParser->GetWordLabel(i)->GetOwner()->IsActive()) << i;
            EXPECT_EQ(mParser->GetWordLabel(i)->GetRectTransform()->GetAnchoredPosition(), Vector2(14.0f, -23.0f - 15.0f * i)) << i;
        }
        EXPECT_EQ(Messages(), "");
        EXPECT_FALSE(mParser->GetEraseButton()->mButton->CanInteract());
        EXPECT_FALSE(mParser->GetExitButton()->mButton->CanInteract());
        // The two-second timer is the current action, which keeps the pointer out.
        EXPECT_TRUE(gActionManager.IsActionPlaying());

        // Open already: another text changes nothing.
        mParser->Show("other", nullptr);
        // The second call is ignored while the window is open, which is why the next text needs
        // Hide first.
        EXPECT_EQ(mParser->GetLetters(), "ETINARCADIAEGO");

        // Letters past the seventeenth are not shown, yet they count.
        mParser->Hide();
        mParser->Show("abcdefghijklmnopqrstu v", nullptr);
        // Spaces are dropped and letters raised to upper case, leaving 22 letters, while the row
        // shows the first 17.
        EXPECT_EQ(mParser->GetLetters(), "ABCDEFGHIJKLMNOPQRSTUV");
        EXPECT_EQ(Letters(), "ABCDEFGHIJKLMNOPQ");
    }

    TEST_F(CorvelAnagramParserTest, RevealShufflesTheLettersAndShowsTheShortList)
    {
        CorvelAnagramParser::SeedRandom(777);
        mParser->Show("Et in Arcadia ego", nullptr);
        Advance(1.9f);
        EXPECT_EQ(mParser->GetState(), State::Intro);
        // Frame by frame to the end of the intro: the first shuffle comes in that frame.
        while(mParser->GetState() == State::Intro)
        {
            // Advance is not used here, since further frames could shuffle again and the row would
            // no longer match the first draws from the seed.
            Timers::Update(0.05f);
            mParser->Update(0.05f);
        }
        EXPECT_EQ(mParser->GetState(), State::RevealWords);
        EXPECT_EQ(Messages(), "Latin text\nLooking");
        if(mAudio)
        {
            EXPECT_TRUE(mParser->GetScrambleSound().IsPlaying());
        }
        EXPECT_TRUE(gActionManager.IsActionPlaying());
        // Input is held without a current action in this phase, unlike the intro, where the timer
        // is the current action.
        EXPECT_EQ(gActionManager.GetCurrentAction(), nullptr);

        // Each shuffle draws one letter after another from the free letters.
        std::minstd_rand0 reference(777);
        std::string pool = "ETINARCADIAEGO";
        std::string expected;
        while(!pool.empty())
        {
            // The pool shrinks with each letter drawn, from 14 down to 1, so the bucket width is
            // worked out anew for every draw. The first bucket is 2147483645 / 14 = 153391688
            // wide.
            const uint32_t n = static_cast<uint32_t>(pool.size());
            const uint32_t bucket = (2147483647u - 2u) / n;
            uint32_t r = 0;
            do
            {
                r = static_cast<uint32_t>(reference()) - 1u;
            }
            while(r >= n * bucket);
            expected += pool[r / bucket];
            pool.erase(r / bucket, 1);
        }
        EXPECT_EQ(Letters(), expected);
        EXPECT_NE(Letters(), "ETINARCADIAEGO");

        // The frame that ended the intro counts as the first 0.05 s, so this reaches 3.85 s and
        // the next step 4.15 s, on either side of the first word at 4 s. Five more seconds give
        // 9.15 s, just short of the earliest end at 9.25 s.
        Advance(3.8f);
        EXPECT_FALSE(mParser->GetWordLabel(0)->GetOwner()->IsActive());
        Advance(0.3f);
        EXPECT_TRUE(mParser->GetWordLabel(0)->GetOwner()->IsActive());
        EXPECT_EQ(mParser->GetWordLabel(0)->GetText(), "ET (and)");
        Advance(5.0f);
        EXPECT_EQ(mParser->GetState(), State::RevealWords);
        AdvanceUntilSelecting(3.0f);
        EXPECT_EQ(mParser->GetWordLabel(5)->GetText(), "Short5 (s)");
        EXPECT_EQ(mParser->GetWordLabel(35)->GetText(), "ZZZ (none)");
        EXPECT_FALSE(mParser->GetWordLabel(36)->GetOwner()->IsActive());
        EXPECT_EQ(Messages(), "Latin text\nLooking\nPick words");
        EXPECT_EQ(Letters(), "ETINARCADIAEGO");
        EXPECT_FALSE(mParser->GetScrambleSound().IsPlaying());
        EXPECT_FALSE(gActionManager.IsActionPlaying());
        EXPECT_TRUE(mParser->GetExitButton()->mButton->CanInteract());
    }

    TEST_F(CorvelAnagramParserTest, PicksUseUpLettersAndBuildThePhrase)
    {
        OpenAndReveal("Et in Arcadia ego");
        // After the first pick every entry whose letters fit is offered, long-list texts too.
        mParser->OnAvailableWordSelected(0);
        EXPECT_EQ(Slots(), std::vector<std::string> { "ET" });
        EXPECT_EQ(mParser->GetTranslatedTextLabel()->GetText(), "and");
        EXPECT_EQ(mParser->GetRemainingLetters(), "INARCADIAEGO");
        EXPECT_EQ(Underlined(), "ET...............");
        // TEGO, TIGER and tiara drop out because ET has taken the only T. ET itself is no longer
        // offered either.
        EXPECT_EQ(Offered(), (std::vector<int> { 1, 2, 40, 146 }));
        // The offered entries stand one under another from the top.
        EXPECT_EQ(mParser->GetWordLabel(40)->GetRectTransform()->GetAnchoredPosition(), Vector2(14.0f, -23.0f - 15.0f * 2));
        EXPECT_TRUE(mParser->GetEraseButton()->mButton->CanInteract());

        mParser->OnAvailableWordSelected(2);
        EXPECT_EQ(Slots(), (std::vector<std::string> { "ET", "EGO" }));
        EXPECT_EQ(mParser->GetTranslatedTextLabel()->GetText(), "and I");
        EXPECT_EQ(Underlined(), "ET.........EGO...");
        // I N A R C A D I A are left: DEI lacks its E.
        EXPECT_EQ(Offered(), (std::vector<int> { 1, 40 }));

        // Erasing takes back the latest pick: EGO returns its three letters, so DEI has an E again
        // and the offer is the same as after ET alone.
        mParser->OnEraseButtonPressed();
        EXPECT_EQ(Slots(), std::vector<std::string> { "ET" });
        EXPECT_EQ(Offered(), (std::vector<int> { 1, 2, 40, 146 }));
        mParser->OnEraseButtonPressed();
        EXPECT_EQ(Slots(), std::vector<std::string> {});
        EXPECT_FALSE(mParser->GetEraseButton()->mButton->CanInteract());
        EXPECT_EQ(Underlined(), ".................");
    }

    TEST_F(CorvelAnagramParserTest, AWordInLowerCaseUsesUpAndMarksItsLetters)
    {
        OpenAndReveal("Et in Arcadia ego");
        mParser->OnAvailableWordSelected(72);
        EXPECT_EQ(Slots(), std::vector<std::string> { "tiara" });
        EXPECT_EQ(mParser->GetRemainingLetters(), "ENCDIAEGO");
        EXPECT_EQ(Underlined(), ".TI.AR.A.........");
        EXPECT_EQ(Offered(), (std::vector<int> { 2, 146 }));
    }

    TEST_F(CorvelAnagramParserTest, TenSlotsAtMost)
    {
        OpenAndReveal("QQQQ QQQQ QQQQ");
        for(int i = 60; i < 72; ++i)
        {
            mParser->OnAvailableWordSelected(i);
        }
        // The eleventh and twelfth picks change nothing. Two Q's are left, yet only the two
        // unpicked entries are offered: a picked entry is withdrawn even where its letters would
        // still fit.
        EXPECT_EQ(mParser->GetSelectedWordIndices().size(), 10u);
        EXPECT_EQ(Slots(), std::vector<std::string>(10, "Q"));
        EXPECT_EQ(Offered(), (std::vector<int> { 70, 71 }));
    }

    TEST_F(CorvelAnagramParserTest, RejectedSelectionAsksToTryAgain)
    {
        OpenAndReveal("Et in Arcadia ego");
        mParser->OnAvailableWordSelected(1);
        StdoutCapture capture;
        // ARCADIA, then TEGO: "EIN" is left and nothing fits.
        mParser->OnAvailableWordSelected(12);
        // An empty offer starts the check without any button press, since no further word can be
        // added.
        EXPECT_EQ(Offered(), std::vector<int> {});
        EXPECT_EQ(Messages(), "Latin text\nLooking\nPick words\nChecking");
        EXPECT_TRUE(gActionManager.IsActionPlaying());
        EXPECT_FALSE(mParser->GetEraseButton()->mButton->CanInteract() && gActionManager.GetCurrentAction() == nullptr);
        // The two waits of 2.1 s each bring one more message; the state ends as NoMatch and input
        // is free again, so the player can erase.
        Advance(2.1f);
        EXPECT_EQ(Messages(), "Latin text\nLooking\nPick words\nChecking\nNo match");
        Advance(2.1f);
        capture.Stop();
        EXPECT_EQ(Messages(), "Latin text\nLooking\nPick words\nChecking\nNo match\nTry again");
        EXPECT_EQ(mParser->GetState(), State::NoMatch);
        EXPECT_FALSE(gActionManager.IsActionPlaying());

        // Erasing after a rejection also removes the messages of the check, so the label ends with
        // the prompt to pick words.
        mParser->OnEraseButtonPressed();
        EXPECT_EQ(mParser->GetState(), State::SelectWords);
        EXPECT_EQ(Messages(), "Latin text\nLooking\nPick words");
        EXPECT_EQ(Slots(), std::vector<std::string> { "ARCADIA" });
    }

    TEST_F(CorvelAnagramParserTest, TheWinningWordsSolveThePuzzle)
    {
        // With this flag set, the parser reveals the long list instead of the short one.
        gGameProgress.mGameFlags.Set("ArcadiaComplete");
        mParser->Show("Et in Arcadia ego", [this] { ++mDone; });
        Advance(2.0f);
        // The long list: 4 s, then 160 entries every 0.15 s (and the frames' rounding).
        Advance(27.0f);
        // The long list needs at least 4 + 160 * 0.15 = 28 s, so at 27 s the reveal must still
        // run. At four frames a step it would end at 36 s, within the 39 s allowed in all.
        EXPECT_EQ(mParser->GetState(), State::RevealWords);
        AdvanceUntilSelecting(12.0f);
        EXPECT_EQ(mParser->GetWordLabel(160)->GetText(), "ZZZ (none)");

        mParser->OnAvailableWordSelected(146);
        mParser->OnAvailableWordSelected(40);
        // T I E G O are left.
        EXPECT_EQ(Offered(), (std::vector<int> { 0, 2, 12 }));
        EXPECT_EQ(mParser->GetState(), State::SelectWords);
        // TEGO leaves a single I, which no list entry fits. The check starts on its own, as for a
        // wrong selection, but this one ends in a match.
        mParser->OnAvailableWordSelected(12);
        EXPECT_EQ(mParser->GetState(), State::CheckMatch);
        EXPECT_EQ(Messages(), "Latin text\nLooking\nPick words\nChecking");
        EXPECT_FALSE(mParser->GetEraseButton()->mButton->CanInteract());
        EXPECT_TRUE(gActionManager.IsActionPlaying());

        // Brackets the end of the check, which takes about 10 s: still checking at 9.9 s, matched
        // by 10.1 s.
        Advance(9.9f);
        EXPECT_EQ(mParser->GetState(), State::CheckMatch);
        Advance(0.2f);
        EXPECT_EQ(mParser->GetState(), State::Matched);
        EXPECT_EQ(Messages(), "Latin text\nLooking\nPick words\nChecking\nMatch");
        Advance(2.0f);
        EXPECT_EQ(Slots(), (std::vector<std::string> { "DEI", "ARCANA", "TEGO", "I" }));
        EXPECT_EQ(mParser->GetTranslatedTextLabel()->GetText(), "of God the secrets I keep begone");
        StdoutCapture capture;
        Advance(6.1f);
        const std::string output = capture.Stop();
        EXPECT_EQ(Messages(), "Latin text\nLooking\nPick words\nChecking\nMatch\nSolved: DEI ARCANA TEGO\nA rebus\nBegone");
        EXPECT_NE(output.find("StartDialogue(\"02OFT2ZRNA\", 1)"), std::string::npos) << output;
        EXPECT_TRUE(gGameProgress.GetFlag("Ophiuchus"));
        EXPECT_EQ(gGameProgress.GetScore(), 7);
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 1);
        gActionManager.ResetPlayState();

        // Exit closes and runs the caller's step once.
        mParser->GetExitButton()->Press();
        // The button acts when its press flash has run out, so the update has to step past that
        // time.
        mParser->GetExitButton()->Update(CorvelButton::kPressFlashSeconds + 0.01f);
        EXPECT_FALSE(mParser->IsActive());
        EXPECT_EQ(mDone, 1);
        // A second exit on the closed window must not run the callback again.
        mParser->OnExitButtonPressed();
        EXPECT_EQ(mDone, 1);
    }

    TEST_F(CorvelAnagramParserTest, HidingMidAnimationStopsTheSoundAndFreesTheInput)
    {
        // During the reveal.
        mParser->Show("Et in Arcadia ego", [this] { ++mDone; });
        Advance(3.0f);
        ASSERT_EQ(mParser->GetState(), State::RevealWords);
        if(mAudio)
        {
            ASSERT_TRUE(mParser->GetScrambleSound().IsPlaying());
        }
        mParser->Hide();
        EXPECT_FALSE(mParser->GetScrambleSound().IsPlaying());
        EXPECT_FALSE(gActionManager.IsActionPlaying());
        // Hide closes without running the caller's step; that belongs to the exit button.
        EXPECT_EQ(mDone, 0);

        // During the intro's timer: its step finds the parser closed and does nothing.
        mParser->Show("Et in Arcadia ego", nullptr);
        mParser->Hide();
        // Runs past the two seconds of the intro timer, which is still pending after Hide.
        Advance(2.5f);
        EXPECT_EQ(mParser->GetState(), State::Intro);
        EXPECT_EQ(Messages(), "");
        EXPECT_FALSE(gActionManager.IsActionPlaying());

        // During a rejected selection's messages, then opened again from the start.
        OpenAndReveal("Et in Arcadia ego");
        mParser->OnAvailableWordSelected(1);
        mParser->OnAvailableWordSelected(12);
        Advance(2.1f);
        mParser->Hide();
        // Long enough for the next message step to come due; the closed window must not reach
        // NoMatch through it.
        Advance(2.1f);
        EXPECT_FALSE(gActionManager.IsActionPlaying());
        EXPECT_NE(mParser->GetState(), State::NoMatch);
        mParser->Show("Et in Arcadia ego", nullptr);
        EXPECT_EQ(mParser->GetState(), State::Intro);
        EXPECT_TRUE(mParser->GetSelectedWordIndices().empty());
        EXPECT_EQ(Slots(), std::vector<std::string> {});
    }

    TEST_F(CorvelAnagramParserTest, MalformedEntriesAreReportedAndNeverOffered)
    {
        OpenAndReveal("Et in Arcadia ego");
        StdoutCapture capture;
        // The pick is refused with a line on standard output, and neither slots nor letters
        // change.
        mParser->OnAvailableWordSelected(4);
        const std::string output = capture.Stop();
        EXPECT_EQ(output, "Unexpected format for word/translation combo in anagram parser: BROKEN\n");
        EXPECT_EQ(Slots(), std::vector<std::string> {});
        EXPECT_EQ(mParser->GetRemainingLetters(), "ETINARCADIAEGO");
        EXPECT_FALSE(mParser->IsWordOffered(4));
    }
}
