/*
 * Runs a map puzzle on two views of one map, an overview 342 units wide and a detail map four
 * times as large. UpdateZoomedOutShapeManipulation takes each frame's mouse input: it settles the
 * selection, picks a drag from the place pressed, then applies it to the selected shape or pans
 * the detail map. Drags are worked out in overview units and scaled up, so the overview holds the
 * master copy of a dragged shape. The selected indices, mDragState and the two drag vectors carry
 * the state between frames. The sign checks are stateless tests against fixed targets.
 */
#include "MapState.h"

#include <algorithm>
#include <cmath>

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "Circle.h"
#include "CursorManager.h"
#include "GameProgress.h"
#include "InputManager.h"
#include "Matrix3.h"
#include "RectTransform.h"
#include "StringUtil.h"
#include "UIImage.h"
#include "UIShapes.h"
#include "Vector3.h"

namespace
{
    // The two sizes give a ratio of 4, so the overview point (171, 100) is (684, 400) on the
    // detail map. Both maps count from the same corner, which is why points, sizes and distances
    // convert by scaling alone, with no offset.
    constexpr float kZoomedOutSize = 342.0f;
    constexpr float kZoomedInSize = 1368.0f;
    constexpr float kTwoPi = 6.2831855f;
    // The detail window's half size, in detail-map units.
    const Vector2 kZoomedInHalfWindow(135.5f, 162.0f);
    // Where a new shape appears (detail map).
    const Vector2 kNewShapeCenter(599.0f, 770.0f);

    constexpr int kLeftButton = 1;
    constexpr int kRightButton = 4;

    void PlayRefusal(const char* dialogue)
    {
        gActionManager.ExecuteDialogueAction(dialogue, 1, nullptr);
    }

    // Measured as the gap between the distance to the centre and the radius, so that the
    // centre itself lies a radius away from the outline and not on it.
    bool IsNearCircleOutline(const Circle& circle, const Vector2& p)
    {
        // Strict on both sides: a circle of radius 50 is caught at distances between 47.5 and 52.5
        // from its centre. The margin is in overview units, since the callers pass overview
        // circles and pointer positions.
        return std::abs((p - circle.center).GetLength() - circle.radius) < 2.5f;
    }

    bool IsInsideCircle(const Circle& circle, const Vector2& p)
    {
        return (p - circle.center).GetLength() <= circle.radius;
    }

    // Turns the point back by the rectangle's angle around its centre, so a tilted rectangle can
    // be tested as an upright one. A 100 by 100 square then holds the local point (49, -30) but
    // not (50, 0), as the border itself is left out.
    bool IsInsideRectangle(const UIRectangle& r, const Vector2& p)
    {
        const Vector2 local = Matrix3::MakeRotateZ(-r.angle).TransformPoint(p - r.center);
        return std::abs(local.x) < r.size.x * 0.5f && std::abs(local.y) < r.size.y * 0.5f;
    }

    // Tests the circle through the star's tips and not the star itself, so the gaps between the
    // tips count as inside too. The star's sides lie within this circle, so GetOfferedDrag has to
    // try them first for a resize to be offered.
    bool IsInsideHexagram(const UIHexagram& h, const Vector2& p)
    {
        return (p - h.center).GetLength() < h.radius;
    }

    // Angle reduced to one turn: fmod first, so that no value, however far out, loops.
    float ReduceAngle(float angle)
    {
        float reduced = std::fmod(angle, kTwoPi);
        if(reduced < 0.0f)
        {
            reduced += kTwoPi;
        }
        // Adding a full turn to a tiny negative remainder can round to exactly kTwoPi; the second
        // fmod brings that back to 0, so the result stays below one turn. An ordinary negative
        // angle such as -0.5 becomes about 5.783.
        return std::fmod(reduced, kTwoPi);
    }
}

void MapState::Init(Actor* parent)
{
    mZoomedInView.Init(parent, true);
    mZoomedOutView.Init(parent, false);
}

float MapState::ToZoomedInDistance(float d)
{
    return d / kZoomedOutSize * kZoomedInSize;
}

float MapState::ToZoomedOutDistance(float d)
{
    return d / kZoomedInSize * kZoomedOutSize;
}

Vector2 MapState::ToZoomedInPoint(const Vector2& p)
{
    return (p / kZoomedOutSize) * kZoomedInSize;
}

