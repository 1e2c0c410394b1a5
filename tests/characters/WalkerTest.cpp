#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "Actor.h"
#include "Animation.h"
#include "Debug.h"
#include "Frustum.h"
#include "Matrix4.h"
#include "PersistState.h"
#include "RQObject.h"
#include "Quaternion.h"
#include "Rect.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "Walker.h"
#include "WalkerBoundary.h"
#include "WalkMaskTestSupport.h"

// The walker on a bare actor with a walk mask and no scene: nothing plays the walk
// animations, so each ends at once, and the tests move the body along the path the way the
// animations would.
namespace
{
constexpr float kTexelSize = 10.0f;

Vector3 Forward(Actor* actor)
{
    return actor->GetTransform()->GetWorldRotation().Rotate(Vector3::UnitZ);
}

class WalkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Two rooms joined by a corridor at the bottom rows: a wall (region 8) at columns
        // 30..33 for rows 0..51; the left room is region 1, the right room region 2.
        mTexture = MakeWalkMask(64, 64, [](uint32_t x, uint32_t y) -> uint8_t {
            if(x >= 30 && x <= 33 && y < 52)
            {
                return 8;
            }
            return x < 32 ? 1 : 2;
        });
        mBoundary = std::make_unique<WalkerBoundary>(mTexture.get(), Vector2(640, 640), Vector2::Zero);
        mActor = new Actor("WALKER");
        mWalker = mActor->AddComponent<Walker>();
        mWalker->SetWalkerBoundary(mBoundary.get());
        Place(World(5, 5));
    }

    void TearDown() override
    {
        mActor->Destroy();
        gSceneManager.DeleteDestroyedActors();
        gActionManager.PerformPendingActionSkip();
        Debug::sDebugFlags.Clear("ShowWalkerPaths");
        Debug::sDrawCommands.clear();
    }

    Vector3 World(float x, float y) const
    {
        return Vector3((x + 0.5f) * kTexelSize, 0.0f, (64 - (y + 0.5f)) * kTexelSize);
    }

    void Place(const Vector3& position)
    {
        mActor->GetTransform()->SetPosition(position);
    }
    Vector3 Position() const { return mActor->GetTransform()->GetLocalPosition(); }

    // One frame: the body moves toward the next path point (as a walk animation would),
    // then the actor updates.
    void Frame(float deltaTime = 0.05f, float speed = 200.0f)
    {
        MoveBodyAlongPath(*mWalker, speed * deltaTime);
        mActor->Update(deltaTime);
    }

    // Frames until the walk is over, at most a bound.
    int WalkUntilDone(int maxFrames = 2000)
    {
        int frames = 0;
        while(mWalker->IsWalking() && frames < maxFrames)
        {
            Frame();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<Texture> mTexture;
    std::unique_ptr<WalkerBoundary> mBoundary;
    Actor* mActor = nullptr;
    Walker* mWalker = nullptr;
};
}

TEST_F(WalkerTest, ShortWalkWithHeadingOnlyTurns)
{
    int done = 0;
    Place(World(10, 10));
    mWalker->WalkToExact(World(10, 10) + Vector3(5, 0, 5), Heading::FromDegrees(90.0f), [&] { ++done; });
    EXPECT_TRUE(mWalker->GetPath().empty());
    ASSERT_EQ(mWalker->GetWalkActions(), std::vector<Walker::WalkOp> { Walker::WalkOp::TurnToFaceDir });

    // A quarter turn at 2 pi per second takes 0.25 s: three frames of 0.1 s.
    mActor->Update(0.1f);
    mActor->Update(0.1f);
    EXPECT_EQ(done, 0);
    EXPECT_NEAR(Heading::FromDirection(Forward(mActor)).ToDegrees(), 72.0f, 0.1f);
    mActor->Update(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mWalker->IsWalking());
    EXPECT_NEAR(Forward(mActor).x, 1.0f, 1e-4f);
    // The character did not move.
    EXPECT_EQ(Position(), World(10, 10));
    mActor->Update(0.1f);
    EXPECT_EQ(done, 1);
}

