#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ActionBar.h"
#include "ActionManager.h"
#include "Model.h"
#include "ModelWriter.h"
#include "RQProp.h"
#include "BSPActor.h"
#include "FixtureLocationTest.h"
#include "GameCamera.h"
#include "Heading.h"
#include "NvcWriter.h"
#include "RQActor.h"
#include "Ray.h"
#include "Rect.h"
#include "ReportManager.h"
#include "ReportStream.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneTestAccess.h"
#include "SceneWriters.h"
#include "Transform.h"
#include "UIButton.h"
#include "VerbIconsTestSupport.h"
#include "Walker.h"
#include "WalkerBoundary.h"

namespace
{
    Ray Down(float x, float z)
    {
        return Ray(Vector3(x, 300.0f, z), Vector3(0.0f, -1.0f, 0.0f));
    }

    // Lines of the named log stream and of standard output while it lives.
    class LogCapture
    {
    public:
        explicit LogCapture(const std::string& stream) : mStream(stream)
        {
            gReportManager.AddStreamOutput(mStream, ReportStream::kOutputStdout);
        }
        ~LogCapture() { Stop(); }
        std::string Stop()
        {
            gReportManager.RemoveStreamOutput(mStream, ReportStream::kOutputStdout);
            return mCapture.Stop();
        }

    private:
        std::string mStream;
        StdoutCapture mCapture;
    };

    // The fixture location with actions of its own for the table and a walk trigger band
    // across the middle of the room.
    class SceneInteractionThreadTest : public FixtureLocationTest
    {
    protected:
        void SetUp() override
        {
            FixtureLocationTest::SetUp();
            NvcWriter nvc;
            nvc.Line("FIX_DOOR, LOOK, ALL");
            for(const Row& row : kActions)
            {
                nvc.Action(row.noun, row.verb, "ALL", row.options);
            }
            std::ofstream(mFolder.Path("Assets/FIX_ALL.NVC"), std::ios::binary) << nvc.Text();
            std::ofstream(mFolder.Path("Assets/FIX110A.SIF"), std::ios::binary | std::ios::app)
                << SifWriter().Section("TRIGGERS").Line("noun=GATE, rect={-50, -200, 50, 200}").Build();

            StdoutCapture quiet;
            LoadVerbIcons(mFolder.Path("Assets"));
            scene = FixtureLocation::Load(FixtureLocation::kLocation, false);
            ASSERT_NE(scene, nullptr);
            gActionManager.Init();
            ASSERT_NE(gActionManager.GetActionBar(), nullptr);
            ego = scene->GetEgo();
            ASSERT_NE(ego, nullptr);
            ASSERT_NE(ego->mWalker, nullptr);
            boundary = scene->GetSceneData()->GetWalkerBoundary();
            ASSERT_NE(boundary, nullptr);
            table = scene->GetSceneObjectByNoun("table");
            floor = scene->GetSceneObjectByNoun("floor");
            ASSERT_NE(table, nullptr);
            ASSERT_NE(floor, nullptr);
            PlaceEgo(Vector3(100.0f, 0.0f, -100.0f));
        }

        void TearDown() override
        {
            FixtureLocationTest::TearDown();
            ForgetVerbIcons();
        }

        void PlaceEgo(const Vector3& position)
        {
            ego->mWalker->StopWalk();
            ego->SetPosition(position);
        }

        Vector3 EgoPosition() const { return ego->GetTransform()->GetLocalPosition(); }
        // Where the ego's walk ends: a walk starting out of view puts the ego there at once.
        Vector3 WalkEnd() const { return ego->mWalker->IsWalking() ? ego->mWalker->GetWalkDestination() : EgoPosition(); }

        // Finishes the ego's walk or turn at once, calling its callback.
        void FinishWalk() { ego->mWalker->SkipToEnd(true); }

        const Action* Find(const std::string& noun, const std::string& verb) const
        {
            return gActionManager.GetAction(noun, verb);
        }

        struct Row
        {
            const char* noun;
            const char* verb;
            std::vector<std::string> options;
        };
        static inline const std::vector<Row> kActions = {
            { "TABLE", "PUSH", {} },
            { "TABLE", "WALKTO", { "Approach = WalkTo", "Target = start" } },
            { "TABLE", "WALKTONOWHERE", { "Approach = WalkTo", "Target = nowhere" } },
            { "TABLE", "NEAR", { "Approach = Near" } },
            { "TABLE", "NOANIM", { "Approach = Anim", "Target = NOANIM" } },
            { "TABLE", "NEARMODEL", { "Approach = NearModel", "Target = LAMP" } },
            { "TABLE", "TURNTOMODEL", { "Approach = TurnToModel", "Target = table" } },
            { "TABLE", "SEE", { "Approach = WalkToSee", "Target = LAMP" } },
            { "TABLE", "SEENOTHING", { "Approach = WalkToSee", "Target = nothing" } },
            { "GATE", "WALK", {} },
        };

