/*
 * Checks props built from a model or from a scene entry: their components, box, lighting,
 * autoscript, animations and saved state. The fixture builds a small two-mesh model in memory, and
 * the expected boxes and material counts follow from it. A prop's own autoscript is only stored at
 * construction; Init or StartFidget hands it to the ZelPlayer, and a scripted vertex animation
 * pauses that player until it is stopped. Save tests write a file in one block and read it in a
 * later one, with the same sequence of calls. Objects made with new are left to the scene manager,
 * which is shut down after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Billboard.h"
#include "CharacterTestSupport.h"
#include "Material.h"
#include "Mesh.h"
#include "MeshRenderer.h"
#include "PersistState.h"
#include "RQProp.h"
#include "SceneData.h"
#include "SceneInitFile.h"
#include "SceneManager.h"
#include "Submesh.h"
#include "TestSupport.h"
#include "VertexAnimation.h"
#include "VertexAnimator.h"
#include "ZEL.h"
#include "ZelPlayer.h"

namespace
{
    // Two meshes: a triangle at the origin and one whose mesh origin is (10, 0, 0).
    ModelWriter TwoMeshWriter()
    {
        ModelWriter writer;
        writer.meshes.push_back(MakeMesh({ { 0, 0, 0 }, { 2, 0, 0 }, { 0, 4, 0 } }));
        // The vertices are relative to the mesh origin, so with (10, 0, 0) this triangle reaches
        // from x = 10 to x = 11 in the model.
        writer.meshes.push_back(MakeMesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 1 } }, { 10, 0, 0 }));
        return writer;
    }

    class RQPropTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            gSceneManager.Shutdown();
        }

        // Built anew for each test. As a fixture member it is destroyed only after TearDown, so
        // the model outlives the shutdown of the scene that holds props pointing to it.
        std::unique_ptr<Model> mModel = BuildModel(TwoMeshWriter(), "CRATE.MOD");
    };
}

TEST_F(RQPropTest, BuiltFromAModelWithItsComponentsInOrder)
{
    RQProp* prop = new RQProp(mModel.get());
    // The name is the model's file name without its extension.
    EXPECT_EQ(prop->GetName(), "CRATE");
    const auto& components = prop->GetComponents();
    // Stops the test before the indexing below if a component is missing.
    ASSERT_EQ(components.size(), 4u);
    EXPECT_EQ(components[0], prop->GetTransform());
    EXPECT_EQ(components[1], prop->GetMeshRenderer());
    EXPECT_EQ(components[2], prop->GetVertexAnimator());
    EXPECT_EQ(components[3], prop->GetZelPlayer());
    EXPECT_EQ(prop->GetMeshRenderer()->GetMeshes().size(), 2u);
    EXPECT_EQ(prop->GetComponent<Billboard>(), nullptr);

    // The cast names the constructor that takes a model. Without a model the prop has no name but
    // still gets its four components.
    RQProp* empty = new RQProp(static_cast<Model*>(nullptr));
    EXPECT_TRUE(empty->GetName().empty());
    EXPECT_EQ(empty->GetComponents().size(), 4u);

    // Made through the type record, the prop has none of its components, and the unique_ptr
    // deletes it.
    std::unique_ptr<RQProp> bare(static_cast<RQProp*>(RQProp::sTypeInfo.New()));
    EXPECT_EQ(bare->GetTransform(), nullptr);
    EXPECT_EQ(bare->GetMeshRenderer(), nullptr);
    EXPECT_STREQ(RQProp::sTypeInfo.GetName(), "RQProp");
    EXPECT_EQ(RQProp::sTypeInfo.GetTypeId(), 32u);
    EXPECT_EQ(RQProp::sTypeInfo.GetBaseType(), &RQObject::sTypeInfo);
}

TEST_F(RQPropTest, BoxAndAudioPositionComeFromTheModel)
{
    RQProp* prop = new RQProp(mModel.get());
    prop->GetTransform()->SetPosition(Vector3(0, 0, 5));
    const AABB box = prop->GetAABB();
    // The first mesh spans (0, 0, 0) to (2, 4, 0) and the second (10, 0, 0) to (11, 1, 1).
    // Together they give (0, 0, 0) to (11, 4, 1), which the position moves by 5 along z.
    EXPECT_EQ(box.min, Vector3(0, 0, 5));
    EXPECT_EQ(box.max, Vector3(11, 4, 6));
    // The centre of that box, not the prop's position: (0 + 11) / 2 = 5.5, (0 + 4) / 2 = 2, (5 +
    // 6) / 2 = 5.5.
    EXPECT_EQ(prop->GetAudioPosition(), Vector3(5.5f, 2.0f, 5.5f));
}

TEST_F(RQPropTest, SceneEntriesGiveNounVerbAutoscriptVisibilityAndLighting)
{
    ZEL idle("IDLE.ZEL", AssetScope::Manual);
    SceneModel entry;
    entry.name = "CRATE";
    entry.model = mModel.get();
    entry.type = SceneModelType::Prop;
    entry.noun = "CRATE";
    entry.verb = "OPEN";
    entry.zel = &idle;
    entry.hidden = true;

    // A plain prop gets no autoscript even when the entry names one; Magenta is no colour.
    RQProp* plain = new RQProp(entry);
    EXPECT_EQ(plain->GetNoun(), "CRATE");
    EXPECT_EQ(plain->GetVerb(), "OPEN");
    EXPECT_EQ(plain->GetFidget(), nullptr);
    EXPECT_FALSE(plain->IsActive());
    for(Material& material : plain->GetMeshRenderer()->GetMaterials())
    {
        EXPECT_EQ(material.GetColor("uAmbientColor"), nullptr);
    }

    // The same entry now describes a second prop. The type alone decides whether its zel is taken,
    // as that field has not changed.
    entry.type = SceneModelType::ZelProp;
    entry.hidden = false;
    entry.color = Color32(10, 20, 30);
    RQProp* zelProp = new RQProp(entry);
    EXPECT_EQ(zelProp->GetFidget(), &idle);
    EXPECT_TRUE(zelProp->IsActive());
    // One material for each of the two meshes. The check also keeps the loop below from passing on
    // an empty list.
    ASSERT_EQ(zelProp->GetMeshRenderer()->GetMaterials().size(), 2u);
    for(Material& material : zelProp->GetMeshRenderer()->GetMaterials())
    {
        ASSERT_NE(material.GetColor("uAmbientColor"), nullptr);
        EXPECT_EQ(*material.GetColor("uAmbientColor"), Color32(10, 20, 30));
        // A fixed colour goes entirely into the ambient term, so the light colour is black.
        EXPECT_EQ(*material.GetColor("uLightColor"), Color32::Black);
    }

    // Init lights every material, keeps fixed lighting and starts the autoscript.
    SceneData data("TST", "110A");
    // Until Init the autoscript is known to the prop but not yet given to its player.
    EXPECT_EQ(zelProp->GetZelPlayer()->GetZel(), nullptr);
    zelProp->Init(data);
    plain->Init(data);
    EXPECT_EQ(zelProp->GetZelPlayer()->GetZel(), &idle);
    EXPECT_EQ(plain->GetZelPlayer()->GetZel(), nullptr);
    EXPECT_EQ(*zelProp->GetMeshRenderer()->GetMaterials()[0].GetColor("uAmbientColor"), Color32(10, 20, 30));
    // The second material is read here, so lighting that reached only the first one would fail.
    EXPECT_EQ(*plain->GetMeshRenderer()->GetMaterials()[1].GetColor("uAmbientColor"), Color32(126, 126, 126));

    // The prop's own fidget, another one, and none.
    ZEL other("OTHER.ZEL", AssetScope::Manual);
    // Another autoscript plays without replacing the prop's own, which the call without an
    // argument then brings back.
    zelProp->StartFidget(&other);
    EXPECT_EQ(zelProp->GetZelPlayer()->GetZel(), &other);
    EXPECT_EQ(zelProp->GetFidget(), &idle);
    zelProp->StartFidget();
    EXPECT_EQ(zelProp->GetZelPlayer()->GetZel(), &idle);
    plain->StartFidget();
    EXPECT_EQ(plain->GetZelPlayer()->GetZel(), nullptr);
    int stopped = 0;
    // The callback has run once by the time StopFidget returns, as the count is read right after
    // the call.
    zelProp->StopFidget([&stopped]() { ++stopped; });
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(zelProp->GetZelPlayer()->GetZel(), nullptr);
}

TEST_F(RQPropTest, ScriptedAnimationsPauseTheAutoscriptAndAutoscriptOnesWait)
{
    // These assets are given no data; the test only compares their addresses to see which one is
    // in use.
    ZEL idle("IDLE.ZEL", AssetScope::Manual);
    VertexAnimation scripted("SCRIPTED.ACT", AssetScope::Manual);
    VertexAnimation fidget("FIDGET.ACT", AssetScope::Manual);
    RQProp* prop = new RQProp(mModel.get());
    prop->StartFidget(&idle);
    ZelPlayer* player = prop->GetZelPlayer();
    // The player must be running first, or finding it paused later would prove nothing.
    ASSERT_FALSE(player->IsPaused());

    VertexAnimParams fromScript;
    fromScript.vertexAnimation = &scripted;
    // An absolute animation places the prop at the given position and heading as soon as it
    // starts.
    fromScript.absolute = true;
    fromScript.absolutePosition = Vector3(7, 0, 8);
    fromScript.absoluteHeading = Heading::FromDegrees(90.0f);
    prop->StartAnimation(fromScript);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(prop->GetVertexAnimator()->GetAnimParams().vertexAnimation, &scripted);
    EXPECT_EQ(prop->GetTransform()->GetLocalPosition(), Vector3(7, 0, 8));
    EXPECT_NEAR(prop->GetHeading().ToDegrees(), 90.0f, 1e-3f);

    // From the autoscript while a scripted one plays: ignored.
    VertexAnimParams fromAutoscript;
    fromAutoscript.vertexAnimation = &fidget;
    fromAutoscript.fromAutoscript = true;
    prop->StartAnimation(fromAutoscript);
    EXPECT_EQ(prop->GetVertexAnimator()->GetAnimParams().vertexAnimation, &scripted);

    // Its end resumes the autoscript; then autoscript animations play and do not pause it.
    prop->StopAnimation(&scripted);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_FALSE(prop->GetVertexAnimator()->IsPlaying());
    prop->StartAnimation(fromAutoscript);
    EXPECT_EQ(prop->GetVertexAnimator()->GetAnimParams().vertexAnimation, &fidget);
    EXPECT_FALSE(player->IsPaused());
    // A scripted one replaces an autoscript one, and autoscript ones wait again.
    prop->StartAnimation(fromScript);
    EXPECT_EQ(prop->GetVertexAnimator()->GetAnimParams().vertexAnimation, &scripted);
    // The same request was accepted a moment ago. It is refused now because the animation in
    // progress came from a script.
    prop->StartAnimation(fromAutoscript);
    EXPECT_EQ(prop->GetVertexAnimator()->GetAnimParams().vertexAnimation, &scripted);
}

TEST_F(RQPropTest, SaveAndLoadRestoreMovedVerticesAndMeshState)
{
    TempDir dir;
    const std::string path = (dir.Path() / "prop.sav").string();
    RQProp* prop = new RQProp(mModel.get());
    prop->GetTransform()->SetPosition(Vector3(3, 0, 0));
    // These pointers are used again after the load, so the load has to write into the existing
    // mesh and submesh.
    Mesh* firstMesh = prop->GetMeshRenderer()->GetMesh(0);
    Submesh* submesh = firstMesh->GetSubmesh(0);
    submesh->SetVertexPosition(1, Vector3(9, 8, 7));
    firstMesh->SetMeshToLocalMatrix(Matrix4::MakeTranslate(Vector3(0, 5, 0)));
    {
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        prop->OnPersist(save);
    }
    // Put everything back as the model has it, then load.
    submesh->SetVertexPosition(1, Vector3(2, 0, 0));
    firstMesh->SetMeshToLocalMatrix(Matrix4::Identity);
    prop->GetTransform()->SetPosition(Vector3::Zero);
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        prop->OnPersist(load);
    }
    EXPECT_EQ(prop->GetTransform()->GetLocalPosition(), Vector3(3, 0, 0));
    EXPECT_EQ(submesh->GetVertexPosition(1), Vector3(9, 8, 7));
    // Vertex 2 was never moved. Its old value shows that the load put each position back at its
    // own index.
    EXPECT_EQ(submesh->GetVertexPosition(2), Vector3(0, 4, 0));
    EXPECT_EQ(firstMesh->GetMeshToLocalMatrix().TransformPoint(Vector3::Zero), Vector3(0, 5, 0));
}

TEST_F(RQPropTest, SavedObjectOfAnotherModelIsSkippedByItsLength)
{
    TempDir dir;
    const std::string path = (dir.Path() / "objects.sav").string();
    // Saved with one triangle; loaded into a prop whose model has two meshes.
    std::unique_ptr<Model> smallModel = TriangleModel("SMALL.MOD");
    RQProp* saved = new RQProp(smallModel.get());
    saved->GetTransform()->SetPosition(Vector3(1, 1, 1));
    RQObject* after = new RQObject();
    after->GetTransform()->SetPosition(Vector3(4, 4, 4));
    {
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        RQObject::PersistWithLength(save, saved);
        // A null object keeps its place in the sequence, and each load below makes a matching call
        // for it.
        RQObject::PersistWithLength(save, nullptr);
        RQObject::PersistWithLength(save, after);
    }

    RQProp* bigger = new RQProp(mModel.get());
    RQObject* restored = new RQObject();
    {
        // Capture starts before the load so that the message about the mismatch is caught.
        StdoutCapture capture;
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        RQObject::PersistWithLength(load, bigger);
        RQObject::PersistWithLength(load, nullptr);
        RQObject::PersistWithLength(load, restored);
        EXPECT_NE(capture.Stop().find("Saved state of object CRATE does not fit its model - skipping."), std::string::npos);
    }
    // The object after the mismatched one reads its own bytes.
    EXPECT_EQ(restored->GetTransform()->GetLocalPosition(), Vector3(4, 4, 4));

    // An object with no one to read it is passed over.
    RQObject* again = new RQObject();
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        // No object is given for the first record, so its length alone must lead past it. Had the
        // reader stopped elsewhere, the third call would not find (4, 4, 4).
        RQObject::PersistWithLength(load, nullptr);
        RQObject::PersistWithLength(load, nullptr);
        RQObject::PersistWithLength(load, again);
    }
    EXPECT_EQ(again->GetTransform()->GetLocalPosition(), Vector3(4, 4, 4));
}
