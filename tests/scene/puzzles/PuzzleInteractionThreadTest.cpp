// The puzzles' pointing and clicking through the ray under the mouse, on the fixture
// location loaded by the background loader.
#include "PuzzleTestSupport.h"

#include <cmath>
#include <cstdio>

#include "Animator.h"
#include "Heading.h"
#include "MeshRenderer.h"
#include "NVC.h"
#include "Bridge.h"
#include "Chessboard.h"
#include "DemonFight.h"
#include "LaserHead.h"
#include "NvcWriter.h"
#include "Pendulum.h"
#include "Timers.h"
#include "Walker.h"

namespace
{
constexpr float kDegrees = 3.14159265f / 180.0f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 0.05f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Whether the animator plays that animation now.
bool IsPlaying(Animation* animation)
{
    for(const AnimationState& state : gSceneManager.GetScene()->GetAnimator()->GetStates())
    {
        if(state.params.animation == animation && !state.done) { return true; }
    }
    return false;
}

// Runs the scene's animator for that long in steps of a frame.
void RunAnimator(float seconds)
{
    Actor* owner = gSceneManager.GetScene()->GetAnimator()->GetOwner();
    for(float t = 0.0f; t < seconds; t += 1.0f / 15.0f)
    {
        owner->Update(1.0f / 15.0f);
        owner->LateUpdate(1.0f / 15.0f);
    }
}

class PendulumInteractionThreadTest : public PuzzleSceneTest
{
protected:
    void WriteAssets() override
    {
        // The lookout and the altar landing join the fixture's positions.
        const std::string sif = ReadFileBytes(mFolder.Path("Assets/FIX110A.SIF"));
        WriteAsset("FIX110A.SIF", sif + "[POSITIONS]\nLookOut, pos={-150, 0, 150}, heading=0\n"
                                        "ALTAR_LAND, pos={0, 40, 0}, heading=180\n");
        WriteAsset("c_grab.cur", "frame count = 1\r\n");
        WriteAnimation("rwnBreathMic.ANM", 30);
    }

    void StartPuzzle()
    {
        StdoutCapture quiet;
        // The platforms the tests point at stand away from the ring, where the camera looks.
        platforms[23] = AddPlate("te3_r24", "platform", Vector3(-120.0f, 20.0f, 120.0f));
        platforms[0] = AddPlate("te3_r01", "platform", Vector3(120.0f, 20.0f, 120.0f));
        platforms[5] = AddPlate("te3_r06", "platform", Vector3(120.0f, 20.0f, -120.0f));
        normal = AddPlate("te3_pendulum_center_code", "", Vector3::Zero);
        rider = AddPlate("te3__pendulum_rowie", "", Vector3::Zero);
        altar = AddPlate("te3_hpaltar", "altar", Vector3(-120.0f, 20.0f, -150.0f));
        mic = AddPlate("rwnmic", "", Vector3(0.0f, -500.0f, 800.0f));
        blood = AddPlate("groundblood", "", Vector3(0.0f, -500.0f, 800.0f));
        InitLocation("TE3");
        pendulum = FindActor<Pendulum>();
        ASSERT_NE(pendulum, nullptr);
        ego = scene->GetEgo();
        ASSERT_NE(ego, nullptr);
        ASSERT_NE(ego->GetMeshRenderer(), nullptr);
        body = ego->GetMeshRenderer()->GetOwner();
    }

    // A frame of the puzzle: input snapshot, then its update.
    void Frame(bool buttonDown, float deltaTime = 0.0f)
    {
        Button(buttonDown);
        pendulum->Update(deltaTime);
    }
    void Click()
    {
        Frame(true);
        Frame(false);
    }

    Pendulum* pendulum = nullptr;
    RQActor* ego = nullptr;
    Actor* body = nullptr;
    RQObject* platforms[24] = {};
    RQObject* normal = nullptr;
    RQObject* rider = nullptr;
    RQObject* altar = nullptr;
    RQObject* mic = nullptr;
    RQObject* blood = nullptr;
};
}

