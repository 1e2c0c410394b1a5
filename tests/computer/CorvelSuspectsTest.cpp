/*
 * Tests the suspects screen through its public calls: building it, linking and unlinking files,
 * its menus, notes, saving and the fingerprint match analysis. Every test gets a fresh fixture
 * whose made-up texts carry their own numbers, so an expected label can be worked out from an
 * index. The usual path is to open a suspect, open a file, press link, and read back the popup
 * message, the linked ids or the dialogues started. Story flags, score, inventory and the action
 * manager are globals, so SetUp resets them before it builds the screen. The match tests extend
 * the same fixture and advance audio and timers by hand, which puts each comparison at a known
 * moment.
 */
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Actor.h"
#include "AudioManager.h"
#include "BinaryWriter.h"
#include "CorvelButton.h"
#include "CorvelFiles.h"
#include "CorvelPopup.h"
#include "CorvelSuspects.h"
#include "CorvelTestSupport.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "PersistState.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "Timeblock.h"
#include "Timers.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UITextInput.h"
#include "UIUtil.h"
#include "UIVideoImage.h"

namespace
{
    // Score events of the suspects screen, each worth a different number of points.
    const char* const kScoreEvents[] = {
        "e_corvel_suspect_link_license_varga", "e_corvel_suspect_link_license_tomas",
        "e_corvel_suspect_link_license_ashcombe", "e_corvel_suspect_link_license_penrod",
        "e_corvel_suspect_link_license_tulley", "e_corvel_suspect_link_fingerprint_sorrel",
        "e_corvel_suspect_link_fingerprint_varga", "e_corvel_suspect_link_fingerprint_aubric",
        "e_corvel_suspect_link_fingerprint_ashcombe", "e_corvel_suspect_link_fingerprint_ilsa",
        "e_corvel_suspect_link_fingerprint_penrod", "e_corvel_suspect_link_fingerprint_denny",
        "e_corvel_suspect_link_fingerprint_corvain", "e_corvel_analysis_link_manuscript_prints_varga",
        "e_corvel_analysis_link_manuscript_prints_sorrel", "e_corvel_analysis_link_manuscript_prints_tuley",
        "e_corvel_suspect_link_fingerprint_lsr_unknown",
    };

    // An event is worth its position in kScoreEvents plus one: the first licence event gives 1,
    // the Sorrel fingerprint event at index 5 gives 6. An unknown name gives -1, which no listed
    // event is worth. Reordering the table changes the points, but the score text and the expected
    // values both come from here and stay in step.
    int Points(const std::string& event)
    {
        for(size_t i = 0; i < std::size(kScoreEvents); ++i)
        {
            if(event == kScoreEvents[i])
            {
                return static_cast<int>(i) + 1;
            }
        }
        return -1;
    }

    // Suspect texts count from 1 while the screen's indices count from 0, so index 4 is "Suspect
    // 5". File texts are shifted the other way to make them easy to read: ScanItem13 holds "File
    // 12", the caption of file id 12. The 41 entries cover ids 0 to 40.
    std::string SuspectTexts()
    {
        std::string text = "[Suspects Screen]\n"
                           "Menu1Name=File\nMenuItem1=Open\nMenu2Name=Suspects\nMenu3Name=Link\n"
                           "Menu3Item1=Link\nMenu3Item2=Unlink\nMenu3Item4=Match\n"
                           "Name=Name\nNationality=Nation\nVehicle=Car\nNotes=Notes\n"
                           "MaxLinks=Too many\nAlreadyLinked=Already\nNoLinks=None chosen\n"
                           "MatchTitle=Match\nMatchAnalyze=Scanning\nMatchCompare=Comparing\nMatchNone=No match\n"
                           "MatchFound=Found\nMatchLink=Link\nMatchClose=Close\n";
        for(int i = 1; i <= 10; ++i)
        {
            const std::string n = std::to_string(i);
            text += "Name" + n + "=Suspect " + n + "\nNationality" + n + "=Land " + n + "\nVehicleID" + n + "=Car " + n + "\n";
            text += "Menu2Item" + n + "=S" + n + "\n";
        }
        text += "[AddData Screen]\n";
        for(int i = 1; i <= 41; ++i)
        {
            text += "ScanItem" + std::to_string(i) + "=File " + std::to_string(i - 1) + "\n";
        }
        return text;
    }

    // The screen under test on a bare desk actor, with helpers that turn its state into strings
    // and lists that compare directly.
    class CorvelSuspectsTest : public CorvelTest
    {
    protected:
        void WriteExtraAssets() override
        {
            WriteTexture("S_BKGND.BMP", 640, 480, Color32(20, 40, 60));
            WriteTexture("CVLFILE_9.BMP", 32, 30, Color32(200, 200, 0));
            for(const char* print : { "S_CRN_FPRINT.BMP", "S_KAZ_FPRINT.BMP", "S_AUB_FPRINT.BMP", "S_LAH_FPRINT.BMP",
                                      "S_ILS_FPRINT.BMP", "S_PNR_FPRINT.BMP", "S_DNY_FPRINT.BMP", "S_CRV_FPRINT.BMP",
                                      "S_TUL_FPRINT.BMP", "SORR_BLD_PRINT.BMP", "SORR_BLD_COMPARE.BMP",
                                      "SORR_RED_BLD_PRINT.BMP", "TUL_BLD_PRINT.BMP", "TUL_RED_BLD_PRINT.BMP" })
            {
                WriteTexture(print, 41, 51, Color32(30, 200, 30));
            }
            mFolder.Write("Assets/ECORVEL.TXT", CorvelTextFixture() + SuspectTexts());
        }

