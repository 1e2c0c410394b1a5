/*
 * Builds one view of the map, either the small overview or the large detail map, and answers
 * questions about what lies on it. Init creates the map picture, the hidden overlays and a stack
 * of shape layers, with a free and a locked layer for each kind except lines. Everything is placed
 * from the map's lower left corner, and GetLocalMousePos returns the pointer in those same units,
 * so its result can be compared directly with stored shapes. OnPersist passes each layer through
 * one shared routine for saving and loading. The two edge tests at the end serve the selection and
 * resizing of shapes.
 */
#include "MapView.h"

#include <cmath>
#include <string>
#include <vector>

#include "Actor.h"
#include "AssetManager.h"
#include "InputManager.h"
#include "Matrix3.h"
#include "Matrix4.h"
#include "PersistState.h"
#include "RectTransform.h"
#include "UIButton.h"
#include "UICanvas.h"
#include "UIImage.h"
#include "UIShapes.h"
#include "UIUtil.h"

// The overview's colours are opaque, while the detail map's have an alpha of 192, about three
// quarters, so the map shows through the shapes. The selected colour exists for the overview only,
// where selecting takes place.
const Color32 kZoomedOutShapeColor(0, 255, 0, 255);
const Color32 kZoomedInShapeColor(0, 255, 0, 192);
const Color32 kZoomedOutLockedShapeColor(0, 0, 255, 255);
const Color32 kZoomedInLockedShapeColor(0, 0, 255, 192);
const Color32 kZoomedOutLockedGridColor(128, 128, 128, 255);
const Color32 kZoomedInLockedGridColor(128, 128, 128, 192);
const Color32 kZoomedOutLineColor(0, 0, 0, 255);
const Color32 kZoomedInLineColor(0, 0, 0, 192);
const Color32 kZoomedOutSelectedShapeColor(0, 0, 0, 255);

namespace
{
    // The cast is unchecked, so the component's actor must have been created with a RectTransform.
    RectTransform* RectOf(Component* component)
    {
        return static_cast<RectTransform*>(component->GetOwner()->GetTransform());
    }

    void PlaceAtBottomLeft(Component* widget, const Vector2& position)
    {
        RectTransform* rect = RectOf(widget);
        rect->SetAnchor(AnchorPreset::BottomLeft, true);
        rect->SetAnchoredPosition(position);
    }

    // A hidden overlay picture of the map.
    UIImage* CreateOverlay(const std::string& name, Actor* parent, const std::string& texture, const Vector2& position,
                           bool translucent)
    {
        UIImage* image = UI::CreateWidgetActor<UIImage>(name, parent);
        PlaceAtBottomLeft(image, position);
        image->SetTexture(gAssetManager.LoadTexture(texture, AssetScope::Global), true);
        if(translucent)
        {
            image->SetColor(Color32(255, 255, 255, 128));
        }
        // Stays off until MapState::RefreshImages finds the story flag for it set.
        image->SetEnabled(false);
        return image;
    }

    template<typename T>
    T* CreateLayer(const std::string& name, Actor* parent, const Color32& color)
    {
        T* layer = UI::CreateWidgetActor<T>(name, parent);
        PlaceAtBottomLeft(layer, Vector2::Zero);
        // The colour is set once for the whole layer and not per shape, which is why selecting one
        // shape recolours its entire kind.
        layer->GetMaterial().SetColor("uColor", color);
        return layer;
    }

    // One saved element, so that a layer goes through the save's list exchange, which
    // checks the count it reads against the bytes left.
    template<typename T>
    struct SavedShape
    {
        T value;
        void OnPersist(PersistState& ps) { ps.Xfer("", value); }
    };

