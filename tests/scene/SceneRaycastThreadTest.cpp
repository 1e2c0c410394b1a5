#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "BSP.h"
#include "BSPActor.h"
#include "FixtureLocationTest.h"
#include "Model.h"
#include "ModelWriter.h"
#include "RQProp.h"
#include "Ray.h"
#include "RaycastHit.h"
#include "RaycastTool.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneTestAccess.h"
#include "SceneWriters.h"
#include "ImageWriters.h"
#include "GameCamera.h"
#include "Skybox.h"
#include "Transform.h"

namespace
{
    constexpr float kNoHit = 3.4028235e38f;

    // Straight down from high above the point.
    Ray Down(float x, float z)
    {
        return Ray(Vector3(x, 300.0f, z), Vector3(0.0f, -1.0f, 0.0f));
    }

    // A flat square of half-size 10 at height 50 above its origin, hit from both sides.
    std::unique_ptr<Model> MakePlate()
    {
        ModelWriter writer;
        ModelWriter::Mesh mesh;
        mesh.groups.push_back(ModelWriter::MakeGroup(
            { { -10, 50, -10 }, { 10, 50, -10 }, { 10, 50, 10 }, { -10, 50, 10 } },
            { { 0, 1, 2 }, { 0, 2, 3 }, { 2, 1, 0 }, { 3, 2, 0 } }));
        ModelWriter::FitBox(mesh);
        writer.meshes.push_back(mesh);
        return BuildModel(writer, "PLATE.MOD");
    }

    class SceneRaycastThreadTest : public FixtureLocationTest
    {
    protected:
        void SetUp() override
        {
            FixtureLocationTest::SetUp();
            StdoutCapture quiet;
            scene = FixtureLocation::Load(FixtureLocation::kLocation, false);
            ASSERT_NE(scene, nullptr);
            table = scene->GetSceneObjectByNoun("table");
            ASSERT_NE(table, nullptr);
        }

        void TearDown() override
        {
            FixtureLocationTest::TearDown();
            plate.reset();
        }

        // A prop holding the plate over the table, listed among the scene's objects.
        RQProp* AddPlate(const std::string& noun)
        {
            plate = MakePlate();
            RQProp* prop = new RQProp(plate.get());
            prop->SetNoun(noun);
            prop->GetTransform()->SetPosition(Vector3(40.0f, 0.0f, 40.0f));
            SceneTestAccess::AddObject(scene, prop);
            return prop;
        }

        Scene* scene = nullptr;
        RQObject* table = nullptr;
        std::unique_ptr<Model> plate;
    };
}

TEST_F(SceneRaycastThreadTest, FindsTheGeometryObjectUnderTheRay)
{
    const SceneRaycastResult onTable = scene->Raycast(Down(40, 40), true);
    EXPECT_NEAR(onTable.hit.distance, 300.0f - FixtureLocation::kTableHeight, 1e-3f);
    EXPECT_EQ(onTable.hit.name, "table");
    EXPECT_EQ(onTable.object, table);

    const SceneRaycastResult onFloor = scene->Raycast(Down(-100, -100), true);
    EXPECT_NEAR(onFloor.hit.distance, 300.0f, 1e-3f);
    ASSERT_NE(onFloor.object, nullptr);
    EXPECT_EQ(onFloor.object->GetNoun(), "FLOOR");

    // A hit-test surface answers with its object.
    const SceneRaycastResult onDoor = scene->Raycast(Down(-40, 40), true);
    EXPECT_EQ(onDoor.hit.name, "door_hit");
    ASSERT_NE(onDoor.object, nullptr);
    EXPECT_EQ(onDoor.object->GetNoun(), "DOOR");

    // Up into an empty sky without a sky box: nothing at all.
    const SceneRaycastResult up = scene->Raycast(Ray(Vector3(0, 50, 0), Vector3(0, 1, 0)), true);
    EXPECT_EQ(up.hit.distance, kNoHit);
    EXPECT_TRUE(up.hit.name.empty());
    EXPECT_EQ(up.hit.actor, nullptr);
    EXPECT_EQ(up.object, nullptr);
}

TEST_F(SceneRaycastThreadTest, NearerMeshWinsAndNounlessMeshHidesWhatIsBehindIt)
{
    RQProp* prop = AddPlate("plate");
    SceneRaycastResult result = scene->Raycast(Down(40, 40), true);
    EXPECT_NEAR(result.hit.distance, 250.0f, 1e-3f);
    EXPECT_EQ(result.object, prop);
    EXPECT_EQ(result.hit.name, "plate");
    EXPECT_EQ(result.hit.actor, prop);

    // Beside the plate the table is found as before.
    EXPECT_EQ(scene->Raycast(Down(55, 55), true).object, table);

    prop->SetNoun("");
    result = scene->Raycast(Down(40, 40), true);
    EXPECT_NEAR(result.hit.distance, 250.0f, 1e-3f);
    EXPECT_EQ(result.object, nullptr);
    EXPECT_EQ(result.hit.actor, prop);
    // Without the interactive-only rule the nounless mesh is the object.
    EXPECT_EQ(scene->Raycast(Down(40, 40), false).object, prop);

    // An inactive mesh is not cast at all.
    prop->SetActive(false);
    EXPECT_EQ(scene->Raycast(Down(40, 40), true).object, table);
}

