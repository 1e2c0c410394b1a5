/*
 * Keeps the set of files the player has collected and draws the pop-up windows that list them.
 * Init builds the catalogue before the windows, because showing files or shapes walks the
 * directories and looks up each id there. AddFile files an id under its record's type, HasFile
 * searches the directories, and OnPersist saves both lists but restores only the directories and
 * the analysed flags. The three windows share one class: Open frees the pooled entries, AddEntry
 * hands them out again from the first, and a press hides the window before it calls back.
 */
#include "CorvelFiles.h"

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "BinaryReader.h"
#include "CorvelUtil.h"
#include "GameProgress.h"
#include "Localizer.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "Scene.h"
#include "StringUtil.h"
#include "Texture.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIScrollRect.h"
#include "UIUtil.h"

#include <algorithm>

namespace
{
    // Where every showing puts a window, and the first entry in it.
    const Vector2 kWindowPosition(40.0f, -66.0f);
    // Positions count from the top-left corner with y falling, so each text line lies kEntryHeight
    // lower than the last: the third line of a file list is at -8 - 2 * 16 = -40.
    const Vector2 kFirstFileEntry(10.0f, -8.0f);
    const Vector2 kFirstCustomEntry(10.0f, -28.0f);
    constexpr float kEntryHeight = 16.0f;

    // One saved id of a directory, written under the empty name.
    struct SavedId
    {
        // Wraps the bare number in a type with its own OnPersist, the same form as the records and
        // directories that go through the list exchange.
        int32_t id = 0;
        void OnPersist(PersistState& ps) { ps.Xfer("", id); }
    };
}

// One body serves saving and loading, so the order name, type, ids is part of the save format;
// swapping two of the exchanges would make existing saves read wrongly.
void CorvelDirectory::OnPersist(PersistState& ps)
{
    ps.Xfer("name", name);
    // The enum travels as its underlying 32-bit number. When saving, the cast back just restores
    // the same value, so no test of the direction is needed here.
    int32_t typeValue = static_cast<int32_t>(type);
    ps.Xfer("type", typeValue);
    type = static_cast<CorvelFileType>(typeValue);

    // The ids go through the list exchange, which checks the saved count against the bytes
    // left before it reads any id.
    std::vector<SavedId> ids;
    if(ps.IsSaving())
    {
        ids.reserve(fileIds.size());
        for(int32_t id : fileIds)
        {
            ids.push_back({ id });
        }
    }
    ps.Xfer("fileIds", ids, false);
    // Clearing first makes the loaded ids replace the old ones instead of joining them. When
    // saving, fileIds is left untouched.
    if(ps.IsLoading())
    {
        fileIds.clear();
        fileIds.reserve(ids.size());
        for(const SavedId& saved : ids)
        {
            fileIds.push_back(saved.id);
        }
    }
}

void CorvelFiles::Init(Actor* parent)
{
    BuildCatalogue();

    mRoot = new Actor("Files", TransformType::RectTransform);
    if(parent != nullptr)
    {
        mRoot->GetTransform()->SetParent(parent->GetTransform());
    }
    RectTransform* rect = static_cast<RectTransform*>(mRoot->GetTransform());
    // The root takes only the size of the background picture and does not show it. If the texture
    // can't be loaded, the root keeps the size it was created with.
    if(Texture* background = gAssetManager.LoadTexture("S_BKGND.BMP", AssetScope::Global))
    {
        rect->SetSizeDelta(static_cast<float>(background->GetWidth()), static_cast<float>(background->GetHeight()));
    }
    // Only the shapes window gets true, which makes it list the Shape directory without headings.
    // The custom window's flag matters only for the title set in its Init, which its own Show
    // replaces.
    mFileListWindow.Init(mRoot, false);
    mShapeListWindow.Init(mRoot, true);
    mCustomListWindow.Init(mRoot, false);
}