    // Saves the layer, or loads it and, when the load read the whole list, puts its
    // elements back in order through add.
    template<typename T, typename Add>
    void PersistLayer(PersistState& ps, const char* name, UIShapes<T>* layer, Add add)
    {
        std::vector<SavedShape<T>> list;
        if(ps.IsSaving())
        {
            for(const T& shape : layer->GetShapes())
            {
                list.push_back({ shape });
            }
            ps.Xfer(name, list, false);
            return;
        }
        // On loading, the list starts out empty and is filled here; the layer itself is not
        // touched until the read is known to have worked.
        ps.Xfer(name, list, false);
        BinaryReader* reader = ps.GetBinaryReader();
        // After a failed read the layer keeps the shapes it had, so a partly read list never
        // reaches it.
        if(reader == nullptr || !reader->OK())
        {
            return;
        }
        // Loading replaces the layer's contents; without this the saved shapes would be added to
        // those already there.
        layer->Clear();
        for(const SavedShape<T>& shape : list)
        {
            // The layers' Add methods take different arguments, so each caller supplies a function
            // that unpacks its own kind of shape.
            add(shape.value);
        }
    }
}

void MapView::Init(Actor* parent, bool zoomedIn)
{
    Actor* viewActor = new Actor(zoomedIn ? "Zoomed In Map" : "Zoomed Out Map", TransformType::RectTransform);
    viewActor->GetTransform()->SetParent(parent->GetTransform());
    mHotspot = viewActor->AddComponent<UIButton>();
    UICanvas* canvas = viewActor->AddComponent<UICanvas>(1);
    // The detail picture is far larger than its window, and the mask cuts off whatever lies
    // outside it.
    canvas->SetMasked(true);
    RectTransform* viewRect = static_cast<RectTransform*>(viewActor->GetTransform());
    viewRect->SetAnchor(AnchorPreset::BottomLeft, true);

    // Overlays and layers become children of this actor. In the detail view it is the picture's
    // own actor, so they move along when MapState::PanZoomedInMap shifts the picture; the overview
    // never pans, so there the view actor carries the picture itself.
    Actor* mapActor = viewActor;
    if(zoomedIn)
    {
        viewRect->SetAnchoredPosition(9.0f, 73.0f);
        // This is twice kZoomedInHalfWindow in MapState.cpp (135.5 by 162). The two have to change
        // together, or panning would stop short of the map's border or run past it.
        viewRect->SetSizeDelta(271.0f, 324.0f);
        mMapImage = UI::CreateWidgetActor<UIImage>("MapImage", viewActor);
        PlaceAtBottomLeft(mMapImage, Vector2::Zero);
        mMapImage->SetTexture(gAssetManager.LoadTexture("CORVELBIGMAP.BMP", AssetScope::Global), true);
        mapActor = mMapImage->GetOwner();
    }
    else
    {
        viewRect->SetAnchoredPosition(289.0f, 55.0f);
        mMapImage = viewActor->AddComponent<UIImage>();
        mMapImage->SetTexture(gAssetManager.LoadTexture("CORVELLITTLEMAP.BMP", AssetScope::Global), true);
    }
    // The hotspot only reports the pointer; it draws nothing and never takes a size of its own.
    mHotspot->SetResizeBasedOnTexture(false);

    if(zoomedIn)
    {
        // Overlay positions are given separately for each map and are not exact multiples: 804 / 4
        // is 201, while the overview uses 198.
        mSiteText1Image = CreateOverlay("SiteText1", mapActor, "MAPLG_THE.BMP", Vector2(804.0f, 1045.0f), true);
        mSiteText2Image = CreateOverlay("SiteText2", mapActor, "MAPLG_SITE.BMP", Vector2(777.0f, 989.0f), true);
        mSerpentImage = CreateOverlay("Serpent", mapActor, "SERPENT.BMP", Vector2(724.0f, 1159.0f), false);
    }
    else
    {
        mSiteText1Image = CreateOverlay("SiteText1", mapActor, "MAPSM_THE.BMP", Vector2(198.0f, 257.0f), false);
        mSiteText2Image = CreateOverlay("SiteText2", mapActor, "MAPSM_SITE.BMP", Vector2(191.0f, 242.0f), false);
        mSerpentImage = CreateOverlay("Serpent", mapActor, "SERPLITMAP.BMP", Vector2(178.0f, 290.0f), false);
    }

    const Color32& shape = zoomedIn ? kZoomedInShapeColor : kZoomedOutShapeColor;
    const Color32& locked = zoomedIn ? kZoomedInLockedShapeColor : kZoomedOutLockedShapeColor;
    const Color32& lockedGrid = zoomedIn ? kZoomedInLockedGridColor : kZoomedOutLockedGridColor;
    const Color32& line = zoomedIn ? kZoomedInLineColor : kZoomedOutLineColor;
    // Creation order is drawing order: the points go over everything.
    mLockedHexagrams = CreateLayer<UIHexagrams>("LockedHexagrams", mapActor, locked);
    // Each free layer is created after the locked one of its kind, so a shape still being worked
    // on is drawn over a locked one.
    mHexagrams = CreateLayer<UIHexagrams>("Hexagrams", mapActor, shape);
    mLockedGrids = CreateLayer<UIGrids>("LockedGrids", mapActor, lockedGrid);
    mGrids = CreateLayer<UIGrids>("Grids", mapActor, shape);
    mLockedRectangles = CreateLayer<UIRectangles>("LockedRectangles", mapActor, locked);
    mRectangles = CreateLayer<UIRectangles>("Rectangles", mapActor, shape);
    mLockedCircles = CreateLayer<UICircles>("LockedCircles", mapActor, locked);
    mCircles = CreateLayer<UICircles>("Circles", mapActor, shape);
    mLines = CreateLayer<UILines>("Lines", mapActor, line);
    mLockedPoints = CreateLayer<UIPoints>("LockedPoints", mapActor, locked);
    mPoints = CreateLayer<UIPoints>("Points", mapActor, shape);
}