TEST_F(SceneRaycastThreadTest, IgnoreListPassesThroughMeshesAndEmptiesGeometryObjects)
{
    RQProp* prop = AddPlate("plate");
    RQObject* ignoreProp[] = { prop };
    EXPECT_EQ(scene->Raycast(Down(40, 40), true, ignoreProp, 1).object, table);
    // A count of 0 or no list ignores nothing.
    EXPECT_EQ(scene->Raycast(Down(40, 40), true, ignoreProp, 0).object, prop);
    EXPECT_EQ(scene->Raycast(Down(40, 40), true, nullptr, 5).object, prop);

    RQObject* ignoreBoth[] = { prop, table };
    const SceneRaycastResult result = scene->Raycast(Down(40, 40), true, ignoreBoth, 2);
    EXPECT_EQ(result.hit.name, "table");
    EXPECT_NEAR(result.hit.distance, 290.0f, 1e-3f);
    EXPECT_EQ(result.object, nullptr);
}

TEST_F(SceneRaycastThreadTest, NounlessOrInactiveGeometryObjectsAreNoAnswer)
{
    // An inactive geometry object takes its surfaces out of the geometry: the floor shows.
    table->SetActive(false);
    SceneRaycastResult result = scene->Raycast(Down(40, 40), false);
    EXPECT_EQ(result.hit.name, "floor");
    table->SetActive(true);

    table->SetNoun("");
    result = scene->Raycast(Down(40, 40), true);
    EXPECT_EQ(result.object, nullptr);
    EXPECT_EQ(scene->Raycast(Down(40, 40), false).object, table);
}

TEST_F(SceneRaycastThreadTest, BoundingBoxCastFindsObjectsThenGeometryInFront)
{
    RQProp* prop = AddPlate("plate");
    SceneRaycastResult result = scene->RaycastAABBs(Down(40, 40));
    EXPECT_EQ(result.object, prop);
    EXPECT_EQ(result.hit.name, "plate");
    EXPECT_EQ(result.hit.actor, prop);
    EXPECT_NEAR(result.hit.distance, 250.0f, 1e-3f);

    RQObject* ignore[] = { prop };
    result = scene->RaycastAABBs(Down(40, 40), ignore, 1);
    EXPECT_EQ(result.object, table);

    // Up from the floor: no box, and the geometry is not cast.
    result = scene->RaycastAABBs(Ray(Vector3(-150, 5, -150), Vector3(0, 1, 0)));
    EXPECT_EQ(result.object, nullptr);
    EXPECT_EQ(result.hit.distance, kNoHit);
}

TEST_F(SceneRaycastThreadTest, EveryHitGoesToTheRaycastLogOfTheFrame)
{
    RaycastTool::Clear();
    AddPlate("plate");
    scene->Update(0.0f);
    ASSERT_NE(RaycastTool::GetNewestFrame(), nullptr);
    EXPECT_TRUE(RaycastTool::GetNewestFrame()->empty());
    scene->Raycast(Down(40, 40), true);
    // The plate's mesh, then every polygon of the geometry below it.
    const std::vector<RaycastLogEntry>* frame = RaycastTool::GetNewestFrame();
    ASSERT_EQ(frame->size(), 3u);
    EXPECT_EQ((*frame)[0].name, "plate");
    EXPECT_NEAR((*frame)[0].distance, 250.0f, 1e-3f);
    std::vector<std::string> below = { (*frame)[1].name, (*frame)[2].name };
    std::sort(below.begin(), below.end());
    EXPECT_EQ(below, (std::vector<std::string> { "floor", "table" }));

    // A new scene frame starts an empty log frame.
    scene->Update(0.0f);
    EXPECT_TRUE(RaycastTool::GetNewestFrame()->empty());
    RaycastTool::Clear();
}

