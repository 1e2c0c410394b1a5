#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "AABB.h"
#include "Debug.h"
#include "FakeInputPlatform.h"
#include "Plane.h"
#include "Rect.h"
#include "Sphere.h"
#include "TestGameFolder.h"
#include "Triangle.h"

namespace
{
    struct Segment
    {
        Vector3 from;
        Vector3 to;
    };

    // Where each queued line runs: the shared line goes from the origin to (1, 1, 1).
    std::vector<Segment> QueuedSegments()
    {
        std::vector<Segment> segments;
        for(const DrawCommand& command : Debug::sDrawCommands)
        {
            segments.push_back({ command.transform.TransformPoint(Vector3::Zero),
                                 command.transform.TransformPoint(Vector3(1.0f, 1.0f, 1.0f)) });
        }
        return segments;
    }

    void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    }

    // Each line starts where the one before ended and the last returns to the start.
    void ExpectClosedOutline(const std::vector<Segment>& segments, const std::vector<Vector3>& corners)
    {
        ASSERT_EQ(segments.size(), corners.size());
        for(size_t i = 0; i < corners.size(); ++i)
        {
            ExpectNear(segments[i].from, corners[i], "from");
            ExpectNear(segments[i].to, corners[(i + 1) % corners.size()], "to");
        }
    }
}

TEST(DebugTest, ShapesQueueTheirLines)
{
    Debug::Reset();
    Debug::DrawRectXZ(Rect(0.0f, 0.0f, 2.0f, 3.0f), 1.0f, Color32::Green, 0.5f, nullptr);
    ExpectClosedOutline(QueuedSegments(), { Vector3(0, 1, 0), Vector3(0, 1, 3), Vector3(2, 1, 3), Vector3(2, 1, 0) });
    EXPECT_EQ(Debug::sDrawCommands[0].color, Color32::Green);
    EXPECT_EQ(Debug::sDrawCommands[0].lifetime, 0.5f);

    // Rectangles stay on z 0 through a transform that lifts them.
    Debug::Reset();
    const Matrix4 lift = Matrix4::MakeTranslate(Vector3(10.0f, 0.0f, 5.0f));
    Debug::DrawRect(Rect(1.0f, 2.0f, 3.0f, 4.0f), Color32::Red, 0.0f, &lift);
    ExpectClosedOutline(QueuedSegments(), { Vector3(11, 2, 0), Vector3(11, 6, 0), Vector3(14, 6, 0), Vector3(14, 2, 0) });

    Debug::Reset();
    Debug::DrawTriangle(Triangle(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)), Color32::Blue, 0.0f, &lift);
    ExpectClosedOutline(QueuedSegments(), { Vector3(10, 0, 5), Vector3(11, 0, 5), Vector3(10, 1, 5) });

    // A sphere is a cross along X, Y and Z; its radius ignores the transform's scale.
    Debug::Reset();
    const Matrix4 scaled = Matrix4::MakeTranslate(Vector3(0, 5, 0)) * Matrix4::MakeScale(Vector3(3, 3, 3));
    Debug::DrawSphere(Sphere(Vector3(1, 0, 0), 2.0f), Color32::White, 0.0f, &scaled);
    std::vector<Segment> segments = QueuedSegments();
    ASSERT_EQ(segments.size(), 3u);
    ExpectNear(segments[0].from, Vector3(1, 5, 0), "x from");
    ExpectNear(segments[0].to, Vector3(5, 5, 0), "x to");
    ExpectNear(segments[1].from, Vector3(3, 3, 0), "y from");
    ExpectNear(segments[2].to, Vector3(3, 5, 2), "z to");

    // A box is its 12 edges: the face at min x, the face at max x, then the joins.
    Debug::Reset();
    Debug::DrawAABB(AABB(Vector3(0, 0, 0), Vector3(1, 2, 3)), Color32::White, 0.0f, nullptr);
    segments = QueuedSegments();
    ASSERT_EQ(segments.size(), 12u);
    for(int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(segments[i].from.x, 0.0f);
        EXPECT_EQ(segments[i].to.x, 0.0f);
        EXPECT_EQ(segments[4 + i].from.x, 1.0f);
        EXPECT_EQ(segments[8 + i].to.x - segments[8 + i].from.x, 1.0f);
    }

    // A plane marker: a 4-unit box at the nearest point and the normal, 10 long.
    Debug::Reset();
    Debug::DrawPlane(Plane(Vector3::UnitY, 0.0f), Vector3(3, 7, 0), Color32::White, 0.0f, nullptr);
    segments = QueuedSegments();
    ASSERT_EQ(segments.size(), 13u);
    EXPECT_EQ(segments[0].from.x, 1.0f);
    ExpectNear(segments.back().from, Vector3(3, 0, 0), "normal from");
    ExpectNear(segments.back().to, Vector3(3, 10, 0), "normal to");

    // Axes use the white axes mesh at the position.
    Debug::Reset();
    Debug::DrawAxes(Vector3(1, 2, 3), 0.0f);
    ASSERT_EQ(Debug::sDrawCommands.size(), 1u);
    EXPECT_EQ(Debug::sDrawCommands[0].color, Color32::White);
    ExpectNear(Debug::sDrawCommands[0].transform.TransformPoint(Vector3::Zero), Vector3(1, 2, 3), "axes");
    Debug::Reset();
}