// Both lists are assigned whole, so calling this again starts the store over: the directories
// become empty and the analysed flags go back to false.
void CorvelFiles::BuildCatalogue()
{
    using T = CorvelFileType;
    // The file window shows its headings in this order, since Show walks the vector from the
    // front. AddFile finds a directory by its type, so the position means nothing to it.
    mDirectories = {
        { "ImageDir", T::Image, {} },
        { "AudioDir", T::Audio, {} },
        { "TextDir", T::Text, {} },
        { "FingerDir", T::Fingerprint, {} },
        { "LicenseDir", T::License, {} },
        { "ShapeDir", T::Shape, {} },
    };

    // Add new records at the end and raise kFileCount with them. AddFile uses the id as an index,
    // while saved directories and the ScanItem text keys carry the id itself, so inserting a
    // record in the middle would shift what old saves and texts refer to. A record with no fifth
    // value brings no score event.
    mAllFiles = {
        { 0, T::Fingerprint, "fileAubricPrint", "AUBRIC_FINGERPRINT", "e_corvel_add_fingerprint_aubric" },
        { 1, T::Fingerprint, "fileVargaPrint", "VARGAS_FINGERPRINT", "e_corvel_add_fingerprint_varga" },
        { 2, T::Fingerprint, "fileSorrelPrint", "SORRELS_FINGERPRINT", "e_corvel_add_fingerprint_sorrel" },
        { 3, T::Fingerprint, "fileIlsaPrint", "ILSAS_FINGERPRINT", "e_corvel_add_fingerprint_ilsa" },
        { 4, T::Fingerprint, "fileLadyAshcombePrint", "ASHCOMBES_FINGERPRINT", "e_corvel_add_fingerprint_ashcombe" },
        { 5, T::Fingerprint, "fileCorvainPrint", "CORVAIN_FINGERPRINT", "e_corvel_add_fingerprint_corvain" },
        { 6, T::Fingerprint, "filePenrodPrint", "PENROD_FINGERPRINT", "e_corvel_add_fingerprint_penrod" },
        { 7, T::Fingerprint, "fileTulleyPrint", "TULLEYS_FINGERPRINT" },
        { 8, T::Fingerprint, "fileDennyPrint", "DENNYS_FINGERPRINT", "e_corvel_add_fingerprint_denny" },
        { 9, T::Fingerprint, "filePenrodPrint2", "PENROD_FINGERPRINT_LABELED_VARGA" },
        { 10, T::Fingerprint, "fileVargaPrint2", "VARGAS_FINGERPRINT_LABELED_PENROD" },
        { 11, T::Fingerprint, "fileUnknownPrint1", "UNKNOWN_PRINT_1", "e_corvel_add_manuscript_prints_sorrel" },
        { 12, T::Fingerprint, "fileUnknownPrint2", "UNKNOWN_PRINT_2", "e_corvel_add_manuscript_prints_tuley" },
        { 13, T::Fingerprint, "fileUnknownPrint3", "UNKNOWN_PRINT_3", "e_corvel_add_manuscript_prints_varga" },
        { 14, T::Fingerprint, "fileUnknownPrint4", "UNKNOWN_PRINT_4" },
        { 15, T::Fingerprint, "fileUnknownPrint5", "UNKNOWN_PRINT_5" },
        { 16, T::Fingerprint, "fileUnknownPrint6", "UNKNOWN_PRINT_6" },
        { 17, T::Fingerprint, "fileLSR1Print", "UNKNOWN_PRINT_7" },
        { 18, T::Fingerprint, "fileIlsasLSRPrint", "ILSAS_FINGERPRINT_LSR", "e_corvel_add_fingerprint_lsr_unknown" },
        { 19, T::Image, "fileMap", "MAP", "e_corvel_add_map" },
        { 20, T::Image, "fileParchment1", "PARCHMENT_1", "e_corvel_add_parch1" },
        { 21, T::Image, "fileParchment2", "PARCHMENT_2", "e_corvel_add_parch2" },
        { 22, T::Image, "fileMarivelPostcard", "MARIVEL_POSTCARD", "e_corvel_add_postcard_1" },
        { 23, T::Image, "fileVeldrinPostcard1", "VELDRIN_POSTCARD_TEMP", "e_corvel_add_postcard_2" },
        { 24, T::Image, "fileVeldrinPostcard2", "VELDRIN_POSTCARD_NO_TEMP", "e_corvel_add_postcard_3" },
        { 25, T::Image, "fileHermeticSymbols", "HERM_SYMBOLS", "e_corvel_add_hermetical_symbols_from_varenne" },
        { 26, T::Image, "fileSUMNote", "I_AM_WORDS", "e_corvel_add_sum_note" },
        { 27, T::Audio, "fileAubricTape", "AUBRIC_TAPE", "e_corvel_add_tape_aubric" },
        { 28, T::Audio, "fileVargaTape", "VARGA_TAPE", "e_corvel_add_tape_varga" },
        { 29, T::Text, "fileArcadiaText" },
        { 30, T::Text, "fileTempleOfAldemarText" },
        { 31, T::Image, "fileHermeticSymbols" },
        { 32, T::License, "fileVargaLicense", "VARGAS_LICENSE", "e_corvel_add_license_varga" },
        { 33, T::License, "fileTomasLicense", "TOMASS_LICENSE", "e_corvel_add_license_tomas" },
        { 34, T::License, "fileLadyAshcombeLicense", "ASHCOMBES_LICENSE", "e_corvel_add_license_ashcombe" },
        { 35, T::License, "fileTulleyLicense", "TULLEYS_LICENSE", "e_corvel_add_license_tulley" },
        { 36, T::License, "filePenrodLicense", "PENROD_LICENSE", "e_corvel_add_license_penrod" },
        { 37, T::Shape, "triangle" },
        { 38, T::Shape, "circle" },
        { 39, T::Shape, "rectangle" },
        { 40, T::Shape, "hexagram" },
    };
}

