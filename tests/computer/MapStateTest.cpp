/*
 * Runs the map state against layers held in memory and checks what each operation leaves in the
 * overview and detail views. The fixture builds both views before each test, and a test then sets
 * story flags, places the mouse or adds shapes directly to layers, calls one operation and reads
 * the layers back. Coordinates in the detail view are four times those of the overview, since the
 * pictures are 1368 and 342 units wide, and many expected values follow from that ratio. Story
 * progress is global and flags accumulate, so a test that moves to another story step resets it
 * first. The last tests write and read binary save files, including damaged ones, and check that a
 * failed load changes nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MapTestSupport.h"
#include "Material.h"
#include "PersistState.h"
#include "TestSupport.h"
#include "UIButton.h"
#include "UIImage.h"

namespace
{
    // Adds lookup helpers to MapTest, whose SetUp gives each test newly initialised views and
    // cleared story flags. The helpers are static because they need only the widget or actor
    // passed in.
    class MapStateTest : public MapTest
    {
    protected:
        // Tries the concrete shape types one after another and asks the first match for its
        // material's "uColor". A new kind of shape layer needs its own branch here before its
        // colour can be tested.
        static const Color32* LayerColor(UIWidget* layer)
        {
            // Every shape layer keeps its colour on its material.
            if(auto* circles = dynamic_cast<UICircles*>(layer))
            {
                return circles->GetMaterial().GetColor("uColor");
            }
            if(auto* rectangles = dynamic_cast<UIRectangles*>(layer))
            {
                return rectangles->GetMaterial().GetColor("uColor");
            }
            if(auto* hexagrams = dynamic_cast<UIHexagrams*>(layer))
            {
                return hexagrams->GetMaterial().GetColor("uColor");
            }
            if(auto* grids = dynamic_cast<UIGrids*>(layer))
            {
                return grids->GetMaterial().GetColor("uColor");
            }
            if(auto* lines = dynamic_cast<UILines*>(layer))
            {
                return lines->GetMaterial().GetColor("uColor");
            }
            if(auto* points = dynamic_cast<UIPoints*>(layer))
            {
                return points->GetMaterial().GetColor("uColor");
            }
            // A null widget or one of another type ends here. The caller asserts on the pointer
            // before dereferencing it, so an unhandled layer type gives a named test failure.
            return nullptr;
        }

        // Joins the names of the direct children in transform order, with a semicolon after each
        // one including the last. One string comparison therefore covers the set of children,
        // their order and any extras; grandchildren are not visited.
        static std::string Names(Actor* parent)
        {
            std::string names;
            for(Transform* child : parent->GetTransform()->GetChildren())
            {
                names += child->GetOwner()->GetName() + ";";
            }
            return names;
        }

        static Vector2 AnchoredPosition(Component* widget)
        {
            // The cast is unchecked, so the widget's actor must have been created with a
            // RectTransform.
            return static_cast<RectTransform*>(widget->GetOwner()->GetTransform())->GetAnchoredPosition();
        }
    };

    TEST_F(MapStateTest, BuildsBothViewsWithTheirLayersInDrawingOrder)
    {
        // Both views must match this one list. Each locked layer comes directly before the
        // unlocked layer of its kind, so swapping a pair fails the test even though every layer is
        // still there.
        const std::string layers = "SiteText1;SiteText2;Serpent;LockedHexagrams;Hexagrams;LockedGrids;Grids;"
                                   "LockedRectangles;Rectangles;LockedCircles;Circles;Lines;LockedPoints;Points;";
        EXPECT_EQ(Names(mWindow), "Zoomed In Map;Zoomed Out Map;");
        // In the overview the picture sits on the view's own root actor, so the layers are
        // children of that root.
        Actor* overview = mState.mZoomedOutView.mMapImage->GetOwner();
        EXPECT_EQ(overview->GetName(), "Zoomed Out Map");
        EXPECT_EQ(Names(overview), layers);
        // The detail picture is one level deeper, on a child named "MapImage". That lets the
        // picture and its layers move together while the window around them stays in place.
        Actor* detail = mState.mZoomedInView.mMapImage->GetOwner();
        EXPECT_EQ(detail->GetName(), "MapImage");
        EXPECT_EQ(Names(detail), layers);

        // Pictures at their own sizes, the detail map in its 271 x 324 window.
        RectTransform* overviewRect = static_cast<RectTransform*>(overview->GetTransform());
        EXPECT_EQ(overviewRect->GetAnchoredPosition(), kOverviewOrigin);
        EXPECT_EQ(overviewRect->GetSizeDelta(), Vector2(342.0f, 342.0f));
        // The hotspot belongs to the fixed window, not to the picture, so its actor gives the
        // visible area of the detail map.
        RectTransform* detailWindow = static_cast<RectTransform*>(mState.mZoomedInView.mHotspot->GetOwner()->GetTransform());
        EXPECT_EQ(detailWindow->GetAnchoredPosition(), kDetailOrigin);
        EXPECT_EQ(detailWindow->GetSizeDelta(), Vector2(271.0f, 324.0f));
        EXPECT_EQ(static_cast<RectTransform*>(detail->GetTransform())->GetSizeDelta(), Vector2(1368.0f, 1368.0f));
        // The picture is 1368 units square and its window only 271 x 324, so without the mask it
        // would spill over the rest of the screen.
        EXPECT_TRUE(detailWindow->GetOwner()->GetComponent<UICanvas>()->IsMasked());

        // Overlays are hidden until the story reveals them.
        EXPECT_EQ(AnchoredPosition(mState.mZoomedOutView.mSiteText1Image), Vector2(198.0f, 257.0f));
        EXPECT_EQ(AnchoredPosition(mState.mZoomedInView.mSerpentImage), Vector2(724.0f, 1159.0f));
        for(MapView* view : { &mState.mZoomedOutView, &mState.mZoomedInView })
        {
            EXPECT_FALSE(view->mSiteText1Image->IsEnabled());
            EXPECT_FALSE(view->mSiteText2Image->IsEnabled());
            EXPECT_FALSE(view->mSerpentImage->IsEnabled());
        }

        // A sample of layers from both views. The rows show the colour depending on the kind of
        // layer and the alpha on the view: 255 in the overview, 192 in the detail map.
        const struct
        {
            UIWidget* layer;
            Color32 color;
        } colors[] = {
            { mState.mZoomedOutView.mPoints, Color32(0, 255, 0, 255) },
            { mState.mZoomedInView.mPoints, Color32(0, 255, 0, 192) },
            { mState.mZoomedOutView.mLockedPoints, Color32(0, 0, 255, 255) },
            { mState.mZoomedInView.mLockedCircles, Color32(0, 0, 255, 192) },
            { mState.mZoomedOutView.mLockedGrids, Color32(128, 128, 128, 255) },
            { mState.mZoomedInView.mLockedGrids, Color32(128, 128, 128, 192) },
            { mState.mZoomedOutView.mLines, Color32(0, 0, 0, 255) },
            { mState.mZoomedInView.mLines, Color32(0, 0, 0, 192) },
            { mState.mZoomedInView.mHexagrams, Color32(0, 255, 0, 192) },
        };
        for(const auto& c : colors)
        {
            const Color32* color = LayerColor(c.layer);
            // Must be an assertion, not an expectation, because the next line dereferences the
            // pointer. The owner's name tells which row failed.
            ASSERT_NE(color, nullptr) << c.layer->GetOwner()->GetName();
            EXPECT_EQ(*color, c.color) << c.layer->GetOwner()->GetName();
        }
    }

    // RefreshImages has to be called after a flag changes; the test then expects each overlay to
    // match the flags in both views.
    TEST_F(MapStateTest, OverlaysFollowTheStory)
    {
        SetFlags({ "MarkedTheSite" });
        mState.RefreshImages();
        for(MapView* view : { &mState.mZoomedOutView, &mState.mZoomedInView })
        {
            EXPECT_TRUE(view->mSiteText1Image->IsEnabled());
            EXPECT_TRUE(view->mSiteText2Image->IsEnabled());
            EXPECT_FALSE(view->mSerpentImage->IsEnabled());
        }
        // Flags are only ever added by SetFlags, so the progress is replaced to drop
        // "MarkedTheSite". The second refresh must then hide the site texts again, which shows
        // that it disables overlays as well as enabling them.
        gGameProgress = GameProgress();
        SetFlags({ "PlacedSerpent" });
        mState.RefreshImages();
        for(MapView* view : { &mState.mZoomedOutView, &mState.mZoomedInView })
        {
            EXPECT_FALSE(view->mSiteText1Image->IsEnabled());
            EXPECT_TRUE(view->mSerpentImage->IsEnabled());
        }
    }

    TEST_F(MapStateTest, PlacedPointNearPointIsTheFirstStrictlyWithinTwenty)
    {
        // Only one view is needed, since the search looks at the layers of the view it is called
        // on.
        MapView& view = mState.mZoomedInView;
        const Vector2 target(808.0f, 1168.0f);
        view.mPoints->Add(target + Vector2(20.0f, 0.0f));
        // Exactly 20 units away is already too far. Vector2::Zero is the answer for "no point
        // found", so a caller has to test for it before using the result as a position.
        EXPECT_EQ(view.GetPlacedPointNearPoint(target, false), Vector2::Zero);
        view.mPoints->Add(target + Vector2(0.0f, 19.99f));
        view.mPoints->Add(target);
        // The point at distance 19.99 was added before the one exactly on the target, and it wins.
        // The search takes the first match in insertion order, not the nearest one.
        EXPECT_EQ(view.GetPlacedPointNearPoint(target, false), target + Vector2(0.0f, 19.99f));
        // The locked layer is searched on its own.
        EXPECT_EQ(view.GetPlacedPointNearPoint(target, true), Vector2::Zero);
        // Five units off on both axes is a distance of about 7.07, well within the limit.
        view.mLockedPoints->Add(target - Vector2(5.0f, 5.0f));
        EXPECT_EQ(view.GetPlacedPointNearPoint(target, true), target - Vector2(5.0f, 5.0f));
    }

    TEST_F(MapStateTest, PointerPositionIsInEachViewsMapUnits)
    {
        // Mouse has to run before any position is read, because it updates the input manager and
        // the canvases. Here the window point is (389, 105), which the helper turns into a
        // top-down y of 480 - 105 = 375.
        Mouse(kOverviewOrigin + Vector2(100.0f, 50.0f), 0);
        const Vector2 overview = mState.mZoomedOutView.GetLocalMousePos();
        EXPECT_NEAR(overview.x, 100.0f, 1e-3f);
        EXPECT_NEAR(overview.y, 50.0f, 1e-3f);
        // Window x 389 lies right of the detail window, which ends at 9 + 271 = 280, so only one
        // hotspot may report the pointer.
        EXPECT_TRUE(mState.mZoomedOutView.mHotspot->IsPointerOver());
        EXPECT_FALSE(mState.mZoomedInView.mHotspot->IsPointerOver());

        // The detail map follows the pan: its window shows map units from the pan's corner.
        RectTransform* detail = static_cast<RectTransform*>(mState.mZoomedInView.mMapImage->GetOwner()->GetTransform());
        // Moving the picture left and down is a negative offset, and the offset is subtracted from
        // the position in the window: 10 + 300 = 310 and 20 + 400 = 420.
        detail->SetAnchoredPosition(-300.0f, -400.0f);
        Mouse(kDetailOrigin + Vector2(10.0f, 20.0f), 0);
        const Vector2 local = mState.mZoomedInView.GetLocalMousePos();
        EXPECT_NEAR(local.x, 310.0f, 1e-3f);
        EXPECT_NEAR(local.y, 420.0f, 1e-3f);
        EXPECT_TRUE(mState.mZoomedInView.mHotspot->IsPointerOver());
        EXPECT_FALSE(mState.mZoomedOutView.mHotspot->IsPointerOver());
    }

    // Table test of AddShape: each row gives a shape name and a set of story flags, then the layer
    // counts and the refusal line expected in the output.
    TEST_F(MapStateTest, ShapesAreAddedOnlyAtTheirStepOfTheStory)
    {
        const struct
        {
            const char* name;
            // The arrays behind these lists live as long as the table, because it is initialised
            // directly with braces. Copying a list into something that outlives the table would
            // leave it dangling.
            std::initializer_list<const char*> flags;
            // Shapes in the layer afterwards, and the refusal played (empty for none).
            size_t circles, rectangles, hexagrams;
            // The rows use one line when a required flag is missing and another when the step is
            // already over. A missing flag takes precedence: "hexagram" with "Virgo" and "Libra"
            // but no "Leo" gives the first. A name that matches no shape is not refused in every
            // row; "Circles" and the empty name add nothing and play nothing.
            const char* refusal;
        } cases[] = {
            { "Circle", { "Aquarius" }, 1, 0, 0, "" },
            { "circle", { "Aquarius" }, 1, 0, 0, "" },
            { "CIRCLE", { "Aquarius" }, 1, 0, 0, "" },
            { "Circles", { "Aquarius" }, 0, 0, 0, "" },
            { "Circle", {}, 0, 0, 0, "02O0I27NG1" },
            { "Circle", { "Aquarius", "Pisces" }, 0, 0, 0, "02O0I27731" },
            { "rectangle", { "Pisces" }, 0, 1, 0, "" },
            { "rectangle", { "Aquarius" }, 0, 0, 0, "02O0I27NG1" },
            { "rectangle", { "Pisces", "Aries" }, 0, 0, 0, "02O0I27731" },
            { "hexagram", { "Leo", "Virgo" }, 0, 0, 1, "" },
            { "hexagram", { "Leo" }, 0, 0, 0, "02O0I27NG1" },
            { "hexagram", { "Virgo", "Libra" }, 0, 0, 0, "02O0I27NG1" },
            { "hexagram", { "Leo", "Virgo", "Libra" }, 0, 0, 0, "02O0I27731" },
            { "triangle", { "Aquarius", "Pisces", "Leo", "Virgo" }, 0, 0, 0, "02O0I27NG1" },
            { "", { "Aquarius" }, 0, 0, 0, "" },
        };
        for(const auto& c : cases)
        {
            // Each row starts from no flags and a reset action state; otherwise a flag or a
            // refusal from the row before could decide this row's result.
            gGameProgress = GameProgress();
            gActionManager.ResetPlayState();
            SetFlags(c.flags);
            for(MapView* view : { &mState.mZoomedOutView, &mState.mZoomedInView })
            {
                // The views are shared by all rows, so the layers are emptied to make the counts
                // below belong to this row alone.
                view->mCircles->Clear();
                view->mRectangles->Clear();
                view->mHexagrams->Clear();
            }
            // The refusal is observed through the printed StartDialogue call. Only AddShape runs
            // during the capture, so any such text comes from it.
            StdoutCapture capture;
            mState.AddShape(c.name);
            const std::string output = capture.Stop();
            SCOPED_TRACE(std::string(c.name) + " / " + output);
            for(MapView* view : { &mState.mZoomedOutView, &mState.mZoomedInView })
            {
                // The same counts are expected in both views, which catches a shape added to only
                // one of them.
                EXPECT_EQ(view->mCircles->GetShapes().size(), c.circles);
                EXPECT_EQ(view->mRectangles->GetShapes().size(), c.rectangles);
                EXPECT_EQ(view->mHexagrams->GetShapes().size(), c.hexagrams);
            }
            const std::string played = std::string("StartDialogue(\"") + c.refusal + "\", 1)";
            // Checks both directions: a row without a refusal must print no StartDialogue at all,
            // and a row with one must print some. The exact line is compared only in the second
            // case.
            EXPECT_EQ(output.find("StartDialogue") != std::string::npos, c.refusal[0] != '\0');
            if(c.refusal[0] != '\0')
            {
                EXPECT_NE(output.find(played), std::string::npos);
            }
        }
    }

    TEST_F(MapStateTest, NewShapesStartAtTheSamePlaceInBothViews)
    {
        // With these four flags both a rectangle and a hexagram are accepted, because neither
        // "Aries" nor "Libra" is set to close their steps.
        SetFlags({ "Aquarius", "Pisces", "Leo", "Virgo" });
        mState.AddShape("rectangle");
        mState.AddShape("hexagram");
        // "Pisces" closes the circle step, so the flags are cleared and only "Aquarius" is set
        // again. The shapes already added stay, since they live in the layers and not in the
        // progress.
        gGameProgress = GameProgress();
        SetFlags({ "Aquarius" });
        mState.AddShape("circle");
        mState.AddShape("circle");

        // Copies the first circle, so later changes to the layer cannot affect the values
        // compared.
        const Circle in = mState.mZoomedInView.mCircles->GetShapes()[0];
        EXPECT_EQ(in.center, Vector2(599.0f, 770.0f));
        EXPECT_FLOAT_EQ(in.radius, 200.0f);
        const Circle out = mState.mZoomedOutView.mCircles->GetShapes()[0];
        // A quarter of the detail centre: 599 / 4 = 149.75 and 770 / 4 = 192.5. The expected
        // radius of 49.999996 is slightly below 200 / 4, so the overview values are compared with
        // a tolerance.
        EXPECT_NEAR(out.center.x, 149.75f, 1e-4f);
        EXPECT_NEAR(out.center.y, 192.5f, 1e-4f);
        EXPECT_NEAR(out.radius, 49.999996f, 1e-5f);
        // The same kind twice leaves two shapes.
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes().size(), 2u);

        const UIRectangle rectangle = mState.mZoomedOutView.mRectangles->GetShapes()[0];
        // The side of 400 in the detail view becomes 100 here.
        EXPECT_NEAR(rectangle.size.x, 100.0f, 1e-4f);
        EXPECT_EQ(rectangle.angle, 0.0f);
        EXPECT_EQ(mState.mZoomedInView.mRectangles->GetShapes()[0].size, Vector2(400.0f, 400.0f));
        EXPECT_NEAR(mState.mZoomedOutView.mHexagrams->GetShapes()[0].radius, 99.99999f, 1e-4f);
        EXPECT_FLOAT_EQ(mState.mZoomedInView.mHexagrams->GetShapes()[0].radius, 400.0f);
    }

    // Follows a grid through its whole life: refused without a square, drawn over the whole map,
    // cleared, fitted to a locked square, and finally locked.
    TEST_F(MapStateTest, Grids)
    {
        // Fitting needs a locked square.
        mState.DrawGrid(8, true);
        // With the second argument true and no locked rectangle, the call adds nothing to either
        // view.
        EXPECT_TRUE(mState.mZoomedOutView.mGrids->GetShapes().empty());
        EXPECT_TRUE(mState.mZoomedInView.mGrids->GetShapes().empty());
        mState.LockGrid();
        // Locking with no grid drawn must not create an empty entry in the locked layer.
        EXPECT_TRUE(mState.mZoomedOutView.mLockedGrids->GetShapes().empty());

        mState.DrawGrid(4, false);
        ASSERT_EQ(mState.mZoomedInView.mGrids->GetShapes().size(), 1u);
        const UIGrid whole = mState.mZoomedInView.mGrids->GetShapes()[0];
        // An unfitted grid covers the whole picture, so its centre is half the picture's size:
        // 1368 / 2 = 684 here and 342 / 2 = 171 in the overview.
        EXPECT_EQ(whole.center, Vector2(684.0f, 684.0f));
        EXPECT_EQ(whole.size, Vector2(1368.0f, 1368.0f));
        EXPECT_EQ(whole.divisions, 4);
        EXPECT_TRUE(whole.border);
        EXPECT_EQ(mState.mZoomedOutView.mGrids->GetShapes()[0].center, Vector2(171.0f, 171.0f));
        mState.ClearGrid();
        EXPECT_TRUE(mState.mZoomedInView.mGrids->GetShapes().empty());
        EXPECT_TRUE(mState.mZoomedOutView.mGrids->GetShapes().empty());

        // The locked square is added to the overview only. The grid in the detail view must
        // therefore be derived from the overview's square by scaling.
        mState.mZoomedOutView.mLockedRectangles->Add(kCircleCenter, Vector2(243.0f, 243.0f), 1.185174f);
        mState.DrawGrid(8, true);
        ASSERT_EQ(mState.mZoomedOutView.mGrids->GetShapes().size(), 1u);
        const UIGrid fitted = mState.mZoomedOutView.mGrids->GetShapes()[0];
        EXPECT_EQ(fitted.center, kCircleCenter);
        EXPECT_EQ(fitted.angle, 1.185174f);
        // A fitted grid has no border of its own, unlike the whole-map grid above.
        EXPECT_FALSE(fitted.border);
        const UIGrid fittedIn = mState.mZoomedInView.mGrids->GetShapes()[0];
        // The side of 243 in the overview times four is 972.
        EXPECT_NEAR(fittedIn.size.x, 972.0f, 1e-3f);
        EXPECT_EQ(fittedIn.divisions, 8);

        // Locking moves the grid: the drawn layer becomes empty in both views, and the locked copy
        // keeps its centre, divisions and missing border.
        mState.LockGrid();
        EXPECT_TRUE(mState.mZoomedOutView.mGrids->GetShapes().empty());
        EXPECT_TRUE(mState.mZoomedInView.mGrids->GetShapes().empty());
        ASSERT_EQ(mState.mZoomedInView.mLockedGrids->GetShapes().size(), 1u);
        EXPECT_NEAR(mState.mZoomedInView.mLockedGrids->GetShapes()[0].center.x, 676.0f, 1e-3f);
        EXPECT_EQ(mState.mZoomedInView.mLockedGrids->GetShapes()[0].divisions, 8);
        EXPECT_FALSE(mState.mZoomedInView.mLockedGrids->GetShapes()[0].border);
    }

    TEST_F(MapStateTest, EraseEmptiesOnlyTheSelectedKind)
    {
        SetFlags({ "Aquarius" });
        mState.AddShape("circle");
        // Shapes are added straight to the layers here, because AddShape would refuse a rectangle
        // while only "Aquarius" is set.
        mState.mZoomedOutView.mRectangles->Add(kCircleCenter, Vector2(10.0f, 10.0f), 0.0f);
        mState.mZoomedInView.mRectangles->Add(Vector2(676.0f, 696.0f), Vector2(40.0f, 40.0f), 0.0f);

        EXPECT_FALSE(mState.IsAnyShapeSelected());
        // With nothing selected the call must leave the circle alone.
        mState.EraseSelectedShape();
        EXPECT_EQ(mState.mZoomedOutView.mCircles->GetShapes().size(), 1u);

        // Selection is held as an index in the map state, not in a view, so one index selects the
        // circle in both views.
        mState.mSelectedCircleIndex = 0;
        EXPECT_TRUE(mState.IsAnyShapeSelected());
        mState.EraseSelectedShape();
        // Erasing also clears the selection; an index kept after its layer is emptied would point
        // at no shape.
        EXPECT_FALSE(mState.IsAnyShapeSelected());
        EXPECT_TRUE(mState.mZoomedOutView.mCircles->GetShapes().empty());
        EXPECT_TRUE(mState.mZoomedInView.mCircles->GetShapes().empty());
        EXPECT_EQ(mState.mZoomedOutView.mRectangles->GetShapes().size(), 1u);
        EXPECT_EQ(mState.mZoomedInView.mRectangles->GetShapes().size(), 1u);
    }

    // Saves one or more shapes of every kind in both views, loads them into a second state and
    // compares the two.
    TEST_F(MapStateTest, MapSurvivesASaveFile)
    {
        for(MapView* view : { &mState.mZoomedOutView, &mState.mZoomedInView })
        {
            view->mPoints->Add(Vector2(1.5f, 2.5f));
            view->mPoints->Add(Vector2(3.0f, 4.0f));
            view->mLockedPoints->Add(Vector2(267.0f, 953.0f));
            view->mLines->Add(Vector2(1.0f, 2.0f), Vector2(3.0f, 4.0f));
            view->mCircles->Add(Vector2(10.0f, 11.0f), 12.0f);
            view->mLockedCircles->Add(Vector2(169.0f, 174.0f), 121.0f);
            view->mRectangles->Add(Vector2(5.0f, 6.0f), Vector2(7.0f, 8.0f), -0.5f);
            view->mLockedRectangles->Add(Vector2(9.0f, 10.0f), Vector2(11.0f, 12.0f), 1.185174f);
            // The two grids differ in their border flag as well as their numbers, so a flag that
            // is lost or fixed to one value on loading shows up.
            view->mGrids->Add(Vector2(171.0f, 171.0f), Vector2(342.0f, 342.0f), 0.0f, 16, true);
            view->mLockedGrids->Add(Vector2(1.0f, 1.0f), Vector2(2.0f, 2.0f), 0.25f, 8, false);
            view->mHexagrams->Add(Vector2(20.0f, 21.0f), 22.0f, 0.1f);
            view->mLockedHexagrams->Add(Vector2(169.0f, 174.0f), 121.0f, 0.57595867f);
        }
        // Gives the detail view a third point, so that the views differ and a load that swaps them
        // would fail.
        mState.mZoomedInView.mPoints->Add(Vector2(99.0f, 98.0f));

        TempDir dir;
        const std::string path = (dir.Path() / "map.sav").string();
        {
            // The inner scope destroys the PersistState before the file is measured and read back.
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            mState.OnPersist(ps);
        }
        // Per view: eleven 8-byte counts and the elements (8, 8, 24, 12, 12, 20, 20, 25, 25, 16, 16 bytes).
        const uint64_t perView = 11 * 8 + 2 * 8 + 8 + 24 + 12 + 12 + 20 + 20 + 25 + 25 + 16 + 16;
        // One view takes 88 bytes of counts and 194 of elements, 282 in all. Two views and the
        // extra 8-byte point make 572. A grid's 25 bytes are two vectors, a float, a 4-byte
        // integer and a single byte, so the fields are written without padding.
        EXPECT_EQ(std::filesystem::file_size(path), 2 * perView + 8);

        MapState loaded;
        loaded.Init(mWindow);
        // This point must disappear on loading. If loaded elements were appended to what the layer
        // already holds, the comparison of points below would fail.
        loaded.mZoomedOutView.mPoints->Add(Vector2(555.0f, 555.0f));
        {
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
            loaded.OnPersist(ps);
            // Besides the data, the reader must still be in a good state after the last layer.
            EXPECT_TRUE(ps.GetBinaryReader()->OK());
        }
        for(bool zoomedIn : { false, true })
        {
            const MapView& a = zoomedIn ? mState.mZoomedInView : mState.mZoomedOutView;
            const MapView& b = zoomedIn ? loaded.mZoomedInView : loaded.mZoomedOutView;
            EXPECT_EQ(a.mPoints->GetShapes(), b.mPoints->GetShapes());
            EXPECT_EQ(a.mLockedPoints->GetShapes(), b.mLockedPoints->GetShapes());
            // The size is asserted first because the next line indexes the first element.
            ASSERT_EQ(b.mLines->GetShapes().size(), 1u);
            EXPECT_TRUE(ShapeEquals(a.mLines->GetShapes()[0], b.mLines->GetShapes()[0]));
            ASSERT_EQ(b.mCircles->GetShapes().size(), 1u);
            EXPECT_TRUE(ShapeEquals(a.mCircles->GetShapes()[0], b.mCircles->GetShapes()[0]));
            EXPECT_TRUE(ShapeEquals(a.mLockedCircles->GetShapes()[0], b.mLockedCircles->GetShapes()[0]));
            EXPECT_TRUE(ShapeEquals(a.mRectangles->GetShapes()[0], b.mRectangles->GetShapes()[0]));
            EXPECT_TRUE(ShapeEquals(a.mLockedRectangles->GetShapes()[0], b.mLockedRectangles->GetShapes()[0]));
            EXPECT_TRUE(ShapeEquals(a.mGrids->GetShapes()[0], b.mGrids->GetShapes()[0]));
            EXPECT_TRUE(ShapeEquals(a.mLockedGrids->GetShapes()[0], b.mLockedGrids->GetShapes()[0]));
            EXPECT_TRUE(ShapeEquals(a.mHexagrams->GetShapes()[0], b.mHexagrams->GetShapes()[0]));
            EXPECT_TRUE(ShapeEquals(a.mLockedHexagrams->GetShapes()[0], b.mLockedHexagrams->GetShapes()[0]));
            // Loaded layers are built again before they are drawn.
            EXPECT_TRUE(b.mPoints->IsMeshDirty());
        }
    }

    // Fixes the smallest possible save: every layer writes its count even when empty, so the file
    // has 2 x 11 x 8 = 176 bytes.
    TEST_F(MapStateTest, EmptyMapIsElevenZeroCountsPerView)
    {
        TempDir dir;
        const std::string path = (dir.Path() / "empty.sav").string();
        {
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Save);
            mState.OnPersist(ps);
        }
        std::ifstream file(path, std::ios::binary);
        // The extra parentheses around the first iterator are needed; without them the line would
        // declare a function instead of a vector.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, std::vector<char>(2 * 11 * 8, 0));
    }

    TEST_F(MapStateTest, CountsBeyondTheFileAreRefused)
    {
        // A points count of 1000 with room for one point only, then nothing.
        std::string bytes(8, '\0');
        // The count is stored with its lowest byte first: 0xE8 + 0x03 x 256 = 232 + 768 = 1000.
        bytes[0] = static_cast<char>(0xE8);
        bytes[1] = static_cast<char>(0x03);
        bytes += std::string(8, '\x01');
        TempDir dir;
        dir.Write("bad.sav", bytes);
        const std::string path = (dir.Path() / "bad.sav").string();

        // One shape each in the first layer, whose count is bad, and in the next one, which the
        // load never gets valid data for. Both must survive.
        mState.mZoomedOutView.mPoints->Add(Vector2(7.0f, 7.0f));
        mState.mZoomedOutView.mLockedPoints->Add(Vector2(8.0f, 8.0f));
        StdoutCapture capture;
        {
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
            mState.OnPersist(ps);
            // The failure is reported through the reader's state, so code that loads a map has to
            // check it after OnPersist.
            EXPECT_FALSE(ps.GetBinaryReader()->OK());
        }
        const std::string output = capture.Stop();
        // The message names the layer and the count read, which also confirms that the bytes were
        // taken in the intended order.
        EXPECT_NE(output.find("Save file is damaged: the count of \"Points\" is 1000"), std::string::npos) << output;
        // A refused load leaves every layer as it was.
        EXPECT_EQ(mState.mZoomedOutView.mPoints->GetShapes(), std::vector<Vector2> { Vector2(7.0f, 7.0f) });
        EXPECT_EQ(mState.mZoomedOutView.mLockedPoints->GetShapes(), std::vector<Vector2> { Vector2(8.0f, 8.0f) });
    }

    TEST_F(MapStateTest, TruncatedLayerLeavesTheMapAsItWas)
    {
        // Two points announced, one and a half present: the count fits the 1-byte bound
        // but the elements run out.
        std::string bytes(8, '\0');
        // The two points need 16 bytes and only 12 follow. A count of 2 is not above 12, so it
        // passes the check that refused 1000 and the failure comes while the second point is being
        // read.
        bytes[0] = 2;
        bytes += std::string(12, '\0');
        TempDir dir;
        dir.Write("short.sav", bytes);
        const std::string path = (dir.Path() / "short.sav").string();
        mState.mZoomedOutView.mPoints->Add(Vector2(7.0f, 7.0f));
        // Keeps whatever the failed load prints out of the test's own output; the text is not
        // examined here.
        StdoutCapture quiet;
        {
            PersistState ps(path.c_str(), PersistFormat::Binary, PersistMode::Load);
            mState.OnPersist(ps);
            EXPECT_FALSE(ps.GetBinaryReader()->OK());
        }
        // The first point in the file was complete, yet it must not show up. A layer may be
        // replaced only once all its elements have been read.
        EXPECT_EQ(mState.mZoomedOutView.mPoints->GetShapes(), std::vector<Vector2> { Vector2(7.0f, 7.0f) });
    }
}
