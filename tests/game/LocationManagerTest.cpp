/*
 * Checks the location manager: which codes are valid, where actors are, how visits are counted,
 * and how a change of location leads to a scene load. ChangeLocation only records a request, and
 * the next Update carries it out. When a scene has to be loaded, the main thread must then be
 * pumped until the callback arrives. The tests share the global location, progress, scene and
 * interface managers, which the fixture puts back to a known state. A new location manager reports
 * its location as "non".
 */
#include <gtest/gtest.h>

#include "GameProgress.h"
#include "LocationManager.h"
#include "MainThreadPump.h"
#include "RQ3UI.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
    class LocationManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ThreadUtil::Init();
            gLocationManager = LocationManager();
            gGameProgress = GameProgress();
            gRQ3UI.HideSceneTransitioner();
        }

        void TearDown() override
        {
            // The unload is only requested here, and UpdateLoading carries it out. The scene goes
            // first, while the managers it was loaded with still hold their state.
            gSceneManager.UnloadScene(nullptr);
            gSceneManager.UpdateLoading();
            // Actors kept across loads (the computer, the global animator) go too.
            gSceneManager.Shutdown();
            gLocationManager = LocationManager();
            gGameProgress = GameProgress();
            gRQ3UI.HideSceneTransitioner();
        }

        // A false result means the condition was never met, so the callers assert on it.
        static bool Pump(const std::function<bool()>& condition) { return PumpMainThreadUntil(condition); }

        // Loads the location's scene as the game's first scene.
        static void Arrive(const std::string& code)
        {
            bool loaded = false;
            gLocationManager.ChangeLocation(code, [&loaded] { loaded = true; });
            gLocationManager.Update();
            // The callback writes to a local variable, so Arrive waits for it before returning.
            ASSERT_TRUE(Pump([&loaded] { return loaded; }));
        }
    };
}

TEST_F(LocationManagerTest, TheTableNamesTheValidCodes)
{
    // The text holds one trap for each rule: a foreign section before the right one, a second pair
    // on a line, a repeated code, and a second section of the same name.
    const std::string table = "[Other]\nXYZ=Nowhere\n[LOCATIONS]\nR25=Room 25, B25=Other pair\nCSE = Chateau\nR25=Hotel room\n"
                              "[LOCATIONS]\nLHE=Second section\n";
    gLocationManager.ParseLocations(reinterpret_cast<const unsigned char*>(table.data()), static_cast<unsigned>(table.size()));
    EXPECT_TRUE(gLocationManager.IsValidLocation("r25"));
    EXPECT_TRUE(gLocationManager.IsValidLocation("CSE"));
    {
        StdoutCapture capture;
        // Only the first pair of a line, only the first such section, no other section.
        EXPECT_FALSE(gLocationManager.IsValidLocation("B25"));
        EXPECT_FALSE(gLocationManager.IsValidLocation("LHE"));
        EXPECT_FALSE(gLocationManager.IsValidLocation("XYZ"));
        const std::string output = capture.Stop();
        EXPECT_NE(output.find("Error: 'B25' is not a valid location name. Call DumpLocations() to see valid locations."),
                  std::string::npos) << output;
    }
    StdoutCapture capture;
    // Codes that are not three characters long are refused as well, but without the message.
    EXPECT_FALSE(gLocationManager.IsValidLocation("R2"));
    EXPECT_FALSE(gLocationManager.IsValidLocation("R255"));
    EXPECT_EQ(capture.Stop().find("not a valid location"), std::string::npos);
    // The display name is built from the code with "loc_" in front; the table's own "Room 25" does
    // not appear in it.
    EXPECT_EQ(gLocationManager.GetLocationDisplayName("R25"), "loc_R25");
}

TEST_F(LocationManagerTest, ActorsAndVisitCounts)
{
    gLocationManager.SetActorLocation("TULLEY", "R25");
    EXPECT_TRUE(gLocationManager.IsActorAtLocation("Tulley", "r25"));
    EXPECT_FALSE(gLocationManager.IsActorOffstage("tulley"));
    // An empty code puts the actor offstage. That is not a place, so asking whether the actor is
    // at the empty location gives false.
    gLocationManager.SetActorLocation("TULLEY", "");
    EXPECT_TRUE(gLocationManager.IsActorOffstage("Tulley"));
    EXPECT_FALSE(gLocationManager.IsActorAtLocation("Tulley", ""));

    gGameProgress.SetTimeblock(Timeblock(1, 10));
    gLocationManager.IncLocationCount("Rowan", "R25", Timeblock(1, 10));
    EXPECT_EQ(gLocationManager.GetLocationCountForCurrentTimeblock("ROWAN", "r25"), 1);
    EXPECT_EQ(gLocationManager.GetLocationCountAcrossAllTimeblocks("Rowan", "R25"), 1);
    gGameProgress.SetTimeblock(Timeblock(1, 12));
    gLocationManager.IncLocationCountForCurrentTimeblock("Rowan", "R25");
    EXPECT_EQ(gLocationManager.GetLocationCountForCurrentTimeblock("Rowan", "R25"), 1);
    // "110A" names day 1 at 10 AM, the block of the first visit. Its count is still 1 after the
    // visit at 12.
    EXPECT_EQ(gLocationManager.GetLocationCount("Rowan", "R25", "110A"), 1);
    EXPECT_EQ(gLocationManager.GetLocationCountAcrossAllTimeblocks("Rowan", "R25"), 2);
    // Setting a block's count does not touch the total, which stays at 2 although the block counts
    // now add up to 1.
    gLocationManager.SetLocationCountForCurrentTimeblock("Rowan", "R25", 0);
    EXPECT_EQ(gLocationManager.GetLocationCountForCurrentTimeblock("Rowan", "R25"), 0);
    EXPECT_EQ(gLocationManager.GetLocationCountAcrossAllTimeblocks("Rowan", "R25"), 2);
}

