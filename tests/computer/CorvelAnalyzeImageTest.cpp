/*
 * Exercises the tools that an image analysis screen offers for individual pictures and checks
 * messages, dialogue lines, saved files, flags and score. A test marks a picture as analyzed and
 * shows it, which puts the screen in its image state, then calls a tool's handler or presses popup
 * buttons. Movies end as soon as they start, so steps behind a movie run within the call, while
 * timed steps wait until the test runs the timers. Several tests repeat a tool to separate what
 * happens on each use from what is granted once.
 */
#include <gtest/gtest.h>

#include "AnalyzeTestSupport.h"
#include "CorvelButton.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIVideoImage.h"

namespace
{
    using State = CorvelAnalyze::State;

    // The picture analyses. No movie exists here, so every movie ends the moment it starts,
    // as a missing movie does in the game.
    class CorvelAnalyzeImageTest : public AnalyzeTest
    {
    protected:
        void SetUp() override
        {
            AnalyzeTest::SetUp();
            SceneTestAccess::SetEgoName("Nadia");
            mAnalyze.Show(-1);
        }

        void TearDown() override
        {
            SceneTestAccess::SetEgoName("");
            AnalyzeTest::TearDown();
        }

        // Opens an analyzed picture in the image state.
        void OpenPicture(int id)
        {
            // The mark has to be set before Show: a picture without it opens in the PreAnalyze
            // state, where these tools do not apply.
            mFiles.GetFile(id)->hasBeenAnalyzed = true;
            mAnalyze.Show(id);
            ASSERT_EQ(mAnalyze.GetState(), State::Image);
        }

        // A press as the player makes it: the flash, then the button's action.
        static void Press(CorvelButton* button)
        {
            // An inactive button fails here, so a press also proves that the popup shows that
            // button.
            ASSERT_TRUE(button->IsActive());
            button->Press();
            button->Update(CorvelButton::kPressFlashSeconds + 0.01f);
        }

        template<typename F>
        std::vector<std::string> Run(F f)
        {
            // Dialogue is observed through standard output: what the call prints is captured and
            // reduced to entries such as "02OCR2ZMX3/1", an id and a number. An empty result means
            // that no dialogue started during the call.
            StdoutCapture capture;
            f();
            return Dialogues(capture.Stop());
        }

        Vector2 PopupPosition() const
        {
            return static_cast<RectTransform*>(mAnalyze.GetPopup()->GetWindow()->GetTransform())->GetAnchoredPosition();
        }

        static Vector2 AnchoredPosition(Component* widget)
        {
            return static_cast<RectTransform*>(widget->GetOwner()->GetTransform())->GetAnchoredPosition();
        }
    };

