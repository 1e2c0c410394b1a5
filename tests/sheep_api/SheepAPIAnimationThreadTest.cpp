/*
 * Runs short scripts that start, loop and stop animations, then checks the printed text, the log
 * the script wrote and the number of scripts that finished. SetUp packs small animations into a
 * barn, loads it and writes one script, whose functions the tests call by name through Run. Run
 * returns while a script is still waiting, so a test has to step the animator with Frame before
 * the wait can end. The log and the finished counter are shared by successive runs: some tests
 * clear them between runs, others let them add up and check the total.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Actor.h"
#include "AnimationWriter.h"
#include "AssetManager.h"
#include "BarnWriter.h"
#include "Animator.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SheepAPITestSupport.h"
#include "ThreadUtil.h"

// Scripts playing and stopping animations on a scene loaded as the game loads it.
namespace
{
    class SheepAPIAnimationThreadTest : public SheepAPISceneTest
    {
    protected:
        void SetUp() override
        {
            SheepAPISceneTest::SetUp();
            AnimationWriter writer;
            // Three frames keep the clip short enough to end within the 20 steps of 0.1 seconds
            // that the waiting tests allow. A loop still playing after 30 such steps has therefore
            // run past its end.
            writer.frameCount = 3;
            BarnWriter barn;
            // The same animation data serves all three kinds. The mom is stored with a leading E
            // that the script leaves out when it asks for "Hello", while the yak is stored under
            // its plain name.
            barn.Add("WAVE.ANM", writer.Write());
            barn.Add("EHELLO.MOM", writer.Write());
            barn.Add("HELLO.YAK", writer.Write());
            game.WriteBarn("Data/MOTION.BRN", barn);
            ASSERT_TRUE(gAssetManager.LoadBarn("MOTION.BRN", 1));
            // Where a function waits, the word it records comes after the wait, so a log entry
            // proves that the wait ended. Nope, Silence and Mumble are not in the barn above.
            WriteScript("ANIMS", R"(code {
                Wave$() { wait StartAnimation("Wave"); ApiTestRecordString("waved"); }
                Missing$() { wait StartAnimation("Nope"); ApiTestRecordString("on"); }
                Loop$() { LoopAnimation("Wave"); ApiTestRecordString("on"); }
                Stop$() { StopAnimation("Wave"); }
                StopAll$() { StopAllAnimations(); }
                Move$() { wait StartMoveAnimation("Wave"); ApiTestRecordString("moved"); }
                Mom$() { wait StartMom("Hello"); ApiTestRecordString("spoke"); }
                NoMom$() { wait StartMom("Silence"); ApiTestRecordString("on"); }
                Yak$() { wait StartYak("Hello"); ApiTestRecordString("yakked"); }
                NoYak$() { wait StartYak("Mumble"); ApiTestRecordString("on"); }
            }
)");
            // A fatal failure in SetUp keeps the test body from running, so the tests use the
            // animator without checking it again.
            ASSERT_NE(mScene->GetAnimator(), nullptr);
        }

        // One frame of the given animator.
        static void Frame(Animator* animator, float dt = 0.1f)
        {
            // A dt of 0 moves no time but still runs a full pass, which is how the stop tests let
            // the callbacks of stopped animations fire.
            animator->GetOwner()->Update(dt);
            animator->GetOwner()->LateUpdate(dt);
        }

        // Counts only the states not marked done, because an ended animation may still be in the
        // list.
        size_t Playing(Animator* animator)
        {
            size_t count = 0;
            for(const AnimationState& state : animator->GetStates()) { count += state.done ? 0 : 1; }
            return count;
        }

    };
}

// Each start plays on the scene's animator and holds a waiting script until it ends.
TEST_F(SheepAPIAnimationThreadTest, StartsHoldAWaitingScriptUntilTheAnimationEnds)
{
    struct Case { const char* function; std::string printed; std::string after; bool move; };
    const std::vector<Case> cases = {
        { "Wave$", "", "waved", false },
        { "Move$", "", "moved", true },
        { "Mom$", "", "spoke", false },
    };
    Animator* animator = mScene->GetAnimator();
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        gApiTestLog.clear();
        finished = 0;
        EXPECT_EQ(Run("ANIMS", c.function), c.printed);
        // This has to be fatal, since the next line calls back() on the list and that needs at
        // least one state.
        ASSERT_EQ(Playing(animator), 1u);
        EXPECT_EQ(animator->GetStates().back().params.allowMove, c.move);
        EXPECT_TRUE(gApiTestLog.empty());
        // The bound of 20 steps makes a wait that never ends fail the check below instead of
        // hanging the test.
        for(int i = 0; i < 20 && finished == 0; ++i) { Frame(animator); }
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:" + c.after });
    }
}

// With no animation found there is nothing to wait for, so Run alone takes the script to its end
// and no Frame is needed. StartAnimation reports the name with .anm added, while StartMom stays
// silent.
TEST_F(SheepAPIAnimationThreadTest, MissingAnimationsLetTheScriptGoOn)
{
    struct Case { const char* function; std::string printed; };
    const std::vector<Case> cases = {
        { "Missing$", "rq3 animation 'Nope.anm' not found.\n" },
        { "NoMom$", "" },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        gApiTestLog.clear();
        finished = 0;
        EXPECT_EQ(Run("ANIMS", c.function), c.printed);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
        EXPECT_EQ(Playing(mScene->GetAnimator()), 0u);
    }
}

// A loop runs until a stop; a stop from another script releases a waiting one.
TEST_F(SheepAPIAnimationThreadTest, StopsEndLoopsAndReleaseWaitingScripts)
{
    Animator* animator = mScene->GetAnimator();
    Run("ANIMS", "Loop$");
    for(int i = 0; i < 30; ++i) { Frame(animator); }
    EXPECT_EQ(Playing(animator), 1u);
    Run("ANIMS", "Stop$");
    EXPECT_EQ(Playing(animator), 0u);

    // Loop$ and Stop$ have already counted as finished, so the counter starts again here. The log
    // is not cleared, which is why the last check still begins with "on" from Loop$.
    finished = 0;
    Run("ANIMS", "Wave$");
    // Starting the same animation twice gives two separate states, and the single stop by name
    // below ends both.
    Run("ANIMS", "Wave$");
    EXPECT_EQ(Playing(animator), 2u);
    EXPECT_EQ(finished, 0);
    Run("ANIMS", "Stop$");
    EXPECT_EQ(finished, 1); // the stopping script itself
    // The stop marks the states done at once, but the waiting scripts go on only in the next
    // update. This empty step takes the counter from 1 to 3.
    Frame(animator, 0.0f);
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:on", "string:waved", "string:waved" }));
}

TEST_F(SheepAPIAnimationThreadTest, StopAllEndsTheGlobalAnimatorsAnimationsToo)
{
    Animator* global = Scene::GetGlobalAnimator();
    int globalDone = 0;
    Animation* wave = gAssetManager.LoadAnimation("WAVE", AssetScope::Scene);
    ASSERT_NE(wave, nullptr);
    // Started directly because the script's own starts go to the scene's animator. The callback
    // writes to a local variable, so it has to fire before the test returns.
    global->Start(wave, [&]() { ++globalDone; });
    Run("ANIMS", "Wave$");
    EXPECT_EQ(Playing(global), 1u);
    EXPECT_EQ(Playing(mScene->GetAnimator()), 1u);

    Run("ANIMS", "StopAll$");
    EXPECT_EQ(Playing(global), 0u);
    EXPECT_EQ(Playing(mScene->GetAnimator()), 0u);
    // The two animators have different owners, so each needs its own step to deliver its
    // callbacks.
    Frame(global, 0.0f);
    Frame(mScene->GetAnimator(), 0.0f);
    EXPECT_EQ(globalDone, 1);
    EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:waved" });
}

// A yak plays on the scene's animator, or on the global one while no scene runs.
TEST_F(SheepAPIAnimationThreadTest, YaksPlayOnTheActiveAnimator)
{
    // The case with a scene has to come first, since the scene is shut down for the second and not
    // loaded again.
    for(bool withScene : { true, false })
    {
        SCOPED_TRACE(withScene);
        if(!withScene)
        {
            ShutDownScene();
        }
        Animator* animator = withScene ? mScene->GetAnimator() : Scene::GetGlobalAnimator();
        gApiTestLog.clear();
        finished = 0;
        EXPECT_EQ(Run("ANIMS", "Yak$"), "");
        ASSERT_EQ(Playing(animator), 1u);
        EXPECT_EQ(animator->GetStates().back().params.audioType, 1);
        for(int i = 0; i < 20 && finished == 0; ++i) { Frame(animator); }
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:yakked" });

        gApiTestLog.clear();
        EXPECT_EQ(Run("ANIMS", "NoYak$"), "");
        // The counter was not reset after the yak, so 2 means the yak script plus this one.
        EXPECT_EQ(finished, 2);
        EXPECT_EQ(gApiTestLog, std::vector<std::string>{ "string:on" });
    }
}

// Without a scene the starts do nothing, even for a missing animation, and nobody waits.
TEST_F(SheepAPIAnimationThreadTest, WithoutASceneStartsDoNothing)
{
    ShutDownScene();
    for(const char* function : { "Wave$", "Move$", "Mom$", "Missing$", "Loop$" })
    {
        SCOPED_TRACE(function);
        finished = 0;
        // Missing$ prints an error when a scene is loaded but nothing here. The log is left to
        // grow, so one comparison at the end covers the five scripts in order.
        EXPECT_EQ(Run("ANIMS", function), "");
        EXPECT_EQ(finished, 1);
    }
    EXPECT_EQ(Playing(Scene::GetGlobalAnimator()), 0u);
    EXPECT_EQ(gApiTestLog, (std::vector<std::string>{ "string:waved", "string:moved", "string:spoke", "string:on", "string:on" }));
}