Vector2 MapState::ToZoomedOutPoint(const Vector2& p)
{
    return (p / kZoomedInSize) * kZoomedOutSize;
}

// Scales the point to whole seconds of arc counted from the map's origin, which stands at 14
// minutes 30 seconds east and 52 minutes 33 seconds north. The degrees are the same all over the
// map.
std::array<int, 6> MapState::GetPointLatLongValues(const Vector2& p)
{
    const Vector2 u = p / 1367.0f;
    const int sx = static_cast<int>(std::roundf(521.0f * u.x));
    const int sy = static_cast<int>(std::roundf(281.0f * u.y));
    int eastMinutes = 14;
    int eastSeconds = sx + 30;
    // The origin lies 30 seconds into a minute, so steps up to 29 stay in minute 14 and the rest
    // are split from minute 15 on. With p.x = 1367, sx is 521; the remaining 491 seconds are 8
    // minutes 11 seconds, which gives 23 minutes 11 seconds.
    if(sx > 29)
    {
        eastMinutes = 15 + (sx - 30) / 60;
        eastSeconds = (sx - 30) % 60;
    }
    int northMinutes = 52;
    int northSeconds = sy + 33;
    // The same carry from a start of 33 seconds: sy = 26 still gives 52 minutes 59 seconds, and sy
    // = 27 gives 53 minutes 0 seconds.
    if(sy > 26)
    {
        northMinutes = 53 + (sy - 27) / 60;
        northSeconds = (sy - 27) % 60;
    }
    return { 2, eastMinutes, eastSeconds, 42, northMinutes, northSeconds };
}

// Circle, rectangle and hexagram each have a stretch of the story in which they can be added: too
// early plays one refusal, too late another. Pisces both ends the circle's stretch and starts the
// rectangle's, which Aries ends. A name that matches none of the four does nothing, not even a
// refusal.
void MapState::AddShape(const std::string& name)
{
    const bool aquarius = gGameProgress.GetFlag("Aquarius");
    const bool pisces = gGameProgress.GetFlag("Pisces");
    const bool aries = gGameProgress.GetFlag("Aries");
    const bool leo = gGameProgress.GetFlag("Leo");
    const bool virgo = gGameProgress.GetFlag("Virgo");
    const bool libra = gGameProgress.GetFlag("Libra");
    const Vector2 zoomedOutCenter = ToZoomedOutPoint(kNewShapeCenter);

    if(StringUtil::EqualsIgnoreCase(name, "Circle"))
    {
        if(!aquarius)
        {
            PlayRefusal("02O0I27NG1");
        }
        else if(pisces)
        {
            PlayRefusal("02O0I27731");
        }
        else
        {
            // Both views get the shape in the same step so that their layers stay matched. The
            // radius of 200 becomes 50 on the overview, around (149.75, 192.5).
            mZoomedInView.mCircles->Add(kNewShapeCenter, 200.0f);
            mZoomedOutView.mCircles->Add(zoomedOutCenter, ToZoomedOutDistance(200.0f));
        }
    }
    else if(StringUtil::EqualsIgnoreCase(name, "Rectangle"))
    {
        if(!pisces)
        {
            PlayRefusal("02O0I27NG1");
        }
        else if(aries)
        {
            PlayRefusal("02O0I27731");
        }
        else
        {
            const Vector2 size(400.0f, 400.0f);
            mZoomedInView.mRectangles->Add(kNewShapeCenter, size, 0.0f);
            // A size scales like a point, so ToZoomedOutPoint turns 400 by 400 into 100 by 100.
            mZoomedOutView.mRectangles->Add(zoomedOutCenter, ToZoomedOutPoint(size), 0.0f);
        }
    }
    else if(StringUtil::EqualsIgnoreCase(name, "Hexagram"))
    {
        // The hexagram needs two flags, so having only one of Leo and Virgo still counts as too
        // early.
        if(!leo || !virgo)
        {
            PlayRefusal("02O0I27NG1");
        }
        else if(libra)
        {
            PlayRefusal("02O0I27731");
        }
        else
        {
            mZoomedInView.mHexagrams->Add(kNewShapeCenter, 400.0f, 0.0f);
            mZoomedOutView.mHexagrams->Add(zoomedOutCenter, ToZoomedOutDistance(400.0f), 0.0f);
        }
    }
    else if(StringUtil::EqualsIgnoreCase(name, "Triangle"))
    {
        // The triangle is never the shape the map asks for.
        PlayRefusal("02O0I27NG1");
    }
}

