/*
 * Checks how anchors, pivot, anchored position and size delta turn into a rectangle around the
 * pivot, a local position and a world rectangle. A root is laid out in the window, fixed at
 * 800x600 by the fixture, and a child in its parent's rectangle. Layout is lazy: setters mark it
 * stale and a later query runs it, so tests ask for a matrix or world rectangle before trusting
 * the position. The scene, the window size and the debug draw list are global, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include "Actor.h"
#include "Debug.h"
#include "RectTransform.h"
#include "RectUtil.h"
#include "SceneManager.h"
#include "Window.h"

namespace
{
class RectTransformTest : public testing::Test
{
protected:
    // The old resolution has to be read before it is overwritten, or TearDown would restore
    // 800x600 instead of the size found at the start.
    void SetUp() override
    {
        gSceneManager.Shutdown();
        mSavedResolution = Window::GetResolution();
        Window::SetResolution({ 800, 600 });
        Debug::sDrawCommands.clear();
    }
    // The debug switch is reset here even though one test alone turns it on, because a failed
    // ASSERT leaves that test early.
    void TearDown() override
    {
        gSceneManager.Shutdown();
        Window::SetResolution(mSavedResolution);
        Debug::sRenderRectTransformRects = false;
        Debug::sDrawCommands.clear();
    }

    // The cast is unchecked and holds only because the actor is created with
    // TransformType::RectTransform.
    RectTransform* MakeRect(const char* name)
    {
        Actor* actor = new Actor(name, TransformType::RectTransform);
        return static_cast<RectTransform*>(actor->GetTransform());
    }

    Window::Resolution mSavedResolution;
};

// The matrix is discarded on purpose: requesting it runs any pending layout, which writes the
// local position. Reading the position alone could return the value from before the last change.
Vector3 LocalPosition(RectTransform* rect)
{
    rect->GetLocalToWorldMatrix();
    return rect->GetLocalPosition();
}
}

TEST_F(RectTransformTest, DefaultRootInTheWindow)
{
    RectTransform* root = MakeRect("Root");
    EXPECT_EQ(root->GetAnchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(root->GetAnchorMax(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(root->GetPivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(root->GetAnchoredPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(root->GetSizeDelta(), Vector2(100.0f, 100.0f));
    EXPECT_TRUE(root->GetPixelPerfect());

    EXPECT_EQ(RectUtil::CalcAnchorRect(Rect(0, 0, 800, 600), root->GetAnchorMin(), root->GetAnchorMax()),
              Rect(400, 300, 0, 0));
    // The rectangle is relative to the pivot: 0.5 of 100 lies on each side, hence -50. The world
    // rectangle below adds the position, 400 - 50 = 350 and 300 - 50 = 250.
    EXPECT_EQ(root->GetRect(), Rect(-50, -50, 100, 100));
    EXPECT_EQ(LocalPosition(root), Vector3(400, 300, 0));
    EXPECT_EQ(root->GetWorldRect(false), Rect(350, 250, 100, 100));

    // A new window size reaches the layout at the next rebuild.
    Window::SetResolution({ 1024, 768 });
    // Changing the resolution does not notify the transform, so the layout must be marked stale by
    // hand. The centre then moves to 1024 / 2 = 512 and 768 / 2 = 384.
    root->SetDirty();
    EXPECT_EQ(LocalPosition(root), Vector3(512, 384, 0));
}

TEST_F(RectTransformTest, StretchedLayouts)
{
    struct Case { Vector2 sizeDelta; Rect rect; Rect world; };
    // With stretched anchors the size delta is added to the anchor area instead of being the size
    // itself: 800 - 20 = 780 wide, starting at -390 from the pivot, so 10 pixels stay free on each
    // side.
    const Case cases[] = {
        { Vector2(0, 0), Rect(-400, -300, 800, 600), Rect(0, 0, 800, 600) },
        { Vector2(-20, -20), Rect(-390, -290, 780, 580), Rect(10, 10, 780, 580) },
    };
    for(const Case& c : cases)
    {
        RectTransform* root = MakeRect("Root");
        root->SetAnchor(AnchorPreset::CenterStretch, true);
        root->SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(root->GetRect(), c.rect);
        EXPECT_EQ(LocalPosition(root), Vector3(400, 300, 0));
        EXPECT_EQ(root->GetWorldRect(false), c.world);
    }
}

TEST_F(RectTransformTest, PixelPerfectFloorsTheRectangle)
{
    RectTransform* root = MakeRect("Root");
    root->SetSizeDelta(101, 101);
    // Half of 101 gives -50.5, which is floored to -51 rather than cut to -50. The size itself
    // stays 101.
    EXPECT_EQ(root->GetRect(), Rect(-51, -51, 101, 101));
    root->SetPixelPerfect(false);
    EXPECT_EQ(root->GetRect(), Rect(-50.5f, -50.5f, 101, 101));

    // The position is floored too: pivot 0.5 of a 101-wide anchor area at x 0.5.
    root->SetAnchorMin(Vector2(0, 0));
    root->SetAnchorMax(Vector2(0, 0));
    // Both anchors sit in the window's bottom-left corner, so the anchored position becomes the
    // local position unchanged.
    root->SetAnchoredPosition(10.5f, 20.25f);
    EXPECT_EQ(LocalPosition(root), Vector3(10.5f, 20.25f, 0));
    root->SetPixelPerfect(true);
    root->SetDirty();
    EXPECT_EQ(LocalPosition(root), Vector3(10, 20, 0));
}

TEST_F(RectTransformTest, ChildIsLaidOutInItsParentsRectangle)
{
    RectTransform* root = MakeRect("Root");
    RectTransform* child = MakeRect("Child");
    child->SetParent(root);
    // A single vector sets both anchors, here to the parent's bottom-left corner.
    child->SetAnchor(Vector2(0, 0));
    child->SetPivot(0, 0);
    child->SetAnchoredPosition(10, 5);
    child->SetSizeDelta(20, 20);
    EXPECT_EQ(child->GetRect(), Rect(0, 0, 20, 20));
    // Local coordinates count from the parent's pivot, whose rectangle starts at (-50, -50): -50 +
    // 10 = -40 and -50 + 5 = -45. In the world that is 400 - 40 = 360 and 300 - 45 = 255.
    EXPECT_EQ(LocalPosition(child), Vector3(-40, -45, 0));
    EXPECT_EQ(child->GetWorldRect(false), Rect(360, 255, 20, 20));

    // The parent's layout changes reach the child.
    root->SetAnchoredPosition(100, 0);
    // No call on the child comes in between, so moving the parent must itself make the child's
    // world rectangle stale.
    EXPECT_EQ(child->GetWorldRect(false), Rect(460, 255, 20, 20));
}

TEST_F(RectTransformTest, PlainTransformParentUsesTheWindow)
{
    Actor* plain = new Actor("Plain");
    plain->GetTransform()->SetPosition(Vector3(5, 5, 0));
    RectTransform* rect = MakeRect("Rect");
    rect->SetParent(plain->GetTransform());
    EXPECT_EQ(rect->GetRect(), Rect(-50, -50, 100, 100));
    EXPECT_EQ(LocalPosition(rect), Vector3(400, 300, 0));
    // The plain parent offers no rectangle, so the window centre (400, 300) is used as the local
    // position. The parent's own offset of 5 still applies afterwards: 400 + 5 - 50 = 355.
    EXPECT_EQ(rect->GetWorldRect(false), Rect(355, 255, 100, 100));
}

TEST_F(RectTransformTest, AnchorPresets)
{
    struct Case { int preset; Vector2 min, max, pivot; };
    // An axis stretches where min and max differ and is pinned where they agree. Preset 2, for
    // example, runs from x 0 to 1 at y 1, along the top edge, with its pivot in the middle of that
    // edge.
    const Case cases[] = {
        { 0, { 0, 1 }, { 0, 1 }, { 0, 1 } },
        { 1, { 0.5f, 1 }, { 0.5f, 1 }, { 0.5f, 1 } },
        { 2, { 0, 1 }, { 1, 1 }, { 0.5f, 1 } },
        { 3, { 1, 1 }, { 1, 1 }, { 1, 1 } },
        { 4, { 0, 0.5f }, { 0, 0.5f }, { 0, 0.5f } },
        { 5, { 0, 0 }, { 0, 1 }, { 0, 0.5f } },
        { 6, { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0.5f } },
        { 7, { 0, 0 }, { 1, 1 }, { 0.5f, 0.5f } },
        { 8, { 1, 0.5f }, { 1, 0.5f }, { 1, 0.5f } },
        { 9, { 1, 0 }, { 1, 1 }, { 1, 0.5f } },
        { 10, { 0, 0 }, { 0, 0 }, { 0, 0 } },
        { 11, { 0.5f, 0 }, { 0.5f, 0 }, { 0.5f, 0 } },
        { 12, { 0, 0 }, { 1, 0 }, { 0.5f, 0 } },
        { 13, { 1, 0 }, { 1, 0 }, { 1, 0 } },
    };
    for(const Case& c : cases)
    {
        RectTransform* withPivot = MakeRect("WithPivot");
        // No preset uses 0.25 or 0.75, so it shows whether the pivot was written or left alone.
        withPivot->SetPivot(0.25f, 0.75f);
        withPivot->SetAnchor(static_cast<AnchorPreset>(c.preset), true);
        EXPECT_EQ(withPivot->GetAnchorMin(), c.min) << c.preset;
        EXPECT_EQ(withPivot->GetAnchorMax(), c.max) << c.preset;
        EXPECT_EQ(withPivot->GetPivot(), c.pivot) << c.preset;

        RectTransform* anchorsOnly = MakeRect("AnchorsOnly");
        anchorsOnly->SetPivot(0.25f, 0.75f);
        anchorsOnly->SetAnchor(static_cast<AnchorPreset>(c.preset), false);
        EXPECT_EQ(anchorsOnly->GetAnchorMin(), c.min) << c.preset;
        EXPECT_EQ(anchorsOnly->GetPivot(), Vector2(0.25f, 0.75f)) << c.preset;
    }

    // Outside the table: nothing changes and nothing is marked dirty. A window resize that
    // nobody announced shows whether the layout ran again.
    RectTransform* rect = MakeRect("Rect");
    // This query also settles the pending layout, so that only the SetAnchor calls below could
    // cause another one after the resize.
    EXPECT_EQ(LocalPosition(rect), Vector3(400, 300, 0));
    Window::SetResolution({ 1000, 600 });
    rect->SetAnchor(static_cast<AnchorPreset>(14), true);
    rect->SetAnchor(static_cast<AnchorPreset>(-1), true);
    EXPECT_EQ(rect->GetAnchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->GetAnchorMax(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->GetPivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(LocalPosition(rect), Vector3(400, 300, 0));
    // A valid preset marks the layout stale even though the anchors were already centred, and the
    // 1000-wide window finally shows: 1000 / 2 = 500.
    rect->SetAnchor(AnchorPreset::Center, true);
    EXPECT_EQ(LocalPosition(rect), Vector3(500, 300, 0));
}

TEST_F(RectTransformTest, MoveInsideRect)
{
    RectTransform* root = MakeRect("Root");
    // The rectangle spans x 350..450 and the bounds end at 380, so it moves by -70. Vertically it
    // already fits and stays put.
    root->MoveInsideRect(Rect(0, 0, 380, 600));
    EXPECT_EQ(root->GetAnchoredPosition(), Vector2(-70, 0));
    EXPECT_EQ(root->GetWorldRect(false), Rect(280, 250, 100, 100));

    // Wider than the bounds on both sides: both shifts are added (+30 and -70).
    RectTransform* wide = MakeRect("Wide");
    wide->SetSizeDelta(500, 100);
    EXPECT_EQ(wide->GetWorldRect(false), Rect(150, 250, 500, 100));
    wide->MoveInsideRect(Rect(180, 0, 400, 600));
    // The sum of -40 leaves it at x 110..610: something wider than the bounds is not resized and
    // still sticks out on both sides.
    EXPECT_EQ(wide->GetAnchoredPosition(), Vector2(-40, 0));

    // Below and left: shifted up and right.
    RectTransform* low = MakeRect("Low");
    // The centre lands at (20, 10), so the lower corner is at (-30, -40) and needs a shift of +30
    // and +40.
    low->SetAnchoredPosition(-380, -290);
    low->MoveInsideRect(Rect(0, 0, 800, 600));
    EXPECT_EQ(low->GetWorldRect(false), Rect(0, 0, 100, 100));
}

TEST_F(RectTransformTest, WorldRectWithChildrenSkipsInactiveOnes)
{
    RectTransform* root = MakeRect("Root");
    RectTransform* right = MakeRect("Right");
    RectTransform* disabledActor = MakeRect("DisabledActor");
    RectTransform* disabledComponent = MakeRect("DisabledComponent");
    right->SetParent(root);
    disabledActor->SetParent(root);
    disabledComponent->SetParent(root);
    right->SetAnchoredPosition(100, 0);                // world (450, 250, 100, 100)
    disabledActor->SetAnchoredPosition(-300, 0);
    disabledComponent->SetAnchoredPosition(0, 200);
    disabledActor->GetOwner()->SetActive(false);
    disabledComponent->SetEnabled(false);

    // Root and Right together span x 350..550. DisabledActor would pull the left edge to 50 and
    // DisabledComponent would raise the top to 550, so each wrongly counted child changes a
    // different number.
    EXPECT_EQ(root->GetWorldRect(true), Rect(350, 250, 200, 100));
    disabledActor->GetOwner()->SetActive(true);
    EXPECT_EQ(root->GetWorldRect(true), Rect(50, 250, 500, 100));

    // A plain-transform child never counts.
    Actor* plain = new Actor("Plain");
    plain->GetTransform()->SetParent(root);
    plain->GetTransform()->SetPosition(Vector3(5000, 0, 0));
    EXPECT_EQ(root->GetWorldRect(true), Rect(50, 250, 500, 100));
}

TEST_F(RectTransformTest, SetPositionKeepsOnlyZ)
{
    RectTransform* root = MakeRect("Root");
    root->SetPosition(Vector3(5, 5, 7));
    // The layout owns x and y and overwrites the 5s; z is not part of it and survives.
    EXPECT_EQ(LocalPosition(root), Vector3(400, 300, 7));
}

TEST_F(RectTransformTest, RectToLocalMatrix)
{
    RectTransform* root = MakeRect("Root");
    root->SetSizeDelta(40, 20);
    // Maps the unit square onto the rectangle: (0, 0) to its lower corner, (1, 1) to its upper
    // one. Any depth is flattened to 0.
    Matrix4 m = root->GetRectToLocalMatrix();
    EXPECT_EQ(m.TransformPoint(Vector3(0, 0, 0)), Vector3(-20, -10, 0));
    EXPECT_EQ(m.TransformPoint(Vector3(1, 1, 5)), Vector3(20, 10, 0));
}

TEST_F(RectTransformTest, DebugOutlineWhenSwitchedOn)
{
    RectTransform* root = MakeRect("Root");
    root->GetOwner()->Update(0.1f);
    EXPECT_TRUE(Debug::sDrawCommands.empty());

    Debug::sRenderRectTransformRects = true;
    root->GetOwner()->Update(0.1f);
    // Four cyan lines, then white axes at the pivot's point of the world rectangle.
    ASSERT_EQ(Debug::sDrawCommands.size(), 5u);
    for(int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Debug::sDrawCommands[i].color, Color32::Cyan);
        EXPECT_EQ(Debug::sDrawCommands[i].lifetime, 0.0f);
    }
    // Without a camera the window corners are unprojected through the bottom-left
    // orthographic projection at depth 0.1: x and y stay window pixels.
    const Vector3 from = Debug::sDrawCommands[0].transform.TransformPoint(Vector3::Zero);
    // A line's transform carries (0, 0, 0) to its start and (1, 1, 1) to its end. The first line
    // is the left edge, drawn upwards from y 250 to 350; the tolerance absorbs rounding in the
    // projection.
    const Vector3 to = Debug::sDrawCommands[0].transform.TransformPoint(Vector3::One);
    EXPECT_NEAR(from.x, 350.0f, 1e-3f);
    EXPECT_NEAR(from.y, 250.0f, 1e-3f);
    EXPECT_NEAR(to.x, 350.0f, 1e-3f);
    EXPECT_NEAR(to.y, 350.0f, 1e-3f);
    EXPECT_EQ(from.z, to.z);
    EXPECT_EQ(Debug::sDrawCommands[4].color, Color32::White);
    EXPECT_EQ(Debug::sDrawCommands[4].transform, Matrix4::MakeTranslate(Vector3(400, 300, 0)));

    // A disabled RectTransform draws nothing.
    Debug::sDrawCommands.clear();
    root->SetEnabled(false);
    root->GetOwner()->Update(0.1f);
    EXPECT_TRUE(Debug::sDrawCommands.empty());
}
