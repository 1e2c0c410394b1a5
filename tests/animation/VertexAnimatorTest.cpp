/*
 * Plays vertex animations on an actor with a two-mesh model and checks what reaches the meshes.
 * MakeAnimation builds an asset whose positions encode the frame number, so a vertex or matrix
 * value tells which keyframe is showing. Start poses the model at once, and Frame then advances
 * the actor by a chosen time step. The tests also cover the stop callback, following a parent, and
 * time that passes while the animator is disabled. The request holds a plain pointer to the asset,
 * so each test keeps the asset alive while it is used.
 */
#include "AnimationTestSupport.h"

#include <SDL.h>

#include "Mesh.h"
#include "Submesh.h"

namespace
{
    using Vec3 = ActWriter::Vec3;

    ActWriter::MeshRecord Record(uint16_t mesh, std::vector<ActWriter::Block> blocks)
    {
        ActWriter::MeshRecord record;
        record.mesh = mesh;
        record.blocks = std::move(blocks);
        return record;
    }
}

class VertexAnimatorTest : public AnimationTestBase
{
protected:
    void SetUp() override
    {
        AnimationTestBase::SetUp();
        // Two meshes of one four-vertex submesh each.
        mModel = BuildModel(Meshes({ 1, 1 }, 4));
        mActor = new Actor("model");
        mRenderer = mActor->AddComponent<MeshRenderer>();
        mRenderer->SetModel(mModel.get());
        mAnimator = mActor->AddComponent<VertexAnimator>();
    }

    // Frames of mesh 0 only: vertices at x = frame on keyframes 0, 1 and the last; the
    // transform moves by the frame number along y; the box grows with it.
    std::unique_ptr<VertexAnimation> MakeAnimation(int frames, const std::string& name = "WAVE.ACT")
    {
        // Frames between 1 and the last get an empty record, which leaves a long hold on keyframe
        // 1. With two frames, frame 1 is also the last and there is no hold.
        ActWriter writer;
        writer.modelName = "MODEL";
        writer.frames.resize(frames);
        for(int f = 0; f < frames; ++f)
        {
            writer.frames[f].push_back(Record(0, {}));
            if(f == 0 || f == 1 || f == frames - 1)
            {
                const float x = static_cast<float>(f);
                writer.frames[f][0].blocks = { ActWriter::Vertices(0, { Vec3 { x, 0, 0 }, Vec3 { x, 1, 0 }, Vec3 { x, 2, 0 },
                                                                        Vec3 { x, 3, 0 } }),
                                               ActWriter::Transform({ 0, x, 0 }), ActWriter::Box({ 0, 0, 0 }, { x, x, x }) };
            }
        }
        auto animation = std::make_unique<VertexAnimation>(name, AssetScope::Manual);
        std::vector<uint8_t> bytes = writer.Write();
        animation->Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return animation;
    }

    Submesh* SubmeshOf(int mesh) { return mRenderer->GetMesh(mesh)->GetSubmesh(0); }
    // Element 13 is the y translation, which MakeAnimation sets to the keyframe number.
    float MeshY(int mesh) { return mRenderer->GetMesh(mesh)->GetMeshToLocalMatrix().m[13]; }

    void Frame(float dt)
    {
        mActor->Update(dt);
        mActor->LateUpdate(dt);
    }

    std::unique_ptr<Model> mModel;
    Actor* mActor = nullptr;
    MeshRenderer* mRenderer = nullptr;
    VertexAnimator* mAnimator = nullptr;
};

