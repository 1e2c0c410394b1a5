/*
 * Runs the map side of the analysis screen, where the player places points, shapes and grids and
 * so works through a chain of puzzle steps kept as game flags. Two views show the same map at
 * different scales, and additions go into both in the same order so that indices match.
 * AnalyzeMap_Update handles input per frame and tests the steps that complete by placement alone,
 * while the Analyze button and the grid choice test the others. The status line is shared by hover
 * texts, which stay, and notes, which time out. Clicks on the detail map add points while
 * mEnteringPoints is set.
 */
#include "CorvelAnalyze.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "CorvelFiles.h"
#include "CorvelFormat.h"
#include "CorvelPopup.h"
#include "CorvelUtil.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "InventoryManager.h"
#include "Localizer.h"
#include "RectTransform.h"
#include "Timeblock.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UIShapes.h"
#include "UIUtil.h"

namespace
{
    constexpr int kLeftButton = 1;

    void PlayRefusal(const char* dialogue)
    {
        gActionManager.ExecuteDialogueAction(dialogue, 1, nullptr);
    }

    bool Flag(const char* name)
    {
        return gGameProgress.GetFlag(name);
    }

    // Replaces one element of a point layer, keeping the order of the rest.
    void SetPoint(UIPoints* layer, size_t index, const Vector2& point)
    {
        std::vector<Vector2> points = layer->GetShapes();
        if(index >= points.size())
        {
            return;
        }
        points[index] = point;
        layer->Clear();
        for(const Vector2& p : points)
        {
            layer->Add(p);
        }
    }
}

// Expects a point in detail map coordinates; callers holding an overview point convert it first.
// The six values are handed over in fixed order, and the localized template decides how they
// appear.
std::string MapState::GetPointLatLongText(const Vector2& p)
{
    const std::array<int, 6> v = GetPointLatLongValues(p);
    return CorvelFormat::Format(CorvelUtil::GetAnalyzeLocalizer().GetText("MapLatLongText"), { v[0], v[1], v[2], v[3], v[4], v[5] });
}

// Builds the map window hidden. AnalyzeMap_Update returns early while it is inactive, so no map
// input is handled before AnalyzeMap_EnterState. The window has to exist before mMapState is given
// it as parent.
void CorvelAnalyze::AnalyzeMap_Init()
{
    mMapWindow = new Actor("Analyze Map", TransformType::RectTransform);
    mMapWindow->GetTransform()->SetParent(mWindow->GetTransform());
    RectTransform* rect = static_cast<RectTransform*>(mMapWindow->GetTransform());
    rect->SetAnchor(AnchorPreset::CenterStretch, true);
    rect->SetSizeDelta(0.0f, 0.0f);

    mMapState.Init(mMapWindow);

    mMapStatusLabel = UI::CreateWidgetActor<UILabel>("MapStatus", mMapWindow);
    mMapStatusLabel->SetFont(gAssetManager.LoadFont("CVL_TEXT_14_GRN.FON", AssetScope::Global));
    mMapStatusLabel->GetRectTransform()->SetAnchor(AnchorPreset::BottomLeft, true);
    mMapStatusLabel->GetRectTransform()->SetAnchoredPosition(4.0f, 13.0f);
    mMapStatusLabel->SetEnabled(false);

    mMapWindow->SetActive(false);
}

void CorvelAnalyze::AnalyzeMap_EnterState()
{
    mMapWindow->SetActive(true);
    mMenuBar.SetDropdownEnabled(mTextMenuIndex, false);
    mMenuBar.SetDropdownEnabled(mGraphicMenuIndex, true);
    mMenuBar.SetDropdownEnabled(mMapMenuIndex, true);
    mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mViewGeometryIndex, false);
    mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mRotateShapeIndex, false);
    mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mZoomClarifyIndex, false);
    // Looked up on entry, so the two shape choices reflect the files held at that moment. A
    // missing file list counts as having no shapes.
    const bool hasShapes = mCorvelFiles != nullptr && mCorvelFiles->HasFileOfType(CorvelFileType::Shape);
    mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mUseShapeIndex, hasShapes);
    mMenuBar.SetDropdownChoiceEnabled(mGraphicMenuIndex, mEraseShapeIndex, hasShapes);
    mMapState.RefreshImages();
}

