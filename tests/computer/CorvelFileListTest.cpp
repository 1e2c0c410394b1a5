/*
 * Checks the three list windows that CorvelFiles builds under a desk actor: held files by
 * directory, held shapes as pictures, and texts given by the caller. Tests fill the store with
 * AddFile or a hand-made save block, show a window, then read back the entries that showing used
 * and press them. A press hides its window and reports the choice through the callback passed to
 * the show call. Entries are pooled per window, so the used count, not the pool's size, says what
 * is on display.
 */
#include <string>
#include <vector>

#include "CorvelFiles.h"
#include "CorvelTestSupport.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "PersistState.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UICanvas.h"
#include "UILabel.h"
#include "UINineSlice.h"
#include "UIScrollRect.h"

namespace
{
    class CorvelFileListTest : public CorvelTest
    {
    protected:
        void WriteExtraAssets() override
        {
            WriteTexture("S_BKGND.BMP", 640, 480, Color32(20, 40, 60));
            // Named as the catalogue names the shapes.
            WriteTexture("triangle.BMP", 20, 12, Color32(255, 0, 0));
            WriteTexture("circle.BMP", 16, 16, Color32(0, 255, 0));
            // The pictures differ in height so that a layout using a fixed row height, or the
            // wrong picture's height, gives positions the shapes test rejects.
            WriteTexture("hexagram.BMP", 24, 30, Color32(0, 0, 255));
        }

        void SetUp() override
        {
            CorvelTest::SetUp();
            // The empty-store remark depends on this name. It is set through a static call and not
            // held by the fixture, so TearDown has to clear it for the tests that follow.
            SceneTestAccess::SetEgoName("Nadia");
            mDesk = new Actor("Desk", TransformType::RectTransform);
            mDesk->AddComponent<UICanvas>(0);
            mFiles.Init(mDesk);
        }

        void TearDown() override
        {
            SceneTestAccess::SetEgoName("");
            CorvelTest::TearDown();
        }

        // The entries the latest showing handed out, in order.
        static std::vector<const CorvelFiles::FileListButton*> Used(const CorvelFiles::FileListWindow& window)
        {
            // The pointers reach into the window's pool, so take the list again after another
            // showing: the pool may have grown and the used count may have changed.
            std::vector<const CorvelFiles::FileListButton*> used;
            for(size_t i = 0; i < window.usedButtonCount; ++i)
            {
                used.push_back(&window.buttons[i]);
            }
            return used;
        }

        static Vector2 At(const CorvelFiles::FileListButton* entry)
        {
            // The label gives the position even for picture entries, whose label text is empty.
            return entry->label->GetRectTransform()->GetAnchoredPosition();
        }

        // Opens the file window, returning the dialogues started meanwhile.
        std::vector<std::string> OpenFiles()
        {
            // The Actions stream must reach stdout before the capture begins, because the started
            // dialogues are read from the captured log text.
            LogStreamsToStdout logs({ "Actions" });
            StdoutCapture capture;
            mFiles.Show([this](CorvelFile* file) { mChosen.push_back(file); });
            return StartedDialogueIds(capture.Stop());
        }

        Actor* mDesk = nullptr;
        CorvelFiles mFiles;
        std::vector<CorvelFile*> mChosen;
    };
}