TEST_F(VertexAnimatorTest, PlaysFromTheStartTimeToTheEnd)
{
    std::unique_ptr<VertexAnimation> animation = MakeAnimation(30);
    int stops = 0;
    VertexAnimParams params;
    params.vertexAnimation = animation.get();
    params.startTime = 0.5f;
    params.stopCallback = [&stops] { ++stops; };
    mAnimator->Start(params);
    EXPECT_TRUE(mAnimator->IsPlaying());
    // At 0.5 s the frame 1 keyframe holds until the last one (frame 29).
    EXPECT_EQ(SubmeshOf(0)->GetVertexPosition(2), Vector3(1, 2, 0));
    EXPECT_FLOAT_EQ(MeshY(0), 1.0f);
    // The 30 frames last 2 s here. Fourteen steps bring the time from 0.5 s to 1.9 s, still short
    // of the end. The next step reaches 2.001 s; the extra 0.001 keeps rounding in the summed
    // floats from leaving it just below 2.
    for(int i = 0; i < 14; ++i)
    {
        Frame(0.1f);
    }
    EXPECT_EQ(stops, 0);
    Frame(0.1f + 0.001f);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(mAnimator->IsPlaying());
    EXPECT_EQ(SubmeshOf(0)->GetVertexPosition(3), Vector3(29, 3, 0));
    EXPECT_FLOAT_EQ(MeshY(0), 29.0f);
    EXPECT_EQ(mRenderer->GetMesh(0)->GetAABB().max, Vector3(29, 29, 29));
    // Mesh 1 is not covered and keeps its place.
    EXPECT_EQ(SubmeshOf(1)->GetVertexPosition(3), Vector3(3, 1, 0));
    EXPECT_FLOAT_EQ(MeshY(1), 0.0f);
    // Time that passes after the end must not run the callback a second time.
    Frame(1.0f);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(VertexAnimator::sTypeInfo.GetTypeId(), 10u);
}

TEST_F(VertexAnimatorTest, InterpolatesNeighbouringKeyframes)
{
    std::unique_ptr<VertexAnimation> animation = MakeAnimation(30);
    VertexAnimParams params;
    params.vertexAnimation = animation.get();
    params.framesPerSecond = 10;
    mAnimator->Start(params);
    // 0.05 s at 10 per second is frame 0.5, halfway between keyframes 0 and 1, so both values are
    // 0.5.
    Frame(0.05f);
    EXPECT_NEAR(SubmeshOf(0)->GetVertexPosition(0).x, 0.5f, 1e-4f);
    EXPECT_NEAR(MeshY(0), 0.5f, 1e-4f);
}

TEST_F(VertexAnimatorTest, StartStopsThePlayingAnimationFirst)
{
    std::unique_ptr<VertexAnimation> first = MakeAnimation(30);
    std::unique_ptr<VertexAnimation> second = MakeAnimation(30, "OTHER.ACT");
    Vector3 seenByCallback;
    VertexAnimParams params;
    params.vertexAnimation = first.get();
    params.startTime = 1.0f;
    // At 1.0 s keyframe 1 still holds, so the old pose has x = 1. The new animation starts at x =
    // 0, which lets the recorded value show which pose the callback saw.
    params.stopCallback = [&] { seenByCallback = SubmeshOf(0)->GetVertexPosition(0); };
    mAnimator->Start(params);
    VertexAnimParams next;
    next.vertexAnimation = second.get();
    mAnimator->Start(next);
    // The old callback ran before the new animation posed the model.
    EXPECT_EQ(seenByCallback, Vector3(1, 0, 0));
    EXPECT_EQ(SubmeshOf(0)->GetVertexPosition(0), Vector3(0, 0, 0));
    EXPECT_EQ(mAnimator->GetAnimParams().vertexAnimation, second.get());
}

TEST_F(VertexAnimatorTest, StopOnlyTheNamedAnimation)
{
    std::unique_ptr<VertexAnimation> animation = MakeAnimation(30);
    std::unique_ptr<VertexAnimation> other = MakeAnimation(30, "OTHER.ACT");
    int stops = 0;
    VertexAnimParams params;
    params.vertexAnimation = animation.get();
    params.stopCallback = [&stops] { ++stops; };
    mAnimator->Start(params);
    mAnimator->Stop(other.get());
    EXPECT_TRUE(mAnimator->IsPlaying());
    // Null matches whatever is playing. The repeated call below finds nothing to stop and so runs
    // no callback.
    mAnimator->Stop(nullptr);
    EXPECT_FALSE(mAnimator->IsPlaying());
    EXPECT_EQ(stops, 1);
    mAnimator->Stop(nullptr);
    EXPECT_EQ(stops, 1);

    // A stop callback may start another animation on the same animator.
    params.stopCallback = [&] {
        // This request is fresh and has no callback, so the chain ends here. It is made from
        // inside Stop, which therefore must not clear the current request after running the
        // callback, or the new animation would be lost.
        VertexAnimParams chained;
        chained.vertexAnimation = other.get();
        mAnimator->Start(chained);
    };
    mAnimator->Start(params);
    mAnimator->Stop(animation.get());
    EXPECT_EQ(mAnimator->GetAnimParams().vertexAnimation, other.get());
}

