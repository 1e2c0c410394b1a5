#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "MapView.h"
#include "Vector2.h"

class Actor;
class Circle;
class PersistState;

// The drag on the overview map that the left button started.
enum class MapDragState : int32_t
{
    None = 0,
    // The detail map follows the pointer.
    Pan = 1,
    // The press selected a shape that offers no drag there; nothing more happens until the
    // button is released.
    Selected = 2,
    Move = 3,
    Scale = 4,
    Rotate = 5
};

// Named map points, in detail-map units except kCircleCenter (overview units).
inline const Vector2 kRLCPoint(267.0f, 953.0f);
inline const Vector2 kPiscesCoustaussaPoint(404.0f, 1095.0f);
inline const Vector2 kPiscesBezuPoint(301.0f, 386.0f);
inline const Vector2 kPiscesBugarachPoint(990.0f, 326.0f);
inline const Vector2 kCircleCenter(169.0f, 174.0f);
inline const Vector2 kTaurusVarennePoint(808.0f, 1168.0f);
inline const Vector2 kTaurusMeridianPoint(896.0f, 1130.0f);
inline const Vector2 kTempleCorner1(381.0f, 292.0f);
inline const Vector2 kTempleCorner2(605.0f, 201.0f);
inline const Vector2 kTempleCorner3(970.0f, 1102.0f);
inline const Vector2 kTempleCorner4(745.0f, 1193.0f);
inline const Vector2 kTempleDivisionPoint1(654.0f, 967.0f);
inline const Vector2 kTempleDivisionPoint2(879.0f, 877.0f);
inline const Vector2 kTempleDivisionPoint3(471.0f, 518.0f);
inline const Vector2 kTempleDivisionPoint4(695.0f, 426.0f);
inline const Vector2 kTheSitePoint(812.0f, 1033.0f);

// The map puzzle of the analyze screen: both views kept in step, the player's shapes added
// by name and selected, moved, resized and turned on the overview, the detail map panned
// from it, grids, the story's overlay pictures, and both views saved with the game.
class MapState
{
public:
    // Detail view first, then the overview.
    void Init(Actor* parent);

    static float ToZoomedInDistance(float d);
    static float ToZoomedOutDistance(float d);
    static Vector2 ToZoomedInPoint(const Vector2& p);
    static Vector2 ToZoomedOutPoint(const Vector2& p);

    // The six whole numbers of a detail-map point's position: longitude degrees, minutes
    // and seconds east, then latitude degrees, minutes and seconds north.
    static std::array<int, 6> GetPointLatLongValues(const Vector2& p);
    // Those numbers put into the analyze screen's "MapLatLongText".
    static std::string GetPointLatLongText(const Vector2& p);

    // The player's shape of that name ("circle", "rectangle", "hexagram", any letter case),
    // when the story allows it now; a refusal plays the player character's line instead.
    void AddShape(const std::string& name);

    bool IsAnyShapeSelected() const;
    void ClearShapeSelection();
    // Empties the selected kind's layer in both views.
    void EraseSelectedShape();

    // A grid over the first locked rectangle (fitToShape) or a bordered grid of the whole map.
    void DrawGrid(uint8_t divisions, bool fitToShape);
    // Moves the first grid into the locked grids and empties the grid layers.
    void LockGrid();
    void ClearGrid();

    // Shows the overlays the story flags have earned and hides the others.
    void RefreshImages();

    // One frame of selection and dragging; called while the pointer is over the overview.
    void UpdateZoomedOutShapeManipulation();

    void OnPersist(PersistState& ps);

    // The puzzle's tolerances, shared by the sign checks.
    // Closer than 20 units.
    static bool IsNear(const Vector2& placed, const Vector2& target);
    // Centre closer than 20 overview units to kCircleCenter and radius within 4 of 121.
    static bool IsSignCircle(const Vector2& center, float radius);
    // Centre closer than 20 overview units to kCircleCenter and width within 4 of 243.
    static bool IsSignSquareSize(const Vector2& center, float width);
    // Turned to 1.185174 radians, give or take 0.1, in any quarter turn.
    static bool IsSignSquareAngle(float angle);
    // Turned 33 degrees, give or take 2, in any sixth of a turn (either direction).
    static bool IsSignHexagramAngle(float angle);

    MapView mZoomedOutView;
    MapView mZoomedInView;
    int mSelectedCircleIndex = -1;
    int mSelectedRectangleIndex = -1;
    int mSelectedHexagramIndex = -1;
    bool mEnteringPoints = false;
    MapDragState mDragState = MapDragState::None;
    Vector2 mDragAnchor;
    Vector2 mDragShapeCenter;

private:
    enum class ShapeKind
    {
        None,
        Circle,
        Rectangle,
        Hexagram
    };
    struct ShapeRef
    {
        ShapeKind kind = ShapeKind::None;
        int index = -1;
    };

    // What a press at the pointer would start with the current selection.
    MapDragState GetOfferedDrag(const Vector2& p) const;
    // The same for a selection of one shape of each kind (-1 for none).
    MapDragState GetOfferedDrag(const Vector2& p, int circleIndex, int rectangleIndex, int hexagramIndex) const;
    MapDragState GetOfferedDrag(const Vector2& p, const ShapeRef& shape) const;
    // The shape other than the selected one that a press at the pointer selects: one whose
    // outline passes there, else, where the selection offers no move or resize, one that
    // holds the pointer. Later kinds win.
    ShapeRef FindShapeToSelect(const Vector2& p) const;
    void SelectShape(const ShapeRef& shape);
    void UpdateCursor(MapDragState offered) const;
    // Puts the changed shape of the selected kind alone into both views' layers.
    void ReplaceSelectedCircle(const Circle& circle);
    void ReplaceSelectedRectangle(const UIRectangle& rectangle);
    void ReplaceSelectedHexagram(const UIHexagram& hexagram);
    void PanZoomedInMap(const Vector2& p);
};
