/*
 * Checks actors made from named objects of a BSP: which surfaces and polygons they gather, their
 * box and heading, how activation reaches the surfaces, and how rays and debug drawing treat them.
 * The fixture serializes a small room and parses it back, so the tests work on data that went
 * through the real reader. An actor points into the surface and polygon lists of its BSP, so a
 * change made through the actor shows in the BSP and in its raycasts. Scene manager and debug
 * state are global and are reset after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "BSP.h"
#include "BSPActor.h"
#include "BSPTestSupport.h"
#include "Debug.h"
#include "RaycastHit.h"
#include "SceneManager.h"
#include "TestSupport.h"

using namespace BspTest;

namespace
{
class BSPActorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Object "door": two surfaces, each with polygons facing the viewer; object
        // "wall" sits behind it; "empty" has a surface but no polygons.
        BspFile file;
        file.objectNames = { "wall", "Door", "empty" };
        BspFile::Surface surface;
        // Each value is an index into objectNames, so surfaces 0 and 2 belong to "Door", surface 1
        // to "wall" and surface 3 to "empty". Door's surfaces are deliberately not adjacent.
        for(uint32_t object : { 1u, 0u, 1u, 2u })
        {
            surface.objectIndex = object;
            file.surfaces.push_back(surface);
        }
        // The first argument is the surface. Polygons are added out of surface order, so file
        // order and the order grouped by surface differ: polygons 1 and 3 lie on surface 0,
        // polygon 0 on surface 2 and polygon 2 on the wall.
        file.AddPolygon(2, QuadFacingViewer(0, 2, 2, 4, 5));
        file.AddPolygon(0, QuadFacingViewer(0, 0, 2, 2, 5));
        file.AddPolygon(1, QuadFacingViewer(-10, -10, 10, 10, 9));
        file.AddPolygon(0, QuadFacingViewer(2, 0, 4, 2, 6));
        const std::vector<uint8_t> bytes = WriteBsp(file);
        mBsp = std::make_unique<BSP>("ROOM.BSP", AssetScope::Scene);
        ASSERT_TRUE(mBsp->ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }

    // Actors hold pointers into mBsp, which is released later with the fixture, so the scene
    // manager shuts down while those surfaces still exist.
    void TearDown() override
    {
        gSceneManager.Shutdown();
        Debug::sDebugFlags.Clear("ShowBoundingBoxes");
        Debug::sDrawCommands.clear();
    }

    std::unique_ptr<BSP> mBsp;
};
}

TEST_F(BSPActorTest, CreatedFromTheObjectsSurfacesAndPolygons)
{
    // The file spells the object "Door". The lookup ignores case, and the actor takes the name as
    // it was asked for.
    BSPActor* actor = mBsp->CreateBSPActor("door");
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetName(), "door");
    EXPECT_EQ(actor->GetBSP(), mBsp.get());
    EXPECT_TRUE(actor->GetNoun().empty());
    EXPECT_TRUE(actor->GetVerb().empty());
    EXPECT_EQ(actor->GetMeshRenderer(), nullptr);
    // Registered like any actor.
    const std::vector<Actor*> actors = gSceneManager.GetActors();
    EXPECT_NE(std::find(actors.begin(), actors.end(), actor), actors.end());

    std::vector<BSPSurface>& surfaces = mBsp->GetSurfaces();
    ASSERT_EQ(actor->GetSurfaces().size(), 2u);
    // Addresses are compared, not contents: the actor must refer to the BSP's own elements, or
    // hiding it would change nothing in the room.
    EXPECT_EQ(actor->GetSurfaces()[0], &surfaces[0]);
    EXPECT_EQ(actor->GetSurfaces()[1], &surfaces[2]);
    // Grouped by surface in surface order, file order within a surface.
    const std::vector<BSPPolygon>& polygons = mBsp->GetPolygons();
    ASSERT_EQ(actor->GetPolygons().size(), 3u);
    EXPECT_EQ(actor->GetPolygons()[0], &polygons[1]);
    EXPECT_EQ(actor->GetPolygons()[1], &polygons[3]);
    EXPECT_EQ(actor->GetPolygons()[2], &polygons[0]);

    // The box encloses all three quads: x and y run from 0 to 4, and z from 5 to 6 because one
    // quad lies a unit deeper.
    EXPECT_EQ(actor->GetAABB().min, Vector3(0, 0, 5));
    EXPECT_EQ(actor->GetAABB().max, Vector3(4, 4, 6));
    EXPECT_EQ(actor->GetTransform()->GetLocalPosition(), mBsp->GetPosition("door"));
    // Every polygon faces -Z, so the heading is pi.
    EXPECT_NEAR(actor->GetHeading().ToRadians(), 3.14159265f, 1e-4f);
}

TEST_F(BSPActorTest, ObjectWithoutPolygonsGetsAZeroBoxAndNoHeading)
{
    BSPActor* actor = mBsp->CreateBSPActor("EMPTY");
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetSurfaces().size(), 1u);
    EXPECT_TRUE(actor->GetPolygons().empty());
    EXPECT_EQ(actor->GetAABB().min, Vector3::Zero);
    EXPECT_EQ(actor->GetAABB().max, Vector3::Zero);
    EXPECT_EQ(actor->GetHeading().ToRadians(), 0.0f);
    EXPECT_EQ(actor->GetTransform()->GetLocalPosition(), Vector3::Zero);
}

TEST_F(BSPActorTest, UnknownObjectIsReportedOnTheErrorStream)
{
    const size_t before = gSceneManager.GetActors().size();
    StdoutCapture capture;
    // The percent sequences have to appear in the message unchanged, which shows that the name is
    // printed as text and not read as a format.
    EXPECT_EQ(mBsp->CreateBSPActor("sofa%s%n"), nullptr);
    const std::string printed = capture.Stop();
    EXPECT_NE(printed.find("Error: scene '' does not have a scene model of name 'sofa%s%n'"), std::string::npos)
        << printed;
    EXPECT_EQ(gSceneManager.GetActors().size(), before);
}

TEST_F(BSPActorTest, ActivationShowsAndEnablesItsSurfaces)
{
    BSPActor* actor = mBsp->CreateBSPActor("door");
    ASSERT_NE(actor, nullptr);
    // This ray meets the door at z = 5 and the wall at z = 9. With the door inactive it passes
    // through to the wall, so the name of the hit shows which surfaces take part.
    const Ray ray(Vector3(1, 1, 0), Vector3::UnitZ);
    RaycastHit hit;
    ASSERT_TRUE(mBsp->RaycastNearest(ray, hit));
    // The BSP's raycast reports the name as spelled in the file, while the actor's own raycast,
    // tested further down, reports the actor's name "door".
    EXPECT_EQ(hit.name, "Door");

    actor->SetActive(false);
    for(BSPSurface* surface : actor->GetSurfaces())
    {
        EXPECT_FALSE(surface->visible);
        EXPECT_FALSE(surface->interactive);
    }
    // Surface 1 is the wall's and sits between the two door surfaces, so this catches a change
    // applied to a range instead of to the object's own surfaces.
    EXPECT_TRUE(mBsp->GetSurfaces()[1].visible);
    ASSERT_TRUE(mBsp->RaycastNearest(ray, hit));
    EXPECT_EQ(hit.name, "wall");

    // Reactivation restores both flags, whatever was set in between.
    actor->SetVisible(false);
    actor->SetActive(true);
    for(BSPSurface* surface : actor->GetSurfaces())
    {
        EXPECT_TRUE(surface->visible);
        EXPECT_TRUE(surface->interactive);
    }
    ASSERT_TRUE(mBsp->RaycastNearest(ray, hit));
    EXPECT_EQ(hit.name, "Door");

    // The single-flag setters leave the actor's state alone.
    actor->SetInteractive(false);
    EXPECT_TRUE(actor->IsActive());
    EXPECT_TRUE(mBsp->GetSurfaces()[0].visible);
    EXPECT_FALSE(mBsp->GetSurfaces()[0].interactive);
    EXPECT_FALSE(mBsp->GetSurfaces()[2].interactive);
    EXPECT_TRUE(mBsp->GetSurfaces()[1].interactive);
}

TEST_F(BSPActorTest, RaycastTakesTheFirstPolygonHitInListOrder)
{
    BSPActor* actor = mBsp->CreateBSPActor("door");
    ASSERT_NE(actor, nullptr);
    struct Case
    {
        Vector3 origin;
        Vector3 direction;
        bool hit;
        float distance;
    };
    // The first three rays each meet a different quad: the one at z = 5 on surface 0, its
    // neighbour at z = 6, and the upper one on surface 2. Starting at z = 0, the distance equals
    // the depth of the quad.
    const Case cases[] = {
        { { 1, 1, 0 }, { 0, 0, 1 }, true, 5.0f },
        { { 3, 1, 0 }, { 0, 0, 1 }, true, 6.0f },
        { { 1, 3, 0 }, { 0, 0, 1 }, true, 5.0f },
        // Inside the box but between the polygons.
        { { 3, 3, 0 }, { 0, 0, 1 }, false, 0.0f },
        // From behind: back faces.
        { { 1, 1, 20 }, { 0, 0, -1 }, false, 0.0f },
    };
    for(const Case& c : cases)
    {
        // A fresh hit for each case, so a null actor after a miss cannot be left over from an
        // earlier case.
        RaycastHit hit;
        EXPECT_EQ(actor->Raycast(Ray(c.origin, c.direction), hit), c.hit) << c.origin;
        if(c.hit)
        {
            EXPECT_FLOAT_EQ(hit.distance, c.distance) << c.origin;
            EXPECT_EQ(hit.name, "door");
            EXPECT_EQ(hit.actor, actor);
        }
        else
        {
            EXPECT_EQ(hit.actor, nullptr);
        }
    }

    // A ray that misses the box is turned away before any polygon, leaving the hit as it was.
    RaycastHit hit;
    // An arbitrary marker value that a miss must not overwrite.
    hit.distance = 42.0f;
    EXPECT_FALSE(actor->Raycast(Ray(Vector3(50, 50, 0), Vector3::UnitZ), hit));
    EXPECT_EQ(hit.distance, 42.0f);
    EXPECT_TRUE(hit.name.empty());
}

TEST_F(BSPActorTest, BoundingBoxIsDrawnOnlyForObjectsWithANoun)
{
    BSPActor* actor = mBsp->CreateBSPActor("door");
    ASSERT_NE(actor, nullptr);
    Debug::sDrawCommands.clear();
    actor->Update(0.1f);
    EXPECT_TRUE(Debug::sDrawCommands.empty());

    Debug::sDebugFlags.Set("ShowBoundingBoxes");
    // The flag alone draws nothing, because the actor still has no noun.
    actor->Update(0.1f);
    EXPECT_TRUE(Debug::sDrawCommands.empty());

    actor->SetNoun("DOOR");
    actor->Update(0.1f);
    // A box has 12 edges, each drawn as one command. The lifetime of 0 checked below fits a box
    // that is issued again on every update.
    ASSERT_EQ(Debug::sDrawCommands.size(), 12u);
    for(const DrawCommand& command : Debug::sDrawCommands)
    {
        EXPECT_EQ(command.color, Color32::Orange);
        EXPECT_EQ(command.lifetime, 0.0f);
    }
}

TEST_F(BSPActorTest, TypeRecordFactoryMakesABareActor)
{
    EXPECT_STREQ(BSPActor::sTypeInfo.GetName(), "BSPActor");
    EXPECT_EQ(BSPActor::sTypeInfo.GetBaseType(), &RQObject::sTypeInfo);
    const size_t before = gSceneManager.GetActors().size();
    // An actor made this way is not registered with the scene manager, as the unchanged count
    // below shows, so the test owns it and deletes it itself.
    std::unique_ptr<BSPActor> bare(static_cast<BSPActor*>(BSPActor::sTypeInfo.New()));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTransform(), nullptr);
    EXPECT_EQ(bare->GetBSP(), nullptr);
    EXPECT_EQ(gSceneManager.GetActors().size(), before);
    RaycastHit hit;
    // Without a BSP or polygons the raycast must still return cleanly, with no hit.
    EXPECT_FALSE(bare->Raycast(Ray(Vector3::Zero, Vector3::UnitZ), hit));
}
