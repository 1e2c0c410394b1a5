/*
 * Checks the analyze screen as a state machine. Showing a new file puts it in PreAnalyze with a
 * preview, the analyze button moves it on to the state that suits the file, and a file once
 * analyzed goes straight to that state when it is shown again. The tests mostly call the screen's
 * handlers directly and then read its state, windows, menus and popup. The save tests pass the
 * state, both map views and the file id through PersistState and load them into the same screen,
 * where entries from old or damaged saves are replaced. The last test reaches the screen through
 * the desk's buttons.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AnalyzeTestSupport.h"
#include "CorvelButton.h"
#include "CorvelFakeInputPopup.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "Texture.h"
#include "UIButton.h"
#include "UIImage.h"

namespace
{
    using State = CorvelAnalyze::State;

    // Adds a save round trip to the shared fixture. Loading goes into the screen that was saved,
    // so a test that needs proof of restoring has to change the screen in between, which this
    // helper does not do; it suits tests where the load itself changes the data.
    class CorvelAnalyzeTest : public AnalyzeTest
    {
    protected:
        // Saves the screen with the given version, then loads it back into the same screen.
        void SaveAndLoad(int32_t version)
        {
            TempDir dir;
            const std::string path = (dir.Path() / "analyze.sav").string();
            {
                // The inner block destroys the saving PersistState before the same path is opened
                // for loading, so two objects never hold the file at once.
                PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
                ps.SetSaveVersion(version);
                mAnalyze.OnPersist(ps);
            }
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
            // The version has to be set again for the load, because the screen's data does not
            // carry it: the byte count in StateAndFileSurviveASave leaves no room for one. A
            // different number here would take the load down another repair path than the one
            // under test.
            ps.SetSaveVersion(version);
            mAnalyze.OnPersist(ps);
            EXPECT_TRUE(ps.GetBinaryReader()->OK());
        }
    };

    // With no file chosen, only the file menu is usable and the analyze button is off; the other
    // menus and the button come on as files are shown and analyzed. The popups already exist at
    // this point and are merely inactive, so later tests can reach them without opening them
    // first.
    TEST_F(CorvelAnalyzeTest, InitLeavesTheScreenHiddenWithNothingOpen)
    {
        EXPECT_EQ(mAnalyze.GetWindow()->GetName(), "Analyze");
        EXPECT_FALSE(mAnalyze.GetWindow()->IsActive());
        EXPECT_EQ(mAnalyze.GetState(), State::None);
        EXPECT_EQ(mAnalyze.GetAnalyzeFileId(), -1);
        // A fatal check, because the lines below index entries 0 to 3 and would read past the end
        // of a shorter list.
        ASSERT_EQ(mAnalyze.GetMenuBar().GetDropdowns().size(), 4u);
        EXPECT_TRUE(IsDropdownEnabled(mAnalyze, 0));
        EXPECT_FALSE(IsDropdownEnabled(mAnalyze, 1));
        EXPECT_FALSE(IsDropdownEnabled(mAnalyze, 2));
        EXPECT_FALSE(IsDropdownEnabled(mAnalyze, 3));
        // One file entry; four text, five graphic and four map entries.
        const std::vector<CorvelMenuBar::Dropdown>& menus = mAnalyze.GetMenuBar().GetDropdowns();
        EXPECT_EQ(menus[0].choices.size(), 1u);
        EXPECT_EQ(menus[1].choices.size(), 4u);
        EXPECT_EQ(menus[2].choices.size(), 5u);
        EXPECT_EQ(menus[3].choices.size(), 4u);
        EXPECT_EQ(menus[2].choices[3]->GetLabel()->GetText(), "Use");
        EXPECT_EQ(menus[3].choices[2]->GetLabel()->GetText(), "Grid");

        CorvelButton* analyze = mAnalyze.GetAnalyzeButton();
        EXPECT_EQ(analyze->GetName(), "AnalyzeButton");
        EXPECT_FALSE(analyze->mButton->CanInteract());
        const RectTransform* rect = static_cast<RectTransform*>(analyze->GetTransform());
        EXPECT_EQ(rect->GetAnchoredPosition(), Vector2(-113.0f, 10.0f));
        // A pivot x of 1 is the right edge, so a longer caption widens the button to the left
        // while the right edge stays where the anchored position puts it.
        EXPECT_EQ(rect->GetPivot(), Vector2(1.0f, 0.0f));
        // "Analyze" in the 9-pixel font, plus 12.
        EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 7 * 9.0f + 12.0f);

        const RectTransform* preview = static_cast<RectTransform*>(mAnalyze.GetPreviewWindow()->GetTransform());
        EXPECT_EQ(preview->GetAnchoredPosition(), Vector2(40.0f, 203.0f));
        EXPECT_FALSE(mAnalyze.GetPreviewWindow()->IsActive());
        EXPECT_FALSE(mAnalyze.GetPopup()->IsActive());
        EXPECT_FALSE(mAnalyze.GetChoicePopup()->IsActive());
        EXPECT_EQ(mAnalyze.GetSetTextPopup()->GetName(), "Set Text Popup");
        EXPECT_FALSE(mAnalyze.GetSetTextPopup()->IsActive());
    }

    // Follows one file through preview, analysis, leaving and returning. What sends the second
    // visit past the preview is hasBeenAnalyzed, which is kept on the file and not on the screen,
    // so it outlasts the switch to file 21.
    TEST_F(CorvelAnalyzeTest, NewFileShowsItsPreviewUntilAnalyzed)
    {
        mAnalyze.Show(-1);
        EXPECT_TRUE(mAnalyze.GetWindow()->IsActive());
        EXPECT_EQ(mAnalyze.GetState(), State::None);

        mAnalyze.Show(20);
        EXPECT_EQ(mAnalyze.GetState(), State::PreAnalyze);
        EXPECT_TRUE(mAnalyze.GetPreviewWindow()->IsActive());
        EXPECT_EQ(mAnalyze.GetPreviewHeaderLabel()->GetText(), "Parchment");
        // No inventory picture for the file: the plain file picture.
        ASSERT_NE(mAnalyze.GetPreviewImage()->GetTexture(), nullptr);
        EXPECT_EQ(mAnalyze.GetPreviewImage()->GetTexture()->GetName(), "CVLFILE_9.BMP");
        EXPECT_TRUE(mAnalyze.GetAnalyzeButton()->mButton->CanInteract());

        mAnalyze.OnAnalyzeButtonPressed();
        EXPECT_EQ(mAnalyze.GetState(), State::Image);
        EXPECT_TRUE(mFiles.GetFile(20)->hasBeenAnalyzed);
        EXPECT_FALSE(mAnalyze.GetPreviewWindow()->IsActive());

        // Away to another file and back: an analyzed file skips its preview.
        mAnalyze.Show(21);
        EXPECT_EQ(mAnalyze.GetState(), State::PreAnalyze);
        mAnalyze.Show(20);
        EXPECT_EQ(mAnalyze.GetState(), State::Image);
        // -1 and the current id keep the file and its state.
        mAnalyze.Hide();
        EXPECT_FALSE(mAnalyze.GetWindow()->IsActive());
        mAnalyze.Show(-1);
        EXPECT_EQ(mAnalyze.GetAnalyzeFileId(), 20);
        EXPECT_EQ(mAnalyze.GetState(), State::Image);
        mAnalyze.Show(20);
        EXPECT_EQ(mAnalyze.GetState(), State::Image);
    }

    // OpenFile differs from Show on -1: Show(-1) keeps the current file, while OpenFile(-1) drops
    // it. The other ids lie below or above the known ones and must end the same way.
    TEST_F(CorvelAnalyzeTest, UnknownIdsOpenNothing)
    {
        for(int id : { -1, 41, 1000, -7 })
        {
            // Opening file 20 first puts the screen in PreAnalyze, so the None checked below comes
            // from the bad id and not from the round before. File 20 is never analyzed here, so it
            // gives PreAnalyze each time.
            mAnalyze.OpenFile(20);
            ASSERT_EQ(mAnalyze.GetState(), State::PreAnalyze);
            mAnalyze.OpenFile(id);
            EXPECT_EQ(mAnalyze.GetState(), State::None) << id;
            EXPECT_FALSE(mAnalyze.GetAnalyzeButton()->mButton->CanInteract()) << id;
            // This calls the handler directly, past the disabled button, so the handler itself has
            // to do nothing when no file is open.
            mAnalyze.OnAnalyzeButtonPressed();
            EXPECT_EQ(mAnalyze.GetState(), State::None) << id;
        }
    }

    // Each row gives a file id, the state after one press and whether the file is then marked as
    // analyzed. Files 23 and 25 stay in PreAnalyze unmarked, like 0, 32 and 37, but only those
    // last three print the unknown-state line. The ids must not repeat, since a file analyzed in
    // an earlier row would skip the preview that the loop asserts.
    TEST_F(CorvelAnalyzeTest, AnalyzeButtonEntersTheStateOfTheFile)
    {
        const struct
        {
            int id;
            State state;
            bool marked;
        } cases[] = {
            { 19, State::Map, true },
            { 20, State::Image, true },
            { 23, State::PreAnalyze, false },
            { 25, State::PreAnalyze, false },
            { 26, State::Image, true },
            { 27, State::Audio, true },
            { 29, State::Text, true },
            // Files without an analysis stay in their preview.
            { 0, State::PreAnalyze, false },
            { 32, State::PreAnalyze, false },
            { 37, State::PreAnalyze, false },
        };
        for(const auto& c : cases)
        {
            mAnalyze.Show(c.id);
            ASSERT_EQ(mAnalyze.GetState(), State::PreAnalyze) << c.id;
            StdoutCapture capture;
            mAnalyze.OnAnalyzeButtonPressed();
            // The capture is stopped before the checks, so a failure message is not swallowed by
            // it and the output holds only what the press printed.
            const std::string output = capture.Stop();
            EXPECT_EQ(mAnalyze.GetState(), c.state) << c.id;
            EXPECT_EQ(mFiles.GetFile(c.id)->hasBeenAnalyzed, c.marked) << c.id;
            const bool unknown = c.id == 0 || c.id == 32 || c.id == 37;
            EXPECT_EQ(output.find("Unknown analyze state!\n") != std::string::npos, unknown) << c.id;
        }
    }

    // The analyze button has two meanings for a map file: in PreAnalyze it opens the chart, and in
    // the Map state it analyzes what lies on it. With nothing placed, the second press gives the
    // note about missing shapes.
    TEST_F(CorvelAnalyzeTest, MapFileEntersTheMapState)
    {
        mAnalyze.Show(19);
        mAnalyze.OnAnalyzeButtonPressed();
        EXPECT_EQ(mAnalyze.GetState(), State::Map);
        EXPECT_TRUE(mAnalyze.GetMapWindow()->IsActive());
        // The first press lays the chart out and says how to begin; it does not analyze an
        // empty map before the player could place anything; a second press does.
        EXPECT_FALSE(mAnalyze.GetPopup()->IsActive());
        EXPECT_EQ(mAnalyze.GetMapStatusLabel()->GetText(), "Chart open");
        mAnalyze.OnAnalyzeButtonPressed();
        EXPECT_TRUE(mAnalyze.GetPopup()->IsActive());
        EXPECT_EQ(mAnalyze.GetPopup()->GetMessage()->GetText(), "MapNoPrimitiveNote");
        mAnalyze.GetPopup()->Hide();
        EXPECT_FALSE(IsDropdownEnabled(mAnalyze, 1));
        EXPECT_TRUE(IsDropdownEnabled(mAnalyze, 2));
        EXPECT_TRUE(IsDropdownEnabled(mAnalyze, 3));
        for(size_t choice : { 0u, 1u, 2u, 3u, 4u })
        {
            EXPECT_FALSE(IsChoiceEnabled(mAnalyze, 2, choice)) << choice;
        }
        // A shape file enables using and erasing shapes.
        mFiles.AddFile(38);
        // Show(-1) keeps file 19 and its state but works out the menus again, which brings the
        // newly added file 38 into account. Choice 0 stays off because owning a shape file puts no
        // shape on the map.
        mAnalyze.Show(-1);
        EXPECT_FALSE(IsChoiceEnabled(mAnalyze, 2, 0));
        EXPECT_TRUE(IsChoiceEnabled(mAnalyze, 2, 3));
        EXPECT_TRUE(IsChoiceEnabled(mAnalyze, 2, 4));
        // Leaving the map state hides the map.
        mAnalyze.Show(20);
        EXPECT_FALSE(mAnalyze.GetMapWindow()->IsActive());
    }

    // Audio is the state that keeps the preview window up after analysis; the Image and Map tests
    // see it hidden or replaced by the map. In the text menu only choice 1 is enabled.
    TEST_F(CorvelAnalyzeTest, AudioFileOffersOnlyTranslation)
    {
        mAnalyze.Show(27);
        mAnalyze.OnAnalyzeButtonPressed();
        EXPECT_EQ(mAnalyze.GetState(), State::Audio);
        EXPECT_TRUE(mAnalyze.GetPreviewWindow()->IsActive());
        EXPECT_TRUE(IsDropdownEnabled(mAnalyze, 1));
        EXPECT_FALSE(IsChoiceEnabled(mAnalyze, 1, 0));
        EXPECT_TRUE(IsChoiceEnabled(mAnalyze, 1, 1));
        EXPECT_FALSE(IsChoiceEnabled(mAnalyze, 1, 2));
        EXPECT_FALSE(IsChoiceEnabled(mAnalyze, 1, 3));
        EXPECT_FALSE(IsDropdownEnabled(mAnalyze, 2));
        EXPECT_EQ(Message(), "Tape done");
        EXPECT_TRUE(mAnalyze.GetPopup()->GetOKButton()->IsActive());
        EXPECT_TRUE(mFiles.GetFile(27)->hasBeenAnalyzed);

        mAnalyze.Show(20);
        // File 27 is already marked, so coming back by way of file 20 enters Audio without a
        // second press.
        mAnalyze.Show(27);
        EXPECT_EQ(mAnalyze.GetState(), State::Audio);
    }

    // The screen is changed between saving and loading, so each value checked at the end can only
    // come from the file. The game flags are not part of this data: LSRState is counted from them
    // both when saving and when loading.
    TEST_F(CorvelAnalyzeTest, StateAndFileSurviveASave)
    {
        mAnalyze.Show(19);
        mAnalyze.OnAnalyzeButtonPressed();
        gGameProgress.mGameFlags.Set("Aquarius");
        gGameProgress.mGameFlags.Set("Pisces");
        gGameProgress.mGameFlags.Set("Ophiuchus");
        MapState& map = mAnalyze.GetMapState();
        map.mZoomedInView.mLockedPoints->Add(kRLCPoint);
        map.mZoomedOutView.mLockedPoints->Add(MapState::ToZoomedOutPoint(kRLCPoint));

        TempDir dir;
        const std::string path = (dir.Path() / "analyze.sav").string();
        {
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            ps.SetSaveVersion(4);
            mAnalyze.OnPersist(ps);
        }
        // The state, the two views and the file id: 4 + 2 x (11 x 8 + 8) + 4 bytes.
        EXPECT_EQ(std::filesystem::file_size(path), 4u + 2u * (88u + 8u) + 4u);
        // Three flags were set above, so the count is 3. Setting Aries before the load makes it 4,
        // which shows that the load counts afresh and does not bring back the old number.
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 3);

        // Leaves the Map state and empties the locked points of both views. Without this the
        // checks after the load would pass even if nothing had been read.
        mAnalyze.Show(20);
        map.mZoomedInView.mLockedPoints->Clear();
        map.mZoomedOutView.mLockedPoints->Clear();
        gGameProgress.mGameFlags.Set("Aries");
        {
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
            ps.SetSaveVersion(4);
            mAnalyze.OnPersist(ps);
        }
        EXPECT_EQ(mAnalyze.GetState(), State::Map);
        EXPECT_EQ(mAnalyze.GetAnalyzeFileId(), 19);
        EXPECT_EQ(map.mZoomedInView.mLockedPoints->GetShapes(), std::vector<Vector2> { kRLCPoint });
        // The load counts the flags of now.
        EXPECT_EQ(gGameProgress.GetGameVariable("LSRState"), 4);
        // The state is entered again by the next show.
        mAnalyze.Show(-1);
        EXPECT_TRUE(mAnalyze.GetMapWindow()->IsActive());
    }

    // The state and the file id are checked separately: a bad state becomes None and leaves a good
    // id alone, and a bad id becomes -1 and leaves a good state alone. State 9 with file 20 gives
    // None and 20; state 5 with file 41 gives Audio and -1.
    TEST_F(CorvelAnalyzeTest, DamagedStateAndFileIdAreClamped)
    {
        const struct
        {
            int32_t state;
            int32_t fileId;
            State expectedState;
            int expectedId;
        } cases[] = {
            { 9, 20, State::None, 20 },
            { -1, 20, State::None, 20 },
            { 5, 41, State::Audio, -1 },
            { 3, -2, State::Image, -1 },
            { 2, 19, State::Map, 19 },
        };
        for(const auto& c : cases)
        {
            // The state, two empty views and the file id, written field by field.
            TempDir dir;
            std::string bytes(4, '\0');
            for(int i = 0; i < 4; ++i)
            {
                // Writes the lowest byte first, so 9 becomes 09 00 00 00. The cast to unsigned
                // keeps the shift well defined for negative values, and -1 becomes four FF bytes.
                bytes[i] = static_cast<char>((static_cast<uint32_t>(c.state) >> (8 * i)) & 0xFF);
            }
            // Two views of 11 empty lists at 8 bytes each are 176 zero bytes. If a view gains or
            // loses a list this number must follow, or the file id is read from the wrong place.
            bytes += std::string(2 * 11 * 8, '\0');
            for(int i = 0; i < 4; ++i)
            {
                bytes += static_cast<char>((static_cast<uint32_t>(c.fileId) >> (8 * i)) & 0xFF);
            }
            dir.Write("bad.sav", bytes);
            const std::string path = (dir.Path() / "bad.sav").string();
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
            ps.SetSaveVersion(4);
            mAnalyze.OnPersist(ps);
            EXPECT_EQ(mAnalyze.GetState(), c.expectedState) << c.state;
            EXPECT_EQ(mAnalyze.GetAnalyzeFileId(), c.expectedId) << c.fileId;
            // Whatever was read, the next show enters a state the screen knows.
            mAnalyze.Show(-1);
        }
    }

    TEST_F(CorvelAnalyzeTest, OldSavesGetTheExactLockedShapes)
    {
        MapState& map = mAnalyze.GetMapState();
        // A version 2 save: 18 locked points and 9 lines at old places, and old locked shapes.
        for(int i = 0; i < 18; ++i)
        {
            const Vector2 p(10.0f * i, 5.0f * i);
            map.mZoomedInView.mLockedPoints->Add(p);
            // A shape is kept under the same index in both views, with zoomed-out coordinates a
            // quarter of the zoomed-in ones; the lines below use the factor 0.25 for the same
            // reason.
            map.mZoomedOutView.mLockedPoints->Add(MapState::ToZoomedOutPoint(p));
        }
        for(int i = 0; i < 9; ++i)
        {
            map.mZoomedInView.mLines->Add(Vector2(1.0f * i, 0.0f), Vector2(0.0f, 1.0f * i));
            map.mZoomedOutView.mLines->Add(Vector2(0.25f * i, 0.0f), Vector2(0.0f, 0.25f * i));
        }
        // The old circle, rectangle, grid and hexagram are near their final places but not on
        // them, and they are added to the zoomed-out view only. The zoomed-in circle checked later
        // must therefore come from the repair.
        map.mZoomedOutView.mLockedCircles->Add(Vector2(170.0f, 170.0f), 120.0f);
        map.mZoomedOutView.mLockedRectangles->Add(Vector2(170.0f, 170.0f), Vector2(240.0f, 240.0f), 1.2f);
        map.mZoomedOutView.mLockedGrids->Add(Vector2(1.0f, 1.0f), Vector2(2.0f, 2.0f), 0.0f, 4, true);
        map.mZoomedOutView.mLockedHexagrams->Add(Vector2(170.0f, 170.0f), 120.0f, 0.5f);
        SaveAndLoad(2);

        const std::vector<Vector2>& points = map.mZoomedInView.mLockedPoints->GetShapes();
        ASSERT_EQ(points.size(), 18u);
        // Point 8 is (10 x 8, 5 x 8) = (80, 40), the last one kept as saved; the next index
        // already holds a constant.
        EXPECT_EQ(points[8], Vector2(80.0f, 40.0f));
        EXPECT_EQ(points[9], kTempleCorner1);
        EXPECT_EQ(points[12], kTempleCorner4);
        EXPECT_EQ(points[13], kTempleDivisionPoint1);
        EXPECT_EQ(points[16], kTempleDivisionPoint4);
        EXPECT_EQ(points[17], kTheSitePoint);
        EXPECT_EQ(map.mZoomedOutView.mLockedPoints->GetShapes()[17], MapState::ToZoomedOutPoint(kTheSitePoint));
        const std::vector<LineSegment>& lines = map.mZoomedInView.mLines->GetShapes();
        EXPECT_EQ(lines[2].start, Vector3(2.0f, 0.0f, 0.0f));
        EXPECT_EQ(lines[3].start, Vector3(kTempleCorner1.x, kTempleCorner1.y, 0.0f));
        EXPECT_EQ(lines[6].end, Vector3(kTempleCorner1.x, kTempleCorner1.y, 0.0f));
        EXPECT_EQ(lines[8].end, Vector3(kTempleDivisionPoint4.x, kTempleDivisionPoint4.y, 0.0f));

        ASSERT_EQ(map.mZoomedOutView.mLockedCircles->GetShapes().size(), 1u);
        EXPECT_EQ(map.mZoomedOutView.mLockedCircles->GetShapes()[0].center, kCircleCenter);
        EXPECT_FLOAT_EQ(map.mZoomedOutView.mLockedCircles->GetShapes()[0].radius, 121.0f);
        // The zoomed-in radius is four times the zoomed-out one: 4 x 121 = 484.
        EXPECT_FLOAT_EQ(map.mZoomedInView.mLockedCircles->GetShapes()[0].radius, 484.0f);
        EXPECT_EQ(map.mZoomedOutView.mLockedRectangles->GetShapes()[0].size, Vector2(243.0f, 243.0f));
        EXPECT_EQ(map.mZoomedOutView.mLockedRectangles->GetShapes()[0].angle, 1.185174f);
        ASSERT_EQ(map.mZoomedOutView.mLockedGrids->GetShapes().size(), 1u);
        EXPECT_EQ(map.mZoomedOutView.mLockedGrids->GetShapes()[0].divisions, 8);
        EXPECT_EQ(map.mZoomedOutView.mLockedGrids->GetShapes()[0].center, kCircleCenter);
        // The exact grid with 8 divisions belongs in the locked list alone; in mGrids it would
        // count as a grid the player can erase.
        EXPECT_TRUE(map.mZoomedOutView.mGrids->GetShapes().empty());
        EXPECT_EQ(map.mZoomedOutView.mLockedHexagrams->GetShapes()[0].angle, 0.57595867f);
    }

    // The repair depends on how far the player had got as well as on the version. With 12 points
    // and 6 lines, the entries at index 9 and above and the lines from 3 on keep their saved
    // places, although a full version 2 save has them replaced.
    TEST_F(CorvelAnalyzeTest, OldSaveWithFewerPointsKeepsThem)
    {
        MapState& map = mAnalyze.GetMapState();
        for(int i = 0; i < 12; ++i)
        {
            map.mZoomedInView.mLockedPoints->Add(Vector2(10.0f * i, 0.0f));
            map.mZoomedOutView.mLockedPoints->Add(Vector2(2.5f * i, 0.0f));
        }
        for(int i = 0; i < 6; ++i)
        {
            map.mZoomedInView.mLines->Add(Vector2(1.0f * i, 0.0f), Vector2(0.0f, 1.0f));
            map.mZoomedOutView.mLines->Add(Vector2(0.25f * i, 0.0f), Vector2(0.0f, 0.25f));
        }
        const std::vector<Vector2> before = map.mZoomedInView.mLockedPoints->GetShapes();
        SaveAndLoad(2);
        EXPECT_EQ(map.mZoomedInView.mLockedPoints->GetShapes(), before);
        EXPECT_EQ(map.mZoomedInView.mLines->GetShapes()[5].start, Vector3(5.0f, 0.0f, 0.0f));

        // Version 3 is never repaired.
        for(int i = 12; i < 18; ++i)
        {
            map.mZoomedInView.mLockedPoints->Add(Vector2(10.0f * i, 0.0f));
            map.mZoomedOutView.mLockedPoints->Add(Vector2(2.5f * i, 0.0f));
        }
        SaveAndLoad(3);
        EXPECT_EQ(map.mZoomedInView.mLockedPoints->GetShapes()[17], Vector2(170.0f, 0.0f));
    }

    // The last argument decides whether the popup can be dismissed with its OK button: true hides
    // the button and false shows it.
    TEST_F(CorvelAnalyzeTest, MessagesComeFromTheAnalyzeTexts)
    {
        mAnalyze.Show(-1);
        mAnalyze.ShowAnalyzeMessage("AnalyzeTape", Vector2(10.0f, 20.0f), HorizontalAlignment::Left, true);
        EXPECT_EQ(Message(), "Tape done");
        EXPECT_FALSE(mAnalyze.GetPopup()->GetOKButton()->IsActive());
        // A key the table lacks shows as it is.
        mAnalyze.ShowAnalyzeMessage("NoSuchKey %s %n", Vector2::Zero, HorizontalAlignment::Center, false);
        // The percent signs come through unchanged, so a missing key is shown as plain text and
        // not used as a format string.
        EXPECT_EQ(Message(), "NoSuchKey %s %n");
        EXPECT_TRUE(mAnalyze.GetPopup()->GetOKButton()->IsActive());
    }
}

namespace
{
    // The ego name is set through a static call and not on the fixture, so it would carry over
    // into later tests; it is cleared before the base fixture is torn down.
    class CorvelAnalyzeDeskTest : public AnalyzeTest
    {
    protected:
        void TearDown() override
        {
            SceneTestAccess::SetEgoName("");
            AnalyzeTest::TearDown();
        }
    };

    // Goes through the desk's own buttons, so it covers the wiring that the other tests here pass
    // by. The ego decides what ANALYZE does: Rowan gets one line of dialogue and no screen, Nadia
    // gets the screen with no file open.
    TEST_F(CorvelAnalyzeDeskTest, DeskOpensTheScreenAndRoutesPicturesToIt)
    {
        CorvelAnalyze& analyze = mCorvel->GetAnalyze();
        UIButton* button = mCorvel->GetMainButton("ANALYZE");
        ASSERT_NE(button, nullptr);

        // Rowan leaves the analysis to Nadia.
        SceneTestAccess::SetEgoName("Rowan");
        StdoutCapture capture;
        button->Press();
        EXPECT_EQ(Dialogues(capture.Stop()), std::vector<std::string> { "02O7A2ZQR1/1" });
        EXPECT_FALSE(analyze.GetWindow()->IsActive());

        SceneTestAccess::SetEgoName("Nadia");
        button->Press();
        EXPECT_TRUE(analyze.GetWindow()->IsActive());
        EXPECT_EQ(analyze.GetState(), CorvelAnalyze::State::None);

        // A picture chosen from the desk's file list opens in the analyze screen.
        CorvelFiles& files = mCorvel->GetFiles();
        files.AddFile(20);
        mCorvel->GetMainButton("FILES")->Press();
        const CorvelFiles::FileListWindow& list = files.GetFileListWindow();
        // A fatal check, because the entries read below mean something only while the file list is
        // the window that shows.
        ASSERT_EQ(files.GetShowingFileWindow(), list.root);
        // The picture heading, then the parchment.
        ASSERT_GE(list.usedButtonCount, 2u);
        // Entry 0 is the heading, so the parchment is at index 1. Pressing it must reach the
        // analyze screen through the file list's callback, and as file 20 is new it stops at the
        // preview.
        list.buttons[1].button->Press();
        EXPECT_EQ(analyze.GetAnalyzeFileId(), 20);
        EXPECT_EQ(analyze.GetState(), CorvelAnalyze::State::PreAnalyze);

        // Leaving the computer hides the screen.
        mCorvel->Hide();
        EXPECT_FALSE(analyze.GetWindow()->IsActive());
    }
}
