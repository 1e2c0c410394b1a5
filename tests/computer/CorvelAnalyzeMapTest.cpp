#include <gtest/gtest.h>

#include "AnalyzeTestSupport.h"
#include "Console.h"
#include "CorvelButton.h"
#include "RectTransform.h"
#include "SceneTestAccess.h"
#include "Timeblock.h"
#include "UIButton.h"

namespace
{
    using State = CorvelAnalyze::State;

    // The map tools of the analyze screen, driven through the screen's frame update and the
    // fake mouse over a 640 x 480 window.
    class CorvelAnalyzeMapTest : public AnalyzeMapTest
    {
    protected:
        // One frame of the screen with the mouse at a window position.
        void Frame(const Vector2& window, uint32_t buttons, float deltaTime = 0.016f)
        {
            Mouse(static_cast<int>(window.x), static_cast<int>(window.y), buttons);
            mAnalyze.OnUpdate(deltaTime);
        }

        template<typename F>
        std::vector<std::string> Run(F f)
        {
            StdoutCapture capture;
            f();
            return Dialogues(capture.Stop());
        }

        std::string Status() const
        {
            UILabel* label = mAnalyze.GetMapStatusLabel();
            return label->IsEnabled() ? label->GetText() : std::string();
        }

    };

    TEST_F(CorvelAnalyzeMapTest, MapWindowAndStatusLine)
    {
        EXPECT_EQ(mAnalyze.GetMapWindow()->GetName(), "Analyze Map");
        EXPECT_TRUE(mAnalyze.GetMapWindow()->IsActive());
        UILabel* status = mAnalyze.GetMapStatusLabel();
        EXPECT_EQ(status->GetOwner()->GetName(), "MapStatus");
        EXPECT_EQ(static_cast<RectTransform*>(status->GetOwner()->GetTransform())->GetAnchoredPosition(), Vector2(4.0f, 13.0f));
        EXPECT_FALSE(status->IsEnabled());

        // A timed note hides when its time is up, even while an action plays.
        mAnalyze.AnalyzeMap_SetStatusText("Hello", 1.0f);
        EXPECT_EQ(Status(), "Hello");
        gActionManager.StartManualAction();
        Frame(Vector2(600.0f, 470.0f), 0, 0.6f);
        EXPECT_EQ(Status(), "Hello");
        Frame(Vector2(600.0f, 470.0f), 0, 0.6f);
        EXPECT_EQ(Status(), "");
        gActionManager.FinishManualAction();
        // A readout stays.
        mAnalyze.AnalyzeMap_SetStatusText("Stays", 0.0f);
        Frame(Vector2(600.0f, 470.0f), 0, 100.0f);
        EXPECT_EQ(Status(), "Stays");
    }

    TEST_F(CorvelAnalyzeMapTest, MenusCloseWhileAnActionPlaysOrAMessageShows)
    {
        Frame(Vector2(600.0f, 470.0f), 0);
        EXPECT_TRUE(mAnalyze.GetMenuBar().mEnabled);
        gActionManager.StartManualAction();
        Frame(Vector2(600.0f, 470.0f), 0);
        EXPECT_FALSE(mAnalyze.GetMenuBar().mEnabled);
        gActionManager.FinishManualAction();
        Frame(Vector2(600.0f, 470.0f), 0);
        EXPECT_TRUE(mAnalyze.GetMenuBar().mEnabled);
        mAnalyze.ShowAnalyzeMessage("NoShapeNote", Vector2::Zero, HorizontalAlignment::Center, false);
        Frame(Vector2(600.0f, 470.0f), 0);
        EXPECT_FALSE(mAnalyze.GetMenuBar().mEnabled);
    }