TEST_F(WalkerTest, ExactWalkThroughTheCorridorArrivesAndCallsBackOnce)
{
    int done = 0;
    const Vector3 target = World(58, 6) + Vector3(2, 0, -3);
    mWalker->WalkToExact(target, Heading::None, [&] { ++done; });

    // The path runs from the exact destination to the start.
    const std::vector<Vector3> path = mWalker->GetPath();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front(), target);
    EXPECT_EQ(path.back(), World(5, 5));
    EXPECT_EQ(mWalker->GetWalkDestination(), target);
    // The start animation ended at once, so the walk follows the path.
    EXPECT_EQ(mWalker->GetCurrentWalkAction(), Walker::WalkOp::FollowPathStart);
    EXPECT_EQ(mWalker->GetWalkActions(),
              (std::vector<Walker::WalkOp> { Walker::WalkOp::FollowPathEnd, Walker::WalkOp::FollowPath }));

    // Every point is off the wall.
    for(const Vector3& point : path)
    {
        EXPECT_NE(mBoundary->GetRegionIndex(point), 8) << point;
    }
    // Through the corridor rows on the way.
    bool throughCorridor = false;
    int frames = 0;
    while(mWalker->IsWalking() && frames++ < 2000)
    {
        Frame();
        throughCorridor = throughCorridor || mBoundary->WorldPosToTexturePos(Position()).y >= 52.0f;
    }
    EXPECT_TRUE(throughCorridor);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Position(), target);
    EXPECT_TRUE(mWalker->GetPath().empty());
    EXPECT_TRUE(mWalker->AtPosition(target + Vector3(0, 30, 0), 0.01f));
    Frame();
    EXPECT_EQ(done, 1);
}

TEST_F(WalkerTest, UnreachableGoalEndsAtNearestReachablePointAndCallsBackOnce)
{
    // Close the corridor: the right room cannot be reached.
    mBoundary->SetUnwalkableRect("gate", Rect(290, 0, 60, 130));
    for(bool exact : { false, true })
    {
        SCOPED_TRACE(exact ? "exact" : "best effort");
        Place(World(5, 5));
        int done = 0;
        const Vector3 target = World(58, 6);
        StdoutCapture quiet;
        if(exact)
        {
            mWalker->WalkToExact(target, Heading::None, [&] { ++done; });
        }
        else
        {
            mWalker->WalkToBestEffort(target, Heading::None, [&] { ++done; });
        }
        quiet.Stop();
        ASSERT_FALSE(mWalker->GetPath().empty());
        const Vector3 end = mWalker->GetPath().front();
        EXPECT_LT(end.x, 300.0f);
        WalkUntilDone();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Position(), end);
        // In the left room, on floor.
        EXPECT_EQ(mBoundary->GetRegionIndex(Position()), 1);
    }
}

TEST_F(WalkerTest, SecondRequestWhileWalkingReplacesTheWalkWithoutAStartAnimation)
{
    int first = 0;
    int second = 0;
    mWalker->WalkToExact(World(20, 40), Heading::None, [&] { ++first; });
    for(int i = 0; i < 5; ++i)
    {
        Frame();
    }
    ASSERT_EQ(mWalker->GetCurrentWalkOp(), Walker::WalkOp::FollowPath);
    mWalker->WalkToExact(World(5, 60), Heading::FromDegrees(180.0f), [&] { ++second; });
    // No start step: the loop continues.
    EXPECT_EQ(mWalker->GetWalkActions(),
              (std::vector<Walker::WalkOp> { Walker::WalkOp::TurnToFaceDir, Walker::WalkOp::FollowPathEnd,
                                             Walker::WalkOp::FollowPath }));
    WalkUntilDone();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Position(), World(5, 60));
    EXPECT_NEAR(Forward(mActor).z, -1.0f, 1e-3f);
}

TEST_F(WalkerTest, StopWalkEndsWithoutCallingBack)
{
    int done = 0;
    mWalker->WalkToExact(World(20, 40), Heading::FromDegrees(90.0f), [&] { ++done; });
    Frame();
    mWalker->StopWalk();
    EXPECT_FALSE(mWalker->IsWalking());
    EXPECT_TRUE(mWalker->GetPath().empty());
    EXPECT_EQ(mWalker->GetCurrentWalkAction(), Walker::WalkOp::None);
    for(int i = 0; i < 20; ++i)
    {
        Frame();
    }
    EXPECT_EQ(done, 0);
}