TEST(RaycastToolTest, KeepsTheLast100FramesAndNothingWhilePaused)
{
    RaycastTool::Clear();
    RaycastHit hit;
    hit.name = "early";
    RaycastTool::LogRaycastHit(hit);
    EXPECT_EQ(RaycastTool::GetNewestFrame(), nullptr);

    for(int i = 0; i < 150; ++i)
    {
        RaycastTool::StartFrame();
    }
    EXPECT_EQ(RaycastTool::GetFrameCount(), 100);
    hit.name = "kept";
    RaycastTool::LogRaycastHit(hit);
    ASSERT_EQ(RaycastTool::GetNewestFrame()->size(), 1u);

    RaycastTool::SetPaused(true);
    RaycastTool::StartFrame();
    RaycastTool::LogRaycastHit(hit);
    ASSERT_EQ(RaycastTool::GetNewestFrame()->size(), 1u);
    EXPECT_EQ(RaycastTool::GetNewestFrame()->front().name, "kept");
    RaycastTool::SetPaused(false);
    RaycastTool::StartFrame();
    EXPECT_TRUE(RaycastTool::GetNewestFrame()->empty());
    RaycastTool::Clear();
}

namespace
{
    // The fixture location under a sky whose up side's mask holds the moon's index 12 and
    // whose other sides hold 7, an index without a sky region.
    class SceneSkyRaycastThreadTest : public FixtureLocationTest
    {
    protected:
        void SetUp() override
        {
            FixtureLocationTest::SetUp();
            const std::string assets = mFolder.Path("Assets") + "/";
            auto write = [&assets](const std::string& name, const std::vector<uint8_t>& bytes) {
                std::ofstream(assets + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     static_cast<std::streamsize>(bytes.size()));
            };
            for(const char* side : { "SKYUP", "SKYL", "SKYR", "SKYF", "SKYB" })
            {
                write(std::string(side) + ".BMP", WriteSolidBmp(Color32::Blue));
                const uint8_t index = std::string(side) == "SKYUP" ? 12 : 7;
                write(std::string(side) + "_MASK.BMP", WriteIndexedBmp(4, 4, std::vector<uint8_t>(16, index)));
            }
            std::ofstream(mFolder.Path("Assets/FIX110A.SIF"), std::ios::binary | std::ios::app)
                << SifWriter().Section("GENERAL")
                       .Line("skybox=sky, up=SKYUP, left=SKYL, right=SKYR, front=SKYF, back=SKYB")
                       .Build();
            StdoutCapture quiet;
            scene = FixtureLocation::Load(FixtureLocation::kLocation, false);
            ASSERT_NE(scene, nullptr);
            Skybox* sky = scene->GetSceneData()->GetSkybox();
            ASSERT_NE(sky, nullptr);
            // Drawing makes the cube; the ray casts need only its corners.
            sky->CreateMeshAndCubemap();
        }

        Scene* scene = nullptr;
    };
}

TEST_F(SceneSkyRaycastThreadTest, SkyRegionsAnswerOnlyWhenNothingElseIsHit)
{
    RQObject* moon = scene->GetSkyboxObject(12);
    ASSERT_NE(moon, nullptr);
    // Rays from the camera, as the mouse casts them: the sky stands around the camera.
    const Vector3 origin = scene->GetCamera()->GetTransform()->GetLocalPosition();
    SceneRaycastResult result = scene->Raycast(Ray(origin, Vector3(0, 1, 0)), true);
    EXPECT_EQ(result.object, moon);
    EXPECT_EQ(result.hit.distance, kNoHit);
    EXPECT_TRUE(result.hit.name.empty());

    // The sky over a mask index without a region gives nothing.
    const Ray sideways(origin, Vector3(1, 0, 0));
    ASSERT_EQ(scene->GetSceneData()->GetSkybox()->Raycast(sideways), 7);
    result = scene->Raycast(sideways, true);
    EXPECT_EQ(result.object, nullptr);

    // Geometry in front of the sky wins.
    result = scene->Raycast(Ray(origin, Vector3(0, -1, 0)), true);
    EXPECT_EQ(result.hit.name, "floor");
}

TEST_F(SceneRaycastThreadTest, OfSameNamedGeometryObjectsTheLastDecidesAndAnIgnoredOneEndsTheSearch)
{
    BSP* bsp = scene->GetBSP();
    ASSERT_NE(bsp, nullptr);
    BSPActor* second = bsp->CreateBSPActor("table");
    ASSERT_NE(second, nullptr);
    second->SetNoun("TABLE2");
    SceneTestAccess::AddBSPActor(scene, second);
    EXPECT_EQ(scene->Raycast(Down(40, 40), true).object, second);

    // The first one ignored: the search ends there, with no object.
    RQObject* ignore[] = { table };
    EXPECT_EQ(scene->Raycast(Down(40, 40), true, ignore, 1).object, nullptr);
    // The last one ignored: the first one found stays.
    RQObject* ignoreSecond[] = { second };
    EXPECT_EQ(scene->Raycast(Down(40, 40), true, ignoreSecond, 1).object, table);
}