        Scene* scene = nullptr;
        RQActor* ego = nullptr;
        WalkerBoundary* boundary = nullptr;
        RQObject* table = nullptr;
        RQObject* floor = nullptr;
    };
}

TEST_F(SceneInteractionThreadTest, FloorClickWalksTheEgoToTheNearestWalkablePoint)
{
    // A listed floor object would take the click as an object; nounless, it is bare floor.
    floor->SetNoun("");
    // The far side of the room is off the walk mask.
    boundary->SetUnwalkableRect("far", Rect(-200.0f, 100.0f, 400.0f, 100.0f));
    const Vector3 hitPoint(100.0f, 0.0f, 150.0f);
    ASSERT_FALSE(boundary->IsWorldPosWalkable(hitPoint));
    scene->Interact(Down(hitPoint.x, hitPoint.z), nullptr);
    const Vector3 destination = WalkEnd();
    EXPECT_TRUE(boundary->IsWorldPosWalkable(destination));
    EXPECT_LT(destination.z, 100.0f);
    EXPECT_NEAR(destination.x, boundary->FindNearestWalkablePosition(hitPoint).x, 25.0f);
    EXPECT_NEAR(destination.z, boundary->FindNearestWalkablePosition(hitPoint).z, 25.0f);
    boundary->ClearUnwalkableRect("far");
    EXPECT_FALSE(gActionManager.IsActionBarShowing());
    EXPECT_EQ(scene->GetActiveObject(), nullptr);

    // A floor click handler takes the click instead.
    PlaceEgo(Vector3(100.0f, 0.0f, -100.0f));
    int floorClicks = 0;
    scene->SetFloorClickCallback([&floorClicks] { ++floorClicks; });
    scene->Interact(Down(0.0f, -150.0f), nullptr);
    EXPECT_EQ(floorClicks, 1);
    EXPECT_FALSE(ego->mWalker->IsWalking());
}

TEST_F(SceneInteractionThreadTest, ClickOnOtherBareGeometryOrNothingDoesNothing)
{
    table->SetNoun("");
    scene->Interact(Down(40.0f, 40.0f), nullptr);
    scene->Interact(Ray(Vector3(0, 50, 0), Vector3(0, 1, 0)), nullptr);
    EXPECT_FALSE(ego->mWalker->IsWalking());
    EXPECT_FALSE(gActionManager.IsActionBarShowing());
    EXPECT_EQ(scene->GetActiveObject(), nullptr);
}

TEST_F(SceneInteractionThreadTest, ObjectWithoutActionForItsVerbOpensTheVerbBarWithInspect)
{
    // The table's verb is LOOK, for which no action exists.
    scene->Interact(Down(40.0f, 40.0f), nullptr);
    EXPECT_EQ(scene->GetActiveObject(), table);
    ASSERT_TRUE(gActionManager.IsActionBarShowing());
    ActionBar* bar = gActionManager.GetActionBar();
    EXPECT_EQ(bar->GetVerbIndex("INSPECT"), 0);
    EXPECT_FALSE(bar->HasVerb("INSPECT_UNDO"));
    EXPECT_TRUE(bar->GetButtons()[0].mButton->CanInteract());
    EXPECT_TRUE(bar->HasVerb("PUSH"));

    // While the bar shows, clicks do nothing.
    floor->SetNoun("");
    scene->Interact(Down(0.0f, -150.0f), nullptr);
    EXPECT_FALSE(ego->mWalker->IsWalking());
    bar->Hide(false);

    // While the camera inspects the table, the bar offers to stop, disabled in forced
    // cinematic mode.
    GameCamera* camera = scene->GetCamera();
    camera->Inspect("TABLE", Vector3(40, 60, 40), Vector2(0, 1), nullptr);
    camera->SetForcedCinematicMode(true);
    scene->Interact(Down(40.0f, 40.0f), table);
    ASSERT_TRUE(gActionManager.IsActionBarShowing());
    EXPECT_EQ(bar->GetVerbIndex("INSPECT_UNDO"), 0);
    EXPECT_FALSE(bar->HasVerb("INSPECT"));
    EXPECT_FALSE(bar->GetButtons()[0].mButton->CanInteract());
    camera->SetForcedCinematicMode(false);
}

