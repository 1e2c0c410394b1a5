#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ConfirmPopup.h"
#include "FixtureLocationTest.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "Paths.h"
#include "RQ3UI.h"
#include "RQObject.h"
#include "SaveManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "ThreadUtil.h"
#include "UILabel.h"

namespace fs = std::filesystem;

namespace
{
    std::string SavePath(const std::string& name) { return SaveManager::GetSaveFolder() + "/" + name; }

    void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Saves taken in the fixture location, with the key on the floor (the table shown) or in
    // the inventory (the table hidden), loaded back through the scene unload and load.
    class SaveRollbackThreadTest : public FixtureLocationTest
    {
    protected:
        void SetUp() override
        {
            FixtureLocationTest::SetUp();
            // The message box's table, so that the box tells the player.
            mFolder.Write("Assets/MSGBOX.TXT", "minSize = {300, 80}\n");
            Clean();
            gInventoryManager.RemoveInventoryItem("GABRIEL", "KEY");
        }

        void TearDown() override
        {
            if(ConfirmPopup* popup = gRQ3UI.GetConfirmPopup(); popup != nullptr && popup->IsActive())
            {
                popup->Hide();
            }
            gInventoryManager.RemoveInventoryItem("GABRIEL", "KEY");
            Clean();
            FixtureLocationTest::TearDown();
        }

        static void Clean()
        {
            std::error_code error;
            fs::remove_all(SaveManager::GetSaveFolder(), error);
        }

        static std::string RunPending(SaveManager& manager)
        {
            StdoutCapture capture;
            manager.HandlePendingSavesAndLoads();
            return capture.Stop();
        }

        // Frames until the load (or its roll-back) and any scene load are over.
        static std::string Settle(SaveManager& manager)
        {
            StdoutCapture capture;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while((manager.IsLoading() || gSceneManager.IsLoading()) && std::chrono::steady_clock::now() < deadline)
            {
                gSceneManager.UpdateLoading();
                ThreadUtil::RunFunctionsOnMainThread();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return capture.Stop();
        }

        static bool TableShown()
        {
            Scene* scene = gSceneManager.GetScene();
            RQObject* table = scene != nullptr ? scene->GetSceneObjectByModelName("table") : nullptr;
            return table != nullptr && table->IsActive();
        }

        Kelvane mEngine;
    };
}

TEST_F(SaveRollbackThreadTest, DamageAfterTheGameStateRollsTheWholeLoadBack)
{
    {
        StdoutCapture quiet;
        ASSERT_NE(FixtureLocation::Load(FixtureLocation::kLocation, true), nullptr);
    }
    gLocationManager.SetLocation(FixtureLocation::kLocation);
    gGameProgress.SetScore(3);
    ASSERT_TRUE(TableShown());

    SaveManager manager;
    manager.Save("Key on the floor");
    ASSERT_NE(RunPending(manager).find("Saved to file"), std::string::npos);
    const std::string good = ReadFileBytes(SavePath("save0001.rq3"));

    // The game goes on: the key is taken, and the table it lay on is hidden.
    gInventoryManager.AddInventoryItem("GABRIEL", "KEY");
    gSceneManager.GetScene()->SetSceneModelVisibility("table", false);
    gGameProgress.SetScore(7);
    ASSERT_FALSE(TableShown());

    // The table's object state: its name, its type, then the length of its bytes.
    const std::string tableName = std::string("\x05\0\0\0table", 9);
    const size_t tableAt = good.rfind(tableName);
    ASSERT_NE(tableAt, std::string::npos);
    std::string longerObject = good;
    uint32_t length = 0;
    std::memcpy(&length, &longerObject[tableAt + 9 + 4], 4);
    ++length;
    std::memcpy(&longerObject[tableAt + 9 + 4], &length, 4);

    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        { "cut in the script state", good.substr(0, good.size() - 3) },
        { "a byte left over", good + std::string(1, '\x01') },
        { "an object's bytes longer than its state", longerObject },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(SavePath("bad.rq3"), c.bytes);
        manager.Load("bad.rq3");
        std::string output = RunPending(manager);
        output += Settle(manager);
        EXPECT_NE(output.find("Can't load " + SavePath("bad.rq3") + ": the file is damaged after the game state; "
                              "the game goes on as it was before the load.\n"), std::string::npos) << output;
        EXPECT_EQ(output.find("Loaded save file"), std::string::npos) << output;
        EXPECT_FALSE(manager.IsLoading());
        // Exactly the game before the load: the key in the inventory and the table hidden.
        EXPECT_TRUE(gInventoryManager.HasInventoryItem("GABRIEL", "KEY"));
        EXPECT_EQ(gGameProgress.GetScore(), 7);
        EXPECT_EQ(gLocationManager.GetLocation(), FixtureLocation::kLocation);
        ASSERT_NE(gSceneManager.GetScene(), nullptr);
        EXPECT_EQ(gSceneManager.GetScene()->GetLocation(), FixtureLocation::kLocation);
        EXPECT_FALSE(TableShown());
        // Once the game is back, the player reads why in the message box on top.
        ConfirmPopup* popup = gRQ3UI.GetConfirmPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsActive());
        EXPECT_TRUE(gLayerManager.IsTopLayer("ModalMessageLayer"));
        EXPECT_EQ(popup->GetMessageLabel()->GetText(), "The saved game could not be loaded: the file is damaged. The game goes on as it was.");
        popup->OnYesButtonPressed();
        EXPECT_FALSE(popup->IsActive());
    }

    // The whole save loads: the key is back on the floor.
    manager.Load("Key on the floor");
    std::string output = RunPending(manager);
    output += Settle(manager);
    EXPECT_NE(output.find("Loaded save file " + SavePath("save0001.rq3") + ".\n"), std::string::npos) << output;
    EXPECT_FALSE(gInventoryManager.HasInventoryItem("GABRIEL", "KEY"));
    EXPECT_EQ(gGameProgress.GetScore(), 3);
    EXPECT_TRUE(TableShown());
}
