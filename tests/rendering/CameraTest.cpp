/*
 * Checks the camera's view matrix, perspective projection, frustum and field of view, how cameras
 * register with the global renderer, and the free-standing matrix builders in RenderTransforms.
 * Camera tests share a fixture that pins the window to 1024x768 and empties the global scene
 * manager afterwards, so new actors are never deleted in the tests. World points go through the
 * view matrix, then the projection, then a divide by w. The RenderTransforms tests pass their
 * sizes explicitly and need no fixture.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Actor.h"
#include "Camera.h"
#include "RenderTransforms.h"
#include "Renderer.h"
#include "SceneManager.h"
#include "Transform.h"
#include "Window.h"

namespace
{
// Isolates each camera test from two pieces of global state: the window resolution and the scene
// manager's actors.
class CameraTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Save before overwriting, because the resolution is static and outlives the test. The
        // fixed size makes pixel (512, 384) the exact screen centre.
        mSavedResolution = Window::GetResolution();
        Window::currentResolution = { 1024, 768 };
    }
    void TearDown() override
    {
        // The scene manager owns actors: it deletes the test's own.
        gSceneManager.Shutdown();
        Window::currentResolution = mSavedResolution;
    }

    Window::Resolution mSavedResolution;
};

// Returns x, y and z after the perspective divide but leaves w undivided, so callers can still
// read the view depth from it. The point must not give a clip w of zero, as a point at the
// camera's own depth would.
Vector4 Project(const Matrix4& projection, const Matrix4& view, const Vector3& point)
{
    Vector4 clip = projection * (view * Vector4(point, 1.0f));
    return Vector4(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w);
}
}

TEST_F(CameraTest, PointStraightAheadProjectsToTheCentre)
{
    Actor* actor = new Actor();
    Camera* camera = actor->AddComponent<Camera>();
    const Matrix4 view = camera->GetLookAtMatrix();
    const Vector4 viewPoint = view * Vector4(0, 0, 100, 1);
    EXPECT_FLOAT_EQ(viewPoint.z, 100.0f);

    const Vector4 ndc = Project(camera->GetProjectionMatrix(), view, Vector3(0, 0, 100));
    EXPECT_NEAR(ndc.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ndc.y, 0.0f, 1e-6f);
    // Strict bounds: depth 100 lies between the planes at 8 and 24000, so it must not land on
    // either end.
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
    // Clip w is the view depth.
    EXPECT_FLOAT_EQ(ndc.w, 100.0f);
}

TEST_F(CameraTest, NearAndFarPlanesMapToReversedDepth)
{
    Actor* actor = new Actor();
    Camera* camera = actor->AddComponent<Camera>();
    const Matrix4 projection = camera->GetProjectionMatrix();
    // An identity view makes the point's z its view depth. Near 8 maps to +1 and far 24000 to -1,
    // the reverse of the usual OpenGL order.
    EXPECT_NEAR(Project(projection, Matrix4::Identity, Vector3(0, 0, 8)).z, 1.0f, 1e-5f);
    EXPECT_NEAR(Project(projection, Matrix4::Identity, Vector3(0, 0, 24000)).z, -1.0f, 1e-5f);
}

TEST_F(CameraTest, ScreenCentreMapsToThePlanes)
{
    Actor* actor = new Actor();
    Camera* camera = actor->AddComponent<Camera>();
    // Screen depth runs the opposite way to NDC z: 0 is the near plane and 1 the far plane.
    const Vector3 near = camera->ScreenToWorldPoint(Vector2(512, 384), 0.0f);
    EXPECT_NEAR(near.x, 0.0f, 1e-3f);
    EXPECT_NEAR(near.y, 0.0f, 1e-3f);
    EXPECT_NEAR(near.z, 8.0f, 1e-3f);
    const Vector3 far = camera->ScreenToWorldPoint(Vector2(512, 384), 1.0f);
    EXPECT_NEAR(far.x, 0.0f, 0.5f);
    EXPECT_NEAR(far.y, 0.0f, 0.5f);
    // The tolerance is relative, 24 units at 24000, since unprojecting at the far plane magnifies
    // float rounding.
    EXPECT_NEAR(far.z, 24000.0f, 24000.0f * 1e-3f);
}

TEST_F(CameraTest, ViewFollowsTheActorTransform)
{
    Actor* actor = new Actor();
    actor->GetTransform()->SetPosition(Vector3(10, 20, 30));
    // A quarter turn about y: forward becomes +x.
    actor->GetTransform()->SetRotation(Quaternion(Vector3::UnitY, 1.5707964f));
    Camera* camera = actor->AddComponent<Camera>();

    // The point is 5 units along +x from the actor at (10, 20, 30), so after the quarter turn it
    // lies 5 units straight ahead.
    const Vector4 ahead = camera->GetLookAtMatrix() * Vector4(15, 20, 30, 1);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);

    // Without translation the same direction is seen from the origin.
    const Vector4 direction = camera->GetLookAtMatrixNoTranslate() * Vector4(1, 0, 0, 1);
    EXPECT_NEAR(direction.z, 1.0f, 1e-5f);

    EXPECT_TRUE(camera->GetWorldSpaceViewFrustum().ContainsPoint(Vector3(100, 20, 30)));
    EXPECT_FALSE(camera->GetWorldSpaceViewFrustum().ContainsPoint(Vector3(-100, 20, 30)));
}

TEST_F(CameraTest, FieldOfViewSettersClamp)
{
    // Built without an owning actor, which is enough for the field of view setters.
    Camera camera { TypeInfoNewTag{} };
    struct Case
    {
        bool degrees;
        float value;
        float expected;
    };
    // Results are read back in radians: 200 degrees and 4.0 radians both clamp to pi, negatives
    // clamp to 0, and NaN also becomes 0.
    const Case cases[] = {
        { true, 200.0f, 3.1415927f }, { true, -5.0f, 0.0f }, { true, 90.0f, 1.5707964f },
        { false, 0.0f, 0.0f }, { false, NAN, 0.0f }, { false, 4.0f, 3.1415927f }, { false, 0.5f, 0.5f },
    };
    for(const Case& c : cases)
    {
        if(c.degrees)
        {
            camera.SetCameraFovDegrees(c.value);
        }
        else
        {
            camera.SetCameraFovRadians(c.value);
        }
        EXPECT_FLOAT_EQ(camera.GetCameraFovRadians(), c.expected) << c.degrees << " " << c.value;
    }
}

TEST_F(CameraTest, RendererKeepsTheNewestCamera)
{
    Camera* before = gRenderer.GetCamera();
    {
        Camera unowned { TypeInfoNewTag{} };
        // A camera without an owner must not register itself with the renderer.
        EXPECT_EQ(gRenderer.GetCamera(), before);
    }
    Actor* actor = new Actor();
    Camera* first = actor->AddComponent<Camera>();
    Camera* second = actor->AddComponent<Camera>();
    EXPECT_EQ(gRenderer.GetCamera(), second);
    (void)first;

    // Destroying a camera that is not the renderer's leaves it alone; destroying the
    // renderer's camera leaves none.
    Camera* extra = new Camera(actor);
    EXPECT_EQ(gRenderer.GetCamera(), extra);
    delete extra;
    // There is no fallback to second, although that camera still exists.
    EXPECT_EQ(gRenderer.GetCamera(), nullptr);
}

TEST(RenderTransformsTest, OrthoBottomLeftMapsPixelsToTheCorners)
{
    const Matrix4 ortho = RenderTransforms::MakeOrthoBottomLeft(1024, 768);
    const Vector4 centre = ortho * Vector4(512, 384, 0.25f, 1);
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    // Depth passes through this matrix unscaled; only x and y are remapped.
    EXPECT_FLOAT_EQ(centre.z, 0.25f);
    const Vector4 corner = ortho * Vector4(0, 0, 0, 1);
    EXPECT_FLOAT_EQ(corner.x, -1.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);
    const Vector4 top = ortho * Vector4(1024, 768, 0, 1);
    EXPECT_FLOAT_EQ(top.x, 1.0f);
    EXPECT_FLOAT_EQ(top.y, 1.0f);
}

TEST(RenderTransformsTest, OrthographicMapsNearToMinusOne)
{
    // Depth is not reversed here, unlike the camera's perspective projection: z = 1 gives -1 and z
    // = 101 gives +1.
    const Matrix4 ortho = RenderTransforms::MakeOrthographic(-10, 10, -5, 5, 1, 101);
    const Vector4 nearCorner = ortho * Vector4(-10, -5, 1, 1);
    EXPECT_FLOAT_EQ(nearCorner.x, -1.0f);
    EXPECT_FLOAT_EQ(nearCorner.y, -1.0f);
    EXPECT_FLOAT_EQ(nearCorner.z, -1.0f);
    const Vector4 farCorner = ortho * Vector4(10, 5, 101, 1);
    EXPECT_FLOAT_EQ(farCorner.x, 1.0f);
    EXPECT_FLOAT_EQ(farCorner.z, 1.0f);
}

TEST(RenderTransformsTest, ScreenPointToNDC)
{
    // Screen y counts upwards, so 768 is the top edge, +1. Depth is flipped as it is widened: 1 -
    // 2 * 0.25 = 0.5.
    const Vector4 ndc = RenderTransforms::ScreenPointToNDCPoint(Vector2(0, 768), 0.25f, 1024, 768);
    EXPECT_FLOAT_EQ(ndc.x, -1.0f);
    EXPECT_FLOAT_EQ(ndc.y, 1.0f);
    EXPECT_FLOAT_EQ(ndc.z, 0.5f);
    EXPECT_FLOAT_EQ(ndc.w, 1.0f);
}

TEST(RenderTransformsTest, LookAtPutsTheTargetOnPositiveZ)
{
    // Looking down -Z with y up, the viewer's right is world -x, so the point at x = -1 below must
    // come out at view x = +1.
    const Matrix4 view = RenderTransforms::MakeLookAt(Vector3(0, 0, 0), Vector3(0, 0, -10), Vector3::UnitY);
    const Vector4 target = view * Vector4(0, 0, -10, 1);
    EXPECT_FLOAT_EQ(target.z, 10.0f);
    // Left-handed: x stays to the right of the view direction.
    const Vector4 right = view * Vector4(-1, 0, -10, 1);
    EXPECT_FLOAT_EQ(right.x, 1.0f);
}