TEST_F(WalkerTest, ActionSkipPlacesWalkersAtTheirDestinationFacingTheirHeading)
{
    // A request during a skip ends at once.
    gActionManager.RequestSkip();
    int done = 0;
    mWalker->WalkToExact(World(20, 40), Heading::FromDegrees(270.0f), [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mWalker->IsWalking());
    EXPECT_EQ(Position(), World(20, 40));
    EXPECT_NEAR(Forward(mActor).x, -1.0f, 1e-4f);
    gActionManager.PerformPendingActionSkip();

    // A skip requested while walking: the next frame ends the walk.
    done = 0;
    mWalker->WalkToExact(World(58, 6), Heading::FromDegrees(0.0f), [&] { ++done; });
    Frame();
    Frame();
    ASSERT_TRUE(mWalker->IsWalking());
    gActionManager.RequestSkip();
    mActor->Update(0.05f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mWalker->IsWalking());
    EXPECT_EQ(Position(), World(58, 6));
    EXPECT_NEAR(Forward(mActor).z, 1.0f, 1e-4f);
    gActionManager.PerformPendingActionSkip();

    // A turn on the spot skipped during an action ends facing its heading.
    done = 0;
    mWalker->WalkToExact(Position(), Heading::FromDegrees(90.0f), [&] { ++done; });
    mActor->Update(0.05f);
    ASSERT_EQ(mWalker->GetCurrentWalkOp(), Walker::WalkOp::TurnToFaceDir);
    gActionManager.RequestSkip();
    mActor->Update(0.05f);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(Forward(mActor).x, 1.0f, 1e-4f);
    gActionManager.PerformPendingActionSkip();

    // A walker that may not be skipped keeps walking.
    done = 0;
    mWalker->SetAllowSkip(false);
    mWalker->WalkToExact(World(5, 5), Heading::None, [&] { ++done; });
    gActionManager.RequestSkip();
    Frame();
    EXPECT_TRUE(mWalker->IsWalking());
    EXPECT_EQ(done, 0);
    gActionManager.PerformPendingActionSkip();
    WalkUntilDone();
    EXPECT_EQ(done, 1);
}

TEST_F(WalkerTest, PlayerSkipEndsAtTheDestinationFacingAlongThePath)
{
    int done = 0;
    const Vector3 target = World(5, 40) + Vector3(0, 0, -3);
    mWalker->WalkToExact(target, Heading::None, [&] { ++done; });
    Frame();
    mWalker->SkipToEnd(false);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Position(), target);
    // Straight down the column toward -z.
    EXPECT_NEAR(Forward(mActor).z, -1.0f, 1e-3f);

    // A walk that ends with a turn keeps the turn after the skip.
    done = 0;
    mWalker->WalkToExact(World(5, 10), Heading::FromDegrees(90.0f), [&] { ++done; });
    Frame();
    mWalker->SkipToEnd(false);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(mWalker->GetCurrentWalkOp(), Walker::WalkOp::TurnToFaceDir);
    EXPECT_EQ(Position(), World(5, 10));
    // Skipping again without force leaves the turn alone.
    mWalker->SkipToEnd(false);
    EXPECT_TRUE(mWalker->IsWalking());
    WalkUntilDone();
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(Forward(mActor).x, 1.0f, 1e-4f);
}

