#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "GameProgress.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "Paths.h"
#include "PersistState.h"
#include "ProgressBar.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
// Saves of a game that has just begun (no game variables yet), each made from an empty save
// folder; the game progress from before is put back afterwards.
class SaveBytesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        PersistState before;
        gGameProgress.OnPersist(before);
        mProgressBefore = before.GetSavedBytes();
    }

    void TearDown() override
    {
        Restore(mProgressBefore);
        Clean();
    }

    static void StartFreshGame()
    {
        Clean();
        GameProgress fresh;
        PersistState freshBytes;
        fresh.OnPersist(freshBytes);
        Restore(freshBytes.GetSavedBytes());
        gLocationManager.SetLocation("R25");
        gGameProgress.SetTimeblock(Timeblock("110A"));
        gGameProgress.SetScore(5);
    }

    static void Restore(const std::string& bytes)
    {
        PersistState state(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        gGameProgress.OnPersist(state);
    }

    static void Clean()
    {
        std::error_code error;
        std::filesystem::remove_all(Paths::GetUserDataPath("Save Games"), error);
    }

    // Saves (index -1: a new file) and returns the bytes and the header of the file written.
    static std::string SaveNow(SaveManager& manager, int32_t index, bool quick, SaveFileHeader& header)
    {
        std::set<std::string> before;
        for(const SaveSummary& listed : manager.GetSaves())
        {
            before.insert(listed.filePath);
        }
        const std::string overwritten = index >= 0 ? manager.GetSaves().at(index).filePath : std::string();
        manager.Save("Same game", index, quick);
        {
            StdoutCapture quiet;
            manager.HandlePendingSavesAndLoads();
        }
        gRQ3UI.HideProgressBar();
        for(const SaveSummary& listed : manager.GetSaves())
        {
            if(index >= 0 ? listed.filePath == overwritten : before.count(listed.filePath) == 0)
            {
                header = listed.header;
                return ReadFileBytes(listed.filePath);
            }
        }
        ADD_FAILURE() << "the save is not listed";
        return std::string();
    }

    static bool SameTimeStamp(const SaveFileHeader& a, const SaveFileHeader& b)
    {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
               a.second == b.second;
    }

    std::string mProgressBefore;
    Kelvane engine;
};
}

TEST_F(SaveBytesTest, TheSameGameSavesToTheSameBytesNewOverItselfAndAgain)
{
    struct Row
    {
        const char* name;
        bool quick;
        // Of the second save: over the first (its place in the list), or a new file.
        bool over;
    };
    const Row rows[] = {
        { "new, then over itself", false, true },
        { "new, then new again", false, false },
        { "quick, then quick over itself", true, true },
    };
    for(const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Two saves within one second of the clock, so that their time stamps match too.
        std::string first;
        std::string second;
        for(int attempt = 0; attempt < 3; ++attempt)
        {
            StartFreshGame();
            SaveManager manager;
            SaveFileHeader firstHeader;
            SaveFileHeader secondHeader;
            first = SaveNow(manager, -1, row.quick, firstHeader);
            second = SaveNow(manager, row.over ? 0 : -1, row.quick, secondHeader);
            ASSERT_EQ(manager.GetSaves().size(), row.over ? 1u : 2u);
            if(SameTimeStamp(firstHeader, secondHeader))
            {
                break;
            }
        }
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.size(), second.size());
        EXPECT_TRUE(first == second);
    }
}
