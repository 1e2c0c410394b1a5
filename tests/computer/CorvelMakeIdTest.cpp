/*
 * Drives the screen that composes and prints fake id cards, from its first state to the inventory
 * items and points that printing gives. The fixture hangs the screen under a desk actor and
 * supplies pictures, texts and a score table. Tests then choose a photograph and a category,
 * either through the widgets or by direct calls, and read the preview, the card line and the
 * codes. The outcome of printing is read from the dialogue ids in the captured log, together with
 * the inventory and the score.
 */
#include <string>
#include <vector>

#include "Actor.h"
#include "CorvelButton.h"
#include "CorvelMakeId.h"
#include "CorvelMenuBar.h"
#include "CorvelTestSupport.h"
#include "InventoryManager.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"

namespace
{
    class CorvelMakeIdTest : public CorvelTest
    {
    protected:
        void WriteExtraAssets() override
        {
            // The set of pictures is incomplete on purpose: there is RWN_DOC but no NAD_DOC, which
            // lets a test reach the missing picture. The two cards differ in size, 120 x 80 and
            // 110 x 70, so a preview that resized itself would be noticed.
            WriteTexture("S_BKGND.BMP", 640, 480, Color32(20, 40, 60));
            WriteTexture("RWN_MUGSHOT.BMP", 60, 80, Color32(200, 150, 100));
            WriteTexture("NAD_MUGSHOT.BMP", 60, 80, Color32(100, 150, 200));
            WriteTexture("RWN_DOC.BMP", 120, 80, Color32(255, 255, 0));
            WriteTexture("NAD_BLOOD.BMP", 110, 70, Color32(255, 0, 0));
            WriteTexture("S_ID_BRACKET.BMP", 44, 20, Color32(90, 90, 90));
            // Only the first two menus have texts here, and menu 2 lacks its items 3 and 4. The
            // rest show their keys, such as Menu4Item3.
            mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture() +
                          "[MakeID Screen]\nScreenName=Make ID\nSelect=Select\nPrint=Print\n"
                          "Menu1Name=Medical\nMenu1Item1=Doctor\nMenu1Item2=Coroner\nMenu1Item3=Blood Bank\n"
                          "Menu2Name=Press\nMenu2Item1=Times\nMenu2Item2=Freelance\n");
        }

        void SetUp() override
        {
            CorvelTest::SetUp();
            // Inventory, player name and scores are globals that printing reads or changes, so
            // each test sets them to a known start after the base class has done its own set-up.
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("Rowan");
            const std::string scores = "[Scores]\ne_corvel_makeid_print=5\n";
            gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()),
                                      static_cast<unsigned int>(scores.size()));
            mDesk = new Actor("Desk", TransformType::RectTransform);
            mDesk->AddComponent<UICanvas>(0);
            mMakeId.Init(mDesk);
        }

        void TearDown() override
        {
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
            CorvelTest::TearDown();
        }

        // Presses Print; the dialogues it started.
        std::vector<std::string> Print()
        {
            // Started dialogues are seen only through the log: the "Actions" stream has to go to
            // stdout and the capture has to be running before PrintId() is called.
            LogStreamsToStdout logs({ "Actions" });
            StdoutCapture capture;
            mMakeId.PrintId();
            return StartedDialogueIds(capture.Stop());
        }

        // Searches depth first and returns the first match, or null. The starting actor itself is
        // not compared, and inactive actors are found too, which the tests need because the screen
        // starts hidden.
        Actor* Find(const std::string& name, Actor* under) const
        {
            for(Transform* child : under->GetTransform()->GetChildren())
            {
                if(child->GetOwner()->GetName() == name)
                {
                    return child->GetOwner();
                }
                if(Actor* found = Find(name, child->GetOwner()))
                {
                    return found;
                }
            }
            return nullptr;
        }

        Actor* mDesk = nullptr;
        CorvelMakeId mMakeId;
    };
}