bool MapState::IsAnyShapeSelected() const
{
    return mSelectedCircleIndex >= 0 || mSelectedRectangleIndex >= 0 || mSelectedHexagramIndex >= 0;
}

// Resets the overview's colours along with the indices. The detail map needs no such step, because
// SelectShape colours the overview only.
void MapState::ClearShapeSelection()
{
    mSelectedCircleIndex = -1;
    mSelectedRectangleIndex = -1;
    mSelectedHexagramIndex = -1;
    mZoomedOutView.ClearShapeSelection();
}

void MapState::EraseSelectedShape()
{
    if(mSelectedCircleIndex >= 0)
    {
        mSelectedCircleIndex = -1;
        mZoomedInView.mCircles->Clear();
        mZoomedOutView.mCircles->Clear();
    }
    if(mSelectedRectangleIndex >= 0)
    {
        mSelectedRectangleIndex = -1;
        mZoomedInView.mRectangles->Clear();
        mZoomedOutView.mRectangles->Clear();
    }
    if(mSelectedHexagramIndex >= 0)
    {
        mSelectedHexagramIndex = -1;
        mZoomedInView.mHexagrams->Clear();
        mZoomedOutView.mHexagrams->Clear();
    }
}

// The fitted grid takes the centre, size and angle of the locked rectangle; without one, nothing
// is drawn. Neither path clears the grid layers first, so a caller that wants a single grid has to
// call ClearGrid before drawing again.
void MapState::DrawGrid(uint8_t divisions, bool fitToShape)
{
    if(fitToShape)
    {
        const std::vector<UIRectangle>& locked = mZoomedOutView.mLockedRectangles->GetShapes();
        if(locked.empty())
        {
            return;
        }
        const UIRectangle r = locked.front();
        mZoomedOutView.mGrids->Add(r.center, r.size, r.angle, divisions, false);
        mZoomedInView.mGrids->Add(ToZoomedInPoint(r.center), ToZoomedInPoint(r.size), r.angle, divisions, false);
        return;
    }
    // Each centre is half its map's size, 1368 / 2 = 684 and 342 / 2 = 171, so the grid covers the
    // map from edge to edge.
    mZoomedInView.mGrids->Add(Vector2(684.0f, 684.0f), Vector2(kZoomedInSize, kZoomedInSize), 0.0f, divisions, true);
    mZoomedOutView.mGrids->Add(Vector2(171.0f, 171.0f), Vector2(kZoomedOutSize, kZoomedOutSize), 0.0f, divisions, true);
}

// Locking adds to the grids already locked and does not replace them. With no grid drawn, it
// leaves everything as it was.
void MapState::LockGrid()
{
    const std::vector<UIGrid>& grids = mZoomedOutView.mGrids->GetShapes();
    if(grids.empty())
    {
        return;
    }
    const UIGrid g = grids.front();
    mZoomedOutView.mLockedGrids->Add(g.center, g.size, g.angle, g.divisions, g.border);
    mZoomedInView.mLockedGrids->Add(ToZoomedInPoint(g.center), ToZoomedInPoint(g.size), g.angle, g.divisions, g.border);
    ClearGrid();
}

void MapState::ClearGrid()
{
    mZoomedInView.mGrids->Clear();
    mZoomedOutView.mGrids->Clear();
}

// OnPersist does not save whether the overlays are shown; that follows from these two flags alone.
// Each call sets every overlay either on or off, so the result does not depend on what was shown
// before.
void MapState::RefreshImages()
{
    const bool site = gGameProgress.GetFlag("MarkedTheSite");
    const bool serpent = gGameProgress.GetFlag("PlacedSerpent");
    for(MapView* view : { &mZoomedOutView, &mZoomedInView })
    {
        view->mSiteText1Image->SetEnabled(site);
        view->mSiteText2Image->SetEnabled(site);
        view->mSerpentImage->SetEnabled(serpent);
    }
}