    TEST_F(CorvelAnalyzeMapTest, EnteringPointsOnTheDetailMap)
    {
        const Vector2 click = kDetailOrigin + Vector2(100.0f, 50.0f);
        // Point entry off: a click adds nothing and shows nothing.
        Frame(click, 0);
        Frame(click, 1);
        Frame(click, 0);
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        EXPECT_EQ(Status(), "");

        mAnalyze.AnalyzeMap_OnEnterPointsPressed();
        EXPECT_EQ(Status(), "Click the map");
        EXPECT_FLOAT_EQ(mAnalyze.GetMapStatusTimer(), 5.0f);
        StdoutCapture capture;
        Frame(click, 1);
        // Held is not pressed again.
        Frame(click, 1);
        // The note on the new point goes to the computer's log stream, off the terminal.
        EXPECT_EQ(capture.Stop(), "");
        EXPECT_EQ(gConsole.GetScrollback().back(), "Add pt at 100.000000, 50.000000");
        EXPECT_EQ(mIn->mPoints->GetShapes(), std::vector<Vector2> { Vector2(100.0f, 50.0f) });
        ASSERT_EQ(mOut->mPoints->GetShapes().size(), 1u);
        EXPECT_NEAR(mOut->mPoints->GetShapes()[0].x, 25.0f, 1e-4f);
        EXPECT_NEAR(mOut->mPoints->GetShapes()[0].y, 12.5f, 1e-4f);
        EXPECT_EQ(Status(), "Point E2.15.08 N42.52.43");
        EXPECT_FLOAT_EQ(mAnalyze.GetMapStatusTimer(), 0.0f);
        Frame(click, 0);

        // Hovering near a point of the overview reads out its position.
        mAnalyze.AnalyzeMap_SetStatusText("", 0.0f);
        Frame(kOverviewOrigin + Vector2(28.0f, 12.0f), 0);
        EXPECT_EQ(Status(), "Over E2.15.08 N42.52.43");
        mAnalyze.AnalyzeMap_SetStatusText("", 0.0f);
        Frame(kOverviewOrigin + Vector2(29.0f, 12.0f), 0);
        EXPECT_EQ(Status(), "");

        // Clearing empties the player's points of both views and stops entry; locked points stay.
        mIn->mLockedPoints->Add(kRLCPoint);
        mAnalyze.AnalyzeMap_OnClearPointsPressed();
        EXPECT_FALSE(mAnalyze.GetMapState().mEnteringPoints);
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
        EXPECT_TRUE(mOut->mPoints->GetShapes().empty());
        EXPECT_EQ(mIn->mLockedPoints->GetShapes().size(), 1u);
        Frame(click, 0);
        Frame(click, 1);
        EXPECT_TRUE(mIn->mPoints->GetShapes().empty());
    }

    TEST_F(CorvelAnalyzeMapTest, PointEntryOnTheChurchDayNeedsThePamphletAndTheReader)
    {
        const struct
        {
            const char* timeblock;
            std::vector<const char*> items;
            bool allowed;
        } cases[] = {
            { "205P", {}, false },
            { "205P", { "Church_Pamphlet" }, false },
            { "205P", { "LSR" }, false },
            { "205P", { "Church_Pamphlet", "LSR" }, true },
            { "206P", {}, true },
            { "110A", {}, true },
        };
        for(const auto& c : cases)
        {
            gGameProgress.SetTimeblock(Timeblock(c.timeblock));
            gInventoryManager = InventoryManager();
            for(const char* item : c.items)
            {
                gInventoryManager.AddInventoryItem(item);
            }
            mAnalyze.GetMapState().mEnteringPoints = false;
            const std::vector<std::string> dialogues = Run([this] { mAnalyze.AnalyzeMap_OnEnterPointsPressed(); });
            EXPECT_EQ(mAnalyze.GetMapState().mEnteringPoints, c.allowed) << c.timeblock << " " << c.items.size();
            EXPECT_EQ(dialogues, c.allowed ? std::vector<std::string> {} : std::vector<std::string> { "02O8O2ZPI1/1" });
        }
    }

