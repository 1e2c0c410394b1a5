/*
 * Checks which travel map buttons a hint sets flashing for a given day, hour and state of the
 * story. A test records progress in the global progress, inventory and location managers, then
 * calls Hint, which sets the time block, asks for the hint and reads the new buttons back from the
 * driving screen. Progress stays in place between the Hint calls of one test, so later
 * expectations build on earlier steps. The fixture resets the managers before and after each test.
 */
#include <gtest/gtest.h>

#include "BarnWriter.h"
#include "DrivingScreen.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "GameProgress.h"
#include "HintManager.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "RQ3UI.h"
#include "Scene.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "UIButton.h"

namespace
{
    class HintManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Reset();
            // The hints flash the travel map's buttons; without its pictures it says so once.
            StdoutCapture quiet;
            // Asking for the screen here puts its one-time message inside the capture, so it does
            // not turn up in the output of a later call.
            gRQ3UI.GetDrivingScreen();
        }
        void TearDown() override
        {
            Reset();
            gSceneManager.Shutdown();
        }

        static void Reset()
        {
            // Assigning new objects drops all counts, flags, items and visits at once. The ego
            // becomes ROWAN because the tests record items and visits under that name.
            gGameProgress = GameProgress();
            gInventoryManager = InventoryManager();
            gLocationManager = LocationManager();
            SceneTestAccess::SetEgoName("ROWAN");
        }

        // The names of the map's buttons that the hint set flashing.
        static std::vector<std::string> Hint(int day, int hour)
        {
            gGameProgress.SetTimeblock(Timeblock(day, hour));
            const DrivingScreen* map = gRQ3UI.GetDrivingScreen();
            // Buttons from earlier hints stay in the list, and the same button can be added again,
            // so only entries past the old size belong to this hint. With PLO, LHE and TR1 already
            // flashing, before is 3 and reading starts at index 3.
            const size_t before = map->GetFlashingButtons().size();
            gHintManager.ShowHint();
            std::vector<std::string> names;
            const std::vector<DrivingScreen::LocationButton*>& flashing = map->GetFlashingButtons();
            for(size_t i = before; i < flashing.size(); ++i)
            {
                names.push_back(flashing[i]->button->GetOwner()->GetName());
            }
            return names;
        }

        // Every day-1 afternoon check satisfied.
        static void DoDayOneAfternoon()
        {
            gGameProgress.SetNounVerbCount("SORREL", "FOLLOW", 1);
            gGameProgress.SetNounVerbCount("PENROD", "FOLLOW", 1);
            gGameProgress.SetTopicCount("PENROD", "T_INTRODUCE", 1);
            gGameProgress.SetNounVerbCount("VIEW_OF_LHOMME_MORE", "BINOCULARS", 1);
            // The count has to be 2: DayOneAfternoon lowers it to 1 and LHE is hinted again at 16
            // hours.
            gGameProgress.SetTopicCount("DENNY", "T_TEMPLARS", 2);
            gGameProgress.SetNounVerbCount("ARRIVALS_IN_CU", "THINK", 1);
            // Here too 2 is needed, as a count of 1 brings TR1 back.
            gGameProgress.SetNounVerbCount("TAXI_DRIVER", "WALLET", 2);
        }
    };

    using Codes = std::vector<std::string>;
}

TEST_F(HintManagerTest, OnlyCertainTimeblocksGiveHints)
{
    for(const Timeblock& none : { Timeblock(1, 10), Timeblock(1, 12), Timeblock(2, 10), Timeblock(3, 18), Timeblock(4, 14) })
    {
        EXPECT_TRUE(Hint(none.GetDay(), none.GetHour()).empty()) << none.ToString();
    }
    // Without the travel map no hint is offered.
    EXPECT_FALSE(gHintManager.IsHintAvailable());
}

// The travel map offers the hint button in the full game; the demo, whose story the hints
// know nothing of, offers none there either.
TEST_F(HintManagerTest, OnlyTheFullGamesTravelMapOffersHints)
{
    DrivingScreen* map = gRQ3UI.GetDrivingScreen();
    ASSERT_NE(map, nullptr);
    map->SetActive(true);
    ASSERT_TRUE(gRQ3UI.IsOnDrivingScreen());
    EXPECT_TRUE(gHintManager.IsHintAvailable());
    {
        // A barn of this name in the data folder puts the engine in demo mode once the barns are
        // loaded. The map stays active throughout, so the demo alone accounts for the hint being
        // refused.
        TestGameFolder folder;
        folder.InitAssets();
        BarnWriter writer;
        writer.Add("README.TXT", "demo");
        folder.WriteBarn("Data/Rq3demo.brn", writer);
        Kelvane engine;
        {
            StdoutCapture quiet;
            ASSERT_TRUE(engine.LoadBarns());
        }
        ASSERT_TRUE(engine.IsDemoMode());
        EXPECT_FALSE(gHintManager.IsHintAvailable());
    }
    map->SetActive(false);
    EXPECT_FALSE(gHintManager.IsHintAvailable());
}

