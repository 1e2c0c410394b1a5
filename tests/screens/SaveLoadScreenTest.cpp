#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfirmPopup.h"
#include "GameProgress.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "Paths.h"
#include "RQ3UI.h"
#include "SaveLoadScreen.h"
#include "SaveManager.h"
#include "GameScreenTestSupport.h"
#include "TestSupport.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIDrag.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScrollbar.h"
#include "UITextInput.h"

namespace fs = std::filesystem;

namespace
{
    // The screen over the real save manager and real save files in the test's per-user
    // folder, which starts and ends without saves.
    class SaveLoadScreenTest : public GameScreenTest
    {
    protected:
        void SetUp() override
        {
            GameScreenTest::SetUp();
            // The message box's table: with it the box asks and tells.
            mGame.Write("Assets/MSGBOX.TXT", "minSize = {300, 80}\ntextOffset = {10, 12}\n");
            InitAssets();
            Clean();
            gLocationManager.SetLocation("R25");
            gGameProgress.SetTimeblock(Timeblock("110A"));
            gGameProgress.SetScore(0);
        }

        void TearDown() override
        {
            GameScreenTest::TearDown();
            Clean();
        }

        static void Clean()
        {
            std::error_code error;
            fs::remove_all(SaveManager::GetSaveFolder(), error);
            StdoutCapture quiet;
            gSaveManager.RescanSaveDirectory();
        }

        // Saves through the save manager as the frame loop does: "Save 0", "Save 1" ... with
        // scores 0, 1 ... Their time stamps are then moved into the year 2001, one
        // millisecond apart in making order, so that the list's order does not hang on
        // the clock and any save made later is the newest.
        static void MakeSaves(int count, int first = 0)
        {
            StdoutCapture quiet;
            std::vector<std::string> paths;
            for(int i = first; i < first + count; ++i)
            {
                gGameProgress.SetScore(i);
                gSaveManager.Save("Save " + std::to_string(i));
                gSaveManager.HandlePendingSavesAndLoads();
                char name[32];
                std::snprintf(name, sizeof(name), "save%04i.rq3", gSaveManager.GetNextSaveNumber() - 1);
                const std::string path = Paths::GetUserDataPath("Save Games/" + std::string(name));
                // Year and milliseconds of the first block.
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                const uint16_t year = 2001;
                const uint16_t milliseconds = static_cast<uint16_t>(i);
                file.seekp(50);
                file.write(reinterpret_cast<const char*>(&year), 2);
                file.seekp(64);
                file.write(reinterpret_cast<const char*>(&milliseconds), 2);
            }
            gSaveManager.RescanSaveDirectory();
            // The save progress screen that each save showed goes.
            gRQ3UI.HideProgressBar();
        }

        SaveLoadScreen* OpenSave()
        {
            gRQ3UI.ShowSaveScreen();
            return gRQ3UI.GetSaveLoadScreen();
        }
        SaveLoadScreen* OpenLoad()
        {
            gRQ3UI.ShowLoadScreen();
            return gRQ3UI.GetSaveLoadScreen();
        }

        // The name column of every active row, top first.
        static std::vector<std::string> Names(const SaveLoadScreen& screen)
        {
            std::vector<std::string> names;
            for(const SaveLoadScreen::SaveListEntry& entry : screen.GetSaveListEntries())
            {
                if(entry.button->GetOwner()->IsActive())
                {
                    names.push_back(entry.nameLabel->GetText());
                }
            }
            return names;
        }

        static void ClickRow(const SaveLoadScreen& screen, int row)
        {
            Click(screen.GetSaveListEntries()[row].button->GetRectTransform());
        }

        // The yes/no box's answer, by its buttons.
        static void AnswerConfirm(bool yes)
        {
            ConfirmPopup* popup = gRQ3UI.GetConfirmPopup();
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(gLayerManager.IsTopLayer("ModalMessageLayer"));
            (yes ? popup->GetYesButton() : popup->GetNoButton())->Press();
            EXPECT_FALSE(gLayerManager.IsLayerInStack("ModalMessageLayer"));
        }