TEST_F(CorvelFileListTest, InitBuildsThreeHiddenWindowsUnderTheFilesActor)
{
    Actor* files = mFiles.GetRoot();
    EXPECT_EQ(files->GetName(), "Files");
    EXPECT_EQ(files->GetTransform()->GetParent(), mDesk->GetTransform());
    EXPECT_EQ(static_cast<RectTransform*>(files->GetTransform())->GetSizeDelta(), Vector2(640, 480));
    EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);

    // The three arrays run in parallel: index 1 is the shape window, and the custom window shares
    // the file window's title until a caller gives its own.
    const CorvelFiles::FileListWindow* windows[] = { &mFiles.GetFileListWindow(), &mFiles.GetShapeListWindow(),
                                                     &mFiles.GetCustomListWindow() };
    const bool shapeLists[] = { false, true, false };
    const char* titles[] = { "FileList", "ShapeList", "FileList" };
    for(int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const CorvelFiles::FileListWindow& window = *windows[i];
        EXPECT_EQ(window.isShapeList, shapeLists[i]);
        ASSERT_NE(window.root, nullptr);
        EXPECT_EQ(window.root->GetName(), "CorvelFiles");
        EXPECT_EQ(window.root->GetTransform()->GetParent(), files->GetTransform());
        EXPECT_EQ(window.root->GetState(), Actor::State::Disabled);
        UICanvas* canvas = window.root->GetComponent<UICanvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->GetDrawOrder(), 2);
        EXPECT_EQ(canvas->GetRectTransform()->GetAnchoredPosition(), Vector2(40, -66));
        EXPECT_EQ(canvas->GetRectTransform()->GetSizeDelta(), Vector2(154, 350));
        UINineSlice* box = window.root->GetComponent<UINineSlice>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->GetCenter()->GetReceivesInput());
        // The texts come from the analyze section of the table; keys it lacks show as themselves.
        EXPECT_EQ(window.title->GetText(), titles[i]);
        EXPECT_EQ(window.title->GetFont(), LoadFont("CVL_TEXT_18.FON"));
        Actor* scrollCanvas = window.scrollRect->GetTransform()->GetParent()->GetOwner();
        EXPECT_EQ(scrollCanvas->GetName(), "ScrollCanvas");
        // The scrolled content has its own canvas, one above the window's draw order of 2, and its
        // mask cuts off rows that scroll out of view.
        EXPECT_EQ(scrollCanvas->GetComponent<UICanvas>()->GetDrawOrder(), 3);
        EXPECT_TRUE(scrollCanvas->GetComponent<UICanvas>()->IsMasked());
        // Init makes no entries; the pool is filled by the first showing that needs them.
        EXPECT_TRUE(window.buttons.empty());
    }
}

TEST_F(CorvelFileListTest, FileWindowListsHeldFilesUnderTheirDirectories)
{
    // The ids go in out of order, yet 19 is listed before 22, so rows do not follow the order of
    // adding. Id 38 is held as well but gets no row in this window.
    mFiles.AddFile(22);
    mFiles.AddFile(19);
    mFiles.AddFile(0);
    mFiles.AddFile(38);
    // The first opening with files held plays nothing, but never will later.
    EXPECT_TRUE(OpenFiles().empty());
    EXPECT_TRUE(gGameProgress.GetFlag("PlayedEmptyFilelistDialog"));
    EXPECT_EQ(mFiles.GetShowingFileWindow(), mFiles.GetFileListWindow().root);

    struct Row { const char* text; float y; const char* font; };
    // Rows are 16 apart from -8 down, so row i stands at -8 - 16 * i and the eighth at -120. A
    // directory with no files keeps its heading, as AudioDir and TextDir show.
    const Row rows[] = {
        { "-ImageDir", -8, "CVL_TEXT_14_UL" }, { "  ScanItem20", -24, "CVL_TEXT_14" }, { "  ScanItem23", -40, "CVL_TEXT_14" },
        { "-AudioDir", -56, "CVL_TEXT_14_UL" }, { "-TextDir", -72, "CVL_TEXT_14_UL" },
        { "-FingerDir", -88, "CVL_TEXT_14_UL" }, { "  Fingerprint", -104, "CVL_TEXT_14" },
        { "-LicenseDir", -120, "CVL_TEXT_14_UL" },
    };
    const auto used = Used(mFiles.GetFileListWindow());
    ASSERT_EQ(used.size(), std::size(rows));
    for(size_t i = 0; i < used.size(); ++i)
    {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(used[i]->label->GetText(), rows[i].text);
        EXPECT_EQ(At(used[i]), Vector2(10, rows[i].y));
        EXPECT_EQ(used[i]->label->GetFont(), LoadFont(std::string(rows[i].font) + ".FON"));
        EXPECT_EQ(used[i]->button->GetDefaultTexture(), nullptr);
    }

    // A heading does nothing; a file hides the window and hands over its catalogue record.
    used[0]->button->Press();
    EXPECT_NE(mFiles.GetShowingFileWindow(), nullptr);
    EXPECT_TRUE(mChosen.empty());
    // Entry 2 is the row of ScanItem23, which is id 22; headings count as entries too.
    used[2]->button->Press();
    EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);
    ASSERT_EQ(mChosen.size(), 1u);
    EXPECT_EQ(mChosen[0], mFiles.GetFile(22));
}