namespace
{
// A time in the first half of the swing when the pendulum hangs at that angle.
float TimeAtAngle(float degrees)
{
    float best = 0.0f;
    for(float t = 0.0f; t <= Pendulum::kPeriod * 0.5f; t += 0.0005f)
    {
        if(std::fabs(Pendulum::GetPendulumAngle(t) - degrees * kDegrees) <
           std::fabs(Pendulum::GetPendulumAngle(best) - degrees * kDegrees))
        {
            best = t;
        }
    }
    return best;
}
}

TEST_F(PendulumInteractionThreadTest, TheEgoBreathesOnTheLookoutUntilItJumps)
{
    StartPuzzle();
    ASSERT_NE(pendulum->GetBreathAnimation(), nullptr);
    ASSERT_NE(pendulum->GetGrabCursor(), nullptr);
    EXPECT_TRUE(IsPlaying(pendulum->GetBreathAnimation()));
    for(const AnimationState& state : scene->GetAnimator()->GetStates())
    {
        if(state.params.animation == pendulum->GetBreathAnimation()) { EXPECT_TRUE(state.params.loop); }
    }
    Frame(false);
    ExpectNear(ego->GetTransform()->GetLocalPosition(), Vector3(-150.0f, 0.0f, 150.0f));
}

TEST_F(PendulumInteractionThreadTest, ClickingAPlatformFromTheLookoutJumpsOntoTheEntrywayPlatform)
{
    StartPuzzle();
    // Not a platform: nothing to jump to.
    Aim(-120.0f, -150.0f);
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), -1);
    Click();
    EXPECT_EQ(pendulum->GetRowieState(), 0);

    Aim(120.0f, 120.0f);
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 1);
    EXPECT_EQ(gCursorManager.GetDesiredCursor(), gCursorManager.GetHighlightCursor());
    {
        StdoutCapture quiet;
        Click();
    }
    // Whichever platform was clicked, the jump lands on the one before the entryway.
    EXPECT_EQ(pendulum->GetRowieState(), 2);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), 23);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_TRUE(IsPlaying(pendulum->GetBreathAnimation()));

    // On the platform the body stands on it and faces the middle of the ring.
    Frame(false);
    const Vector3 platform = pendulum->GetPlatformPosition(23);
    ExpectNear(body->GetTransform()->GetLocalPosition(), platform);
    EXPECT_NEAR(ego->GetHeading().ToDegrees(), Heading::FromDirection(-platform).ToDegrees(), 0.5f);
}

TEST_F(PendulumInteractionThreadTest, SideJumpsGoToNeighboursAndBlendTheBodyAcross)
{
    WriteAnimation("RWNTE3JUMPLM.ANM", 15);
    StartPuzzle();
    pendulum->SetRowieOnPlatform(23);
    // Platform 5 is no neighbour of 23.
    Aim(120.0f, -120.0f);
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), -1);

    const Vector3 from = pendulum->GetPlatformPosition(23);
    const Vector3 to = pendulum->GetPlatformPosition(0);
    Aim(120.0f, 120.0f);
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 1);
    {
        StdoutCapture quiet;
        Click();
    }
    EXPECT_EQ(pendulum->GetRowieState(), 1);
    EXPECT_FALSE(IsPlaying(pendulum->GetBreathAnimation()));
    // Half way through the one-second blend.
    pendulum->UpdateRowie(0.5f);
    ExpectNear(body->GetTransform()->GetLocalPosition(), Vector3::Lerp(from, to, 0.5f));

    {
        StdoutCapture quiet;
        RunAnimator(1.5f);
    }
    EXPECT_EQ(pendulum->GetRowieState(), 2);
    EXPECT_EQ(pendulum->GetRowiePlatformIndex(), 0);
    EXPECT_TRUE(IsPlaying(pendulum->GetBreathAnimation()));
}