TEST_F(CorvelMakeIdTest, InitShowsTheDefaultCardHidden)
{
    EXPECT_EQ(mMakeId.GetRoot()->GetName(), "MakeId");
    EXPECT_EQ(mMakeId.GetRoot()->GetState(), Actor::State::Disabled);
    EXPECT_EQ(mMakeId.GetCharacterCode(), "RWN");
    EXPECT_EQ(mMakeId.GetCategoryCode(), "DOC");
    // The first line is in capitals, unlike the "Medical" and "Doctor" of the text table, so it is
    // not put together from the table as later choices are.
    EXPECT_EQ(mMakeId.GetIdToPrintLabel()->GetText(), "MEDICAL ; DOCTOR");
    EXPECT_EQ(mMakeId.GetIdImage()->GetTexture(), gAssetManager.LoadTexture("RWN_DOC.BMP", AssetScope::Global));
    EXPECT_EQ(mMakeId.GetIdImage()->GetRectTransform()->GetSizeDelta(), Vector2(120, 80));

    // Five menus with fifteen categories, titled from the table (missing keys as themselves).
    const auto& dropdowns = mMakeId.GetMenuBar().GetDropdowns();
    ASSERT_EQ(dropdowns.size(), 5u);
    // Choices per menu, 3 + 4 + 2 + 4 + 2, which makes the fifteen categories.
    const size_t counts[] = { 3, 4, 2, 4, 2 };
    for(size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(dropdowns[i].choices.size(), counts[i]) << i;
    }
    EXPECT_EQ(dropdowns[0].label->GetText(), "Medical");
    EXPECT_EQ(dropdowns[4].label->GetText(), "Menu5Name");

    for(const char* name : { "MainMenuButton", "Window", "Divider", "IdToPrintLabel", "CharacterBox", "HeaderLabel",
                             "RowieButton", "NadiaButton", "PreviewWindow", "IdImage", "Connector", "PrintButton" })
    {
        EXPECT_NE(Find(name, mMakeId.GetRoot()), nullptr) << name;
    }
    Actor* window = Find("Window", mMakeId.GetRoot());
    EXPECT_EQ(static_cast<RectTransform*>(window->GetTransform())->GetSizeDelta(), Vector2(426, 282));
    Actor* rowie = Find("RowieButton", mMakeId.GetRoot());
    EXPECT_EQ(static_cast<RectTransform*>(rowie->GetTransform())->GetAnchoredPosition(), Vector2(4, 91));
    // The button takes the size of the mugshot texture written by the fixture, 60 x 80.
    EXPECT_EQ(static_cast<RectTransform*>(rowie->GetTransform())->GetSizeDelta(), Vector2(60, 80));

    mMakeId.Show();
    EXPECT_TRUE(mMakeId.GetRoot()->IsActive());
    mMakeId.Hide();
    EXPECT_FALSE(mMakeId.GetRoot()->IsActive());
}

TEST_F(CorvelMakeIdTest, ChoosingUpdatesThePreviewAndTheCardLine)
{
    Actor* nadia = Find("NadiaButton", mMakeId.GetRoot());
    nadia->GetComponent<UIButton>()->Press();
    EXPECT_EQ(mMakeId.GetCharacterCode(), "NAD");
    // The photograph leaves the card line alone; a missing picture shows plain white.
    EXPECT_EQ(mMakeId.GetIdToPrintLabel()->GetText(), "MEDICAL ; DOCTOR");
    // The combination is now NAD with DOC, and no NAD_DOC.BMP was written.
    EXPECT_EQ(mMakeId.GetIdImage()->GetTexture(), &Texture::White);

    // Menu 1, item 3 through the menu bar's own choice.
    const auto& dropdowns = mMakeId.GetMenuBar().GetDropdowns();
    // Dropdowns and choices are indexed from 0, while menus and items are numbered from 1, so [0]
    // and [2] mean menu 1, item 3. Calling the callback directly skips the pointer and the flash
    // of the button.
    dropdowns[0].choices[2]->mPressCallback();
    EXPECT_EQ(mMakeId.GetCategoryCode(), "BLOOD");
    EXPECT_EQ(mMakeId.GetIdImage()->GetTexture(), gAssetManager.LoadTexture("NAD_BLOOD.BMP", AssetScope::Global));
    EXPECT_EQ(mMakeId.GetIdToPrintLabel()->GetText(), "Medical ; Blood Bank");
    // Not resized to the new picture.
    EXPECT_EQ(mMakeId.GetIdImage()->GetRectTransform()->GetSizeDelta(), Vector2(120, 80));

    Find("RowieButton", mMakeId.GetRoot())->GetComponent<UIButton>()->Press();
    EXPECT_EQ(mMakeId.GetCharacterCode(), "RWN");
    dropdowns[3].choices[2]->mPressCallback();
    EXPECT_EQ(mMakeId.GetCategoryCode(), "AUTO");
    // Menu 4 has no texts in the fixture, so the line is made of the two keys. This shows which
    // keys are looked up for index 3 and choice 2.
    EXPECT_EQ(mMakeId.GetIdToPrintLabel()->GetText(), "Menu4Name ; Menu4Item3");
}

