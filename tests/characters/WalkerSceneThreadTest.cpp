#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActWriter.h"
#include "Actor.h"
#include "Animation.h"
#include "AnimationWriter.h"
#include "Animator.h"
#include "AssetManager.h"
#include "FixtureLocationTest.h"
#include "RQActor.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "TestSupport.h"
#include "ThreadUtil.h"
#include "Walker.h"
#include "WalkerBoundary.h"
#include "WalkMaskTestSupport.h"
#include "ZEL.h"
#include "ZelPlayer.h"

namespace
{
// The walker in a loaded scene (through the background loader, as the game does), whose
// animator plays the walk animations: frames without actions, at 15 frames per second.
class WalkerSceneThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ThreadUtil::Init();
        mScene = SceneTestAccess::LoadScene();
        ASSERT_NE(mScene, nullptr);
        ASSERT_NE(mScene->GetAnimator(), nullptr);

        mStart = MakeAnimation("RWNWALKSTART.ANM", 6);
        mLoop = MakeAnimation("RWNWALKLOOP.ANM", 8);

        mTexture = MakeWalkMask(64, 64, [](uint32_t, uint32_t) { return 1; });
        mBoundary = std::make_unique<WalkerBoundary>(mTexture.get(), Vector2(640, 640), Vector2::Zero);
        mActor = new Actor("WALKER");
        mWalker = mActor->AddComponent<Walker>();
        mWalker->SetWalkerBoundary(mBoundary.get());
        mWalker->SetWalkAnims(mStart.get(), mLoop.get(), nullptr, nullptr);
        mActor->GetTransform()->SetPosition(Vector3(55, 0, 585));
    }

    void TearDown() override
    {
        StdoutCapture quiet;
        gSceneManager.Shutdown();
    }

    static std::unique_ptr<Animation> MakeAnimation(const std::string& name, int frames)
    {
        AnimationWriter writer;
        writer.frameCount = frames;
        std::string text = writer.Write();
        auto animation = std::make_unique<Animation>(name, AssetScope::Manual);
        StdoutCapture quiet;
        animation->Load(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
        return animation;
    }

    // The states of the animator that play the animation and have not finished.
    std::vector<AnimationState> Playing(const Animation* animation) const
    {
        std::vector<AnimationState> states;
        for(const AnimationState& state : mScene->GetAnimator()->GetStates())
        {
            if(state.params.animation == animation && !state.done)
            {
                states.push_back(state);
            }
        }
        return states;
    }

    // One frame of the whole scene, the body first moved toward the next path point as a
    // walk animation with movement would.
    void Frame(float deltaTime = 1.0f / 30.0f, float speed = 150.0f)
    {
        MoveBodyAlongPath(*mWalker, speed * deltaTime);
        gSceneManager.Update(deltaTime);
    }

    Scene* mScene = nullptr;
    std::unique_ptr<Animation> mStart;
    std::unique_ptr<Animation> mLoop;
    std::unique_ptr<Texture> mTexture;
    std::unique_ptr<WalkerBoundary> mBoundary;
    Actor* mActor = nullptr;
    Walker* mWalker = nullptr;
};
}

TEST_F(WalkerSceneThreadTest, StartLoopAndStopAnimationsOfAWalk)
{
    int done = 0;
    mWalker->WalkToExact(Vector3(555, 0, 85), Heading::FromDegrees(0.0f), [&] { ++done; });

    // The start animation plays first, with movement allowed.
    std::vector<AnimationState> start = Playing(mStart.get());
    ASSERT_EQ(start.size(), 1u);
    EXPECT_TRUE(start[0].params.allowMove);
    EXPECT_FALSE(start[0].params.fromAutoscript);
    EXPECT_EQ(start[0].params.startFrame, 0);
    EXPECT_EQ(mWalker->GetCurrentWalkOp(), Walker::WalkOp::FollowPathStart);
    EXPECT_TRUE(Playing(mLoop.get()).empty());

    // Six frames at 15 per second: the loop follows the start after about a third of a second.
    int frames = 0;
    while(mWalker->GetCurrentWalkOp() == Walker::WalkOp::FollowPathStart && frames++ < 100)
    {
        Frame();
    }
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 14);
    EXPECT_EQ(mWalker->GetCurrentWalkOp(), Walker::WalkOp::FollowPath);
    EXPECT_EQ(Playing(mLoop.get()).size(), 1u);

    // The loop is restarted by the walker each time it ends, never more than one at a time.
    int restarts = 0;
    int lastFrame = 0;
    while(mWalker->GetCurrentWalkOp() == Walker::WalkOp::FollowPath && frames++ < 2000)
    {
        Frame();
        const std::vector<AnimationState> loop = Playing(mLoop.get());
        EXPECT_LE(loop.size(), 1u);
        if(!loop.empty())
        {
            restarts += loop[0].currentFrame < lastFrame ? 1 : 0;
            lastFrame = loop[0].currentFrame;
        }
    }
    // About 520 units at 150 per second against a loop of 8 / 15 s.
    EXPECT_GE(restarts, 4);
    EXPECT_EQ(done, 0);
    // At the destination the walk animations stop and the final turn plays.
    EXPECT_TRUE(Playing(mLoop.get()).empty());
    EXPECT_TRUE(Playing(mStart.get()).empty());
    EXPECT_EQ(mActor->GetTransform()->GetLocalPosition(), Vector3(555, 0, 85));
    while(mWalker->IsWalking() && frames++ < 2000)
    {
        Frame();
    }
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(mActor->GetTransform()->GetWorldRotation().Rotate(Vector3::UnitZ).z, 1.0f, 1e-4f);
}

