/*
 * Runs real saves and loads through the save manager while the driving map or the fingerprint kit
 * is in use, and checks that loading brings the screen back in the same state. Save and Load leave
 * work pending; RunPending performs it, and after a load Settle drives the scene loading until
 * both managers are idle. The tests move elsewhere between save and load, so that the load has
 * something to restore. Kit states are also written field by field, to reach a half-dusted print
 * and values out of range.
 */
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "DrivingScreen.h"
#include "DrivingScreenBlip.h"
#include "FingerprintScreen.h"
#include "GadgetTestSupport.h"
#include "Kelvane.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UIImage.h"

namespace fs = std::filesystem;

namespace
{
    // Games saved through the save manager with a gadget at work, loaded back through the
    // scene unload and load.
    class GadgetSaveThreadTest : public GadgetTest
    {
    protected:
        void SetUp() override
        {
            GadgetTest::SetUp();
            // Left-over saves could take the first number, and the tests load save0001.rq3 by
            // name.
            Clean();
            Picture("DM_BASE.BMP", 640, 480, 30, 60, 30);
            for(const char* name : { "ARM", "BEC", "BMB", "CSD", "CSE", "LER", "LHE", "LHM", "MCB", "PLO", "POU", "RL1", "RLC", "TR1", "TRE", "WOD" })
            {
                Picture(std::string("DM_") + name + "_UL.BMP", 20, 10);
                Picture(std::string("DM_") + name + ".BMP", 20, 10);
            }
            Picture("FP_BASE.BMP", 640, 480);
            Picture("FP_LAHMIR.BMP", 240, 300);
            Picture("FP_LAHMIR_P1.BMP", 40, 40);
            PathDataWriter paths;
            // The route is a chain of nodes 30 apart, linked to the next one with no segment, so a
            // blip covers a link in one step. The last node gets no link, which also keeps route[i
            // + 1] inside the array.
            const char* route[] = { "PLO", "PL3", "RL1", "IN4", "VGR", "PL4" };
            for(int i = 0; i < 6; ++i)
            {
                std::vector<PathDataWriter::Link> links;
                if(i < 5)
                {
                    links.push_back({ route[i + 1], "NONE", "on" });
                }
                paths.Node(route[i], Vector2(100.0f + 30.0f * static_cast<float>(i), 100), links);
            }
            paths.Node("MOP", Vector2(10, 10));
            mFolder.Write("Assets/PATHDATA.TXT", paths.Text());
            InitAssets();
        }

        void TearDown() override
        {
            Clean();
            GadgetTest::TearDown();
        }

        // Uses the overload with an error code, which reports trouble there instead of throwing. A
        // folder that does not exist is no error.
        static void Clean()
        {
            std::error_code error;
            fs::remove_all(SaveManager::GetSaveFolder(), error);
        }

        // Carries out what Save or Load left pending and returns what was printed meanwhile, so a
        // test can look for the line that reports the save.
        static std::string RunPending(SaveManager& manager)
        {
            StdoutCapture capture;
            manager.HandlePendingSavesAndLoads();
            return capture.Stop();
        }

