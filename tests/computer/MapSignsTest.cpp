/*
 * Plays the map puzzle step by step: each test seeds story flags and map shapes, triggers the map
 * code once or more, and compares what changed. Signs made of points are triggered by the analyze
 * button, signs made of a circle, square or hexagram by a frame update, and the grid by its own
 * chooser call. Progress lives in the global gGameProgress and shapes live in the two views mIn
 * (detail) and mOut (zoomed out), so a test that loops over cases has to put both back itself. An
 * open message also holds the frame checks back, which is why tests close it between steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnalyzeTestSupport.h"
#include "Console.h"
#include "CorvelFakeInputPopup.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "UIButton.h"
#include "UIImage.h"

namespace
{
    using State = CorvelAnalyze::State;

    // The twelve sign checks of the map puzzle, each at its edges: what the player placed,
    // what the check locks in both views, and the story it advances.
    class MapSignsTest : public AnalyzeMapTest
    {
    protected:
        // A point the player entered on the detail map, as point entry adds it.
        void Place(const Vector2& zoomedIn)
        {
            // The caller gives detail coordinates and the zoomed-out copy is derived from them.
            // Both lists have to be filled, because a completed sign is expected to take its
            // points out of both views.
            mIn->mPoints->Add(zoomedIn);
            mOut->mPoints->Add(MapState::ToZoomedOutPoint(zoomedIn));
        }

        // Seeds a point as if an earlier sign had already locked it, without running that sign's
        // check, so no flag, line or score comes with it.
        void Lock(const Vector2& zoomedIn)
        {
            mIn->mLockedPoints->Add(zoomedIn);
            mOut->mLockedPoints->Add(MapState::ToZoomedOutPoint(zoomedIn));
        }

        // Adds to the flags already set and clears none, so a test can call it again to move the
        // story on. A loop over cases must wipe the flags first, or a sign completed by one case
        // would still read as done in the next.
        static void Flags(std::initializer_list<const char*> flags)
        {
            for(const char* flag : flags)
            {
                gGameProgress.mGameFlags.Set(flag);
            }
        }

        static bool Flag(const char* flag)
        {
            return gGameProgress.GetFlag(flag);
        }

        // Runs f with standard output captured; the dialogues it started.
        template<typename F>
        std::vector<std::string> Run(F f)
        {
            // Dialogues are recognised by what they print, so the capture has to be running before
            // f is called.
            StdoutCapture capture;
            f();
            return Dialogues(capture.Stop());
        }

        // One frame of the map with nothing under the pointer.
        std::vector<std::string> Frame()
        {
            return Run([this] { mAnalyze.AnalyzeMap_Update(0.016f); });
        }

        // One press of the analyze button. The signs built from placed points alone (Aquarius, the
        // meridian line, Leo, Virgo, the temple divisions, the serpent) are tested through this
        // and not through Frame.
        std::vector<std::string> Analyze()
        {
            return Run([this] { mAnalyze.AnalyzeMap_OnAnalyzeButtonPressed(); });
        }

        // Needed between two steps of one test: while a message is up the frame checks do not run,
        // and a later Message() could still read the old text.
        void CloseMessage()
        {
            mAnalyze.GetPopup()->Hide();
        }

        // Expected zoomed-out points go through the same conversion as Place and Lock use, so they
        // can be compared for equality without a tolerance.
        static std::vector<Vector2> Out(std::initializer_list<Vector2> zoomedIn)
        {
            std::vector<Vector2> points;
            for(const Vector2& p : zoomedIn)
            {
                points.push_back(MapState::ToZoomedOutPoint(p));
            }
            return points;
        }

        // Start and end are compared in order, so the same line drawn the other way round fails.
        // The map is flat, hence z is 0.
        static void ExpectLine(const LineSegment& line, const Vector2& from, const Vector2& to)
        {
            EXPECT_EQ(line.start, Vector3(from.x, from.y, 0.0f));
            EXPECT_EQ(line.end, Vector3(to.x, to.y, 0.0f));
        }

    };

    // In detail coordinates, like the arguments of Place. It is one of the two points Aquarius
    // looks for; the other is kRLCPoint.
    const Vector2 kSunrise(652.0f, 1061.0f);

    TEST_F(MapSignsTest, AquariusNeedsBothSunrisePointsWithinTwenty)
    {
        // The limit of 20 is exclusive and measured as a straight distance: 19.99 passes and 20
        // fails. The offset (-12, 16) also fails, since sqrt(144 + 256) = 20, although neither
        // axis alone comes near the limit.
        const struct
        {
            Vector2 rlcOffset;
            Vector2 sunriseOffset;
            bool completes;
        } cases[] = {
            { { 0.0f, 0.0f }, { 0.0f, 0.0f }, true },
            { { 19.99f, 0.0f }, { 0.0f, -19.99f }, true },
            { { 20.0f, 0.0f }, { 0.0f, 0.0f }, false },
            { { 0.0f, 0.0f }, { -12.0f, 16.0f }, false },
        };
        for(const auto& c : cases)
        {
            // Without this wipe the flag from a passing case would carry over and make the failing
            // cases after it look completed.
            gGameProgress.mGameFlags = FlagSet();
            mIn->mPoints->Clear();
            mOut->mPoints->Clear();
            Place(kRLCPoint + c.rlcOffset);
            Place(kSunrise + c.sunriseOffset);
            Analyze();
            EXPECT_EQ(Flag("Aquarius"), c.completes) << c.rlcOffset.x << " " << c.sunriseOffset.y;
            CloseMessage();
        }
    }

    TEST_F(MapSignsTest, AquariusLocksTheSunriseLine)
    {
        // Far from both sunrise points, so it must survive the press: Aquarius takes only the
        // points it matched and leaves the others as they were.
        Place(Vector2(100.0f, 100.0f));
        Place(kRLCPoint + Vector2(5.0f, 5.0f));
        Place(kSunrise - Vector2(3.0f, 0.0f));
        const std::vector<std::string> dialogues = Analyze();
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O3H2Z7F3/1" });
        EXPECT_EQ(Message(), "MapLine1Note");
        EXPECT_EQ(mIn->mPoints->GetShapes(), std::vector<Vector2> { Vector2(100.0f, 100.0f) });
        EXPECT_EQ(mOut->mPoints->GetShapes(), Out({ Vector2(100.0f, 100.0f) }));
        // The points were entered a few units off, at (5, 5) and (-3, 0), but are locked at their
        // exact positions. Later signs can therefore rely on fixed coordinates.
        EXPECT_EQ(mIn->mLockedPoints->GetShapes(), (std::vector<Vector2> { kRLCPoint, kSunrise }));
        EXPECT_EQ(mOut->mLockedPoints->GetShapes(), Out({ kRLCPoint, kSunrise }));
        ASSERT_EQ(mIn->mLines->GetShapes().size(), 1u);
        // The line starts at the locked kRLCPoint but does not stop at kSunrise; its far end is a
        // fixed point of its own.
        ExpectLine(mIn->mLines->GetShapes()[0], kRLCPoint, Vector2(1336.0f, 1247.0f));
        ExpectLine(mOut->mLines->GetShapes()[0], MapState::ToZoomedOutPoint(kRLCPoint),
                   MapState::ToZoomedOutPoint(Vector2(1336.0f, 1247.0f)));
        EXPECT_TRUE(Flag("Aquarius"));
        EXPECT_TRUE(Flag("PlacedSunriseLine"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_aquarius"));
        // LSRState follows the number of signs completed: 1 here, 2 after Pisces, 3 after Aries,
        // and so on up to 12 after Sagittarius.
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 1);
    }

    TEST_F(MapSignsTest, PiscesCircleTolerances)
    {
        // The radius must lie within 4 of 121, limits excluded: 117 and 125 fail, 117.01 and
        // 124.99 pass. The centre must be less than 20 from kCircleCenter, so 19.9 passes and 20
        // fails.
        const struct
        {
            Vector2 center;
            float radius;
            bool completes;
        } cases[] = {
            { kCircleCenter, 121.0f, true },
            { kCircleCenter, 117.0f, false },
            { kCircleCenter, 117.01f, true },
            { kCircleCenter, 124.99f, true },
            { kCircleCenter, 125.0f, false },
            { kCircleCenter + Vector2(19.9f, 0.0f), 121.0f, true },
            { kCircleCenter + Vector2(0.0f, 20.0f), 121.0f, false },
        };
        for(const auto& c : cases)
        {
            // The wipe removes Pisces from the case before, and with it Aquarius, which has to be
            // put back to return to the stage where Pisces is next.
            gGameProgress.mGameFlags = FlagSet();
            Flags({ "Aquarius" });
            for(MapView* view : { mIn, mOut })
            {
                view->mPoints->Clear();
                view->mCircles->Clear();
                view->mLockedCircles->Clear();
            }
            Place(kPiscesCoustaussaPoint);
            Place(kPiscesBezuPoint);
            Place(kPiscesBugarachPoint);
            // The circle goes into the zoomed-out view alone, and that is enough for the check.
            // Centre and radius are therefore in zoomed-out units, while the three points are in
            // detail units.
            mOut->mCircles->Add(c.center, c.radius);
            Frame();
            EXPECT_EQ(Flag("Pisces"), c.completes) << c.center.x << ", " << c.center.y << " r " << c.radius;
            CloseMessage();
        }
    }

    TEST_F(MapSignsTest, PiscesLocksTheCircle)
    {
        Flags({ "Aquarius" });
        Lock(kRLCPoint);
        Place(kPiscesCoustaussaPoint + Vector2(1.0f, 0.0f));
        // A point beside one that is already locked. Completing the sign removes it from the
        // placed points, yet kRLCPoint must appear just once among the locked ones.
        Place(kRLCPoint + Vector2(2.0f, 2.0f));
        Place(kPiscesBezuPoint);
        Place(kPiscesBugarachPoint - Vector2(0.0f, 7.0f));
        // A stray circle first, then the right one.
        mOut->mCircles->Add(Vector2(50.0f, 50.0f), 121.0f);
        // Second in the list and slightly off: 3 from the centre and 2 short of the radius. The
        // check has to look past the first circle, and the locked result must be the exact circle
        // of radius 121, not this one.
        mOut->mCircles->Add(kCircleCenter + Vector2(3.0f, 0.0f), 119.0f);
        // The detail view's copy of the stray circle, at four times the numbers: 50 becomes 200
        // and 121 becomes 484. It is there to show that both views lose their loose circles.
        mIn->mCircles->Add(Vector2(200.0f, 200.0f), 484.0f);
        // Selects a circle that the lock will remove. The index has to go back to -1, or it would
        // point into an empty list.
        mAnalyze.GetMapState().mSelectedCircleIndex = 1;

        // Two of the three points are not enough.
        mIn->mPoints->Remove(kPiscesBezuPoint);
        // The point was taken from mIn alone and mOut still has it, so a frame that does nothing
        // shows that the check reads the detail points.
        EXPECT_TRUE(Frame().empty());
        EXPECT_FALSE(Flag("Pisces"));
        // The point now stands last in mIn, behind Bugarach. The locked list below still has it
        // between the other two, so the locking order is the check's own and not the order of
        // entry.
        mIn->mPoints->Add(kPiscesBezuPoint);

        const std::vector<std::string> dialogues = Frame();
        EXPECT_EQ(dialogues, std::vector<std::string> { "02OAG2ZJU2/2" });
        EXPECT_EQ(Message(), "Circle at E2.18.48 N42.54.56");
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        EXPECT_TRUE(mOut->mPoints->GetShapes().empty());
        EXPECT_EQ(mIn->mLockedPoints->GetShapes(),
                  (std::vector<Vector2> { kRLCPoint, kPiscesCoustaussaPoint, kPiscesBezuPoint, kPiscesBugarachPoint }));
        EXPECT_EQ(mOut->mLockedPoints->GetShapes().size(), 4u);
        EXPECT_TRUE(mIn->mCircles->GetShapes().empty());
        EXPECT_TRUE(mOut->mCircles->GetShapes().empty());
        EXPECT_EQ(mAnalyze.GetMapState().mSelectedCircleIndex, -1);
        ASSERT_EQ(mOut->mLockedCircles->GetShapes().size(), 1u);
        EXPECT_EQ(mOut->mLockedCircles->GetShapes()[0].center, kCircleCenter);
        EXPECT_FLOAT_EQ(mOut->mLockedCircles->GetShapes()[0].radius, 121.0f);
        EXPECT_NEAR(mIn->mLockedCircles->GetShapes()[0].center.x, 676.0f, 1e-3f);
        EXPECT_FLOAT_EQ(mIn->mLockedCircles->GetShapes()[0].radius, 484.0f);
        EXPECT_TRUE(gInventoryManager.HasInventoryItem("NADIA_COORDINATE_PAPER_1"));
        EXPECT_TRUE(Flag("Pisces"));
        EXPECT_TRUE(Flag("LockedCircle"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_circle"));
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 2);
    }

    TEST_F(MapSignsTest, FrameChecksWaitForActionsAndMessages)
    {
        Flags({ "Aquarius" });
        Place(kPiscesCoustaussaPoint);
        Place(kPiscesBezuPoint);
        Place(kPiscesBugarachPoint);
        // With this circle all that Pisces asks for is on the map, so in the steps below only the
        // blocking condition can be what keeps the flag unset.
        mOut->mCircles->Add(kCircleCenter, 121.0f);

        gActionManager.StartManualAction();
        Frame();
        EXPECT_FALSE(Flag("Pisces"));
        // The menu bar is switched off by a frame that runs during an action, and is expected back
        // once frames run freely again.
        EXPECT_FALSE(mAnalyze.GetMenuBar().mEnabled);
        gActionManager.FinishManualAction();

        mAnalyze.ShowAnalyzeMessage("AnalyzeTape", Vector2::Zero, HorizontalAlignment::Center, false);
        Frame();
        EXPECT_FALSE(Flag("Pisces"));
        CloseMessage();

        // Nor while the map is not showing.
        mAnalyze.SetState(State::None);
        Frame();
        EXPECT_FALSE(Flag("Pisces"));
        mAnalyze.SetState(State::Map);
        // The same shapes complete the sign as soon as nothing blocks it: the held-back frames
        // neither used up nor changed what was placed.
        Frame();
        EXPECT_TRUE(Flag("Pisces"));
        EXPECT_TRUE(mAnalyze.GetMenuBar().mEnabled);
    }

    TEST_F(MapSignsTest, AriesSizesTheSquareWhateverItsHeight)
    {
        // Only the width counts, and it must lie within 4 of 243, limits excluded: 239 and 247
        // fail, 239.01 and 246.99 pass. Heights of 12, 500 and even -3 are accepted. The last
        // centre is off by (12, 16), which is exactly 20 away and so too far.
        const struct
        {
            Vector2 center;
            Vector2 size;
            bool completes;
        } cases[] = {
            { kCircleCenter, { 243.0f, 243.0f }, true },
            { kCircleCenter, { 243.0f, 12.0f }, true },
            { kCircleCenter, { 239.01f, 500.0f }, true },
            { kCircleCenter, { 246.99f, -3.0f }, true },
            { kCircleCenter, { 239.0f, 243.0f }, false },
            { kCircleCenter, { 247.0f, 243.0f }, false },
            { kCircleCenter + Vector2(12.0f, 16.0f), { 243.0f, 243.0f }, false },
        };
        for(const auto& c : cases)
        {
            // More than the flags has to go back here, since score and LSRState are compared for
            // each passing case and would otherwise carry over from the one before.
            ResetStory();
            Flags({ "Aquarius", "Pisces" });
            mOut->mRectangles->Clear();
            // An angle of 0.7 is well away from the one Taurus wants. Aries must accept it and
            // keep it.
            mOut->mRectangles->Add(c.center, c.size, 0.7f);
            const std::vector<std::string> dialogues = Frame();
            EXPECT_EQ(Flag("Aries"), c.completes) << c.size.x << " x " << c.size.y;
            if(!c.completes)
            {
                EXPECT_TRUE(dialogues.empty());
                continue;
            }
            EXPECT_EQ(dialogues, std::vector<std::string> { "02O7E2ZIS1/1" });
            EXPECT_TRUE(Flag("SizedSquare"));
            // Aries corrects centre and size in place and leaves the square unlocked with its
            // angle untouched, because the player still has to turn it for Taurus.
            ASSERT_EQ(mOut->mRectangles->GetShapes().size(), 1u);
            const UIRectangle square = mOut->mRectangles->GetShapes()[0];
            EXPECT_EQ(square.center, kCircleCenter);
            EXPECT_EQ(square.size, Vector2(243.0f, 243.0f));
            EXPECT_EQ(square.angle, 0.7f);
            const UIRectangle in = mIn->mRectangles->GetShapes()[0];
            // Four times 243. The scaled value is compared with a small tolerance, as it is the
            // result of a calculation.
            EXPECT_NEAR(in.size.x, 972.0f, 1e-3f);
            EXPECT_EQ(in.angle, 0.7f);
            EXPECT_TRUE(mOut->mLockedRectangles->GetShapes().empty());
            EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_aries"));
            EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 3);
        }
    }

    TEST_F(MapSignsTest, MeridianLineIsPlacedOnce)
    {
        Flags({ "Aquarius", "Pisces" });
        Place(kTaurusVarennePoint + Vector2(0.0f, 10.0f));
        Place(kTaurusMeridianPoint);
        std::vector<std::string> dialogues = Analyze();
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O3H2ZQB2/1" });
        EXPECT_EQ(Message(), "MapLine2Note");
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        EXPECT_EQ(mIn->mLockedPoints->GetShapes(), (std::vector<Vector2> { kTaurusVarennePoint, kTaurusMeridianPoint }));
        EXPECT_EQ(mOut->mLockedPoints->GetShapes(), Out({ kTaurusVarennePoint, kTaurusMeridianPoint }));
        ASSERT_EQ(mIn->mLines->GetShapes().size(), 1u);
        ExpectLine(mIn->mLines->GetShapes()[0], kTaurusVarennePoint, kTaurusMeridianPoint);
        EXPECT_TRUE(Flag("PlacedMeridianLine"));
        // The meridian line is a step on the way and not a sign: it brings its own flag, score and
        // dialogue, but Taurus still needs the turned square.
        EXPECT_FALSE(Flag("Taurus"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_varenne"));
        // Flags does not touch LSRState, so although two signs are flagged it is still 0 here,
        // which shows that the line does not advance it.
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 0);
        CloseMessage();

        // Again: the message and the removal, but no second line.
        Place(kTaurusVarennePoint);
        Place(kTaurusMeridianPoint);
        dialogues = Analyze();
        EXPECT_TRUE(dialogues.empty());
        EXPECT_EQ(Message(), "MapLine2Note");
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        EXPECT_EQ(mIn->mLockedPoints->GetShapes().size(), 2u);
        EXPECT_EQ(mIn->mLines->GetShapes().size(), 1u);
    }

    TEST_F(MapSignsTest, TaurusTurnsTheSquareIntoPlace)
    {
        // A square looks the same after each quarter turn, so the angle is compared modulo
        // 1.5707964 with a tolerance of about 0.1. For example -5.0980 plus four quarter turns is
        // 1.18519 and passes. 1.30 is 0.115 off and fails, and 0 fails too, being 0.386 from the
        // nearest match at 1.185174 - 1.5707964.
        const struct
        {
            float angle;
            bool completes;
        } cases[] = {
            { 1.185174f, true },
            { -5.0980f, true },
            { 1.30f, false },
            { 1.185174f + 1.5707964f, true },
            { 1.185174f + 0.0999f, true },
            { 1.185174f - 0.101f, false },
            { 0.0f, false },
        };
        for(const auto& c : cases)
        {
            ResetStory();
            Flags({ "Aquarius", "Pisces", "Aries" });
            for(MapView* view : { mIn, mOut })
            {
                view->mRectangles->Clear();
                view->mLockedRectangles->Clear();
                view->mLockedPoints->Clear();
            }
            // The locked Varenne point alone stands for the meridian line; neither its flag nor
            // its line is set up. Locked points are cleared above, so this is the one locked point
            // each case has.
            Lock(kTaurusVarennePoint);
            mOut->mRectangles->Add(kCircleCenter, Vector2(243.0f, 243.0f), c.angle);
            const std::vector<std::string> dialogues = Frame();
            EXPECT_EQ(Flag("Taurus"), c.completes) << c.angle;
            if(!c.completes)
            {
                // A wrong angle leaves the square loose, so the player can go on turning it.
                EXPECT_EQ(mOut->mRectangles->GetShapes().size(), 1u);
                continue;
            }
            EXPECT_EQ(dialogues, std::vector<std::string> { "02O7E2ZQB1/1" });
            EXPECT_TRUE(Flag("LockedSquare"));
            EXPECT_TRUE(mOut->mRectangles->GetShapes().empty());
            ASSERT_EQ(mOut->mLockedRectangles->GetShapes().size(), 1u);
            // Whichever quarter turn was entered, the locked square gets this one angle.
            EXPECT_EQ(mOut->mLockedRectangles->GetShapes()[0].angle, 1.185174f);
            EXPECT_EQ(mOut->mLockedRectangles->GetShapes()[0].size, Vector2(243.0f, 243.0f));
            EXPECT_NEAR(mIn->mLockedRectangles->GetShapes()[0].size.y, 972.0f, 1e-3f);
            EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_taurus"));
            EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 4);
        }
    }

    TEST_F(MapSignsTest, TaurusWaitsForTheMeridianLine)
    {
        Flags({ "Aquarius", "Pisces", "Aries" });
        // Position, size and angle are exact, so the missing locked point is the only reason for
        // Taurus not to complete.
        mOut->mRectangles->Add(kCircleCenter, Vector2(243.0f, 243.0f), 1.185174f);
        Frame();
        EXPECT_FALSE(Flag("Taurus"));
        // A merely placed point near Varenne does not count.
        Place(kTaurusVarennePoint);
        Frame();
        EXPECT_FALSE(Flag("Taurus"));
    }

    TEST_F(MapSignsTest, GeminiAndCancerNeedAGridOfEightOverTheSquare)
    {
        Flags({ "Aquarius", "Pisces", "Aries", "Taurus" });
        // The square Taurus would have locked, added by hand. The grid is laid over it when the
        // chooser's second argument is true.
        mOut->mLockedRectangles->Add(kCircleCenter, Vector2(243.0f, 243.0f), 1.185174f);

        // Twelve divisions: told so, nothing locked, the grid stays.
        std::vector<std::string> dialogues = Run([this] { mAnalyze.AnalyzeMap_OnGridDivisionsChosen(3, true); });
        // The chooser's first argument is an index and not the number of divisions: 3 means
        // twelve, and 2 means eight, as the locked grid further down confirms.
        EXPECT_EQ(dialogues, std::vector<std::string> { "02OD32ZGW1/1" });
        EXPECT_FALSE(Flag("Gemini"));
        EXPECT_EQ(mOut->mGrids->GetShapes().size(), 1u);
        EXPECT_TRUE(mOut->mLockedGrids->GetShapes().empty());
        // The loose grid has to go before the next choice, so that the count of one afterwards
        // speaks for the new grid.
        mAnalyze.GetMapState().ClearGrid();

        // Filling the screen is not the step: refused, and the grid stays.
        dialogues = Run([this] { mAnalyze.AnalyzeMap_OnGridDivisionsChosen(2, false); });
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O0I27GT1/1" });
        EXPECT_EQ(mIn->mGrids->GetShapes().size(), 1u);
        // With false as the second argument the grid fills the screen, and such a grid carries a
        // border.
        EXPECT_TRUE(mIn->mGrids->GetShapes()[0].border);
        mAnalyze.GetMapState().ClearGrid();

        dialogues = Run([this] { mAnalyze.AnalyzeMap_OnGridDivisionsChosen(2, true); });
        EXPECT_EQ(dialogues, std::vector<std::string> { "02OCL2ZJL1/1" });
        // The right grid moves from the loose list to the locked one, in both views.
        EXPECT_TRUE(mOut->mGrids->GetShapes().empty());
        ASSERT_EQ(mOut->mLockedGrids->GetShapes().size(), 1u);
        EXPECT_EQ(mOut->mLockedGrids->GetShapes()[0].divisions, 8);
        EXPECT_EQ(mIn->mLockedGrids->GetShapes().size(), 1u);
        // The dialogue has ended (it ends at once here): the flags are set.
        EXPECT_TRUE(Flag("Gemini"));
        EXPECT_TRUE(Flag("Cancer"));
        EXPECT_TRUE(Flag("PlacedGrid"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_gemini"));
        // Gemini and Cancer are completed by the same grid, so LSRState goes straight to 6 while
        // the score is given once, under the Gemini event.
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 6);
    }

    TEST_F(MapSignsTest, LeoThenVirgoOnePressEach)
    {
        Flags({ "Aquarius", "Pisces", "Aries", "Taurus", "Gemini", "Cancer" });
        // Both ends of the tomb line and all four temple corners are on the map before the first
        // press, so the test can show that one press completes one sign even when two are ready.
        Place(Vector2(676.0f, 696.0f) + Vector2(3.0f, 3.0f));
        Place(Vector2(936.0f, 1208.0f));
        for(const Vector2& corner : { kTempleCorner1, kTempleCorner2, kTempleCorner3, kTempleCorner4 })
        {
            // About 5.7 from the corner, inside the limit of 20. The locked corners are expected
            // at their exact places.
            Place(corner + Vector2(-4.0f, 4.0f));
        }
        std::vector<std::string> dialogues = Analyze();
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O3H2ZBY2/1" });
        EXPECT_EQ(Message(), "MapLine3Note");
        EXPECT_TRUE(Flag("Leo"));
        EXPECT_TRUE(Flag("PlacedTombLine"));
        EXPECT_FALSE(Flag("Virgo"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_marivel"));
        // Leo took its two points and left the four corners, which the second press then uses
        // without anything being placed again.
        EXPECT_EQ(mIn->mPoints->GetShapes().size(), 4u);
        ASSERT_EQ(mIn->mLines->GetShapes().size(), 1u);
        ExpectLine(mIn->mLines->GetShapes()[0], Vector2(676.0f, 696.0f), Vector2(936.0f, 1208.0f));
        CloseMessage();

        dialogues = Analyze();
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O3H2ZKI2/1" });
        EXPECT_EQ(Message(), "MapRectNote");
        EXPECT_TRUE(Flag("Virgo"));
        EXPECT_TRUE(Flag("PlacedWalls"));
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        EXPECT_TRUE(mOut->mPoints->GetShapes().empty());
        EXPECT_EQ(mIn->mLockedPoints->GetShapes(), (std::vector<Vector2> { Vector2(676.0f, 696.0f), Vector2(936.0f, 1208.0f),
                                                                           kTempleCorner1, kTempleCorner2, kTempleCorner3,
                                                                           kTempleCorner4 }));
        // The tomb line plus four walls. Walls follow the corners in order, and the last one runs
        // from corner 4 back to corner 1 to close the rectangle.
        ASSERT_EQ(mIn->mLines->GetShapes().size(), 5u);
        ExpectLine(mIn->mLines->GetShapes()[1], kTempleCorner1, kTempleCorner2);
        ExpectLine(mIn->mLines->GetShapes()[4], kTempleCorner4, kTempleCorner1);
        ExpectLine(mOut->mLines->GetShapes()[2], MapState::ToZoomedOutPoint(kTempleCorner2), MapState::ToZoomedOutPoint(kTempleCorner3));
        // The score adds up over both presses, as nothing was reset between them.
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_marivel") + ScoreOf("e_corvel_map_virgo"));
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 8);
    }

    TEST_F(MapSignsTest, VirgoNeedsAllFourCorners)
    {
        Flags({ "Aquarius", "Pisces", "Aries", "Taurus", "Gemini", "Cancer", "Leo" });
        Place(kTempleCorner1);
        Place(kTempleCorner2);
        // Exactly 20 from the corner, which is just outside the limit. One bad corner is enough to
        // refuse the sign.
        Place(kTempleCorner3 + Vector2(20.0f, 0.0f));
        Place(kTempleCorner4);
        EXPECT_TRUE(Analyze().empty());
        EXPECT_FALSE(Flag("Virgo"));
        // A failed match takes nothing: the three good corners stay placed as well and can be used
        // again after the fourth is corrected.
        EXPECT_EQ(mIn->mPoints->GetShapes().size(), 4u);
        EXPECT_EQ(Message(), "MapIndeterminateNote");
    }

    TEST_F(MapSignsTest, LibraHexagramTolerances)
    {
        // One degree in radians; the table is in degrees and the hexagram takes radians.
        const float degree = 0.017453292f;
        // A hexagram repeats every 60 degrees, so the target of 33 also matches 93, 153, 213 and
        // 333. 93.5 is half a degree off and passes, 96 is 3 off and fails, and 333 + 360 = 693 is
        // 33 plus eleven steps of 60. Radius and centre have the same limits as the Pisces circle.
        const struct
        {
            Vector2 center;
            float radius;
            float degrees;
            bool completes;
        } cases[] = {
            { kCircleCenter, 121.0f, 33.0f, true },
            { kCircleCenter, 121.0f, 93.5f, true },
            { kCircleCenter, 121.0f, 96.0f, false },
            { kCircleCenter, 121.0f, 333.0f + 360.0f, true },
            { kCircleCenter, 124.99f, 153.0f, true },
            { kCircleCenter, 125.0f, 153.0f, false },
            { kCircleCenter + Vector2(0.0f, 19.9f), 121.0f, 213.0f, true },
            { kCircleCenter + Vector2(20.0f, 0.0f), 121.0f, 213.0f, false },
        };
        for(const auto& c : cases)
        {
            ResetStory();
            Flags({ "Leo", "Virgo" });
            for(MapView* view : { mIn, mOut })
            {
                view->mHexagrams->Clear();
                view->mLockedHexagrams->Clear();
            }
            mOut->mHexagrams->Add(c.center, c.radius, c.degrees * degree);
            const std::vector<std::string> dialogues = Frame();
            EXPECT_EQ(Flag("Libra"), c.completes) << c.degrees << " r " << c.radius;
            if(!c.completes)
            {
                continue;
            }
            EXPECT_EQ(dialogues, std::vector<std::string> { "02O1K2ZC73/2" });
            EXPECT_TRUE(Flag("LockedHexagram"));
            EXPECT_TRUE(mOut->mHexagrams->GetShapes().empty());
            ASSERT_EQ(mOut->mLockedHexagrams->GetShapes().size(), 1u);
            // This is 33 degrees, whatever multiple of 60 was entered. The radius is put right
            // too: the case with 124.99 also ends at 121.
            EXPECT_EQ(mOut->mLockedHexagrams->GetShapes()[0].angle, 0.57595867f);
            EXPECT_FLOAT_EQ(mOut->mLockedHexagrams->GetShapes()[0].radius, 121.0f);
            EXPECT_FLOAT_EQ(mIn->mLockedHexagrams->GetShapes()[0].radius, 484.0f);
            EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_libra"));
        }
    }

    TEST_F(MapSignsTest, TempleDivisionsNeedTheDiagram)
    {
        Flags({ "Aquarius", "Pisces", "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra" });
        const Vector2 divisions[] = { kTempleDivisionPoint1, kTempleDivisionPoint2, kTempleDivisionPoint3, kTempleDivisionPoint4 };
        for(const Vector2& p : divisions)
        {
            Place(p + Vector2(0.0f, 5.0f));
        }
        // The serpent's ends are placed too; the same press does not look at them.
        Place(Vector2(875.0f, 1163.0f));
        Place(Vector2(735.0f, 1365.0f));
        std::vector<std::string> dialogues = Analyze();
        EXPECT_FALSE(Flag("PlacedTempleDivisions"));
        // Without the diagram the serpent check runs: without "Ophiuchus" it clears the points.
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O0I27NG1/1" });
        // All six points go, the four division points included, not just the two at the serpent's
        // ends.
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        // This note means that no point is left, placed or locked. It is chosen after the
        // clearing, or the six points would have counted.
        EXPECT_EQ(Message(), "MapNoPrimitiveNote");
        CloseMessage();

        // The earlier flags stay, so the diagram is the one thing that differs from the first
        // press. The points have to be placed anew because that press cleared them.
        Flags({ "OpenedTempleDiagram" });
        for(const Vector2& p : divisions)
        {
            Place(p + Vector2(0.0f, 5.0f));
        }
        Place(Vector2(875.0f, 1163.0f));
        Place(Vector2(735.0f, 1365.0f));
        dialogues = Analyze();
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O3H2ZR82/1" });
        EXPECT_TRUE(Flag("PlacedTempleDivisions"));
        EXPECT_FALSE(Flag("Scorpio"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_temple"));
        EXPECT_EQ(mIn->mLockedPoints->GetShapes(), std::vector<Vector2>(std::begin(divisions), std::end(divisions)));
        // Four points give two separate lines and not a closed shape; the second joins points 3
        // and 4.
        ASSERT_EQ(mIn->mLines->GetShapes().size(), 2u);
        ExpectLine(mIn->mLines->GetShapes()[1], kTempleDivisionPoint3, kTempleDivisionPoint4);
        // The serpent's points were left alone, and no note shows.
        EXPECT_EQ(mIn->mPoints->GetShapes().size(), 2u);
        EXPECT_EQ(Message(), "");
    }

    TEST_F(MapSignsTest, ScorpioMarksTheSiteFromAnEnteredPoint)
    {
        Flags({ "Aquarius", "Pisces", "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra" });
        MapState& map = mAnalyze.GetMapState();
        // A click on the detail map adds a point only in this mode, and here it is switched on
        // directly instead of through a button.
        map.mEnteringPoints = true;
        // Show the site in the detail window, then click it.
        static_cast<RectTransform*>(mIn->mMapImage->GetOwner()->GetTransform())->SetAnchoredPosition(-700.0f, -950.0f);
        // With the image moved by (-700, -950), map point (700, 950) lies at the window's origin.
        // The point entered below, (815, 1033), is then 115 and 83 into the window. The extra 3
        // puts the click beside the site, so locking has to correct it.
        const Vector2 click = kDetailOrigin + (kTheSitePoint - Vector2(700.0f, 950.0f)) + Vector2(3.0f, 0.0f);

        // Runs one frame with the button up and one with it down, so the update sees the change as
        // a click. The last call releases the button again without a frame, so that enter can be
        // used a second time.
        auto enter = [&] {
            StdoutCapture capture;
            Mouse(static_cast<int>(click.x), static_cast<int>(click.y), 0);
            mAnalyze.AnalyzeMap_Update(0.016f);
            Mouse(static_cast<int>(click.x), static_cast<int>(click.y), 1);
            mAnalyze.AnalyzeMap_Update(0.016f);
            Mouse(static_cast<int>(click.x), static_cast<int>(click.y), 0);
            return capture.Stop();
        };

        // Without the temple divisions the point is only entered.
        std::string output = enter();
        // The line about the new point goes to the game console's scrollback and must not appear
        // on standard output.
        EXPECT_EQ(output.find("Add pt at"), std::string::npos) << output;
        EXPECT_EQ(gConsole.GetScrollback().back(), "Add pt at 815.000000, 1033.000000");
        EXPECT_EQ(mIn->mPoints->GetShapes(), std::vector<Vector2> { Vector2(815.0f, 1033.0f) });
        EXPECT_EQ(mAnalyze.GetMapStatusLabel()->GetText(), "Point E2.19.41 N42.56.05");
        EXPECT_FALSE(Flag("Scorpio"));
        // Removes the first click's point from both views, so that the second click has to
        // complete the sign by itself.
        mIn->mPoints->Clear();
        mOut->mPoints->Clear();

        Flags({ "PlacedTempleDivisions" });
        output = enter();
        // The sign completes within the frames of the click; no press of the analyze button is
        // needed.
        EXPECT_EQ(Dialogues(output), std::vector<std::string> { "02O8O2ZRA1/2" });
        EXPECT_TRUE(Flag("Scorpio"));
        EXPECT_TRUE(Flag("MarkedTheSite"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_scorpio"));
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        EXPECT_TRUE(mOut->mPoints->GetShapes().empty());
        EXPECT_EQ(mIn->mLockedPoints->GetShapes(), std::vector<Vector2> { kTheSitePoint });
        // The dialogue ended at once: the site's text types itself, and its end shows the words.
        CorvelFakeInputPopup* popup = mAnalyze.GetSetTextPopup();
        ASSERT_TRUE(popup->IsActive());
        EXPECT_EQ(static_cast<RectTransform*>(popup->GetTransform())->GetAnchoredPosition(), Vector2(120.0f, -127.5f));
        EXPECT_EQ(popup->GetHeaderLabel()->GetText(), "SiteTextTitle");
        // The site's words must stay hidden until the popup has finished typing and closed.
        EXPECT_FALSE(mIn->mSiteText1Image->IsEnabled());
        // It types its text, then presses its own OK button.
        for(int frame = 0; frame < 100 && popup->IsActive(); ++frame)
        {
            // At 0.25 s a frame, 100 frames allow 25 s, so a popup that never closes fails the
            // check below and does not hang the test. The button is updated separately because the
            // popup's own press on it takes effect there.
            popup->Update(0.25f);
            popup->GetOKButton()->Update(0.25f);
        }
        EXPECT_FALSE(popup->IsActive());
        EXPECT_EQ(popup->GetInputLabel()->GetText(), "SiteText");
        EXPECT_TRUE(mIn->mSiteText1Image->IsEnabled());
        EXPECT_TRUE(mOut->mSiteText2Image->IsEnabled());
        // The serpent image belongs to Sagittarius and must not show up together with the site's
        // words.
        EXPECT_FALSE(mOut->mSerpentImage->IsEnabled());
    }

    TEST_F(MapSignsTest, SagittariusLocksTheSerpent)
    {
        Flags({ "Aquarius", "Pisces", "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio", "Ophiuchus" });
        Place(Vector2(875.0f, 1163.0f) + Vector2(5.0f, 0.0f));
        Place(Vector2(735.0f, 1365.0f));
        // Two of the four middle points, and one far from any.
        Place(Vector2(837.0f, 1238.0f));
        // 19 from the middle point, so just inside the limit; it is locked at exactly (765, 1301).
        Place(Vector2(765.0f, 1301.0f) + Vector2(0.0f, -19.0f));
        // Unlike in Aquarius, a stray point does not survive: it is removed from both views
        // without being locked.
        Place(Vector2(100.0f, 100.0f));
        const std::vector<std::string> dialogues = Analyze();
        EXPECT_EQ(dialogues, std::vector<std::string> { "0273H2ZRS2/1" });
        EXPECT_EQ(Message(), "MapLine4Note");
        // The two ends come first and then the middle points that were matched. The middle points
        // not entered are not added, which is why there are four and not six.
        EXPECT_EQ(mIn->mLockedPoints->GetShapes(), (std::vector<Vector2> { Vector2(875.0f, 1163.0f), Vector2(735.0f, 1365.0f),
                                                                           Vector2(837.0f, 1238.0f), Vector2(765.0f, 1301.0f) }));
        EXPECT_EQ(mOut->mLockedPoints->GetShapes().size(), 4u);
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        EXPECT_TRUE(mOut->mPoints->GetShapes().empty());
        EXPECT_TRUE(Flag("Sagittarius"));
        EXPECT_TRUE(Flag("PlacedSerpent"));
        EXPECT_EQ(gGameProgress.GetScore(), ScoreOf("e_corvel_map_saggittarius"));
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 12);
        EXPECT_TRUE(mIn->mSerpentImage->IsEnabled());
        EXPECT_TRUE(mOut->mSerpentImage->IsEnabled());
    }

    TEST_F(MapSignsTest, SerpentWithoutOphiuchusClearsPointsAtAnyStage)
    {
        // The inner lists name their type because a range-based for cannot deduce one from nested
        // braces. The empty list is the very start of the story.
        for(std::initializer_list<const char*> flags : { std::initializer_list<const char*> {},
                                                         std::initializer_list<const char*> { "Aquarius" },
                                                         std::initializer_list<const char*> { "Aquarius", "Pisces", "Aries" } })
        {
            ResetStory();
            Flags(flags);
            // Keeps one locked point on the map after the placed ones are cleared. That decides
            // the note at the end: with nothing locked it would be MapNoPrimitiveNote.
            Lock(Vector2(5.0f, 5.0f));
            Place(Vector2(875.0f, 1163.0f));
            Place(Vector2(735.0f, 1365.0f) + Vector2(0.0f, -19.0f));
            Place(Vector2(300.0f, 300.0f));
            const std::vector<std::string> dialogues = Analyze();
            // Compares the last dialogue only, so a stage that starts another one before it is
            // accepted too.
            EXPECT_EQ(dialogues.back(), "02O0I27NG1/1");
            EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
            EXPECT_TRUE(mOut->mPoints->GetShapes().empty());
            EXPECT_FALSE(Flag("Sagittarius"));
            EXPECT_EQ(Message(), "MapIndeterminateNote");
            CloseMessage();
        }
    }

    TEST_F(MapSignsTest, AnalyzeFallbackNotes)
    {
        Flags({ "Aquarius" });
        // Before Pisces: all three Pisces points give a hint, two do not.
        Place(kPiscesCoustaussaPoint);
        Place(kPiscesBezuPoint);
        Analyze();
        EXPECT_EQ(Message(), "MapIndeterminateNote");
        CloseMessage();
        // The first two points are still there, since the fallback notes remove nothing, so this
        // one completes the set of three. With no circle on the map the press can give no more
        // than a hint.
        Place(kPiscesBugarachPoint);
        Analyze();
        EXPECT_EQ(Message(), "MapSeveralPossNote");
        CloseMessage();

        // Emptying the detail view is enough to get the note for an empty map, although mOut still
        // holds its three points.
        mIn->mPoints->Clear();
        Analyze();
        EXPECT_EQ(Message(), "MapNoPrimitiveNote");
        CloseMessage();
        // A locked point counts as something on the map, so the note changes even though no point
        // is placed.
        Lock(kRLCPoint);
        Analyze();
        EXPECT_EQ(Message(), "MapIndeterminateNote");

        // Every press turns point entry off and drops the selection.
        MapState& map = mAnalyze.GetMapState();
        map.mEnteringPoints = true;
        // No circle exists at this index; it only makes the state count as having a selection,
        // which the press must then drop.
        map.mSelectedCircleIndex = 0;
        Analyze();
        EXPECT_FALSE(map.mEnteringPoints);
        EXPECT_FALSE(map.IsAnyShapeSelected());
    }
}