Vector2 MapView::GetLocalMousePos() const
{
    RectTransform* rect = RectOf(mMapImage);
    const Vector2& mouse = gInputManager.GetMousePosition();
    // The picture's own transform is used, so in the detail view the current pan is already taken
    // into account. With the picture at (-548.5, -522), a pointer at the window's lower left
    // corner gives the map point (548.5, 522).
    const Vector3 local = rect->GetWorldToLocalMatrix().TransformPoint(Vector3(mouse.x, mouse.y, 0.0f));
    const Rect bounds = rect->GetRect();
    // Local coordinates count from the pivot, and taking off the rectangle's corner makes them
    // count from the lower left, whatever the pivot is.
    return Vector2(local.x - bounds.x, local.y - bounds.y);
}

// Returns the first point in placing order that is closer than 20 units, which need not be the
// nearest. The distance is in this view's own units, and Vector2::Zero means that none was found.
Vector2 MapView::GetPlacedPointNearPoint(const Vector2& point, bool locked) const
{
    const UIPoints* layer = locked ? mLockedPoints : mPoints;
    for(const Vector2& placed : layer->GetShapes())
    {
        if((placed - point).GetLengthSq() < 400.0f)
        {
            return placed;
        }
    }
    return Vector2::Zero;
}

// Writes the overview's colours whichever view it is called on, so it is meant for the overview;
// on the detail map it would make the shapes opaque.
void MapView::ClearShapeSelection()
{
    mCircles->GetMaterial().SetColor("uColor", kZoomedOutShapeColor);
    mRectangles->GetMaterial().SetColor("uColor", kZoomedOutShapeColor);
    mHexagrams->GetMaterial().SetColor("uColor", kZoomedOutShapeColor);
}