TEST_F(HintManagerTest, DayOneAfternoon)
{
    EXPECT_EQ(Hint(1, 14), (Codes { "PLO", "LHE", "TR1" }));
    DoDayOneAfternoon();
    EXPECT_EQ(Hint(1, 14), Codes {});
    // The progress is the same as in the line before, but at 16 hours finished checks lead to RLC,
    // where 14 hours gives nothing.
    EXPECT_EQ(Hint(1, 16), (Codes { "RLC" }));
    gGameProgress.SetTopicCount("DENNY", "T_TEMPLARS", 1);
    EXPECT_EQ(Hint(1, 16), (Codes { "LHE" }));
    gGameProgress.SetNounVerbCount("TAXI_DRIVER", "WALLET", 1);
    EXPECT_EQ(Hint(1, 16), (Codes { "LHE", "TR1" }));
}

TEST_F(HintManagerTest, TheTwoMenStateChoosesTheEveningHint)
{
    // Of the values tried, only 4 and 5 have a place of their own. Those on both sides, 3 and 6,
    // and the far ones, 0 and 9, give RLC.
    const std::pair<int, const char*> cases[] = { { 0, "RLC" }, { 3, "RLC" }, { 4, "PLO" }, { 5, "LHE" }, { 6, "RLC" }, { 9, "RLC" } };
    for(const auto& [state, code] : cases)
    {
        gGameProgress.SetGameVariable("TwoMenState", state);
        EXPECT_EQ(Hint(1, 18), (Codes { code })) << state;
    }
}

TEST_F(HintManagerTest, DayTwo)
{
    gGameProgress.SetNounVerbCount("knee_indents", "think", 2);
    EXPECT_EQ(Hint(2, 14), (Codes { "LHE" }));
    // The timer variable and the actor's location change together, so this step shows their joint
    // effect: LHE goes, PLO and RLC come.
    gGameProgress.SetGameVariable("FiveMinTimer202p", 6);
    gLocationManager.SetActorLocation("Ilsa", "map");
    EXPECT_EQ(Hint(2, 14), (Codes { "PLO", "RLC" }));
    gGameProgress.SetTopicCount("NADIA_N_TULL", "T_BOOK", 2);
    EXPECT_EQ(Hint(2, 14), (Codes { "PLO", "RLC", "CSE" }));
    // The item and the two topic counts together take CSE off the list again.
    gInventoryManager.AddInventoryItem("ROWAN", "FAKE_ID_REPORTER");
    gGameProgress.SetTopicCount("ANSELM", "T_WAKEUPCALL", 1);
    gGameProgress.SetTopicCount("CORVAIN", "T_VITICULTURE", 2);
    EXPECT_EQ(Hint(2, 14), (Codes { "PLO", "RLC" }));

    EXPECT_EQ(Hint(2, 2), (Codes { "PLO" }));
    // Carrying the manuscript moves the night hint from PLO to RLC.
    gInventoryManager.AddInventoryItem("ROWAN", "bloodline_manuscript");
    EXPECT_EQ(Hint(2, 2), (Codes { "RLC" }));
}

TEST_F(HintManagerTest, DayThree)
{
    EXPECT_EQ(Hint(3, 7), (Codes { "RLC", "LER" }));
    // The flag and the picked up note together remove LER.
    gGameProgress.mGameFlags.Set("UseCoordLER");
    gGameProgress.SetNounVerbCount("CLUE_NOTE_1", "PICKUP", 1);
    EXPECT_EQ(Hint(3, 7), (Codes { "RLC" }));

    EXPECT_EQ(Hint(3, 10), (Codes { "LHE", "LHM" }));
    gGameProgress.SetTopicCount("DENNY", "T_MANUSCRIPT", 1);
    // The visit is counted under the same time block that the next hint asks about.
    gLocationManager.IncLocationCount("ROWAN", "WDB", Timeblock(3, 10));
    EXPECT_EQ(Hint(3, 10), (Codes { "RLC" }));

    // Nothing done yet: the site is not marked and note 3 is not picked up.
    EXPECT_EQ(Hint(3, 12), (Codes { "RLC", "MCB", "BEC" }));
    gGameProgress.mGameFlags.Set("MarkedTheSite");
    EXPECT_EQ(Hint(3, 12), (Codes { "RLC", "MCB", "BEC", "TRE" }));
    // Picking up note 3 replaces TRE with WOD and PLO. The other three places stay, and the flag
    // set above is still on.
    gGameProgress.SetNounVerbCount("CLUE_NOTE_3", "PICKUP", 1);
    EXPECT_EQ(Hint(3, 12), (Codes { "RLC", "MCB", "BEC", "WOD", "PLO" }));

    EXPECT_EQ(Hint(3, 15), (Codes { "BMB" }));
    // A visit to BET in this time block is enough to turn the hint from BMB to CSE.
    gLocationManager.IncLocationCount("ROWAN", "BET", Timeblock(3, 15));
    EXPECT_EQ(Hint(3, 15), (Codes { "CSE" }));
}