    TEST_F(CorvelAnalyzeMapTest, ErasingShapes)
    {
        Run([this] { mAnalyze.AnalyzeMap_OnEraseShapePressed(); });
        EXPECT_EQ(Message(), "NoShapeNote");
        mAnalyze.GetPopup()->Hide();

        MapState& map = mAnalyze.GetMapState();
        for(MapView* view : { mIn, mOut })
        {
            view->mRectangles->Add(Vector2(10.0f, 10.0f), Vector2(5.0f, 5.0f), 0.0f);
        }
        map.mSelectedRectangleIndex = 0;
        gGameProgress.mGameFlags.Set("Aries");
        // The sized square stays until it is turned into place.
        std::vector<std::string> dialogues = Run([this] { mAnalyze.AnalyzeMap_OnEraseShapePressed(); });
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O0I27LN1/1" });
        EXPECT_EQ(mOut->mRectangles->GetShapes().size(), 1u);
        gGameProgress.mGameFlags.Set("Taurus");
        dialogues = Run([this] { mAnalyze.AnalyzeMap_OnEraseShapePressed(); });
        EXPECT_TRUE(dialogues.empty());
        EXPECT_TRUE(mOut->mRectangles->GetShapes().empty());
        EXPECT_TRUE(mIn->mRectangles->GetShapes().empty());
        EXPECT_FALSE(map.IsAnyShapeSelected());
    }

    TEST_F(CorvelAnalyzeMapTest, GridTools)
    {
        Run([this] { mAnalyze.AnalyzeMap_OnEraseGridPressed(); });
        EXPECT_EQ(Message(), "NoGridEraseNote");
        mAnalyze.GetPopup()->Hide();

        // Cancel in either list draws nothing.
        mAnalyze.AnalyzeMap_OnGridKindChosen(2);
        mAnalyze.AnalyzeMap_OnGridDivisionsChosen(5, false);
        EXPECT_TRUE(mIn->mGrids->GetShapes().empty());

        // Fitting the shape is refused before the square is locked, and after the grid step.
        std::vector<std::string> dialogues = Run([this] { mAnalyze.AnalyzeMap_OnGridKindChosen(1); });
        EXPECT_EQ(dialogues, std::vector<std::string> { "02OD32ZNF1/1" });
        gGameProgress.mGameFlags.Set("Taurus");
        gGameProgress.mGameFlags.Set("Gemini");
        dialogues = Run([this] { mAnalyze.AnalyzeMap_OnGridKindChosen(1); });
        EXPECT_EQ(dialogues, std::vector<std::string> { "02OD32ZNF1/1" });

        // A whole-map grid of 16 is drawn, then refused as the step; it stays until erased.
        dialogues = Run([this] { mAnalyze.AnalyzeMap_OnGridDivisionsChosen(4, false); });
        EXPECT_EQ(dialogues, std::vector<std::string> { "02O0I27GT1/1" });
        ASSERT_EQ(mIn->mGrids->GetShapes().size(), 1u);
        EXPECT_EQ(mIn->mGrids->GetShapes()[0].divisions, 16);
        Run([this] { mAnalyze.AnalyzeMap_OnDrawGridPressed(); });
        EXPECT_EQ(Message(), "GridDispNote");
        mAnalyze.GetPopup()->Hide();
        mAnalyze.AnalyzeMap_OnEraseGridPressed();
        EXPECT_TRUE(mIn->mGrids->GetShapes().empty());
        EXPECT_TRUE(mOut->mGrids->GetShapes().empty());
        EXPECT_EQ(Message(), "");
    }

    TEST_F(CorvelAnalyzeMapTest, ReleasingOutsideTheMapsEndsADrag)
    {
        MapState& map = mAnalyze.GetMapState();
        Frame(kOverviewOrigin + Vector2(100.0f, 100.0f), 0);
        Frame(kOverviewOrigin + Vector2(100.0f, 100.0f), 1);
        EXPECT_EQ(map.mDragState, MapDragState::Pan);
        // Held outside both maps: the drag waits.
        Frame(Vector2(600.0f, 470.0f), 1);
        EXPECT_EQ(map.mDragState, MapDragState::Pan);
        Frame(Vector2(600.0f, 470.0f), 0);
        EXPECT_EQ(map.mDragState, MapDragState::None);
    }