TEST_F(SceneInteractionThreadTest, VerbChosenOnTheBarApproachesAndRuns)
{
    scene->Interact(Down(40.0f, 40.0f), nullptr);
    ActionBar* bar = gActionManager.GetActionBar();
    ASSERT_TRUE(bar->IsShowing());
    const int push = bar->GetVerbIndex("PUSH");
    ASSERT_GE(push, 0);
    bar->GetButtons()[push].mButton->Press();
    EXPECT_EQ(gActionManager.GetLastAction(), Find("TABLE", "PUSH"));
    gActionManager.ResetPlayState();

    // The inspect verb runs its one-off script on the object's noun.
    scene->Interact(Down(40.0f, 40.0f), nullptr);
    ASSERT_TRUE(bar->IsShowing());
    ASSERT_EQ(bar->GetVerbIndex("INSPECT"), 0);
    StdoutCapture quiet;
    bar->GetButtons()[0].mButton->Press();
    // The script waits for the camera's inspection glide.
    EXPECT_TRUE(FramesUntil([] { return !gActionManager.IsActionPlaying(); }, [] { gSceneManager.Update(1.0f / 30.0f); }));
    EXPECT_EQ(scene->GetCamera()->GetInspectNoun(), "TABLE");
    const Action* inspect = gActionManager.GetLastAction();
    ASSERT_NE(inspect, nullptr);
    EXPECT_EQ(inspect->noun, "TABLE");
    EXPECT_EQ(inspect->verb, "INSPECT");
    EXPECT_EQ(inspect->caseLabel, "ALL");
    EXPECT_EQ(inspect->scriptText, "wait InspectObject()");
}

TEST_F(SceneInteractionThreadTest, ObjectWithItsOwnVerbActsAtOnce)
{
    table->SetVerb("PUSH");
    const Action* push = Find("TABLE", "PUSH");
    ASSERT_NE(push, nullptr);
    LogCapture log("Actions");
    scene->Interact(Down(40.0f, 40.0f), nullptr);
    const std::string output = log.Stop();
    EXPECT_FALSE(gActionManager.IsActionBarShowing());
    EXPECT_EQ(gActionManager.GetLastAction(), push);
    EXPECT_NE(output.find("Playing NVC 'TABLE:PUSH:ALL': "), std::string::npos) << output;
}

TEST_F(SceneInteractionThreadTest, ApproachesRunTheActionAfterTheEgoArrives)
{
    // WalkTo a known position: an exact walk, the action after it.
    const Action* walkTo = Find("TABLE", "WALKTO");
    ASSERT_NE(walkTo, nullptr);
    scene->ExecuteAction(walkTo);
    ASSERT_TRUE(ego->mWalker->IsWalking());
    EXPECT_EQ(ego->mWalker->GetWalkDestination(), scene->GetSceneData()->GetScenePosition("start")->position);
    EXPECT_NE(gActionManager.GetLastAction(), walkTo);
    FinishWalk();
    EXPECT_EQ(gActionManager.GetLastAction(), walkTo);
    gActionManager.ResetPlayState();

    // A verb bar opened meanwhile keeps the action from running.
    PlaceEgo(Vector3(100.0f, 0.0f, -100.0f));
    const Action* before = gActionManager.GetLastAction();
    scene->ExecuteAction(walkTo);
    ASSERT_TRUE(ego->mWalker->IsWalking());
    gActionManager.ShowActionBar("TABLE", false, nullptr);
    FinishWalk();
    EXPECT_EQ(gActionManager.GetLastAction(), before);
    gActionManager.GetActionBar()->Hide(false);
}