TEST_F(PendulumInteractionThreadTest, GrabbingAtTheEndOfTheSwingRidesAndScores)
{
    StartPuzzle();
    const std::string scores = "[SCORES]\ne_temple_grab_pendulum=5\n";
    gGameProgress.ParseScores(reinterpret_cast<const unsigned char*>(scores.data()), static_cast<unsigned>(scores.size()));
    // At the left end (the swing starts there) the left slot is platform 5.
    pendulum->UpdatePendulum(0.0f);
    ASSERT_EQ(pendulum->GetPendulumEndNow(), 1);
    const Vector3 p = normal->GetTransform()->GetLocalPosition();
    Aim(p.x, p.z);

    // Three platforms before the slot is too far.
    pendulum->SetRowieOnPlatform(2);
    Frame(false);
    EXPECT_NE(gCursorManager.GetDesiredCursorPriority(), 10);

    pendulum->SetRowieOnPlatform(4);
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 10);
    EXPECT_EQ(gCursorManager.GetDesiredCursor(), pendulum->GetGrabCursor());
    EXPECT_FALSE(camera->IsSceneInteractAllowed());
    {
        StdoutCapture quiet;
        Click();
    }
    EXPECT_EQ(pendulum->GetRowieState(), 3);
    EXPECT_EQ(gGameProgress.GetScore(), 5);
    EXPECT_TRUE(rider->IsActive());
    EXPECT_FALSE(normal->IsActive());
    EXPECT_FALSE(ego->IsActive());
    EXPECT_FALSE(IsPlaying(pendulum->GetBreathAnimation()));
    EXPECT_TRUE(camera->IsForcedCinematicMode());
}

TEST_F(PendulumInteractionThreadTest, RidingTheAltarTakesTheJumpOnlyNearTheBottom)
{
    StartPuzzle();
    pendulum->SetRowieOnPlatform(4);
    {
        StdoutCapture quiet;
        pendulum->OnGrabPendulum();
    }
    ASSERT_EQ(pendulum->GetRowieState(), 3);

    // Anything else with a noun gets a remark.
    Aim(-120.0f, 120.0f);
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 1);
    {
        StdoutCapture quiet;
        Click();
    }
    ASSERT_NE(gActionManager.GetLastAction(), nullptr);
    EXPECT_NE(gActionManager.GetLastAction()->scriptText.find("1SERM44V51"), std::string::npos);
    EXPECT_EQ(pendulum->GetRowieState(), 3);

    // At 20 degrees the altar is out of reach.
    Aim(-120.0f, -150.0f);
    pendulum->SetCycleTimer(TimeAtAngle(20.0f));
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 0);
    Click();
    EXPECT_EQ(pendulum->GetRowieState(), 3);

    // Near the bottom the jump lands on the altar.
    pendulum->SetCycleTimer(TimeAtAngle(1.0f));
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 10);
    {
        StdoutCapture quiet;
        Click();
    }
    EXPECT_EQ(pendulum->GetRowieState(), 4);
    EXPECT_TRUE(gGameProgress.GetFlag("Te3RowieAtAltar"));
    ExpectNear(ego->GetTransform()->GetLocalPosition(), Vector3(0.0f, 40.0f, 0.0f));
    EXPECT_NEAR(ego->GetHeading().ToDegrees(), 180.0f, 0.5f);
}

TEST_F(PendulumInteractionThreadTest, JumpingOffAtTenDegreesFallsAndTheLookoutBreathesAgain)
{
    StartPuzzle();
    pendulum->SetRowieOnPlatform(4);
    {
        StdoutCapture quiet;
        pendulum->OnGrabPendulum();
    }
    Aim(-120.0f, -150.0f);
    pendulum->SetCycleTimer(TimeAtAngle(10.0f));
    {
        StdoutCapture quiet;
        Click();
    }
    EXPECT_EQ(pendulum->GetRowieState(), 6);
    // The body falls from under the pendulum.
    const Vector3 p = normal->GetTransform()->GetLocalPosition();
    ExpectNear(ego->GetTransform()->GetLocalPosition(), p - Vector3(0.0f, 250.0f, 0.0f));
    {
        StdoutCapture quiet;
        Timers::Update(2.1f);
    }
    EXPECT_EQ(pendulum->GetRowieState(), 0);
    EXPECT_TRUE(IsPlaying(pendulum->GetBreathAnimation()));
}