        Kelvane engine;
    };
}

TEST_F(SaveLoadScreenTest, SaveModeShowsTheListsEndWithANewSaveRow)
{
    MakeSaves(30);
    SaveLoadScreen* screen = OpenSave();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("SaveLayer"));
    EXPECT_TRUE(screen->IsSaveMode());
    EXPECT_EQ(screen->GetListCount(), 31);
    EXPECT_EQ(screen->GetScrollRow(), 10);
    EXPECT_EQ(screen->GetMaxScrollRow(), 10);
    std::vector<std::string> names = Names(*screen);
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names.front(), "Save 10");
    EXPECT_EQ(names[19], "Save 29");
    EXPECT_EQ(names.back(), "[Empty]");
    // "[Empty]" is selected, highlighted on the last row, and has a black picture.
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 30);
    EXPECT_TRUE(screen->GetHighlight()->GetOwner()->IsActive());
    EXPECT_EQ(screen->GetHighlight()->GetAnchoredPosition().y, -17.0f * 20.0f);
    EXPECT_EQ(screen->GetThumbnail()->GetTexture(), &Texture::Black);
    // Columns: description, time block name and score of "%03i / %03i".
    const SaveLoadScreen::SaveListEntry& row = screen->GetSaveListEntries()[2];
    EXPECT_EQ(row.timeblockLabel->GetText(), gGameProgress.GetTimeblockDisplayName("110A"));
    char score[32];
    std::snprintf(score, sizeof(score), "012 / %03i", gGameProgress.GetMaxScore());
    EXPECT_EQ(row.scoreLabel->GetText(), score);
    EXPECT_EQ(screen->GetSaveListEntries()[20].timeblockLabel->GetText(), "");
    EXPECT_EQ(screen->GetSaveListEntries()[20].scoreLabel->GetText(), "");

    // Scrolling to the top: a row that showed "[Empty]" now shows a save, and back.
    for(int i = 0; i < 10; ++i)
    {
        screen->OnScrollbarUpArrowPressed();
    }
    EXPECT_EQ(screen->GetScrollRow(), 0);
    EXPECT_EQ(Names(*screen).front(), "Save 0");
    EXPECT_FALSE(screen->GetHighlight()->GetOwner()->IsActive());
    screen->OnScrollbarUpArrowPressed();
    EXPECT_EQ(screen->GetScrollRow(), 0);
    screen->OnScrollbarValueChanged(1.0f);
    EXPECT_EQ(screen->GetScrollRow(), 10);
    EXPECT_EQ(screen->GetSaveListEntries()[20].nameLabel->GetText(), "[Empty]");
    EXPECT_EQ(screen->GetSaveListEntries()[20].scoreLabel->GetText(), "");
    // The pool never holds more than the visible rows.
    EXPECT_EQ(screen->GetSaveListEntries().size(), 21u);
    screen->Hide();
    EXPECT_FALSE(gLayerManager.IsLayerInStack("SaveLayer"));
    EXPECT_FALSE(screen->IsActive());
}

TEST_F(SaveLoadScreenTest, TheScrollbarFollowsTheNumberOfItems)
{
    struct Case { int saves; int maxScrollRow; bool usable; float handleFraction; };
    // In save mode the list holds one item more than there are saves.
    const Case cases[] = { { 20, 0, false, 0.0f }, { 21, 1, true, 1.0f }, { 30, 10, true, 0.1f } };
    int made = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.saves);
        MakeSaves(c.saves - made, made);
        made = c.saves;
        SaveLoadScreen* screen = OpenSave();
        EXPECT_EQ(screen->GetMaxScrollRow(), c.maxScrollRow);
        UIScrollbar* scrollbar = screen->GetScrollbar();
        EXPECT_EQ(scrollbar->GetHandle()->GetOwner()->IsActive(), c.usable);
        if(c.usable)
        {
            const float track = scrollbar->GetBacking()->GetRect().height;
            const float handle = scrollbar->GetHandle()->GetRectTransform()->GetRect().height;
            EXPECT_NEAR(handle / track, c.handleFraction, 0.01f);
            // At the end of the list the handle is at the bottom.
            EXPECT_NEAR(scrollbar->GetValue(), 1.0f, 1e-5f);
        }
        screen->Hide();
    }
}