void MapView::OnPersist(PersistState& ps)
{
    PersistLayer(ps, "Points", mPoints, [this](const Vector2& p) { mPoints->Add(p); });
    PersistLayer(ps, "LockedPoints", mLockedPoints, [this](const Vector2& p) { mLockedPoints->Add(p); });
    // Line ends are stored as 3D points while Add takes 2D ones, so only x and y are handed back.
    PersistLayer(ps, "Lines", mLines, [this](const LineSegment& l) {
        mLines->Add(Vector2(l.start.x, l.start.y), Vector2(l.end.x, l.end.y));
    });
    PersistLayer(ps, "Circles", mCircles, [this](const Circle& c) { mCircles->Add(c.center, c.radius); });
    PersistLayer(ps, "LockedCircles", mLockedCircles, [this](const Circle& c) { mLockedCircles->Add(c.center, c.radius); });
    PersistLayer(ps, "Rectangles", mRectangles, [this](const UIRectangle& r) { mRectangles->Add(r.center, r.size, r.angle); });
    PersistLayer(ps, "LockedRectangles", mLockedRectangles, [this](const UIRectangle& r) { mLockedRectangles->Add(r.center, r.size, r.angle); });
    PersistLayer(ps, "Grids", mGrids, [this](const UIGrid& g) { mGrids->Add(g.center, g.size, g.angle, g.divisions, g.border); });
    PersistLayer(ps, "LockedGrids", mLockedGrids, [this](const UIGrid& g) {
        mLockedGrids->Add(g.center, g.size, g.angle, g.divisions, g.border);
    });
    PersistLayer(ps, "Hexagrams", mHexagrams, [this](const UIHexagram& h) { mHexagrams->Add(h.center, h.radius, h.angle); });
    PersistLayer(ps, "LockedHexagrams", mLockedHexagrams, [this](const UIHexagram& h) { mLockedHexagrams->Add(h.center, h.radius, h.angle); });
}

bool IsPointOnEdgeOfRectangle(const UIRectangle& rectangle, const Vector2& point)
{
    // Turning the point back by the rectangle's angle lets the edges be tested as upright lines,
    // and the absolute values below fold all four quarters into one.
    const Vector2 local = Matrix3::MakeRotateZ(-rectangle.angle).TransformPoint(point - rectangle.center);
    const float w = rectangle.size.x * 0.5f;
    const float h = rectangle.size.y * 0.5f;
    const float ax = std::abs(local.x);
    const float ay = std::abs(local.y);
    // The second half of each test ends the band at the corners. For a 100 by 100 square, local
    // (51, 20) is on the edge, but (51, 51) is not, as it lies past the end of both sides.
    return (std::abs(w - ax) < 2.5f && ay <= h) || (std::abs(h - ay) < 2.5f && ax <= w);
}

bool IsPointOnEdgeOfHexagram(const UIHexagram& hexagram, const Vector2& point)
{
    const Vector2 local = Matrix3::MakeRotateZ(-hexagram.angle).TransformPoint(point - hexagram.center);
    const float r = hexagram.radius;
    // The star is two triangles with their tips on the circle of the given radius, 0.866 being the
    // sine of 60 degrees. For radius 100 the first has its corners at (0, 100), (86.6, -50) and
    // (-86.6, -50).
    const Vector2 up[3] = { Vector2(0.0f, r), Vector2(0.866f * r, -0.5f * r), Vector2(-0.866f * r, -0.5f * r) };
    const Vector2 down[3] = { Vector2(0.866f * r, 0.5f * r), Vector2(0.0f, -r), Vector2(-0.866f * r, 0.5f * r) };
    const Vector3 p(local.x, local.y, 0.0f);
    for(const Vector2* triangle : { up, down })
    {
        for(int i = 0; i < 3; ++i)
        {
            const Vector2& a = triangle[i];
            // The remainder joins the last corner to the first, so the third side is tested too.
            const Vector2& b = triangle[(i + 1) % 3];
            const LineSegment side(Vector3(a.x, a.y, 0.0f), Vector3(b.x, b.y, 0.0f));
            const Vector3 closest = side.GetClosestPoint(p);
            const float dx = closest.x - p.x;
            const float dy = closest.y - p.y;
            // Closer than 4 units counts, a wider margin than the 2.5 used for rectangles. Whole
            // triangle sides are tested, including the stretches that cross the star's middle, so
            // with radius 100 the local point (0, -47) hits the side at y = -50.
            if(dx * dx + dy * dy < 16.0f)
            {
                return true;
            }
        }
    }
    return false;
}