TEST_F(LocationManagerTest, AChangeWaitsForTheNextFrameAndLoadsTheScene)
{
    EXPECT_EQ(gLocationManager.GetLocation(), "non");
    bool called = false;
    gLocationManager.ChangeLocation("R25", [&called] { called = true; });
    EXPECT_EQ(gLocationManager.GetLocation(), "non");
    gLocationManager.Update();
    EXPECT_EQ(gLocationManager.GetLocation(), "R25");
    EXPECT_EQ(gLocationManager.GetLastLocation(), "non");
    // Update switches the location and shows the transition at once, but the callback waits until
    // the scene has loaded.
    EXPECT_TRUE(gRQ3UI.IsSceneTransitionerShowing());
    EXPECT_FALSE(called);
    ASSERT_TRUE(Pump([&called] { return called; }));
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), "R25");
    EXPECT_FALSE(gRQ3UI.IsSceneTransitionerShowing());
}

TEST_F(LocationManagerTest, TheSameLocationCallsBackWithoutAReload)
{
    Arrive("R25");
    Scene* scene = gSceneManager.GetScene();
    ASSERT_NE(scene, nullptr);
    bool called = false;
    // The code matches the current location in spite of its case. No change takes place, so the
    // location keeps its old spelling and the last location stays "non".
    gLocationManager.ChangeLocation("r25", [&called] { called = true; });
    gLocationManager.Update();
    // No time-block script: the check ends at once, and the scene stays.
    EXPECT_TRUE(called);
    EXPECT_FALSE(gRQ3UI.IsSceneTransitionerShowing());
    EXPECT_EQ(gLocationManager.GetLocation(), "R25");
    EXPECT_EQ(gLocationManager.GetLastLocation(), "non");
    // A requested load would start here. The unchanged scene pointer shows that there was none.
    gSceneManager.UpdateLoading();
    EXPECT_EQ(gSceneManager.GetScene(), scene);
}

TEST_F(LocationManagerTest, LeavingTheMapShowsNoTransition)
{
    Arrive("MAP");
    bool called = false;
    gLocationManager.ChangeLocation("R25", [&called] { called = true; });
    gLocationManager.Update();
    EXPECT_FALSE(gRQ3UI.IsSceneTransitionerShowing());
    EXPECT_EQ(gLocationManager.GetLastLocation(), "MAP");
    // The test waits for the load to end because the callback refers to the local variable.
    ASSERT_TRUE(Pump([&called] { return called; }));
}

TEST_F(LocationManagerTest, SupersededAndEmptyChangesCallBackAtOnce)
{
    int first = 0;
    int second = 0;
    int empty = 0;
    gLocationManager.ChangeLocation("CSE", [&first] { ++first; });
    gLocationManager.ChangeLocation("R25", [&second] { ++second; });
    // The replaced request will never run: its waiter goes on now.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // An empty code drops the pending request and asks for nothing new, so both the waiting
    // callback and its own run inside this call.
    gLocationManager.ChangeLocation("", [&empty] { ++empty; });
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(second, 1);
    gLocationManager.Update();
    // Nothing was left pending.
    EXPECT_EQ(gLocationManager.GetLocation(), "non");
    EXPECT_FALSE(gRQ3UI.IsSceneTransitionerShowing());
    // One call each makes 3, so the later Update has not run a callback a second time.
    EXPECT_EQ(first + second + empty, 3);
}

TEST_F(LocationManagerTest, AChangeDuringATimeblockChangeLoadsNoScene)
{
    gGameProgress.SetTimeblock(Timeblock(3, 10));
    Arrive("R25");
    bool ended = false;
    // Ending the time block takes the scene away, which leaves the state this test needs: a
    // current location but no scene.
    gGameProgress.EndCurrentTimeblock([&ended] { ended = true; });
    ASSERT_TRUE(Pump([&ended] { return ended; }));
    ASSERT_EQ(gSceneManager.GetScene(), nullptr);
    bool called = false;
    gLocationManager.ChangeLocation("CSE", [&called] { called = true; });
    gLocationManager.Update();
    // The callback has run inside Update, with no pumping, because there is no load to wait for.
    EXPECT_TRUE(called);
    EXPECT_FALSE(gRQ3UI.IsSceneTransitionerShowing());
    EXPECT_EQ(gLocationManager.GetLocation(), "CSE");
    // On day 3 at 10 AM the previous location becomes the destination as well.
    EXPECT_EQ(gLocationManager.GetLastLocation(), "CSE");
    gSceneManager.UpdateLoading();
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);
}
