/*
 * Checks how the Animator steps running animations through time, loops, stops, samples and reports
 * their end. Tests build animations in memory from recording nodes that append to one log, start
 * them, push time forward with Frame and compare the log with TakeLog. Start plays the first frame
 * at once; later frames, the removal of ended states and their finish callbacks happen during
 * Frame. Many steps therefore add a tiny margin to 1/15 second, so that rounding cannot leave a
 * frame short, and use Frame(0.0f) to let a stop take effect.
 */
#include "AnimationTestSupport.h"

#include <algorithm>

namespace
{
    // A node that samples only for one model.
    class ModelNode : public RecordingNode
    {
    public:
        // The catch-up flag stays at its default of false.
        ModelNode(std::vector<std::string>* log, const std::string& name, const std::string& model)
            : RecordingNode(log, name), mModel(model) { }
        // The comparison is exact, so the sampling test must pass LAMP in the same case.
        bool AppliesToModel(const std::string& modelName) override { return modelName == mModel; }

    private:
        std::string mModel;
    };
}

class AnimatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gSceneManager.Shutdown();
        mActor = new Actor("Animator");
        mAnimator = mActor->AddComponent<Animator>();
    }
    void TearDown() override { gSceneManager.Shutdown(); }

    // An animation of that many frames at 15 per second, with one recording node per
    // listed frame (named after the frame); nodes of catch-up frames play during catch-up.
    std::unique_ptr<Animation> Make(int frames, const std::vector<int>& nodeFrames, const std::vector<int>& catchupFrames = {},
                                    const std::string& prefix = "")
    {
        auto animation = std::make_unique<Animation>(prefix + "TEST.ANM", AssetScope::Scene);
        // The frame rate is left alone, so the default of 15 applies and the tests can count in
        // steps of 1/15 second.
        animation->mFrameCount = frames;
        for(int frame : nodeFrames)
        {
            AddNode(*animation, new RecordingNode(&mLog, prefix + "n" + std::to_string(frame), false), frame);
        }
        for(int frame : catchupFrames)
        {
            // Catch-up nodes are added after the plain ones, so on a shared frame they are logged
            // later, as n5 before c5 in the catch-up test.
            AddNode(*animation, new RecordingNode(&mLog, prefix + "c" + std::to_string(frame), true), frame);
        }
        return animation;
    }

    // Appends without checking the frame against the count. Nothing moves a node past the end to
    // the last frame here, as happens when text is parsed.
    static void AddNode(Animation& animation, AnimNode* node, int frame)
    {
        node->frameNumber = frame;
        animation.mFrames[frame].push_back(node);
    }

    void Frame(float dt)
    {
        mActor->Update(dt);
        mActor->LateUpdate(dt);
    }

    // The swap empties mLog, so the next call sees just what was logged since. The vector object
    // itself stays in place, which matters because the nodes hold a pointer to it.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(mLog);
        return log;
    }

    std::vector<std::string> mLog;
    Actor* mActor = nullptr;
    Animator* mAnimator = nullptr;
};

TEST_F(AnimatorTest, NullAnimationCallsBackAtOnce)
{
    int finish = 0;
    int own = 0;
    AnimParams params;
    params.finishCallback = [&own] { ++own; };
    // A callback passed as a separate argument wins over the one in params: finish rises to 1
    // while own stays 0.
    mAnimator->Start(params, [&finish] { ++finish; });
    EXPECT_EQ(finish, 1);
    EXPECT_EQ(own, 0);
    mAnimator->Start(params);
    EXPECT_EQ(own, 1);
    mAnimator->Start(AnimParams());
    EXPECT_TRUE(mAnimator->GetStates().empty());
    EXPECT_EQ(AnimParams().audioType, 0);
    EXPECT_STREQ(Animator::sTypeInfo.GetName(), "Animator");
    EXPECT_EQ(Animator::sTypeInfo.GetTypeId(), 8u);
}

