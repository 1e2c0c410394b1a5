/*
 * Widgets that draw a list of figures as one cached mesh. A template base holds the list, the mesh
 * and a dirty flag: Add, Clear and a Remove that finds its figure only edit the list and raise the
 * flag, and the next Render with something to show rebuilds the mesh through the virtual
 * GenerateMesh, then draws it. Each derived class supplies GenerateMesh for its figure type, and
 * all but the points widget also an Add taking the figure's parts.
 */
#pragma once
#include <algorithm>
#include <vector>

#include "Circle.h"
#include "LineSegment.h"
#include "Material.h"
#include "Mesh.h"
#include "RectTransform.h"
#include "Texture.h"
#include "UIGrid.h"
#include "UIHexagram.h"
#include "UIRectangle.h"
#include "UIWidget.h"
#include "Vector2.h"

// The names of the shape widgets' type records: "UIShapes" and the figure type's
// length-prefixed name.
template<typename T> struct UIShapesTypeName;
// The number counts the letters of the figure's name, so Circle gives 6. The primary template has
// no definition, so a figure type without an entry here does not compile.
template<> struct UIShapesTypeName<Circle> { static constexpr const char* value = "UIShapes6Circle"; };
template<> struct UIShapesTypeName<UIGrid> { static constexpr const char* value = "UIShapes6UIGrid"; };
template<> struct UIShapesTypeName<UIHexagram> { static constexpr const char* value = "UIShapes10UIHexagram"; };
template<> struct UIShapesTypeName<LineSegment> { static constexpr const char* value = "UIShapes11LineSegment"; };
template<> struct UIShapesTypeName<Vector2> { static constexpr const char* value = "UIShapes7Vector2"; };
template<> struct UIShapesTypeName<UIRectangle> { static constexpr const char* value = "UIShapes11UIRectangle"; };

// Figure equality for Remove: points within 1e-6 per component, other figures field by field.
inline bool ShapeEquals(const Vector2& a, const Vector2& b) { return a == b; }
// Only the centre gets the points' tolerance; the radius must match exactly, so 2.0 does not
// remove a circle of radius 2.000001.
inline bool ShapeEquals(const Circle& a, const Circle& b) { return a.center == b.center && a.radius == b.radius; }
// Direction counts: a segment from (0,0) to (1,0) does not equal the one from (1,0) to (0,0).
inline bool ShapeEquals(const LineSegment& a, const LineSegment& b) { return a.start == b.start && a.end == b.end; }
inline bool ShapeEquals(const UIGrid& a, const UIGrid& b)
{
    return a.center == b.center && a.size == b.size && a.angle == b.angle && a.divisions == b.divisions && a.border == b.border;
}
inline bool ShapeEquals(const UIHexagram& a, const UIHexagram& b)
{
    return a.center == b.center && a.radius == b.radius && a.angle == b.angle;
}
inline bool ShapeEquals(const UIRectangle& a, const UIRectangle& b)
{
    return a.center == b.center && a.size == b.size && a.angle == b.angle;
}

// A list of flat figures of one kind drawn as one mesh of lines or points, built again only
// after the list changed. Figures are in the widget's own transform space (y up).
template<typename T>
class UIShapes : public UIWidget
{
public:
    static TypeInfo<UIShapes<T>, UIWidget> sTypeInfo;
    static void InitTypeInfo() { }
    GTypeInfo& GetTypeInfo() const override { return sTypeInfo; }

    explicit UIShapes(Actor* owner) : UIWidget(owner)
    {
        mMaterial.SetTexture("uDiffuse", &Texture::White);
    }
    // For the type record's factory: no actor, no texture set.
    explicit UIShapes(TypeInfoNewTag tag) : UIWidget(tag) { }
    ~UIShapes() override { delete mMesh; }

    void Add(const T& shape)
    {
        mShapes.push_back(shape);
        // Building waits for Render, so a hundred Adds between two frames cost one rebuild.
        mMeshDirty = true;
    }

    void Clear()
    {
        mShapes.clear();
        mMeshDirty = true;
    }

    // Erases the first equal figure only, so a figure added twice needs two calls. Without a match
    // the flag stays as it was and no rebuild is caused.
    void Remove(const T& shape)
    {
        auto it = std::find_if(mShapes.begin(), mShapes.end(), [&shape](const T& s) { return ShapeEquals(s, shape); });
        if(it != mShapes.end())
        {
            mShapes.erase(it);
            mMeshDirty = true;
        }
    }

    void Render() override
    {
        // An empty list leaves before the mesh is touched: after Clear the old mesh stays in
        // memory, undrawn, and the flag stays raised until figures are added and drawn.
        if(!IsActiveAndEnabled() || mShapes.empty())
        {
            return;
        }
        if(mMeshDirty)
        {
            // GenerateMesh appends, so it must start from a fresh mesh; reusing the old one would
            // draw removed figures too. Pointers obtained from GetMesh die here.
            delete mMesh;
            mMesh = new Mesh();
            GenerateMesh(mShapes, mMesh);
            mMeshDirty = false;
        }
        if(mRectTransform != nullptr)
        {
            mMaterial.Activate(mRectTransform->GetLocalToWorldMatrix());
        }
        // Never null here: the flag starts true, so the first pass to get this far has built the
        // mesh.
        mMesh->Render();
    }