TEST_F(SceneInteractionThreadTest, NearModelCloseByOnlyTurnsTowardTheModel)
{
    const Action* nearModel = Find("TABLE", "NEARMODEL");
    ASSERT_NE(nearModel, nullptr);
    RQObject* lamp = scene->GetSceneObjectByModelName("LAMP");
    ASSERT_NE(lamp, nullptr);
    const AABB box = lamp->GetAABB();
    const Vector3 centre = box.min + (box.max - box.min) * 0.5f;
    const Vector3 walkTarget = boundary->FindNearestWalkablePosition(centre);

    // 50 units from the walk target: no walk, a turn toward the model's centre.
    const Vector3 standing = walkTarget + Vector3(50.0f, 0.0f, 0.0f);
    ASSERT_TRUE(boundary->IsWorldPosWalkable(standing));
    PlaceEgo(standing);
    scene->ExecuteAction(nearModel);
    EXPECT_TRUE(ego->mWalker->GetPath().empty());
    EXPECT_EQ(ego->mWalker->GetWalkActions(), std::vector<Walker::WalkOp> { Walker::WalkOp::TurnToFaceDir });
    EXPECT_NE(gActionManager.GetLastAction(), nearModel);
    FinishWalk();
    EXPECT_EQ(EgoPosition().x, standing.x);
    EXPECT_EQ(EgoPosition().z, standing.z);
    EXPECT_EQ(gActionManager.GetLastAction(), nearModel);
    gActionManager.ResetPlayState();

    // Far away: a walk to the walkable point nearest the centre.
    PlaceEgo(walkTarget + Vector3(150.0f, 0.0f, 0.0f));
    scene->ExecuteAction(nearModel);
    // The walk ends on the walk mask's texel of the target.
    EXPECT_NEAR(WalkEnd().x, walkTarget.x, 25.0f);
    EXPECT_NEAR(WalkEnd().z, walkTarget.z, 25.0f);
}

TEST_F(SceneInteractionThreadTest, ApproachTableEdges)
{
    struct Case
    {
        const char* verb;
        Action::Approach approach;
        const char* output;
        bool walks;
    };
    const Case cases[] = {
        { "PUSH", Action::Approach::None, "", false },
        { "WALKTONOWHERE", Action::Approach::WalkTo, "", false },
        { "NEAR", Action::Approach::Near, "Executed NEAR approach type!\n", false },
        { "NOANIM", Action::Approach::Anim, "", false },
        { "SEENOTHING", Action::Approach::WalkToSee, "Could not find WalkToSee target nothing\n", false },
        { "TURNTOMODEL", Action::Approach::TurnToModel, "", true },
    };
    for(const Case& c : cases)
    {
        gActionManager.ResetPlayState();
        PlaceEgo(Vector3(100.0f, 0.0f, -100.0f));
        const Action* action = Find("TABLE", c.verb);
        ASSERT_NE(action, nullptr) << c.verb;
        EXPECT_EQ(action->approach, c.approach) << c.verb;
        StdoutCapture capture;
        scene->ExecuteAction(action);
        const std::string output = capture.Stop();
        if(c.output[0] != '\0')
        {
            EXPECT_NE(output.find(c.output), std::string::npos) << c.verb << ": " << output;
        }
        // No approach says anything but its own line (the action's own log lines aside).
        for(const char* message : { "Executed NEAR approach type!\n", "Could not find WalkToSee target" })
        {
            if(std::string(c.output).find(message) == std::string::npos)
            {
                EXPECT_EQ(output.find(message), std::string::npos) << c.verb << ": " << output;
            }
        }
        EXPECT_EQ(ego->mWalker->IsWalking(), c.walks) << c.verb;
        if(c.walks)
        {
            EXPECT_NE(gActionManager.GetLastAction(), action) << c.verb;
            FinishWalk();
        }
        EXPECT_EQ(gActionManager.GetLastAction(), action) << c.verb;
    }

    // An unknown approach number is logged and the action still runs.
    gActionManager.ResetPlayState();
    Action odd = *Find("TABLE", "PUSH");
    odd.approach = static_cast<Action::Approach>(9);
    LogCapture log("Error");
    scene->ExecuteAction(&odd);
    EXPECT_NE(log.Stop().find("Invalid approach 9"), std::string::npos);
    EXPECT_EQ(gActionManager.GetLastAction(), &odd);
    gActionManager.ResetPlayState();

    scene->ExecuteAction(nullptr);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}

TEST_F(SceneInteractionThreadTest, SkipSkipsThePlayingActionElseFinishesWalks)
{
    const Vector3 destination(100.0f, 0.0f, 150.0f);
    ego->WalkToExact(destination, Heading::None, nullptr);
    ASSERT_TRUE(ego->mWalker->IsWalking());

    gActionManager.StartManualAction();
    scene->SkipCurrentAction();
    EXPECT_TRUE(gActionManager.IsSkippingCurrentAction());
    EXPECT_TRUE(ego->mWalker->IsWalking());
    gActionManager.ResetPlayState();

    scene->SkipCurrentAction();
    EXPECT_FALSE(gActionManager.IsSkippingCurrentAction());
    EXPECT_FALSE(ego->mWalker->IsWalking());
    EXPECT_EQ(EgoPosition().x, destination.x);
    EXPECT_EQ(EgoPosition().z, destination.z);
}

