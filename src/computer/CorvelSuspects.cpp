/*
 * Runs the computer's suspect records: one record is open at a time, beside a preview of one file,
 * and linking ties that file to the record. mOpenedSuspectIndex and mOpenedFileId hold this state,
 * with -1 for none, and nearly every handler starts from them and ends in ShowSuspect or ShowFile,
 * which redraw and refresh the menu. Init must come first, since it builds the widgets and the
 * suspect list that Show and OnPersist fill. The match analysis is a chain of callbacks, from
 * sound to movie to two-second timers, that ends in a found or a none result.
 */
#include "CorvelSuspects.h"

#include <algorithm>

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "CorvelButton.h"
#include "CorvelFiles.h"
#include "CorvelPopup.h"
#include "CorvelUtil.h"
#include "Font.h"
#include "GameProgress.h"
#include "InventoryManager.h"
#include "Localizer.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "Scene.h"
#include "StringUtil.h"
#include "Texture.h"
#include "Timeblock.h"
#include "Timers.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UITextInput.h"
#include "UIUtil.h"
#include "UIVideoImage.h"

namespace
{
    const Localizer& Text()
    {
        return CorvelUtil::GetSuspectsLocalizer();
    }

    Font* LoadFont(const char* name)
    {
        return gAssetManager.LoadFont(name, AssetScope::Global);
    }

    bool EgoIsRowan()
    {
        return StringUtil::EqualsIgnoreCase(Scene::GetEgoName(), "Rowan");
    }

    // Builds a one-line Sheep script, so Say("2FL8S27AS1") runs wait StartDialogue("2FL8S27AS1",
    // 1). No callback is given, so the calling code goes straight on without learning when the
    // dialogue ends.
    void Say(const char* dialogueId)
    {
        gActionManager.ExecuteSheepAction(std::string("wait StartDialogue(\"") + dialogueId + "\", 1)", nullptr);
    }