        // Plays the part of the main loop during a load: it advances the scene loading, runs
        // functions queued for the main thread, and sleeps a millisecond to let other threads
        // work. After 20 s it gives up without failing the test; the expectations that follow then
        // report the stuck load.
        static void Settle(SaveManager& manager)
        {
            StdoutCapture quiet;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while((manager.IsLoading() || gSceneManager.IsLoading()) && std::chrono::steady_clock::now() < deadline)
            {
                gSceneManager.UpdateLoading();
                ThreadUtil::RunFunctionsOnMainThread();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        static std::string SavePath(const std::string& name) { return SaveManager::GetSaveFolder() + "/" + name; }

        Kelvane mEngine;
    };
}

// A game quick-saved on the map during a follow ride loads onto the map, the ride at the same
// step, and the ride ends as it would have.
TEST_F(GadgetSaveThreadTest, ASaveDuringAFollowRideLoadsIntoTheSameRide)
{
    gGameProgress.SetTimeblock(Timeblock("102P"));
    Arrive("PLO");
    {
        StdoutCapture quiet;
        gRQ3UI.ShowDrivingScreen(2);
    }
    DrivingScreen* map = gRQ3UI.GetExistingDrivingScreen();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(PumpLocations([map] { return map->IsActive(); }));
    // Two steps of 0.2 s take the lead from PLO to RL1, index 2. The last 0.1 s is half a step,
    // left waiting so that the save has to keep it too.
    gSceneManager.Update(0.2f);
    gSceneManager.Update(0.2f);
    gSceneManager.Update(0.1f);
    DrivingScreenBlip* lead = map->GetBlips()[DrivingScreen::kLeadBlipIndex];
    const Vector2 leadAt = lead->GetPosition();
    const int leadIndex = lead->GetPathIndex();
    ASSERT_EQ(leadIndex, 2);

    SaveManager manager;
    manager.Save("On the map");
    ASSERT_NE(RunPending(manager).find("Saved to file"), std::string::npos);

    // The game goes on and leaves the map.
    map->Hide();
    // Somewhere other than the map, so being at MAP further down must come from the load.
    Arrive("R25");
    ASSERT_FALSE(map->IsActive());

    manager.Load(SavePath("save0001.rq3"));
    RunPending(manager);
    Settle(manager);
    EXPECT_EQ(gLocationManager.GetLocation(), "MAP");
    ASSERT_TRUE(map->IsActive());
    EXPECT_EQ(map->GetFollowMode(), DrivingScreen::FollowPenrod);
    EXPECT_TRUE(gRQ3UI.FollowingOnDrivingScreen());
    EXPECT_EQ(lead->GetPosition(), leadAt);
    EXPECT_EQ(lead->GetPathIndex(), leadIndex);
    EXPECT_FALSE(map->GetLocationButton("LHE")->button->CanInteract());

    // Three more jumps (the first 0.1 s already waited) and the end of the route.
    for(int i = 0; i < 7; ++i)
    {
        // From index 2 to 5 takes 0.6 s of steps. With 0.1 s already waited, 0.5 s would do, so
        // seven updates leave a margin.
        StdoutCapture quiet;
        gSceneManager.Update(0.1f);
    }
    {
        // Arriving and finishing are separate: the end of the route is noticed by an update after
        // the last step, even one of no length.
        StdoutCapture quiet;
        gSceneManager.Update(0.0f);
    }
    EXPECT_TRUE(map->GetLocationButton("LHE")->button->CanInteract());
    EXPECT_TRUE(map->GetLocationButton("LER")->button->IsEnabled());
    EXPECT_TRUE(gLocationManager.IsActorAtLocation("PENROD", "LER"));
}

// A game saved with the kit open, a print half dusted and the brush in hand, loads back to
// the kit in the same state.
TEST_F(GadgetSaveThreadTest, ASaveAtTheFingerprintKitLoadsBackToIt)
{
    Arrive("R31");
    {
        StdoutCapture quiet;
        gRQ3UI.ShowFingerprintInterface("HAND_MIRROR");
    }
    FingerprintScreen* kit = gRQ3UI.GetFingerprintScreen();
    ASSERT_NE(kit, nullptr);
    ASSERT_TRUE(kit->IsShowing());
    kit->PickUpBrush();
    kit->OnDustButtonPressed();
    // Half dusted, as brushing leaves it.
    {
        TempDir dir;
        const std::string path = (dir.Path() / "dust.sav").string();
        {
            // Writes the kit's state by hand in the order OnPersistWithScene reads it: showing,
            // object, tool, tape, collected count, rub, then dust and collected flag for the three
            // slots. With a field moved or left out, the ones after it would be read as something
            // else.
            PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            bool showing = true;
            std::string noun = "HAND_MIRROR";
            int32_t state = FingerprintScreen::BrushWithDust;
            int32_t tape = -1;
            int32_t collected = 0;
            float rub = 0.0f;
            save.Xfer("", showing);
            save.Xfer("", noun);
            save.Xfer("", state);
            save.Xfer("", tape);
            save.Xfer("", collected);
            save.Xfer("", rub);
            for(float dust : { 0.5f, 0.0f, 0.0f })
            {
                bool slotCollected = false;
                save.Xfer("", dust);
                save.Xfer("", slotCollected);
            }
        }
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        FingerprintScreen::OnPersistWithScene(load);
    }
    ASSERT_FLOAT_EQ(kit->GetPrintSlot(0).dust, 0.5f);

    SaveManager manager;
    manager.Save("At the kit");
    ASSERT_NE(RunPending(manager).find("Saved to file"), std::string::npos);
    // Closed while the save's progress bar is still up: the kit's layer leaves all the same.
    kit->Hide();
    EXPECT_FALSE(gLayerManager.IsLayerInStack("FingerprintLayer"));
    Arrive("R25");

    manager.Load(SavePath("save0001.rq3"));
    RunPending(manager);
    Settle(manager);
    EXPECT_EQ(gLocationManager.GetLocation(), "R31");
    EXPECT_TRUE(kit->IsShowing());
    ASSERT_NE(kit->GetCurrentObject(), nullptr);
    EXPECT_EQ(kit->GetToolState(), FingerprintScreen::BrushWithDust);
    // With the brush in hand its picture in the kit is switched off. The load has to redo this as
    // well as the tool state.
    EXPECT_FALSE(kit->GetBrushImage()->IsEnabled());
    EXPECT_FLOAT_EQ(kit->GetPrintSlot(0).dust, 0.5f);
}

// Values a damaged save gives are brought back into their ranges.
TEST_F(GadgetSaveThreadTest, ADamagedKitStateIsKeptInRange)
{
    TempDir dir;
    const std::string path = (dir.Path() / "bad.sav").string();
    {
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        bool showing = true;
        std::string noun = "HAND_MIRROR";
        // Outside their ranges on purpose: an unknown tool becomes NoTool, a tape index beyond the
        // three slots becomes -1, and a negative count becomes 0.
        int32_t state = 99;
        int32_t tape = 7;
        int32_t collected = -4;
        float rub = 0.0f;
        save.Xfer("", showing);
        save.Xfer("", noun);
        save.Xfer("", state);
        save.Xfer("", tape);
        save.Xfer("", collected);
        save.Xfer("", rub);
        // Dust is kept between 0 and 1: 7 becomes 1 and -3 becomes 0. NaN is neither below 0 nor
        // above 1, so a plain test of the two bounds would let it through; it has to end as 0.
        for(float dust : { 7.0f, -3.0f, std::nanf("") })
        {
            bool slotCollected = true;
            save.Xfer("", dust);
            save.Xfer("", slotCollected);
        }
    }
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        StdoutCapture quiet;
        FingerprintScreen::OnPersistWithScene(load);
    }
    FingerprintScreen* kit = gRQ3UI.GetFingerprintScreen();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->GetToolState(), FingerprintScreen::NoTool);
    EXPECT_EQ(kit->GetTapePrintIndex(), -1);
    EXPECT_EQ(kit->GetCollectedCount(), 0);
    EXPECT_FLOAT_EQ(kit->GetPrintSlot(0).dust, 1.0f);
    EXPECT_FLOAT_EQ(kit->GetPrintSlot(1).dust, 0.0f);
    EXPECT_FLOAT_EQ(kit->GetPrintSlot(2).dust, 0.0f);
    kit->Hide();
}