TEST_F(SaveLoadScreenTest, SavingANewGameTakesTwoPressesAndATypedName)
{
    MakeSaves(2);
    gGameProgress.SetScore(45);
    SaveLoadScreen* screen = OpenSave();
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 2);
    // The first press opens an empty name field over "[Empty]".
    screen->OnSaveButtonPressed();
    ASSERT_TRUE(screen->IsNaming());
    EXPECT_TRUE(screen->GetNameInput()->IsFocused());
    EXPECT_EQ(screen->GetSaveListEntries()[2].nameLabel->GetText(), "");
    EXPECT_FALSE(screen->GetScrollbar()->GetHandle()->GetOwner()->IsActive());
    screen->GetNameInput()->GetTextInput()->Insert("At the inn");

    // While naming, row clicks and arrow keys change nothing.
    ClickRow(*screen, 0);
    TapKey(SDL_SCANCODE_UP);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 2);
    EXPECT_TRUE(screen->IsNaming());

    // Return presses Save after its pressed look.
    TapKey(SDL_SCANCODE_RETURN);
    FinishAnimatedPress();
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("SaveLayer"));
    EXPECT_EQ(gInputManager.GetTextInput(), nullptr);
    EXPECT_TRUE(gSaveManager.HasPendingSave());
    {
        StdoutCapture quiet;
        gSaveManager.HandlePendingSavesAndLoads();
        gRQ3UI.HideProgressBar();
    }
    EXPECT_TRUE(fs::exists(Paths::GetUserDataPath("Save Games/save0003.rq3")));

    // The next opening lists the new save last, above "[Empty]".
    screen = OpenLoad();
    EXPECT_EQ(Names(*screen), (std::vector<std::string>{ "Save 0", "Save 1", "At the inn" }));
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 2);
    char score[32];
    std::snprintf(score, sizeof(score), "045 / %03i", gGameProgress.GetMaxScore());
    EXPECT_EQ(screen->GetSaveListEntries()[2].scoreLabel->GetText(), score);
}

TEST_F(SaveLoadScreenTest, OverwritingAsksFirstAndKeepsTheSavesPlace)
{
    MakeSaves(3);
    SaveLoadScreen* screen = OpenSave();
    // A first click selects; a second asks.
    ClickRow(*screen, 1);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 1);
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ModalMessageLayer"));
    ClickRow(*screen, 1);
    ASSERT_NE(gRQ3UI.GetConfirmPopup(), nullptr);
    EXPECT_TRUE(gLayerManager.IsTopLayer("ModalMessageLayer"));
    // No text in the game folder: the key stands in.
    EXPECT_EQ(gRQ3UI.GetConfirmPopup()->GetMessageLabel()->GetText(), "OverwriteSave");
    // The question over the screen takes its keys away.
    TapKey(SDL_SCANCODE_UP);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 1);

    // No leaves the screen browsing with the same selection.
    AnswerConfirm(false);
    EXPECT_FALSE(screen->IsNaming());
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 1);

    // Yes opens the field with the old description over the row.
    screen->OnSaveButtonPressed();
    AnswerConfirm(true);
    ASSERT_TRUE(screen->IsNaming());
    EXPECT_EQ(screen->GetNameInput()->GetTextInput()->GetText(), "Save 1");
    EXPECT_EQ(screen->GetNameInput()->GetRectTransform()->GetAnchoredPosition().y, -17.0f - 2.0f);
    EXPECT_EQ(screen->GetSaveListEntries()[1].nameLabel->GetText(), "");
    screen->GetNameInput()->GetTextInput()->SetText("Renamed");
    screen->OnSaveButtonPressed();
    EXPECT_FALSE(screen->IsActive());
    {
        StdoutCapture quiet;
        gSaveManager.HandlePendingSavesAndLoads();
        gRQ3UI.HideProgressBar();
    }
    // The same file holds the new description; no new file is made.
    EXPECT_FALSE(fs::exists(Paths::GetUserDataPath("Save Games/save0004.rq3")));
    screen = OpenLoad();
    std::vector<std::string> names = Names(*screen);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{ "Renamed", "Save 0", "Save 2" }));
    for(const SaveSummary& summary : gSaveManager.GetSaves())
    {
        EXPECT_EQ(summary.persistHeader.userDescription == "Renamed", summary.filePath.find("save0002.rq3") != std::string::npos);
    }
}

