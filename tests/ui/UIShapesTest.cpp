/*
 * Checks the widgets that turn a list of shapes into one mesh of lines or points. A test adds
 * shapes, calls Render(), then reads the vertices back from submesh 0 and the draw calls from a
 * recording graphics layer. The dirty flag ties these steps together: changing the list sets it
 * and building the mesh clears it, while an empty or disabled widget builds nothing and leaves it
 * set. Vertex order is part of what is checked, so reordering the edges of a shape breaks these
 * tests even if the picture stays the same.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RecordingGAPI.h"
#include "Submesh.h"
#include "UIShapes.h"
#include "UITestSupport.h"
#include "UIUtil.h"

namespace
{
    class UIShapesTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            // The recording layer becomes current before the canvas and any widget exist, so that
            // their graphics calls go to it.
            GAPI::sCurrent = &mGapi;
            mCanvas = MakeCanvas("C", 0);
        }

        void TearDown() override
        {
            // The scene is shut down while the recording layer is still current, so whatever it
            // releases can still reach that layer. The pointer is cleared afterwards because mGapi
            // dies with the fixture.
            gSceneManager.Shutdown();
            GAPI::sCurrent = nullptr;
            UITest::TearDown();
        }

        template<typename T>
        T* Make()
        {
            return UI::CreateWidgetActor<T>("Shapes", mCanvas->GetOwner());
        }

        template<typename T>
        static std::vector<Vector2> Vertices(T* shapes)
        {
            // Stays empty when there is no mesh or no submesh, so counts can be compared without a
            // null check. Tests that index the result assert its size first.
            std::vector<Vector2> out;
            Submesh* submesh = shapes->GetMesh() != nullptr ? shapes->GetMesh()->GetSubmesh(0) : nullptr;
            if(submesh != nullptr)
            {
                for(unsigned int i = 0; i < submesh->GetVertexCount(); ++i)
                {
                    const Vector3 p = submesh->GetVertexPosition(static_cast<int>(i));
                    EXPECT_EQ(p.z, 0.0f);
                    out.emplace_back(p.x, p.y);
                }
            }
            return out;
        }

        // Sines and rotations do not land on exact floats, so each axis may be off by a thousandth
        // of a unit.
        static void ExpectNear(const Vector2& a, const Vector2& b)
        {
            EXPECT_NEAR(a.x, b.x, 1e-3f);
            EXPECT_NEAR(a.y, b.y, 1e-3f);
        }

        RecordingGAPI mGapi;
        UICanvas* mCanvas = nullptr;
    };
}

TEST_F(UIShapesTest, EmptyListDrawsNothing)
{
    UICircles* circles = Make<UICircles>();
    circles->Render();
    EXPECT_EQ(circles->GetMesh(), nullptr);
    // The flag stays set because no mesh was built, so the widget does not pass for up to date.
    EXPECT_TRUE(circles->IsMeshDirty());
    EXPECT_EQ(mGapi.CountCalls("Draw"), 0u);
}

TEST_F(UIShapesTest, Circle)
{
    UICircles* circles = Make<UICircles>();
    circles->Add(Vector2(0, 0), 50);
    circles->Render();
    ASSERT_NE(circles->GetMesh(), nullptr);
    EXPECT_FALSE(circles->IsMeshDirty());
    EXPECT_EQ(circles->GetMesh()->GetSubmesh(0)->GetRenderMode(), RenderMode::LineLoop);
    const std::vector<Vector2> v = Vertices(circles);
    // Vertices lie 0.1 radian apart, starting at the top and going clockwise, so the last of the
    // 62 is at 6.1. The line loop closes the remaining gap of about 0.18 back to the first.
    ASSERT_EQ(v.size(), 62u);
    ExpectNear(v[0], Vector2(0, 50));
    ExpectNear(v[1], Vector2(50 * std::sin(0.1f), 50 * std::cos(0.1f)));
    ExpectNear(v[61], Vector2(50 * std::sin(6.1f), 50 * std::cos(6.1f)));
    EXPECT_EQ(mGapi.CallsStartingWith("Draw").size(), 1u);

    // Two circles share one loop.
    circles->Add(Vector2(100, 0), 10);
    // The second Add makes the mesh stale, and this call rebuilds it from the whole list: 2 * 62 =
    // 124.
    circles->Render();
    EXPECT_EQ(Vertices(circles).size(), 124u);
}

TEST_F(UIShapesTest, GridCounts)
{
    struct Case { int divisions; bool border; size_t vertices; };
    // n divisions need n - 1 inner lines each way, with two vertices per line, which is 4 * (n -
    // 1); the border adds 8. So 4 gives 12 + 8 = 20 and 8 gives 28 + 8 = 36. Counts of 1, 0 or
    // below give no inner lines, but a border is still drawn.
    const Case cases[] = {
        { 4, true, 20 }, { 4, false, 12 }, { 1, true, 8 }, { 1, false, 0 }, { 0, true, 8 }, { -3, false, 0 }, { 8, true, 36 },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.divisions) + (c.border ? " with border" : ""));
        UIGrids* grids = Make<UIGrids>();
        grids->Add(Vector2(0, 0), Vector2(100, 100), 0.0f, c.divisions, c.border);
        grids->Render();
        EXPECT_EQ(Vertices(grids).size(), c.vertices);
    }
}

TEST_F(UIShapesTest, GridLines)
{
    UIGrids* grids = Make<UIGrids>();
    grids->Add(Vector2(10, 20), Vector2(100, 100), 0.0f, 4, true);
    grids->Render();
    const std::vector<Vector2> v = Vertices(grids);
    ASSERT_EQ(v.size(), 20u);
    // Outline TL-BL, BL-BR, BR-TR, TR-TL.
    const Vector2 outline[] = { { -40, 70 }, { -40, -30 }, { -40, -30 }, { 60, -30 }, { 60, -30 }, { 60, 70 }, { 60, 70 }, { -40, 70 } };
    // The border comes first in the mesh. Half of 100 around the centre (10, 20) gives x from -40
    // to 60 and y from -30 to 70.
    for(int i = 0; i < 8; ++i)
    {
        ExpectNear(v[i], outline[i]);
    }
    // Vertical lines at x = -25, 0, 25 and horizontal ones at y = 25, 0, -25 around the centre.
    for(int k = 0; k < 3; ++k)
    {
        // Each k covers four vertices from index 8 on, a vertical line and then a horizontal one.
        // Verticals run left to right and horizontals top to bottom, hence the minus on y: k = 0
        // gives x = -15 and y = 45.
        const float offset = -25.0f + 25.0f * k;
        ExpectNear(v[8 + k * 4], Vector2(10 + offset, 70));
        ExpectNear(v[9 + k * 4], Vector2(10 + offset, -30));
        ExpectNear(v[10 + k * 4], Vector2(-40, 20 - offset));
        ExpectNear(v[11 + k * 4], Vector2(60, 20 - offset));
    }
}

TEST_F(UIShapesTest, RotatedRectangle)
{
    UIRectangles* rectangles = Make<UIRectangles>();
    rectangles->Add(Vector2(0, 0), Vector2(20, 10), 1.5707963f);
    rectangles->Render();
    const std::vector<Vector2> v = Vertices(rectangles);
    // Four edges are stored as separate pairs for the Lines mode, so each corner appears twice.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(rectangles->GetMesh()->GetSubmesh(0)->GetRenderMode(), RenderMode::Lines);
    // A quarter turn counter-clockwise takes the top-left corner (-10, 5) to (-5, -10).
    ExpectNear(v[0], Vector2(-5, -10));
    // The first edge is the left one, so the second vertex is the bottom-left corner: (-10, -5)
    // turns to (5, -10).
    ExpectNear(v[1], Vector2(5, -10));
}

TEST_F(UIShapesTest, Hexagram)
{
    UIHexagrams* hexagrams = Make<UIHexagrams>();
    hexagrams->Add(Vector2(0, 0), 100, 0.0f);
    hexagrams->Render();
    const std::vector<Vector2> v = Vertices(hexagrams);
    ASSERT_EQ(v.size(), 12u);
    // Six points at radius 100, 60 degrees apart, clockwise from the top; 86.6 is 100 * sin(60°),
    // rounded.
    const Vector2 p[6] = { { 0, 100 }, { 86.6f, 50 }, { 86.6f, -50 }, { 0, -100 }, { -86.6f, -50 }, { -86.6f, 50 } };
    // Joining every second point gives two triangles, 0-2-4 and 1-3-5, with three edges of two
    // vertices each.
    const int order[12] = { 0, 2, 2, 4, 4, 0, 1, 3, 3, 5, 5, 1 };
    for(int i = 0; i < 12; ++i)
    {
        // The expected 86.6 is itself about 0.0025 off, more than ExpectNear allows, so the
        // tolerance is wider here.
        EXPECT_NEAR(v[i].x, p[order[i]].x, 0.01f) << i;
        EXPECT_NEAR(v[i].y, p[order[i]].y, 0.01f) << i;
    }
}

TEST_F(UIShapesTest, LinesAddSetAndRemove)
{
    UILines* lines = Make<UILines>();
    lines->Add(Vector2(1, 2), Vector2(3, 4));
    lines->Add(Vector2(5, 6), Vector2(7, 8));
    EXPECT_EQ(lines->GetShapes()[0].start, Vector3(1, 2, 0));
    lines->Set(1, Vector2(9, 9), Vector2(0, 0));
    // Index 7 is past the end of a list of two. The call must change nothing and add nothing,
    // which the count of four vertices confirms.
    lines->Set(7, Vector2(9, 9), Vector2(0, 0));
    lines->Render();
    const std::vector<Vector2> v = Vertices(lines);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2], Vector2(9, 9));
    EXPECT_EQ(v[3], Vector2(0, 0));

    // The line is found by comparing its end points, not by index, so an equal segment built on
    // the spot is enough.
    lines->Remove(LineSegment(Vector3(1, 2, 0), Vector3(3, 4, 0)));
    EXPECT_EQ(lines->GetShapes().size(), 1u);
    EXPECT_TRUE(lines->IsMeshDirty());
}

TEST_F(UIShapesTest, PointsRemoveClearAndDotSize)
{
    UIPoints* points = Make<UIPoints>();
    points->Add(Vector2(1, 1));
    points->Add(Vector2(2, 2));
    points->GetOwner()->GetTransform()->SetScale(Vector3(2, 2, 1));
    points->Render();
    EXPECT_EQ(points->GetMesh()->GetSubmesh(0)->GetRenderMode(), RenderMode::Points);
    // Kept to show that no rebuild takes place: after a removal that matches nothing, Render()
    // must leave this same mesh in use.
    Mesh* mesh = points->GetMesh();

    // Removing a point that is not there leaves the mesh alone.
    points->Remove(Vector2(5, 5));
    EXPECT_FALSE(points->IsMeshDirty());
    points->Render();
    EXPECT_EQ(points->GetMesh(), mesh);
    // 1.0000001f is one float step above 1, so the point is found only because the comparison
    // allows a small difference.
    points->Remove(Vector2(1.0000001f, 1));
    EXPECT_EQ(points->GetShapes().size(), 1u);

    points->Clear();
    // The widget has drawn before, so the count is taken here to show that a cleared list adds no
    // further draw.
    const size_t draws = mGapi.CountCalls("Draw");
    points->Render();
    EXPECT_EQ(mGapi.CountCalls("Draw"), draws);
    points->Add(Vector2(3, 3));
    points->Render();
    // Only the new point may be there; vertices from before Clear() must not come back.
    EXPECT_EQ(Vertices(points), (std::vector<Vector2>{ Vector2(3, 3) }));
}

TEST_F(UIShapesTest, HiddenWidgetKeepsItsMesh)
{
    UILines* lines = Make<UILines>();
    lines->Add(Vector2(0, 0), Vector2(1, 1));
    // Disabled before the first Render(), so the line is in the list but has never been built into
    // a mesh.
    lines->SetEnabled(false);
    lines->Render();
    EXPECT_EQ(lines->GetMesh(), nullptr);
    EXPECT_TRUE(lines->IsMeshDirty());
}

TEST_F(UIShapesTest, TypeRecords)
{
    struct Case { GTypeInfo* info; const char* name; uint32_t id; GTypeInfo* base; };
    // Each widget type derives from its own UIShapes instance, and that one from UIWidget. The ids
    // are written out as literals, so renumbering a type fails here.
    const Case cases[] = {
        { &UICircles::sTypeInfo, "UICircles", 17, &UIShapes<Circle>::sTypeInfo },
        { &UIGrids::sTypeInfo, "UIGrids", 19, &UIShapes<UIGrid>::sTypeInfo },
        { &UIHexagrams::sTypeInfo, "UIHexagrams", 34, &UIShapes<UIHexagram>::sTypeInfo },
        { &UILines::sTypeInfo, "UILines", 22, &UIShapes<LineSegment>::sTypeInfo },
        { &UIPoints::sTypeInfo, "UIPoints", 24, &UIShapes<Vector2>::sTypeInfo },
        { &UIRectangles::sTypeInfo, "UIRectangles", 25, &UIShapes<UIRectangle>::sTypeInfo },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.info->GetName(), c.name);
        EXPECT_EQ(c.info->GetTypeId(), c.id);
        EXPECT_EQ(c.info->GetBaseType(), c.base);
        EXPECT_EQ(c.base->GetBaseType(), &UIWidget::sTypeInfo);
        EXPECT_TRUE(c.info->IsTypeOf(UIWidget::sTypeInfo.GetTypeId()));
    }
    // The name of a template instance is UIShapes, then the length of the shape type's name, then
    // that name: Circle has 6 letters, UIRectangle 11. The type id is the hash of this text, so a
    // change in spelling also changes the id.
    EXPECT_STREQ(UIShapes<Circle>::sTypeInfo.GetName(), "UIShapes6Circle");
    EXPECT_STREQ(UIShapes<UIRectangle>::sTypeInfo.GetName(), "UIShapes11UIRectangle");
    EXPECT_EQ(UIShapes<Vector2>::sTypeInfo.GetTypeId(), GTypeInfo::HashName("UIShapes7Vector2"));
    // An object made through its type record starts with no shapes and no diffuse texture. The
    // test owns it and deletes it below.
    UIGrids* made = static_cast<UIGrids*>(UIGrids::sTypeInfo.New());
    EXPECT_TRUE(made->GetShapes().empty());
    EXPECT_EQ(made->GetMaterial().GetTexture("uDiffuse"), nullptr);
    delete made;
}