TEST_F(AnimatorTest, PlaysEachFrameAtTheAnimationsRateAndFinishesAfterTheLast)
{
    std::unique_ptr<Animation> animation = Make(4, { 0, 1, 2, 3 });
    int finished = 0;
    mAnimator->Start(animation.get(), [&finished] { ++finished; });
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n0.Play@0" }));
    const float step = 1.0f / 15.0f;
    // Half a step is too short for frame 1. With the next 0.6 the total is 1.1 steps and frame 1
    // plays; two more make 3.1, which covers frames 2 and 3 in one update.
    Frame(step * 0.5f);
    EXPECT_TRUE(TakeLog().empty());
    Frame(step * 0.6f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n1.Play@1" }));
    // Several frames in one update; the last one runs and the state is done the same frame.
    Frame(step * 2.0f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n2.Play@2", "n3.Play@3" }));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(mAnimator->GetStates().empty());
    Frame(1.0f);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(finished, 1);
}

TEST_F(AnimatorTest, StepsUseSinglePrecisionTime)
{
    std::unique_ptr<Animation> animation = Make(100, {});
    mAnimator->Start(animation.get());
    // 0.25 seconds is 3.75 steps: three frames pass and 0.25 - 3/15 = 0.05 seconds stay in the
    // timer.
    Frame(0.25f);
    EXPECT_EQ(mAnimator->GetStates()[0].currentFrame, 3);
    EXPECT_NEAR(mAnimator->GetStates()[0].timer, 0.05f, 1e-4f);
    std::unique_ptr<Animation> other = Make(100, {});
    mAnimator->Start(other.get());
    // On paper 0.2 is exactly three steps. As a float, 1/15 is rounded slightly up, so after two
    // subtractions the rest is a little less than one step and the frame stays at 2. Computing in
    // double precision could change this result.
    Frame(0.2f);
    EXPECT_EQ(mAnimator->GetStates()[1].currentFrame, 2);
}

TEST_F(AnimatorTest, StartAtALaterFrameCatchesUp)
{
    std::unique_ptr<Animation> animation = Make(20, { 2, 5, 6 }, { 0, 3, 5 });
    std::vector<std::pair<int, int>> frames;
    // Frame 3 has one node, the catch-up node c3, so index 0 is the one to hook.
    static_cast<RecordingNode*>((*animation->GetFrame(3))[0])->onPlay = [&frames](AnimationState* state) {
        frames.emplace_back(state->executingFrame, state->currentFrame);
    };
    AnimParams params;
    params.animation = animation.get();
    params.startFrame = 5;
    mAnimator->Start(params);
    // Before the start frame just catch-up nodes run, so n2 is left out. On frame 5 itself both
    // kinds play.
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "c0.Play@5", "c3.Play@5", "n5.Play@5", "c5.Play@5" }));
    ASSERT_EQ(frames.size(), 1u);
    // During catch-up the two numbers differ: executingFrame is the frame being replayed, while
    // currentFrame already holds the start frame.
    EXPECT_EQ(frames[0].first, 3);
    EXPECT_EQ(frames[0].second, 5);
    Frame(1.0f / 15.0f + 0.001f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n6.Play@6" }));

    // A negative start frame runs nothing now.
    params.startFrame = -3;
    mAnimator->Start(params);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(AnimatorTest, StartAtOrPastTheLastFrameIsDoneAtTheFirstUpdate)
{
    std::unique_ptr<Animation> animation = Make(10, { 9 });
    int finished = 0;
    AnimParams params;
    params.animation = animation.get();
    params.startFrame = 12;
    mAnimator->Start(params, [&finished] { ++finished; });
    // No time has to pass: a state already at or beyond its last frame ends in any update.
    Frame(0.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(mAnimator->GetStates().empty());

    // A one-frame animation runs frame 0 in Start and ends at its first update.
    std::unique_ptr<Animation> single = Make(1, { 0 });
    mAnimator->Start(single.get(), [&finished] { ++finished; });
    // The log was not emptied since the first animation, so this also proves that starting at 12
    // did not play the node on frame 9.
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n0.Play@0" }));
    Frame(0.0f);
    EXPECT_EQ(finished, 2);
}

TEST_F(AnimatorTest, LoopsWrapBeforeTheLastFrame)
{
    std::unique_ptr<Animation> animation = Make(3, { 0, 1, 2 });
    int finished = 0;
    AnimParams params;
    params.animation = animation.get();
    params.loop = true;
    mAnimator->Start(params, [&finished] { ++finished; });
    for(int i = 0; i < 5; ++i)
    {
        Frame(1.0f / 15.0f + 0.0001f);
    }
    // Start logs frame 0 and the five updates add one frame each. Frame 2 never shows up, because
    // a looping animation goes back to 0 instead of entering its last frame.
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n0.Play@0", "n1.Play@1", "n0.Play@0", "n1.Play@1", "n0.Play@0", "n1.Play@1" }));
    EXPECT_EQ(finished, 0);

    // Two frames: frame 0 at every step, until stopped.
    std::unique_ptr<Animation> two = Make(2, { 0, 1 }, {}, "two");
    // The same params are reused, so loop is still true. The three-frame loop keeps running beside
    // this one, which is why the names carry a prefix.
    params.animation = two.get();
    mAnimator->Start(params, [&finished] { ++finished; });
    Frame(1.0f / 15.0f + 0.0001f);
    Frame(1.0f / 15.0f + 0.0001f);
    std::vector<std::string> log = TakeLog();
    // Once from Start and once from each of the two updates. With two frames, frame 1 is the last
    // and is skipped at each wrap.
    EXPECT_EQ(std::count(log.begin(), log.end(), "twon0.Play@0"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "twon1.Play@1"), 0);
    mAnimator->Stop(two.get(), false);
    // Stop just marks the state; its callback waits for the next update.
    EXPECT_EQ(finished, 0);
    Frame(0.0f);
    EXPECT_EQ(finished, 1);
    // What remains is the three-frame loop, which was not stopped.
    EXPECT_EQ(mAnimator->GetStates().size(), 1u);
}

TEST_F(AnimatorTest, LoopsShorterThanTwoFramesEndLikeOthers)
{
    // Going back before the last frame needs at least two frames. With 1 or 0 there is nothing to
    // repeat, so the loop flag has no effect and the callback runs.
    for(int frames : { 1, 0 })
    {
        std::unique_ptr<Animation> animation = Make(frames, { 0 });
        int finished = 0;
        AnimParams params;
        params.animation = animation.get();
        params.loop = true;
        mAnimator->Start(params, [&finished] { ++finished; });
        Frame(1.0f / 15.0f + 0.0001f);
        EXPECT_EQ(finished, 1) << frames;
        EXPECT_TRUE(mAnimator->GetStates().empty()) << frames;
        TakeLog();
    }
}

TEST_F(AnimatorTest, StopEndsEveryStateOfTheAnimation)
{
    std::unique_ptr<Animation> animation = Make(10, {});
    std::unique_ptr<Animation> other = Make(10, {});
    int finished = 0;
    // Each callback adds a different power of ten, so the total shows which ones ran: 11 means
    // both states of the first animation and not the other.
    mAnimator->Start(animation.get(), [&finished] { finished += 1; });
    mAnimator->Start(animation.get(), [&finished] { finished += 10; });
    mAnimator->Start(other.get(), [&finished] { finished += 100; });
    // Null matches no animation and must not be taken as a request to stop them all.
    mAnimator->Stop(nullptr);
    mAnimator->Stop(animation.get());
    Frame(0.0f);
    EXPECT_EQ(finished, 11);
    ASSERT_EQ(mAnimator->GetStates().size(), 1u);

    // Stopped with the callback cleared: it never runs.
    mAnimator->Stop(other.get(), true);
    Frame(0.0f);
    EXPECT_EQ(finished, 11);
    EXPECT_TRUE(mAnimator->GetStates().empty());

    mAnimator->Start(animation.get(), [&finished] { finished += 1000; });
    mAnimator->Start(other.get(), [&finished] { finished += 10000; });
    mAnimator->StopAll();
    Frame(0.0f);
    // The 11 from before plus 1000 and 10000: StopAll keeps the callbacks.
    EXPECT_EQ(finished, 11011);
}

TEST_F(AnimatorTest, CallbacksMayStartAndStopAnimations)
{
    std::unique_ptr<Animation> animation = Make(2, {});
    int runs = 0;
    std::function<void()> again;
    // The lambda refers to the variable again and passes it on, so that variable must outlive the
    // running states.
    again = [&] {
        if(++runs < 3)
        {
            mAnimator->Start(animation.get(), again);
        }
    };
    mAnimator->Start(animation.get(), again);
    Frame(1.0f);
    // The callback starts a new state while the update is under way. A full second would be enough
    // to finish it too, but it is left for the next update, so runs stays at 1.
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(mAnimator->GetStates().size(), 1u);
    EXPECT_FALSE(mAnimator->GetStates()[0].done);

    // A callback that stops an earlier state: that state goes without its callback.
    mAnimator->Stop(animation.get(), true);
    Frame(0.0f);
    std::unique_ptr<Animation> first = Make(100, {});
    std::unique_ptr<Animation> second = Make(1, {});
    int firstFinished = 0;
    mAnimator->Start(first.get(), [&firstFinished] { ++firstFinished; });
    mAnimator->Start(second.get(), [&] { mAnimator->Stop(first.get()); });
    Frame(0.0f);
    // The first state sits before the second in the list. By the time the second one's callback
    // stops it, its own turn has passed, so it is removed in the same update without a call.
    EXPECT_EQ(firstFinished, 0);
    EXPECT_TRUE(mAnimator->GetStates().empty());
}

TEST_F(AnimatorTest, NodesMayStartAnimationsWhilePlaying)
{
    std::unique_ptr<Animation> inner = Make(5, { 0 }, {}, "inner");
    std::unique_ptr<Animation> outer = Make(5, { 0, 1 });
    auto* node = static_cast<RecordingNode*>((*outer->GetFrame(0))[0]);
    node->onPlay = [&](AnimationState*) {
        // Twenty starts make the list of states grow while the outer one is still playing its
        // node. Code that holds a reference into that list across Play could be left with a stale
        // one.
        for(int i = 0; i < 20; ++i)
        {
            mAnimator->Start(inner.get());
        }
    };
    mAnimator->Start(outer.get());
    EXPECT_EQ(mAnimator->GetStates().size(), 21u);
    EXPECT_EQ(mAnimator->GetStates()[0].params.animation, outer.get());
    TakeLog();
    Frame(1.0f / 15.0f + 0.0001f);
    std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    // The outer state kept its place and timing, so its frame 1 runs next; the inner animations
    // have no node there.
    EXPECT_EQ(log[0], "n1.Play@1");
}

TEST_F(AnimatorTest, SamplingRunsTheNodesOfOneFrame)
{
    std::unique_ptr<Animation> animation = Make(10, { 4, 4 });
    AddNode(*animation, new ModelNode(&mLog, "lamp", "LAMP"), 4);
    mAnimator->Sample(animation.get(), 4);
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n4.Sample4", "n4.Sample4", "lamp.Sample4" }));
    // The plain recording nodes do not apply to this model, so they stay silent when a name is
    // given.
    mAnimator->Sample(animation.get(), 4, "LAMP");
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "lamp.Sample4" }));
    mAnimator->Sample(animation.get(), 5);
    mAnimator->Sample(nullptr, 4);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(mAnimator->GetStates().empty());
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill)
{
    std::unique_ptr<Animation> animation = Make(10, { 1 });
    mAnimator->Start(animation.get());
    mAnimator->SetEnabled(false);
    // The time spent disabled is not saved up. A second is 15 steps and would have finished the
    // ten frames; after enabling, one step leads just to frame 1.
    Frame(1.0f);
    EXPECT_TRUE(TakeLog().empty());
    mAnimator->SetEnabled(true);
    Frame(1.0f / 15.0f + 0.0001f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n1.Play@1" }));
}

TEST_F(AnimatorTest, AnimationStoppedByItsOwnNodeRunsNoFurtherFrames)
{
    std::unique_ptr<Animation> animation = Make(10, { 1, 2, 3 });
    static_cast<RecordingNode*>((*animation->GetFrame(1))[0])->onPlay = [&](AnimationState*) {
        mAnimator->Stop(animation.get());
    };
    int finished = 0;
    mAnimator->Start(animation.get(), [&finished] { ++finished; });
    // Enough time for three frames, but the node on frame 1 stops the animation. Frames 2 and 3
    // are dropped, and the callback still runs within this same update.
    Frame(3.0f / 15.0f + 0.001f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>({ "n1.Play@1" }));
    EXPECT_EQ(finished, 1);
}