TEST_F(SaveLoadScreenTest, LoadModeSelectsTheNewestAndLoadsTheSelectedFile)
{
    MakeSaves(5);
    SaveLoadScreen* screen = OpenLoad();
    EXPECT_TRUE(gLayerManager.IsTopLayer("LoadLayer"));
    EXPECT_FALSE(screen->IsSaveMode());
    EXPECT_FALSE(screen->GetSaveButton()->IsEnabled());
    EXPECT_TRUE(screen->GetLoadButton()->IsEnabled());
    EXPECT_EQ(Names(*screen).size(), 5u);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 4);

    // A second click in load mode only selects.
    ClickRow(*screen, 1);
    ClickRow(*screen, 1);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 1);
    EXPECT_FALSE(screen->IsNaming());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("ModalMessageLayer"));

    // Down on the last item does nothing; Up moves the selection.
    TapKey(SDL_SCANCODE_DOWN);
    TapKey(SDL_SCANCODE_DOWN);
    TapKey(SDL_SCANCODE_DOWN);
    TapKey(SDL_SCANCODE_DOWN);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 4);
    TapKey(SDL_SCANCODE_UP);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 3);

    const std::string path = gSaveManager.GetSaves()[3].filePath;
    TapKey(SDL_SCANCODE_RETURN);
    FinishAnimatedPress();
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(gLayerManager.IsLayerInStack("LoadLayer"));
    EXPECT_EQ(gSaveManager.GetPendingLoadPath(), path);
}

TEST_F(SaveLoadScreenTest, AnEmptyListAndADamagedFile)
{
    SaveLoadScreen* screen = OpenLoad();
    EXPECT_TRUE(Names(*screen).empty());
    EXPECT_FALSE(screen->GetHighlight()->GetOwner()->IsActive());
    EXPECT_EQ(screen->GetThumbnail()->GetTexture(), &Texture::Black);
    EXPECT_FALSE(screen->GetLoadButton()->CanInteract());
    EXPECT_EQ(screen->GetSelectedSaveIndex(), -1);
    screen->Hide();

    screen = OpenSave();
    EXPECT_EQ(Names(*screen), std::vector<std::string>{ "[Empty]" });
    screen->Hide();

    // A file that is no save of ours is listed as damaged, by its name, first.
    MakeSaves(2);
    {
        std::ofstream damaged(Paths::GetUserDataPath("Save Games/save0009.rq3"), std::ios::binary);
        damaged << "RQ3!SAVE but then nothing that makes sense";
    }
    {
        StdoutCapture quiet;
        gSaveManager.RescanSaveDirectory();
    }
    screen = OpenLoad();
    EXPECT_EQ(Names(*screen), (std::vector<std::string>{ "save0009.rq3", "Save 0", "Save 1" }));
    ASSERT_EQ(gSaveManager.GetSaves().size(), 3u);
    EXPECT_TRUE(gSaveManager.GetSaves()[0].damaged);
    EXPECT_NE(gSaveManager.GetSaves()[0].filePath.find("save0009"), std::string::npos);
    EXPECT_FALSE(gSaveManager.GetSaves()[1].damaged);
    screen->Hide();
}