TEST_F(CorvelFileListTest, NadiasFirstLookAtAnEmptyStoreIsRemarkedOnOnce)
{
    // Another name gets neither the dialogue nor the flag, so the remark is still available when
    // the name changes.
    SceneTestAccess::SetEgoName("Rowan");
    EXPECT_TRUE(OpenFiles().empty());
    EXPECT_FALSE(gGameProgress.GetFlag("PlayedEmptyFilelistDialog"));

    // The capitals differ from the spelling in SetUp on purpose: the name has to match whatever
    // its case.
    SceneTestAccess::SetEgoName("NADIA");
    EXPECT_EQ(OpenFiles(), std::vector<std::string>{ "026Y22Z291" });
    EXPECT_TRUE(gGameProgress.GetFlag("PlayedEmptyFilelistDialog"));
    // The window shows at once, with the five headings and no file.
    const auto used = Used(mFiles.GetFileListWindow());
    ASSERT_EQ(used.size(), 5u);
    EXPECT_EQ(used[4]->label->GetText(), "-LicenseDir");
    EXPECT_EQ(At(used[4]), Vector2(10, -72));
    // The store is still empty here, so only the flag set by the showing before keeps the dialogue
    // from playing again.
    EXPECT_TRUE(OpenFiles().empty());
}

TEST_F(CorvelFileListTest, UnknownIdsAreSkippedWithoutAGap)
{
    // A save can bring directories with ids the catalogue lacks.
    std::vector<uint8_t> block;
    // Both helpers append the lowest byte first: put32(8) gives 8, 0, 0, 0.
    auto put64 = [&block](uint64_t v) { for(int i = 0; i < 8; ++i) { block.push_back(static_cast<uint8_t>(v >> (8 * i))); } };
    auto put32 = [&block](uint32_t v) { for(int i = 0; i < 4; ++i) { block.push_back(static_cast<uint8_t>(v >> (8 * i))); } };
    put64(0);
    put64(1);
    // The length comes before the characters and must match them, 8 for ImageDir; likewise the 3
    // below counts the ids that follow. A wrong count would shift every later read.
    put32(8);
    block.insert(block.end(), { 'I', 'm', 'a', 'g', 'e', 'D', 'i', 'r' });
    put32(0);
    put64(3);
    for(uint32_t id : { 19u, 77u, 20u })
    {
        put32(id);
    }
    const std::filesystem::path path = mFolder.Dir().Write("dirs.sav", block.data(), block.size());
    {
        PersistState ps(path.string().c_str(), PersistFormat::Binary, PersistMode::Load);
        mFiles.OnPersist(ps);
        // Stops the test at a block that was not read properly, before the row checks could fail
        // for a less obvious reason.
        ASSERT_TRUE(ps.GetBinaryReader()->OK());
    }
    // The unknown id stays in the store; only the listing leaves it out.
    EXPECT_TRUE(mFiles.HasFile(77));
    OpenFiles();
    const auto used = Used(mFiles.GetFileListWindow());
    // One heading and two files. The other four headings are gone, so the directories come from
    // the loaded block. Id 20 takes the place right after 19, at -8 - 2 * 16 = -40, with no empty
    // row for 77.
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(used[1]->label->GetText(), "  ScanItem20");
    EXPECT_EQ(used[2]->label->GetText(), "  ScanItem21");
    EXPECT_EQ(At(used[2]), Vector2(10, -40));
}