    bool Holds(const std::vector<int32_t>& ids, int32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    UINineSlice* CreateBox(const std::string& name, Actor* parent, const Color32& center)
    {
        return UI::CreateWidgetActor<UINineSlice>(name, parent, CorvelUtil::GetGrayBoxParams(center));
    }

    // With a top preset the callers pass a negative y to go down from the parent's top edge, with
    // a bottom preset a positive y to go up from its bottom edge.
    void Place(RectTransform* rect, AnchorPreset preset, float x, float y, float width, float height)
    {
        rect->SetAnchor(preset, true);
        rect->SetAnchoredPosition(x, y);
        rect->SetSizeDelta(width, height);
    }

    // Made for the stretching presets: with a width difference of zero the line spans its parent,
    // so only its height on the window, y, has to be given.
    void CreateDivider(const std::string& name, Actor* parent, AnchorPreset preset, float y)
    {
        UIImage* divider = UI::CreateWidgetActor<UIImage>(name, parent);
        divider->SetTexture(gAssetManager.LoadTexture("S_BOX_TOP.BMP", AssetScope::Global), true);
        divider->GetRectTransform()->SetAnchor(preset, true);
        divider->GetRectTransform()->SetAnchoredPosition(0.0f, y);
        divider->GetRectTransform()->SetSizeDeltaX(0.0f);
    }

    UILabel* CreateLabel(const std::string& name, Actor* parent, const std::string& text)
    {
        UILabel* label = UI::CreateWidgetActor<UILabel>(name, parent);
        label->SetFont(LoadFont("CVL_TEXT_14.FON"));
        label->SetText(text);
        return label;
    }

    // A caption at the top-left of the suspect window, as wide as its text.
    void CreateCaption(const std::string& name, Actor* parent, const std::string& key, float y)
    {
        UILabel* label = CreateLabel(name, parent, Text().GetText(key));
        const float height = label->GetFont() != nullptr ? static_cast<float>(label->GetFont()->GetGlyphHeight()) : 14.0f;
        Place(label->GetRectTransform(), AnchorPreset::TopLeft, 78.0f, y, label->GetTextWidth(), height);
    }

    // A black field with its value label filling it.
    UILabel* CreateValueField(const std::string& boxName, const std::string& labelName, Actor* parent, float y)
    {
        UINineSlice* box = CreateBox(boxName, parent, Color32::Black);
        Place(box->GetRectTransform(), AnchorPreset::TopLeft, 178.0f, y, 245.0f, 18.0f);
        UILabel* value = CreateLabel(labelName, box->GetOwner(), "");
        value->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
        value->GetRectTransform()->SetSizeDelta(-8.0f, -3.0f);
        // Centred: at the bottom the letters crowd the field's lower frame.
        value->SetVerticalAlignment(VerticalAlignment::Center);
        return value;
    }

    // Both buttons sit 10 above the bottom of the match window and are 112 wide. At x 12 and x 144
    // the first ends at 124, which leaves a gap of 20 before the second, and the second ends at
    // 256 in a window 267 wide.
    CorvelButton* CreateMatchButton(const std::string& name, Actor* parent, const std::string& text, float x)
    {
        CorvelButton* button = new CorvelButton(name, parent);
        button->SetFont(LoadFont("CVL_PDN_10_L.FON"), LoadFont("CVL_PDN_10_UL.FON"));
        button->SetText(text);
        Place(static_cast<RectTransform*>(button->GetTransform()), AnchorPreset::BottomLeft, x, 10.0f, 112.0f, 13.0f);
        return button;
    }

    // The unknown prints the match analysis knows, with their pictures, movie and owner.
    struct PrintRow
    {
        // Compared with mOpenedFileId, so it is the id of the file whose print is analysed.
        int fileId;
        const char* print;
        // Shown in the video's place once the movie has ended, while the suspects' prints are gone
        // through.
        const char* compare;
        const char* movie;
        // Index into mSuspects of the print's owner. It has to follow the order of the suspects
        // set up in Init.
        int target;
        const char* dialogue;
        const char* scoreName;
        const char* flagName;
        // Replaces the print in the match window once the owner has been found.
        const char* redPrint;
    };
    // The file ids here are listed a second time in RefreshEnabledMenuChoices, which enables the
    // analysis for 11, 12, 13 and 18. A new row needs its id there as well, or the menu choice
    // stays disabled for it.
    constexpr PrintRow kPrints[] = {
        { 18, "ILS_LSR_PRINT.BMP", "ILS_LSR_COMPARE.BMP", "IlsLSRScan.avi", 5, "02OX660SJ1",
          "e_corvel_suspect_link_fingerprint_lsr_unknown", "MatchedIlsa", "ILS_RED_LSR_PRINT.BMP" },
        { 11, "VARG_BLD_PRINT.BMP", "VARG_BLD_COMPARE.BMP", "VargBldScan.avi", 1, "027X65Q3L2",
          "e_corvel_analysis_link_manuscript_prints_varga", "MatchedVarga", "VARG_RED_BLD_PRINT.BMP" },
        { 12, "SORR_BLD_PRINT.BMP", "SORR_BLD_COMPARE.BMP", "SorrBldScan.avi", 0, "027X65Q3L1",
          "e_corvel_analysis_link_manuscript_prints_sorrel", "MatchedSorrel", "SORR_RED_BLD_PRINT.BMP" },
        { 13, "TUL_BLD_PRINT.BMP", "TUL_BLD_COMPARE.BMP", "TulBldScan.avi", 9, "027X65Q3L3",
          "e_corvel_analysis_link_manuscript_prints_tuley", "MatchedTulley", "TUL_RED_BLD_PRINT.BMP" },
    };

    // Gives null for a file that is not in the table, including -1 for no open file, so callers
    // must check before they read a row.
    const PrintRow* FindPrint(int fileId)
    {
        for(const PrintRow& row : kPrints)
        {
            if(row.fileId == fileId)
            {
                return &row;
            }
        }
        return nullptr;
    }

    // A null name gives a null texture instead of a load. These pictures are loaded in the scene's
    // scope, unlike the fonts and the suspects' own prints, which are global.
    Texture* LoadSceneTexture(const char* name)
    {
        return name != nullptr ? gAssetManager.LoadTexture(name, AssetScope::Scene) : nullptr;
    }
}

CorvelSuspects::CorvelSuspects()
{
    // Entry n belongs to suspect n, so the order must match mSuspects. Linking the entry's file to
    // that suspect runs its score event and sets its flag, where these are not empty, and makes
    // his vehicle visible. An id of -1 means that the vehicle shows from the start. File 34 stands
    // in two entries, 4 and 5, and so can be linked to both suspects.
    mLicenseEvents = {
        { -1, "", "" },
        { 32, "e_corvel_suspect_link_license_varga", "IDedVargaVehicle" },
        { 33, "e_corvel_suspect_link_license_tomas", "IDedTomasVehicle" },
        { 999, "", "IDedAubricVehicle" },
        { 34, "e_corvel_suspect_link_license_ashcombe", "IDedAshcombeVehicle" },
        { 34, "e_corvel_suspect_link_license_ashcombe", "IDedIlsaVehicle" },
        { 36, "e_corvel_suspect_link_license_penrod", "IDedPenrodVehicle" },
        { -1, "", "" },
        { -1, "", "" },
        { 35, "e_corvel_suspect_link_license_tulley", "IDedTulleyVehicle" },
    };
    // Also indexed by suspect: the file that counts as his own known print. Entry 2 has -1, an id
    // that linking cannot add because it needs an open file of 0 or more, so the analysis passes
    // him over. The last entry has no score event, since Show files that print by itself.
    mFingerprintEvents = {
        { 2, "e_corvel_suspect_link_fingerprint_sorrel", "" },
        { 1, "e_corvel_suspect_link_fingerprint_varga", "" },
        { -1, "", "" },
        { 0, "e_corvel_suspect_link_fingerprint_aubric", "" },
        { 4, "e_corvel_suspect_link_fingerprint_ashcombe", "" },
        { 3, "e_corvel_suspect_link_fingerprint_ilsa", "" },
        { 6, "e_corvel_suspect_link_fingerprint_penrod", "" },
        { 8, "e_corvel_suspect_link_fingerprint_denny", "" },
        { 5, "e_corvel_suspect_link_fingerprint_corvain", "" },
        { 7, "", "" },
    };
}

// The timers are registered under this object and can be cancelled by it. The sound and movie
// callbacks are not cancelled here; they test mLifeToken instead.
CorvelSuspects::~CorvelSuspects()
{
    // The analysis' two-second steps call back into this screen.
    Timers::CancelTimers(this);
}

// Call once, before Show or a load. files may be null: the screen then opens no file list and
// previews nothing. The order of the AddDropdown calls fixes the indices used elsewhere, 1 for the
// suspects and 2 for linking and analysis.
void CorvelSuspects::Init(Actor* parent, CorvelFiles* files)
{
    mFiles = files;
    const Localizer& text = Text();

    mRoot = CorvelUtil::CreateBackground(parent);
    mRoot->SetName("Suspects");
    CorvelUtil::CreateMainMenuButton(mRoot, [this] { Hide(); });

    mMenuBar.Init(mRoot, text.GetText("ScreenName"));
    mMenuBar.AddDropdown(text.GetText("Menu1Name"));
    mMenuBar.AddDropdownChoice(text.GetText("MenuItem1"), [this] {
        if(mFiles == nullptr)
        {
            return;
        }
        // The file list hands the chosen file back to ShowFile, which makes it the open one for
        // linking and analysis.
        mFiles->Show([this](CorvelFile* file) { ShowFile(file); });
        if(Actor* window = mFiles->GetShowingFileWindow())
        {
            // The same spot as the preview window's further down, so a file's window and the
            // preview take the same place on the screen.
            static_cast<RectTransform*>(window->GetTransform())->SetAnchoredPosition(13.0f, -92.0f);
        }
    });
    // Left without choices here. Show adds the suspects, because which of them are listed depends
    // on the time and on a flag.
    mMenuBar.AddDropdown(text.GetText("Menu2Name"));
    mMenuBar.AddDropdown(text.GetText("Menu3Name"));
    mMenuBar.AddDropdownChoice(text.GetText("Menu3Item1"), [this] { OnLinkToSuspectPressed(); });
    mMenuBar.AddDropdownChoice(text.GetText("Menu3Item2"), [this] { OnUnlinkToSuspectPressed(); });
    mMenuBar.AddDropdownChoiceSeparator();
    mMenuBar.AddDropdownChoice(text.GetText("Menu3Item4"), [this] { OnMatchAnalysisPressed(); });

    // The suspect window.
    UINineSlice* window = CreateBox("Window", mRoot, CorvelUtil::TransBgColor);
    Place(window->GetRectTransform(), AnchorPreset::BottomLeft, 181.0f, 63.0f, 432.0f, 325.0f);
    mSuspectWindow = window->GetOwner();
    CreateDivider("Divider", mSuspectWindow, AnchorPreset::TopStretch, -76.0f);

    UINineSlice* fingerprintBox = CreateBox("FingerprintBox", mSuspectWindow, CorvelUtil::TransBgColor);
    Place(fingerprintBox->GetRectTransform(), AnchorPreset::TopLeft, 0.0f, 0.0f, 70.0f, 77.0f);
    mFingerprintImage = UI::CreateWidgetActor<UIImage>("Fingerprint", fingerprintBox->GetOwner());
    Place(mFingerprintImage->GetRectTransform(), AnchorPreset::TopLeft, 14.0f, -13.0f, 41.0f, 51.0f);
    mFingerprintImage->SetEnabled(false);

    CreateCaption("NameLabel", mSuspectWindow, "Name", -12.0f);
    mNameLabel = CreateValueField("NameBox", "NameValueLabel", mSuspectWindow, -10.0f);
    CreateCaption("NationalityLabel", mSuspectWindow, "Nationality", -32.0f);
    mNationalityLabel = CreateValueField("NationalityBox", "NationalityValueLabel", mSuspectWindow, -30.0f);
    CreateCaption("VehicleLabel", mSuspectWindow, "Vehicle", -52.0f);
    mVehicleLabel = CreateValueField("VehicleBox", "VehicleValueLabel", mSuspectWindow, -50.0f);

    UINineSlice* notesBox = CreateBox("NotesBox", mSuspectWindow, CorvelUtil::TransBgColor);
    Place(notesBox->GetRectTransform(), AnchorPreset::TopLeft, 0.0f, -76.0f, 57.0f, 18.0f);
    UILabel* notesHeader = CreateLabel("NotesHeaderLabel", notesBox->GetOwner(), text.GetText("Notes"));
    Place(notesHeader->GetRectTransform(), AnchorPreset::TopLeft, 8.0f, -5.0f, 48.0f, 12.0f);

    mNotesInput = UI::CreateWidgetActor<UITextInput>("NotesInput", mSuspectWindow);
    mNotesInput->SetFont(LoadFont("CVL_TEXT_14.FON"));
    // OnPersist cuts loaded notes to this same length, so a saved text cannot exceed what the
    // input accepts.
    mNotesInput->GetTextInput()->SetMaxLength(static_cast<int>(kMaxNotesLength));
    mNotesInput->SetHorizontalAlignment(HorizontalAlignment::Left);
    mNotesInput->SetVerticalAlignment(VerticalAlignment::Top);
    mNotesInput->SetHorizontalOverflow(HorizontalOverflow::Wrap);
    mNotesInput->SetVerticalOverflow(VerticalOverflow::Truncate);
    Place(mNotesInput->GetRectTransform(), AnchorPreset::TopLeft, 9.0f, -102.0f, 406.0f, 134.0f);
    UIImage* caret = UI::CreateWidgetActor<UIImage>("Caret", mNotesInput->GetOwner());
    caret->SetTexture(&Texture::White, false);
    caret->SetColor(Color32(198, 170, 41));
    caret->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    caret->GetRectTransform()->SetPivot(0.0f, 0.0f);
    caret->GetRectTransform()->SetSizeDelta(2.0f, mNotesInput->GetFont() != nullptr ? static_cast<float>(mNotesInput->GetFont()->GetGlyphHeight()) : 14.0f);
    mNotesInput->SetCaret(caret);

    CreateDivider("DividerBottom", mSuspectWindow, AnchorPreset::BottomStretch, 74.0f);

    // Slot n starts at 70 times n from the window's left edge, so slot 2 is at 140. The slots are
    // built once and reused for every suspect; ShowSuspect fills them and switches them on or off.
    for(size_t n = 0; n < kMaxLinks; ++n)
    {
        LinkedFileSlot& slot = mLinkedFileSlots[n];
        UINineSlice* box = CreateBox("LinkedItem" + std::to_string(n), mSuspectWindow, CorvelUtil::TransBgColor);
        Place(box->GetRectTransform(), AnchorPreset::BottomLeft, 70.0f * n, 0.0f, 70.0f, 75.0f);
        slot.actor = box->GetOwner();
        slot.headerBox = CreateBox("HeaderBox", slot.actor, CorvelUtil::TransBgColor);
        Place(slot.headerBox->GetRectTransform(), AnchorPreset::TopLeft, 0.0f, 0.0f, 70.0f, 18.0f);
        slot.header = CreateLabel("Header", slot.actor, "Tull_Pr");
        Place(slot.header->GetRectTransform(), AnchorPreset::TopLeft, 4.0f, -3.0f, 49.0f, 14.0f);
        slot.image = UI::CreateWidgetActor<UIImage>("Image", slot.actor);
        Place(slot.image->GetRectTransform(), AnchorPreset::TopLeft, 19.0f, -29.0f, 32.0f, 30.0f);
        UIButton* button = UI::CreateWidgetActor<UIButton>("Button", slot.actor);
        // Stretched over the slot with no size difference, so a press anywhere on the slot selects
        // its file.
        button->GetRectTransform()->SetAnchor(AnchorPreset::CenterStretch, true);
        button->GetRectTransform()->SetSizeDelta(0.0f, 0.0f);
        // A copy made for this pass of the loop. The callback runs long after the loop has ended
        // and needs its own slot's number.
        const int slotIndex = static_cast<int>(n);
        button->SetPressCallback([this, slotIndex](UIButton*) { OnLinkedEvidenceSelected(slotIndex); });
        slot.actor->SetActive(false);
    }
    mSuspectWindow->SetActive(false);

    const CorvelUtil::FilePreviewWindow preview = CorvelUtil::CreateFilePreviewWindow(mRoot);
    mPreviewWindow = preview.window;
    mPreviewHeaderLabel = preview.header;
    mPreviewImage = preview.image;
    RectTransform* previewRect = static_cast<RectTransform*>(mPreviewWindow->GetTransform());
    previewRect->SetAnchor(AnchorPreset::TopLeft, true);
    previewRect->SetAnchoredPosition(13.0f, -92.0f);
    mPreviewWindow->SetActive(false);

    mPopup = new CorvelPopup(mRoot);

    // The match-analysis window.
    // Centred over the record's notes, right of the notes' header box.
    UINineSlice* match = CreateBox("MatchAnalysisWindow", mRoot, CorvelUtil::TransBgColor);
    match->GetRectTransform()->SetAnchoredPosition(77.0f, -15.0f);
    match->GetRectTransform()->SetSizeDelta(267.0f, 156.0f);
    mMatchWindow = match->GetOwner();
    CreateDivider("Divider", mMatchWindow, AnchorPreset::TopStretch, -18.0f);
    UILabel* matchHeader = CreateLabel("HeaderLabel", mMatchWindow, text.GetText("MatchTitle"));
    matchHeader->SetHorizontalAlignment(HorizontalAlignment::Center);
    matchHeader->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    matchHeader->GetRectTransform()->SetSizeDelta(0.0f, 18.0f);
    UINineSlice* matchPrintBox = CreateBox("FingerprintBox", mMatchWindow, CorvelUtil::TransBgColor);
    Place(matchPrintBox->GetRectTransform(), AnchorPreset::BottomLeft, 18.0f, 65.0f, 49.0f, 59.0f);
    mMatchFingerprintImage = UI::CreateWidgetActor<UIImage>("FingerprintImage", matchPrintBox->GetOwner());
    Place(mMatchFingerprintImage->GetRectTransform(), AnchorPreset::BottomLeft, 4.0f, 4.0f, 41.0f, 51.0f);
    mMatchVideoImage = UI::CreateWidgetActor<UIVideoImage>("FingerprintVideoImage", matchPrintBox->GetOwner());
    Place(mMatchVideoImage->GetRectTransform(), AnchorPreset::BottomLeft, 4.0f, 4.0f, 41.0f, 51.0f);
    UINineSlice* actionBox = CreateBox("ActionBox", mMatchWindow, CorvelUtil::TransBgColor);
    Place(actionBox->GetRectTransform(), AnchorPreset::BottomLeft, 85.0f, 106.0f, 170.0f, 18.0f);
    mMatchStatusLabel = CreateLabel("Label", actionBox->GetOwner(), "");
    mMatchStatusLabel->SetFont(LoadFont("CVL_TEXT_14_GRN.FON"));
    mMatchStatusLabel->SetHorizontalAlignment(HorizontalAlignment::Center);
    mMatchStatusLabel->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    mMatchStatusLabel->GetRectTransform()->SetAnchoredPosition(0.0f, -1.0f);
    mMatchStatusLabel->GetRectTransform()->SetSizeDelta(0.0f, 16.0f);
    mMatchSuspectLabel = CreateLabel("SuspectLabel", actionBox->GetOwner(), "");
    mMatchSuspectLabel->SetHorizontalAlignment(HorizontalAlignment::Center);
    mMatchSuspectLabel->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    mMatchSuspectLabel->GetRectTransform()->SetAnchoredPosition(0.0f, -26.0f);
    mMatchSuspectLabel->GetRectTransform()->SetSizeDelta(0.0f, 18.0f);
    mMatchLinkButton = CreateMatchButton("LinkButton", mMatchWindow, text.GetText("MatchLink"), 12.0f);
    // The same handler as the menu's link choice. It works on the open suspect and the open file,
    // which OnMatchFound has set up by the time this button can be pressed.
    mMatchLinkButton->mPressCallback = [this] { OnLinkToSuspectPressed(); };
    mMatchCloseButton = CreateMatchButton("CloseButton", mMatchWindow, text.GetText("MatchClose"), 144.0f);
    mMatchCloseButton->mPressCallback = [this] { mMatchWindow->SetActive(false); };
    mMatchWindow->SetActive(false);

    // In suspect order. The null entry is the suspect who has no print file in mFingerprintEvents
    // either.
    const char* const prints[kSuspectCount] = {
        "S_CRN_FPRINT.BMP", "S_KAZ_FPRINT.BMP", nullptr, "S_AUB_FPRINT.BMP", "S_LAH_FPRINT.BMP",
        "S_ILS_FPRINT.BMP", "S_PNR_FPRINT.BMP", "S_DNY_FPRINT.BMP", "S_CRV_FPRINT.BMP", "S_TUL_FPRINT.BMP",
    };
    for(int i = 0; i < kSuspectCount; ++i)
    {
        // The text keys count from 1 while the list counts from 0: suspect 0 takes Name1,
        // Nationality1 and VehicleID1.
        const std::string number = std::to_string(i + 1);
        SuspectInfo suspect;
        suspect.name = text.GetText("Name" + number);
        suspect.nationality = text.GetText("Nationality" + number);
        suspect.vehicle = text.GetText("VehicleID" + number);
        if(prints[i] != nullptr)
        {
            suspect.fingerprintTexture = gAssetManager.LoadTexture(prints[i], AssetScope::Global);
        }
        // The list gets its full length here and keeps it. OnPersist only fills records that
        // exist, so a load before Init would find none to fill and would drop what it read.
        mSuspects.push_back(std::move(suspect));
    }

    RefreshEnabledMenuChoices();
    Hide();
}

// Brings the suspect menu up to date, then reopens the suspect and file that were open before,
// which after a load are the ones from the save.
void CorvelSuspects::Show()
{
    const Localizer& text = Text();
    const CorvelMenuBar::Dropdown& suspectMenu = mMenuBar.GetDropdowns()[1];
    // The number of choices tells what has been added already, so calling Show again adds nothing
    // twice.
    if(suspectMenu.choices.empty())
    {
        for(int i = 0; i < 8; ++i)
        {
            mMenuBar.AddDropdownChoice(1, text.GetText("Menu2Item" + std::to_string(i + 1)), [this, i] { ShowSuspect(i); });
        }
    }
    const Timeblock& now = gGameProgress.GetTimeblock();
    // Must stay ahead of the tenth suspect's check. Any time that passes 2,17 passes 2,14 too, so
    // the ninth choice is in place first even when both are added in one call.
    if(now >= Timeblock(2, 14) && suspectMenu.choices.size() <= 8)
    {
        mMenuBar.AddDropdownChoice(1, text.GetText("Menu2Item9"), [this] { ShowSuspect(8); });
    }
    if(now >= Timeblock(2, 17) && gGameProgress.GetFlag("GotPTulleyPrint") && suspectMenu.choices.size() <= 9)
    {
        mMenuBar.AddDropdownChoice(1, text.GetText("Menu2Item10"), [this] { ShowSuspect(9); });
        // The id goes straight into the list instead of through OnLinkToSuspectPressed, which
        // works on the open file and suspect and runs events. The block runs only when the tenth
        // choice is added, and a print already linked, as from a save, is left alone.
        if(!IsSuspectFingerprintLinked(9))
        {
            // His print comes already filed under him; this link scores nothing.
            SuspectInfo& tulley = mSuspects[9];
            // A full list (only a damaged save can make one) takes no seventh id.
            if(tulley.linkedFileIds.size() < kMaxLinks)
            {
                tulley.linkedFileIds.push_back(CorvelFileIds::kTulleyFingerprint);
                tulley.selectedLinkedFileIndex = static_cast<int32_t>(tulley.linkedFileIds.size()) - 1;
            }
            // Makes the calls below open his record and his print, in place of whatever was open
            // last.
            mOpenedSuspectIndex = 9;
            mOpenedFileId = CorvelFileIds::kTulleyFingerprint;
        }
    }

    mRoot->SetActive(true);
    // Both calls accept nothing being open: an index of -1 hides the suspect window and a null
    // file hides the preview.
    ShowSuspect(mOpenedSuspectIndex);
    ShowFile(mOpenedFileId >= 0 && mFiles != nullptr ? mFiles->GetFile(static_cast<size_t>(mOpenedFileId)) : nullptr);
}

// The file windows belong to mFiles and not to this screen's root, so they have to be hidden
// separately. The open suspect and file are kept for the next Show.
void CorvelSuspects::Hide()
{
    if(mFiles != nullptr)
    {
        mFiles->HideAllFileWindows();
    }
    mRoot->SetActive(false);
}

// Does nothing before Init or while the screen is hidden. The typed notes pass from the input to
// the open suspect's record here, and that record is what ShowSuspect and OnPersist read.
void CorvelSuspects::OnUpdate(float /*deltaTime*/)
{
    if(mRoot == nullptr || !mRoot->IsActive())
    {
        return;
    }
    mMenuBar.Update();
    if(mOpenedSuspectIndex >= 0 && mOpenedSuspectIndex < static_cast<int>(mSuspects.size()))
    {
        SuspectInfo& suspect = mSuspects[mOpenedSuspectIndex];
        if(mNotesInput->GetText().size() != suspect.notes.size())
        {
            suspect.notes = mNotesInput->GetText();
        }
    }
}

// The block holds the number of suspects and then, for each, the notes, the number of ids, the ids
// and the selected index. Reading must keep exactly this order. The open suspect and file follow
// after the block in both directions.
void CorvelSuspects::OnPersist(PersistState& ps)
{
    if(BinaryWriter* writer = ps.GetBinaryWriter(); writer != nullptr && ps.IsSaving())
    {
        writer->WriteULong(mSuspects.size());
        for(SuspectInfo& suspect : mSuspects)
        {
            ps.Xfer("notes", suspect.notes);
            writer->WriteULong(suspect.linkedFileIds.size());
            for(int32_t& id : suspect.linkedFileIds)
            {
                ps.Xfer("", id);
            }
            ps.Xfer("selectedLinkedFileIndex", suspect.selectedLinkedFileIndex);
        }
    }
    else if(BinaryReader* reader = ps.GetBinaryReader(); reader != nullptr && ps.IsLoading())
    {
        // Counts come from the file: each is bounded by the bytes left before anything is
        // read, and the records are taken only when the whole block reads cleanly.
        std::vector<SuspectInfo> loaded;
        const uint64_t count = reader->ReadULong();
        // A record is at least a string length, an id count and an index: 16 bytes.
        if(reader->OK() && count <= reader->GetRemaining() / 16)
        {
            for(uint64_t i = 0; i < count && reader->OK(); ++i)
            {
                SuspectInfo record;
                ps.Xfer("notes", record.notes);
                const uint64_t idCount = reader->ReadULong();
                // An id takes four bytes, so with 40 bytes left at most 10 ids can follow.
                // Dividing the bytes left, instead of multiplying the count, keeps a huge count
                // from overflowing the test.
                if(!reader->OK() || idCount > reader->GetRemaining() / 4)
                {
                    ps.MarkDamaged();
                    // Emptying the list makes the check after the loop fail, so the suspects keep
                    // what they had instead of taking the records read before the bad one.
                    loaded.clear();
                    break;
                }
                for(uint64_t k = 0; k < idCount; ++k)
                {
                    int32_t id = -1;
                    ps.Xfer("", id);
                    record.linkedFileIds.push_back(id);
                }
                ps.Xfer("selectedLinkedFileIndex", record.selectedLinkedFileIndex);
                loaded.push_back(std::move(record));
            }
        }
        else
        {
            ps.MarkDamaged();
        }
        if(reader->OK() && !loaded.empty())
        {
            // Records beyond the ten suspects have nobody to belong to and are dropped.
            for(size_t i = 0; i < loaded.size() && i < mSuspects.size(); ++i)
            {
                SuspectInfo& suspect = mSuspects[i];
                SuspectInfo& record = loaded[i];
                suspect.notes = record.notes.substr(0, kMaxNotesLength);
                // No id twice, and no more than the slots can show.
                suspect.linkedFileIds.clear();
                for(int32_t id : record.linkedFileIds)
                {
                    if(!Holds(suspect.linkedFileIds, id) && suspect.linkedFileIds.size() < kMaxLinks)
                    {
                        suspect.linkedFileIds.push_back(id);
                    }
                }
                // With three ids left the last index is 2, so a saved 5 becomes 2. With no ids it
                // is -1, and the clamp can only give -1, nothing selected.
                const int32_t last = static_cast<int32_t>(suspect.linkedFileIds.size()) - 1;
                suspect.selectedLinkedFileIndex = std::clamp(record.selectedLinkedFileIndex, -1, last);
            }
        }
    }

    ps.Xfer("mOpenedSuspectIndex", mOpenedSuspectIndex);
    ps.Xfer("mOpenedFileId", mOpenedFileId);
    if(ps.IsLoading())
    {
        // These two values are used as indices as soon as the screen shows, so one out of range
        // becomes -1, which the rest of the code takes as nothing open.
        if(mOpenedSuspectIndex < -1 || mOpenedSuspectIndex >= static_cast<int32_t>(mSuspects.size()))
        {
            mOpenedSuspectIndex = -1;
        }
        if(mOpenedFileId < -1 || mOpenedFileId >= static_cast<int32_t>(CorvelFiles::kFileCount))
        {
            mOpenedFileId = -1;
        }
    }
}

// When no file is found for the id, ShowFile gets null and sets mOpenedFileId back to -1, so the
// id set here does not outlast the call.
void CorvelSuspects::OpenFile(int fileId)
{
    mOpenedFileId = fileId;
    ShowFile(fileId >= 0 && mFiles != nullptr ? mFiles->GetFile(static_cast<size_t>(fileId)) : nullptr);
}

// Uses the picture of the file's inventory item. A missing texture, or one whose name starts with
// "Undefined", is replaced by a general file picture.
Texture* CorvelSuspects::GetFileTexture(const CorvelFile& file)
{
    Texture* texture = gInventoryManager.GetInventoryItemListTexture(file.invItemName);
    if(texture == nullptr || StringUtil::StartsWithIgnoreCase(texture->GetName(), "Undefined"))
    {
        texture = gAssetManager.LoadTexture("CVLFILE_9.BMP", AssetScope::Global);
    }
    return texture;
}

// The one place that keeps mOpenedFileId, the preview window and the menu choices in step. Null
// closes the preview and leaves no file open.
void CorvelSuspects::ShowFile(CorvelFile* file)
{
    if(file != nullptr)
    {
        mOpenedFileId = file->id;
        mPreviewWindow->SetActive(true);
        // The keys count from 1, so file 18 is named by ScanItem19.
        mPreviewHeaderLabel->SetText(CorvelUtil::GetAddDataLocalizer().GetText("ScanItem" + std::to_string(file->id + 1)));
        mPreviewImage->SetTexture(GetFileTexture(*file), false);
    }
    else
    {
        mOpenedFileId = -1;
        mPreviewWindow->SetActive(false);
    }
    RefreshEnabledMenuChoices();
}

// Redraws the whole window from the record, so handlers that change a record call it again with
// the same index. An index out of range only hides the window and leaves mOpenedSuspectIndex as it
// was.
void CorvelSuspects::ShowSuspect(int index)
{
    if(index < 0 || index >= static_cast<int>(mSuspects.size()))
    {
        mSuspectWindow->SetActive(false);
        return;
    }
    mSuspectWindow->SetActive(true);
    SuspectInfo& suspect = mSuspects[index];
    mNameLabel->SetText(suspect.name);
    mNationalityLabel->SetText(suspect.nationality);
    // The new notes and the new index are set within one call. OnUpdate copies the input's text
    // into the open suspect's record, so leaving one of the two for later would let one suspect's
    // notes overwrite another's.
    mNotesInput->SetText(suspect.notes);
    mNotesInput->GetTextInput()->SetText(suspect.notes);

    const int32_t license = mLicenseEvents[index].fileId;
    // Suspect 0 has -1 and shows his vehicle at once. Suspect 1 has 32, so his field stays empty
    // until file 32 is linked to him.
    mVehicleLabel->SetText(license == -1 || Holds(suspect.linkedFileIds, license) ? suspect.vehicle : std::string());

    if(Holds(suspect.linkedFileIds, mFingerprintEvents[index].fileId))
    {
        mFingerprintImage->SetEnabled(true);
        mFingerprintImage->SetTexture(suspect.fingerprintTexture, false);
    }
    else
    {
        mFingerprintImage->SetEnabled(false);
    }

    size_t s = 0;
    for(size_t k = 0; k < suspect.linkedFileIds.size() && s < kMaxLinks; ++k)
    {
        const int32_t id = suspect.linkedFileIds[k];
        CorvelFile* file = (id >= 0 && mFiles != nullptr) ? mFiles->GetFile(static_cast<size_t>(id)) : nullptr;
        if(file == nullptr)
        {
            continue;
        }
        LinkedFileSlot& slot = mLinkedFileSlots[s];
        slot.actor->SetActive(true);
        slot.header->SetText(CorvelUtil::GetAddDataLocalizer().GetText("ScanItem" + std::to_string(file->id + 1)));
        slot.image->SetTexture(GetFileTexture(*file), false);
        const bool selected = static_cast<int32_t>(k) == suspect.selectedLinkedFileIndex;
        slot.headerBox->SetTexturesAndColors(selected ? CorvelUtil::GetGoldBoxParams(CorvelUtil::TransBgColor)
                                                      : CorvelUtil::GetGrayBoxParams(CorvelUtil::TransBgColor), false);
        ++s;
    }
    // The slots are shared by all suspects, so those left over from a record with more files must
    // be switched off. With two files shown, slots 0 and 1 stay on.
    for(; s < kMaxLinks; ++s)
    {
        mLinkedFileSlots[s].actor->SetActive(false);
    }

    mOpenedSuspectIndex = index;
    mNotesInput->Focus();
    RefreshEnabledMenuChoices();

    // The first look at a suspect starts a remark, which differs by the character played. Both
    // flags are set whoever looks, so the remark plays once in the game and not once for each
    // character.
    if(!gGameProgress.GetFlag("RowieSawSuspects") && !gGameProgress.GetFlag("NadiaSawSuspects"))
    {
        Say(EgoIsRowan() ? "02OC52ZPF2" : "02OC52ZPF1");
        gGameProgress.mGameFlags.Set("RowieSawSuspects");
        gGameProgress.mGameFlags.Set("NadiaSawSuspects");
    }
}

// Must run after every change of the open suspect or file; ShowSuspect and ShowFile do this at
// their end. In dropdown 2, choices 0 and 1 are link and unlink, which need both a suspect and a
// file. The analysis needs only one of the unknown prints.
void CorvelSuspects::RefreshEnabledMenuChoices()
{
    const bool both = mOpenedSuspectIndex >= 0 && mOpenedFileId >= 0;
    mMenuBar.SetDropdownChoiceEnabled(2, 0, both);
    mMenuBar.SetDropdownChoiceEnabled(2, 1, both);
    const bool print = mOpenedFileId == 11 || mOpenedFileId == 12 || mOpenedFileId == 13 || mOpenedFileId == 18;
    mMenuBar.SetDropdownChoiceEnabled(2, 2, print);
}

// True when the suspect's own known print is among his linked files. The match analysis compares
// only such suspects, and Show uses it to avoid filing the tenth suspect's print twice.
bool CorvelSuspects::IsSuspectFingerprintLinked(int index) const
{
    if(index < 0 || index >= static_cast<int>(mSuspects.size()) || index >= static_cast<int>(mFingerprintEvents.size()))
    {
        return false;
    }
    return Holds(mSuspects[index].linkedFileIds, mFingerprintEvents[index].fileId);
}

// The choice is stored in the record, so each suspect keeps his own selection, and it is saved
// with him. Drawing him again moves the gold header to the chosen file.
void CorvelSuspects::OnLinkedEvidenceSelected(int slot)
{
    if(mOpenedSuspectIndex < 0 || mOpenedSuspectIndex >= static_cast<int>(mSuspects.size()))
    {
        return;
    }
    mSuspects[mOpenedSuspectIndex].selectedLinkedFileIndex = slot;
    ShowSuspect(mOpenedSuspectIndex);
}

// One popup serves every message of this screen, so it is reset first to drop what the last one
// set.
void CorvelSuspects::ShowMessage(const std::string& key)
{
    mPopup->ResetToDefaults();
    mPopup->SetTextAlignment(HorizontalAlignment::Center);
    mPopup->SetText(Text().GetText(key));
    mPopup->ShowOneButton(nullptr);
}

// Links the open file to the open suspect and selects it. A refusal shows a message and returns
// early, which leaves the record unchanged and the match window open.
void CorvelSuspects::OnLinkToSuspectPressed()
{
    if(mOpenedSuspectIndex < 0 || mOpenedFileId < 0 || mOpenedSuspectIndex >= static_cast<int>(mSuspects.size()))
    {
        return;
    }
    SuspectInfo& suspect = mSuspects[mOpenedSuspectIndex];
    const int32_t file = mOpenedFileId;
    // Tested before the duplicate check, so a full record gives the MaxLinks message even for a
    // file it already holds.
    if(suspect.linkedFileIds.size() >= kMaxLinks)
    {
        ShowMessage("MaxLinks");
        return;
    }

    const LinkedFileEvent& license = mLicenseEvents[mOpenedSuspectIndex];
    const LinkedFileEvent& print = mFingerprintEvents[mOpenedSuspectIndex];
    const bool isLicense = file == license.fileId;
    const bool isPrint = file == print.fileId;
    bool refused = false;
    // A suspect's own license or print is refused only if he holds it already. Another file is
    // refused if anyone holds it. So file 32, first linked to suspect 3, can still go to suspect
    // 1, whose license it is, but once suspect 1 has it, suspect 3 can no longer take it.
    if(isLicense || isPrint)
    {
        refused = Holds(suspect.linkedFileIds, file);
    }
    else
    {
        for(const SuspectInfo& other : mSuspects)
        {
            refused = refused || Holds(other.linkedFileIds, file);
        }
    }
    if(refused)
    {
        ShowMessage("AlreadyLinked");
        return;
    }

    suspect.linkedFileIds.push_back(file);
    suspect.selectedLinkedFileIndex = static_cast<int32_t>(suspect.linkedFileIds.size()) - 1;
    // Only the entries of this suspect that match the file run, so a license linked to the wrong
    // suspect changes no score and sets no flag.
    for(const LinkedFileEvent* event : { isLicense ? &license : nullptr, isPrint ? &print : nullptr })
    {
        if(event == nullptr)
        {
            continue;
        }
        if(!event->scoreName.empty())
        {
            gGameProgress.ChangeScore(event->scoreName);
        }
        if(!event->flagName.empty())
        {
            gGameProgress.mGameFlags.Set(event->flagName);
        }
    }
    ShowSuspect(mOpenedSuspectIndex);
    // The link may have come from the match window's own button, and its work is done then.
    mMatchWindow->SetActive(false);
}

// Removes the file selected in the suspect's slots, not the one in the preview, although the menu
// choice is enabled only while a file is open.
void CorvelSuspects::OnUnlinkToSuspectPressed()
{
    if(mOpenedSuspectIndex < 0 || mOpenedSuspectIndex >= static_cast<int>(mSuspects.size()))
    {
        return;
    }
    SuspectInfo& suspect = mSuspects[mOpenedSuspectIndex];
    const int32_t k = suspect.selectedLinkedFileIndex;
    if(k < 0 || k >= static_cast<int32_t>(suspect.linkedFileIds.size()))
    {
        ShowMessage("NoLinks");
        return;
    }
    const int32_t file = suspect.linkedFileIds[k];
    // The suspect's own license and print stay linked once they are in; a spoken line answers
    // instead. Their events therefore cannot be run again by unlinking and linking anew.
    if(file == mLicenseEvents[mOpenedSuspectIndex].fileId || file == mFingerprintEvents[mOpenedSuspectIndex].fileId)
    {
        Say(EgoIsRowan() ? "2FL8S27AS1" : "02O9H7Z411");
        return;
    }
    suspect.linkedFileIds.erase(suspect.linkedFileIds.begin() + k);
    const int32_t count = static_cast<int32_t>(suspect.linkedFileIds.size());
    // The selection stays at the same place, where the next file has moved up, or falls back to
    // the new last one. Of four files, removing index 1 keeps 1, and removing index 3 gives 2.
    // Removing the only file gives -1.
    suspect.selectedLinkedFileIndex = count == 0 ? -1 : std::min(k, count - 1);
    ShowSuspect(mOpenedSuspectIndex);
}

// Only prepares the window and starts the chain: the sound's end starts the movie, the movie's end
// starts the comparison with suspect 0. Rowan gets a spoken line and no analysis.
void CorvelSuspects::OnMatchAnalysisPressed()
{
    if(EgoIsRowan())
    {
        Say("02O7A2ZQR1");
        return;
    }

    const PrintRow* row = FindPrint(mOpenedFileId);
    Texture* print = row != nullptr ? LoadSceneTexture(row->print) : nullptr;
    Texture* compare = row != nullptr ? LoadSceneTexture(row->compare) : nullptr;
    const std::string movie = row != nullptr ? row->movie : "";
    // With -1 no suspect can be the target, so the comparison would run through to the none
    // result.
    const int target = row != nullptr ? row->target : -1;

    mMatchFingerprintImage->SetTexture(print, false);
    mMatchVideoImage->SetEnabled(false);
    mMatchStatusLabel->SetText(Text().GetText("MatchAnalyze"));
    mMatchSuspectLabel->SetText("");
    // Both buttons stay locked while the chain runs, so the window cannot be closed or linked from
    // halfway. Each of the two endings unlocks what its result allows.
    mMatchLinkButton->mButton->SetCanInteract(false);
    mMatchCloseButton->mButton->SetCanInteract(false);
    mMatchWindow->SetActive(true);
    // Needs exactly one FinishManualAction. The chain has two endings, OnMatchFound and the none
    // result in OnMatchAnalysisCheckSuspect, and each calls it once.
    gActionManager.StartManualAction();

    // The sound and the movie may end after this screen has been destroyed. The weak pointer
    // expires with mLifeToken, and each callback tests it before touching a member.
    std::weak_ptr<int> alive = mLifeToken;
    auto compareStep = [this, alive, compare, target] {
        if(alive.expired())
        {
            return;
        }
        mMatchVideoImage->SetTexture(compare, false);
        mMatchStatusLabel->SetText(Text().GetText("MatchCompare"));
        OnMatchAnalysisCheckSuspect(0, target);
    };
    // A sound that cannot play still reports its end at the audio manager's next update.
    gAudioManager.PlaySFX(gAssetManager.LoadAudio("WORKING3.WAV", AssetScope::Scene), [this, alive, movie, compareStep] {
        if(alive.expired())
        {
            return;
        }
        mMatchVideoImage->SetEnabled(true);
        // A movie that cannot be opened ends at once, calling the step.
        mMatchVideoImage->Play(movie, compareStep);
    });
}

// Each call handles one suspect: it finds the next one from start on whose print is linked, shows
// him for two seconds and then either ends or calls itself with the index after his. For target 5,
// with the prints of suspects 1 and 5 linked, it stops at 1 and then at 5, and the match is found
// after four seconds. If the print of suspect 5 is not linked he is never shown, and the result is
// none.
void CorvelSuspects::OnMatchAnalysisCheckSuspect(int start, int target)
{
    int i = std::max(start, 0);
    while(i < static_cast<int>(mSuspects.size()) && !IsSuspectFingerprintLinked(i))
    {
        ++i;
    }
    if(i < static_cast<int>(mSuspects.size()))
    {
        mMatchSuspectLabel->SetText(mSuspects[i].name);
        mMatchFingerprintImage->SetTexture(mSuspects[i].fingerprintTexture, false);
        // Registered under this object, so the destructor can cancel a step that is still waiting.
        Timers::AddTimerSeconds(2.0f, [this, i, target] {
            if(i != target)
            {
                OnMatchAnalysisCheckSuspect(i + 1, target);
            }
            else
            {
                OnMatchFound(i);
            }
        }, this);
        return;
    }

    mMatchStatusLabel->SetText(Text().GetText("MatchNone"));
    mMatchSuspectLabel->SetText("");
    // The compare picture and the last suspect's print go with the comparison: the print
    // analysed shows again in the box.
    mMatchVideoImage->SetEnabled(false);
    const PrintRow* row = FindPrint(mOpenedFileId);
    mMatchFingerprintImage->SetTexture(row != nullptr ? LoadSceneTexture(row->print) : nullptr, false);
    // Only Close is unlocked: without a match there is no suspect to link the print to.
    mMatchCloseButton->mButton->SetCanInteract(true);
    gActionManager.FinishManualAction();
    // File 18 alone has a remark for a failed comparison, and its flag lets it play once.
    if(mOpenedFileId == 18 && !gGameProgress.GetFlag("PlayedIlsaFPDialog"))
    {
        gActionManager.ExecuteDialogueAction("02OX660SL1", 1, nullptr);
        gGameProgress.mGameFlags.Set("PlayedIlsaFPDialog");
    }
}

// Ends the analysis for the suspect at index. The open file is still the analysed print, so its
// row gives the dialogue, score event and flag.
void CorvelSuspects::OnMatchFound(int index)
{
    mMatchStatusLabel->SetText(Text().GetText("MatchFound"));
    mMatchLinkButton->mButton->SetCanInteract(true);
    mMatchCloseButton->mButton->SetCanInteract(true);
    mMatchVideoImage->SetEnabled(false);
    // Opens the owner's record whichever suspect was open before, so that the Link button ties the
    // analysed print to him.
    ShowSuspect(index);
    gActionManager.FinishManualAction();
    if(const PrintRow* row = FindPrint(mOpenedFileId))
    {
        gActionManager.ExecuteDialogueAction(row->dialogue, 1, nullptr);
        gGameProgress.ChangeScore(row->scoreName);
        gGameProgress.mGameFlags.Set(row->flagName);
        mMatchFingerprintImage->SetTexture(LoadSceneTexture(row->redPrint), false);
    }
}