TEST_F(SaveLoadScreenTest, KeysScrollTheListAndEscapeLeavesWithoutSaving)
{
    MakeSaves(25);
    SaveLoadScreen* screen = OpenLoad();
    EXPECT_EQ(screen->GetScrollRow(), 4);
    // Up from the newest to the top visible row, then once more: the list scrolls by one.
    for(int i = 0; i < 20; ++i)
    {
        TapKey(SDL_SCANCODE_UP);
    }
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 4);
    EXPECT_EQ(screen->GetScrollRow(), 4);
    TapKey(SDL_SCANCODE_UP);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 3);
    EXPECT_EQ(screen->GetScrollRow(), 3);
    EXPECT_EQ(screen->GetHighlight()->GetAnchoredPosition().y, 0.0f);
    screen->Hide();

    screen = OpenSave();
    screen->OnSaveButtonPressed();
    screen->GetNameInput()->GetTextInput()->Insert("Never saved");
    TapKey(SDL_SCANCODE_ESCAPE);
    FinishAnimatedPress();
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(gSaveManager.HasPendingSave());
    EXPECT_EQ(gSaveManager.GetSaves().size(), 25u);
}

// The selection can scroll out of view through the scrollbar; saving brings it back onto a
// row before its name is asked for, and the pooled rows are never overrun.
TEST_F(SaveLoadScreenTest, ASelectionScrolledOutOfViewIsScrolledBackBeforeNaming)
{
    MakeSaves(30);
    SaveLoadScreen* screen = OpenSave();
    screen->OnScrollbarValueChanged(0.0f);
    EXPECT_EQ(screen->GetScrollRow(), 0);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 30);
    EXPECT_FALSE(screen->GetHighlight()->GetOwner()->IsActive());

    screen->OnSaveButtonPressed();
    ASSERT_TRUE(screen->IsNaming());
    EXPECT_EQ(screen->GetScrollRow(), 10);
    EXPECT_EQ(screen->SaveIndexToListEntryIndex(30), 20);
    EXPECT_EQ(screen->GetNameInput()->GetRectTransform()->GetAnchoredPosition().y, -17.0f * 20.0f - 2.0f);
    screen->Hide();

    // An existing save: the question comes after the scroll, and yes names the right row.
    screen = OpenSave();
    ClickRow(*screen, 0);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 10);
    screen->OnScrollbarValueChanged(1.0f);
    screen->OnScrollbarDownArrowPressed();
    screen->OnScrollbarValueChanged(0.55f);
    EXPECT_EQ(screen->GetScrollRow(), 5);
    screen->OnScrollbarValueChanged(0.95f);
    EXPECT_EQ(screen->GetScrollRow(), 9);
    EXPECT_EQ(screen->SaveIndexToListEntryIndex(10), 1);
    screen->OnScrollbarValueChanged(1.0f);
    screen->OnSaveButtonPressed();
    EXPECT_EQ(screen->GetScrollRow(), 10);
    // Meanwhile the list moves again; yes still names save 10.
    screen->OnScrollbarValueChanged(0.0f);
    AnswerConfirm(true);
    ASSERT_TRUE(screen->IsNaming());
    EXPECT_EQ(screen->GetNameInput()->GetTextInput()->GetText(), "Save 10");
}

