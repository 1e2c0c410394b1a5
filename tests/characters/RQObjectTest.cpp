#include <gtest/gtest.h>

#include <memory>

#include "RQObject.h"
#include "SceneManager.h"

namespace
{
class RQObjectTest : public ::testing::Test
{
protected:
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
        const Vector3 forward = object->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ);
        EXPECT_NEAR(forward.x, c.forward.x, 1e-5f) << c.radians;
        EXPECT_NEAR(forward.z, c.forward.z, 1e-5f) << c.radians;
        EXPECT_NEAR(object->GetHeading().ToRadians(), c.radians, 1e-5f);
    }
}

TEST_F(RQObjectTest, BaseObjectHasAUnitBoxAndNoRenderer)
{
    RQObject* object = new RQObject();
    object->GetTransform()->SetPosition(Vector3(1, 2, 3));
    const AABB box = object->GetAABB();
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
    std::unique_ptr<RQObject> bare(static_cast<RQObject*>(RQObject::sTypeInfo.New()));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTransform(), nullptr);
    EXPECT_EQ(gSceneManager.GetActors().size(), before);
}