    TEST_F(CorvelAnalyzeMapTest, ShapesAreDraggedThroughTheScreen)
    {
        gGameProgress.mGameFlags.Set("Aquarius");
        mAnalyze.GetMapState().AddShape("circle");
        const Circle circle = mOut->mCircles->GetShapes()[0];
        // Select it on its outline, then move it from inside.
        const Vector2 outline = kOverviewOrigin + circle.center + Vector2(circle.radius, 0.0f);
        Frame(outline, 0);
        Frame(outline, 1);
        Frame(outline, 0);
        ASSERT_EQ(mAnalyze.GetMapState().mSelectedCircleIndex, 0);
        const Vector2 inside = kOverviewOrigin + Vector2(150.0f, 190.0f);
        Frame(inside, 0);
        Frame(inside, 1);
        Frame(inside + Vector2(19.0f, -17.0f), 1);
        Frame(inside + Vector2(19.0f, -17.0f), 0);
        const Circle moved = mOut->mCircles->GetShapes()[0];
        EXPECT_NEAR(moved.center.x, circle.center.x + 19.0f, 1e-3f);
        EXPECT_NEAR(moved.center.y, circle.center.y - 17.0f, 1e-3f);
        EXPECT_NEAR(mIn->mCircles->GetShapes()[0].center.x, MapState::ToZoomedInPoint(moved.center).x, 1e-3f);

        // The circle of the sign, dragged into place, completes Pisces on the next frame.
        for(const Vector2& p : { kPiscesCoustaussaPoint, kPiscesBezuPoint, kPiscesBugarachPoint })
        {
            mIn->mPoints->Add(p);
            mOut->mPoints->Add(MapState::ToZoomedOutPoint(p));
        }
        const Vector2 from = kOverviewOrigin + moved.center;
        const Vector2 to = kOverviewOrigin + kCircleCenter;
        Frame(from, 0);
        Frame(from, 1);
        Frame(to, 1);
        EXPECT_FALSE(gGameProgress.GetFlag("Pisces"));
        // Resize from the outline to 121.
        const Vector2 edge = to + Vector2(50.0f, 0.0f);
        Frame(edge, 0);
        Frame(edge, 1);
        StdoutCapture quiet;
        Frame(to + Vector2(121.0f, 0.0f), 1);
        Frame(to + Vector2(121.0f, 0.0f), 0);
        EXPECT_TRUE(gGameProgress.GetFlag("Pisces"));
        EXPECT_EQ(mOut->mLockedCircles->GetShapes().size(), 1u);
    }

    // Presses the entry of a file-list window as a click does.
    void PressEntry(const CorvelFiles::FileListWindow& window, size_t index)
    {
        ASSERT_LT(index, window.usedButtonCount);
        window.buttons[index].button->Press();
    }

