/*
 * Runs scripts that move items between the two player characters, change the item in hand and open
 * or close the inventory screens. Each case compares the printed text and then reads the inventory
 * manager or the screens directly, so a wrong message and a wrong state show up separately. The
 * manager is global and is replaced around every test, with a small item table deciding which
 * names count as valid. Functions that act for the ego follow the name set through
 * SceneTestAccess, which is therefore set before the script runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "InventoryInspectScreen.h"
#include "InventoryManager.h"
#include "InventoryScreen.h"
#include "Layer.h"
#include "LayerManager.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "TextAsset.h"

// Scripts changing what the player characters carry and hold, and opening the inventory screens.
namespace
{
    // Both characters start with nothing carried and nothing in hand, and Rowan is the ego until a
    // test says otherwise.
    class SheepAPIInventoryTest : public SheepAPITest
    {
    protected:
        void SetUp() override
        {
            SheepAPITest::SetUp();
            // A fresh manager has to come before the parsing, or the item names would be lost with
            // the old one.
            gInventoryManager = InventoryManager();
            // The names on the left are the valid ones, four in all. SPOON, FORK and KNIFE are
            // missing on purpose, and the tests use them as bad names.
            const std::string table = "[Items]\nKEY=KEY\nROPE=ROPE\nWALLET=WAL\nLSR=LSR\n";
            TextAsset text("INVENTORYSPRITES.TXT", AssetScope::Manual);
            uint8_t* bytes = new uint8_t[table.size()];
            std::memcpy(bytes, table.data(), table.size());
            text.Load(bytes, static_cast<uint32_t>(table.size()));
            gInventoryManager.ParseInventorySprites(&text);
            SceneTestAccess::SetEgoName("Rowan");
        }

        // The manager and the ego's name outlive the fixture, so both are emptied for the suites
        // that follow.
        void TearDown() override
        {
            SheepAPITest::TearDown();
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
        }

        std::string RunStatements(const std::string& statements)
        {
            WriteScript("INV", "code { Main$() { " + statements + " } }\n");
            return Run("INV");
        }

        // "KEY ROPE" for the items of the character, in name order.
        static std::string Items(const std::string& actor)
        {
            // A character without an inventory gives a null set and the same empty text as one
            // carrying nothing. The set sorts its names, so the text does not depend on the order
            // in which items arrived.
            std::string text;
            if(const std::set<std::string>* items = gInventoryManager.GetInventory(actor))
            {
                for(const std::string& item : *items)
                {
                    text += (text.empty() ? "" : " ") + item;
                }
            }
            return text;
        }
    };

    // The line with its "Error: " prefix, shared by the functions that print it. The combining
    // cases spell out their own text because theirs has no prefix.
    const std::string kBadItem = "Error: 'SPOON' is not a valid inventory item name.\n";
}

TEST_F(SheepAPIInventoryTest, CombiningReplacesTwoItemsOfTheEgoByAThird)
{
    // The carried items and the item in hand are kept apart for each character, so a case also
    // shows that the other one is left alone.
    struct Case
    {
        const char* ego;
        const char* statements;
        std::string printed;
        std::string rowan;
        std::string nadia;
        std::string rowanActive;
        std::string nadiaActive;
    };
    // In the first case Rowan's KEY and ROPE give way to WALLET, while Nadia keeps her KEY. The
    // item in hand keeps the script's spelling, "wallet", but the carried one reads WALLET. In the
    // second, Nadia has no ROPE: only her KEY goes, and WALLET still arrives.
    const std::vector<Case> cases = {
        { "Rowan", "CombineInvItems(\"key\", \"Rope\", \"wallet\");", "", "WALLET", "KEY", "wallet", "" },
        { "Nadia", "CombineInvItems(\"KEY\", \"ROPE\", \"WALLET\");", "", "KEY ROPE", "WALLET", "", "WALLET" },
        // Valid names the ego does not hold: nothing to remove, the result still arrives.
        { "Rowan", "CombineInvItems(\"WALLET\", \"LSR\", \"LSR\");", "", "KEY LSR ROPE", "KEY", "LSR", "" },
        // Every bad name is reported, without the prefix the other functions use, and nothing changes.
        { "Rowan", "CombineInvItems(\"SPOON\", \"FORK\", \"KNIFE\");",
          "'SPOON' is not a valid inventory item name.\n'FORK' is not a valid inventory item name.\n"
          "'KNIFE' is not a valid inventory item name.\n", "KEY ROPE", "KEY", "", "" },
        { "Rowan", "CombineInvItems(\"KEY\", \"ROPE\", \"SPOON\");", "'SPOON' is not a valid inventory item name.\n",
          "KEY ROPE", "KEY", "", "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        SceneTestAccess::SetEgoName(c.ego);
        // Adding an item from C++ does not put it in hand, which is why the failing cases expect
        // an empty active item.
        gInventoryManager.AddInventoryItem("Rowan", "KEY");
        gInventoryManager.AddInventoryItem("Rowan", "ROPE");
        gInventoryManager.AddInventoryItem("Nadia", "KEY");
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(Items("Rowan"), c.rowan);
        EXPECT_EQ(Items("Nadia"), c.nadia);
        EXPECT_EQ(gInventoryManager.GetActiveInventoryItem("Rowan"), c.rowanActive);
        EXPECT_EQ(gInventoryManager.GetActiveInventoryItem("Nadia"), c.nadiaActive);
        // A new fixture for each case, since combining changes what the next one would start from.
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIInventoryTest, AStatusSetsWhichCharactersHoldTheItem)
{
    struct Case { const char* statements; std::string printed; std::string rowan; std::string nadia; };
    // Used, Placed and NotPlaced take the item from both characters. A status naming one character
    // also removes it from the other, and BothHave gives it to both even if neither had it: WALLET
    // is new to each. Statuses are matched without regard to case.
    const std::vector<Case> cases = {
        { "SetInvItemStatus(\"KEY\", \"usED\");", "", "ROPE", "ROPE" },
        { "SetInvItemStatus(\"key\", \"Placed\");", "", "ROPE", "ROPE" },
        { "SetInvItemStatus(\"KEY\", \"NOTPLACED\");", "", "ROPE", "ROPE" },
        { "SetInvItemStatus(\"KEY\", \"NadiaHas\");", "", "ROPE", "KEY ROPE" },
        { "SetInvItemStatus(\"KEY\", \"rowiehas\");", "", "KEY ROPE", "ROPE" },
        { "SetInvItemStatus(\"WALLET\", \"BothHave\");", "", "KEY ROPE WALLET", "KEY ROPE WALLET" },
        { "SetInvItemStatus(\"KEY\", \"Lost\");", "Error: 'Lost' is not a valid inventory status.\n", "KEY ROPE", "KEY ROPE" },
        { "SetInvItemStatus(\"SPOON\", \"Used\");", kBadItem, "KEY ROPE", "KEY ROPE" },
        // Both lines, the item's first.
        { "SetInvItemStatus(\"SPOON\", \"Lost\");", kBadItem + "Error: 'Lost' is not a valid inventory status.\n",
          "KEY ROPE", "KEY ROPE" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // Both hold both items at the start, so a removal shows on either side and ROPE shows that
        // other items are not touched.
        for(const char* owner : { "Rowan", "Nadia" })
        {
            gInventoryManager.AddInventoryItem(owner, "KEY");
            gInventoryManager.AddInventoryItem(owner, "ROPE");
        }
        // The owners are the same whoever the ego is.
        SceneTestAccess::SetEgoName("Nadia");
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(Items("Rowan"), c.rowan);
        EXPECT_EQ(Items("Nadia"), c.nadia);
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIInventoryTest, QueriesAnswerForEachCharacter)
{
    // Filled once for all the cases: asking changes nothing, which the two checks after the loop
    // confirm, so no new fixture is needed between them.
    gInventoryManager.AddInventoryItem("Rowan", "KEY");
    gInventoryManager.AddInventoryItem("Nadia", "ROPE");
    gInventoryManager.SetActiveInventoryItem("Rowan", "KEY");
    struct Case { const char* ego; const char* statements; std::vector<std::string> log; };
    // The functions naming a character answer the same whoever plays, while the ego ones follow
    // the ego: KEY gives 1 for Rowan and 0 for Nadia. "KE" is not active although KEY is, so the
    // whole name has to match.
    const std::vector<Case> cases = {
        { "Rowan", "ApiTestRecordInt(DoesRowieHaveInvItem(\"key\")); ApiTestRecordInt(DoesRowieHaveInvItem(\"ROPE\"));",
          { "int:1", "int:0" } },
        { "Rowan", "ApiTestRecordInt(DoesNadiaHaveInvItem(\"Rope\")); ApiTestRecordInt(DoesNadiaHaveInvItem(\"KEY\"));",
          { "int:1", "int:0" } },
        // Unlisted names are checked by nobody: simply not held.
        { "Rowan", "ApiTestRecordInt(DoesNadiaHaveInvItem(\"SPOON\")); ApiTestRecordInt(DoesEgoHaveInvItem(\"SPOON\"));",
          { "int:0", "int:0" } },
        { "Rowan", "ApiTestRecordInt(DoesEgoHaveInvItem(\"KEY\")); ApiTestRecordInt(DoesEgoHaveInvItem(\"ROPE\"));",
          { "int:1", "int:0" } },
        { "Nadia", "ApiTestRecordInt(DoesEgoHaveInvItem(\"KEY\")); ApiTestRecordInt(DoesEgoHaveInvItem(\"rope\"));",
          { "int:0", "int:1" } },
        { "Rowan", "ApiTestRecordInt(IsActiveInvItem(\"key\")); ApiTestRecordInt(IsActiveInvItem(\"KE\")); "
                   "ApiTestRecordInt(IsActiveInvItem(\"\"));", { "int:1", "int:0", "int:0" } },
        // Nadia holds nothing in hand: the empty name matches.
        { "Nadia", "ApiTestRecordInt(IsActiveInvItem(\"KEY\")); ApiTestRecordInt(IsActiveInvItem(\"\"));",
          { "int:0", "int:1" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // The fixture stays the same through the loop, so the log is emptied by hand before each
        // script.
        gApiTestLog.clear();
        SceneTestAccess::SetEgoName(c.ego);
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(gApiTestLog, c.log);
    }
    // Nothing changed by asking.
    EXPECT_EQ(Items("Rowan"), "KEY");
    EXPECT_EQ(Items("Nadia"), "ROPE");
}

TEST_F(SheepAPIInventoryTest, TheEgoTakesAndHoldsItems)
{
    struct Case { const char* statements; std::string printed; std::string rowan; std::string active; };
    // Taking an item also puts it in hand, in the script's spelling: "rope" in hand, ROPE among
    // the items. A bad name changes neither.
    const std::vector<Case> cases = {
        { "EgoTakeInvItem(\"rope\");", "", "KEY ROPE", "rope" },
        { "EgoTakeInvItem(\"SPOON\");", kBadItem, "KEY", "" },
        { "SetEgoActiveInvItem(\"KEY\");", "", "KEY", "KEY" },
        // Not carried: a warning, and it is held all the same.
        { "SetEgoActiveInvItem(\"WALLET\");", "Rowan does not have WALLET.\n", "KEY", "WALLET" },
        { "SetEgoActiveInvItem(\"SPOON\");", kBadItem, "KEY", "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        gInventoryManager.AddInventoryItem("Rowan", "KEY");
        EXPECT_EQ(RunStatements(c.statements), c.printed);
        EXPECT_EQ(Items("Rowan"), c.rowan);
        EXPECT_EQ(gInventoryManager.GetActiveInventoryItem("Rowan"), c.active);
        // Nadia must stay empty in every case, as these functions act for the ego alone.
        EXPECT_EQ(Items("Nadia"), "");
        TearDown();
        SetUp();
    }
}

TEST_F(SheepAPIInventoryTest, TheDumpNamesTheEgosActiveItem)
{
    // With nothing in hand the dump prints NONE instead of an empty name.
    EXPECT_EQ(RunStatements("DumpEgoActiveInvItem();"), "Ego active inventory item is 'NONE'.\n");
    // Neither item is carried, and the manager accepts them in hand all the same. The dump repeats
    // "Rope" as it was given, and Nadia's KEY must not appear because Rowan is the ego.
    gInventoryManager.SetActiveInventoryItem("Rowan", "Rope");
    gInventoryManager.SetActiveInventoryItem("Nadia", "KEY");
    EXPECT_EQ(RunStatements("DumpEgoActiveInvItem();"), "Ego active inventory item is 'Rope'.\n");
}

TEST_F(SheepAPIInventoryTest, TheInventoryScreensOpenAndClose)
{
    gInventoryManager.AddInventoryItem("Rowan", "KEY");
    // Both screens belong to the manager, so these pointers last only until TearDown replaces it.
    InventoryScreen* inventory = gInventoryManager.GetInventoryScreen();
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();

    // Asked before and after within one script: the answer goes from 0 to 1, so the screen is on
    // top by the next statement, without a frame in between.
    EXPECT_EQ(RunStatements("ApiTestRecordInt(IsTopLayerInventory()); ShowInventory(); ApiTestRecordInt(IsTopLayerInventory());"), "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:0", "int:1" }));
    EXPECT_TRUE(inventory->IsActive());
    EXPECT_EQ(inventory->GetActorName(), "Rowan");
    // Has to stop the test when null, since the next line reads through the pointer.
    ASSERT_NE(inventory->GetItems(), nullptr);
    EXPECT_EQ(*inventory->GetItems(), std::set<std::string>{ "KEY" });

    gApiTestLog.clear();
    // Rowan carries only KEY, yet the close-up opens for ROPE: inspecting does not require the
    // item to be carried.
    EXPECT_EQ(RunStatements("InventoryInspect(\"ROPE\"); ApiTestRecordInt(IsTopLayerInventory());"), "");
    EXPECT_TRUE(closeUp->IsShowing());
    EXPECT_EQ(closeUp->GetItem(), "ROPE");
    gApiTestLog.clear();
    // Closes the screens in the reverse order of opening, the close-up before the inventory
    // beneath it.
    EXPECT_EQ(RunStatements("InventoryUninspect(); HideInventory(); ApiTestRecordInt(IsTopLayerInventory());"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "int:0" });
    EXPECT_FALSE(closeUp->IsShowing());
    EXPECT_FALSE(inventory->IsActive());

    // The close-up alone also counts as the inventory on top.
    gApiTestLog.clear();
    // SPOON is not in the item table, yet nothing is printed and the close-up keeps the name:
    // inspecting does not check it.
    EXPECT_EQ(RunStatements("InventoryInspect(\"SPOON\"); ApiTestRecordInt(IsTopLayerInventory());"), "");
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "int:1" });
    EXPECT_EQ(closeUp->GetItem(), "SPOON");
}

// Hiding the inventory takes a close-up opened from it along; a close-up opened alone stays.
TEST_F(SheepAPIInventoryTest, HidingTheInventoryClosesItsCloseUp)
{
    InventoryScreen* inventory = gInventoryManager.GetInventoryScreen();
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
    struct Case { const char* statements; bool inventoryShown; bool closeUpShown; };
    // The first two cases differ only in whether the inventory was open when the close-up
    // appeared, and that alone decides whether the close-up goes or stays. The third hides an
    // inventory that was never shown, which must print nothing and open nothing.
    const std::vector<Case> cases = {
        { "ShowInventory(); InventoryInspect(\"KEY\"); HideInventory();", false, false },
        { "InventoryInspect(\"KEY\"); HideInventory();", false, true },
        { "HideInventory();", false, false },
        { "ShowInventory(); HideInventory();", false, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // The second case leaves its close-up open, so both screens are closed before each script.
        // Hiding one that is already closed is fine, as the first pass does just that.
        closeUp->Hide();
        inventory->Hide();
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(inventory->IsActive(), c.inventoryShown);
        EXPECT_EQ(closeUp->IsShowing(), c.closeUpShown);
        // The inventory's own layer went with it.
        EXPECT_FALSE(gLayerManager.IsLayerInStack("InventoryLayer"));
    }
    // Leaves no close-up open for what follows, whichever case comes last in the table.
    closeUp->Hide();
}
