/*
 * Checks the text and timing of the status line, and the shutdown of the computer when a time
 * block opens. A plain test runs the score formatter over a table of formats. The fixture tests
 * set location, score and texts through the global managers and then read the overlay's label.
 * Those globals outlive a single test, so the fixture keeps a copy of the localizer and puts it
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "Corvel.h"
#include "FixtureLocationTest.h"
#include "GameProgress.h"
#include "Localizer.h"
#include "LocationManager.h"
#include "RQ3UI.h"
#include "TimeblockScreen.h"
#include "UIButton.h"
#include "Scene.h"
#include "StatusOverlay.h"
#include "UILabel.h"

TEST(StatusOverlayScoreTest, OnlyIntegerConversionsOfTheScoreAreFilledIn)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // The first integer conversion takes the score 12 and the second the maximum 250. A width is
    // accepted, so "[%4d]" pads 12 to four places, and "%%" prints one percent sign. One
    // unacceptable conversion empties the whole result, even when others in the same format are
    // fine: "%s of %d" gives "" and not a partial text.
    const Case cases[] = {
        { "Score: %d of %d", "Score: 12 of 250" },
        { "%i/%i", "12/250" },
        { "%d%%", "12%" },
        { "[%4d]", "[  12]" },
        { "ScoreText", "ScoreText" },
        // Anything that would read other arguments or write memory fails.
        { "%s of %d", "" },
        { "%d %d %d", "" },
        { "%n", "" },
        { "%.3d", "" },
        { "%ld", "" },
        { "%*d", "" },
        { "100%", "" },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(StatusOverlay::FormatScore(c.format, 12, 250), c.expected) << c.format;
    }
}

namespace
{
    class StatusOverlayTest : public FixtureLocationTest
    {
    protected:
        void TearDown() override
        {
            gLocalizer = mSavedTexts;
            FixtureLocationTest::TearDown();
        }

        // Texts for the location, the time block and the score.
        void WriteTexts()
        {
            mFolder.Write("Assets/ESTATUSTEXT.TXT", "[STATUS]\nloc_FIX=Fixture Hall\nDay110A=Day 1, 10 AM\nScoreText=Score %d/%d\n");
        }

        // Copied while the fixture object is built, which is before SetUp and the test body run,
        // so it holds the texts from before any Load in the test.
        Localizer mSavedTexts = gLocalizer;
    };
}

TEST_F(StatusOverlayTest, TheLineNamesLocationTimeblockAndScore)
{
    WriteTexts();
    mFolder.InitAssets();
    gLocalizer.Load("STATUSTEXT.TXT", "");
    gLocationManager.SetLocation("FIX");
    gGameProgress.SetScore(5);
    StatusOverlay* overlay = new StatusOverlay();
    // The maximum is read from the game progress, so the expected text follows whatever maximum is
    // set there.
    EXPECT_EQ(overlay->GetLabel()->GetText(), "Fixture Hall, Day 1, 10 AM, Score 5/" + std::to_string(gGameProgress.GetMaxScore()));
    overlay->Destroy();
}

TEST_F(StatusOverlayTest, ALocationWithoutTextIsLeftOut)
{
    gLocationManager.SetLocation("FIX");
    StatusOverlay* overlay = new StatusOverlay();
    // No texts at all: the keys of the time block and the score stand in.
    EXPECT_EQ(overlay->GetLabel()->GetText(), "Day110A, ScoreText");
    overlay->Destroy();
}

TEST_F(StatusOverlayTest, TheLineFadesDuringItsLastSecond)
{
    StatusOverlay* overlay = new StatusOverlay();
    // The line lasts 3 seconds. After 1.0 there are 2.0 left and it is opaque; after 1.5 more, 0.5
    // is left and alpha is 0.5 * 255 = 127.5, cut to 127. Time past the end keeps alpha at 0 until
    // Refresh starts the line again.
    overlay->Update(1.0f);
    EXPECT_EQ(overlay->GetLabel()->GetColor().GetA(), 255);
    overlay->Update(1.5f);
    EXPECT_EQ(overlay->GetLabel()->GetColor().GetA(), 127);
    overlay->Update(0.5f);
    EXPECT_EQ(overlay->GetLabel()->GetColor().GetA(), 0);
    overlay->Update(5.0f);
    EXPECT_EQ(overlay->GetLabel()->GetColor().GetA(), 0);
    overlay->Refresh();
    overlay->Update(0.1f);
    EXPECT_EQ(overlay->GetLabel()->GetColor().GetA(), 255);
    overlay->Destroy();
}

TEST_F(StatusOverlayTest, AScoreChangeShowsTheSceneLineAgainWithTheNewScore)
{
    WriteTexts();
    mFolder.InitAssets();
    gLocalizer.Load("STATUSTEXT.TXT", "");
    const std::string scores = "[Scores]\nFoundKey=7\n";
    gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()), static_cast<unsigned int>(scores.size()));
    Scene* scene = FixtureLocation::Load(FixtureLocation::kLocation, true);
    ASSERT_NE(scene, nullptr);
    StatusOverlay* overlay = scene->GetStatusOverlay();
    ASSERT_NE(overlay, nullptr);
    // Four seconds outlast the three of the line, so the 3.0 seen below can only come from the
    // score change.
    overlay->Update(4.0f);
    ASSERT_LE(overlay->GetTimeLeft(), 0.0f);

    gGameProgress.ChangeScore("FoundKey");
    EXPECT_FLOAT_EQ(overlay->GetTimeLeft(), 3.0f);
    EXPECT_NE(overlay->GetLabel()->GetText().find("Score 7/"), std::string::npos) << overlay->GetLabel()->GetText();
}

TEST_F(StatusOverlayTest, OpeningATimeblockSwitchesTheComputerOff)
{
    Corvel* corvel = gRQ3UI.GetCorvel();
    ASSERT_NE(corvel, nullptr);
    EXPECT_FALSE(corvel->IsActive());
    EXPECT_FALSE(corvel->IsDestroyOnLoad());
    EXPECT_EQ(gRQ3UI.GetCorvel(), corvel);
    corvel->SetActive(true);

    bool opened = false;
    {
        StdoutCapture quiet;
        // The callback writes to the local flag by reference, so it has to run before this test
        // returns; pressing Continue is what lets it finish here.
        gGameProgress.StartTimeblock(Timeblock(1, 12), true, [&opened] { opened = true; });
        ASSERT_NE(gRQ3UI.GetTimeblockScreen(), nullptr);
        gRQ3UI.GetTimeblockScreen()->GetContinueButton()->Press();
    }
    ASSERT_TRUE(opened);
    EXPECT_FALSE(corvel->IsActive());
    EXPECT_FALSE(gGameProgress.IsChangingTimeblock());
}
