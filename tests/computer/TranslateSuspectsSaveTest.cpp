/*
 * Puts the translator and the suspects screens into a known state through their own button
 * handlers, saves the game, changes that state, then loads and checks that the saved values
 * replaced the newer ones. The order matters: without the changes between Save and Load, the
 * checks would pass even if loading restored nothing. A last part shows both screens again, since
 * restored data and rebuilt widgets are checked separately.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Corvel.h"
#include "CorvelSaveTest.h"
#include "CorvelSuspects.h"
#include "CorvelTranslate.h"
#include "UILabel.h"
#include "UITextInput.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "Kelvane.h"
#include "LocationManager.h"
#include "MainThreadPump.h"
#include "Paths.h"
#include "RQ3UI.h"
#include "SaveManager.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
    // The translator and the suspects database through a whole saved game.
    using TranslateSuspectsSaveTest = CorvelSaveTest;

    TEST_F(TranslateSuspectsSaveTest, LinksNotesAndTranslationComeBackFromASaveFile)
    {
        Corvel* corvel = gRQ3UI.GetCorvel();
        corvel->Show();
        CorvelTranslate& translate = corvel->GetTranslate();
        CorvelSuspects& suspects = corvel->GetSuspects();
        gGameProgress.mGameFlags.Set("NadiaSawSuspects");

        translate.Show(27);
        translate.OnFromLanguagePressed(CorvelTranslate::Language::French);
        translate.OnToLanguagePressed(CorvelTranslate::Language::English);
        translate.OnTranslateButtonPressed();
        ASSERT_TRUE(translate.GetPerformedTranslation());

        suspects.Show();
        // File 34 is linked before 21, and the saved list must keep that order. Index 1 is
        // therefore the place of 21, the link made last, and is the selection expected after the
        // load.
        suspects.ShowSuspect(4);
        suspects.OpenFile(34);
        suspects.OnLinkToSuspectPressed();
        suspects.OpenFile(21);
        suspects.OnLinkToSuspectPressed();
        suspects.GetSuspects()[4].notes = "Drives a green car";
        suspects.GetSuspects()[7].notes = "Left early";
        // Opened but not linked, so the opened file id (12) can't be confused with a linked one.
        suspects.OpenFile(12);

        SaveManager manager;
        manager.Save("Suspects");
        const std::string saved = RunPending(manager);
        ASSERT_NE(saved.find("Saved to file "), std::string::npos) << saved;

        // Play on: another file, other links and notes.
        translate.Show(28);
        suspects.OnLinkedEvidenceSelected(1);
        suspects.OnUnlinkToSuspectPressed();
        suspects.GetSuspects()[4].notes.clear();
        suspects.ShowSuspect(2);
        suspects.OpenFile(0);

        manager.Load("Suspects");
        RunPending(manager);
        // The load is still going after RunPending, so the main thread is pumped until the manager
        // reports the end. Reading the screens earlier could show the values from before the load.
        PumpMainThreadUntil([&manager] { return !manager.IsLoading(); });
        ASSERT_FALSE(manager.IsLoading());

        // The references taken at the top are used again below, which is valid only if loading
        // fills the existing Corvel instead of making a new one.
        ASSERT_EQ(gRQ3UI.GetCorvel(), corvel);
        EXPECT_EQ(translate.GetTranslateFileId(), 27);
        EXPECT_TRUE(translate.GetPerformedTranslation());
        EXPECT_EQ(suspects.GetSuspects()[4].linkedFileIds, (std::vector<int32_t> { 34, 21 }));
        EXPECT_EQ(suspects.GetSuspects()[4].selectedLinkedFileIndex, 1);
        EXPECT_EQ(suspects.GetSuspects()[4].notes, "Drives a green car");
        EXPECT_EQ(suspects.GetSuspects()[7].notes, "Left early");
        EXPECT_EQ(suspects.GetOpenedSuspectIndex(), 4);
        EXPECT_EQ(suspects.GetOpenedFileId(), 12);
        EXPECT_TRUE(gGameProgress.GetFlag("IDedAshcombeVehicle"));
        EXPECT_TRUE(gGameProgress.GetFlag("TranslatedAubricTape"));

        // The next showing rebuilds both screens from what came back.
        corvel->Show();
        // The argument is not 27, so the label can't take its text from the call and has to use
        // the restored translation state.
        translate.Show(-1);
        EXPECT_NE(translate.GetTextLabel()->GetText().find("Translating"), std::string::npos);
        suspects.Show();
        EXPECT_TRUE(suspects.GetSuspectWindow()->IsActive());
        EXPECT_EQ(suspects.GetNotesInput()->GetText(), "Drives a green car");
        EXPECT_TRUE(suspects.GetPreviewWindow()->IsActive());
    }
}
