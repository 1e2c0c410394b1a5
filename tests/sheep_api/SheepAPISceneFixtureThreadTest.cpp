/*
 * Runs scripts against a loaded scene and checks both what they print or record and what became of
 * the scene's own objects: the ego, its walks, the camera, the geometry and the walk mask. The
 * fixture fetches the ego and the walker boundary from the scene once, and the tests compare their
 * state directly with the script's answers. The cases of one test share a scene, a log and a
 * finished count, so a test resets what the next comparison depends on or compares with a value
 * taken before. A request that fails as a whole adds ExecErrorLine() after its own message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "AnimationWriter.h"
#include "BSP.h"
#include "BSPActor.h"
#include "BspWriter.h"
#include "GameCamera.h"
#include "MeshRenderer.h"
#include "Rect.h"
#include "Renderer.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SceneWriters.h"
#include "SheepAPIFixtureScene.h"
#include "Transform.h"
#include "Walker.h"
#include "WalkerBoundary.h"

// Scripts acting on the ego, positions, walks, geometry and the walk mask of the fixture
// location, loaded as the game loads it.
namespace
{
    // Whole lines with their line ends, so that expected output can be put together with + in the
    // order in which the messages are printed.
    const std::string kWhoIsNobody = "Error: Who the hell is 'Nobody'?\n";
    const std::string kNoPosition = "Error: 'nowhere' is not a valid position. Call DumpPositions() to see valid positions.\n";
    // The fixture's one position.
    const Vector3 kStart(-100.0f, 0.0f, -100.0f);

    std::vector<std::array<float, 3>> FloorSquare(float x0, float z0, float x1, float z1, float height)
    {
        // The corners go round the edge in order, all at one height: (0, 0, 10, 10, 20) is a
        // square of 10 by 10 at height 20.
        return { { x0, height, z0 }, { x0, height, z1 }, { x1, height, z1 }, { x1, height, z0 } };
    }

    bool AllSurfacesInteractive(const BSPActor* actor)
    {
        // True for an actor without surfaces as well, so a caller has to make sure first that
        // there are some.
        return std::all_of(actor->GetSurfaces().begin(), actor->GetSurfaces().end(),
                           [](const BSPSurface* surface) { return surface->interactive; });
    }

    // The tolerance holds for each axis by itself, not for the distance between the points.
    void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 0.01f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    class SheepAPISceneFixtureThreadTest : public SheepAPIFixtureSceneTest
    {
    protected:
        void SetUp() override
        {
            // Has to come first: it provides the scene that the next lines read. When an ASSERT in
            // here fails, googletest skips the test's body, so the tests use both pointers without
            // checking them.
            SheepAPIFixtureSceneTest::SetUp();
            mGabriel = mScene->GetEgo();
            ASSERT_NE(mGabriel, nullptr);
            mBoundary = mScene->GetSceneData()->GetWalkerBoundary();
            ASSERT_NE(mBoundary, nullptr);
        }

        Vector3 GabrielPosition() const { return mGabriel->GetTransform()->GetWorldPosition(); }

        RQActor* mGabriel = nullptr;
        WalkerBoundary* mBoundary = nullptr;
    };
}

TEST_F(SheepAPISceneFixtureThreadTest, TheEgoIsChosenByTheSceneAndAskedByName)
{
    // The ego's noun as the scene data gives it.
    ASSERT_EQ(Scene::GetEgoName(), "GABRIEL");
    struct Case { const char* statements; std::vector<std::string> log; };
    // Names match as a whole and without regard to case: one letter too few or too many gives 0,
    // which rules out a comparison of beginnings in either direction.
    const std::vector<Case> cases = {
        { "ApiTestRecordString(GetEgoName());", { "string:GABRIEL" } },
        { "ApiTestRecordInt(IsCurrentEgo(\"GABRIEL\")); ApiTestRecordInt(IsCurrentEgo(\"gabriel\"));", { "int:1", "int:1" } },
        { "ApiTestRecordInt(IsCurrentEgo(\"gabrie\")); ApiTestRecordInt(IsCurrentEgo(\"gabriels\"));"
          " ApiTestRecordInt(IsCurrentEgo(\"\"));", { "int:0", "int:0", "int:0" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // Each case compares the whole log, so the entries of the case before must go.
        gApiTestLog.clear();
        EXPECT_EQ(RunStatements(c.statements), "");
        EXPECT_EQ(gApiTestLog, c.log);
    }
}

TEST_F(SheepAPISceneFixtureThreadTest, SetEgoChangesTheEgoActorButNotTheEgoName)
{
    // Noun and name differ on purpose of the check below: SetEgo("MOSELY") finds the actor by its
    // noun, in another case, and not by "MOS".
    RQActor* mosely = new RQActor(nullptr);
    mosely->SetNoun("mosely");
    mosely->SetName("MOS");
    SceneTestAccess::AddActor(mScene, mosely, mosely);

    // An unknown name prints its message without an execution error line, unlike the failing
    // requests in the tests below, and the ego stays.
    EXPECT_EQ(RunStatements("SetEgo(\"Nobody\");"), kWhoIsNobody);
    EXPECT_EQ(mScene->GetEgo(), mGabriel);

    // Both ego questions go by the ego name, not by the ego actor: with Mosely as the actor,
    // "mosely" gives 0 and "Gabriel" still gives 1.
    EXPECT_EQ(RunStatements("SetEgo(\"MOSELY\"); ApiTestRecordInt(IsCurrentEgo(\"mosely\"));"
                            " ApiTestRecordInt(IsCurrentEgo(\"Gabriel\")); ApiTestRecordString(GetEgoName());"),
              "");
    EXPECT_EQ(mScene->GetEgo(), mosely);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:0", "int:1", "string:GABRIEL" }));
}

TEST_F(SheepAPISceneFixtureThreadTest, InitEgoPositionPlacesTheEgoAndCutsToThePositionsCamera)
{
    // Ego and camera start away from where the position would put them, so that the failed call
    // can be told from the successful one.
    mGabriel->SetPosition(Vector3(50.0f, 0.0f, 50.0f));
    GameCamera* camera = mScene->GetCamera();
    camera->GetTransform()->SetPosition(Vector3(7.0f, 60.0f, 7.0f));

    // The position is looked up before anything moves: a failure leaves the ego and the camera
    // where they were.
    EXPECT_EQ(RunStatements("InitEgoPosition(\"nowhere\");"), kNoPosition + ExecErrorLine());
    ExpectNear(GabrielPosition(), Vector3(50.0f, 0.0f, 50.0f));
    ExpectNear(camera->GetTransform()->GetWorldPosition(), Vector3(7.0f, 60.0f, 7.0f));

    EXPECT_EQ(RunStatements("InitEgoPosition(\"START\");"), "");
    // Standing on the floor, its model's feet a little above the point.
    EXPECT_NEAR(GabrielPosition().x, kStart.x, 0.01f);
    EXPECT_NEAR(GabrielPosition().z, kStart.z, 0.01f);
    // The heading belongs to the position too, and is set together with the place.
    EXPECT_NEAR(mGabriel->GetHeading().ToDegrees(), 90.0f, 0.01f);
    // The position's camera "main".
    ExpectNear(camera->GetTransform()->GetWorldPosition(), Vector3(0.0f, 50.0f, -200.0f));
    // Nothing resets the count between the two runs, and the failed request did not keep its
    // script from ending.
    EXPECT_EQ(finished, 2);
}

TEST_F(SheepAPISceneFixtureThreadTest, SetActorPositionStopsTheWalkAndPlacesTheActor)
{
    struct Case { const char* statements; std::string printed; bool placed; };
    // The printed text leaves out the execution error line, which is added below for the cases
    // that place nobody.
    const std::vector<Case> cases = {
        { "SetActorPosition(\"GABRIEL\", \"start\");", "", true },
        { "SetActorPosition(\"Nobody\", \"start\");", kWhoIsNobody, false },
        { "SetActorPosition(\"gabriel\", \"nowhere\");", kNoPosition, false },
        // Both looked up before either is tested, one failure for the two.
        { "SetActorPosition(\"Nobody\", \"nowhere\");", kWhoIsNobody + kNoPosition, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        mGabriel->SetPosition(Vector3(100.0f, 0.0f, 100.0f));
        // Differs from the position's 90 degrees, so the heading shows whether the actor was
        // placed.
        mGabriel->SetHeading(Heading::FromDegrees(0.0f));
        // A walk under way, which a placement ends without calling back.
        int arrived = 0;
        // The walk leads away from "start", so one that went on after the placement would carry
        // the actor off. Its callback holds a reference to the local counter, so the walk must be
        // over before this round ends.
        mGabriel->WalkToExact(Vector3(150.0f, 0.0f, 150.0f), Heading::None, [&arrived] { ++arrived; });
        const std::string printed = RunStatements(c.statements);
        // A single error line even when both the actor and the position are unknown, after their
        // two messages.
        EXPECT_EQ(printed, c.placed ? c.printed : c.printed + ExecErrorLine());
        if(c.placed)
        {
            ExpectNear(GabrielPosition(), kStart);
            EXPECT_NEAR(mGabriel->GetHeading().ToDegrees(), 90.0f, 0.01f);
            EXPECT_FALSE(mGabriel->mWalker->IsWalking());
            // A few frames give a walk that was not really stopped the chance to move the actor;
            // the check after them allows for 0.5 on each axis.
            for(int i = 0; i < 5; ++i)
            {
                Frame();
            }
            ExpectNear(GabrielPosition(), kStart, 0.5f);
        }
        else
        {
            EXPECT_NEAR(mGabriel->GetHeading().ToDegrees(), 0.0f, 0.01f);
        }
        // A failed placement leaves the walk as it was. Stopping it here keeps it from reaching
        // the next case or calling back into a counter that is gone, and stopping does not count
        // as arriving.
        mGabriel->mWalker->StopWalk();
        EXPECT_EQ(arrived, 0);
    }
}

TEST_F(SheepAPISceneFixtureThreadTest, NearnessCountsHeightAndNeedsAValidDistance)
{
    struct Case { const char* statements; Vector3 at; std::string printed; bool failed; std::vector<std::string> log; };
    // The distance includes height and has to be less than the limit, not equal to it. From 5
    // above "start" the limits 4.0 and 5.0 give 0 and 5.01 gives 1; standing exactly on it with a
    // limit of 0.0 gives 0 as well. A failed question still answers 0 and the script goes on to
    // record it.
    const std::vector<Case> cases = {
        { "ApiTestRecordInt(IsActorNear(\"gabriel\", \"start\", 4.0));", Vector3(-100, 5, -100), "", false, { "int:0" } },
        { "ApiTestRecordInt(IsActorNear(\"gabriel\", \"start\", 5.0));", Vector3(-100, 5, -100), "", false, { "int:0" } },
        { "ApiTestRecordInt(IsActorNear(\"gabriel\", \"start\", 5.01));", Vector3(-100, 5, -100), "", false, { "int:1" } },
        { "ApiTestRecordInt(IsActorNear(\"Gabriel\", \"START\", 0.0));", kStart, "", false, { "int:0" } },
        { "ApiTestRecordInt(IsWalkingActorNear(\"gabriel\", \"start\", 5.01));", Vector3(-100, 5, -100), "", false,
          { "int:1" } },
        { "ApiTestRecordInt(IsActorNear(\"gabriel\", \"start\", -1.0));", kStart,
          "Warning: distance of -1.000000 is not valid - must be >= 0.\n", true, { "int:0" } },
        // A bad distance fails before any lookup.
        { "ApiTestRecordInt(IsWalkingActorNear(\"Nobody\", \"nowhere\", -2));", kStart,
          "Warning: distance of -2.000000 is not valid - must be >= 0.\n", true, { "int:0" } },
        // The actor first; the position only for an actor that exists.
        { "ApiTestRecordInt(IsActorNear(\"Nobody\", \"nowhere\", 10.0));", kStart, kWhoIsNobody, true, { "int:0" } },
        { "ApiTestRecordInt(IsWalkingActorNear(\"gabriel\", \"nowhere\", 10.0));", kStart, kNoPosition, true, { "int:0" } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        gApiTestLog.clear();
        mGabriel->SetPosition(c.at);
        // Only an invalid distance or a failed lookup adds the error line; being too far away is a
        // plain answer.
        EXPECT_EQ(RunStatements(c.statements), c.failed ? c.printed + ExecErrorLine() : c.printed);
        EXPECT_EQ(gApiTestLog, c.log);
    }
}

TEST_F(SheepAPISceneFixtureThreadTest, AWalkingActorIsNearWhereItsWalkEnds)
{
    // About 354 from "start" (250 along both x and z), far outside the limit of 10 used below.
    mGabriel->SetPosition(Vector3(150.0f, 0.0f, 150.0f));
    // Without wait the script asks its questions while the walk is still under way. The first goes
    // by the walk's end and gives 1, the second by where the actor stands now and gives 0.
    EXPECT_EQ(RunStatements("WalkTo(\"gabriel\", \"start\"); ApiTestRecordInt(IsWalkingActorNear(\"gabriel\", \"start\", 10.0));"
                            " ApiTestRecordInt(IsActorNear(\"gabriel\", \"start\", 10.0));"),
              "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1", "int:0" }));
    EXPECT_TRUE(mGabriel->mWalker->IsWalking());
}

TEST_F(SheepAPISceneFixtureThreadTest, AWaitedWalkEndsWhenTheActorArrives)
{
    mGabriel->SetPosition(Vector3(150.0f, 0.0f, 150.0f));
    // The script stops at the waited walk, so the question behind it is not asked yet: the log is
    // empty and nothing has finished.
    EXPECT_EQ(RunStatements("wait WalkTo(\"GABRIEL\", \"Start\"); ApiTestRecordInt(IsActorNear(\"gabriel\", \"start\", 1.0));"), "");
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(gApiTestLog.empty());
    EXPECT_TRUE(mGabriel->mWalker->IsWalking());
    // Arrival without walk animations to carry the body: the walk skipped to its end.
    mGabriel->mWalker->SkipToEnd(true);
    // The arrival resumes the script within the call above; no frame has to pass before it has
    // finished.
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(GabrielPosition().x, kStart.x, 1.0f);
    EXPECT_NEAR(GabrielPosition().z, kStart.z, 1.0f);
    EXPECT_NEAR(mGabriel->GetHeading().ToDegrees(), 90.0f, 1.0f);
    // Recorded after the arrival, so the script sees the actor at its goal and not at the place it
    // set out from.
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));
}

TEST_F(SheepAPISceneFixtureThreadTest, AWalkThatCannotStartEndsItsWaitAtOnce)
{
    // Set once for all the cases: the check after the loop would show a move made by any of them.
    mGabriel->SetPosition(Vector3(150.0f, 0.0f, 150.0f));
    struct Case { const char* statements; std::string printed; };
    const std::vector<Case> cases = {
        { "wait WalkTo(\"gabriel\", \"nowhere\");", kNoPosition },
        // The position is not looked up for a missing actor.
        { "wait WalkTo(\"Nobody\", \"nowhere\");", kWhoIsNobody },
        { "wait WalkToAnimation(\"Nobody\", \"GABWALK\");", kWhoIsNobody },
        { "wait WalkToAnimation(\"gabriel\", \"NOSUCHANIM\");", "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // The count runs on through the cases, so each one looks for an increase by one.
        const int before = finished;
        const std::string printed = RunStatements(c.statements);
        // Only the beginning is compared, and the error line may stand anywhere after it. The case
        // with the missing animation names no message of its own, so there the error line is what
        // counts.
        EXPECT_EQ(printed.substr(0, c.printed.size()), c.printed);
        EXPECT_NE(printed.find(ExecErrorLine()), std::string::npos) << printed;
        // A failed walk must still release its wait, or the script would hang at it.
        EXPECT_EQ(finished, before + 1);
        EXPECT_FALSE(mGabriel->mWalker->IsWalking());
    }
    ExpectNear(GabrielPosition(), Vector3(150.0f, 0.0f, 150.0f));
}

// The animation loads, but has nothing for the actor's model to start from: nothing moves
// and the wait ends at once, without a failure.
TEST_F(SheepAPISceneFixtureThreadTest, WalkToAnimationWithoutAPoseForTheModelEndsAtOnce)
{
    // Only a frame count is set: the animation is valid but has no pose for the actor's model.
    AnimationWriter writer;
    writer.frameCount = 10;
    game.Write("Assets/GABNOPOSE.ANM", writer.Write());
    mGabriel->SetPosition(Vector3(150.0f, 0.0f, 150.0f));
    // Unlike a missing animation this prints no error line, and the script goes on to its next
    // statement.
    EXPECT_EQ(RunStatements("wait WalkToAnimation(\"Gabriel\", \"GABNOPOSE\"); ApiTestRecordInt(1);"), "");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));
    EXPECT_FALSE(mGabriel->mWalker->IsWalking());
    ExpectNear(GabrielPosition(), Vector3(150.0f, 0.0f, 150.0f));
}

TEST_F(SheepAPISceneFixtureThreadTest, SceneFunctionsOfOtherLocationsDoNotRun)
{
    // An unknown function prints nothing and releases the wait at once, so the statement after it
    // runs.
    EXPECT_EQ(RunStatements("wait CallSceneFunction(\"NoSuchFunction\"); ApiTestRecordInt(1);"), "");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1" }));
}

TEST_F(SheepAPISceneFixtureThreadTest, HitTestModelsAreMadeClickableOrNot)
{
    BSPActor* door = mScene->GetHitTestObjectByModelName("door_hit");
    ASSERT_NE(door, nullptr);
    struct Case { const char* statements; bool interactive; };
    // Names are matched without regard to case. In the last case a scene model and an unknown name
    // are enabled: neither prints anything nor touches the door, which stays off.
    const std::vector<Case> cases = {
        { "DisableHitTestModel(\"DOOR_HIT\");", false },
        { "DisableHitTestModel(\"door_hit\"); EnableHitTestModel(\"Door_Hit\");", true },
        { "DisableHitTestModel(\"door_hit\"); EnableHitTestModel(\"table\"); EnableHitTestModel(\"nothing\");", false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        // The case before may have left the door disabled; each one starts from clickable.
        door->SetInteractive(true);
        EXPECT_EQ(RunStatements(c.statements), "");
        ASSERT_FALSE(door->GetSurfaces().empty());
        EXPECT_EQ(AllSurfacesInteractive(door), c.interactive);
    }
}

TEST_F(SheepAPISceneFixtureThreadTest, GeometryModelsAreAskedShownAndHidden)
{
    BSP* bsp = mScene->GetBSP();
    ASSERT_NE(bsp, nullptr);
    RQObject* table = mScene->GetSceneObjectByModelName("table");
    ASSERT_NE(table, nullptr);
    BSPActor* door = mScene->GetHitTestObjectByModelName("door_hit");
    ASSERT_NE(door, nullptr);

    // A model that does not exist counts as not visible and gives 0 without a message.
    EXPECT_EQ(RunStatements("ApiTestRecordInt(DoesSceneModelExist(\"TABLE\")); ApiTestRecordInt(DoesSceneModelExist(\"statue\"));"
                            " ApiTestRecordInt(IsSceneModelVisible(\"floor\")); ApiTestRecordInt(IsSceneModelVisible(\"statue\"));"),
              "");
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1", "int:0", "int:1", "int:0" }));

    // A scene object that is no hit-test object is deactivated and activated.
    EXPECT_EQ(RunStatements("HideSceneModel(\"Table\");"), "");
    // Hiding works on the object's active flag here, while for the hit-test object below it works
    // on the visibility in the BSP.
    EXPECT_FALSE(table->IsActive());
    EXPECT_EQ(RunStatements("ShowSceneModel(\"TABLE\");"), "");
    EXPECT_TRUE(table->IsActive());

    // A hit-test object is made visible or invisible and stays where it was otherwise.
    EXPECT_EQ(RunStatements("ShowSceneModel(\"door_hit\");"), "");
    EXPECT_TRUE(bsp->IsVisible("door_hit"));
    EXPECT_EQ(RunStatements("HideSceneModel(\"door_hit\");"), "");
    EXPECT_FALSE(bsp->IsVisible("door_hit"));
    // Still active although hidden: visibility and activity are separate for a hit-test object.
    EXPECT_TRUE(door->IsActive());

    // A name without a scene object: silently nothing.
    EXPECT_EQ(RunStatements("HideSceneModel(\"statue\"); ShowSceneModel(\"statue\");"), "");
}

// A second scene asset: the same floor and hit-test model, and a statue of its own.
TEST_F(SheepAPISceneFixtureThreadTest, SetSceneDrawsAnotherAssetsGeometryInPlaceOfTheScenesOwn)
{
    // The statue is in this geometry alone and the table in the scene's own alone, so their
    // presence tells which of the two a question was answered from.
    BspFile bsp;
    bsp.AddPolygon(bsp.AddObjectSurface("floor", "FIXFLOOR"), FloorSquare(-200, -200, 200, 200, 0));
    bsp.AddPolygon(bsp.AddObjectSurface("statue", "FIXTABLE"), FloorSquare(0, 0, 10, 10, 20));
    bsp.AddPolygon(bsp.AddObjectSurface("door_hit", "FIXDOOR"), FloorSquare(-60, 20, -20, 60, 5));
    const std::vector<uint8_t> bytes = WriteBsp(bsp);
    // Copied by range, so that zero bytes within the file are kept.
    game.Write("Assets/FIXNIGHT.BSP", std::string(bytes.begin(), bytes.end()));
    ScnWriter scn;
    // The scene asset names its geometry without the extension. Both files have to be written
    // before the script asks for the scene.
    scn.bsp = "FIXNIGHT";
    game.Write("Assets/FIXNIGHT.SCN", scn.Build());

    // Kept for comparison: the scene's own geometry stays loaded under the override and is asked
    // for its table below.
    BSP* own = mScene->GetBSP();
    for(const char* function : { "SetScene", "SetSceneNoPreloadTextures" })
    {
        SCOPED_TRACE(function);
        gApiTestLog.clear();
        // The statue is found, visible and then hidden, so both the questions and the hiding work
        // on the geometry put in place, not on the scene's own.
        EXPECT_EQ(RunStatements(std::string(function) + "(\"FIXNIGHT\"); ApiTestRecordInt(DoesSceneModelExist(\"statue\"));"
                                " ApiTestRecordInt(IsSceneModelVisible(\"statue\")); HideSceneModel(\"statue\");"
                                " ApiTestRecordInt(IsSceneModelVisible(\"statue\"));"),
                  "");
        EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:1", "int:1", "int:0" }));
        EXPECT_EQ(mScene->GetOverrideSceneName(), "FIXNIGHT");
        BSP* night = mScene->GetBSP();
        ASSERT_NE(night, own);
        EXPECT_EQ(gRenderer.GetBSP(), night);
        // Hit-test models stay clickable but unseen.
        EXPECT_FALSE(night->IsVisible("door_hit"));
        EXPECT_TRUE(own->Exists("table"));
        EXPECT_FALSE(night->Exists("table"));
        // Back to the scene's own geometry, so that the second function has an override to make.
        // The statue was hidden by the script and is shown again, in case the second round gets
        // the same geometry: it expects to find it visible.
        mScene->ClearSceneAssetOverride();
        night->SetVisible("statue", true);
    }
}

TEST_F(SheepAPISceneFixtureThreadTest, WalkerBoundaryRectanglesAndRegions)
{
    RQObject* lamp = mScene->GetSceneObjectByModelName("LAMP");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->GetMeshRenderer(), nullptr);
    const AABB box = lamp->GetMeshRenderer()->GetAABB();
    // A copy, which stays as it is while the cases below change the boundary's own set.
    const std::set<int32_t> defaultBlocked = mBoundary->GetBlockedRegions();

    // The lamp's floor rectangle, named as the script spelled it.
    EXPECT_EQ(RunStatements("WalkerBoundaryBlockModel(\"lamp\");"), "");
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(mBoundary->GetUnwalkableRects().size(), 1u);
    const WalkerBoundary::UnwalkableRect& rect = mBoundary->GetUnwalkableRects()[0];
    EXPECT_EQ(rect.name, "lamp");
    // Kept in walk-mask texels.
    const Rect expected(mBoundary->WorldPosToTexturePos(Vector3(box.min.x, 0.0f, box.min.z)),
                        mBoundary->WorldPosToTexturePos(Vector3(box.max.x, 0.0f, box.max.z)));
    EXPECT_FLOAT_EQ(rect.rect.x, expected.x);
    EXPECT_FLOAT_EQ(rect.rect.y, expected.y);
    EXPECT_FLOAT_EQ(rect.rect.width, expected.width);
    EXPECT_FLOAT_EQ(rect.rect.height, expected.height);
    // The middle of the lamp's box, at floor height. It is walkable again once the rectangle is
    // gone, so it is the rectangle alone that blocks it.
    const Vector3 underLamp((box.min.x + box.max.x) / 2.0f, 0.0f, (box.min.z + box.max.z) / 2.0f);
    EXPECT_FALSE(mBoundary->IsWorldPosWalkable(underLamp));

    // Again under another spelling: replaced, not added.
    EXPECT_EQ(RunStatements("WalkerBoundaryBlockModel(\"LAMP\");"), "");
    ASSERT_EQ(mBoundary->GetUnwalkableRects().size(), 1u);

    // No object, or one without a mesh (a scene model): a failed request.
    EXPECT_EQ(RunStatements("WalkerBoundaryBlockModel(\"nothing\");"), ExecErrorLine());
    EXPECT_EQ(RunStatements("WalkerBoundaryBlockModel(\"table\");"), ExecErrorLine());
    // The failed requests left the lamp's rectangle in place.
    EXPECT_EQ(mBoundary->GetUnwalkableRects().size(), 1u);

    // Unblocking an unknown name is no failure, unlike blocking one. The rectangle is found under
    // yet another spelling.
    EXPECT_EQ(RunStatements("WalkerBoundaryUnblockModel(\"nothing\"); WalkerBoundaryUnblockModel(\"Lamp\");"), "");
    EXPECT_TRUE(mBoundary->GetUnwalkableRects().empty());
    EXPECT_TRUE(mBoundary->IsWorldPosWalkable(underLamp));

    struct Case { const char* statements; std::vector<int32_t> added; std::vector<int32_t> removed; };
    // The two numbers name two regions, not the ends of a range: (5, 1) blocks 1 and 5 but not 3.
    // Their order does not matter, and the same number twice stands for one region.
    const std::vector<Case> cases = {
        { "WalkerBoundaryBlockRegion(3, 3);", { 3 }, {} },
        { "WalkerBoundaryBlockRegion(5, 1);", { 1, 5 }, {} },
        { "WalkerBoundaryBlockRegion(3, 5); WalkerBoundaryUnblockRegion(3, 5);", {}, {} },
        { "WalkerBoundaryUnblockRegion(255, 9);", {}, { 9, 255 } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(RunStatements(c.statements), "");
        // Each case is described by its difference from the default set, so regions blocked from
        // the start need no mention.
        std::set<int32_t> expected = defaultBlocked;
        expected.insert(c.added.begin(), c.added.end());
        for(int32_t region : c.removed)
        {
            expected.erase(region);
        }
        EXPECT_EQ(mBoundary->GetBlockedRegions(), expected);
        // Undoes the case directly on the boundary, one region at a time, so that the next one
        // starts from the default set again.
        for(int32_t region : c.added)
        {
            mBoundary->SetRegionBlocked(region, region, false);
        }
        for(int32_t region : c.removed)
        {
            mBoundary->SetRegionBlocked(region, region, true);
        }
    }
    // Region 1 is the mask's walkable floor.
    EXPECT_EQ(RunStatements("WalkerBoundaryBlockRegion(1, 1);"), "");
    // The world's origin lies in region 1, so this point changes with that region.
    EXPECT_FALSE(mBoundary->IsWorldPosWalkable(Vector3(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(RunStatements("WalkerBoundaryUnblockRegion(1, 2);"), "");
    EXPECT_TRUE(mBoundary->IsWorldPosWalkable(Vector3(0.0f, 0.0f, 0.0f)));
}

// Without a scene every function leaves everything alone and a wait ends at once; the ego
// questions still answer.
TEST_F(SheepAPISceneFixtureThreadTest, WithoutASceneNothingHappensAndWaitsEndAtOnce)
{
    // The fixture's pointers came from this scene, so nothing below uses them.
    ShutDownScene();
    // With a scene, several of these requests could print a message or an error line; without one
    // they print nothing, even for lookups that cannot succeed.
    EXPECT_EQ(RunStatements("wait WalkTo(\"gabriel\", \"start\"); wait WalkToAnimation(\"gabriel\", \"GABWALK\");"
                            " wait CallSceneFunction(\"Init\"); SetScene(\"FIX\"); SetEgo(\"gabriel\");"
                            " InitEgoPosition(\"start\"); SetActorPosition(\"gabriel\", \"start\");"
                            " WalkerBoundaryBlockModel(\"LAMP\"); WalkerBoundaryUnblockModel(\"LAMP\");"
                            " WalkerBoundaryBlockRegion(1, 2); WalkerBoundaryUnblockRegion(1, 2);"
                            " EnableHitTestModel(\"door_hit\"); ShowSceneModel(\"table\");"
                            " ApiTestRecordInt(DoesSceneModelExist(\"table\")); ApiTestRecordInt(IsSceneModelVisible(\"table\"));"
                            " ApiTestRecordInt(IsActorNear(\"gabriel\", \"start\", 10.0));"
                            " ApiTestRecordInt(IsWalkingActorNear(\"gabriel\", \"start\", 10.0));"
                            " ApiTestRecordString(GetEgoName()); ApiTestRecordInt(IsCurrentEgo(\"Gabriel\"));"),
              "");
    // One script with three waits: had any of them not been released, it would not have finished.
    EXPECT_EQ(finished, 1);
    // The four questions about the scene give 0, while the ego's name and the comparison with it
    // do not need a scene.
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "int:0", "int:0", "int:0", "int:0", "string:GABRIEL", "int:1" }));
}