TEST_F(VertexAnimatorTest, SamplePosesWithoutChangingWhatPlays)
{
    std::unique_ptr<VertexAnimation> animation = MakeAnimation(30);
    VertexAnimParams params;
    params.vertexAnimation = animation.get();
    mAnimator->Start(params);
    mAnimator->Sample(animation.get(), 29);
    EXPECT_FLOAT_EQ(MeshY(0), 29.0f);
    EXPECT_TRUE(mAnimator->IsPlaying());
    // Even a step of zero poses the model again from the play time, still 0, and replaces the
    // sampled frame 29.
    Frame(0.0f);
    EXPECT_FLOAT_EQ(MeshY(0), 0.0f);
    mAnimator->Sample(nullptr, 3);
    EXPECT_FLOAT_EQ(MeshY(0), 0.0f);
}

TEST_F(VertexAnimatorTest, FollowsItsParentAfterTheAnimationEnds)
{
    std::unique_ptr<VertexAnimation> animation = MakeAnimation(2);
    Actor* parent = new Actor("parent");
    parent->GetTransform()->SetPosition(Vector3(4, 5, 6));
    VertexAnimParams params;
    params.vertexAnimation = animation.get();
    params.parent = parent;
    mAnimator->Start(params);
    // One second is far past the end of a two-frame animation. The actor must still take the
    // parent's position, in this frame and in later ones.
    Frame(1.0f);
    EXPECT_FALSE(mAnimator->IsPlaying());
    EXPECT_EQ(mActor->GetTransform()->GetLocalPosition(), Vector3(4, 5, 6));
    parent->GetTransform()->SetPosition(Vector3(7, 8, 9));
    Frame(0.1f);
    EXPECT_EQ(mActor->GetTransform()->GetLocalPosition(), Vector3(7, 8, 9));
    // A new request without a parent ends the following.
    mAnimator->Start(VertexAnimParams());
    // The actor stays where it last followed to, (7, 8, 9), and does not return to an earlier
    // position.
    parent->GetTransform()->SetPosition(Vector3(1, 1, 1));
    Frame(0.1f);
    EXPECT_EQ(mActor->GetTransform()->GetLocalPosition(), Vector3(7, 8, 9));
}

TEST_F(VertexAnimatorTest, CatchesUpTheTimeItWasDisabled)
{
    // Two frames at 100 per second: 0.02 s long.
    std::unique_ptr<VertexAnimation> animation = MakeAnimation(2);
    int stops = 0;
    VertexAnimParams params;
    params.vertexAnimation = animation.get();
    params.framesPerSecond = 100;
    params.stopCallback = [&stops] { ++stops; };
    mAnimator->Start(params);
    mAnimator->SetEnabled(false);
    // A real wait, because the time spent disabled is not passed in through Frame. 40 ms is twice
    // the length of the animation, so it is over by the time the animator is enabled; the end pose
    // and the callback then come from SetEnabled itself.
    SDL_Delay(40);
    EXPECT_EQ(stops, 0);
    mAnimator->SetEnabled(true);
    EXPECT_EQ(stops, 1);
    EXPECT_FLOAT_EQ(MeshY(0), 1.0f);
}

TEST_F(VertexAnimatorTest, ShortKeyframesKeepTheOtherVertices)
{
    ActWriter writer;
    writer.modelName = "MODEL";
    writer.frames.resize(1);
    // One position for a submesh of four vertices: vertex 0 is replaced, and vertex 3 keeps the
    // place it had in the model.
    writer.frames[0].push_back(Record(0, { ActWriter::Vertices(0, { Vec3 { 9, 9, 9 } }) }));
    VertexAnimation animation("SHORT.ACT", AssetScope::Manual);
    std::vector<uint8_t> bytes = writer.Write();
    animation.Load(bytes.data(), static_cast<uint32_t>(bytes.size()));
    mAnimator->Sample(&animation, 0);
    EXPECT_EQ(SubmeshOf(0)->GetVertexPosition(0), Vector3(9, 9, 9));
    EXPECT_EQ(SubmeshOf(0)->GetVertexPosition(3), Vector3(3, 1, 0));

    // Without a mesh renderer there is nothing to pose.
    Actor* bare = new Actor("bare");
    VertexAnimator* alone = bare->AddComponent<VertexAnimator>();
    alone->Sample(&animation, 0);
    VertexAnimParams params;
    params.vertexAnimation = &animation;
    alone->Start(params);
    // The play state does not depend on a renderer, so the request still counts as playing.
    EXPECT_TRUE(alone->IsPlaying());
}