// Per-frame work in a fixed order: status timer, menu state, input in both views, then puzzle
// steps. While an action plays or the popup is open it stops after the menu state, so neither
// clicks nor completions are processed behind them.
void CorvelAnalyze::AnalyzeMap_Update(float deltaTime)
{
    if(mMapWindow == nullptr || !mMapWindow->IsActive())
    {
        return;
    }
    // Counted down before the early return below, so a note still expires while a dialogue or
    // popup is up. A timer of zero means no countdown, and such a text stays until it is replaced.
    if(mMapStatusTimer > 0.0f)
    {
        mMapStatusTimer -= deltaTime;
        if(mMapStatusTimer <= 0.0f)
        {
            mMapStatusLabel->SetEnabled(false);
        }
    }
    // The mode stays in sight while it lasts, not only in the note when it changes: the map
    // menu shows Enter points as chosen while clicks on the detail map place points.
    mMenuBar.SetDropdownChoiceSelected(mMapMenuIndex, mEnterPointsIndex, mMapState.mEnteringPoints);
    if(gActionManager.IsActionPlaying() || mPopup->IsActive())
    {
        mMenuBar.mEnabled = false;
        return;
    }
    mMenuBar.mEnabled = true;
    AnalyzeMap_UpdateZoomedOutMap(deltaTime);
    AnalyzeMap_UpdateZoomedInMap(deltaTime);

    // The flags are read once, after the input above, and at most one check runs per frame. With
    // Aquarius set and Pisces not, the Pisces check runs; if it sets its flag, Aries is first
    // tested on the next frame. The steps between Taurus and Libra are absent here because they
    // are driven by the grid choice and the Analyze button.
    const bool aquarius = Flag("Aquarius");
    const bool pisces = Flag("Pisces");
    const bool aries = Flag("Aries");
    const bool taurus = Flag("Taurus");
    const bool leo = Flag("Leo");
    const bool virgo = Flag("Virgo");
    const bool libra = Flag("Libra");
    if(!pisces && aquarius)
    {
        AnalyzeMap_CheckPiscesCompletion();
    }
    else if(!aries && pisces)
    {
        AnalyzeMap_CheckAriesCompletion();
    }
    else if(!taurus && aries)
    {
        AnalyzeMap_CheckTaurusCompletion();
    }
    else if(leo && virgo && !libra)
    {
        AnalyzeMap_CheckLibraCompletion();
    }
}

// Handles the overview map: ends drags, shows the position of a point under the pointer and passes
// on shape handling.
void CorvelAnalyze::AnalyzeMap_UpdateZoomedOutMap(float)
{
    // Done before the pointer test, so releasing the button outside the map also ends a drag.
    // Otherwise the drag would resume when the pointer came back.
    if(!gInputManager.IsMouseButtonPressed(kLeftButton))
    {
        mMapState.mDragState = MapDragState::None;
    }
    MapView& view = mMapState.mZoomedOutView;
    if(!view.mHotspot->IsPointerOver())
    {
        return;
    }
    const Vector2 p = view.GetLocalMousePos();
    // Hover texts are skipped while a shape is selected. Placed points are searched before locked
    // ones and the first hit wins, which is why the outer loop needs its own break.
    if(!mMapState.IsAnyShapeSelected())
    {
        for(UIPoints* layer : { view.mPoints, view.mLockedPoints })
        {
            bool found = false;
            for(const Vector2& point : layer->GetShapes())
            {
                // Compares squared lengths, so the reach is 4 units without a square root. An
                // offset of (2, 3) gives 13 and hits; (4, 0) gives exactly 16 and misses.
                if((point - p).GetLengthSq() < 16.0f)
                {
                    AnalyzeMap_SetPointStatusText("MapHoverPointNote", MapState::ToZoomedInPoint(point));
                    found = true;
                    break;
                }
            }
            if(found)
            {
                break;
            }
        }
    }
    mMapState.UpdateZoomedOutShapeManipulation();
}