    TEST_F(CorvelAnalyzeImageTest, EachPictureOffersItsOwnTools)
    {
        // One row per picture, with expected flags in menu order. The same screen goes through all
        // rows, so a choice left on from the row before is caught: picture 21 has graphic choice 1
        // and picture 22, shown next, must not.
        const struct
        {
            int id;
            const char* texture;
            float y;
            bool textMenu;
            bool text[4];
            bool graphicMenu;
            bool graphic[5];
        } cases[] = {
            { 20, "PARCHMENT1_BASE.BMP", -50.0f, true, { true, false, false, false }, true, { true, false, false, false, false } },
            { 21, "PARCHMENT2_BASE.BMP", -50.0f, true, { false, false, false, true }, true, { true, true, false, false, false } },
            { 22, "MARIVEL.BMP", -107.0f, false, {}, true, { true, false, true, false, false } },
            { 24, "VELDRIN.BMP", -50.0f, false, {}, true, { true, false, true, false, false } },
        };
        for(const auto& c : cases)
        {
            OpenPicture(c.id);
            EXPECT_TRUE(mAnalyze.GetImageWindow()->IsActive()) << c.id;
            ASSERT_NE(mAnalyze.GetImage()->GetTexture(), nullptr);
            EXPECT_EQ(mAnalyze.GetImage()->GetTexture()->GetName(), c.texture);
            EXPECT_EQ(AnchoredPosition(mAnalyze.GetImage()), Vector2(10.0f, c.y)) << c.id;
            EXPECT_FALSE(IsDropdownEnabled(mAnalyze, 3));
            EXPECT_EQ(IsDropdownEnabled(mAnalyze, 1), c.textMenu) << c.id;
            // The text choices are compared only where that menu is on, while the graphic choices
            // are compared for each picture.
            for(size_t i = 0; c.textMenu && i < 4; ++i)
            {
                EXPECT_EQ(IsChoiceEnabled(mAnalyze, 1, i), c.text[i]) << c.id << " text " << i;
            }
            EXPECT_EQ(IsDropdownEnabled(mAnalyze, 2), c.graphicMenu) << c.id;
            for(size_t i = 0; i < 5; ++i)
            {
                EXPECT_EQ(IsChoiceEnabled(mAnalyze, 2, i), c.graphic[i]) << c.id << " graphic " << i;
            }
            // The movie images lie over the picture, sized as it is, and hidden.
            for(size_t v = 0; v < 3; ++v)
            {
                UIVideoImage* video = mAnalyze.GetVideoImage(v);
                EXPECT_FALSE(video->IsEnabled());
                EXPECT_EQ(AnchoredPosition(video), Vector2(10.0f, c.y));
                EXPECT_EQ(static_cast<RectTransform*>(video->GetOwner()->GetTransform())->GetSizeDelta(),
                          static_cast<RectTransform*>(mAnalyze.GetImage()->GetOwner()->GetTransform())->GetSizeDelta());
            }
        }

        // The note shows the preview, with only translation offered.
        OpenPicture(26);
        // This file is in the image state too, as OpenPicture asserts, but uses the preview window
        // in place of the image window.
        EXPECT_FALSE(mAnalyze.GetImageWindow()->IsActive());
        EXPECT_TRUE(mAnalyze.GetPreviewWindow()->IsActive());
        EXPECT_TRUE(IsChoiceEnabled(mAnalyze, 1, 1));
        EXPECT_FALSE(IsChoiceEnabled(mAnalyze, 1, 0));
        EXPECT_FALSE(IsDropdownEnabled(mAnalyze, 2));
    }

    TEST_F(CorvelAnalyzeImageTest, AnalyzeButtonOnEachPicture)
    {
        const struct
        {
            int id;
            const char* message;
            bool marked;
        } cases[] = {
            { 20, "AnalyzeParch1", true },
            { 21, "AnalyzeParch2", true },
            { 22, "AnalyzeMariv", true },
            { 23, "AnalyzeTemp", false },
            { 24, "AnalyzeMariv", true },
            { 25, "AnalyzeHermNote", false },
            { 26, "AnalyzeSUM", true },
        };
        for(const auto& c : cases)
        {
            mAnalyze.Show(c.id);
            // Each file is analyzed twice, to tell one-time effects from repeated ones. The
            // message comes both times.
            for(int press = 0; press < 2; ++press)
            {
                const std::vector<std::string> dialogues = Run([this] { mAnalyze.OnAnalyzeButtonPressed(); });
                EXPECT_EQ(Message(), c.message) << c.id;
                // Files 23 and 25 get a message but no mark, so they stay in PreAnalyze; the
                // others move on to the image state with the first press.
                EXPECT_EQ(mFiles.GetFile(c.id)->hasBeenAnalyzed, c.marked) << c.id;
                EXPECT_EQ(mAnalyze.GetState(), c.marked ? State::Image : State::PreAnalyze) << c.id;
                // The second painting's line plays on the first press only.
                const bool speaks = c.id == 24 && press == 0;
                EXPECT_EQ(dialogues, speaks ? std::vector<std::string> { "02o3h2zq32/1" } : std::vector<std::string> {}) << c.id;
                // Closes the popup so that the next press has to put up its message again.
                mAnalyze.GetPopup()->Hide();
            }
        }
        EXPECT_TRUE(gGameProgress.GetFlag("AnalyzedBasePainting3"));
        // The symbols' score counts once however often they are analyzed.
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_analysis_symbols_from_varenne"));
    }