void CorvelFiles::AddFile(size_t id)
{
    // An id beyond the catalogue is ignored. Passing this test also means that the id fits the
    // 32-bit cast below.
    if(id >= mAllFiles.size())
    {
        return;
    }
    const CorvelFile& file = mAllFiles[id];
    const int32_t fileId = static_cast<int32_t>(id);
    for(CorvelDirectory& dir : mDirectories)
    {
        if(dir.type != file.type)
        {
            continue;
        }
        // A file already held is skipped before the score call below, so its presence in the
        // directory is what stops a second award: adding file 19 twice raises e_corvel_add_map
        // once.
        if(std::find(dir.fileIds.begin(), dir.fileIds.end(), fileId) != dir.fileIds.end())
        {
            continue;
        }
        dir.fileIds.push_back(fileId);
        // Sorting makes the list follow the catalogue, not the order of collecting: adding 21 and
        // then 19 gives 19, 21.
        std::sort(dir.fileIds.begin(), dir.fileIds.end());
        if(!file.scoreName.empty())
        {
            gGameProgress.ChangeScore(file.scoreName);
        }
    }
}

// Looks through every directory instead of the one for the file's type, so it needs no catalogue
// record and also finds a loaded id that has none.
bool CorvelFiles::HasFile(size_t id) const
{
    // A loaded directory may hold any 32-bit id, so compare in that width.
    if(id > static_cast<size_t>(INT32_MAX))
    {
        // Without this test the cast below could wrap: on a 64-bit build 4294967295 would become
        // -1 and could match a negative id from a save.
        return false;
    }
    const int32_t fileId = static_cast<int32_t>(id);
    for(const CorvelDirectory& dir : mDirectories)
    {
        if(std::find(dir.fileIds.begin(), dir.fileIds.end(), fileId) != dir.fileIds.end())
        {
            return true;
        }
    }
    return false;
}