TEST_F(PendulumInteractionThreadTest, TheBodyOfAPlatformDeathRidesTheRing)
{
    StartPuzzle();
    pendulum->SetRowieOnPlatform(5);
    {
        StdoutCapture quiet;
        pendulum->UpdatePendulum(0.0f);
    }
    ASSERT_EQ(pendulum->GetRowieState(), 7);
    EXPECT_FALSE(IsPlaying(pendulum->GetBreathAnimation()));
    const Vector3 bodyBefore = body->GetTransform()->GetLocalPosition();
    const Vector3 micBefore = mic->GetTransform()->GetLocalPosition();
    pendulum->UpdateRowie(2.0f);
    const Quaternion turn(Vector3::UnitY, Pendulum::kRingSpeed * 2.0f);
    ExpectNear(body->GetTransform()->GetLocalPosition(), turn.Rotate(bodyBefore));
    ExpectNear(mic->GetTransform()->GetLocalPosition(), turn.Rotate(micBefore));
    ExpectNear(blood->GetTransform()->GetLocalPosition(), turn.Rotate(micBefore));
}

TEST_F(PendulumInteractionThreadTest, LoadingAGameSavedWhileRidingStopsTheBreathing)
{
    StartPuzzle();
    pendulum->SetRowieOnPlatform(4);
    {
        StdoutCapture quiet;
        pendulum->OnGrabPendulum();
    }
    const std::string path = (mFolder.Dir().Path() / "ride.sav").string();
    {
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        pendulum->OnPersist(save);
    }
    {
        StdoutCapture quiet;
        pendulum->ResetAtEntryway();
    }
    ASSERT_TRUE(IsPlaying(pendulum->GetBreathAnimation()));
    PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
    pendulum->OnPersist(load);
    EXPECT_EQ(pendulum->GetRowieState(), 3);
    EXPECT_FALSE(IsPlaying(pendulum->GetBreathAnimation()));
}

namespace
{
class BridgeInteractionThreadTest : public PuzzleSceneTest
{
protected:
    void WriteAssets() override
    {
        // Two seconds of glint and of glow for every tile.
        for(int i = 1; i <= 9; ++i)
        {
            WriteAnimation("TE5GLINT0" + std::to_string(i) + ".ANM", 30);
            WriteAnimation("TE5GLOW0" + std::to_string(i) + ".ANM", 30);
        }
    }

    void StartPuzzle()
    {
        StdoutCapture quiet;
        for(int i = 0; i < 9; ++i)
        {
            tiles[i] = AddPlate("te5sq0" + std::to_string(i + 1), "", Vector3::Zero);
        }
        AddPlate("te5hittestend", "", Vector3(-80.0f, 0.0f, 340.0f));
        AddPlate("back", "te5_floor", Vector3(150.0f, 0.0f, -150.0f));
        AddPlate("abyss", "te5_hittest_floor", Vector3(150.0f, 0.0f, 150.0f));
        InitLocation("TE5");
        bridge = FindActor<Bridge>();
        ASSERT_NE(bridge, nullptr);
        ASSERT_NE(scene->GetEgo(), nullptr);
        // At the take-off point.
        scene->GetEgo()->SetPosition(Vector3(-78.0f, 0.0f, -220.0f));
    }