    // Adds the figures' geometry to the given empty mesh.
    virtual void GenerateMesh(const std::vector<T>&, Mesh*) { }

    // Read-only, because a change made past Add, Clear and Remove would not raise the dirty flag.
    const std::vector<T>& GetShapes() const { return mShapes; }
    // Null until the first Render that has figures; still owned by the widget.
    Mesh* GetMesh() const { return mMesh; }
    bool IsMeshDirty() const { return mMeshDirty; }
    Material& GetMaterial() { return mMaterial; }

protected:
    Material mMaterial;
    // Derived classes that edit this directly must also set mMeshDirty, or Render keeps drawing
    // the old mesh.
    std::vector<T> mShapes;
    Mesh* mMesh = nullptr;
    bool mMeshDirty = true;
};

template<typename T>
TypeInfo<UIShapes<T>, UIWidget> UIShapes<T>::sTypeInfo(UIShapesTypeName<T>::value, 0, &UIShapes<T>::InitTypeInfo);

// Each record is built in one place.
extern template class UIShapes<Circle>;
// These lines stop files that include the header from instantiating the classes themselves, so the
// program needs one matching explicit instantiation for each, or linking fails.
extern template class UIShapes<UIGrid>;
extern template class UIShapes<UIHexagram>;
extern template class UIShapes<LineSegment>;
extern template class UIShapes<Vector2>;
extern template class UIShapes<UIRectangle>;

// Appends one submesh of (x, y, 0) positions drawn with the given primitive.
void AddShapeSubmesh(Mesh* mesh, const std::vector<Vector2>& points, RenderMode mode);

class UICircles : public UIShapes<Circle>
{
    TYPEINFO_SUB(UICircles, UIShapes<Circle>);
public:
    explicit UICircles(Actor* owner) : UIShapes<Circle>(owner) { }
    explicit UICircles(TypeInfoNewTag tag) : UIShapes<Circle>(tag) { }
    using UIShapes<Circle>::Add;
    // Declaring this overload hides the base's Add, which the using line brings back.
    void Add(const Vector2& center, float radius);
    void GenerateMesh(const std::vector<Circle>& shapes, Mesh* mesh) override;
};

class UIGrids : public UIShapes<UIGrid>
{
    TYPEINFO_SUB(UIGrids, UIShapes<UIGrid>);
public:
    explicit UIGrids(Actor* owner) : UIShapes<UIGrid>(owner) { }
    explicit UIGrids(TypeInfoNewTag tag) : UIShapes<UIGrid>(tag) { }
    using UIShapes<UIGrid>::Add;
    void Add(const Vector2& center, const Vector2& size, float angle, int divisions, bool border);
    void GenerateMesh(const std::vector<UIGrid>& shapes, Mesh* mesh) override;
};

class UIHexagrams : public UIShapes<UIHexagram>
{
    TYPEINFO_SUB(UIHexagrams, UIShapes<UIHexagram>);
public:
    explicit UIHexagrams(Actor* owner) : UIShapes<UIHexagram>(owner) { }
    explicit UIHexagrams(TypeInfoNewTag tag) : UIShapes<UIHexagram>(tag) { }
    using UIShapes<UIHexagram>::Add;
    void Add(const Vector2& center, float radius, float angle);
    void GenerateMesh(const std::vector<UIHexagram>& shapes, Mesh* mesh) override;
};

class UILines : public UIShapes<LineSegment>
{
    TYPEINFO_SUB(UILines, UIShapes<LineSegment>);
public:
    explicit UILines(Actor* owner) : UIShapes<LineSegment>(owner) { }
    explicit UILines(TypeInfoNewTag tag) : UIShapes<LineSegment>(tag) { }
    using UIShapes<LineSegment>::Add;
    void Add(const Vector2& from, const Vector2& to);
    // An index at or past the end changes nothing.
    void Set(unsigned long index, const Vector2& from, const Vector2& to);
    void GenerateMesh(const std::vector<LineSegment>& shapes, Mesh* mesh) override;
};

// A point is itself the figure, so the inherited Add(const Vector2&) is enough and no overload is
// declared.
class UIPoints : public UIShapes<Vector2>
{
    TYPEINFO_SUB(UIPoints, UIShapes<Vector2>);
public:
    // Drawn with the "PointsAsCircles" shader.
    explicit UIPoints(Actor* owner);
    explicit UIPoints(TypeInfoNewTag tag) : UIShapes<Vector2>(tag) { }
    // Sets the dot size from the world scale, then draws.
    void Render() override;
    void GenerateMesh(const std::vector<Vector2>& shapes, Mesh* mesh) override;
};

class UIRectangles : public UIShapes<UIRectangle>
{
    TYPEINFO_SUB(UIRectangles, UIShapes<UIRectangle>);
public:
    explicit UIRectangles(Actor* owner) : UIShapes<UIRectangle>(owner) { }
    explicit UIRectangles(TypeInfoNewTag tag) : UIShapes<UIRectangle>(tag) { }
    using UIShapes<UIRectangle>::Add;
    void Add(const Vector2& center, const Vector2& size, float angle);
    void GenerateMesh(const std::vector<UIRectangle>& shapes, Mesh* mesh) override;
};