// Turns the name into the first matching record and leaves the answer to the id version. Two
// records are named fileHermeticSymbols, 25 and 31, so holding only 31 gives false for that name.
// An unknown name gives false as well.
bool CorvelFiles::HasFile(const std::string& name) const
{
    StringUtil::CaseInsensitiveCompare equal;
    for(const CorvelFile& file : mAllFiles)
    {
        if(equal(file.name, name))
        {
            // The first record of the name decides, held or not.
            return HasFile(static_cast<size_t>(file.id));
        }
    }
    return false;
}

CorvelFile* CorvelFiles::GetFile(size_t id)
{
    for(CorvelFile& file : mAllFiles)
    {
        // The default id -1 would become 4294967295 after the cast and match a caller's equally
        // large id; the second test keeps such a record out.
        if(static_cast<size_t>(static_cast<uint32_t>(file.id)) == id && file.id >= 0)
        {
            return &file;
        }
    }
    return nullptr;
}

// The first directory of the type settles the answer. Without any directory of that type, as
// before BuildCatalogue has run, the result is false.
bool CorvelFiles::HasFileOfType(CorvelFileType type) const
{
    for(const CorvelDirectory& dir : mDirectories)
    {
        if(dir.type == type)
        {
            return !dir.fileIds.empty();
        }
    }
    return false;
}

void CorvelFiles::OnPersist(PersistState& ps)
{
    // The store exists only in binary saves.
    if(ps.GetBinaryReader() == nullptr && ps.GetBinaryWriter() == nullptr)
    {
        return;
    }
    if(ps.IsSaving())
    {
        // The loading branch below takes the two lists in this same order, so a change here needs
        // the same change there.
        ps.Xfer("mAllFiles", mAllFiles, false);
        ps.Xfer("mDirectories", mDirectories, false);
        return;
    }

    // Everything is read into temporaries first: a damaged save fails the load and leaves
    // the store as it was.
    std::vector<CorvelFile> savedFiles;
    ps.Xfer("mAllFiles", savedFiles, false);
    std::vector<CorvelDirectory> savedDirectories;
    ps.Xfer("mDirectories", savedDirectories, false);
    // One test after both reads covers them together. Past it nothing more is read, so the flags
    // and the directories change as a pair or not at all.
    if(!ps.GetBinaryReader()->OK())
    {
        return;
    }

    // Only the analysed flag comes from the save; the catalogue stays as built.
    for(const CorvelFile& saved : savedFiles)
    {
        // Records are matched by id, not by position, so a saved list of another length or order
        // still reaches the right files. Saved ids without a record are passed over, and records
        // the save lacks keep their present flag.
        for(CorvelFile& file : mAllFiles)
        {
            if(file.id == saved.id)
            {
                file.hasBeenAnalyzed = saved.hasBeenAnalyzed;
                break;
            }
        }
    }
    // The saved directories replace the current ones outright, so files added since that save are
    // gone. AddFile isn't involved, so loading raises no score events.
    mDirectories = std::move(savedDirectories);
}

void CorvelFiles::Show(std::function<void(CorvelFile*)> onChosen)
{
    // The flag is set on the first opening as Nadia whether or not any file is held, so the
    // empty-list line can play on that opening alone. Openings as another character leave the flag
    // unset and don't use up the chance.
    if(!gGameProgress.GetFlag("PlayedEmptyFilelistDialog") &&
       StringUtil::EqualsIgnoreCase(Scene::GetEgoName(), "Nadia"))
    {
        // With no directories at all, all_of is true too and the store counts as empty.
        const bool empty = std::all_of(mDirectories.begin(), mDirectories.end(),
                                       [](const CorvelDirectory& dir) { return dir.fileIds.empty(); });
        if(empty)
        {
            gActionManager.ExecuteDialogueAction("026Y22Z291", 1, nullptr);
        }
        gGameProgress.mGameFlags.Set("PlayedEmptyFilelistDialog");
    }
    mFileListWindow.Show(mAllFiles, mDirectories, std::move(onChosen));
}