TEST_F(WalkerTest, WalkOutOfRegionCallsBackOnLeavingTheRegion)
{
    int left = 0;
    Vector3 whereLeft;
    mWalker->WalkOutOfRegion(1, World(58, 60), Heading::None, [&] {
        ++left;
        whereLeft = Position();
    });
    ASSERT_TRUE(mWalker->IsWalking());
    WalkUntilDone();
    EXPECT_EQ(left, 1);
    // Called where the character first stood in region 2, before the end of the walk.
    EXPECT_EQ(mBoundary->GetRegionIndex(whereLeft), 2);
    EXPECT_LT(whereLeft.x, World(40, 0).x);
    EXPECT_EQ(Position(), World(58, 60));

    // Already outside: at once, without walking.
    left = 0;
    mWalker->WalkOutOfRegion(1, World(5, 5), Heading::None, [&] { ++left; });
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(mWalker->IsWalking());

    // A pending watch is called before a new one starts.
    int first = 0;
    int second = 0;
    mWalker->WalkOutOfRegion(2, World(5, 60), Heading::None, [&] { ++first; });
    mWalker->WalkOutOfRegion(2, World(5, 60), Heading::None, [&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    WalkUntilDone();
    EXPECT_EQ(second, 1);
}

TEST_F(WalkerTest, WithoutWalkMask)
{
    mWalker->SetWalkerBoundary(nullptr);
    EXPECT_TRUE(mBoundary->GetWalkers().empty());

    // Exact: straight from the start to the target.
    int done = 0;
    mWalker->WalkToExact(World(40, 40), Heading::None, [&] { ++done; });
    EXPECT_EQ(mWalker->GetPath(), (std::vector<Vector3> { World(40, 40), World(5, 5) }));
    WalkUntilDone();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Position(), World(40, 40));

    // Best effort: only the turn, or nothing.
    done = 0;
    mWalker->WalkToBestEffort(World(5, 5), Heading::FromDegrees(180.0f), [&] { ++done; });
    EXPECT_TRUE(mWalker->GetPath().empty());
    EXPECT_EQ(mWalker->GetWalkActions(), std::vector<Walker::WalkOp> { Walker::WalkOp::TurnToFaceDir });
    WalkUntilDone();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Position(), World(40, 40));
    done = 0;
    mWalker->WalkToBestEffort(World(5, 5), Heading::None, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mWalker->IsWalking());
}

TEST_F(WalkerTest, StartTurnAnimationsForDestinationsBehind)
{
    Animation left("WALKLEFT.ANM", AssetScope::Manual);
    Animation right("WALKRIGHT.ANM", AssetScope::Manual);
    struct Case
    {
        const char* what;
        Animation* turnLeft;
        Animation* turnRight;
        Vector3 offset;
        Walker::WalkOp start;
    };
    // The character faces +z.
    const Case cases[] = {
        { "ahead", &left, &right, Vector3(0, 0, 100), Walker::WalkOp::FollowPathStart },
        { "behind on the right (+x)", &left, &right, Vector3(60, 0, -100), Walker::WalkOp::FollowPathStartTurnRight },
        { "behind on the left (-x)", &left, &right, Vector3(-60, 0, -100), Walker::WalkOp::FollowPathStartTurnLeft },
        { "behind but near", &left, &right, Vector3(0, 0, -25), Walker::WalkOp::FollowPathStart },
        { "behind without turn animations", &left, nullptr, Vector3(0, 0, -100), Walker::WalkOp::FollowPathStart },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWalker->SetWalkerBoundary(nullptr);
        mWalker->SetWalkAnims(nullptr, nullptr, c.turnLeft, c.turnRight);
        Place(World(15, 30));
        mActor->GetTransform()->SetRotation(Quaternion::Identity);
        mWalker->WalkToExact(World(15, 30) + c.offset, Heading::None, nullptr);
        EXPECT_EQ(mWalker->GetCurrentWalkAction(), c.start);
        mWalker->StopWalk();
    }
}

