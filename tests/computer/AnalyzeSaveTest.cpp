/*
 * Fills the map puzzle on the running game's computer, saves, plays on so that the live state
 * differs, then loads and compares. Every check after the load goes through the references taken
 * before the save, so the test first asserts that the computer is still the same object. The
 * changes made between save and load matter: without them, a load that restored nothing would pass
 * too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Corvel.h"
#include "CorvelSaveTest.h"
#include "CorvelAnalyze.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "MainThreadPump.h"
#include "Paths.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"
#include "UIShapes.h"

namespace
{
    // The map puzzle's state through a whole saved game.
    class AnalyzeSaveTest : public CorvelSaveTest
    {
    protected:
        static CorvelAnalyze& Analyze()
        {
            return gRQ3UI.GetCorvel()->GetAnalyze();
        }
    };

    TEST_F(AnalyzeSaveTest, MapAndScreenComeBackFromASaveFile)
    {
        CorvelAnalyze& analyze = Analyze();
        analyze.OpenFile(19);
        analyze.SetStateFromFile();
        ASSERT_EQ(analyze.GetState(), CorvelAnalyze::State::Map);
        MapState& map = analyze.GetMapState();
        MapView& in = map.mZoomedInView;
        MapView& out = map.mZoomedOutView;
        gGameProgress.mGameFlags.Set("Aquarius");
        gGameProgress.mGameFlags.Set("Pisces");
        in.mLockedPoints->Add(kRLCPoint);
        out.mLockedPoints->Add(MapState::ToZoomedOutPoint(kRLCPoint));
        in.mLines->Add(kRLCPoint, Vector2(1336.0f, 1247.0f));
        out.mLines->Add(MapState::ToZoomedOutPoint(kRLCPoint), MapState::ToZoomedOutPoint(Vector2(1336.0f, 1247.0f)));
        out.mLockedCircles->Add(kCircleCenter, 121.0f);
        // The detail view works at four times the overview's scale: radius 121 becomes 484 here,
        // and the point (10, 20) below is (2.5, 5) in the overview.
        in.mLockedCircles->Add(MapState::ToZoomedInPoint(kCircleCenter), 484.0f);
        out.mRectangles->Add(kCircleCenter, Vector2(243.0f, 243.0f), 0.4f);
        in.mPoints->Add(Vector2(10.0f, 20.0f));
        out.mPoints->Add(Vector2(2.5f, 5.0f));

        SaveManager manager;
        manager.Save("Map");
        const std::string saved = RunPending(manager);
        ASSERT_NE(saved.find("Saved to file "), std::string::npos) << saved;

        // Play on: more points, the square turned, another file, another sign.
        in.mPoints->Add(Vector2(30.0f, 40.0f));
        // Emptied so that the single circle and square found after the load can only have come
        // from the save.
        out.mRectangles->Clear();
        out.mLockedCircles->Clear();
        analyze.OpenFile(20);
        gGameProgress.mGameFlags.Set("Aries");

        manager.Load("Map");
        RunPending(manager);
        // Loading goes on after RunPending returns, so the main thread's queue is pumped until the
        // manager reports that it is done.
        PumpMainThreadUntil([&manager] { return !manager.IsLoading(); });
        ASSERT_FALSE(manager.IsLoading());

        // The same computer, its map as saved.
        ASSERT_EQ(&Analyze(), &analyze);
        EXPECT_EQ(analyze.GetState(), CorvelAnalyze::State::Map);
        EXPECT_EQ(analyze.GetAnalyzeFileId(), 19);
        // Comparing the whole list shows that loading replaces the points: (30, 40) is gone and
        // (10, 20) is not doubled.
        EXPECT_EQ(in.mPoints->GetShapes(), std::vector<Vector2> { Vector2(10.0f, 20.0f) });
        EXPECT_EQ(in.mLockedPoints->GetShapes(), std::vector<Vector2> { kRLCPoint });
        ASSERT_EQ(in.mLines->GetShapes().size(), 1u);
        EXPECT_EQ(in.mLines->GetShapes()[0].end, Vector3(1336.0f, 1247.0f, 0.0f));
        ASSERT_EQ(out.mLockedCircles->GetShapes().size(), 1u);
        EXPECT_FLOAT_EQ(out.mLockedCircles->GetShapes()[0].radius, 121.0f);
        ASSERT_EQ(out.mRectangles->GetShapes().size(), 1u);
        // Compared exactly, so the angle must survive the save without any rounding.
        EXPECT_EQ(out.mRectangles->GetShapes()[0].angle, 0.4f);
        // The solved-sign count follows the flags that came back.
        EXPECT_FALSE(gGameProgress.GetFlag("Aries"));
        // Aquarius and Pisces were set before the save, Aries only after it, hence 2.
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 2);
    }
}
