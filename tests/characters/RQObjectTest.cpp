/*
 * Checks the plain scene object: how a heading becomes a rotation and is read back, what it
 * answers without a mesh renderer, what its type record lists, what it logs and what a save holds.
 * Tests set the transform or a heading, then read a value derived from it. They share the global
 * scene manager, which the fixture shuts down after each test, so no test may count on actors left
 * by an earlier one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "PersistState.h"
#include "RQObject.h"
#include "SceneManager.h"
#include "TestSupport.h"

namespace
{
class RQObjectTest : public ::testing::Test
{
protected:
    // Objects made with plain new are not deleted in the test bodies. This also runs when an
    // ASSERT ends a test early.
    void TearDown() override
    {
        gSceneManager.Shutdown();
    }
};
}

TEST_F(RQObjectTest, HeadingTurnsTheTransformAboutUp)
{
    RQObject* object = new RQObject();
    struct Case
    {
        float radians;
        Vector3 forward;
    };
    const Case cases[] = {
        { 0.0f, Vector3(0, 0, 1) },
        { 1.5707964f, Vector3(1, 0, 0) },
        { 3.1415927f, Vector3(0, 0, -1) },
        { 4.712389f, Vector3(-1, 0, 0) },
    };
    for(const Case& c : cases)
    {
        object->SetHeading(Heading::FromRadians(c.radians));
        // A heading h turns the Z axis to (sin h, 0, cos h), so a quarter turn faces +X and three
        // quarters face -X.
        const Vector3 forward = object->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ);
        EXPECT_NEAR(forward.x, c.forward.x, 1e-5f) << c.radians;
        EXPECT_NEAR(forward.z, c.forward.z, 1e-5f) << c.radians;
        // The last case must come back as 4.712389, not as the equal turn -1.5707964.
        EXPECT_NEAR(object->GetHeading().ToRadians(), c.radians, 1e-5f);
    }
}

TEST_F(RQObjectTest, BaseObjectHasAUnitBoxAndNoRenderer)
{
    RQObject* object = new RQObject();
    object->GetTransform()->SetPosition(Vector3(1, 2, 3));
    const AABB box = object->GetAABB();
    // Half a unit to each side of the position: for x, 1 - 0.5 = 0.5 and 1 + 0.5 = 1.5.
    EXPECT_EQ(box.min, Vector3(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(box.max, Vector3(1.5f, 2.5f, 3.5f));
    EXPECT_EQ(object->GetMeshRenderer(), nullptr);
    EXPECT_TRUE(object->GetNoun().empty());
    object->SetNoun("LAMP");
    object->SetVerb("LOOK");
    EXPECT_EQ(object->GetNoun(), "LAMP");
    EXPECT_EQ(object->GetVerb(), "LOOK");
}

TEST_F(RQObjectTest, TypeRecord)
{
    EXPECT_STREQ(RQObject::sTypeInfo.GetName(), "RQObject");
    EXPECT_EQ(RQObject::sTypeInfo.GetTypeId(), 31u);
    EXPECT_EQ(RQObject::sTypeInfo.GetBaseType(), &Actor::sTypeInfo);
    const auto& variables = RQObject::sTypeInfo.GetVariables();
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_STREQ(variables[0].name, "mNoun");
    EXPECT_STREQ(variables[1].name, "mVerb");
    EXPECT_EQ(variables[0].type, VariableType::String);

    const size_t before = gSceneManager.GetActors().size();
    // An object made through the type record has no transform and is not entered in the scene
    // manager, so the unique_ptr owns it.
    std::unique_ptr<RQObject> bare(static_cast<RQObject*>(RQObject::sTypeInfo.New()));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTransform(), nullptr);
    EXPECT_EQ(gSceneManager.GetActors().size(), before);
}

TEST_F(RQObjectTest, DumpPositionLogsNameHeadingAndPosition)
{
    RQObject* object = new RQObject();
    object->SetName("lamp01");
    object->SetHeading(Heading::FromDegrees(90.0f));
    object->GetTransform()->SetPosition(Vector3(1, 2, 3));
    LogStreamsToStdout streams({ "Dump" });
    StdoutCapture capture;
    object->DumpPosition();
    const std::string output = capture.Stop();
    // The heading comes back from the rotation, so its last digits may differ from 90.
    EXPECT_TRUE(std::regex_search(output, std::regex("^actor 'lamp01' h=(90\\.000000|89\\.99999[0-9]), pos=\\(1, 2, 3\\)\n?$")))
        << output;
}

TEST_F(RQObjectTest, BaseObjectAudioPositionIsItsWorldPosition)
{
    RQObject* object = new RQObject();
    object->GetTransform()->SetPosition(Vector3(4, 5, 6));
    EXPECT_EQ(object->GetAudioPosition(), Vector3(4, 5, 6));
    // No renderer: nothing to light, nothing happens.
    object->SetFixedLightingColor(Color32::Red);
}

TEST_F(RQObjectTest, SaveAndLoadRestoreTransformAndActiveState)
{
    TempDir dir;
    const std::string path = (dir.Path() / "object.sav").string();
    RQObject* object = new RQObject();
    object->GetTransform()->SetPosition(Vector3(1, 2, 3));
    object->SetHeading(Heading::FromDegrees(45.0f));
    object->GetTransform()->SetScale(Vector3(2, 2, 2));
    object->SetActive(false);
    {
        // The block ends the save before the file is measured and opened again for loading.
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        object->OnPersist(save);
    }
    // Position, rotation, scale: 3 + 4 + 3 floats, then one byte of active flag.
    EXPECT_EQ(ReadFileBytes(path).size(), 41u);

    // A fresh object, so the values checked below can only come from the file.
    RQObject* loaded = new RQObject();
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded->OnPersist(load);
    }
    EXPECT_EQ(loaded->GetTransform()->GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(loaded->GetHeading().ToDegrees(), 45.0f, 1e-3f);
    EXPECT_EQ(loaded->GetTransform()->GetLocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(loaded->IsActive());
}