MapDragState MapState::GetOfferedDrag(const Vector2& p) const
{
    return GetOfferedDrag(p, mSelectedCircleIndex, mSelectedRectangleIndex, mSelectedHexagramIndex);
}

// Puts one shape into the three-index form with -1 for the other kinds, so that a shape not yet
// selected is judged by the same rules as the selected one.
MapDragState MapState::GetOfferedDrag(const Vector2& p, const ShapeRef& shape) const
{
    return GetOfferedDrag(p, shape.kind == ShapeKind::Circle ? shape.index : -1,
                          shape.kind == ShapeKind::Rectangle ? shape.index : -1,
                          shape.kind == ShapeKind::Hexagram ? shape.index : -1);
}

// An index beyond the end of its layer is treated like -1 and falls through to the next kind, and
// at last to None. A circle never offers Rotate: outside it the answer is None, which a press
// turns into a pan. A rectangle or hexagram offers Rotate from anywhere outside itself, so the map
// cannot be panned from there while one is selected.
MapDragState MapState::GetOfferedDrag(const Vector2& p, int circleIndex, int rectangleIndex, int hexagramIndex) const
{
    const std::vector<Circle>& circles = mZoomedOutView.mCircles->GetShapes();
    const std::vector<UIRectangle>& rectangles = mZoomedOutView.mRectangles->GetShapes();
    const std::vector<UIHexagram>& hexagrams = mZoomedOutView.mHexagrams->GetShapes();
    if(circleIndex >= 0 && static_cast<size_t>(circleIndex) < circles.size())
    {
        const Circle& circle = circles[circleIndex];
        if(IsNearCircleOutline(circle, p))
        {
            return MapDragState::Scale;
        }
        return IsInsideCircle(circle, p) ? MapDragState::Move : MapDragState::None;
    }
    if(rectangleIndex >= 0 && static_cast<size_t>(rectangleIndex) < rectangles.size())
    {
        const UIRectangle& r = rectangles[rectangleIndex];
        const bool onEdge = IsPointOnEdgeOfRectangle(r, p);
        const bool inside = IsInsideRectangle(r, p);
        if(gGameProgress.GetFlag("Aries"))
        {
            // Once sized, the square may only be turned.
            return onEdge || inside ? MapDragState::None : MapDragState::Rotate;
        }
        if(onEdge)
        {
            return MapDragState::Scale;
        }
        return inside ? MapDragState::Move : MapDragState::Rotate;
    }
    if(hexagramIndex >= 0 && static_cast<size_t>(hexagramIndex) < hexagrams.size())
    {
        const UIHexagram& h = hexagrams[hexagramIndex];
        if(IsPointOnEdgeOfHexagram(h, p))
        {
            return MapDragState::Scale;
        }
        return IsInsideHexagram(h, p) ? MapDragState::Move : MapDragState::Rotate;
    }
    return MapDragState::None;
}

MapState::ShapeRef MapState::FindShapeToSelect(const Vector2& p) const
{
    const std::vector<Circle>& circles = mZoomedOutView.mCircles->GetShapes();
    const std::vector<UIRectangle>& rectangles = mZoomedOutView.mRectangles->GetShapes();
    const std::vector<UIHexagram>& hexagrams = mZoomedOutView.mHexagrams->GetShapes();
    ShapeRef found;
    // Each scan stops at the first hit of its kind but overwrites a hit from an earlier scan, so
    // the order of the calls below sets the priority between kinds. Skipping the selected index
    // lets a press on the selected shape go to its own drag.
    const auto scan = [&](ShapeKind kind, size_t count, int selected, const auto& hits) {
        for(size_t i = 0; i < count; ++i)
        {
            if(static_cast<int>(i) != selected && hits(i))
            {
                found = { kind, static_cast<int>(i) };
                return;
            }
        }
    };
    // All outlines are tried before any interior, so a shape lying within the selected one can
    // still be picked by its outline.
    scan(ShapeKind::Circle, circles.size(), mSelectedCircleIndex, [&](size_t i) { return IsNearCircleOutline(circles[i], p); });
    scan(ShapeKind::Rectangle, rectangles.size(), mSelectedRectangleIndex, [&](size_t i) { return IsPointOnEdgeOfRectangle(rectangles[i], p); });
    scan(ShapeKind::Hexagram, hexagrams.size(), mSelectedHexagramIndex, [&](size_t i) { return IsPointOnEdgeOfHexagram(hexagrams[i], p); });
    if(found.kind != ShapeKind::None)
    {
        return found;
    }
    // A press inside the selected shape drags that one, even over another shape.
    const MapDragState own = GetOfferedDrag(p);
    // Rotate does not end the search, because a rectangle or hexagram offers it everywhere outside
    // itself and would otherwise keep other shapes from being picked by their inside.
    if(own == MapDragState::Move || own == MapDragState::Scale)
    {
        return found;
    }
    scan(ShapeKind::Circle, circles.size(), mSelectedCircleIndex, [&](size_t i) { return IsInsideCircle(circles[i], p); });
    scan(ShapeKind::Rectangle, rectangles.size(), mSelectedRectangleIndex, [&](size_t i) { return IsInsideRectangle(rectangles[i], p); });
    scan(ShapeKind::Hexagram, hexagrams.size(), mSelectedHexagramIndex, [&](size_t i) { return IsInsideHexagram(hexagrams[i], p); });
    return found;
}