    TEST_F(CorvelAnalyzeMapTest, ShapesComeFromTheShapesWindow)
    {
        gGameProgress.mGameFlags.Set("Aquarius");
        mFiles.AddFile(38);
        mAnalyze.Show(-1);
        ASSERT_TRUE(IsChoiceEnabled(mAnalyze, 2, 3));
        mAnalyze.AnalyzeMap_OnUseShapePressed();
        const CorvelFiles::FileListWindow& shapes = mFiles.GetShapeListWindow();
        ASSERT_EQ(mFiles.GetShowingFileWindow(), shapes.root);
        ASSERT_EQ(shapes.usedButtonCount, 1u);
        PressEntry(shapes, 0);
        EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);
        EXPECT_EQ(mOut->mCircles->GetShapes().size(), 1u);
        EXPECT_EQ(mIn->mCircles->GetShapes().size(), 1u);
    }

    TEST_F(CorvelAnalyzeMapTest, GridsComeFromTheTwoLists)
    {
        gGameProgress.mGameFlags.Set("Taurus");
        mOut->mLockedRectangles->Add(kCircleCenter, Vector2(243.0f, 243.0f), 1.185174f);
        mAnalyze.AnalyzeMap_OnDrawGridPressed();
        const CorvelFiles::FileListWindow& list = mFiles.GetCustomListWindow();
        ASSERT_EQ(mFiles.GetShowingFileWindow(), list.root);
        ASSERT_EQ(list.usedButtonCount, 3u);
        EXPECT_EQ(list.title->GetText(), "GridList");
        EXPECT_EQ(list.buttons[0].label->GetText(), "GridFillScreen");
        EXPECT_EQ(list.buttons[2].label->GetText(), "GridCancel");

        // Cancel closes the list and draws nothing.
        PressEntry(list, 2);
        EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);
        EXPECT_TRUE(mIn->mGrids->GetShapes().empty());

        // Fit the shape, then 8 divisions.
        mAnalyze.AnalyzeMap_OnDrawGridPressed();
        PressEntry(list, 1);
        ASSERT_EQ(mFiles.GetShowingFileWindow(), list.root);
        ASSERT_EQ(list.usedButtonCount, 6u);
        EXPECT_EQ(list.buttons[2].label->GetText(), "Grid8");
        StdoutCapture capture;
        PressEntry(list, 2);
        EXPECT_EQ(Dialogues(capture.Stop()), std::vector<std::string> { "02OCL2ZJL1/1" });
        ASSERT_EQ(mOut->mLockedGrids->GetShapes().size(), 1u);
        EXPECT_EQ(mOut->mLockedGrids->GetShapes()[0].divisions, 8);
        EXPECT_TRUE(gGameProgress.GetFlag("Gemini"));
        EXPECT_TRUE(gGameProgress.GetFlag("Cancer"));
    }

    TEST_F(CorvelAnalyzeMapTest, FileMenuOpensTheChosenFile)
    {
        mFiles.AddFile(19);
        mFiles.AddFile(20);
        // The file menu's one entry shows the file window.
        mAnalyze.GetMenuBar().GetDropdowns()[0].choices[0]->mPressCallback();
        const CorvelFiles::FileListWindow& files = mFiles.GetFileListWindow();
        ASSERT_EQ(mFiles.GetShowingFileWindow(), files.root);
        // The image heading, the map, then the first parchment.
        PressEntry(files, 2);
        EXPECT_EQ(mAnalyze.GetAnalyzeFileId(), 20);
        EXPECT_EQ(mAnalyze.GetState(), State::PreAnalyze);
        EXPECT_EQ(mAnalyze.GetPreviewHeaderLabel()->GetText(), "Parchment");
        // Hiding the screen closes any file window.
        mAnalyze.GetMenuBar().GetDropdowns()[0].choices[0]->mPressCallback();
        mAnalyze.Hide();
        EXPECT_EQ(mFiles.GetShowingFileWindow(), nullptr);
    }

    // A table whose readout texts carry placeholders of other kinds.
    class CorvelAnalyzeBadTextTest : public CorvelAnalyzeMapTest
    {
    protected:
        void WriteExtraAssets() override
        {
            CorvelAnalyzeMapTest::WriteExtraAssets();
            mFolder.Write("Assets/ECORVEL.TXT", AnalyzeTextFixture() +
                          "[Analyze Screen]\nMapEnterPointNote=%s %n %s\nMapLatLongText=%s%s%s%s%s%s%s\n");
        }
    };

    TEST_F(CorvelAnalyzeBadTextTest, TablePlaceholdersNeverReachPrintf)
    {
        mAnalyze.AnalyzeMap_OnEnterPointsPressed();
        const Vector2 click = kDetailOrigin + Vector2(10.0f, 10.0f);
        StdoutCapture quiet;
        Frame(click, 0);
        Frame(click, 1);
        EXPECT_EQ(mIn->mPoints->GetShapes().size(), 1u);
        // The status line is on, with nothing in it.
        EXPECT_TRUE(mAnalyze.GetMapStatusLabel()->IsEnabled());
        EXPECT_EQ(Status(), "");
        EXPECT_EQ(MapState::GetPointLatLongText(Vector2::Zero), "");
    }
}

