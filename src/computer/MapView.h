#pragma once
#include "Color32.h"
#include "Vector2.h"

class Actor;
class PersistState;
class UIButton;
class UICircles;
class UIGrids;
class UIHexagrams;
class UIImage;
class UILines;
class UIPoints;
class UIRectangles;
struct UIHexagram;
struct UIRectangle;

// Layer colours of the map views.
extern const Color32 kZoomedOutShapeColor;
extern const Color32 kZoomedInShapeColor;
extern const Color32 kZoomedOutLockedShapeColor;
extern const Color32 kZoomedInLockedShapeColor;
extern const Color32 kZoomedOutLockedGridColor;
extern const Color32 kZoomedInLockedGridColor;
extern const Color32 kZoomedOutLineColor;
extern const Color32 kZoomedInLineColor;
extern const Color32 kZoomedOutSelectedShapeColor;

// One view of the analyze screen's map (the overview or the magnified detail): the map
// picture, three story overlays and eleven shape layers, all in the map picture's own
// units measured from its bottom-left corner, y up. The view owns nothing: every widget
// belongs to its actor in the map window's tree.
class MapView
{
public:
    // Builds the view under parent: the detail view with zoomedIn, else the overview.
    void Init(Actor* parent, bool zoomedIn);

    // The pointer in this view's map units (following the detail map as it pans).
    Vector2 GetLocalMousePos() const;

    // The first point of the locked or the player's layer closer than 20 units to point;
    // (0, 0) when there is none.
    Vector2 GetPlacedPointNearPoint(const Vector2& point, bool locked) const;

    // Puts the colour of the player's circles, rectangles and hexagrams back.
    void ClearShapeSelection();

    // Every layer, in a fixed order, as counts and elements (binary saves only). A load
    // refuses counts the bytes left cannot hold and then leaves the layers as they were.
    void OnPersist(PersistState& ps);

    UIButton* mHotspot = nullptr;
    UIImage* mMapImage = nullptr;
    UIPoints* mPoints = nullptr;
    UIPoints* mLockedPoints = nullptr;
    UILines* mLines = nullptr;
    UICircles* mCircles = nullptr;
    UICircles* mLockedCircles = nullptr;
    UIRectangles* mRectangles = nullptr;
    UIRectangles* mLockedRectangles = nullptr;
    UIGrids* mGrids = nullptr;
    UIGrids* mLockedGrids = nullptr;
    UIHexagrams* mHexagrams = nullptr;
    UIHexagrams* mLockedHexagrams = nullptr;
    UIImage* mSiteText1Image = nullptr;
    UIImage* mSiteText2Image = nullptr;
    UIImage* mSerpentImage = nullptr;
};

// Whether point lies within 2.5 units of the rectangle's outline (corners included).
bool IsPointOnEdgeOfRectangle(const UIRectangle& rectangle, const Vector2& point);

// Whether point lies closer than 4 units to one of the six sides of the hexagram's two
// triangles.
bool IsPointOnEdgeOfHexagram(const UIHexagram& hexagram, const Vector2& point);