// Clearing first keeps at most one index set and gives the former kind its normal colour back. The
// colour belongs to the layer's material, so every shape of the chosen kind changes colour, not
// just the one at the index.
void MapState::SelectShape(const ShapeRef& shape)
{
    ClearShapeSelection();
    switch(shape.kind)
    {
    case ShapeKind::Circle:
        mSelectedCircleIndex = shape.index;
        mZoomedOutView.mCircles->GetMaterial().SetColor("uColor", kZoomedOutSelectedShapeColor);
        break;
    case ShapeKind::Rectangle:
        mSelectedRectangleIndex = shape.index;
        mZoomedOutView.mRectangles->GetMaterial().SetColor("uColor", kZoomedOutSelectedShapeColor);
        break;
    case ShapeKind::Hexagram:
        mSelectedHexagramIndex = shape.index;
        mZoomedOutView.mHexagrams->GetMaterial().SetColor("uColor", kZoomedOutSelectedShapeColor);
        break;
    default:
        break;
    }
}

// A running Scale keeps its cursor wherever the pointer goes, while Move and Rotate let the offer
// under the pointer change theirs. None, Pan and Selected show the offer itself, or the default
// cursor when there is none.
void MapState::UpdateCursor(MapDragState offered) const
{
    const char* cursor = nullptr;
    switch(mDragState)
    {
    case MapDragState::Move:
        cursor = offered == MapDragState::Scale ? "C_DRAGRESIZED1.CUR" : "C_DRAGMOVE.CUR";
        break;
    case MapDragState::Scale:
        cursor = "C_DRAGRESIZED1.CUR";
        break;
    case MapDragState::Rotate:
        cursor = offered == MapDragState::Scale ? "C_DRAGRESIZED1.CUR"
               : offered == MapDragState::Move  ? "C_DRAGMOVE.CUR"
                                                : "C_TURNRIGHT.CUR";
        break;
    default:
        cursor = offered == MapDragState::Scale  ? "C_DRAGRESIZED1.CUR"
               : offered == MapDragState::Move   ? "C_DRAGMOVE.CUR"
               : offered == MapDragState::Rotate ? "C_TURNRIGHT.CUR"
                                                 : nullptr;
        break;
    }
    if(cursor == nullptr)
    {
        gCursorManager.UseDefaultCursor(0);
    }
    else
    {
        gCursorManager.UseCustomCursor(gAssetManager.LoadCursor(cursor, AssetScope::Global), 1);
    }
}

// The detail copy is derived afresh from the overview value each time, so rounding errors do not
// build up between the views. The argument must not refer to an element of the layer, since Clear
// runs before it is read; the callers pass newly built values.
void MapState::ReplaceSelectedCircle(const Circle& circle)
{
    mZoomedOutView.mCircles->Clear();
    mZoomedOutView.mCircles->Add(circle.center, circle.radius);
    mZoomedInView.mCircles->Clear();
    mZoomedInView.mCircles->Add(ToZoomedInPoint(circle.center), ToZoomedInDistance(circle.radius));
    // The changed shape is now the only one of its kind.
    mSelectedCircleIndex = 0;
}