    void Frame(bool buttonDown)
    {
        Button(buttonDown);
        bridge->Update(0.0f);
    }
    void Click()
    {
        StdoutCapture quiet;
        Frame(true);
        Frame(false);
    }
    // Points at a tile where the bridge put it.
    void AimAtTile(int tile)
    {
        const Vector3 p = tiles[tile]->GetTransform()->GetLocalPosition();
        Aim(p.x, p.z);
    }
    static std::string LastScript()
    {
        return gActionManager.GetLastAction() != nullptr ? gActionManager.GetLastAction()->scriptText : std::string();
    }

    Bridge* bridge = nullptr;
    RQObject* tiles[9] = {};
};
}

TEST_F(BridgeInteractionThreadTest, FromTheNearSideOnlyTheGlintingFirstTileTakesAClick)
{
    StartPuzzle();
    // The abyss from the near side does nothing.
    Aim(150.0f, 150.0f);
    Click();
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);
    EXPECT_EQ(LastScript().find("FallDie"), std::string::npos);

    // Near the take-off point tile 0 glints and can be jumped to.
    AimAtTile(0);
    Frame(false);
    EXPECT_TRUE(bridge->GetRowieStartedPuzzle());
    EXPECT_EQ(bridge->GetTileState(0), Bridge::Glint);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 1);
    // The scene's own clicks stay on while the ego is on the near side.
    EXPECT_TRUE(camera->IsSceneInteractAllowed());

    // Asleep, the tile is hidden and the click goes through it.
    bridge->SleepTile(0, 2.0f);
    Click();
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);

    bridge->GlintTile(0);
    Click();
    EXPECT_EQ(bridge->GetRowieTileIndex(), 0);
    EXPECT_EQ(bridge->GetTileState(0), Bridge::Glow);
    Frame(false);
    EXPECT_FALSE(camera->IsSceneInteractAllowed());
}

TEST_F(BridgeInteractionThreadTest, TilesTheFloorAndTheAbyssFromTheBridge)
{
    StartPuzzle();
    bridge->GlintTile(0);
    AimAtTile(0);
    Click();
    ASSERT_EQ(bridge->GetRowieTileIndex(), 0);

    // The tile under the ego is no target: the default cursor.
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 0);

    // A waking tile is; a diagonal jump takes the ego there.
    bridge->GlintTile(1);
    AimAtTile(1);
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 1);
    Click();
    EXPECT_EQ(bridge->GetRowieTileIndex(), 1);

    // From tile 1 the floor leads back to the near side.
    Aim(150.0f, -150.0f);
    Click();
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);

    // From a tile the abyss kills.
    bridge->GlintTile(0);
    AimAtTile(0);
    Click();
    ASSERT_EQ(bridge->GetRowieTileIndex(), 0);
    Aim(150.0f, 150.0f);
    Click();
    EXPECT_EQ(LastScript(), "wait CallSheep(\"TE5\", \"BishopFallDie$\")");
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);
}

TEST_F(BridgeInteractionThreadTest, TheFloorLeadsBackOnlyFromTheFirstTwoTiles)
{
    StartPuzzle();
    {
        StdoutCapture quiet;
        for(int target : { 0, 1, 2 })
        {
            bridge->JumpToTile(target);
        }
    }
    ASSERT_EQ(bridge->GetRowieTileIndex(), 2);
    Aim(150.0f, -150.0f);
    Click();
    EXPECT_EQ(bridge->GetRowieTileIndex(), 2);
}

TEST_F(BridgeInteractionThreadTest, ClickingTheFarEndFromTheLastTileSolves)
{
    StartPuzzle();
    {
        StdoutCapture quiet;
        for(int target : { 0, 1, 2, 3, 4, 5, 6, 7, 8 })
        {
            bridge->JumpToTile(target);
        }
    }
    ASSERT_EQ(bridge->GetRowieTileIndex(), 8);
    Aim(-80.0f, 340.0f);
    Frame(false);
    EXPECT_EQ(gCursorManager.GetDesiredCursorPriority(), 1);
    Click();
    EXPECT_EQ(bridge->GetRowieTileIndex(), 10);
    EXPECT_TRUE(gGameProgress.GetFlag("CrossedBridge"));
    EXPECT_EQ(LastScript(), "wait CallSheep(\"TE5\", \"RowieCrossedBridge$\")");
}