TEST_F(SceneInteractionThreadTest, EgoStopsInsideActiveWalkTriggers)
{
    // Standing in the GATE band, which has a WALK action, a floor click walks nowhere: the
    // walk is cut where the path enters the band, the ego's own point.
    floor->SetNoun("");
    PlaceEgo(Vector3(0.0f, 0.0f, -100.0f));
    scene->Interact(Down(150.0f, 150.0f), nullptr);
    EXPECT_NEAR(WalkEnd().x, 0.0f, 25.0f);
    EXPECT_NEAR(WalkEnd().z, -100.0f, 25.0f);

    // Outside any trigger the walk goes all the way.
    PlaceEgo(Vector3(100.0f, 0.0f, -100.0f));
    scene->Interact(Down(150.0f, 150.0f), nullptr);
    EXPECT_NEAR(WalkEnd().x, 150.0f, 25.0f);
    EXPECT_NEAR(WalkEnd().z, 150.0f, 25.0f);
}

TEST_F(SceneInteractionThreadTest, TheSceneRunsAWalkTriggerWhereTheEgoStandsOnTheFloor)
{
    // The GATE band covers x -50..50 and z -200..200 of the floor. Only the ego's floor
    // coordinates (x and z) count: not its height, and not the two the other way round.
    struct Case
    {
        const char* where;
        Vector3 position;
        bool runs;
    };
    const Case cases[] = {
        { "inside the band", Vector3(0.0f, 0.0f, -100.0f), true },
        { "beyond its far end", Vector3(0.0f, 0.0f, 260.0f), false },
        { "beside it, where z and x swapped would fall inside", Vector3(150.0f, 0.0f, 0.0f), false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        gActionManager.ResetPlayState();
        PlaceEgo(c.position);
        StdoutCapture quiet;
        scene->Update(0.0f);
        quiet.Stop();
        const Action* last = gActionManager.GetLastAction();
        const bool ran = last != nullptr && last->noun == "GATE" && last->verb == "WALK";
        EXPECT_EQ(ran, c.runs);
    }
    gActionManager.ResetPlayState();
}

TEST_F(SceneInteractionThreadTest, WalkToSeeLooksPastTheEgoAndIsBlockedByObjectsInTheWay)
{
    RQObject* lamp = scene->GetSceneObjectByModelName("LAMP");
    ASSERT_NE(lamp, nullptr);
    const AABB box = lamp->GetAABB();
    const Vector3 centre = box.min + (box.max - box.min) * 0.5f;
    Vector3 standing = boundary->FindNearestWalkablePosition(Vector3(centre.x + 100.0f, 0.0f, centre.z));
    standing.z = centre.z;
    ASSERT_TRUE(boundary->IsWorldPosWalkable(standing));

    // Nothing in the way: the lamp is in view, so the ego only turns toward it.
    PlaceEgo(standing);
    ego->SetHeading(Heading::FromDegrees(0.0f));
    ego->WalkToSee(lamp, nullptr);
    EXPECT_TRUE(ego->mWalker->GetPath().empty());

    // A wall across the line of sight: the ego must walk to see the lamp.
    ModelWriter writer;
    ModelWriter::Mesh mesh;
    mesh.groups.push_back(ModelWriter::MakeGroup(
        { { 0, 0, -150 }, { 0, 0, 150 }, { 0, 300, 150 }, { 0, 300, -150 } },
        { { 0, 1, 2 }, { 0, 2, 3 }, { 2, 1, 0 }, { 3, 2, 0 } }));
    ModelWriter::FitBox(mesh);
    writer.meshes.push_back(mesh);
    const std::vector<uint8_t> bytes = writer.Build();
    Model wallModel("WALL.MOD", AssetScope::Manual);
    wallModel.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    RQProp* wall = new RQProp(&wallModel);
    wall->GetTransform()->SetPosition(Vector3((centre.x + standing.x) * 0.5f, 0.0f, centre.z));
    SceneTestAccess::AddObject(scene, wall);

    PlaceEgo(standing);
    ego->WalkToSee(lamp, nullptr);
    EXPECT_TRUE(ego->mWalker->IsWalking());
    EXPECT_FALSE(ego->mWalker->GetPath().empty());
    // The wall goes before its model does.
    wall->Destroy();
    SceneTestAccess::SetObjects(scene, {});
    gSceneManager.DeleteDestroyedActors();
}