void MapState::ReplaceSelectedRectangle(const UIRectangle& r)
{
    mZoomedOutView.mRectangles->Clear();
    mZoomedOutView.mRectangles->Add(r.center, r.size, r.angle);
    mZoomedInView.mRectangles->Clear();
    // The angle is passed on unchanged, since scaling both axes alike does not turn anything.
    mZoomedInView.mRectangles->Add(ToZoomedInPoint(r.center), ToZoomedInPoint(r.size), r.angle);
    mSelectedRectangleIndex = 0;
}

void MapState::ReplaceSelectedHexagram(const UIHexagram& h)
{
    mZoomedOutView.mHexagrams->Clear();
    mZoomedOutView.mHexagrams->Add(h.center, h.radius, h.angle);
    mZoomedInView.mHexagrams->Clear();
    mZoomedInView.mHexagrams->Add(ToZoomedInPoint(h.center), ToZoomedInDistance(h.radius), h.angle);
    mSelectedHexagramIndex = 0;
}

// Centres the detail window on the matching point, then pushes it back inside the map. At p =
// (342, 342) the centre is (1368, 1368) and upper is (1503.5, 1530), so lower drops from (1232.5,
// 1206) to (1097, 1044), the last position at which the map still fills the window.
void MapState::PanZoomedInMap(const Vector2& p)
{
    const Vector2 c = ToZoomedInPoint(p);
    Vector2 lower = c - kZoomedInHalfWindow;
    const Vector2 upper = c + kZoomedInHalfWindow;
    if(lower.x < 0.0f)
    {
        lower.x = 0.0f;
    }
    if(lower.y < 0.0f)
    {
        lower.y = 0.0f;
    }
    if(upper.x >= kZoomedInSize)
    {
        lower.x -= upper.x - kZoomedInSize;
    }
    if(upper.y >= kZoomedInSize)
    {
        lower.y -= upper.y - kZoomedInSize;
    }
    RectTransform* rect = static_cast<RectTransform*>(mZoomedInView.mMapImage->GetOwner()->GetTransform());
    // The image moves opposite to the window: to show the part that begins at lower, its corner
    // goes to minus lower.
    rect->SetAnchoredPosition(Vector2::Zero - lower);
}