// A save cut short and a save overwritten stay in the list, by their file names and marked
// damaged; choosing one and Load tells why it cannot be loaded, loads nothing, and leaves
// the list open.
TEST_F(SaveLoadScreenTest, DamagedSavesAreListedAndExplainedNotLoaded)
{
    MakeSaves(3);
    const std::string folder = SaveManager::GetSaveFolder();
    fs::resize_file(folder + "/save0002.rq3", 40);
    {
        std::ofstream overwritten(folder + "/save0003.rq3", std::ios::binary | std::ios::trunc);
        overwritten << "a shopping list, not a save";
    }
    {
        StdoutCapture quiet;
        gSaveManager.RescanSaveDirectory();
    }
    SaveLoadScreen* screen = OpenLoad();
    ASSERT_EQ(screen->GetListCount(), 3);
    const std::vector<std::string> names = Names(*screen);
    EXPECT_EQ(names, (std::vector<std::string>{ "save0003.rq3", "save0002.rq3", "Save 0" }));
    for(int row : { 0, 1 })
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(screen->GetSaveListEntries()[row].timeblockLabel->GetText(), "Damaged");
        EXPECT_EQ(screen->GetSaveListEntries()[row].scoreLabel->GetText(), "");
    }
    EXPECT_EQ(screen->GetSaveListEntries()[2].timeblockLabel->GetText(), gGameProgress.GetTimeblockDisplayName("110A"));

    ClickRow(*screen, 1);
    EXPECT_EQ(screen->GetSelectedSaveIndex(), 1);
    StdoutCapture capture;
    screen->OnLoadButtonPressed();
    const std::string output = capture.Stop();
    EXPECT_TRUE(gSaveManager.GetPendingLoadPath().empty()) << "nothing is loaded";
    ConfirmPopup* popup = gRQ3UI.GetConfirmPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("ModalMessageLayer"));
    EXPECT_EQ(popup->GetMessageLabel()->GetText(), "The saved game save0002.rq3 cannot be loaded: the file is damaged.");
    EXPECT_NE(output.find("cannot be loaded: the file is damaged."), std::string::npos) << output;
    AnswerConfirm(true);
    EXPECT_TRUE(screen->IsActive());
    EXPECT_TRUE(gLayerManager.IsTopLayer("LoadLayer"));

    // The readable save still loads.
    ClickRow(*screen, 2);
    screen->OnLoadButtonPressed();
    EXPECT_FALSE(gSaveManager.GetPendingLoadPath().empty());
    gSaveManager.DropPendingRequests();
}

// The list is read afresh each time it opens: a save damaged while the game runs shows as
// damaged, and a save another copy of the game wrote meanwhile shows too.
TEST_F(SaveLoadScreenTest, TheListIsReadAfreshEachTimeItOpens)
{
    MakeSaves(2);
    SaveLoadScreen* screen = OpenLoad();
    EXPECT_EQ(Names(*screen), (std::vector<std::string>{ "Save 0", "Save 1" }));
    screen->Hide();

    const std::string folder = SaveManager::GetSaveFolder();
    const std::string newest = gSaveManager.GetSaves()[1].filePath;
    fs::copy_file(gSaveManager.GetSaves()[0].filePath, folder + "/save0009.rq3");
    fs::resize_file(newest, 40);
    {
        StdoutCapture quiet;
        screen = OpenLoad();
    }
    EXPECT_EQ(Names(*screen), (std::vector<std::string>{ fs::path(newest).filename().string(), "Save 0", "Save 0" }));
    EXPECT_EQ(screen->GetSaveListEntries()[0].timeblockLabel->GetText(), "Damaged");
    EXPECT_EQ(screen->GetSaveListEntries()[1].timeblockLabel->GetText(), gGameProgress.GetTimeblockDisplayName("110A"));
    ClickRow(*screen, 0);
    EXPECT_EQ(screen->GetThumbnail()->GetTexture(), &Texture::Black);
    screen->Hide();

    // In save mode too, and a new save does not take the number another copy used.
    {
        StdoutCapture quiet;
        screen = OpenSave();
    }
    EXPECT_EQ(Names(*screen).size(), 4u);
    EXPECT_EQ(gSaveManager.GetNextSaveNumber(), 10);
    screen->Hide();
}