TEST_F(WalkerTest, EarliestPathPointInsideTriggerRectangles)
{
    // Along the corridor: (605, 55) twice (exact destination, goal texel), (405, 75),
    // (205, 75), then the start (25, 55).
    Place(World(2, 58));
    mWalker->WalkToExact(World(60, 58), Heading::None, nullptr);
    ASSERT_EQ(mWalker->GetPath(), (std::vector<Vector3> { Vector3(605, 0, 55), Vector3(605, 0, 55), Vector3(405, 0, 75),
                                                          Vector3(205, 0, 75), Vector3(25, 0, 55) }));
    const Rect middle(300, 60, 200, 30);
    const Rect early(100, 60, 150, 30);
    const Rect atStart(0, 40, 50, 30);
    const Rect atEnd(580, 40, 50, 30);
    struct Case
    {
        const char* what;
        std::vector<Rect> rects;
        int index;
        Vector3 entry;
    };
    const Case cases[] = {
        { "entered at its left edge", { middle }, 2, Vector3(300, 0, 75) },
        // From (25, 55) toward (205, 75), crossing x = 100 at 75 / 180 of the way.
        { "the area reached first wins", { middle, early }, 3, Vector3(100, 0, 55 + 20 * 75.0f / 180.0f) },
        { "in any order", { early, middle }, 3, Vector3(100, 0, 55 + 20 * 75.0f / 180.0f) },
        { "the character's own point", { atStart }, 4, Vector3(25, 0, 55) },
        { "the destination's area: the point next to it", { atEnd }, 1, Vector3(580, 0, 57.5f) },
        { "none", { Rect(0, 200, 600, 50) }, -1, Vector3(-1, -1, -1) },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vector3 entry(-1, -1, -1);
        EXPECT_EQ(mWalker->FindEarliestPathNodeInsideRects(c.rects, entry), c.index);
        EXPECT_LT((entry - c.entry).GetLength(), 1e-3f) << entry;
    }
    mWalker->StopWalk();
}

TEST_F(WalkerTest, OffScreenStartJumpsToTheEdgeOfTheView)
{
    // Orthographic views of x in [left, left + 2000].
    auto view = [](float left) {
        return Frustum(Matrix4::MakeScale(Vector3(1.0f / 1000.0f, 1.0f / 1000.0f, 1.0f / 1000.0f)) *
                       Matrix4::MakeTranslate(Vector3(-(left + 1000.0f), 0.0f, 0.0f)));
    };
    const std::vector<Vector3> path { Vector3(605, 0, 55), Vector3(605, 0, 55), Vector3(405, 0, 75),
                                      Vector3(205, 0, 75), Vector3(25, 0, 55) };
    LogStreamsToStdout streams({ "Generic" });

    // The character's own point is in view: nothing happens.
    Place(World(2, 58));
    mWalker->WalkToExact(World(60, 58), Heading::None, nullptr);
    ASSERT_EQ(mWalker->GetPath(), path);
    EXPECT_FALSE(mWalker->SkipPathNodesOutside(view(-100.0f)));
    EXPECT_EQ(mWalker->GetPath().size(), 5u);

    // Only x >= 300 in view: the first visible point is (405, 75), so the character stands
    // at the point before it, facing from its old place to there.
    StdoutCapture capture;
    EXPECT_TRUE(mWalker->SkipPathNodesOutside(view(300.0f)));
    const std::string printed = capture.Stop();
    EXPECT_EQ(mWalker->GetPath(), std::vector<Vector3>(path.begin(), path.begin() + 4));
    EXPECT_EQ(Position(), Vector3(205, 0, 75));
    const float heading = Heading::FromDirection(Vector3(180, 0, 20)).ToDegrees();
    EXPECT_NEAR(Heading::FromDirection(Forward(mActor)).ToDegrees(), heading, 1e-2f);
    char expected[256];
    snprintf(expected, sizeof(expected),
             "WALKER SkipToView from Point(25.0, 55.0)\nWALKER SkipToView to Point(205.0, 75.0) Heading(%.1f)\n",
             heading);
    EXPECT_EQ(printed, expected);
    mWalker->StopWalk();

    // Nothing in view: all but the destination are dropped; a requested final heading is taken.
    Place(World(2, 58));
    mWalker->WalkToExact(World(60, 58), Heading::FromDegrees(180.0f), nullptr);
    {
        StdoutCapture quiet;
        EXPECT_TRUE(mWalker->SkipPathNodesOutside(view(5000.0f)));
    }
    EXPECT_EQ(mWalker->GetPath(), std::vector<Vector3> { Vector3(605, 0, 55) });
    EXPECT_EQ(Position(), Vector3(605, 0, 55));
    EXPECT_NEAR(Forward(mActor).z, -1.0f, 1e-4f);
    mWalker->StopWalk();
}