namespace
{
// The bridge with the ego's jump animations too, so that a jump takes its time: half a
// second in the air, half a second standing up on the tile.
class BridgeJumpThreadTest : public BridgeInteractionThreadTest
{
protected:
    void WriteAssets() override
    {
        BridgeInteractionThreadTest::WriteAssets();
        WriteAnimation("RWNTE5JUMP01SQ.ANM", 8);
        WriteAnimation("RWNTE5STAND.ANM", 8);
    }

    // Frames of the whole scene (the bridge and the animator) for that long.
    void Run(float seconds, const std::function<void()>& eachFrame = nullptr)
    {
        const float step = 1.0f / 30.0f;
        for(float t = 0.0f; t < seconds; t += step)
        {
            gSceneManager.Update(step);
            if(eachFrame)
            {
                eachFrame();
            }
        }
    }
};
}

// Landing on the first tile starts the pattern of the others, which wake while the ego
// still stands there.
TEST_F(BridgeJumpThreadTest, TheOtherTilesWakeWhileTheEgoStandsOnTheFirstTile)
{
    StartPuzzle();
    {
        StdoutCapture quiet;
        bridge->JumpToTile(0);
    }
    EXPECT_TRUE(bridge->IsJumping());
    EXPECT_EQ(bridge->GetRowieTileIndex(), -1);

    // Tile 7 sleeps a hundredth of a second once the pattern starts: it wakes at once,
    // while the ego stands up on tile 0.
    bool seventhWokeUnderfoot = false;
    Run(1.5f, [&] {
        seventhWokeUnderfoot = seventhWokeUnderfoot || (bridge->GetRowieTileIndex() == 0 && bridge->GetTileState(7) == Bridge::Glint);
    });
    EXPECT_FALSE(bridge->IsJumping());
    ASSERT_EQ(bridge->GetRowieTileIndex(), 0);
    EXPECT_TRUE(seventhWokeUnderfoot);
    // Tile 8 (0.8 s) has woken too, tile 1 (5 s) still sleeps, and tile 0 still glows
    // (two seconds) under the ego.
    EXPECT_EQ(bridge->GetTileState(8), Bridge::Glint);
    EXPECT_EQ(bridge->GetTileState(1), Bridge::Sleep);
    EXPECT_EQ(bridge->GetTileState(0), Bridge::Glow);
}

namespace
{
class ChessboardInteractionThreadTest : public PuzzleSceneTest
{
protected:
    void WriteAssets() override
    {
        WriteAsset("TE1_ALL.NVC", NvcWriter().Action("SCENE", "JUMP", "ALL").Text());
    }

    void StartPuzzle()
    {
        StdoutCapture quiet;
        AddPlate("te1floorc1", "tile", Vector3(-120.0f, 0.0f, -120.0f));
        AddPlate("te1floord3", "tile", Vector3(120.0f, 0.0f, -120.0f));
        AddPlate("edges", "te1flooredges", Vector3(-120.0f, 0.0f, 120.0f));
        AddPlate("between", "te1tilefloor", Vector3(120.0f, 0.0f, 120.0f));
        InitLocation("TE1");
        board = FindActor<Chessboard>();
        ASSERT_NE(board, nullptr);
        board->Reset(false);
        gActionManager.AddActionSet("TE1_ALL.NVC");
    }

    void Frame(bool buttonDown)
    {
        Button(buttonDown);
        board->Update(0.0f);
    }
    void Click()
    {
        StdoutCapture quiet;
        Frame(true);
        Frame(false);
    }
    static int Variable(const char* name) { return gGameProgress.GetGameVariable(name); }

    Chessboard* board = nullptr;
};
}