// Adds a point where the player clicks on the detail map. The leading edge is used so that holding
// the button down places one point, not one per frame.
void CorvelAnalyze::AnalyzeMap_UpdateZoomedInMap(float)
{
    MapView& view = mMapState.mZoomedInView;
    if(!view.mHotspot->IsPointerOver() || !gInputManager.IsMouseButtonLeadingEdge(kLeftButton) || !mMapState.mEnteringPoints)
    {
        return;
    }
    const Vector2 p = view.GetLocalMousePos();
    view.mPoints->Add(p);
    char note[64];
    std::snprintf(note, sizeof(note), "Add pt at %f, %f", p.x, p.y);
    CorvelUtil::LogDebug(note);
    // The same point goes into the overview, scaled. Both lists grow together, which keeps their
    // order equal.
    mMapState.mZoomedOutView.mPoints->Add(MapState::ToZoomedOutPoint(p));
    AnalyzeMap_SetPointStatusText("MapEnterPointNote", p);
    // This step reacts to the click itself and gets the new point directly. It needs Libra done
    // and the temple divisions placed, and stops once Scorpio is set.
    if(Flag("Libra") && !Flag("Scorpio") && Flag("PlacedTempleDivisions"))
    {
        AnalyzeMap_CheckScorpioCompletion(p);
    }
}

// Shows a text and overwrites the timer, so a new text also cancels the countdown of the one it
// replaces. Pass zero seconds for a text that should stay.
void CorvelAnalyze::AnalyzeMap_SetStatusText(const std::string& text, float seconds)
{
    mMapStatusLabel->SetEnabled(true);
    mMapStatusLabel->SetText(text);
    mMapStatusTimer = seconds;
}

void CorvelAnalyze::AnalyzeMap_SetPointStatusText(const std::string& key, const Vector2& point)
{
    const std::string text = CorvelFormat::Format(CorvelUtil::GetAnalyzeLocalizer().GetText(key),
                                                  { MapState::GetPointLatLongText(point) });
    // Zero seconds keeps the coordinates on screen, even after the pointer leaves the point, until
    // another text takes over.
    AnalyzeMap_SetStatusText(text, 0.0f);
}

void CorvelAnalyze::AnalyzeMap_OnEnterPointsPressed()
{
    // In this timeblock both items are required; lacking either one plays the refusal and leaves
    // the entry mode unchanged. In other timeblocks the items are not looked at.
    if(gGameProgress.GetTimeblock() == Timeblock("205P") &&
       !(gInventoryManager.HasInventoryItem("Church_Pamphlet") && gInventoryManager.HasInventoryItem("LSR")))
    {
        PlayRefusal("02O8O2ZPI1");
        return;
    }
    AnalyzeMap_SetStatusText(CorvelUtil::GetAnalyzeLocalizer().GetText("EnterPointsNote"), 5.0f);
    mMapState.mEnteringPoints = true;
}

// Ends point entry and says so, but stays silent if the mode was already off, so callers such as
// Clear points can call it without a check and without replacing the current status text.
void CorvelAnalyze::AnalyzeMap_EndPointEntry()
{
    // Clicks on the detail map only move it from now on: the player is told.
    if(mMapState.mEnteringPoints)
    {
        mMapState.mEnteringPoints = false;
        AnalyzeMap_SetStatusText(CorvelUtil::GetAnalyzeLocalizer().GetText("EnterPointsEndNote"), 5.0f);
    }
}

// Clears the player's own points in both views together, since clearing one would break their
// matching order. Locked points belong to finished steps and are kept.
void CorvelAnalyze::AnalyzeMap_OnClearPointsPressed()
{
    AnalyzeMap_EndPointEntry();
    mMapState.mZoomedInView.mPoints->Clear();
    mMapState.mZoomedOutView.mPoints->Clear();
}

void CorvelAnalyze::AnalyzeMap_OnUseShapePressed()
{
    if(mCorvelFiles == nullptr)
    {
        return;
    }
    // The choice arrives later through the callback, and a null file there means that no shape is
    // added and no note shown.
    mCorvelFiles->ShowShapes([this](CorvelFile* file) {
        if(file != nullptr)
        {
            mMapState.AddShape(file->name);
            AnalyzeMap_SetStatusText(CorvelUtil::GetAnalyzeLocalizer().GetText("UseShapeNote"), 5.0f);
        }
    });
}