TEST_F(WalkerTest, DebugFlagDrawsThePath)
{
    mWalker->WalkToExact(World(58, 6), Heading::None, nullptr);
    Frame();
    const size_t points = mWalker->GetPath().size();
    ASSERT_GE(points, 2u);
    Debug::sDrawCommands.clear();
    mActor->Update(0.0f);
    EXPECT_TRUE(Debug::sDrawCommands.empty());
    Debug::sDebugFlags.Set("ShowWalkerPaths");
    mActor->Update(0.0f);
    ASSERT_EQ(Debug::sDrawCommands.size(), 2 * mWalker->GetPath().size());
    EXPECT_EQ(Debug::sDrawCommands[0].color, Color32::White);
    EXPECT_EQ(Debug::sDrawCommands[1].color, Color32::White);
    EXPECT_EQ(Debug::sDrawCommands.back().color, Color32::Orange);
    mWalker->StopWalk();
}

TEST_F(WalkerTest, PersistsTheWalkAnimationsAsNames)
{
    TempDir dir;
    const std::string file = (dir.Path() / "walker.bin").string();
    Animation start("RWNWALKSTART.ANM", AssetScope::Scene);
    mWalker->SetWalkAnims(&start, nullptr, nullptr, nullptr);
    {
        PersistState state(file.c_str(), PersistFormat::Binary, PersistMode::Save);
        mWalker->OnPersist(state);
    }
    // Name and scope each; empty names for the missing three.
    const std::string bytes = ReadFileBytes(file);
    EXPECT_EQ(bytes.size(), (4u + 16u + 4u) + 3 * (4u + 4u));
    EXPECT_NE(bytes.find("RWNWALKSTART.ANM"), std::string::npos);

    // Loading empty names gives null animations.
    const std::string empty = (dir.Path() / "empty.bin").string();
    mWalker->SetWalkAnims(nullptr, nullptr, nullptr, nullptr);
    {
        PersistState state(empty.c_str(), PersistFormat::Binary, PersistMode::Save);
        mWalker->OnPersist(state);
    }
    Animation loop("LOOP.ANM", AssetScope::Manual);
    mWalker->SetWalkAnims(&start, &loop, &loop, &loop);
    {
        PersistState state(empty.c_str(), PersistFormat::Binary, PersistMode::Load);
        mWalker->OnPersist(state);
    }
    // Saved again, the loaded walker holds four nulls.
    const std::string again = (dir.Path() / "again.bin").string();
    {
        PersistState state(again.c_str(), PersistFormat::Binary, PersistMode::Save);
        mWalker->OnPersist(state);
    }
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(empty));
    EXPECT_EQ(ReadFileBytes(empty).size(), 4 * (4u + 4u));
}

TEST_F(WalkerTest, WalkToSeeTurnsToANearTargetAndWalksTowardAFarOne)
{
    RQObject* target = new RQObject();
    target->GetTransform()->SetPosition(World(5, 5) + Vector3(-100, 0, 0));

    // Near (in view): a turn on the spot toward it.
    int done = 0;
    mWalker->WalkToSee(target, [&] { ++done; });
    EXPECT_TRUE(mWalker->GetPath().empty());
    EXPECT_EQ(mWalker->GetWalkActions(), std::vector<Walker::WalkOp> { Walker::WalkOp::TurnToFaceDir });
    WalkUntilDone();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Position(), World(5, 5));
    EXPECT_NEAR(Forward(mActor).x, -1.0f, 1e-4f);

    // Already facing it: done at once.
    done = 0;
    mWalker->WalkToSee(target, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mWalker->IsWalking());

    // Far: a walk toward it (the path's two points see it only between them, which cuts
    // nothing), ending facing it.
    target->GetTransform()->SetPosition(World(5, 62));
    done = 0;
    mWalker->WalkToSee(target, [&] { ++done; });
    ASSERT_FALSE(mWalker->GetPath().empty());
    WalkUntilDone();
    EXPECT_EQ(done, 1);
    const Vector3 toTarget = target->GetTransform()->GetLocalPosition() - Position();
    EXPECT_LT((toTarget - Vector3(0, 72, 0)).GetLength(), 200.0f + 12.25f);
    EXPECT_GT(Vector3::Dot(Forward(mActor), Vector3::Normalize(Vector3(toTarget.x, 0, toTarget.z))), 0.99f);

    target->Destroy();
    gSceneManager.DeleteDestroyedActors();
}