// Passes on the same lists as Show; the window's own isShapeList flag makes the difference in what
// appears.
void CorvelFiles::ShowShapes(std::function<void(CorvelFile*)> onChosen)
{
    mShapeListWindow.Show(mAllFiles, mDirectories, std::move(onChosen));
}

void CorvelFiles::ShowCustom(const std::string& title, const std::vector<std::string>& choices,
                             std::function<void(size_t)> onChosen)
{
    mCustomListWindow.Show(title, choices, std::move(onChosen));
}

void CorvelFiles::HideAllFileWindows()
{
    // Each window's own state counts: the desk may already be hidden when it closes them,
    // and a window left switched on would show again with the desk.
    for(FileListWindow* window : { &mFileListWindow, &mShapeListWindow, &mCustomListWindow })
    {
        // The root is null until the window's Init has run, so a call before that does nothing.
        if(window->root != nullptr && window->root->GetState() == Actor::State::Enabled)
        {
            window->root->SetActive(false);
        }
    }
}

Actor* CorvelFiles::GetShowingFileWindow() const
{
    for(const FileListWindow* window : { &mFileListWindow, &mShapeListWindow, &mCustomListWindow })
    {
        // IsActive is asked here, not the window's own state as in HideAllFileWindows, so a window
        // still switched on under a hidden desk isn't reported as showing.
        if(window->root != nullptr && window->root->IsActive())
        {
            return window->root;
        }
    }
    return nullptr;
}

// Has to run before either Show, which use root, title and scrollRect without testing them. No
// entries are made here; the pool fills as lists need them.
void CorvelFiles::FileListWindow::Init(Actor* parent, bool shapeList)
{
    isShapeList = shapeList;

    UICanvas* canvas = UI::CreateCanvas("CorvelFiles", parent, 2, Color32::Clear);
    root = canvas->GetOwner();
    // The box's centre takes the pointer, so clicks inside the window never reach the screen below.
    UINineSlice* box = root->AddComponent<UINineSlice>(CorvelUtil::GetGrayBoxParams(Color32::Black));
    box->GetCenter()->SetReceivesInput(true);
    RectTransform* rootRect = canvas->GetRectTransform();
    rootRect->SetAnchor(AnchorPreset::TopLeft, true);
    rootRect->SetAnchoredPosition(kWindowPosition);
    rootRect->SetSizeDelta(154.0f, 350.0f);

    // The callback copies the actor pointer instead of capturing this, so it does not depend on
    // where the FileListWindow object is stored.
    Actor* window = root;
    CorvelUtil::CreateCloseWindowButton(root, [window]() { window->SetActive(false); });

    UIImage* divider = UI::CreateWidgetActor<UIImage>("Divider", root);
    divider->SetTexture(gAssetManager.LoadTexture("S_BOX_TOP.BMP", AssetScope::Global), true);
    divider->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    divider->GetRectTransform()->SetAnchoredPosition(0.0f, -20.0f);
    divider->GetRectTransform()->SetSizeDeltaX(0.0f);

    title = UI::CreateWidgetActor<UILabel>("Title", root);
    title->SetFont(gAssetManager.LoadFont("CVL_TEXT_18.FON", AssetScope::Global));
    // Stays as set here for the file and shapes windows; the custom Show writes its own title at
    // each opening.
    title->SetText(CorvelUtil::GetAnalyzeLocalizer().GetText(isShapeList ? "ShapeList" : "FileList"));
    title->SetHorizontalAlignment(HorizontalAlignment::Center);
    title->SetVerticalAlignment(VerticalAlignment::Top);
    title->GetRectTransform()->SetAnchor(AnchorPreset::TopStretch, true);
    title->GetRectTransform()->SetAnchoredPosition(0.0f, -2.0f);
    title->GetRectTransform()->SetSizeDelta(0.0f, 20.0f);

    UICanvas* scrollCanvas = UI::CreateCanvas("ScrollCanvas", root, 3, Color32::Clear);
    // The mask cuts off entries scrolled outside this canvas. It begins one unit below the divider
    // at -20 and ends at 21 + 328 = 349 of the window's 350, so entries never run over the title
    // or the lower edge.
    scrollCanvas->SetMasked(true);
    scrollCanvas->GetRectTransform()->SetAnchor(AnchorPreset::TopLeft, true);
    scrollCanvas->GetRectTransform()->SetAnchoredPosition(0.0f, -21.0f);
    scrollCanvas->GetRectTransform()->SetSizeDelta(153.0f, 328.0f);

    scrollRect = new UIScrollRect(scrollCanvas->GetOwner());
    RectTransform* scrollRectTransform = static_cast<RectTransform*>(scrollRect->GetTransform());
    scrollRectTransform->SetAnchor(AnchorPreset::CenterStretch, true);
    scrollRectTransform->SetSizeDelta(0.0f, 0.0f);

    root->SetActive(false);
}