TEST_F(ChessboardInteractionThreadTest, PointingAtTilesWritesTheScriptsVariables)
{
    StartPuzzle();
    // Off the board a tile of row 0 is a good first jump.
    Aim(-120.0f, -120.0f);
    Frame(false);
    EXPECT_EQ(Variable("Te1TileRow"), 0);
    EXPECT_EQ(Variable("Te1TileColumn"), 2);
    EXPECT_EQ(Variable("Te1MoveType"), 1);
    EXPECT_TRUE(camera->IsSceneInteractAllowed());

    // From (4, 4) the tile (2, 3) is an L-shaped jump.
    gGameProgress.SetGameVariable("Te1RowieRow", 4);
    gGameProgress.SetGameVariable("Te1RowieColumn", 4);
    Aim(120.0f, -120.0f);
    Frame(false);
    EXPECT_EQ(Variable("Te1TileRow"), 2);
    EXPECT_EQ(Variable("Te1TileColumn"), 3);
    EXPECT_EQ(Variable("Te1MoveType"), 1);
    EXPECT_EQ(Variable("Te1MoveCode"), 1);
    EXPECT_TRUE(camera->IsSceneInteractAllowed());

    // While an action plays the board looks at nothing.
    gActionManager.StartManualAction();
    Aim(-120.0f, -120.0f);
    Frame(false);
    EXPECT_EQ(Variable("Te1TileRow"), 2);
    gActionManager.FinishManualAction();
}

TEST_F(ChessboardInteractionThreadTest, OnTheBoardTheFloorAroundTheTilesTakesNoClicks)
{
    StartPuzzle();
    gGameProgress.SetGameVariable("Te1RowieRow", 3);
    gGameProgress.SetGameVariable("Te1RowieColumn", 3);
    const uint32_t actions = gActionManager.GetActionId();
    Aim(-120.0f, 120.0f);
    Frame(false);
    EXPECT_FALSE(camera->IsSceneInteractAllowed());
    Click();
    EXPECT_EQ(gActionManager.GetActionId(), actions);

    // Off the board the same floor is left to the scene.
    gGameProgress.SetGameVariable("Te1RowieRow", -1);
    Frame(false);
    EXPECT_TRUE(camera->IsSceneInteractAllowed());
}

TEST_F(ChessboardInteractionThreadTest, ClickingTheFloorBetweenTilesJumps)
{
    StartPuzzle();
    gGameProgress.SetGameVariable("Te1RowieRow", 0);
    gGameProgress.SetGameVariable("Te1RowieColumn", 3);
    Aim(120.0f, 120.0f);
    Frame(false);
    EXPECT_FALSE(camera->IsSceneInteractAllowed());
    Click();
    ASSERT_NE(gActionManager.GetLastAction(), nullptr);
    EXPECT_EQ(gActionManager.GetLastAction()->noun, "SCENE");
    EXPECT_EQ(gActionManager.GetLastAction()->verb, "JUMP");
    // From row 0 the jump counts as a first jump.
    EXPECT_EQ(Variable("Te1MoveType"), 1);

    gGameProgress.SetGameVariable("Te1RowieRow", 5);
    Click();
    EXPECT_EQ(Variable("Te1MoveType"), 2);
}

namespace
{
class LaserBeamThreadTest : public PuzzleSceneTest
{
protected:
    // solidBeam: beam 4 is a plate the rays could hit.
    void StartPuzzle(bool wall, bool solidBeam = false)
    {
        StdoutCapture quiet;
        for(int i = 1; i <= 5; ++i)
        {
            heads[i - 1] = AddObject("cs2head0" + std::to_string(i));
            const std::string beam = "cs2laser_0" + std::to_string(i);
            beams[i - 1] = solidBeam && i == 4 ? AddPlate(beam, "beam", Vector3::Zero) : AddObject(beam);
        }
        if(wall)
        {
            // The plate stood on its edge: a wall across +Z at z = 100.
            RQProp* prop = AddPlate("wall", "wall", Vector3(4.0f, 57.0f, 80.0f));
            prop->GetTransform()->SetRotation(Quaternion(Vector3::UnitX, 1.5707964f));
        }
        InitLocation("CS2");
    }