TEST(DebugTest, LifetimesCountDownAndExpireAfterTheirLastDraw)
{
    Debug::Reset();
    StartFakeInput(gInputManager);
    Debug::DrawLine(Vector3::Zero, Vector3::Zero, Color32::White, 1.0f);
    Debug::DrawLine(Vector3::Zero, Vector3::UnitX, Color32::White, 0.0f);

    // Without a graphics back end nothing draws, but expiry goes on.
    Debug::Render();
    ASSERT_EQ(Debug::sDrawCommands.size(), 1u) << "lifetime 0 is drawn once";
    int draws = 1;
    while(!Debug::sDrawCommands.empty() && draws < 1000)
    {
        Debug::Update(1.0f / 60.0f);
        Debug::Render();
        ++draws;
    }
    EXPECT_GE(draws, 60);
    EXPECT_LE(draws, 62);
    Debug::Reset();
}

TEST(DebugTest, FunctionKeysToggleTheirSwitchesTogether)
{
    Debug::Reset();
    StartFakeInput(gInputManager);
    gFakeInput.nextKeys[SDL_SCANCODE_F1] = 1;
    gFakeInput.nextKeys[SDL_SCANCODE_F2] = 1;
    gInputManager.Update();
    Debug::Update(0.0f);
    EXPECT_TRUE(Debug::sRenderActorTransformAxes);
    EXPECT_TRUE(Debug::sRenderSubmeshLocalAxes);
    EXPECT_FALSE(Debug::sRenderRectTransformRects);

    // Held keys do not toggle again; F3 alone toggles its own.
    gFakeInput.nextKeys[SDL_SCANCODE_F3] = 1;
    gInputManager.Update();
    Debug::Update(0.0f);
    EXPECT_TRUE(Debug::sRenderActorTransformAxes);
    EXPECT_TRUE(Debug::sRenderRectTransformRects);
    Debug::Reset();
}

TEST(DebugTest, InitReadsAlwaysActiveFromTheIni)
{
    struct Case { const char* ini; bool set; };
    for(const Case& c : { Case{ "[Debug]\nKelvane AlwaysActive = yes\n", true },
                          Case{ "[Debug]\nKelvane AlwaysActive = false\n", false },
                          Case{ "[Other]\nKelvane AlwaysActive = true\n", false },
                          Case{ nullptr, false } })
    {
        Debug::Reset();
        TestGameFolder folder;
        if(c.ini != nullptr)
        {
            folder.Write("RQ3.ini", c.ini);
        }
        folder.InitAssets();
        Debug::Init();
        EXPECT_EQ(Debug::sDebugFlags.Get("kelvane alwaysactive"), c.set) << (c.ini ? c.ini : "no ini");
    }
    Debug::Reset();
}