TEST_F(CorvelFileListTest, ShapesWindowShowsHeldShapesAsPictures)
{
    CorvelFile* chosen = nullptr;
    mFiles.ShowShapes([&chosen](CorvelFile* file) { chosen = file; });
    EXPECT_EQ(mFiles.GetShowingFileWindow(), mFiles.GetShapeListWindow().root);
    // With no shapes held the window still opens, just without entries.
    EXPECT_TRUE(Used(mFiles.GetShapeListWindow()).empty());

    // Id 19 is a file but no shape, so it is left out, and 37 comes before 40 although it was
    // added later.
    mFiles.AddFile(40);
    mFiles.AddFile(19);
    mFiles.AddFile(37);
    mFiles.ShowShapes([&chosen](CorvelFile* file) { chosen = file; });
    const auto used = Used(mFiles.GetShapeListWindow());
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0]->button->GetDefaultTexture(), gAssetManager.LoadTexture("triangle", AssetScope::Global));
    EXPECT_EQ(At(used[0]), Vector2(10, -8));
    // Each next entry is lower by the previous picture's height.
    EXPECT_EQ(used[1]->button->GetDefaultTexture(), gAssetManager.LoadTexture("hexagram", AssetScope::Global));
    // The triangle is 12 high, so the second entry stands at -8 - 12 = -20.
    EXPECT_EQ(At(used[1]), Vector2(10, -20));
    EXPECT_EQ(used[1]->label->GetText(), "");
    used[1]->button->Press();
    EXPECT_EQ(chosen, mFiles.GetFile(40));
    EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);
}

TEST_F(CorvelFileListTest, CustomWindowListsTheCallersTexts)
{
    std::vector<size_t> chosen;
    // This callback receives the index of the chosen text, not a file record.
    mFiles.ShowCustom("Grids", { "two", "three", "four" }, [&chosen](size_t i) { chosen.push_back(i); });
    const CorvelFiles::FileListWindow& window = mFiles.GetCustomListWindow();
    EXPECT_EQ(window.title->GetText(), "Grids");
    auto used = Used(window);
    ASSERT_EQ(used.size(), 3u);
    // The first row is at -28, 20 lower than in the other two windows, and the rows again step by
    // 16.
    const float ys[] = { -28, -44, -60 };
    for(size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(At(used[i]), Vector2(10, ys[i]));
    }
    EXPECT_EQ(used[2]->label->GetText(), "four");
    used[1]->button->Press();
    EXPECT_EQ(chosen, std::vector<size_t>{ 1 });
    EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);

    // Fewer entries the second time: the leftovers are switched off, the pool stays.
    mFiles.ShowCustom("One", { "only" }, nullptr);
    used = Used(window);
    ASSERT_EQ(used.size(), 1u);
    // The pool still holds the three entries of the first showing though only one is used, so
    // reading the pool directly would count stale ones.
    ASSERT_EQ(window.buttons.size(), 3u);
    EXPECT_TRUE(window.buttons[0].label->IsEnabled());
    EXPECT_FALSE(window.buttons[1].label->IsEnabled());
    EXPECT_FALSE(window.buttons[2].button->IsEnabled());
    // An empty callback only hides.
    used[0]->button->Press();
    EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);
    EXPECT_EQ(chosen.size(), 1u);

    // No choices: only the title.
    mFiles.ShowCustom("None", {}, nullptr);
    EXPECT_TRUE(Used(window).empty());
}

TEST_F(CorvelFileListTest, TheCloseButtonAndHideAllReportNothing)
{
    mFiles.AddFile(19);
    OpenFiles();
    mFiles.ShowShapes(nullptr);
    mFiles.ShowCustom("c", { "x" }, nullptr);
    // All three windows are open at once, and the getter returns the file window ahead of the
    // others.
    EXPECT_EQ(mFiles.GetShowingFileWindow(), mFiles.GetFileListWindow().root);

    Actor* close = nullptr;
    for(Transform* child : mFiles.GetFileListWindow().root->GetTransform()->GetChildren())
    {
        if(child->GetOwner()->GetName() == "CloseButton")
        {
            close = child->GetOwner();
        }
    }
    ASSERT_NE(close, nullptr);
    close->GetComponent<UIButton>()->Press();
    EXPECT_TRUE(mChosen.empty());
    // Closing one window leaves the others open, so the getter now falls through to the shape
    // window.
    EXPECT_EQ(mFiles.GetShowingFileWindow(), mFiles.GetShapeListWindow().root);

    mFiles.HideAllFileWindows();
    EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);

    // Windows closed while the desk is hidden stay closed when it shows again.
    mFiles.ShowCustom("c", { "x" }, nullptr);
    mDesk->SetActive(false);
    // The desk is inactive here, so a hide that skipped windows not currently visible through
    // their parent would let this one reappear with the desk.
    mFiles.HideAllFileWindows();
    mDesk->SetActive(true);
    EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);
}
