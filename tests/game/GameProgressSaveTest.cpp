/*
 * Saves a played story, replaces it with a different one, loads the save and compares the whole
 * state as text. The state is spread over the progress, location and inventory managers, the game
 * timers and the player character's name, and Snapshot turns what it reads of them into one
 * string. Save and Load only leave a request with the SaveManager; RunPending carries it out, and
 * a good load then needs FinishLoad to pump it to its end. The last test damages the file in
 * several places and expects the running story to stay as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SceneTestAccess.h"
#include "GameProgress.h"
#include "GameTimers.h"
#include "InventoryManager.h"
#include "InventoryScreen.h"
#include "Window.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "MainThreadPump.h"
#include "Paths.h"
#include "SaveManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
    // Every name the story below touches, and some it never does.
    const char* const kNames[] = { "FoundKey", "Bribe", "UseCoordLER", "MarkedTheSite", "Later", "TwoMenState",
                                   "FiveMinTimer202p", "Tulley", "Denny" };

    // The whole story state as text, read through the managers' own getters.
    std::string Snapshot()
    {
        // The tests notice only what is printed here, so a new kind of saved state needs a line in
        // this text as well as a value in both stories below.
        std::ostringstream out;
        out << "score " << gGameProgress.GetScore() << "/" << gGameProgress.GetMaxScore() << "\n";
        out << "time " << gGameProgress.GetTimeblock().ToString() << " last " << gGameProgress.GetLastTimeblock().ToString()
            << " changing " << gGameProgress.IsChangingTimeblock() << "\n";
        for(const char* name : kNames)
        {
            // Topic counts are read for Rowan and noun-verb counts for Nadia, because the stories
            // store them under those actors.
            out << name << " flag " << gGameProgress.GetFlag(name) << " var " << gGameProgress.GetGameVariable(name)
                << " chat " << gGameProgress.GetChatCount(name) << " topic " << gGameProgress.GetTopicCount("Rowan", name, "T_BOOK")
                << " nv " << gGameProgress.GetNounVerbCount("Nadia", name, "LOOK") << " at " << gLocationManager.GetActorLocation(name)
                << " offstage " << gLocationManager.IsActorOffstage(name) << "\n";
        }
        out << "loc " << gLocationManager.GetLocation() << " last " << gLocationManager.GetLastLocation() << "\n";
        for(const char* actor : { "Rowan", "Nadia", "Tulley" })
        {
            for(const char* code : { "R25", "CSE", "MAP" })
            {
                // 110A and 202P are the codes of Timeblock(1, 10) and Timeblock(2, 14). Reading
                // them apart as well as summed shows a count that came back under the wrong
                // timeblock.
                out << actor << code << " " << gLocationManager.GetLocationCount(actor, code, "110A") << " "
                    << gLocationManager.GetLocationCount(actor, code, "202P") << " "
                    << gLocationManager.GetLocationCountAcrossAllTimeblocks(actor, code) << "\n";
            }
            out << actor << " active " << gInventoryManager.GetActiveInventoryItem(actor) << " items";
            // A null set prints "none" while an empty one prints nothing after "items", so the two
            // count as different states. The set is sorted, so the order in which items were added
            // does not matter.
            if(const std::set<std::string>* items = gInventoryManager.GetInventory(actor))
            {
                for(const std::string& item : *items)
                {
                    out << " " << item;
                }
            }
            else
            {
                out << " none";
            }
            out << "\n";
        }
        // Timers are printed in list order, so a load that reorders them fails the comparison too.
        for(const GameTimer& timer : GameTimers::GetTimers())
        {
            out << "timer " << timer.noun << " " << timer.verb << " " << timer.secondsRemaining << "\n";
        }
        return out.str();
    }

    void ResetStory()
    {
        // Fresh managers have also lost what Init and ParseInventorySprites read, so a caller that
        // plays on has to run both again.
        gGameProgress = GameProgress();
        gLocationManager = LocationManager();
        gInventoryManager = InventoryManager();
        GameTimers::Clear();
        SceneTestAccess::SetEgoName("");
    }

    class GameProgressSaveTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ThreadUtil::Init();
            // Cleaned here as well as in TearDown: a save left by a run that broke off would take
            // the first file name, and SaveStory counts on getting it.
            Clean();
            ResetStory();
            // The two events add up to 10 + 7 = 17, the score the first test expects. The file has
            // to be in place before Init reads it.
            mFolder.Write("Assets/Scores.txt", "[S]\nFoundKey=10\nBribe=7\n");
            mFolder.InitAssets();
            gGameProgress.Init();
            gInventoryManager.ParseInventorySprites(nullptr);
        }

        void TearDown() override
        {
            gSceneManager.UnloadScene(nullptr);
            gSceneManager.UpdateLoading();
            // Actors kept across loads (the computer, the global animator) go too.
            gSceneManager.Shutdown();
            // The screen points at an actor's item set, so it is closed before ResetStory replaces
            // the manager that holds the sets.
            gInventoryManager.HideInventory();
            ResetStory();
            Clean();
        }

        static void Clean()
        {
            std::error_code error;
            // With an error_code a folder that can't be removed does not throw, and a folder that
            // isn't there is no error at all.
            std::filesystem::remove_all(Paths::GetUserDataPath("Save Games"), error);
        }

        // A game some way in: every kind of state holds something.
        static void PlaySomeStory()
        {
            // Comes first because the SetTopicCount call below names no actor and counts for the
            // current player character; Snapshot looks for that count under Rowan.
            SceneTestAccess::SetEgoName("Rowan");
            // A new timeblock clears the chat counts, so this has to stay ahead of IncChatCount.
            gGameProgress.SetTimeblock(Timeblock(2, 14));
            gGameProgress.ChangeScore("FoundKey");
            gGameProgress.ChangeScore("bribe");
            gGameProgress.mGameFlags.Set("UseCoordLER");
            gGameProgress.SetGameVariable("TwoMenState", 5);
            gGameProgress.SetGameVariable("FiveMinTimer202p", -2);
            gGameProgress.IncChatCount("Tulley");
            gGameProgress.SetTopicCount("Tulley", "T_BOOK", 3);
            gGameProgress.SetNounVerbCount("Nadia", "Denny", "LOOK", 9);
            // Two moves, so that the last location (CSE) holds something as well as the current
            // one (R25).
            gLocationManager.SetLocation("CSE");
            gLocationManager.SetLocation("R25");
            gLocationManager.IncLocationCount("Rowan", "R25", "110A");
            gLocationManager.IncLocationCount("Rowan", "R25", "202P");
            gLocationManager.IncLocationCount("Nadia", "CSE", "202P");
            gLocationManager.SetActorLocation("Tulley", "MAP");
            // Item sets hold upper case names whatever case is given here, while the active item
            // keeps its spelling. Mixed case in these calls puts both rules to the test.
            gInventoryManager.AddInventoryItem("Rowan", "dagger");
            gInventoryManager.AddInventoryItem("Rowan", "Binoculars");
            gInventoryManager.AddInventoryItem("Nadia", "SKETCHPAD");
            gInventoryManager.SetActiveInventoryItem("Nadia", "sketchpad");
            gInventoryManager.SetActiveInventoryItem("Rowan", "BINOCULARS");
            GameTimers::Set("Tulley", "Talk", 5.0f);
            // 0.5 and 12.25 are exact in binary floating point, so they print the same before and
            // after the trip through the file.
            GameTimers::Set("Denny", "Leave", 0.5f);
            GameTimers::Set("Tulley", "Leave", 12.25f);
        }

        // A fresh game, then the same kinds of state, all different.
        static void PlayOtherStory()
        {
            // The story built from here also holds things the saved one lacks: the flag "Later",
            // Denny at CSE, Tulley's wallet, the timer "Other". They show whether a load replaces
            // the state or merely merges into it.
            ResetStory();
            gGameProgress.Init();
            gInventoryManager.ParseInventorySprites(nullptr);
            gGameProgress.SetTimeblock(Timeblock(3, 7));
            gGameProgress.SetScore(1);
            gGameProgress.mGameFlags.Set("Later");
            gGameProgress.mGameFlags.Clear("UseCoordLER");
            gGameProgress.SetGameVariable("TwoMenState", 1);
            gGameProgress.IncChatCount("Denny");
            gGameProgress.IncTopicCount("Denny", "T_BOOK");
            gGameProgress.IncNounVerbCount("Nadia", "Tulley", "LOOK");
            gLocationManager.SetLocation("MAP");
            gLocationManager.IncLocationCount("Tulley", "MAP", "110A");
            gLocationManager.SetActorOffstage("Tulley");
            gLocationManager.SetActorLocation("Denny", "CSE");
            gInventoryManager.RemoveInventoryItem("Rowan", "DAGGER");
            gInventoryManager.AddInventoryItem("Tulley", "WALLET");
            gInventoryManager.SetActiveInventoryItem("Rowan", "");
            GameTimers::Clear();
            GameTimers::Set("Other", "Timer", 1.0f);
        }

        static std::string RunPending(SaveManager& manager)
        {
            StdoutCapture capture;
            // The requested save or load is carried out here. What it prints is the tests'
            // evidence of success or failure, so it is captured and returned.
            manager.HandlePendingSavesAndLoads();
            return capture.Stop();
        }

        static void FinishLoad(SaveManager& manager)
        {
            // The pump's result is dropped, so callers check IsLoading themselves to tell a
            // finished load from one that was given up on.
            PumpMainThreadUntil([&manager] { return !manager.IsLoading(); });
        }

        // Saves the story to a file and gives the file's path.
        std::string SaveStory(SaveManager& manager)
        {
            manager.Save("Story");
            const std::string output = RunPending(manager);
            EXPECT_NE(output.find("Saved to file "), std::string::npos) << output;
            // The first save in an empty folder gets number 0001, which holds because SetUp has
            // removed the folder.
            return Paths::GetUserDataPath("Save Games") + "/save0001.rq3";
        }

        TestGameFolder mFolder;
        Kelvane mEngine;
    };

    std::string ReadAll(const std::string& path)
    {
        // Binary mode keeps the bytes as they are; newline translation would shift the positions
        // the damage test works out.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteAll(const std::string& path, const std::string& bytes)
    {
        // Truncating matters for the cut-off cases, which would otherwise keep the tail of the
        // longer file. The stream closes on return, so the bytes are on file before the next load.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

TEST_F(GameProgressSaveTest, EveryManagersStateComesBackFromTheFile)
{
    PlaySomeStory();
    const std::string saved = Snapshot();
    // The active item keeps the letter case it was given.
    ASSERT_NE(saved.find("Nadia active sketchpad"), std::string::npos) << saved;
    SaveManager manager;
    SaveStory(manager);

    PlayOtherStory();
    // If both stories gave the same text, the comparison after the load would prove nothing.
    ASSERT_NE(Snapshot(), saved);
    manager.Load("Story");
    RunPending(manager);
    FinishLoad(manager);
    ASSERT_FALSE(manager.IsLoading());
    EXPECT_EQ(Snapshot(), saved);

    // Granted score events came back too: granting again adds nothing.
    gGameProgress.ChangeScore("FOUNDKEY");
    // Still 10 + 7. Had the load restored only the number and not the list of granted events, this
    // would be 27.
    EXPECT_EQ(gGameProgress.GetScore(), 17);
}

TEST_F(GameProgressSaveTest, ALoadWhileTheInventoryShowsKeepsTheScreensItemsValid)
{
    PlaySomeStory();
    SaveManager manager;
    SaveStory(manager);
    PlayOtherStory();

    // A window for the screen's rows.
    const Window::Resolution savedResolution = Window::currentResolution;
    // The resolution is one static value shared by the whole program, so the old one is put back
    // at the end.
    Window::currentResolution = { 640, 480 };
    gInventoryManager.ShowInventory("Tulley");
    // Kept across the load on purpose: the load has to empty this very set, not put another in its
    // place.
    const std::set<std::string>* shown = gInventoryManager.GetInventoryScreen()->GetItems();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->count("WALLET"), 1u);
    // The row limit is something other than -1 while the wallet is there and -1 once the set is
    // empty, so the change after the load shows that the layout ran again.
    EXPECT_NE(gInventoryManager.GetInventoryScreen()->GetMaxScrollRow(), -1);

    manager.Load("Story");
    RunPending(manager);
    FinishLoad(manager);
    ASSERT_FALSE(manager.IsLoading());
    // The saved game gave Tulley nothing: the screen's set is still alive, now empty, and
    // was laid out again.
    EXPECT_EQ(gInventoryManager.GetInventoryScreen()->GetItems(), shown);
    EXPECT_TRUE(shown->empty());
    EXPECT_EQ(gInventoryManager.GetInventoryScreen()->GetMaxScrollRow(), -1);
    // Added through the manager but seen through the old pointer, so the screen and the manager
    // still share one set.
    gInventoryManager.AddInventoryItem("Tulley", "Notepad");
    EXPECT_EQ(shown->count("NOTEPAD"), 1u);
    Window::currentResolution = savedResolution;
}

TEST_F(GameProgressSaveTest, DamagedSavesFailWithTheRunningGameUnchanged)
{
    PlaySomeStory();
    SaveManager manager;
    const std::string path = SaveStory(manager);
    const std::string good = ReadAll(path);
    PlayOtherStory();
    const std::string running = Snapshot();

    // Positions inside each manager's part of the body, found by whole texts saved there.
    auto lengthBefore = [&good](const std::string& text) {
        const size_t at = good.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        // Each text in the file follows a 4-byte length, so this is the position where that length
        // begins.
        return at - 4;
    };
    struct Case { const char* name; std::string bytes; };
    std::vector<Case> cases;
    // Counter keys are saved as joined text, so "RowanTulleyT_BOOK" is actor, noun and topic, and
    // "RowanR25202P" is actor, location and timeblock.
    for(const char* text : { "UseCoordLER", "RowanTulleyT_BOOK", "RowanR25202P", "SKETCHPAD", "BINOCULARS", "Leave" })
    {
        const size_t at = lengthBefore(text);
        // Keeps the 4 length bytes and 2 characters: the file ends after "Us" although the length
        // promises the 11 characters of "UseCoordLER".
        cases.push_back({ text, good.substr(0, at + 6) });
        // A bit flipped in the text's length.
        std::string flipped = good;
        // The last of the four length bytes. Read as little-endian, 11 becomes 11 + 0x40000000 =
        // 1073741835, far more than the file holds.
        flipped[at + 3] = static_cast<char>(flipped[at + 3] ^ 0x40);
        cases.push_back({ text, flipped });
    }
    // The only flag: the 64-bit count of the flag set stands right in front of it.
    std::string hugeCount = good;
    const size_t flag = lengthBefore("UseCoordLER");
    // The last byte of the count. Read as little-endian, a count of 1 becomes 0x8000000000000001,
    // which a loader must not try to reserve or loop over.
    hugeCount[flag - 1] = static_cast<char>(hugeCount[flag - 1] ^ 0x80);
    cases.push_back({ "flag count", hugeCount });
    for(const Case& c : cases)
    {
        WriteAll(path, c.bytes);
        manager.Load("Story");
        const std::string output = RunPending(manager);
        // Checked without FinishLoad: damage has to be found while the request is handled, before
        // a load gets under way.
        EXPECT_FALSE(manager.IsLoading()) << c.name << ": " << output;
        EXPECT_NE(output.find("Can't load"), std::string::npos) << c.name << ": " << output;
        // Compared after each case, so a loader that applies the parts it has read before it meets
        // the damage is caught.
        EXPECT_EQ(Snapshot(), running) << c.name;
    }
}
