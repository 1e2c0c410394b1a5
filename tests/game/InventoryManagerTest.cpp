/*
 * Checks the inventory manager: the sprite table that names the items, what each actor carries and
 * holds active, the two screens, and the pictures found for an item. Each test starts from a new
 * manager with Rowan as the ego, and calls that name no actor work on the ego's inventory. Actor
 * and item names are matched without regard to case. A change reaches the list screen only while
 * that screen is showing. The picture test first writes bitmaps to the test folder, then sets up
 * the assets and parses a table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "SceneTestAccess.h"
#include "Color32.h"
#include "ImageWriters.h"
#include "InventoryInspectScreen.h"
#include "InventoryManager.h"
#include "InventoryScreen.h"
#include "UIImage.h"
#include "Window.h"
#include "Scene.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "TextAsset.h"
#include "Texture.h"

namespace
{
    class InventoryManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("Rowan");
        }
        void TearDown() override
        {
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
        }

        static void Parse(const std::string& table)
        {
            // The asset lives only for this call, so the manager has to keep its own copy of
            // whatever it reads from the table.
            TextAsset text("INVENTORYSPRITES.TXT", AssetScope::Manual);
            uint8_t* bytes = new uint8_t[table.size()];
            std::memcpy(bytes, table.data(), table.size());
            text.Load(bytes, static_cast<uint32_t>(table.size()));
            gInventoryManager.ParseInventorySprites(&text);
        }

        void WriteGreyBmp(const std::string& name, uint8_t grey)
        {
            // All four pixels get the same value, so a test may look at whichever pixel it likes.
            const std::vector<uint8_t> bmp = WriteIndexedBmp(2, 2, { grey, grey, grey, grey });
            mFolder.Dir().Write("Assets/" + name, bmp.data(), bmp.size());
        }

        // Being a member, the folder is there before SetUp runs and lasts until after TearDown.
        TestGameFolder mFolder;
    };
}

TEST_F(InventoryManagerTest, TheSpriteTableNamesTheItems)
{
    // The table mixes the forms a line can take: several pairs parted by commas, with or without
    // spaces around the equals sign, and a repeated name in another case. A semicolon disables the
    // pair behind it even in the middle of a line, as with OLD_DAGGER.
    Parse("[Items]\nDAGGER = DAG, ;OLD_DAGGER = ODG\nBinoculars=BINOC // the glasses\n;Hidden=HID\ndagger=SECOND\n");
    EXPECT_TRUE(gInventoryManager.IsValidInventoryItem("dagger"));
    EXPECT_TRUE(gInventoryManager.IsValidInventoryItem("BINOCULARS"));
    EXPECT_FALSE(gInventoryManager.IsValidInventoryItem("OLD_DAGGER"));
    EXPECT_FALSE(gInventoryManager.IsValidInventoryItem(";OLD_DAGGER"));
    EXPECT_FALSE(gInventoryManager.IsValidInventoryItem("Hidden"));
    EXPECT_FALSE(gInventoryManager.IsValidInventoryItem("Items"));
    // This name is valid although the table does not list it.
    EXPECT_TRUE(gInventoryManager.IsValidInventoryItem("undefined"));

    // Without a table, "UNDEFINED" is still there for the pictures to fall back on.
    gInventoryManager = InventoryManager();
    gInventoryManager.ParseInventorySprites(nullptr);
    EXPECT_TRUE(gInventoryManager.IsValidInventoryItem("UNDEFINED"));
    EXPECT_FALSE(gInventoryManager.IsValidInventoryItem("DAGGER"));
}

TEST_F(InventoryManagerTest, ItemsAndActiveItemsPerCharacter)
{
    gInventoryManager.AddInventoryItem("ROWAN", "DAGGER");
    // This is the same actor and the same item in other letters, so the set still holds one entry.
    gInventoryManager.AddInventoryItem("Rowan", "dagger");
    ASSERT_NE(gInventoryManager.GetInventory("rowan"), nullptr);
    EXPECT_EQ(*gInventoryManager.GetInventory("rowan"), (std::set<std::string> { "DAGGER" }));
    EXPECT_TRUE(gInventoryManager.HasInventoryItem("rowan", "Dagger"));
    EXPECT_TRUE(gInventoryManager.HasInventoryItem("dagger"));

    gInventoryManager.AddInventoryItem("Nadia", "SKETCHPAD");
    gInventoryManager.SetActiveInventoryItem("Nadia", "sketchpad");
    // The active item comes back spelled as it was set, not as it was added.
    EXPECT_EQ(gInventoryManager.GetActiveInventoryItem("NADIA"), "sketchpad");
    // Removing an item that is active also clears the active item, although the two were spelled
    // differently.
    gInventoryManager.RemoveInventoryItem("Nadia", "SKETCHPAD");
    EXPECT_FALSE(gInventoryManager.HasInventoryItem("Nadia", "sketchpad"));
    EXPECT_EQ(gInventoryManager.GetActiveInventoryItem("Nadia"), "");

    // Asking creates nothing; removing and showing create an empty inventory.
    EXPECT_FALSE(gInventoryManager.HasInventoryItem("Tulley", "WALLET"));
    EXPECT_EQ(gInventoryManager.GetInventory("Tulley"), nullptr);
    gInventoryManager.RemoveInventoryItem("Tulley", "WALLET");
    ASSERT_NE(gInventoryManager.GetInventory("Tulley"), nullptr);
    EXPECT_TRUE(gInventoryManager.GetInventory("Tulley")->empty());
    gInventoryManager.ShowInventory("Denny");
    ASSERT_NE(gInventoryManager.GetInventory("Denny"), nullptr);
    EXPECT_TRUE(gInventoryManager.IsInventoryShowing());
    // The pointers are compared, not the contents: the screen works on the manager's own set, so
    // it needs no copy to be kept in step.
    EXPECT_EQ(gInventoryManager.GetInventoryScreen()->GetItems(), gInventoryManager.GetInventory("Denny"));
}

TEST_F(InventoryManagerTest, TheShowingScreenIsLaidOutAgainOnEveryChange)
{
    const Window::Resolution saved = Window::currentResolution;
    // The layout depends on the window size, so the test fixes one and puts the old one back once
    // the layout checks are done.
    Window::currentResolution = { 640, 480 };
    gInventoryManager.ShowInventory();
    InventoryScreen* screen = gInventoryManager.GetInventoryScreen();
    EXPECT_EQ(screen->GetActorName(), "Rowan");
    // Nothing carried: an empty layout.
    EXPECT_EQ(screen->GetMaxScrollRow(), -1);
    gInventoryManager.AddInventoryItem("WALLET");
    EXPECT_EQ(screen->GetVisibleItems(), std::vector<std::string>{ "WALLET" });
    // Carrying an item is not enough for the highlight; it appears when the item is made active.
    EXPECT_FALSE(screen->GetActiveHighlight()->IsEnabled());
    gInventoryManager.SetActiveInventoryItem("WALLET");
    EXPECT_TRUE(screen->GetActiveHighlight()->IsEnabled());
    gInventoryManager.RemoveInventoryItem("WALLET");
    EXPECT_TRUE(screen->GetVisibleItems().empty());
    gInventoryManager.AddInventoryItem("WALLET");
    gInventoryManager.SetActiveInventoryItem("WALLET");
    EXPECT_EQ(screen->GetItems()->count("WALLET"), 1u);
    gInventoryManager.HideInventory();
    EXPECT_FALSE(gInventoryManager.IsInventoryShowing());
    // A hidden screen is not laid out.
    gInventoryManager.AddInventoryItem("NOTEPAD");
    // NOTEPAD is carried by now, but the visible items are still those of the last layout.
    EXPECT_EQ(screen->GetVisibleItems(), std::vector<std::string>{ "WALLET" });
    Window::currentResolution = saved;

    // The close-up shows the ego's active item.
    gInventoryManager.InventoryInspect();
    EXPECT_TRUE(gInventoryManager.IsInventoryInspectShowing());
    // WALLET was made active before the screen was hidden, and hiding did not change that.
    EXPECT_EQ(gInventoryManager.GetInventoryInspectScreen()->GetItem(), "WALLET");
    gInventoryManager.InventoryUninspect();
    EXPECT_FALSE(gInventoryManager.IsInventoryInspectShowing());
}

TEST_F(InventoryManagerTest, PicturesTryTheirEndingsInOrder)
{
    // A file name is the table's value plus an ending: BOOK maps to LSR, and LSR with "_9" gives
    // LSR_9.BMP. The endings carry 9 for the list, 6 for the close-up and 3 for the icon, with or
    // without an underscore before the digit.
    WriteGreyBmp("LSR_9.BMP", 200);
    WriteGreyBmp("LSR9_OP.BMP", 0);
    WriteGreyBmp("MAP_6_ALPHA.BMP", 50);
    WriteGreyBmp("UNDEFINED3.BMP", 90);
    mFolder.InitAssets();
    Parse("BOOK=LSR, MAPS=MAP\n");

    Texture* list = gInventoryManager.GetInventoryItemListTexture("book");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetName(), "LSR_9.BMP");
    // The "_OP" picture became its alpha channel.
    EXPECT_LT(list->GetPixelColor(0, 0).GetA(), 255);
    // Asking again returns the very same texture object.
    EXPECT_EQ(gInventoryManager.GetInventoryItemListTexture("BOOK"), list);

    Texture* closeup = gInventoryManager.GetInventoryItemCloseupTexture("MAPS");
    ASSERT_NE(closeup, nullptr);
    EXPECT_EQ(closeup->GetName(), "MAP_6_ALPHA.BMP");
    // MAPS is in the table but has no icon file, so the result is null even though UNDEFINED3.BMP
    // exists. The fallback is for unlisted items only.
    EXPECT_EQ(gInventoryManager.GetInventoryItemIconTexture("MAPS"), nullptr);
    EXPECT_EQ(gInventoryManager.GetInventoryItemListTexture("MAPS"), nullptr);

    // Items the table does not list show the "UNDEFINED" pictures.
    Texture* icon = gInventoryManager.GetInventoryItemIconTexture("NOT_LISTED");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetName(), "UNDEFINED3.BMP");
}