void CorvelAnalyze::AnalyzeMap_OnEraseShapePressed()
{
    if(!mMapState.IsAnyShapeSelected())
    {
        ShowAnalyzeMessage("NoShapeNote", Vector2::Zero, HorizontalAlignment::Center, false);
        return;
    }
    // Between Aries and Taurus a selected rectangle may not be erased, so the refusal has to come
    // before EraseSelectedShape. Other shapes, and rectangles outside that stretch, can go.
    if(mMapState.mSelectedRectangleIndex >= 0 && Flag("Aries") && !Flag("Taurus"))
    {
        PlayRefusal("02O0I27LN1");
        return;
    }
    mMapState.EraseSelectedShape();
}

// First of three stages: this asks for the kind of grid, AnalyzeMap_OnGridKindChosen for the
// divisions, and AnalyzeMap_OnGridDivisionsChosen draws. One unlocked grid is allowed at a time,
// so an existing one must be erased first; locked grids do not count.
void CorvelAnalyze::AnalyzeMap_OnDrawGridPressed()
{
    if(!mMapState.mZoomedInView.mGrids->GetShapes().empty())
    {
        ShowAnalyzeMessage("GridDispNote", Vector2::Zero, HorizontalAlignment::Left, false);
        return;
    }
    if(mCorvelFiles == nullptr)
    {
        return;
    }
    const Localizer& text = CorvelUtil::GetAnalyzeLocalizer();
    mCorvelFiles->ShowCustom(text.GetText("GridList"),
                             { text.GetText("GridFillScreen"), text.GetText("GridFillShape"), text.GetText("GridCancel") },
                             [this](size_t choice) { AnalyzeMap_OnGridKindChosen(choice); });
}

// The choice is the position in the list just shown: 0 fills the screen, 1 fits the shape, 2 is
// cancel and ends here. Reordering the list texts would change these meanings.
void CorvelAnalyze::AnalyzeMap_OnGridKindChosen(size_t choice)
{
    if(choice > 1)
    {
        return;
    }
    const bool fitShape = choice == 1;
    // Fitting to a shape is open just for the stretch after Taurus and before Gemini.
    if(fitShape && (!Flag("Taurus") || Flag("Gemini")))
    {
        PlayRefusal("02OD32ZNF1");
        return;
    }
    if(mCorvelFiles == nullptr)
    {
        return;
    }
    const Localizer& text = CorvelUtil::GetAnalyzeLocalizer();
    mCorvelFiles->ShowCustom(text.GetText("GridList"),
                             { text.GetText("Grid2"), text.GetText("Grid4"), text.GetText("Grid8"), text.GetText("Grid12"),
                               text.GetText("Grid16"), text.GetText("GridCancel") },
                             [this, fitShape](size_t divisions) { AnalyzeMap_OnGridDivisionsChosen(divisions, fitShape); });
}

void CorvelAnalyze::AnalyzeMap_OnGridDivisionsChosen(size_t choice, bool fitShape)
{
    // Must stay in step with the order of the list texts. Choice 2 gives 8 divisions, while cancel
    // is choice 5, one past the last entry, and so falls out at the bounds test.
    static const uint8_t kDivisions[] = { 2, 4, 8, 12, 16 };
    if(choice >= std::size(kDivisions))
    {
        return;
    }
    const uint8_t divisions = kDivisions[choice];
    mMapState.DrawGrid(divisions, fitShape);
    // A grid fitted to the shape is tested against the puzzle straight after drawing. A grid that
    // fills the screen is drawn too, but leads to the spoken line instead.
    if(Flag("Taurus") && fitShape && !Flag("Gemini"))
    {
        AnalyzeMap_CheckGeminiAndCancerCompletion(static_cast<float>(divisions));
    }
    else
    {
        PlayRefusal("02O0I27GT1");
    }
}