TEST_F(CorvelMakeIdTest, PrintingFollowsTheTimeBlockThePhotographAndTheCategory)
{
    // Outside the one time block, whatever the card shows.
    gGameProgress.SetTimeblock(Timeblock("201P"));
    // The time block is tested before the photograph and the category, and the refusal is spoken
    // by whoever is being played, hence a different dialogue for each name.
    EXPECT_EQ(Print(), std::vector<std::string>{ "02O8G5FVU1" });
    SceneTestAccess::SetEgoName("Nadia");
    EXPECT_EQ(Print(), std::vector<std::string>{ "02O8G5FZ51" });
    SceneTestAccess::SetEgoName("Rowan");

    gGameProgress.SetTimeblock(Timeblock("202P"));
    struct Case { int menu; int item; const char* code; const char* dialogue; const char* card; };
    // Thirteen of the fifteen categories; the first two of menu 2 give points and have their own
    // test. A null card means that printing ends with the dialogue alone and gives no item.
    const Case cases[] = {
        { 1, 1, "DOC", "02O8G5F1K1", nullptr }, { 1, 2, "CORONER", "02O8G5F1K1", nullptr },
        { 1, 3, "BLOOD", "02O8G5FQ21", "FAKE_ID_BLOODBANK" }, { 2, 3, "EMONTHLY", "02O8G5FNV1", nullptr },
        { 2, 4, "SPORTSI", "02O8G5FNV1", nullptr }, { 3, 1, "ELEC", "02O8G5F1K1", nullptr },
        { 3, 2, "PLUMB", "02O8G5F1K1", nullptr }, { 4, 1, "ENCY", "02O8G5F1K1", nullptr },
        { 4, 2, "SHOES", "02O8G5F1K1", nullptr }, { 4, 3, "AUTO", "02O8G5FQ21", "FAKE_ID_CAR" },
        { 4, 4, "DIAPER", "02O8G5FQ21", "FAKE_ID_DIAPERS" }, { 5, 1, "NOPD", "02O8G5F1K1", nullptr },
        { 5, 2, "SECURITY", "02O8G5F1K1", nullptr },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Nadia's photograph never prints.
        mMakeId.ChooseCharacter("NAD");
        mMakeId.ChooseCategory(c.menu, c.item);
        EXPECT_EQ(mMakeId.GetCategoryCode(), c.code);
        // The photograph is tested before the category, so the dialogue is the same for each row.
        // It must not hand out the card either, or the next print would be refused as a second
        // one.
        EXPECT_EQ(Print(), std::vector<std::string>{ "02O8G5F961" });

        mMakeId.ChooseCharacter("RWN");
        EXPECT_EQ(Print(), std::vector<std::string>{ c.dialogue });
        if(c.card != nullptr)
        {
            EXPECT_TRUE(gInventoryManager.HasInventoryItem(c.card));
            // A second card of the kind is refused.
            EXPECT_EQ(Print(), std::vector<std::string>{ "0XF724XBL1" });
        }
    }
    // Three cards were printed on the way, yet none of them is worth points; the print event
    // belongs to the press cards.
    EXPECT_EQ(gGameProgress.GetScore(), 0);
}

TEST_F(CorvelMakeIdTest, PressCardsScoreOnce)
{
    gGameProgress.SetTimeblock(Timeblock("202P"));
    mMakeId.ChooseCategory(2, 1);
    EXPECT_EQ(Print(), std::vector<std::string>{ "02O8G5F772" });
    EXPECT_TRUE(gInventoryManager.HasInventoryItem("FAKE_ID_NYT_REP"));
    EXPECT_EQ(gGameProgress.GetScore(), 5);
    EXPECT_EQ(Print(), std::vector<std::string>{ "0XF724XBL1" });
    EXPECT_EQ(gGameProgress.GetScore(), 5);

    // A different card, so it is printed and not refused, but both press cards share one score
    // event. The score stays at 5 instead of reaching 10.
    mMakeId.ChooseCategory(2, 2);
    EXPECT_EQ(Print(), std::vector<std::string>{ "02O8G5F772" });
    EXPECT_TRUE(gInventoryManager.HasInventoryItem("FAKE_ID_REPORTER"));
    EXPECT_EQ(gGameProgress.GetScore(), 5);
}

TEST_F(CorvelMakeIdTest, TheMenuBarOnlyUpdatesWhileTheScreenShows)
{
    // A menu list opens only under the pointer while the screen shows.
    const auto& dropdowns = mMakeId.GetMenuBar().GetDropdowns();
    RectTransform* label = dropdowns[0].label->GetRectTransform();
    const Rect rect = label->GetWorldRect(false);
    Mouse(static_cast<int>(rect.x + rect.width / 2), static_cast<int>(rect.y + rect.height / 2));
    // The pointer is already over the label, so only the hidden screen keeps the list closed.
    // After Show() the same position and the same call open it.
    mMakeId.OnUpdate(0.1f);
    EXPECT_FALSE(mMakeId.GetMenuBar().IsDropdownOpen(0));
    mMakeId.Show();
    Mouse(static_cast<int>(rect.x + rect.width / 2), static_cast<int>(rect.y + rect.height / 2));
    mMakeId.OnUpdate(0.1f);
    EXPECT_TRUE(mMakeId.GetMenuBar().IsDropdownOpen(0));
}