TEST_F(WalkerSceneThreadTest, StopWalkStopsTheAnimationsWithoutCallbacks)
{
    int done = 0;
    mWalker->WalkToExact(Vector3(555, 0, 85), Heading::None, [&] { ++done; });
    ASSERT_EQ(Playing(mStart.get()).size(), 1u);
    mWalker->StopWalk();
    EXPECT_TRUE(Playing(mStart.get()).empty());
    for(int i = 0; i < 30; ++i)
    {
        Frame();
    }
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(mWalker->IsWalking());
    EXPECT_TRUE(Playing(mLoop.get()).empty());
}

namespace
{
// Gabriel of the fixture location with an idle fidget and walk animations that move his
// model (so that, as in the game, starting to walk stops the fidget).
class WalkerFidgetThreadTest : public FixtureLocationTest
{
protected:
    void SetUp() override
    {
        FixtureLocationTest::SetUp();
        mFolder.Write("Assets/IDLE.ZEL", "WAIT 100\n");
        ActWriter act;
        act.modelName = "GAB";
        for(int frame = 0; frame < 6; ++frame)
        {
            ActWriter::MeshRecord record;
            record.blocks.push_back(ActWriter::Transform({ 0.0f, 0.0f, 0.0f }));
            act.frames.push_back({ record });
        }
        const std::vector<uint8_t> actBytes = act.Write();
        mFolder.Dir().Write("Assets/GAB_WALK.ACT", actBytes.data(), actBytes.size());
        AnimationWriter walk;
        walk.frameCount = 6;
        walk.Add("ACTIONS", { "0, GAB_WALK" });
        mFolder.Write("Assets/GABSTART.ANM", walk.Write());
        mFolder.Write("Assets/GABLOOP.ANM", walk.Write());
        mFolder.InitAssets();
    }
};
}

TEST_F(WalkerFidgetThreadTest, TheIdleFidgetStartsAgainWhenTheWalkEnds)
{
    Scene* scene = nullptr;
    {
        StdoutCapture quiet;
        scene = FixtureLocation::Load(FixtureLocation::kLocation, true);
    }
    ASSERT_NE(scene, nullptr);
    RQActor* gabriel = scene->GetActorByNoun("gabriel");
    ASSERT_NE(gabriel, nullptr);
    Animation* start = gAssetManager.LoadAnimation("GABSTART", AssetScope::Scene);
    Animation* loop = gAssetManager.LoadAnimation("GABLOOP", AssetScope::Scene);
    ZEL* idle = gAssetManager.LoadZEL("IDLE", AssetScope::Scene);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(idle, nullptr);
    gabriel->GetWalker()->SetWalkAnims(start, loop, nullptr, nullptr);
    gabriel->SetIdleFidget(idle);
    gabriel->StartFidget(RQActor::Idle);
    ASSERT_EQ(gabriel->mActiveFidget, RQActor::Idle);
    ASSERT_EQ(gabriel->GetZelPlayer()->GetZel(), idle);

    int done = 0;
    bool fidgetStopped = false;
    gabriel->WalkToExact(Vector3(100.0f, 0.0f, -100.0f), Heading::None, [&done] { ++done; });
    for(int frame = 0; frame < 600 && done == 0; ++frame)
    {
        fidgetStopped = fidgetStopped || gabriel->mActiveFidget == RQActor::None;
        MoveBodyAlongPath(*gabriel->GetWalker(), 5.0f);
        gSceneManager.Update(1.0f / 30.0f);
    }
    ASSERT_EQ(done, 1);
    // The walk animation took the body from the fidget, and the walk's end gave it back.
    EXPECT_TRUE(fidgetStopped);
    EXPECT_EQ(gabriel->mActiveFidget, RQActor::Idle);
    EXPECT_EQ(gabriel->GetZelPlayer()->GetZel(), idle);
}