void MapState::UpdateZoomedOutShapeManipulation()
{
    const Vector2 p = mZoomedOutView.GetLocalMousePos();
    const bool pressed = gInputManager.IsMouseButtonLeadingEdge(kLeftButton);
    const bool held = gInputManager.IsMouseButtonPressed(kLeftButton);

    // A press on a shape other than the selected one selects it and at once starts the drag
    // it offers there: from inside it moves, from its outline it resizes.
    bool selectedNow = false;
    if(pressed)
    {
        const ShapeRef shape = FindShapeToSelect(p);
        if(shape.kind != ShapeKind::None)
        {
            SelectShape(shape);
            // Replaces whatever an earlier drag left behind, so that UpdateCursor, which runs
            // before the new drag is chosen, shows the offer and not the old drag.
            mDragState = MapDragState::Selected;
            selectedNow = true;
        }
    }

    // Dropping the selection in the middle of a drag leaves the three shape pointers below null,
    // so a Move, Scale or Rotate in progress then changes nothing.
    if(gInputManager.IsMouseButtonLeadingEdge(kRightButton))
    {
        ClearShapeSelection();
    }

    const MapDragState offered = GetOfferedDrag(p);
    // Over another shape the cursor shows what a press there would do to it.
    const ShapeRef hovered = FindShapeToSelect(p);
    UpdateCursor(hovered.kind != ShapeKind::None ? GetOfferedDrag(p, hovered) : offered);

    const std::vector<Circle>& circles = mZoomedOutView.mCircles->GetShapes();
    const std::vector<UIRectangle>& rectangles = mZoomedOutView.mRectangles->GetShapes();
    const std::vector<UIHexagram>& hexagrams = mZoomedOutView.mHexagrams->GetShapes();
    // At most one of these gets set. They must not be read after a Replace call, which empties the
    // layer they were taken from.
    const Circle* circle = nullptr;
    const UIRectangle* rectangle = nullptr;
    const UIHexagram* hexagram = nullptr;
    if(mSelectedCircleIndex >= 0 && static_cast<size_t>(mSelectedCircleIndex) < circles.size())
    {
        circle = &circles[mSelectedCircleIndex];
    }
    else if(mSelectedRectangleIndex >= 0 && static_cast<size_t>(mSelectedRectangleIndex) < rectangles.size())
    {
        rectangle = &rectangles[mSelectedRectangleIndex];
    }
    else if(mSelectedHexagramIndex >= 0 && static_cast<size_t>(mSelectedHexagramIndex) < hexagrams.size())
    {
        hexagram = &hexagrams[mSelectedHexagramIndex];
    }

    // A press that selects nothing starts a drag only from None, so the state has to be back at
    // None before it; a new selection may start one from any state. When nothing is offered, the
    // first pans the detail map and the second waits in Selected.
    if(pressed && (mDragState == MapDragState::None || selectedNow))
    {
        if(selectedNow)
        {
            // The square sized round the circle offers nothing from inside it.
            mDragState = offered == MapDragState::None ? MapDragState::Selected : offered;
        }
        else
        {
            mDragState = offered == MapDragState::None ? MapDragState::Pan : offered;
        }
        // Move keeps this anchor for the whole drag, while Scale and Rotate advance it every
        // frame.
        mDragAnchor = p;
        if(circle != nullptr)
        {
            mDragShapeCenter = circle->center;
        }
        else if(rectangle != nullptr)
        {
            mDragShapeCenter = rectangle->center;
        }
        else if(hexagram != nullptr)
        {
            mDragShapeCenter = hexagram->center;
        }
    }

    if(!held)
    {
        return;
    }
    switch(mDragState)
    {
    case MapDragState::Move:
    {
        // Measured from the press and not from the last frame, so the shape keeps its place under
        // the pointer. Pressed at (100, 100) on a shape centred at (110, 95), a pointer at (130,
        // 120) puts the centre at (140, 115).
        const Vector2 center = p + (mDragShapeCenter - mDragAnchor);
        if(circle != nullptr)
        {
            ReplaceSelectedCircle(Circle(center, circle->radius));
        }
        else if(rectangle != nullptr)
        {
            ReplaceSelectedRectangle({ center, rectangle->size, rectangle->angle });
        }
        else if(hexagram != nullptr)
        {
            ReplaceSelectedHexagram({ center, hexagram->radius, hexagram->angle });
        }
        break;
    }
    case MapDragState::Scale:
    {
        // The outline or edge under the pointer follows it.
        if(circle != nullptr)
        {
            // Only the change in distance counts, so a press slightly off the outline causes no
            // jump. With radius 50, an anchor 51 away and the pointer now 61 away, grow is 10 and
            // the radius becomes 60.
            const float grow = (p - circle->center).GetLength() - (mDragAnchor - circle->center).GetLength();
            ReplaceSelectedCircle(Circle(circle->center, circle->radius + grow));
        }
        else if(rectangle != nullptr)
        {
            // Both sides move by the pointer's travel across the edge it holds, so the
            // square stays a square.
            const UIRectangle r = *rectangle;
            // In the square's own axes, how far the anchor lies past each pair of edges tells
            // which pair is held. For a side of 100 and local (49, 10) the values are -1 and -40,
            // so the edge on the positive x side is taken.
            const Vector2 local = Matrix3::MakeRotateZ(-r.angle).TransformPoint(mDragAnchor - r.center);
            // A size shrunk past zero still has its edges where its magnitude says.
            Vector2 normal = std::abs(local.x) - std::abs(r.size.x) * 0.5f >= std::abs(local.y) - std::abs(r.size.y) * 0.5f
                           ? Vector2(local.x < 0.0f ? -1.0f : 1.0f, 0.0f)
                           : Vector2(0.0f, local.y < 0.0f ? -1.0f : 1.0f);
            // The pointer's travel is in map axes, so the normal has to be turned back into them
            // before the dot product.
            normal = Matrix3::MakeRotateZ(r.angle).TransformVector(normal);
            // The centre stays put, so an edge that moves out by 5 adds 10 to the full size.
            // Travel along the edge adds nothing.
            const float grow = 2.0f * Vector2::Dot(p - mDragAnchor, normal);
            ReplaceSelectedRectangle({ r.center, r.size + Vector2(grow, grow), r.angle });
        }
        else if(hexagram != nullptr)
        {
            // Scaled about the centre, so the point held stays under the pointer.
            const float held = (mDragAnchor - hexagram->center).GetLength();
            // Keeps the division from running on a distance of almost zero when the anchor sits at
            // the centre; the size then stays the same and only the anchor moves on.
            if(held > 1e-3f)
            {
                // An anchor 80 from the centre and a pointer 100 away give 1.25, which takes a
                // radius of 100 to 125.
                const float scale = (p - hexagram->center).GetLength() / held;
                ReplaceSelectedHexagram({ hexagram->center, hexagram->radius * scale, hexagram->angle });
            }
        }
        // This frame's travel is already in the shape, so the next frame has to measure from here
        // or the same growth would be added again.
        mDragAnchor = p;
        break;
    }
    case MapDragState::Rotate:
    {
        const Vector2 a = Vector2::Normalize(mDragAnchor - mDragShapeCenter);
        const Vector2 b = Vector2::Normalize(p - mDragShapeCenter);
        mDragAnchor = p;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp. The result runs from 0 to pi and has no direction, so the cross
        // product's sign supplies it: from (1, 0) to (0, -1) its z is -1 and the turn becomes
        // about -1.571.
        float turn = std::acos(std::clamp(Vector2::Dot(a, b), -1.0f, 1.0f));
        if(Vector3::Cross(Vector3(a.x, a.y, 0.0f), Vector3(b.x, b.y, 0.0f)).z < 0.0f)
        {
            turn = -turn;
        }
        if(rectangle != nullptr)
        {
            // Turns add up without being reduced, so a stored angle may be negative or exceed a
            // full turn; the sign checks reduce it themselves.
            ReplaceSelectedRectangle({ rectangle->center, rectangle->size, rectangle->angle + turn });
        }
        else if(hexagram != nullptr)
        {
            ReplaceSelectedHexagram({ hexagram->center, hexagram->radius, hexagram->angle + turn });
        }
        break;
    }
    case MapDragState::Pan:
        PanZoomedInMap(p);
        break;
    default:
        break;
    }
}

