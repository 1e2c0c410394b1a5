/*
 * Turns lists of simple shapes into line or point meshes for the shape widgets. Each Add packs its
 * arguments into one shape and hands it to the UIShapes base, and each GenerateMesh converts the
 * whole list into 2D points. AddShapeSubmesh then adds these to the mesh as a single submesh, so
 * all shapes of a widget share one render mode. The order of the points matters: in Lines mode
 * each pair of consecutive points is one segment.
 */
#include "UIShapes.h"

#include <cmath>

#include "Actor.h"
#include "AssetManager.h"
#include "Matrix3.h"
#include "MeshDefinition.h"
#include "Submesh.h"

// Explicit instantiation makes the compiler generate the template's members for these shape types
// here. A widget with a new shape type needs its own line.
template class UIShapes<Circle>;
template class UIShapes<UIGrid>;
template class UIShapes<UIHexagram>;
template class UIShapes<LineSegment>;
template class UIShapes<Vector2>;
template class UIShapes<UIRectangle>;

TYPEINFO_INIT(UICircles, UIShapes<Circle>, 17);
TYPEINFO_INIT(UIGrids, UIShapes<UIGrid>, 19);
TYPEINFO_INIT(UIHexagrams, UIShapes<UIHexagram>, 34);
TYPEINFO_INIT(UILines, UIShapes<LineSegment>, 22);
TYPEINFO_INIT(UIPoints, UIShapes<Vector2>, 24);
TYPEINFO_INIT(UIRectangles, UIShapes<UIRectangle>, 25);

void UICircles::InitTypeInfo() { }
void UIGrids::InitTypeInfo() { }
void UIHexagrams::InitTypeInfo() { }
void UILines::InitTypeInfo() { }
void UIPoints::InitTypeInfo() { }
void UIRectangles::InitTypeInfo() { }

namespace
{
    // Appends the four sides as eight points, so each corner appears twice. It also returns three
    // corners, from which the grid derives its inner lines.
    void AddRectangleOutline(std::vector<Vector2>& points, const Vector2& center, const Vector2& size, float angle,
                             Vector2& topLeft, Vector2& topRight, Vector2& bottomLeft)
    {
        // Only the offsets from the centre are rotated and the centre is added afterwards, so the
        // rectangle turns about its own centre. With size (4, 2) and angle 0, the top left corner
        // is the centre plus (-2, 1).
        const Matrix3 rotation = Matrix3::MakeRotateZ(angle);
        const float w = size.x / 2.0f;
        const float h = size.y / 2.0f;
        topLeft = center + rotation.TransformVector(Vector2(-w, h));
        topRight = center + rotation.TransformVector(Vector2(w, h));
        bottomLeft = center + rotation.TransformVector(Vector2(-w, -h));
        const Vector2 bottomRight = center + rotation.TransformVector(Vector2(w, -h));
        points.insert(points.end(), { topLeft, bottomLeft, bottomLeft, bottomRight, bottomRight, topRight, topRight, topLeft });
    }
}

void AddShapeSubmesh(Mesh* mesh, const std::vector<Vector2>& points, RenderMode mode)
{
    // Three floats per point, as x, y and a z of 0, since the shapes are flat. Two points
    // therefore take six floats.
    float* positions = new float[points.size() * 3];
    for(size_t i = 0; i < points.size(); ++i)
    {
        positions[i * 3] = points[i].x;
        positions[i * 3 + 1] = points[i].y;
        positions[i * 3 + 2] = 0.0f;
    }
    MeshDefinition definition(MeshUsage::Static, static_cast<unsigned int>(points.size()));
    definition.vertexDefinition.layout = VertexDefinition::Layout::Packed;
    definition.AddVertexData(VertexAttribute::Position, positions);
    Submesh* submesh = mesh->AddSubmesh(definition);
    submesh->SetRenderMode(mode);
}