// The returned pointer leads into the buttons vector, and a later call that grows the pool can
// move its elements. Finish with one entry before asking for the next.
CorvelFiles::FileListButton* CorvelFiles::FileListWindow::GetFileListButton()
{
    // Entries are kept from one opening to the next, so a new actor is made only for a list longer
    // than any before: with three pooled entries, the fourth request adds one at index 3.
    if(usedButtonCount >= buttons.size())
    {
        Actor* actor = new Actor(TransformType::RectTransform);
        actor->GetTransform()->SetParent(scrollRect->GetTransform());
        FileListButton entry;
        entry.label = actor->AddComponent<UILabel>();
        RectTransform* rect = entry.label->GetRectTransform();
        // Pivot and anchor are both the top-left corner, which is what lets the callers place
        // entries with falling y values from the top of the scroll area.
        rect->SetPivot(0.0f, 1.0f);
        rect->SetAnchor(Vector2(0.0f, 1.0f));
        rect->SetSizeDelta(128.0f, 16.0f);
        entry.label->SetHorizontalAlignment(HorizontalAlignment::Left);
        entry.label->SetVerticalAlignment(VerticalAlignment::Center);
        entry.button = actor->AddComponent<UIButton>();
        buttons.push_back(entry);
    }
    // Until the increment below, usedButtonCount is the index of the next free entry. Both
    // components are switched on because Open switched them off for the whole pool.
    FileListButton* entry = &buttons[usedButtonCount];
    entry->button->SetEnabled(true);
    entry->label->SetEnabled(true);
    ++usedButtonCount;
    return entry;
}

void CorvelFiles::FileListWindow::Open()
{
    static_cast<RectTransform*>(root->GetTransform())->SetAnchoredPosition(kWindowPosition);
    root->SetActive(true);
    // Switching everything off hides the rest of a longer earlier list: after ten entries, a list
    // of four leaves six of them off. The count then goes back to 0 so that the entries are handed
    // out from the first again.
    for(FileListButton& entry : buttons)
    {
        entry.button->SetEnabled(false);
        entry.label->SetEnabled(false);
    }
    usedButtonCount = 0;
}

// Text, picture and press callback are left to the caller. A reused entry keeps those of its last
// use until they are set again.
CorvelFiles::FileListButton* CorvelFiles::FileListWindow::AddEntry(const Vector2& position, Font* font)
{
    FileListButton* entry = GetFileListButton();
    entry->label->GetRectTransform()->SetAnchoredPosition(position);
    entry->label->SetFont(font);
    return entry;
}