void CorvelAnalyze::AnalyzeMap_OnEraseGridPressed()
{
    if(!mMapState.mZoomedInView.mGrids->GetShapes().empty())
    {
        mMapState.ClearGrid();
    }
    else
    {
        ShowAnalyzeMessage("NoGridEraseNote", Vector2::Zero, HorizontalAlignment::Left, false);
    }
}

// Tests the puzzle step that is due and falls back to a general message if nothing came of it. The
// flags are copied at the start, so a step completed by this press does not let the chain below
// move on to the next branch in the same press.
void CorvelAnalyze::AnalyzeMap_OnAnalyzeButtonPressed()
{
    const bool aquarius = Flag("Aquarius");
    const bool pisces = Flag("Pisces");
    const bool aries = Flag("Aries");
    const bool taurus = Flag("Taurus");
    const bool gemini = Flag("Gemini");
    const bool cancer = Flag("Cancer");
    const bool leo = Flag("Leo");
    const bool virgo = Flag("Virgo");
    const bool libra = Flag("Libra");
    const bool scorpio = Flag("Scorpio");
    const bool sagittarius = Flag("Sagittarius");
    bool handled = false;
    bool placedDivisions = false;

    if(!aquarius)
    {
        AnalyzeMap_CheckAquariusCompletion();
    }
    else if(!pisces)
    {
        const MapView& view = mMapState.mZoomedInView;
        // A zero vector is the answer for no point nearby, so all three places need a placed
        // point. This just shows a hint; the step itself is completed from AnalyzeMap_Update.
        if(view.GetPlacedPointNearPoint(kPiscesCoustaussaPoint, false) != Vector2::Zero &&
           view.GetPlacedPointNearPoint(kPiscesBezuPoint, false) != Vector2::Zero &&
           view.GetPlacedPointNearPoint(kPiscesBugarachPoint, false) != Vector2::Zero)
        {
            ShowAnalyzeMessage("MapSeveralPossNote", Vector2::Zero, HorizontalAlignment::Left, false);
        }
    }
    else if(!taurus || !aries)
    {
        AnalyzeMap_CheckTaurusMeridianLine();
    }
    else if(gemini && cancer && !(leo && virgo))
    {
        // Leo and Virgo may be solved in either order. With Leo done, Virgo alone is tested. With
        // neither done, Leo is tried first and Virgo if that fails. With Virgo done, a failed Leo
        // ends the search.
        if(!virgo && leo)
        {
            AnalyzeMap_CheckVirgoCompletion();
        }
        if(!leo && !AnalyzeMap_CheckLeoCompletion() && !virgo)
        {
            AnalyzeMap_CheckVirgoCompletion();
        }
    }
    else if(!scorpio && libra)
    {
        handled = AnalyzeMap_CheckScorpioPlaceTempleDivisions();
        placedDivisions = handled;
    }

    // Skipped when this press has just placed the temple divisions; running it would overwrite
    // handled and could bring up the fallback message after a success.
    if(!sagittarius && !placedDivisions)
    {
        handled = AnalyzeMap_CheckSagitariusCompletion();
    }

    // Several checks above give no result back, so an open popup also counts as an answer. The
    // fallback then tells an empty map, with neither placed nor locked points, from one whose
    // points lead nowhere.
    if(!handled && !mPopup->IsActive())
    {
        if(mMapState.mZoomedInView.mPoints->GetShapes().empty() && mMapState.mZoomedInView.mLockedPoints->GetShapes().empty())
        {
            ShowAnalyzeMessage("MapNoPrimitiveNote", Vector2::Zero, HorizontalAlignment::Left, false);
        }
        else
        {
            ShowAnalyzeMessage("MapIndeterminateNote", Vector2::Zero, HorizontalAlignment::Center, false);
        }
    }
    // Point entry and the shape selection end with every press, whatever the checks found. This
    // comes last because the checks may still need the selection.
    AnalyzeMap_EndPointEntry();
    mMapState.ClearShapeSelection();
}