    RQObject* AddObject(const std::string& name)
    {
        RQObject* object = new RQObject();
        object->SetName(name);
        SceneTestAccess::AddObject(scene, object);
        return object;
    }

    RQObject* heads[5] = {};
    RQObject* beams[5] = {};
};
}

TEST_F(LaserBeamThreadTest, TheBeamStretchesToTheNearestObstacle)
{
    StartPuzzle(true);
    // Head 3 looks almost straight along +Z at the wall.
    heads[2]->Update(0.1f);
    const Vector3 start = beams[2]->GetTransform()->GetWorldPosition();
    const Vector3 forward = heads[2]->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ);
    ASSERT_GT(forward.z, 0.99f);
    const Vector3 scale = beams[2]->GetTransform()->GetLocalScale();
    EXPECT_FLOAT_EQ(scale.x, 0.2f);
    EXPECT_FLOAT_EQ(scale.y, 0.2f);
    EXPECT_NEAR(scale.z, (100.0f - start.z) / forward.z / 100.0f, 0.01f);
}

TEST_F(LaserBeamThreadTest, BeamsPassThroughEachOther)
{
    StartPuzzle(true, true);
    // Beam 4 stood up across head 3's beam, before the wall.
    Transform* other = beams[3]->GetTransform();
    other->SetParent(nullptr);
    other->SetScale(Vector3(1.0f, 1.0f, 1.0f));
    other->SetRotation(Quaternion(Vector3::UnitX, 1.5707964f));
    other->SetPosition(Vector3(4.0f, 57.0f, 20.0f));
    heads[2]->Update(0.1f);
    const Vector3 start = beams[2]->GetTransform()->GetWorldPosition();
    const Vector3 forward = heads[2]->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ);
    EXPECT_NEAR(beams[2]->GetTransform()->GetLocalScale().z, (100.0f - start.z) / forward.z / 100.0f, 0.01f);
}

TEST_F(LaserBeamThreadTest, ABeamIntoOpenSpaceStaysFinite)
{
    StartPuzzle(false);
    heads[2]->Update(0.1f);
    const float length = beams[2]->GetTransform()->GetLocalScale().z;
    EXPECT_TRUE(std::isfinite(length));
    EXPECT_NEAR(length, (LaserHead::kMaxBeamLength + 10.0f) / 100.0f, 0.5f);
}

namespace
{
class DemonFightInteractionThreadTest : public PuzzleSceneTest
{
};
}

TEST_F(DemonFightInteractionThreadTest, AClickOnTheFloorNeverWalksTheEgo)
{
    RQActor* ego = scene->GetEgo();
    ASSERT_NE(ego, nullptr);
    ASSERT_NE(ego->mWalker, nullptr);
    const Ray down(Vector3(150.0f, 300.0f, -150.0f), Vector3(0.0f, -1.0f, 0.0f));
    // Bare floor: the floor object takes no verbs of its own.
    RQObject* floor = scene->GetSceneObjectByModelName("floor");
    ASSERT_NE(floor, nullptr);
    floor->SetNoun("");
    {
        StdoutCapture quiet;
        InitLocation("TE6");
    }
    ASSERT_NE(FindActor<DemonFight>(), nullptr);

    scene->Interact(down, nullptr);
    EXPECT_TRUE(gGameProgress.GetFlag("Te6ClickedOnFloor"));
    EXPECT_FALSE(ego->mWalker->IsWalking());

    // Once the circling has begun a floor click changes nothing.
    gGameProgress.mGameFlags.Clear("Te6ClickedOnFloor");
    gGameProgress.mGameFlags.Set("Te6RowieWalk");
    scene->Interact(down, nullptr);
    EXPECT_FALSE(gGameProgress.GetFlag("Te6ClickedOnFloor"));
    EXPECT_FALSE(ego->mWalker->IsWalking());
}