namespace
{
    // The mode the map is in shows: leaving point entry says that clicks now move the map,
    // and a shape laid on the map says how to move it.
    TEST_F(CorvelAnalyzeMapTest, LeavingPointEntryIsSaid)
    {
        // Clearing with point entry off says nothing.
        mAnalyze.AnalyzeMap_OnClearPointsPressed();
        EXPECT_EQ(Status(), "");
        mAnalyze.AnalyzeMap_OnEnterPointsPressed();
        EXPECT_EQ(Status(), "Click the map");
        mAnalyze.AnalyzeMap_OnClearPointsPressed();
        EXPECT_EQ(Status(), "Clicks move the map");
        EXPECT_FLOAT_EQ(mAnalyze.GetMapStatusTimer(), 5.0f);

        // Analyzing ends point entry too, and says so.
        mAnalyze.AnalyzeMap_OnEnterPointsPressed();
        Run([this] { mAnalyze.AnalyzeMap_OnAnalyzeButtonPressed(); });
        EXPECT_EQ(Status(), "Clicks move the map");
        mAnalyze.GetPopup()->Hide();
    }
}

namespace
{
    // The mode stays in sight while it lasts: the map menu shows Enter points as chosen (its
    // box gold, Clear points beside it gray) exactly while clicks on the detail map place
    // points, whichever way point entry ends.
    TEST_F(CorvelAnalyzeMapTest, TheMapMenuShowsEnterPointsAsChosenWhilePointEntryLasts)
    {
        const auto& map = mAnalyze.GetMenuBar().GetDropdowns()[3];
        CorvelButton* enterPoints = map.choices[0];
        CorvelButton* clearPoints = map.choices[1];
        const Rect label = map.label->GetRectTransform()->GetWorldRect(false);
        const Vector2 overLabel(label.x + label.width / 2.0f, label.y + label.height / 2.0f);
        const Vector2 away(600.0f, 470.0f);
        // The menu opened under the pointer: which of its two first choices is lit.
        auto shown = [&] {
            Frame(overLabel, 0);
            gSceneManager.Update(0.01f);
            EXPECT_TRUE(mAnalyze.GetMenuBar().IsDropdownOpen(3));
            std::vector<bool> gold { enterPoints->IsGold(), clearPoints->IsGold() };
            Frame(away, 0);
            return gold;
        };
        const std::vector<bool> none { false, false };
        const std::vector<bool> entering { true, false };

        EXPECT_EQ(shown(), none);
        mAnalyze.AnalyzeMap_OnEnterPointsPressed();
        EXPECT_EQ(shown(), entering);
        EXPECT_TRUE(enterPoints->mSelected);
        // It stays while points are placed.
        const Vector2 detail = kDetailOrigin + Vector2(100.0f, 50.0f);
        Frame(detail, 1);
        Frame(detail, 0);
        ASSERT_EQ(mIn->mPoints->GetShapes().size(), 1u);
        EXPECT_EQ(shown(), entering);
        mAnalyze.AnalyzeMap_OnClearPointsPressed();
        EXPECT_EQ(shown(), none);

        mAnalyze.AnalyzeMap_OnEnterPointsPressed();
        EXPECT_EQ(shown(), entering);
        Run([this] { mAnalyze.AnalyzeMap_OnAnalyzeButtonPressed(); });
        mAnalyze.GetPopup()->Hide();
        EXPECT_EQ(shown(), none);

        // Refused in the evening of day 2 without the pamphlet and the stone: no mode, no mark.
        gGameProgress.SetTimeblock(Timeblock("205P"));
        EXPECT_EQ(Run([this] { mAnalyze.AnalyzeMap_OnEnterPointsPressed(); }), std::vector<std::string>{ "02O8O2ZPI1/1" });
        Frame(away, 0);
        EXPECT_FALSE(enterPoints->mSelected);
    }
}