void UICircles::Add(const Vector2& center, float radius)
{
    UIShapes<Circle>::Add(Circle(center, radius));
}

void UICircles::GenerateMesh(const std::vector<Circle>& shapes, Mesh* mesh)
{
    std::vector<Vector2> points;
    points.reserve(shapes.size() * 62);
    for(const Circle& circle : shapes)
    {
        for(int n = 0; n < 62; ++n)
        {
            // Sine for x and cosine for y start the circle at its top and run clockwise. The 62
            // steps of 0.1 end at 6.1 radians, just short of a full turn of about 6.283. LineLoop
            // joins the last point of the list to the first, which for a single circle closes that
            // gap.
            const float a = 0.1f * static_cast<float>(n);
            points.emplace_back(circle.center.x + circle.radius * std::sin(a), circle.center.y + circle.radius * std::cos(a));
        }
    }
    AddShapeSubmesh(mesh, points, RenderMode::LineLoop);
}

void UIGrids::Add(const Vector2& center, const Vector2& size, float angle, int divisions, bool border)
{
    UIGrid grid;
    grid.center = center;
    grid.size = size;
    grid.angle = angle;
    grid.divisions = divisions;
    grid.border = border;
    UIShapes<UIGrid>::Add(grid);
}

void UIGrids::GenerateMesh(const std::vector<UIGrid>& shapes, Mesh* mesh)
{
    std::vector<Vector2> points;
    for(const UIGrid& grid : shapes)
    {
        // The outline is built even without a border, because the inner lines start from its
        // corners. It is kept apart from the result so that it can be left out.
        std::vector<Vector2> outline;
        Vector2 topLeft;
        Vector2 topRight;
        Vector2 bottomLeft;
        AddRectangleOutline(outline, grid.center, grid.size, grid.angle, topLeft, topRight, bottomLeft);
        if(grid.border)
        {
            points.insert(points.end(), outline.begin(), outline.end());
        }
        // A grid with fewer than two divisions has no inner lines.
        if(grid.divisions > 1)
        {
            // Unit vectors along the sides of the rotated rectangle, so the inner lines follow the
            // grid's angle.
            const Vector2 across = Vector2::Normalize(topRight - topLeft);
            const Vector2 down = Vector2::Normalize(bottomLeft - topLeft);
            const float cellWidth = grid.size.x / static_cast<float>(grid.divisions);
            const float cellHeight = grid.size.y / static_cast<float>(grid.divisions);
            Vector2 v1 = topLeft;
            Vector2 v2 = bottomLeft;
            Vector2 h1 = topLeft;
            Vector2 h2 = topRight;
            // Starts at 1 and stops before the last division, since the lines at both ends belong
            // to the border. A grid of 100 by 60 with 4 divisions has cells of 25 by 15 and gets
            // three lines in each direction. Each pass moves both ends of one line across and one
            // line down by a cell.
            for(int k = 1; k < grid.divisions; ++k)
            {
                v1 += across * cellWidth;
                v2 += across * cellWidth;
                h1 += down * cellHeight;
                h2 += down * cellHeight;
                points.insert(points.end(), { v1, v2, h1, h2 });
            }
        }
    }
    AddShapeSubmesh(mesh, points, RenderMode::Lines);
}

void UIHexagrams::Add(const Vector2& center, float radius, float angle)
{
    UIHexagram hexagram;
    hexagram.center = center;
    hexagram.radius = radius;
    hexagram.angle = angle;
    UIShapes<UIHexagram>::Add(hexagram);
}

