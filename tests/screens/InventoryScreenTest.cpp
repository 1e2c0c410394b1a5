/*
 * Runs the inventory list and the item close-up as a player would, over a small game folder
 * written for each test. The fixture fills the global verb, action, inventory and progress
 * managers, and the tests then act through gInventoryManager, the two screens and the action bar.
 * A click or a direct call opens the action bar with an item's verbs, and pressing one of them
 * comes back to the managers, whose changes the screens must show. Both screens stand on
 * gLayerManager's stack, so showing and hiding have to balance. Because the managers are globals,
 * setup builds them anew and teardown empties them again.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionBar.h"
#include "ActionManager.h"
#include "GameProgress.h"
#include "InventoryInspectScreen.h"
#include "InventoryManager.h"
#include "InventoryScreen.h"
#include "Kelvane.h"
#include "NvcWriter.h"
#include "RQ3UI.h"
#include "SceneTestAccess.h"
#include "SheepManager.h"
#include "GameScreenTestSupport.h"
#include "TestSupport.h"
#include "TextAsset.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIScrollbar.h"
#include "VerbManager.h"

namespace
{
    // The inventory and close-up screens over a game folder: list pictures of 40 x 30 for
    // the items "ITEM000" ... "ITEM199", a close-up picture for "KEY", the book's pages,
    // verb icons and the key's actions.
    class InventoryScreenTest : public GameScreenTest
    {
    protected:
        // The files are written first, then the assets are initialised, then the managers that
        // read them. The managers are replaced or cleared before filling, so nothing a former test
        // left can add an item, a verb or a flag.
        void SetUp() override
        {
            GameScreenTest::SetUp();
            // The value on the right is the stem of the picture names: KEY finds KEY_9.BMP for the
            // list and KEY6.BMP for the close-up. The 200 numbered items share one stem, so a
            // single picture serves them all.
            std::string sprites = "[Items]\nKEY = KEY\nROPE = ROPE\nLSR = LSR\n";
            for(int i = 0; i < 200; ++i)
            {
                sprites += ItemName(i) + " = LISTED\n";
            }
            mSprites = sprites;
            ScreenFiles::WriteImage(mGame, "LISTED_9.BMP", 40, 30);
            ScreenFiles::WriteImage(mGame, "KEY_9.BMP", 40, 30);
            ScreenFiles::WriteImage(mGame, "ROPE_9.BMP", 40, 30);
            ScreenFiles::WriteImage(mGame, "KEY6.BMP", 120, 90, Color32(200, 180, 40));
            ScreenFiles::WriteImage(mGame, "INV_HIGHLIGHT.BMP", 48, 38);
            for(int page = 1; page <= 6; ++page)
            {
                ScreenFiles::WriteImage(mGame, "LSR_PG" + std::to_string(page) + "_BASE.BMP", 500, 420);
            }
            // Base pages exist for all six, but stanza pictures just for page 1, which is the page
            // whose stanza textures are compared by name.
            for(const char* name : { "LSR_PG1_AQU_LIT.BMP", "LSR_PG1_AQU_FIN.BMP", "LSR_PG1_PIS_LIT.BMP", "LSR_PG1_PIS_FIN.BMP" })
            {
                ScreenFiles::WriteImage(mGame, name, 300, 170);
            }
            for(const char* name : { "ICON.BMP", "EXITN.BMP" })
            {
                ScreenFiles::WriteImage(mGame, name, 16, 16);
            }
            mGame.Write("Assets/VERBS.TXT", VerbsWriter()
                .Icon("LOOK", { "up = ICON" })
                .Icon("INSPECT", { "up = ICON" })
                .Icon("INSPECT_UNDO", { "up = ICON" })
                .Icon("PICKUP", { "up = ICON" })
                .Icon("SCANNER", { "up = ICON" })
                .Icon("USE", { "up = ICON" })
                .Icon("CANCEL", { "up = ICON" })
                .Text());
            // No action here names INSPECT, INSPECT_UNDO or PICKUP, so where those verbs turn up
            // on the bar, the screens have put them there. KEY has no LOOK while ROPE has one,
            // which gives the two verb orders that are compared.
            mGame.Write("Assets/INV.NVC", NvcWriter()
                .Action("ROPE", "LOOK", "ALL")
                .Action("KEY", "SCANNER", "ALL")
                .Action("KEY", "USE", "ALL")
                .Scripted("ROPE", "USE", "ALL", "CombineInvItems(\"ROPE\", \"KEY\", \"ITEM000\");")
                .Text());
            InitAssets();
            gVerbManager = VerbManager();
            gVerbManager.Init();
            gActionManager.ClearActionSets();
            {
                StdoutCapture quiet;
                gActionManager.AddActionSet("INV.NVC");
            }
            gActionManager.Init();
            gInventoryManager = InventoryManager();
            TextAsset text("INVENTORYSPRITES.TXT", AssetScope::Manual);
            uint8_t* bytes = new uint8_t[mSprites.size()];
            std::memcpy(bytes, mSprites.data(), mSprites.size());
            text.Load(bytes, static_cast<uint32_t>(mSprites.size()));
            gInventoryManager.ParseInventorySprites(&text);
            gGameProgress = GameProgress();
            SceneTestAccess::SetEgoName("ROWAN");
        }

        void TearDown() override
        {
            gActionManager.ClearActionSets();
            gInventoryManager = InventoryManager();
            gGameProgress = GameProgress();
            SceneTestAccess::SetEgoName("");
            GameScreenTest::TearDown();
            gVerbManager = VerbManager();
        }

        // Three digits with leading zeros make name order equal number order up to 999: ITEM009
        // comes before ITEM010, so the item in slot n of a full list is ItemName(n). The buffer of
        // 16 just holds the longest int: 4 letters, 11 characters and the zero.
        static std::string ItemName(int i)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "ITEM%03d", i);
            return name;
        }

        static void AddItems(int count)
        {
            for(int i = 0; i < count; ++i)
            {
                gInventoryManager.AddInventoryItem("ROWAN", ItemName(i));
            }
        }

        static std::vector<std::string> Verbs()
        {
            std::vector<std::string> verbs;
            for(const ActionBar::ActionButton& button : gActionManager.GetActionBar()->GetButtons())
            {
                verbs.push_back(button.mVerb);
            }
            return verbs;
        }

        // Gives nullptr when the bar lacks the verb, and callers that press the result at once
        // rely on it being there. Look the button up again after each new opening of the bar
        // rather than keeping the pointer, since the bar is filled per item.
        static UIButton* VerbButton(const std::string& verb)
        {
            for(const ActionBar::ActionButton& button : gActionManager.GetActionBar()->GetButtons())
            {
                if(button.mVerb == verb)
                {
                    return button.mButton;
                }
            }
            return nullptr;
        }

        static Vector2 Position(UIWidget* widget)
        {
            return widget->GetRectTransform()->GetAnchoredPosition();
        }

        std::string mSprites;
        Kelvane engine;
    };
}

TEST_F(InventoryScreenTest, AnEmptyInventoryShowsOnlyTheExitButton)
{
    gInventoryManager.ShowInventory();
    InventoryScreen* screen = gInventoryManager.GetInventoryScreen();
    EXPECT_TRUE(screen->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("InventoryLayer"));
    EXPECT_TRUE(screen->IsShowing());
    EXPECT_EQ(screen->GetActorName(), "ROWAN");
    EXPECT_TRUE(screen->GetVisibleItems().empty());
    // With no rows at all the limit is -1, while a list whose rows all fit has 0. Scrolling must
    // cope with both, and the row stays at 0 here rather than following the limit below zero.
    EXPECT_EQ(screen->GetMaxScrollRow(), -1);
    EXPECT_FALSE(screen->GetScrollbar()->GetOwner()->IsActive());
    // Neither arrow nor drag changes anything.
    screen->OnScrollbarDownArrowPressed();
    screen->OnScrollbarValueChanged(1.0f);
    EXPECT_EQ(screen->GetScrollRow(), 0);
    gInventoryManager.HideInventory();
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("InventoryLayer"));
    EXPECT_EQ(screen->GetItems(), nullptr);
}

TEST_F(InventoryScreenTest, ItemsLieInRowsInNameOrderWithTheHeldItemFramed)
{
    // Names are matched without regard to case: "rope" and later "Rope" both mean the item listed
    // as ROPE. They are added out of order to show that the list sorts.
    gInventoryManager.AddInventoryItem("ROWAN", "rope");
    gInventoryManager.AddInventoryItem("ROWAN", "KEY");
    gInventoryManager.SetActiveInventoryItem("ROWAN", "Rope");
    gInventoryManager.ShowInventory();
    InventoryScreen* screen = gInventoryManager.GetInventoryScreen();
    EXPECT_EQ(screen->GetVisibleItems(), (std::vector<std::string>{ "KEY", "ROPE" }));
    // Every row fits: no scrollbar.
    EXPECT_EQ(screen->GetMaxScrollRow(), 0);
    EXPECT_FALSE(screen->GetScrollbar()->GetOwner()->IsActive());
    const std::vector<UIButton*>& buttons = screen->GetItemButtons();
    // The first slot starts 60 right and 90 down; the second is 50 further, the picture's 40 and a
    // gap of 10.
    EXPECT_EQ(Position(buttons[0]), Vector2(60.0f, -90.0f));
    EXPECT_EQ(Position(buttons[1]), Vector2(110.0f, -90.0f));
    EXPECT_EQ(buttons[1]->GetRectTransform()->GetSizeDelta(), Vector2(40.0f, 30.0f));
    // The held item, named in another case, is framed 4 left of and 2 above its corner.
    ASSERT_TRUE(screen->GetActiveHighlight()->IsEnabled());
    EXPECT_EQ(Position(screen->GetActiveHighlight()), Vector2(106.0f, -88.0f));

    // An item added while the screen shows is laid out at once, in name order.
    gInventoryManager.AddInventoryItem("ROWAN", "ITEM000");
    // ITEM000 sorts before KEY, so ROPE moves from the second slot to the third. Its corner is
    // then at 60 + 2 * 50 = 160, and the frame at 156.
    EXPECT_EQ(screen->GetVisibleItems(), (std::vector<std::string>{ "ITEM000", "KEY", "ROPE" }));
    EXPECT_EQ(Position(screen->GetActiveHighlight()), Vector2(156.0f, -88.0f));

    // Showing again changes nothing.
    gInventoryManager.ShowInventory("NADIA");
    EXPECT_EQ(screen->GetActorName(), "ROWAN");
    gInventoryManager.HideInventory();
}

TEST_F(InventoryScreenTest, TwoHundredItemsPageRowByRow)
{
    // Ten to a row makes 20 rows, of which 7 show, so the last slot holds item 7 * 10 - 1 = 69 and
    // the scroll limit is 20 - 7 = 13. The held item 5 lies in row 0 and is therefore framed at
    // first.
    AddItems(200);
    gInventoryManager.SetActiveInventoryItem("ROWAN", ItemName(5));
    gInventoryManager.ShowInventory();
    InventoryScreen* screen = gInventoryManager.GetInventoryScreen();
    // Ten items a row on 640 units, seven rows between 90 and 360 units down: 70 shown of
    // 20 rows, so 13 rows more to scroll.
    std::vector<std::string> visible = screen->GetVisibleItems();
    ASSERT_EQ(visible.size(), 70u);
    EXPECT_EQ(visible.front(), ItemName(0));
    EXPECT_EQ(visible.back(), ItemName(69));
    EXPECT_EQ(screen->GetMaxScrollRow(), 13);
    EXPECT_TRUE(screen->GetScrollbar()->GetOwner()->IsActive());
    EXPECT_EQ(screen->GetItemButtons().size(), 70u);
    EXPECT_TRUE(screen->GetActiveHighlight()->IsEnabled());

    // One row down: row 0 scrolls off, its held item's frame goes with it.
    screen->OnScrollbarDownArrowPressed();
    EXPECT_EQ(screen->GetScrollRow(), 1);
    visible = screen->GetVisibleItems();
    EXPECT_EQ(visible.front(), ItemName(10));
    EXPECT_EQ(visible.back(), ItemName(79));
    // Scrolling gives the same buttons new items: button 0 keeps its place at the top left and now
    // stands for ITEM010. A button's index is thus a slot on the screen, not an item.
    EXPECT_EQ(Position(screen->GetItemButtons()[0]), Vector2(60.0f, -90.0f));
    EXPECT_FALSE(screen->GetActiveHighlight()->IsEnabled());
    EXPECT_EQ(screen->GetMaxScrollRow(), 13);
    EXPECT_NEAR(screen->GetScrollbar()->GetValue(), 1.0f / 13.0f, 1e-5f);

    // Dragging to the end shows the last rows; the pool never grows.
    screen->OnScrollbarValueChanged(1.0f);
    EXPECT_EQ(screen->GetScrollRow(), 13);
    visible = screen->GetVisibleItems();
    EXPECT_EQ(visible.front(), ItemName(130));
    EXPECT_EQ(visible.back(), ItemName(199));
    screen->OnScrollbarDownArrowPressed();
    EXPECT_EQ(screen->GetScrollRow(), 13);
    // Half of 13 is 6.5, which lies between two rows and gives the upper one, row 6.
    screen->OnScrollbarValueChanged(0.5f);
    EXPECT_EQ(screen->GetScrollRow(), 6);
    screen->OnScrollbarUpArrowPressed();
    EXPECT_EQ(screen->GetScrollRow(), 5);
    EXPECT_EQ(screen->GetItemButtons().size(), 70u);

    // Hiding and showing again starts at the top.
    gInventoryManager.HideInventory();
    gInventoryManager.ShowInventory();
    // The same screen object serves both showings, so its row has to be put back to 0; it was 5
    // when hidden.
    EXPECT_EQ(screen->GetScrollRow(), 0);
    gInventoryManager.HideInventory();
}

TEST_F(InventoryScreenTest, ClickingAnItemOffersInspectAndPickup)
{
    gInventoryManager.AddInventoryItem("ROWAN", "KEY");
    gInventoryManager.AddInventoryItem("ROWAN", "ROPE");
    gInventoryManager.ShowInventory();
    InventoryScreen* screen = gInventoryManager.GetInventoryScreen();

    // Without LOOK, INSPECT goes first and PICKUP second.
    Click(screen->GetItemButtons()[0]->GetRectTransform());
    ASSERT_TRUE(gActionManager.GetActionBar()->IsShowing());
    std::vector<std::string> verbs = Verbs();
    ASSERT_GE(verbs.size(), 2u);
    EXPECT_EQ(verbs[0], "INSPECT");
    EXPECT_EQ(verbs[1], "PICKUP");
    // On an item the hand says it takes the item in hand, not what it does on a thing.
    EXPECT_EQ(VerbButton("PICKUP")->GetTooltipText(), "v_PICKUP_ITEM");
    // PICKUP makes it the held item, and the frame moves onto it.
    VerbButton("PICKUP")->Press();
    EXPECT_EQ(gInventoryManager.GetActiveInventoryItem("ROWAN"), "KEY");
    EXPECT_TRUE(screen->GetActiveHighlight()->IsEnabled());
    // KEY's corner is (60, -90), so its frame lies at (56, -88). The press also closed the bar,
    // and the next choice has to open it again.
    EXPECT_EQ(Position(screen->GetActiveHighlight()), Vector2(56.0f, -88.0f));
    EXPECT_FALSE(gActionManager.GetActionBar()->IsShowing());

    // With LOOK, PICKUP follows it.
    screen->OnItemClicked(screen->GetItemButtons()[1], "ROPE");
    verbs = Verbs();
    ASSERT_GE(verbs.size(), 3u);
    EXPECT_EQ(verbs[0], "INSPECT");
    EXPECT_EQ(verbs[1], "LOOK");
    EXPECT_EQ(verbs[2], "PICKUP");

    // INSPECT opens the close-up over the open inventory.
    VerbButton("INSPECT")->Press();
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
    EXPECT_TRUE(closeUp->IsShowing());
    EXPECT_EQ(closeUp->GetItem(), "ROPE");
    // Active and showing differ: beneath the close-up the inventory keeps its layer and contents
    // but is not the top screen, so IsShowing and IsInventoryShowing are false. Test IsActive to
    // know whether it is open at all.
    EXPECT_TRUE(screen->IsActive());
    EXPECT_FALSE(screen->IsShowing());
    EXPECT_FALSE(gInventoryManager.IsInventoryShowing());
    // Refreshes still reach the screen under the close-up.
    gInventoryManager.AddInventoryItem("ROWAN", "ITEM000");
    EXPECT_EQ(screen->GetVisibleItems().size(), 3u);
    gInventoryManager.InventoryUninspect();
    EXPECT_TRUE(screen->IsShowing());
    gInventoryManager.HideInventory();
}

TEST_F(InventoryScreenTest, EscapeClosesTheTopScreenOnceAndNotDuringActions)
{
    gInventoryManager.ShowInventory();
    InventoryScreen* screen = gInventoryManager.GetInventoryScreen();
    gInventoryManager.InventoryInspect("KEY");
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();

    // Held over several frames, Escape closes the close-up only; the inventory below stays.
    SetKey(SDL_SCANCODE_ESCAPE, true);
    // If every frame with the key down counted as a press, the second would already close the
    // inventory. Ten frames leave room for that to show.
    for(int i = 0; i < 10; ++i)
    {
        Frame();
    }
    EXPECT_FALSE(closeUp->IsActive());
    EXPECT_TRUE(screen->IsActive());
    SetKey(SDL_SCANCODE_ESCAPE, false);
    // A frame with the key up is needed so that the next tap is seen as a new press.
    Frame();

    // Not while an action plays.
    gActionManager.StartManualAction();
    TapKey(SDL_SCANCODE_ESCAPE);
    FinishAnimatedPress();
    EXPECT_TRUE(screen->IsActive());
    gActionManager.FinishManualAction();
    TapKey(SDL_SCANCODE_ESCAPE);
    FinishAnimatedPress();
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("InventoryLayer"));
}

TEST_F(InventoryScreenTest, TheCloseUpShowsTheItemAndKeepsOneLayerEntry)
{
    gInventoryManager.AddInventoryItem("ROWAN", "KEY");
    gInventoryManager.InventoryInspect("KEY");
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
    EXPECT_TRUE(closeUp->IsShowing());
    EXPECT_TRUE(closeUp->WasItemOwned());
    EXPECT_EQ(closeUp->GetCloseupButton()->GetDefaultTexture(), gInventoryManager.GetInventoryItemCloseupTexture("KEY"));
    EXPECT_EQ(closeUp->GetCloseupButton()->GetRectTransform()->GetSizeDelta(), Vector2(120.0f, 90.0f));
    EXPECT_TRUE(gRQ3UI.IsOnExitableScreen());

    // Shown again while shown: still one entry, and one Hide clears it.
    gInventoryManager.InventoryInspect("ROPE");
    size_t entries = 0;
    // Counted by hand because IsLayerInStack cannot tell one entry from two; a second one would
    // survive the single hide below.
    for(Layer* layer : gLayerManager.GetLayers())
    {
        entries += layer->GetName() == "CloseUpLayer" ? 1 : 0;
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_FALSE(closeUp->WasItemOwned());
    gInventoryManager.InventoryUninspect();
    EXPECT_FALSE(gLayerManager.IsLayerInStack("CloseUpLayer"));
    EXPECT_FALSE(gRQ3UI.IsOnExitableScreen());
    // Hiding a hidden close-up pops nothing.
    Layer other("Other");
    // The stack holds a pointer to this local layer, so it has to be removed before the function
    // ends. It stands on top, where a pop without a matching push would take it off.
    gLayerManager.PushLayer(&other);
    gInventoryManager.InventoryUninspect();
    EXPECT_TRUE(gLayerManager.IsTopLayer("Other"));
    gLayerManager.RemoveLayer(other);

    // The option bar's exit leaves the close-up.
    gInventoryManager.InventoryInspect("KEY");
    gRQ3UI.ExitCurrentScreen();
    EXPECT_FALSE(closeUp->IsActive());
}

TEST_F(InventoryScreenTest, TheCloseUpsVerbs)
{
    gInventoryManager.AddInventoryItem("ROWAN", "KEY");
    gInventoryManager.InventoryInspect("KEY");
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
    // Outside the inventory: INSPECT_UNDO first, PICKUP for a carried item, no SCANNER.
    Click(closeUp->GetCloseupButton()->GetRectTransform());
    std::vector<std::string> verbs = Verbs();
    ASSERT_GE(verbs.size(), 3u);
    EXPECT_EQ(verbs[0], "INSPECT_UNDO");
    EXPECT_EQ(verbs[1], "PICKUP");
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "SCANNER"), 0);
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "USE"), 1);
    EXPECT_EQ(VerbButton("PICKUP")->GetTooltipText(), "v_PICKUP_ITEM");
    VerbButton("PICKUP")->Press();
    EXPECT_EQ(gInventoryManager.GetActiveInventoryItem(), "KEY");
    closeUp->OnClicked("KEY");
    VerbButton("INSPECT_UNDO")->Press();
    EXPECT_FALSE(closeUp->IsActive());

    // Over the inventory SCANNER may stay; an item not carried gets no PICKUP.
    gInventoryManager.ShowInventory();
    gInventoryManager.InventoryInspect("KEY");
    closeUp->OnClicked("KEY");
    verbs = Verbs();
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "SCANNER"), 1);
    gActionManager.GetActionBar()->Hide(false);
    gInventoryManager.InventoryInspect("ROPE");
    closeUp->OnClicked("ROPE");
    verbs = Verbs();
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "PICKUP"), 0);
    gActionManager.GetActionBar()->Hide(false);
    gInventoryManager.InventoryUninspect();
    gInventoryManager.HideInventory();
}

TEST_F(InventoryScreenTest, TheBookOpensAtThePageTheFlagsChoose)
{
    struct Case { std::vector<const char*> flags; int page; };
    // The flag furthest on in the book decides, whatever the earlier ones say: Libra with Leo
    // gives 5 although Leo alone gives 4, and Leo needs neither Pisces nor Taurus. No flag means
    // page 1.
    const Case cases[] = {
        { {}, 1 }, { { "Pisces" }, 2 }, { { "Taurus" }, 3 }, { { "Taurus", "Aries" }, 3 }, { { "Leo" }, 4 },
        { { "Libra", "Leo" }, 5 }, { { "Ophiuchus" }, 6 },
    };
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
    for(const Case& c : cases)
    {
        gGameProgress = GameProgress();
        for(const char* flag : c.flags)
        {
            gGameProgress.mGameFlags.Set(flag);
        }
        closeUp->Show("LSR");
        EXPECT_EQ(closeUp->GetLSRPage(), c.page);
        EXPECT_EQ(closeUp->GetCloseupButton()->GetDefaultTexture()->GetName(),
                  "LSR_PG" + std::to_string(c.page) + "_BASE.BMP");
        // Only page 3 has a third stanza.
        EXPECT_EQ(closeUp->GetStanzaButton(2)->IsEnabled(), c.page == 3);
        closeUp->Hide();
    }
    // Only "LSR" in any case is the book.
    for(const char* name : { "lsr", "Lsr" })
    {
        closeUp->Show(name);
        EXPECT_TRUE(closeUp->IsLSR()) << name;
        closeUp->Hide();
    }
    closeUp->Show("LSRX");
    EXPECT_FALSE(closeUp->IsLSR());
    EXPECT_FALSE(closeUp->GetStanzaButton(0)->IsEnabled());
    closeUp->TurnLSRPageRight();
    EXPECT_FALSE(closeUp->GetStanzaButton(0)->IsEnabled());
    closeUp->Hide();
}

TEST_F(InventoryScreenTest, StanzasAreHiddenOpenOrFinished)
{
    InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
    closeUp->Show("LSR");
    // The two buttons are reused from page to page: their pointers stay valid through the turns
    // below, while picture, place and size change.
    UIButton* aquarius = closeUp->GetStanzaButton(0);
    UIButton* pisces = closeUp->GetStanzaButton(1);
    EXPECT_EQ(aquarius->GetDefaultTexture()->GetName(), "LSR_PG1_AQU_LIT.BMP");
    EXPECT_EQ(Position(aquarius), Vector2(150.0f, 188.0f));
    // Pisces waits for Aquarius: invisible, yet enabled with its size, and it answers clicks.
    EXPECT_EQ(pisces->GetDefaultTexture(), nullptr);
    EXPECT_TRUE(pisces->IsEnabled());
    // The size cannot come from a picture: the button has none, and the stanza files are 300 x
    // 170.
    EXPECT_EQ(pisces->GetRectTransform()->GetSizeDelta(), Vector2(307.0f, 178.0f));
    Click(pisces->GetRectTransform());
    ASSERT_TRUE(gActionManager.GetActionBar()->IsShowing());
    EXPECT_EQ(Verbs()[0], "INSPECT_UNDO");
    gActionManager.GetActionBar()->Hide(false);

    // Once Aquarius is set, the next layout shows it finished and Pisces open.
    gGameProgress.mGameFlags.Set("Aquarius");
    // Setting the flag alone changes no button. Turning to page 2 and back lays page 1 out again,
    // and that is when the flags are read.
    closeUp->TurnLSRPageRight();
    closeUp->TurnLSRPageLeft();
    EXPECT_EQ(closeUp->GetLSRPage(), 1);
    EXPECT_EQ(aquarius->GetDefaultTexture()->GetName(), "LSR_PG1_AQU_FIN.BMP");
    EXPECT_EQ(pisces->GetDefaultTexture()->GetName(), "LSR_PG1_PIS_LIT.BMP");

    // Turning stays within the six pages.
    closeUp->TurnLSRPageLeft();
    EXPECT_EQ(closeUp->GetLSRPage(), 1);
    for(int i = 0; i < 8; ++i)
    {
        closeUp->TurnLSRPageRight();
    }
    EXPECT_EQ(closeUp->GetLSRPage(), 6);
    EXPECT_EQ(Position(closeUp->GetStanzaButton(1)), Vector2(135.0f, 12.0f));
    // The page itself takes no click on the book.
    Click(closeUp->GetCloseupButton()->GetRectTransform());
    closeUp->Hide();
}

// An item used up by its own action over the inventory leaves the close-up, and the
// inventory beneath shows again; opened from the scene, the close-up stays.
TEST_F(InventoryScreenTest, AnItemUsedUpByItsActionClosesTheCloseUp)
{
    // ROPE's scripted USE combines ROPE and KEY into ITEM000, so both go and a third item appears.
    // Both passes press the same button; the difference is whether the inventory was open beneath.
    for(bool fromInventory : { true, false })
    {
        SCOPED_TRACE(fromInventory);
        gInventoryManager.AddInventoryItem("ROWAN", "KEY");
        gInventoryManager.AddInventoryItem("ROWAN", "ROPE");
        if(fromInventory)
        {
            gInventoryManager.ShowInventory();
        }
        gInventoryManager.InventoryInspect("ROPE");
        InventoryInspectScreen* closeUp = gInventoryManager.GetInventoryInspectScreen();
        closeUp->OnClicked("ROPE");
        UIButton* use = VerbButton("USE");
        ASSERT_NE(use, nullptr);
        {
            StdoutCapture quiet;
            use->Press();
        }
        EXPECT_FALSE(gInventoryManager.HasInventoryItem("ROPE"));
        EXPECT_EQ(closeUp->IsActive(), !fromInventory);
        EXPECT_EQ(gInventoryManager.IsInventoryShowing(), fromInventory);
        // Both calls run in either pass: one of them finds its screen hidden already, which does
        // nothing. Removing ITEM000 then gives the second pass the same start.
        gInventoryManager.InventoryUninspect();
        gInventoryManager.HideInventory();
        gInventoryManager.RemoveInventoryItem("ROWAN", "ITEM000");
    }
    // The USE action ran as a Sheep script, so its execution is ended here and does not reach into
    // the next test.
    gSheepManager.vm.StopExecution("SceneLayer");
}