        // The order matters. ResetStory replaces the whole progress object, so the first-visit
        // flag has to be set after it, and the globals are in their starting state before Init
        // builds the screen.
        void SetUp() override
        {
            CorvelTest::SetUp();
            gActionManager.ResetPlayState();
            gInventoryManager = InventoryManager();
            ResetStory();
            SceneTestAccess::SetEgoName("Nadia");
            // Seen before: the first-visit line is a test of its own.
            gGameProgress.mGameFlags.Set("NadiaSawSuspects");
            mDesk = new Actor("Desk", TransformType::RectTransform);
            UI::AddCanvas(mDesk, 0, Color32::Clear);
            // The suspects screen is handed the address of mFiles before mFiles itself is
            // initialised.
            mSuspects.Init(mDesk, &mFiles);
            mFiles.Init(mDesk);
        }

        // Timers registered for mSuspects are cancelled while it still exists: the fixture's
        // members are destroyed only after TearDown, and a timer left over from a match analysis
        // must not outlive them.
        void TearDown() override
        {
            Timers::CancelTimers(&mSuspects);
            gActionManager.ResetPlayState();
            gInventoryManager = InventoryManager();
            SceneTestAccess::SetEgoName("");
            CorvelTest::TearDown();
        }

        // Drops all flags and points and loads the score table again. The first-visit flag goes
        // too, so a caller that wants no opening remark must set it again afterwards.
        static void ResetStory()
        {
            gGameProgress = GameProgress();
            std::string scores = "[Scores]\n";
            for(const char* event : kScoreEvents)
            {
                scores += std::string(event) + "=" + std::to_string(Points(event)) + "\n";
            }
            gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()), static_cast<unsigned>(scores.size()));
        }

        // The dialogues started while f ran, as "id/lines"; the action each leaves playing ends.
        template<typename F>
        static std::vector<std::string> Run(F f)
        {
            // Dialogues are recognised from what f prints to standard output, so the capture has
            // to begin before f runs and stop before the text is parsed.
            StdoutCapture capture;
            f();
            const std::string output = capture.Stop();
            const std::vector<std::string> found = StartedDialogueLines(output);
            // Ends the dialogue actions, keeping the manual-action count.
            gActionManager.OnActionExecuteFinished();
            return found;
        }

        // A hidden popup counts as an empty message, which is why the tests read "" as "the link
        // was accepted".
        std::string Message() const
        {
            CorvelPopup* popup = mSuspects.GetPopup();
            return popup->IsActive() ? popup->GetMessage()->GetText() : std::string();
        }

        // Opens file on suspect and links it; the message it brought.
        std::string Link(int suspect, int file)
        {
            // Hiding the popup first keeps a message from an earlier link from being returned as
            // this one's. The suspect and the file are both opened before the press because
            // linking acts on whichever pair is open, and the pair stays open afterwards even if
            // the link is refused.
            mSuspects.GetPopup()->Hide();
            mSuspects.ShowSuspect(suspect);
            mSuspects.OpenFile(file);
            Run([this] { mSuspects.OnLinkToSuspectPressed(); });
            return Message();
        }

        // This is a reference to the suspect's live list, not a copy, so it changes with later
        // links.
        const std::vector<int32_t>& Links(int suspect) { return mSuspects.GetSuspects()[suspect].linkedFileIds; }

        // A choice that does not exist also gives false, so a false result alone does not prove
        // the choice is there. The dropdown index is not checked and must be valid. In dropdown 2
        // the choices are 0 for link, 1 for unlink and 2 for match.
        bool ChoiceEnabled(size_t dropdown, size_t choice)
        {
            const auto& d = mSuspects.GetMenuBar().GetDropdowns()[dropdown];
            return choice < d.choices.size() && d.choices[choice]->mButton->CanInteract();
        }

        // Active slot headers, left to right, with a * on the gold one.
        std::vector<std::string> Slots()
        {
            // Inactive slots are left out, so the length of the list is the number of slots in use
            // and a suspect without links gives an empty list.
            std::vector<std::string> slots;
            for(size_t s = 0; s < CorvelSuspects::kMaxLinks; ++s)
            {
                const CorvelSuspects::LinkedFileSlot& slot = mSuspects.GetLinkedFileSlot(s);
                if(slot.actor->IsActive())
                {
                    // The gold look is recognised by comparing texture pointers, which relies on
                    // the asset manager returning the same object for the same name and scope.
                    const bool gold = slot.headerBox->GetTop()->GetTexture() ==
                                      gAssetManager.LoadTexture("S_BOX_TOP_L.BMP", AssetScope::Global);
                    slots.push_back(slot.header->GetText() + (gold ? "*" : ""));
                }
            }
            return slots;
        }

        Actor* mDesk = nullptr;
        // mFiles is declared before mSuspects, so it is destroyed after it; the screen was given a
        // pointer to it in Init.
        CorvelFiles mFiles;
        CorvelSuspects mSuspects;
    };

    TEST_F(CorvelSuspectsTest, InitBuildsTenSuspectsHidden)
    {
        EXPECT_EQ(mSuspects.GetRoot()->GetName(), "Suspects");
        EXPECT_FALSE(mSuspects.GetRoot()->IsActive());
        ASSERT_EQ(mSuspects.GetSuspects().size(), 10u);
        EXPECT_EQ(mSuspects.GetSuspects()[0].name, "Suspect 1");
        EXPECT_EQ(mSuspects.GetSuspects()[9].nationality, "Land 10");
        // The third suspect has no print of his own; the table in the next test marks this with
        // print -1.
        EXPECT_EQ(mSuspects.GetSuspects()[2].fingerprintTexture, nullptr);
        EXPECT_EQ(mSuspects.GetSuspects()[9].fingerprintTexture, gAssetManager.LoadTexture("S_TUL_FPRINT.BMP", AssetScope::Global));
        // 999 lies outside the file ids 0 to 40 that have texts here, in keeping with suspect 3
        // having no licence to link.
        EXPECT_EQ(mSuspects.GetLicenseEvents()[3].fileId, 999);
        EXPECT_EQ(mSuspects.GetFingerprintEvents()[9].fileId, 7);
        const auto& dropdowns = mSuspects.GetMenuBar().GetDropdowns();
        ASSERT_EQ(dropdowns.size(), 3u);
        // The suspect entries are not made by Init; they appear when the screen is shown, as
        // SuspectMenuGrowsWithTheStory checks.
        EXPECT_TRUE(dropdowns[1].choices.empty());
        // This size check is needed for the loop below: ChoiceEnabled would also give false for
        // missing choices.
        EXPECT_EQ(dropdowns[2].choices.size(), 3u);
        for(size_t choice : { 0u, 1u, 2u })
        {
            EXPECT_FALSE(ChoiceEnabled(2, choice)) << choice;
        }

        mSuspects.Show();
        EXPECT_TRUE(mSuspects.GetRoot()->IsActive());
        EXPECT_FALSE(mSuspects.GetSuspectWindow()->IsActive());
        EXPECT_FALSE(mSuspects.GetPreviewWindow()->IsActive());
        EXPECT_FALSE(mSuspects.GetMatchWindow()->IsActive());

        // The match window, over the record, keeps clear of the notes' header box.
        Actor* notes = nullptr;
        for(Transform* child : mSuspects.GetSuspectWindow()->GetTransform()->GetChildren())
        {
            // The conditional keeps the box already found when a later child has another name.
            // Without a match, notes stays null and the assertion below stops the test before it
            // is dereferenced.
            notes = child->GetOwner()->GetName() == "NotesBox" ? child->GetOwner() : notes;
        }
        ASSERT_NE(notes, nullptr);
        const Rect notesRect = static_cast<RectTransform*>(notes->GetTransform())->GetWorldRect(false);
        const Rect matchRect = static_cast<RectTransform*>(mSuspects.GetMatchWindow()->GetTransform())->GetWorldRect(false);
        // Two rectangles overlap only if each starts before the other ends on both axes. The
        // comparisons are strict, so touching edges are allowed: a box at x 0 with width 10 does
        // not overlap one at x 10, because 10 < 10 is false.
        const bool overlap = notesRect.x < matchRect.x + matchRect.width && matchRect.x < notesRect.x + notesRect.width &&
                             notesRect.y < matchRect.y + matchRect.height && matchRect.y < notesRect.y + notesRect.height;
        EXPECT_FALSE(overlap) << "notes " << notesRect.x << "," << notesRect.y << " match " << matchRect.x << "," << matchRect.y;
    }

    // In the rows, -1 stands for a licence or print that the suspect does not have. Suspect 5 has
    // no row; LinkingRules covers the licence shared with suspect 4.
    TEST_F(CorvelSuspectsTest, VehicleAndFingerprintFollowTheSuspectsOwnFiles)
    {
        // Suspects without a licence row always show their vehicle; the others once their
        // licence is linked; suspect 3's licence never exists.
        const struct { int suspect; int license; int print; } rows[] = {
            { 0, -1, 2 }, { 1, 32, 1 }, { 2, 33, -1 }, { 3, -1, 0 }, { 4, 34, 4 },
            { 6, 36, 6 }, { 7, -1, 8 }, { 8, -1, 5 }, { 9, 35, 7 },
        };
        mSuspects.Show();
        for(const auto& r : rows)
        {
            SCOPED_TRACE(r.suspect);
            mSuspects.ShowSuspect(r.suspect);
            EXPECT_EQ(mSuspects.GetNameLabel()->GetText(), "Suspect " + std::to_string(r.suspect + 1));
            // Suspect 3 also has licence -1 but is not in this list, so his vehicle field has to
            // stay blank.
            const bool always = r.suspect == 0 || r.suspect == 7 || r.suspect == 8;
            EXPECT_EQ(mSuspects.GetVehicleLabel()->GetText(), always ? "Car " + std::to_string(r.suspect + 1) : "");
            EXPECT_FALSE(mSuspects.GetFingerprintImage()->IsEnabled());
            if(r.license >= 0)
            {
                EXPECT_EQ(Link(r.suspect, r.license), "");
                // The label is read straight after the link, with no new ShowSuspect, so linking
                // itself has to refresh the open record.
                EXPECT_EQ(mSuspects.GetVehicleLabel()->GetText(), "Car " + std::to_string(r.suspect + 1));
            }
            if(r.print >= 0)
            {
                EXPECT_EQ(Link(r.suspect, r.print), "");
                EXPECT_TRUE(mSuspects.GetFingerprintImage()->IsEnabled());
                EXPECT_EQ(mSuspects.GetFingerprintImage()->GetTexture(), mSuspects.GetSuspects()[r.suspect].fingerprintTexture);
                EXPECT_TRUE(mSuspects.IsSuspectFingerprintLinked(r.suspect));
            }
        }
        EXPECT_EQ(mSuspects.GetSuspects()[3].linkedFileIds, std::vector<int32_t> { 0 });
        // Linking his print must not have revealed the vehicle: only a licence does that, and he
        // has none.
        mSuspects.ShowSuspect(3);
        EXPECT_EQ(mSuspects.GetVehicleLabel()->GetText(), "");
        for(const char* flag : { "IDedVargaVehicle", "IDedTomasVehicle", "IDedAshcombeVehicle", "IDedPenrodVehicle", "IDedTulleyVehicle" })
        {
            EXPECT_TRUE(gGameProgress.GetFlag(flag)) << flag;
        }
        EXPECT_FALSE(gGameProgress.GetFlag("IDedAubricVehicle"));
        // Tulley's print (file 7) has no score event.
        int expected = 0;
        // Adds up the events the rows should have triggered. The five licences are worth 1 to 5,
        // together 15; the fingerprint events without Ilsa and the unknown print are worth 6, 7,
        // 8, 9, 11, 12 and 13, together 66. The expected score is therefore 81. The manuscript
        // events contain neither search word and drop out by themselves.
        for(const char* event : kScoreEvents)
        {
            const std::string e = event;
            if(e.find("license") != std::string::npos || (e.find("fingerprint") != std::string::npos &&
               e.find("ilsa") == std::string::npos && e.find("lsr") == std::string::npos))
            {
                expected += Points(e);
            }
        }
        EXPECT_EQ(gGameProgress.GetScore(), expected);
    }

    // Walks through the linking rules on one screen, so each step builds on the links made before
    // it.
    TEST_F(CorvelSuspectsTest, LinkingRules)
    {
        mSuspects.Show();
        // The shared licence: the first of the two scores, each sets its own flag.
        EXPECT_EQ(Link(4, 34), "");
        EXPECT_EQ(gGameProgress.GetScore(), Points("e_corvel_suspect_link_license_ashcombe"));
        EXPECT_TRUE(gGameProgress.GetFlag("IDedAshcombeVehicle"));
        EXPECT_EQ(Link(5, 34), "");
        EXPECT_TRUE(gGameProgress.GetFlag("IDedIlsaVehicle"));
        // Still 3 points: the second suspect accepts the shared licence and sets a flag, but adds
        // nothing to the score.
        EXPECT_EQ(gGameProgress.GetScore(), Points("e_corvel_suspect_link_license_ashcombe"));
        // Twice to the same suspect: refused.
        EXPECT_EQ(Link(5, 34), "Already");

        // A wrong file goes to one suspect only; a suspect's own file may still go to it.
        EXPECT_EQ(Link(0, 1), "");
        // Files 1 and 4 are the prints of suspects 1 and 4, so both are wrong for suspect 0, who
        // may still hold them as long as nobody else does.
        EXPECT_EQ(Link(0, 4), "");
        // File 4 is not suspect 1's own either and is already filed under suspect 0, so it is
        // refused.
        EXPECT_EQ(Link(1, 4), "Already");
        // File 1 is suspect 1's own print, so the copy filed under suspect 0 does not block it,
        // and suspect 0 keeps his.
        EXPECT_EQ(Link(1, 1), "");
        EXPECT_EQ(Links(1), std::vector<int32_t> { 1 });
        EXPECT_EQ(Links(0), (std::vector<int32_t> { 1, 4 }));

        // Six slots fill left to right, the newest selected; the seventh is refused.
        for(int file : { 20, 21, 22, 23 })
        {
            EXPECT_EQ(Link(0, file), "") << file;
        }
        // Files 1 and 4 already took two of the six slots, so the four files 20 to 23 fill the
        // rest exactly.
        EXPECT_EQ(Slots(), (std::vector<std::string> { "File 1", "File 4", "File 20", "File 21", "File 22", "File 23*" }));
        // File 24 is linked nowhere, so only the slot limit can refuse it. The refusal leaves the
        // list at six.
        EXPECT_EQ(Link(0, 24), "Too many");
        EXPECT_EQ(Links(0).size(), 6u);

        // Selecting a slot turns it gold.
        mSuspects.OnLinkedEvidenceSelected(1);
        EXPECT_EQ(Slots(), (std::vector<std::string> { "File 1", "File 4*", "File 20", "File 21", "File 22", "File 23" }));
    }

    // Follows the list and the selected index together. Wrong files can be taken off again, while
    // a suspect's own file cannot.
    TEST_F(CorvelSuspectsTest, UnlinkingKeepsCorrectLinks)
    {
        mSuspects.Show();
        mSuspects.ShowSuspect(6);
        Run([this] { mSuspects.OnUnlinkToSuspectPressed(); });
        EXPECT_EQ(Message(), "None chosen");

        // File 6 is this suspect's own print and takes index 0; the three wrong files follow at 1
        // to 3, each selected as it is linked.
        Link(6, 6);
        for(int file : { 20, 21, 22 })
        {
            Link(6, file);
        }
        // The third wrong file is selected; unlinking it selects the second.
        Run([this] { mSuspects.OnUnlinkToSuspectPressed(); });
        EXPECT_EQ(Links(6), (std::vector<int32_t> { 6, 20, 21 }));
        // The index moves only when it would point past the end. Removing index 3 of four leaves
        // three entries and selects 2; removing index 1 of three below leaves two and keeps 1,
        // which now means file 21; removing the only entry gives -1.
        EXPECT_EQ(mSuspects.GetSuspects()[6].selectedLinkedFileIndex, 2);
        // A middle one: the position stays.
        mSuspects.OnLinkedEvidenceSelected(1);
        Run([this] { mSuspects.OnUnlinkToSuspectPressed(); });
        EXPECT_EQ(Links(6), (std::vector<int32_t> { 6, 21 }));
        EXPECT_EQ(mSuspects.GetSuspects()[6].selectedLinkedFileIndex, 1);

        // The suspect's own print stays, with a remark from the player character.
        const struct { const char* ego; const char* dialogue; } egos[] = { { "Nadia", "02O9H7Z411/1" }, { "Rowan", "2FL8S27AS1/1" } };
        for(const auto& e : egos)
        {
            SceneTestAccess::SetEgoName(e.ego);
            // Index 0 is the correct print. It has to be selected explicitly, since the unlinking
            // before left index 1 selected. Because the press removes nothing, both characters can
            // be tried on the same list.
            mSuspects.OnLinkedEvidenceSelected(0);
            EXPECT_EQ(Run([this] { mSuspects.OnUnlinkToSuspectPressed(); }), std::vector<std::string> { e.dialogue });
            EXPECT_EQ(Links(6), (std::vector<int32_t> { 6, 21 }));
        }

        // Unlinking the only wrong file of a suspect leaves nothing selected.
        Link(7, 30);
        // File 30 is not this suspect's own print, which is file 8, so it may be removed.
        Run([this] { mSuspects.OnUnlinkToSuspectPressed(); });
        EXPECT_TRUE(Links(7).empty());
        EXPECT_EQ(mSuspects.GetSuspects()[7].selectedLinkedFileIndex, -1);
        EXPECT_EQ(Slots(), std::vector<std::string> {});
    }

    TEST_F(CorvelSuspectsTest, MenuChoicesFollowTheOpenSuspectAndFile)
    {
        mSuspects.Show();
        const struct { int file; bool match; } files[] = {
            { 11, true }, { 12, true }, { 13, true }, { 18, true }, { 0, false }, { 7, false }, { 19, false }, { -1, false },
        };
        // No suspect is open during this loop. The match choice therefore depends on the file
        // alone, and link stays disabled even with a file open. The last row, -1, leaves no file
        // open.
        for(const auto& f : files)
        {
            mSuspects.OpenFile(f.file);
            EXPECT_EQ(ChoiceEnabled(2, 2), f.match) << f.file;
            EXPECT_FALSE(ChoiceEnabled(2, 0)) << f.file;
        }
        mSuspects.ShowSuspect(2);
        mSuspects.OpenFile(12);
        EXPECT_TRUE(ChoiceEnabled(2, 0));
        // Unlink is available although this suspect has no links yet; pressing it then brings the
        // "None chosen" message instead.
        EXPECT_TRUE(ChoiceEnabled(2, 1));
        EXPECT_EQ(mSuspects.GetPreviewHeaderLabel()->GetText(), "File 12");
        EXPECT_TRUE(mSuspects.GetPreviewWindow()->IsActive());
        // Out of range: the window only hides.
        mSuspects.ShowSuspect(10);
        EXPECT_FALSE(mSuspects.GetSuspectWindow()->IsActive());
        // Valid indices run from 0 to 9. Asking for 10 hides the window but does not forget the
        // suspect opened before.
        EXPECT_EQ(mSuspects.GetOpenedSuspectIndex(), 2);
    }

    TEST_F(CorvelSuspectsTest, SuspectMenuGrowsWithTheStory)
    {
        // Tulley's entry needs both conditions: at 110A the print flag alone leaves 8 entries, at
        // 205P the block alone leaves 9, and the two together give 10.
        const struct { const char* block; bool tulleyPrint; size_t entries; } steps[] = {
            { "110A", true, 8 }, { "202P", false, 9 }, { "205P", false, 9 }, { "205P", true, 10 }, { "306P", true, 10 },
        };
        for(const auto& s : steps)
        {
            gGameProgress.SetTimeblock(Timeblock(s.block));
            if(s.tulleyPrint)
            {
                gGameProgress.mGameFlags.Set("GotPTulleyPrint");
            }
            else
            {
                // The same progress object serves all rows, so a flag set by an earlier row must
                // be cleared again.
                gGameProgress.mGameFlags.Clear("GotPTulleyPrint");
            }
            mSuspects.Show();
            // Show runs once per row on the same screen, so the menu has to be rebuilt rather than
            // extended: the counts must not pile up.
            EXPECT_EQ(mSuspects.GetMenuBar().GetDropdowns()[1].choices.size(), s.entries) << s.block;
        }
        // The first showing of Tulley's entry filed his print under him, unscored.
        EXPECT_EQ(Links(9), std::vector<int32_t> { 7 });
        // Filing the print also opened suspect 9 and file 7, without any ShowSuspect or OpenFile
        // call from the test. The last row shows the screen once more with the same conditions and
        // must not file the print twice.
        EXPECT_EQ(mSuspects.GetSuspects()[9].selectedLinkedFileIndex, 0);
        EXPECT_EQ(mSuspects.GetOpenedSuspectIndex(), 9);
        EXPECT_EQ(mSuspects.GetOpenedFileId(), 7);
        EXPECT_EQ(gGameProgress.GetScore(), 0);
        EXPECT_TRUE(mSuspects.GetFingerprintImage()->IsEnabled());
    }

    TEST_F(CorvelSuspectsTest, FirstVisitSpeaksOnce)
    {
        const struct { const char* ego; const char* dialogue; } egos[] = { { "Rowan", "02OC52ZPF2/1" }, { "Nadia", "02OC52ZPF1/1" } };
        for(const auto& e : egos)
        {
            // Both flags are cleared for each character, because a first visit by either one sets
            // both and would silence the other.
            gGameProgress.mGameFlags.Clear("NadiaSawSuspects");
            gGameProgress.mGameFlags.Clear("RowieSawSuspects");
            SceneTestAccess::SetEgoName(e.ego);
            EXPECT_EQ(Run([this] { mSuspects.ShowSuspect(1); }), std::vector<std::string> { e.dialogue });
            EXPECT_TRUE(gGameProgress.GetFlag("NadiaSawSuspects"));
            EXPECT_TRUE(gGameProgress.GetFlag("RowieSawSuspects"));
            // A different suspect is shown here, so the silence comes from the visit being
            // remembered, not from the same record being shown again.
            EXPECT_EQ(Run([this] { mSuspects.ShowSuspect(2); }), std::vector<std::string> {});
        }
    }

    TEST_F(CorvelSuspectsTest, NotesFollowTheField)
    {
        mSuspects.Show();
        mSuspects.ShowSuspect(3);
        EXPECT_TRUE(mSuspects.GetNotesInput()->IsFocused());
        // The text is set on the field directly. The field's actor is updated first and the screen
        // after it, and only then is the note expected in the suspect's record.
        mSuspects.GetNotesInput()->GetTextInput()->SetText("Seen at the inn");
        mSuspects.GetNotesInput()->GetOwner()->Update(0.016f);
        mSuspects.OnUpdate(0.016f);
        EXPECT_EQ(mSuspects.GetSuspects()[3].notes, "Seen at the inn");
        mSuspects.ShowSuspect(4);
        // Suspect 4 has no notes. The empty field shows that the text belongs to the suspect and
        // is swapped on every change.
        EXPECT_EQ(mSuspects.GetNotesInput()->GetText(), "");
        mSuspects.ShowSuspect(3);
        EXPECT_EQ(mSuspects.GetNotesInput()->GetText(), "Seen at the inn");
    }

    TEST_F(CorvelSuspectsTest, SaveBlockRoundTripsAndDamagedCountsAreRefused)
    {
        // The order of the two links matters for the checks below: 34 takes index 0 and 20 takes
        // index 1, which stays selected and must come back as 1.
        Link(4, 34);
        Link(4, 20);
        mSuspects.GetSuspects()[4].notes = "limp";
        mSuspects.OpenFile(12);
        PersistState save;
        save.SetSaveVersion(4);
        mSuspects.OnPersist(save);
        // The bytes are kept in a named string because the loading state is given only a pointer
        // and a size.
        const std::string bytes = save.GetSavedBytes();

        CorvelSuspects other;
        other.Init(mDesk, &mFiles);
        PersistState load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        other.OnPersist(load);
        EXPECT_FALSE(load.IsDamaged());
        EXPECT_EQ(other.GetSuspects()[4].linkedFileIds, (std::vector<int32_t> { 34, 20 }));
        EXPECT_EQ(other.GetSuspects()[4].selectedLinkedFileIndex, 1);
        EXPECT_EQ(other.GetSuspects()[4].notes, "limp");
        EXPECT_EQ(other.GetOpenedSuspectIndex(), 4);
        EXPECT_EQ(other.GetOpenedFileId(), 12);
        EXPECT_EQ(other.GetSuspects().size(), 10u);

        // Damaged blocks: counts beyond the bytes left, more records than suspects, too many
        // and repeated ids, indices out of range.
        struct Record { std::string notes; std::vector<int32_t> ids; int32_t selected; };
        // Writes a block by hand: the record count, then for each record the length and bytes of
        // its notes, the id count, the ids and the selected index, and last the open suspect and
        // file. Both counts can be made to disagree with the data: count is written as given, and
        // a nonzero idCountOverride replaces the true number of ids.
        auto write = [](uint64_t count, const std::vector<Record>& records, int32_t suspect, int32_t file, uint64_t idCountOverride = 0) {
            BinaryWriter writer;
            writer.WriteULong(count);
            for(const Record& r : records)
            {
                writer.WriteUInt(static_cast<uint32_t>(r.notes.size()));
                writer.Write(r.notes.data(), static_cast<uint32_t>(r.notes.size()));
                writer.WriteULong(idCountOverride != 0 ? idCountOverride : r.ids.size());
                for(int32_t id : r.ids)
                {
                    writer.WriteInt(id);
                }
                writer.WriteInt(r.selected);
            }
            writer.WriteInt(suspect);
            writer.WriteInt(file);
            return writer.GetBytes();
        };
        {
            // Twelve records for ten suspects: the last two must still be read past, or the two
            // indices after them would come from the wrong bytes. In each record the second 3 is
            // dropped and the first six distinct ids are kept, giving 3, 1, 2, 5, 6, 8. Selected
            // index 40 is brought down to the last one, 5.
            std::vector<Record> records(12, Record { "n", { 3, 3, 1, 2, 5, 6, 8, 9, 10 }, 40 });
            records[0].notes = std::string(700, 'x');
            const std::string data = write(12, records, 55, 77);
            CorvelSuspects damaged;
            damaged.Init(mDesk, &mFiles);
            PersistState ps(reinterpret_cast<const unsigned char*>(data.data()), data.size());
            damaged.OnPersist(ps);
            EXPECT_EQ(damaged.GetSuspects().size(), 10u);
            EXPECT_EQ(damaged.GetSuspects()[9].linkedFileIds, (std::vector<int32_t> { 3, 1, 2, 5, 6, 8 }));
            EXPECT_EQ(damaged.GetSuspects()[9].selectedLinkedFileIndex, 5);
            EXPECT_EQ(damaged.GetSuspects()[0].notes.size(), CorvelSuspects::kMaxNotesLength);
            // Open indices are treated differently from the selected slot: 55 and 77 are not
            // brought into range but become -1, nothing open.
            EXPECT_EQ(damaged.GetOpenedSuspectIndex(), -1);
            EXPECT_EQ(damaged.GetOpenedFileId(), -1);
        }
        // The first block claims 2 to the power 40 records and holds none; the second claims as
        // many ids in its single record and holds one. The list of both strings lives until the
        // loop ends, so the pointers passed to the loading state stay valid.
        for(const std::string& data : { write(1ull << 40, {}, 1, 1), write(1, { Record { "", { 1 }, 0 } }, 1, 1, 1ull << 40) })
        {
            CorvelSuspects damaged;
            damaged.Init(mDesk, &mFiles);
            // This note marks the state before loading. If a refused block still cleared or
            // resized the suspects, it would be lost.
            damaged.GetSuspects()[2].notes = "kept";
            PersistState ps(reinterpret_cast<const unsigned char*>(data.data()), data.size());
            damaged.OnPersist(ps);
            EXPECT_TRUE(ps.IsDamaged());
            EXPECT_EQ(damaged.GetSuspects().size(), 10u);
            EXPECT_EQ(damaged.GetSuspects()[2].notes, "kept");
        }
    }

    TEST_F(CorvelSuspectsTest, TextSavesCarryOnlyTheOpenSuspectAndFile)
    {
        Link(4, 34);
        mSuspects.GetSuspects()[4].notes = "limp";
        mSuspects.OpenFile(12);
        const std::string path = mFolder.Path("suspects.txt");
        {
            // The inner scope destroys the saving state before the file is read back, so the check
            // does not depend on output it might still hold.
            PersistState save(path.c_str(), PersistFormat::Text, PersistMode::Save);
            save.SetSaveVersion(4);
            mSuspects.OnPersist(save);
        }
        const std::string text = ReadFileBytes(path);
        EXPECT_NE(text.find("mOpenedSuspectIndex = 4"), std::string::npos) << text;
        EXPECT_NE(text.find("mOpenedFileId = 12"), std::string::npos) << text;
        // The note was set on the very suspect that is open, so its absence shows that even the
        // open record is left out, both the field name and its text.
        EXPECT_EQ(text.find("notes"), std::string::npos) << text;
        EXPECT_EQ(text.find("limp"), std::string::npos) << text;
    }

    // The match analysis, with no working sound or scanning movie in the game data: the
    // sound reports its end at the audio manager's next update and the movie ends at once.
    class CorvelMatchAnalysisTest : public CorvelSuspectsTest
    {
    protected:
        // Starts the analysis of file and runs it up to the first comparison.
        std::vector<std::string> Start(int file)
        {
            // Runs inside Run so that remarks made on starting are returned. The audio update with
            // no elapsed time delivers the end of the sound. Run then finishes the dialogue
            // actions but leaves the manual one, so IsActionPlaying stays true while an analysis
            // is under way.
            mSuspects.Show();
            mSuspects.OpenFile(file);
            std::vector<std::string> said = Run([this] {
                mSuspects.OnMatchAnalysisPressed();
                gAudioManager.Update(0.0f);
            });
            return said;
        }

        // The compared names, one per two-second step, until the analysis ends.
        std::vector<std::string> Compared(std::vector<std::string>& said)
        {
            // Returns an empty list at once if the status is not "Comparing". The limit of 12
            // steps is above the ten suspects, so an analysis that never ends fails the test
            // instead of hanging it.
            std::vector<std::string> names;
            for(int step = 0; step < 12 && mSuspects.GetMatchStatusLabel()->GetText() == "Comparing"; ++step)
            {
                names.push_back(mSuspects.GetMatchSuspectLabel()->GetText());
                const std::vector<std::string> more = Run([] {
                    // Twenty steps of 0.1 make two seconds, but rounding could leave the sum just
                    // short. The extra 0.001 carries it past the step without coming near the next
                    // one.
                    for(int i = 0; i < 20; ++i)
                    {
                        Timers::Update(0.1f);
                    }
                    Timers::Update(0.001f);
                });
                said.insert(said.end(), more.begin(), more.end());
            }
            return names;
        }

        void LinkPrints(const std::vector<int>& suspects)
        {
            // Finds each suspect's own print through the event table, for example file 7 for
            // suspect 9. The links may score points and the last suspect stays open, so callers
            // that check either must reset it.
            for(int suspect : suspects)
            {
                Link(suspect, mSuspects.GetFingerprintEvents()[suspect].fileId);
            }
            mSuspects.GetPopup()->Hide();
        }

        bool Pressable(CorvelButton* button) const { return button->mButton->CanInteract(); }
    };

    TEST_F(CorvelMatchAnalysisTest, ScanWithoutLinkedPrintsFindsNothing)
    {
        std::vector<std::string> said = Start(12);
        EXPECT_TRUE(mSuspects.GetMatchWindow()->IsActive());
        // With no print linked there is nobody to compare: the status has already left "Comparing"
        // and the loop in Compared never runs.
        EXPECT_EQ(Compared(said), std::vector<std::string> {});
        EXPECT_EQ(mSuspects.GetMatchStatusLabel()->GetText(), "No match");
        EXPECT_EQ(mSuspects.GetMatchSuspectLabel()->GetText(), "");
        EXPECT_TRUE(Pressable(mSuspects.GetMatchCloseButton()));
        EXPECT_FALSE(Pressable(mSuspects.GetMatchLinkButton()));
        EXPECT_FALSE(gActionManager.IsActionPlaying());
        EXPECT_EQ(said, std::vector<std::string> {});
        EXPECT_FALSE(gGameProgress.GetFlag("MatchedSorrel"));
    }

    // Suspects are compared by index and only if their print is linked. File 12 belongs to suspect
    // 0, so the comparison stops before suspect 3; file 13 belongs to suspect 9, so all three are
    // gone through.
    TEST_F(CorvelMatchAnalysisTest, ComparesLinkedPrintsInOrderUpToTheOwner)
    {
        const struct
        {
            int file;
            std::vector<int> linked;
            std::vector<std::string> compared;
            std::string dialogue;
            const char* flag;
            const char* score;
            const char* redPrint;
            int owner;
        } cases[] = {
            { 12, { 0, 3 }, { "Suspect 1" }, "027X65Q3L1/1", "MatchedSorrel", "e_corvel_analysis_link_manuscript_prints_sorrel",
              "SORR_RED_BLD_PRINT.BMP", 0 },
            { 13, { 0, 3, 9 }, { "Suspect 1", "Suspect 4", "Suspect 10" }, "027X65Q3L3/1", "MatchedTulley",
              "e_corvel_analysis_link_manuscript_prints_tuley", "TUL_RED_BLD_PRINT.BMP", 9 },
        };
        for(const auto& c : cases)
        {
            SCOPED_TRACE(c.file);
            ResetStory();
            gGameProgress.mGameFlags.Set("NadiaSawSuspects");
            // The screen is shared by both cases. Links from the first would otherwise remain and
            // be compared in the second, or make linking the same prints again fail.
            for(CorvelSuspects::SuspectInfo& suspect : mSuspects.GetSuspects())
            {
                suspect.linkedFileIds.clear();
                suspect.selectedLinkedFileIndex = -1;
            }
            LinkPrints(c.linked);
            // Linking the prints scored points of its own. This second reset leaves only the
            // points of the analysis, 15 for the first case and 16 for the second, and the
            // first-visit flag has to be set once more.
            ResetStory();
            gGameProgress.mGameFlags.Set("NadiaSawSuspects");
            // Opens a suspect who owns neither print. In the second case LinkPrints would leave
            // suspect 9 open, and the later check that the analysis opens the owner would pass
            // without it doing anything.
            mSuspects.ShowSuspect(4);

            std::vector<std::string> said = Start(c.file);
            EXPECT_TRUE(gActionManager.IsActionPlaying());
            EXPECT_FALSE(Pressable(mSuspects.GetMatchCloseButton()));
            EXPECT_EQ(Compared(said), c.compared);
            EXPECT_EQ(mSuspects.GetMatchStatusLabel()->GetText(), "Found");
            EXPECT_EQ(mSuspects.GetMatchSuspectLabel()->GetText(), c.compared.back());
            EXPECT_EQ(said, std::vector<std::string> { c.dialogue });
            EXPECT_TRUE(gGameProgress.GetFlag(c.flag));
            EXPECT_EQ(gGameProgress.GetScore(), Points(c.score));
            EXPECT_EQ(mSuspects.GetMatchFingerprintImage()->GetTexture(), gAssetManager.LoadTexture(c.redPrint, AssetScope::Scene));
            EXPECT_FALSE(mSuspects.GetMatchVideoImage()->IsEnabled());
            EXPECT_EQ(mSuspects.GetOpenedSuspectIndex(), c.owner);
            EXPECT_TRUE(Pressable(mSuspects.GetMatchCloseButton()));
            EXPECT_TRUE(Pressable(mSuspects.GetMatchLinkButton()));
            EXPECT_FALSE(gActionManager.IsActionPlaying());

            // Link files the print under its owner and closes the window.
            Run([this] { mSuspects.GetMatchLinkButton()->Press(); mSuspects.GetMatchLinkButton()->Update(0.31f); });
            EXPECT_FALSE(mSuspects.GetMatchWindow()->IsActive());
            // The print is added after the one linked beforehand, so suspect 0 ends with files 2
            // and 12, and suspect 9 with 7 and 13.
            EXPECT_EQ(Links(c.owner).back(), c.file);
        }
    }

    TEST_F(CorvelMatchAnalysisTest, LinkRefusedWhenThePrintIsFiledElsewhere)
    {
        // Suspect 0 needs his own print linked for the analysis to reach "Found". File 12 is then
        // filed under suspect 3, which blocks the link to suspect 0 even though the analysis names
        // him as the owner.
        LinkPrints({ 0 });
        Link(3, 12);
        mSuspects.GetPopup()->Hide();
        std::vector<std::string> said = Start(12);
        Compared(said);
        ASSERT_EQ(mSuspects.GetMatchStatusLabel()->GetText(), "Found");
        Run([this] { mSuspects.OnLinkToSuspectPressed(); });
        EXPECT_EQ(Message(), "Already");
        // A refused link leaves the match window open, whereas a successful one closes it.
        EXPECT_TRUE(mSuspects.GetMatchWindow()->IsActive());
    }

    TEST_F(CorvelMatchAnalysisTest, UnknownLsrPrintWithoutIlsasPrintSpeaksOnce)
    {
        LinkPrints({ 1, 4 });
        // The screen and the flags carry over between the two runs. The comparisons are the same
        // both times, and only the remark is left out of the second.
        for(int run = 0; run < 2; ++run)
        {
            std::vector<std::string> said = Start(18);
            EXPECT_EQ(Compared(said), (std::vector<std::string> { "Suspect 2", "Suspect 5" })) << run;
            EXPECT_EQ(mSuspects.GetMatchStatusLabel()->GetText(), "No match");
            EXPECT_EQ(said, run == 0 ? std::vector<std::string> { "02OX660SL1/1" } : std::vector<std::string> {}) << run;
            EXPECT_FALSE(gActionManager.IsActionPlaying());
        }
        EXPECT_TRUE(gGameProgress.GetFlag("PlayedIlsaFPDialog"));
    }

    // The refusal comes before anything is started: one remark, no match window, and no manual
    // action left playing as there would be during an analysis.
    TEST_F(CorvelMatchAnalysisTest, OnlyNadiaRunsAnalyses)
    {
        SceneTestAccess::SetEgoName("rowan");
        EXPECT_EQ(Start(12), std::vector<std::string> { "02O7A2ZQR1/1" });
        EXPECT_FALSE(mSuspects.GetMatchWindow()->IsActive());
        EXPECT_FALSE(gActionManager.IsActionPlaying());
    }
}