// Draws a six-pointed star as two triangles.
void UIHexagrams::GenerateMesh(const std::vector<UIHexagram>& shapes, Mesh* mesh)
{
    std::vector<Vector2> points;
    points.reserve(shapes.size() * 12);
    constexpr float kSixth = 3.14159265358979f / 3.0f;
    for(const UIHexagram& hexagram : shapes)
    {
        const Matrix3 rotation = Matrix3::MakeRotateZ(hexagram.angle);
        Vector2 p[6];
        for(int i = 0; i < 6; ++i)
        {
            // The six points lie 60 degrees apart on the circle, clockwise from the top before the
            // rotation is applied.
            const float a = kSixth * static_cast<float>(i);
            p[i] = hexagram.center + rotation.TransformVector(Vector2(hexagram.radius * std::sin(a), hexagram.radius * std::cos(a)));
        }
        // Points 0, 2, 4 form one triangle and 1, 3, 5 the other. Six sides with two ends each
        // make the 12 points reserved per star.
        points.insert(points.end(), { p[0], p[2], p[2], p[4], p[4], p[0], p[1], p[3], p[3], p[5], p[5], p[1] });
    }
    AddShapeSubmesh(mesh, points, RenderMode::Lines);
}

void UILines::Add(const Vector2& from, const Vector2& to)
{
    // Segments are stored in 3D, but GenerateMesh reads only x and y.
    UIShapes<LineSegment>::Add(LineSegment(Vector3(from), Vector3(to)));
}

void UILines::Set(unsigned long index, const Vector2& from, const Vector2& to)
{
    // Replaces existing lines only: an index past the end is ignored and does not grow the list.
    if(index >= mShapes.size())
    {
        return;
    }
    mShapes[index] = LineSegment(Vector3(from), Vector3(to));
    // This writes to the list without going through Add, so it has to request the rebuild itself.
    mMeshDirty = true;
}

void UILines::GenerateMesh(const std::vector<LineSegment>& shapes, Mesh* mesh)
{
    std::vector<Vector2> points;
    points.reserve(shapes.size() * 2);
    for(const LineSegment& line : shapes)
    {
        points.emplace_back(line.start.x, line.start.y);
        points.emplace_back(line.end.x, line.end.y);
    }
    AddShapeSubmesh(mesh, points, RenderMode::Lines);
}

UIPoints::UIPoints(Actor* owner) :
    UIShapes<Vector2>(owner)
{
    mMaterial.SetShader(gAssetManager.GetShader("PointsAsCircles"));
}

void UIPoints::Render()
{
    // Without an actor or transform the scale counts as 1. Only the x scale is used, as a point
    // has a single size: at a scale of 2 it is 12.
    const float scale = mOwner != nullptr && mOwner->GetTransform() != nullptr ? mOwner->GetTransform()->GetWorldScale().x : 1.0f;
    // Set before the base class draws with this material, and on each render, so a changed scale
    // takes effect without rebuilding the mesh.
    mMaterial.SetFloat("gPointSize", 6.0f * scale);
    UIShapes<Vector2>::Render();
}

void UIPoints::GenerateMesh(const std::vector<Vector2>& shapes, Mesh* mesh)
{
    // The shapes are already plain points, so they go into the mesh without conversion.
    AddShapeSubmesh(mesh, shapes, RenderMode::Points);
}

void UIRectangles::Add(const Vector2& center, const Vector2& size, float angle)
{
    UIRectangle rectangle;
    rectangle.center = center;
    rectangle.size = size;
    rectangle.angle = angle;
    UIShapes<UIRectangle>::Add(rectangle);
}

void UIRectangles::GenerateMesh(const std::vector<UIRectangle>& shapes, Mesh* mesh)
{
    std::vector<Vector2> points;
    points.reserve(shapes.size() * 8);
    for(const UIRectangle& rectangle : shapes)
    {
        Vector2 topLeft;
        Vector2 topRight;
        Vector2 bottomLeft;
        // Appends directly to the shared list, eight points per rectangle, which matches the space
        // reserved above. The returned corners are not needed here.
        AddRectangleOutline(points, rectangle.center, rectangle.size, rectangle.angle, topLeft, topRight, bottomLeft);
    }
    AddShapeSubmesh(mesh, points, RenderMode::Lines);
}