    TEST_F(CorvelAnalyzeImageTest, FirstParchmentLanguages)
    {
        OpenPicture(20);
        mAnalyze.AnalyzeImage_OnExtractAnomoliesPressed();
        CorvelPopup* choice = mAnalyze.GetChoicePopup();
        ASSERT_TRUE(choice->IsActive());
        EXPECT_EQ(choice->GetMessage()->GetText(), "ExtractParch1");

        // English and Latin are wrong answers: they bring a message and leave the choice open for
        // another try. The left button, French, is the one that closes it.
        Press(choice->GetCenterButton());
        EXPECT_EQ(Message(), "ParchEnglish");
        EXPECT_TRUE(choice->IsActive());
        Press(choice->GetRightButton());
        EXPECT_EQ(Message(), "ParchLatin");
        EXPECT_TRUE(choice->IsActive());

        std::vector<std::string> dialogues = Run([&] { Press(choice->GetLeftButton()); });
        EXPECT_FALSE(choice->IsActive());
        EXPECT_EQ(Message(), "Parch1French");
        EXPECT_EQ(dialogues, std::vector<std::string> { "02OCR2ZMX3/1" });
        EXPECT_TRUE(gGameProgress.GetFlag("PlayedParch1FrenchMsg"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_analysis_anomalies_parch1"));

        // The choice closed with the right answer, so the tool has to be used again before its
        // button can be pressed. The French message may be repeated, but its dialogue and score
        // may not.
        mAnalyze.AnalyzeImage_OnExtractAnomoliesPressed();
        dialogues = Run([&] { Press(choice->GetLeftButton()); });
        EXPECT_TRUE(dialogues.empty());
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_analysis_anomalies_parch1"));
    }

    TEST_F(CorvelAnalyzeImageTest, SecondParchmentReadsItselfThenAsksTheLanguage)
    {
        OpenPicture(21);
        mAnalyze.AnalyzeImage_OnAnalyzeTextPressed();
        EXPECT_TRUE(gActionManager.IsActionPlaying());
        EXPECT_EQ(Message(), "Text1Parch2");
        // Without an OK button the player cannot close the messages early; the timers alone move
        // them on.
        EXPECT_FALSE(mAnalyze.GetPopup()->GetOKButton()->IsActive());
        // The texts change every 3 s. The sums 2.9 and 3.1 lie on both sides of the first change;
        // 6.1 and 9.1 fall just after the second and third.
        RunTimers(2.9f);
        EXPECT_EQ(Message(), "Text1Parch2");
        RunTimers(0.2f);
        EXPECT_EQ(Message(), "Text2Parch2");
        RunTimers(3.0f);
        EXPECT_EQ(Message(), "Text3Parch2");
        EXPECT_TRUE(gActionManager.IsActionPlaying());
        RunTimers(3.0f);
        // The third change closes the plain popup, frees the input and puts the last text in the
        // choice popup.
        EXPECT_EQ(Message(), "");
        EXPECT_FALSE(gActionManager.IsActionPlaying());
        CorvelPopup* choice = mAnalyze.GetChoicePopup();
        ASSERT_TRUE(choice->IsActive());
        EXPECT_EQ(choice->GetMessage()->GetText(), "Text4Parch2");

        Press(choice->GetCenterButton());
        EXPECT_EQ(Message(), "ParchEnglish");
        std::vector<std::string> dialogues = Run([&] { Press(choice->GetLeftButton()); });
        EXPECT_EQ(Message(), "Parch2French");
        EXPECT_EQ(dialogues, std::vector<std::string> { "02OCR2Z4L3/2" });
        EXPECT_TRUE(gInventoryManager.HasInventoryItem("BLUE_APPLES_RIDDLE"));
        EXPECT_TRUE(gGameProgress.GetFlag("GotThemApples"));

        // The riddle comes once.
        gInventoryManager.RemoveInventoryItem("BLUE_APPLES_RIDDLE");
        // Taking the riddle out of the inventory first shows that its absence there does not bring
        // it back. The 9.5 s cover the three waits of 3 s, so the choice is open again.
        mAnalyze.AnalyzeImage_OnAnalyzeTextPressed();
        RunTimers(9.5f);
        dialogues = Run([&] { Press(choice->GetLeftButton()); });
        EXPECT_TRUE(dialogues.empty());
        EXPECT_FALSE(gInventoryManager.HasInventoryItem("BLUE_APPLES_RIDDLE"));
    }

    TEST_F(CorvelAnalyzeImageTest, GeometryOfTheFirstParchment)
    {
        OpenPicture(20);
        EXPECT_TRUE(IsChoiceEnabled(mAnalyze, 2, 0));
        mAnalyze.AnalyzeImage_OnViewGeometryButtonPressed();
        // The movie cannot open: the sequence runs to its end at once and nothing stays blocked.
        EXPECT_FALSE(gActionManager.IsActionPlaying());
        EXPECT_EQ(Message(), "GeometryParch1");
        EXPECT_EQ(PopupPosition(), Vector2(180.0f, -4.0f));
        EXPECT_TRUE(mFiles.HasFile(37));
        EXPECT_TRUE(gGameProgress.GetFlag("AnalyzedGeomParchment1"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_analysis_gemoetry_parch1"));
        // The movie image stays over the picture after the sequence, and the tool is off as long
        // as it does.
        EXPECT_TRUE(mAnalyze.GetVideoImage(0)->IsEnabled());
        EXPECT_FALSE(IsChoiceEnabled(mAnalyze, 2, 0));

        // Entering the state again hides the movie image and offers the tool again.
        mAnalyze.Show(-1);
        EXPECT_FALSE(mAnalyze.GetVideoImage(0)->IsEnabled());
        EXPECT_TRUE(IsChoiceEnabled(mAnalyze, 2, 0));
    }

    TEST_F(CorvelAnalyzeImageTest, GeometryOfThePaintings)
    {
        OpenPicture(22);
        mAnalyze.AnalyzeImage_OnViewGeometryButtonPressed();
        EXPECT_EQ(Message(), "GeometryMariv");
        EXPECT_TRUE(mFiles.HasFile(40));
        EXPECT_TRUE(gGameProgress.GetFlag("SavedHexagram"));
        EXPECT_EQ(static_cast<RectTransform*>(mAnalyze.GetVideoImage(0)->GetOwner()->GetTransform())->GetSizeDelta(),
                  Vector2(431.0f, 350.0f));
        // The movie is given its own place here: (2, -39), not the (10, -107) at which this
        // picture lies.
        EXPECT_EQ(AnchoredPosition(mAnalyze.GetVideoImage(0)), Vector2(2.0f, -39.0f));
        mAnalyze.GetPopup()->Hide();

        OpenPicture(24);
        std::vector<std::string> dialogues = Run([this] { mAnalyze.AnalyzeImage_OnViewGeometryButtonPressed(); });
        // Four messages without a button, 4 seconds apart after each movie, the player held throughout.
        EXPECT_EQ(Message(), "GeometryVeldri2");
        EXPECT_EQ(PopupPosition(), Vector2(190.0f, -160.0f));
        EXPECT_FALSE(mAnalyze.GetPopup()->GetOKButton()->IsActive());
        EXPECT_TRUE(gActionManager.IsActionPlaying());
        // Each wait brings the next message, so three of them lead from GeometryVeldri2 to
        // GeometryVeldri5. Input stays held until the last one, which adds the OK button and
        // starts the dialogue.
        RunTimers(4.0f);
        EXPECT_EQ(Message(), "GeometryVeldri3");
        EXPECT_TRUE(gActionManager.IsActionPlaying());
        RunTimers(4.0f);
        EXPECT_EQ(Message(), "GeometryVeldri4");
        EXPECT_TRUE(gActionManager.IsActionPlaying());
        dialogues = Run([] { RunTimers(4.0f); });
        EXPECT_EQ(Message(), "GeometryVeldri5");
        EXPECT_EQ(PopupPosition(), Vector2(190.0f, -164.0f));
        EXPECT_TRUE(mAnalyze.GetPopup()->GetOKButton()->IsActive());
        EXPECT_FALSE(gActionManager.IsActionPlaying());
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O2F2ZQ37/2" });
        EXPECT_TRUE(gGameProgress.GetFlag("AnalyzedGeomPainting3"));

        // Again: no second line.
        mAnalyze.Show(-1);
        mAnalyze.AnalyzeImage_OnViewGeometryButtonPressed();
        // One run past 3 * 4 = 12 s takes the sequence to its last message.
        dialogues = Run([] { RunTimers(13.0f); });
        EXPECT_EQ(Message(), "GeometryVeldri5");
        EXPECT_TRUE(dialogues.empty());
        EXPECT_FALSE(gActionManager.IsActionPlaying());
    }

    TEST_F(CorvelAnalyzeImageTest, RotationSpeaksOnEveryUse)
    {
        OpenPicture(21);
        // The dialogue comes on both uses, but the score at the end equals a single award. The
        // movie image is hidden again each time, unlike the one of the geometry tool.
        for(int use = 0; use < 2; ++use)
        {
            const std::vector<std::string> dialogues = Run([this] { mAnalyze.AnalyzeImage_OnRotateShapeButtonPressed(); });
            EXPECT_EQ(dialogues, std::vector<std::string> { "02OEV2Z4L1/1" });
            EXPECT_EQ(Message(), "RotateParch2");
            EXPECT_EQ(PopupPosition(), Vector2(-112.0f, 0.0f));
            EXPECT_FALSE(mAnalyze.GetVideoImage(2)->IsEnabled());
            EXPECT_FALSE(gActionManager.IsActionPlaying());
            // Closes the message, so the second use has to bring it up again.
            Press(mAnalyze.GetPopup()->GetOKButton());
            EXPECT_EQ(Message(), "");
        }
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_analysis_view_rotation_parch2"));
    }

    TEST_F(CorvelAnalyzeImageTest, ZoomOnTheFirstPaintingSavesItsWords)
    {
        OpenPicture(22);
        mAnalyze.AnalyzeImage_OnZoomClarifyButtonPressed();
        EXPECT_EQ(Message(), "SaveArcadia");
        // Refusing must leave no trace, neither file nor flag, and the tool must ask again on the
        // next use.
        Press(mAnalyze.GetPopup()->GetNoButton());
        EXPECT_EQ(Message(), "");
        EXPECT_FALSE(mFiles.HasFile(29));
        EXPECT_FALSE(gGameProgress.GetFlag("SavedArcadiaText"));

        mAnalyze.AnalyzeImage_OnZoomClarifyButtonPressed();
        Press(mAnalyze.GetPopup()->GetYesButton());
        // Agreeing adds the file and sets the flag at once, then a second message with an OK
        // button confirms it.
        EXPECT_TRUE(mFiles.HasFile(29));
        EXPECT_TRUE(gGameProgress.GetFlag("SavedArcadiaText"));
        EXPECT_EQ(Message(), "SavingArcadia");
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_analysis_view_words_marivel"));
        Press(mAnalyze.GetPopup()->GetOKButton());
        EXPECT_EQ(Message(), "");
    }

    TEST_F(CorvelAnalyzeImageTest, ZoomOnTheSecondPaintingRetrievesTheVerse)
    {
        OpenPicture(24);
        mAnalyze.AnalyzeImage_OnZoomClarifyButtonPressed();
        EXPECT_EQ(Message(), "GetVerse");
        Press(mAnalyze.GetPopup()->GetYesButton());
        EXPECT_EQ(Message(), "RetrieveVerse");
        EXPECT_TRUE(gActionManager.IsActionPlaying());
        // Retrieval takes 6 s. The first step stops at 5.9 s and the next reaches 6.1 s, so the
        // verse and its dialogue must both come within that short step.
        RunTimers(5.9f);
        EXPECT_EQ(Message(), "RetrieveVerse");
        const std::vector<std::string> dialogues = Run([] { RunTimers(0.2f); });
        EXPECT_EQ(Message(), "Verse");
        EXPECT_EQ(dialogues, std::vector<std::string> { "02OCB2ZQ35/1" });
        EXPECT_FALSE(gActionManager.IsActionPlaying());
    }

    TEST_F(CorvelAnalyzeImageTest, ToolsOnOtherPicturesDoNothing)
    {
        OpenPicture(22);
        // The handlers are called directly, past the menus that would have these choices disabled.
        // This shows that they check the current picture themselves.
        const std::vector<std::string> dialogues = Run([this] {
            mAnalyze.AnalyzeImage_OnExtractAnomoliesPressed();
            mAnalyze.AnalyzeImage_OnAnalyzeTextPressed();
            mAnalyze.AnalyzeImage_OnRotateShapeButtonPressed();
        });
        EXPECT_TRUE(dialogues.empty());
        EXPECT_FALSE(mAnalyze.GetChoicePopup()->IsActive());
        EXPECT_EQ(Message(), "");
        EXPECT_FALSE(gActionManager.IsActionPlaying());
        // The reverse case: zoom belongs to pictures 22 and 24, so on the first parchment it asks
        // nothing.
        OpenPicture(20);
        mAnalyze.AnalyzeImage_OnZoomClarifyButtonPressed();
        EXPECT_EQ(Message(), "");
        EXPECT_EQ(gGameProgress.GetScore(), 0);
    }
}
