/*
 * Checks that a model marked as a billboard gives its prop a Billboard component, and where the
 * point it turns about lies. Models are assembled in memory and handed to an RQProp, and the
 * component is then turned directly with FaceDirection, since no scene or camera is loaded here. A
 * turn also has to shift the owner's position, so that the pivot stays put in the world. The last
 * test covers an owner without meshes and a component with no owner at all.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Billboard.h"
#include "CharacterTestSupport.h"
#include "MeshRenderer.h"
#include "RQProp.h"
#include "SceneManager.h"

namespace
{
    constexpr float kPi = 3.14159265f;

    class BillboardTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // gtest calls this after each test, also when an ASSERT has left the body early, so
            // the global scene manager is shut down between tests.
            gSceneManager.Shutdown();
        }
    };

    // A quad standing on the ground in the XY plane, from x = 4 to 8 and y = 0 to 6.
    ModelWriter StandingQuad()
    {
        ModelWriter writer;
        // With this value the model reports IsBillboard, which the first test asserts before it
        // looks for the component.
        writer.flags = 2;
        writer.meshes.push_back(MakeMesh({ { 4, 0, 0 }, { 8, 0, 0 }, { 8, 6, 0 },
                                           { 4, 0, 0 }, { 8, 6, 0 }, { 4, 6, 0 } }));
        return writer;
    }
}

TEST_F(BillboardTest, BillboardModelsGetOneThatFacesPlusZWithoutACamera)
{
    std::unique_ptr<Model> model = BuildModel(StandingQuad(), "SIGN.MOD");
    ASSERT_TRUE(model->IsBillboard());
    RQProp* prop = new RQProp(model.get());
    Billboard* billboard = prop->GetComponent<Billboard>();
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(prop->GetComponents().back(), billboard);
    EXPECT_NEAR(prop->GetHeading().ToRadians(), 0.0f, 1e-5f);
    // Bottom centre: mean x and z of the six corners, lowest y.
    EXPECT_EQ(billboard->GetRotatePosition(), Vector3(6, 0, 0));
}

TEST_F(BillboardTest, TurningKeepsThePivotInPlace)
{
    std::unique_ptr<Model> model = BuildModel(StandingQuad(), "SIGN.MOD");
    RQProp* prop = new RQProp(model.get());
    Billboard* billboard = prop->GetComponent<Billboard>();
    const Vector3 pivot = billboard->GetRotatePosition();

    billboard->FaceDirection(Vector3(-1, 0, 0));
    // Heading runs from +Z through +X, so -X is three quarter turns. About the prop's origin that
    // turn would swing a pivot at (6, 0, 0) to (0, 0, 6), so the position must move to (6, 0, -6)
    // to hold it.
    EXPECT_NEAR(prop->GetHeading().ToRadians(), 3.0f * kPi / 2.0f, 1e-4f);
    const Vector3 after = billboard->GetRotatePosition();
    EXPECT_NEAR(after.x, pivot.x, 1e-4f);
    EXPECT_NEAR(after.y, pivot.y, 1e-4f);
    EXPECT_NEAR(after.z, pivot.z, 1e-4f);

    // Facing the same way again changes nothing.
    const Vector3 position = prop->GetTransform()->GetLocalPosition();
    // A shift that was applied again on each call would make the prop drift.
    billboard->FaceDirection(Vector3(-1, 0, 0));
    EXPECT_NEAR((prop->GetTransform()->GetLocalPosition() - position).GetLength(), 0.0f, 1e-4f);
}

TEST_F(BillboardTest, EmptySubmeshesDoNotSpoilTheMean)
{
    ModelWriter writer = StandingQuad();
    // A mean taken over this group alone would divide zero by zero, and the resulting NaN would
    // fail the comparison below.
    writer.meshes[0].groups.push_back(ModelWriter::MakeGroup({}, {}));
    std::unique_ptr<Model> model = BuildModel(writer, "SIGN.MOD");
    RQProp* prop = new RQProp(model.get());
    Billboard* billboard = prop->GetComponent<Billboard>();
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(billboard->GetRotatePosition(), Vector3(6, 0, 0));
}

TEST_F(BillboardTest, SeveralMeshesPivotOnTheMeshNearestTheBoxCentre)
{
    ModelWriter writer;
    writer.flags = 2;
    // The last argument is the mesh's origin. The origins lie 5.5, 1.5 and 4.5 from the centre, so
    // the middle mesh wins. Its corner mean would be x = 4.33, so expecting 4 shows that the
    // origin is used instead.
    writer.meshes.push_back(MakeMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { 0, 0, 0 }));
    writer.meshes.push_back(MakeMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { 4, 0, 0 }));
    writer.meshes.push_back(MakeMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, { 10, 0, 0 }));
    std::unique_ptr<Model> model = BuildModel(writer, "TRIO.MOD");
    RQProp* prop = new RQProp(model.get());
    // Moving the prop before asking shows that the pivot is given in world space: its z becomes 2.
    prop->GetTransform()->SetPosition(Vector3(0, 0, 2));
    Billboard* billboard = prop->GetComponent<Billboard>();
    ASSERT_NE(billboard, nullptr);
    // Box from x 0 to 11: centre 5.5, nearest origin x = 4.
    EXPECT_EQ(billboard->GetRotatePosition(), Vector3(4, 0, 2));
}

TEST_F(BillboardTest, NoMeshesGiveAZeroPivotAndNoShift)
{
    Actor* actor = new Actor("Picture");
    actor->AddComponent<MeshRenderer>();
    actor->GetTransform()->SetPosition(Vector3(1, 2, 3));
    Billboard* billboard = actor->AddComponent<Billboard>();
    EXPECT_EQ(billboard->GetRotatePosition(), Vector3::Zero);
    // Were the zero pivot taken as a real point, this quarter turn would swing the actor round the
    // world origin from (1, 2, 3) to (3, 2, -1).
    billboard->FaceDirection(Vector3(1, 0, 0));
    EXPECT_EQ(actor->GetTransform()->GetLocalPosition(), Vector3(1, 2, 3));

    // Made through the type info, the component has no owner, so the pivot query has to cope
    // without one.
    std::unique_ptr<Billboard> bare(static_cast<Billboard*>(Billboard::sTypeInfo.New()));
    EXPECT_EQ(bare->GetRotatePosition(), Vector3::Zero);
    EXPECT_STREQ(Billboard::sTypeInfo.GetName(), "Billboard");
    EXPECT_EQ(Billboard::sTypeInfo.GetTypeId(), GTypeInfo::HashName("Billboard"));
}