// Replaces locked shapes, points and lines from a loaded game with the fixed positions used now.
// Each part is touched only if the overview already holds it, so progress is neither added nor
// taken away. The overview's contents decide for both views.
void CorvelAnalyze::AnalyzeMap_FixOldSaveGames()
{
    MapView& out = mMapState.mZoomedOutView;
    MapView& in = mMapState.mZoomedInView;

    if(!out.mLockedCircles->GetShapes().empty())
    {
        for(MapView* view : { &out, &in })
        {
            view->mLockedCircles->Clear();
        }
        out.mLockedCircles->Add(kCircleCenter, 121.0f);
        // The centre and the radius need different conversions: one is a position on the map, the
        // other a length.
        in.mLockedCircles->Add(MapState::ToZoomedInPoint(kCircleCenter), MapState::ToZoomedInDistance(121.0f));
    }
    if(!out.mLockedRectangles->GetShapes().empty())
    {
        const Vector2 size(243.0f, 243.0f);
        for(MapView* view : { &out, &in })
        {
            view->mLockedRectangles->Clear();
        }
        out.mLockedRectangles->Add(kCircleCenter, size, 1.185174f);
        in.mLockedRectangles->Add(MapState::ToZoomedInPoint(kCircleCenter), MapState::ToZoomedInPoint(size), 1.185174f);
    }
    if(!out.mLockedGrids->GetShapes().empty())
    {
        // The old grids are removed from both views before the new one is drawn and locked, so
        // that the two do not end up together.
        out.mLockedGrids->Clear();
        in.mLockedGrids->Clear();
        mMapState.DrawGrid(8, true);
        mMapState.LockGrid();
    }
    if(!out.mLockedHexagrams->GetShapes().empty())
    {
        for(MapView* view : { &out, &in })
        {
            view->mLockedHexagrams->Clear();
        }
        out.mLockedHexagrams->Add(kCircleCenter, 121.0f, 0.57595867f);
        in.mLockedHexagrams->Add(MapState::ToZoomedInPoint(kCircleCenter), MapState::ToZoomedInDistance(121.0f), 0.57595867f);
    }

    // Both views hold their points and lines in the same order; each view is checked on
    // its own so that a damaged save with fewer of them in one view changes nothing there.
    auto setPoint = [&](size_t index, const Vector2& zoomedIn) {
        SetPoint(in.mLockedPoints, index, zoomedIn);
        SetPoint(out.mLockedPoints, index, MapState::ToZoomedOutPoint(zoomedIn));
    };
    auto setLine = [&](size_t index, const Vector2& from, const Vector2& to) {
        in.mLines->Set(index, from, to);
        out.mLines->Set(index, MapState::ToZoomedOutPoint(from), MapState::ToZoomedOutPoint(to));
    };
    if(out.mLockedPoints->GetShapes().size() >= 13)
    {
        setPoint(9, kTempleCorner1);
        setPoint(10, kTempleCorner2);
        setPoint(11, kTempleCorner3);
        setPoint(12, kTempleCorner4);
    }
    if(out.mLines->GetShapes().size() >= 7)
    {
        // The four lines join the corners in turn, and the last runs from corner 4 back to corner
        // 1, closing the outline. The corner order therefore has to match the points set above.
        setLine(3, kTempleCorner1, kTempleCorner2);
        setLine(4, kTempleCorner2, kTempleCorner3);
        setLine(5, kTempleCorner3, kTempleCorner4);
        setLine(6, kTempleCorner4, kTempleCorner1);
    }
    if(out.mLockedPoints->GetShapes().size() >= 17)
    {
        setPoint(13, kTempleDivisionPoint1);
        setPoint(14, kTempleDivisionPoint2);
        setPoint(15, kTempleDivisionPoint3);
        setPoint(16, kTempleDivisionPoint4);
    }
    if(out.mLines->GetShapes().size() >= 9)
    {
        // The division points are joined in pairs, 1 to 2 and 3 to 4, giving two separate lines
        // and not a closed outline.
        setLine(7, kTempleDivisionPoint1, kTempleDivisionPoint2);
        setLine(8, kTempleDivisionPoint3, kTempleDivisionPoint4);
    }
    if(out.mLockedPoints->GetShapes().size() >= 18)
    {
        setPoint(17, kTheSitePoint);
    }
}