void CorvelFiles::FileListWindow::Show(std::vector<CorvelFile>& files, const std::vector<CorvelDirectory>& dirs,
                                       std::function<void(CorvelFile*)> onChosen)
{
    Open();
    // The window keeps its scroll position while hidden, so it is reset for each new list.
    scrollRect->SetNormalizedScrollValue(0.0f);

    Font* headingFont = gAssetManager.LoadFont("CVL_TEXT_14_UL.FON", AssetScope::Global);
    Font* entryFont = gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global);
    Actor* window = root;
    // With only file 19 held and the directories as built, the image heading lies at -8, the file
    // at -24 and the audio heading at -40.
    Vector2 cursor = kFirstFileEntry;
    for(const CorvelDirectory& dir : dirs)
    {
        const bool shapes = dir.type == CorvelFileType::Shape;
        // The shapes window takes the Shape directory alone and the file window takes all the
        // others, so a held shape never appears among the files.
        if(shapes != isShapeList)
        {
            continue;
        }
        if(!isShapeList)
        {
            // Every directory has its heading, held files or not; pressing it does nothing.
            FileListButton* heading = AddEntry(cursor, headingFont);
            heading->label->SetText("-" + CorvelUtil::GetMainScreenLocalizer().GetText(dir.name));
            // This pooled entry may have been a file at the last opening and would still carry
            // that file's callback.
            heading->button->SetPressCallback(nullptr);
            cursor.y -= kEntryHeight;
        }
        for(int32_t id : dir.fileIds)
        {
            // A loaded directory can hold an id with no record. Such an id is skipped before an
            // entry is taken, so it leaves no gap in the list.
            auto found = std::find_if(files.begin(), files.end(), [id](const CorvelFile& file) { return file.id == id; });
            if(found == files.end())
            {
                continue;
            }
            // The callback keeps this pointer after Show returns, so the caller's vector must
            // outlive the list and must not be resized meanwhile.
            CorvelFile* file = &*found;
            FileListButton* entry = AddEntry(cursor, entryFont);
            // The window is hidden before the call, so onChosen may open this or another window
            // without having it closed again. Each entry holds its own copy of onChosen.
            entry->button->SetPressCallback([window, file, onChosen](UIButton*) {
                window->SetActive(false);
                if(onChosen)
                {
                    onChosen(file);
                }
            });
            if(isShapeList)
            {
                // The button takes the picture's size; a missing picture leaves a text line's gap.
                Texture* picture = gAssetManager.LoadTexture(file->name, AssetScope::Global);
                entry->button->SetUpTexture(picture, Color32::White);
                cursor.y -= picture != nullptr ? static_cast<float>(picture->GetHeight()) : kEntryHeight;
            }
            else
            {
                // The text keys count from 1 while ids count from 0: file 0 reads ScanItem1 and
                // file 36 reads ScanItem37.
                entry->label->SetText("  " + CorvelUtil::GetAddDataLocalizer().GetText("ScanItem" + std::to_string(id + 1)));
                cursor.y -= kEntryHeight;
            }
        }
    }
}

void CorvelFiles::FileListWindow::Show(const std::string& titleText, const std::vector<std::string>& choices,
                                       std::function<void(size_t)> onChosen)
{
    Open();
    title->SetText(titleText);

    Font* entryFont = gAssetManager.LoadFont("CVL_TEXT_14.FON", AssetScope::Global);
    Actor* window = root;
    // There are no headings here, so choice i lies at -28 - 16 * i, the third at -60. An empty
    // list of choices opens the window with its title alone.
    Vector2 cursor = kFirstCustomEntry;
    for(size_t i = 0; i < choices.size(); ++i)
    {
        FileListButton* entry = AddEntry(cursor, entryFont);
        entry->label->SetText(choices[i]);
        // The index is captured by value, so each entry reports its own position, and two choices
        // with the same text can still be told apart.
        entry->button->SetPressCallback([window, i, onChosen](UIButton*) {
            window->SetActive(false);
            if(onChosen)
            {
                onChosen(i);
            }
        });
        cursor.y -= kEntryHeight;
    }
}