// Only the contents of the views' layers are exchanged; the selection, the drag state and
// mEnteringPoints take no part.
void MapState::OnPersist(PersistState& ps)
{
    mZoomedOutView.OnPersist(ps);
    mZoomedInView.OnPersist(ps);
}

bool MapState::IsNear(const Vector2& placed, const Vector2& target)
{
    // Comparing squares avoids a square root: 400 is 20 squared, and a point exactly 20 away
    // fails.
    return (placed - target).GetLengthSq() < 400.0f;
}

bool MapState::IsSignCircle(const Vector2& center, float radius)
{
    // Both arguments are overview values. The radius has to lie between 117 and 125, so the
    // fourfold radius from the detail map would fail.
    return (center - kCircleCenter).GetLengthSq() < 400.0f && std::abs(radius - 121.0f) < 4.0f;
}

// The width alone is enough, since AddShape makes the rectangle square and resizing adds the same
// amount to both sides.
bool MapState::IsSignSquareSize(const Vector2& center, float width)
{
    return (center - kCircleCenter).GetLengthSq() < 400.0f && std::abs(width - 243.0f) < 4.0f;
}

bool MapState::IsSignSquareAngle(float angle)
{
    const float reduced = ReduceAngle(angle);
    // The targets are a quarter turn apart because a square looks the same after each one. None
    // lies within 0.1 of 0 or of a full turn, so no wrap-around is needed. An angle of 7.5 reduces
    // to about 1.217 and passes against the first target.
    for(float target : { 1.185174f, 2.7559705f, 4.326767f, 5.8975635f })
    {
        if(std::abs(reduced - target) < 0.1f)
        {
            return true;
        }
    }
    return false;
}

bool MapState::IsSignHexagramAngle(float angle)
{
    // The sign is dropped after the reduction, so -0.576 radians also gives about 33 degrees and
    // passes. The targets are 60 degrees apart, the step after which a six-pointed star looks the
    // same.
    const float degrees = std::abs(std::fmod(angle, kTwoPi)) * 57.295776f;
    for(float target : { 33.0f, 93.0f, 153.0f, 213.0f, 273.0f, 333.0f })
    {
        if(std::abs(degrees - target) < 2.0f)
        {
            return true;
        }
    }
    return false;
}
