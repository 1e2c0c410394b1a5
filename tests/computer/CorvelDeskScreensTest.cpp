#include <string>

#include "Corvel.h"
#include "CorvelTestSupport.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "SceneTestAccess.h"

namespace
{
    class CorvelDeskScreensTest : public CorvelTest
    {
    protected:
        void TearDown() override
        {
            // Leaving the computer asks for a change of location.
            gLocationManager = LocationManager();
            CorvelTest::TearDown();
        }

        void WriteExtraAssets() override
        {
            WriteTexture("S_BKGND.BMP", 640, 480, Color32(20, 40, 60));
        }

        // The desk's save block at a save version; its size in bytes.
        size_t SavedSize(Corvel& desk, int32_t version)
        {
            const std::filesystem::path path = mFolder.Dir().Path() / "desk.sav";
            {
                PersistState ps(path.string().c_str(), PersistFormat::Binary, PersistMode::Save);
                ps.SetSaveVersion(version);
                desk.OnPersist(ps);
            }
            return ReadFileBytes(path).size();
        }
    };
}

TEST_F(CorvelDeskScreensTest, TheDeskHoldsTheStoreSearchAndCardMaker)
{
    Corvel* desk = new Corvel();
    EXPECT_EQ(desk->GetFiles().GetRoot()->GetTransform()->GetParent(), desk->GetTransform());
    EXPECT_EQ(desk->GetSearch().GetRoot()->GetTransform()->GetParent(), desk->GetTransform());
    EXPECT_EQ(desk->GetMakeId().GetRoot()->GetTransform()->GetParent(), desk->GetTransform());
    EXPECT_EQ(desk->GetMakeId().GetCharacterCode(), "RWN");
    EXPECT_EQ(desk->GetMakeId().GetCategoryCode(), "DOC");

    // The script question about a computer file goes to the store.
    EXPECT_FALSE(desk->HasFile("FILEMAP"));
    desk->GetFiles().AddFile(19);
    EXPECT_TRUE(desk->HasFile("FILEMAP"));

    // The store is saved in every version, the search and the mail only from version 2:
    // an empty history, no page and an empty text; no mail arrived and none read.
    const size_t version1 = SavedSize(*desk, 1);
    const size_t version4 = SavedSize(*desk, 4);
    EXPECT_EQ(version4 - version1, (8u + 4u + 4u) + (8u + 8u));

    // Leaving the computer closes every screen and window.
    SceneTestAccess::SetEgoName("Rowan");
    desk->Show();
    desk->GetSearch().Show();
    desk->GetMakeId().Show();
    desk->GetFiles().ShowCustom("c", { "x" }, nullptr);
    StdoutCapture quiet;
    desk->Hide();
    quiet.Stop();
    SceneTestAccess::SetEgoName("");
    desk->Show();
    EXPECT_FALSE(desk->GetSearch().GetRoot()->IsActive());
    EXPECT_FALSE(desk->GetMakeId().GetRoot()->IsActive());
    EXPECT_EQ(desk->GetFiles().GetShowingFileWindow(), nullptr);
}
