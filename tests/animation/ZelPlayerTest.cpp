/*
 * Drives a ZelPlayer through short autoscripts written inside the tests and checks variables,
 * timer, node index and current animation after a known number of frames. Play() runs nodes within
 * the call until one has to wait, so many checks need no frame at all; Tick() then advances the
 * scene manager, which lets waits run down and animations end and call back. A positive timer is a
 * wait in seconds, and a negative one means the player stands until something calls back. The
 * fixture puts the player on a prop, while the walking tests build a character and use that
 * character's own player. Game flags, the action manager and actor locations are global, so they
 * are reset around the tests.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../characters/CharacterTestSupport.h"
#include "ActionManager.h"
#include "GameProgress.h"
#include "LocationManager.h"
#include "Localizer.h"
#include "RQActor.h"
#include "SceneInitFile.h"
#include "Transform.h"
#include "Walker.h"
#include "ZelPlayer.h"
#include "ZelTestSupport.h"

// The player on a scene object in a loaded scene, driven frame by frame with a fixed step
// through the scene manager, as the game's frame loop drives it.
class ZelPlayerTest : public ZelTestBase
{
protected:
    // Apart from LONG, these animations are over after a single Tick() of 0.1 s, and the tests
    // count frames on that basis. LONG is for cases where something has to happen while an
    // animation is still running.
    void WriteAssets() override
    {
        for(const char* name : { "SIT", "STAND", "RISE", "WAVE", "A1", "A2", "A3", "A4" })
        {
            WriteAnimation(name);
        }
        // Three frames at 15 per second: over after the second update of 0.1 s.
        WriteAnimation("LONG", 3);
    }

    void SetUp() override
    {
        // The base set-up comes first because the scene and the assets depend on it. The fixed
        // seed makes the chance rolls repeat from run to run, and the pending skip and the game
        // flags are cleared because both live in globals that outlast a test.
        ZelTestBase::SetUp();
        mScene = LoadScene();
        ASSERT_NE(mScene, nullptr);
        ZelNode::SeedRandom(20240917);
        gActionManager.PerformPendingActionSkip();
        gGameProgress.mGameFlags = FlagSet();
        mOwner = new RQObject();
        mOwner->SetName("LAMP_MODEL");
        mOwner->SetNoun("LAMP");
        mPlayer = mOwner->AddComponent<ZelPlayer>();
    }

    void TearDown() override
    {
        // A test may end in the middle of an interrupt or a walk, so a pending skip is carried out
        // and actions still playing are finished before the base class takes the scene down.
        // Otherwise the next test would start with an action already playing.
        gActionManager.PerformPendingActionSkip();
        while(gActionManager.IsActionPlaying())
        {
            gActionManager.FinishManualAction();
        }
        gGameProgress.mGameFlags = FlagSet();
        ZelTestBase::TearDown();
    }

    // Frames of a fixed length through the scene manager.
    void Tick(int frames = 1, float seconds = 0.1f)
    {
        for(int i = 0; i < frames; ++i)
        {
            gSceneManager.Update(seconds);
        }
    }

    // Parses text into an autoscript the test keeps.
    ZEL* Script(const std::string& text)
    {
        // The player works on the raw pointer returned here, so the script has to stay alive while
        // it plays. Growth of the vector moves the unique_ptrs but not the scripts, which keeps
        // earlier pointers valid.
        mScripts.push_back(ParseZel(text));
        return mScripts.back().get();
    }

    // A character standing at the origin, without a walk mask.
    RQActor* MakeCharacter(const std::string& noun)
    {
        // Model and scene entry go into fixture members because the entry refers to the model by
        // raw pointer and the actor is built from the entry. The actor is handed to the scene so
        // that it can be found by its noun.
        mModels.push_back(TriangleModel(noun + ".MOD"));
        auto entry = std::make_unique<SceneActor>();
        entry->model = mModels.back().get();
        entry->noun = noun;
        mEntries.push_back(std::move(entry));
        RQActor* actor = new RQActor(mEntries.back().get());
        SceneTestAccess::AddActor(mScene, actor, actor);
        return actor;
    }

    // Reads the prop's player only; tests with a character ask that character's player instead.
    int Var(char letter) const { return mPlayer->GetVariable(letter); }

    Scene* mScene = nullptr;
    // Set to null, together with mPlayer, by the test that destroys the owner, so neither is used
    // after that.
    RQObject* mOwner = nullptr;
    ZelPlayer* mPlayer = nullptr;
    std::vector<std::unique_ptr<ZEL>> mScripts;
    std::vector<std::unique_ptr<Model>> mModels;
    std::vector<std::unique_ptr<SceneActor>> mEntries;
};

TEST_F(ZelPlayerTest, StartsPausedWithoutAScript)
{
    // A player without an owner is enough here, since nothing is played.
    ZelPlayer bare;
    EXPECT_TRUE(bare.IsPaused());
    EXPECT_EQ(bare.GetZel(), nullptr);
    EXPECT_EQ(bare.GetNodeIndex(), -1);
    EXPECT_EQ(bare.GetTimer(), 0.0f);
    // The type id is checked as a literal, so a change in the numbering of component types shows
    // up here.
    EXPECT_EQ(ZelPlayer::sTypeInfo.GetTypeId(), 9u);
}

TEST_F(ZelPlayerTest, NodesThatNeverWaitStopAfterFiveHundredInOneStep)
{
    mPlayer->Play(Script("SET A 0\nLABEL l\nINC A\nGOTO l\n"));
    // One SET, then INC and GOTO in turn: 250 increments in 500 nodes.
    EXPECT_EQ(Var('A'), 250);
    // A timer of 0 with no callback to come means the script has ended for good: later frames do
    // not grant another five hundred nodes.
    EXPECT_EQ(mPlayer->GetTimer(), 0.0f);
    Tick(5);
    EXPECT_EQ(Var('A'), 250);
}

TEST_F(ZelPlayerTest, WaitsCountDownOnlyWhileRunningAndTheScriptWraps)
{
    // INC A runs inside Play() and WAIT 1 then sets the timer, so both results are there before
    // the first frame.
    mPlayer->Play(Script("INC A\nWAIT 1\n"));
    EXPECT_FALSE(mPlayer->IsPaused());
    EXPECT_EQ(Var('A'), 1);
    EXPECT_EQ(mPlayer->GetTimer(), 1.0f);

    // Twenty frames of 0.1 s are twice the wait, so a timer that ran while paused would have
    // reached its end.
    mPlayer->Pause();
    Tick(20);
    EXPECT_EQ(mPlayer->GetTimer(), 1.0f);
    mPlayer->Resume();

    // Halves are exact in binary floating point, so the wait ends on the second update and not a
    // frame later. The script then wraps to node 0, counts A to 2 and stops again at node 1, the
    // WAIT.
    Tick(1, 0.5f);
    EXPECT_EQ(Var('A'), 1);
    Tick(1, 0.5f);
    EXPECT_EQ(Var('A'), 2);
    EXPECT_EQ(mPlayer->GetNodeIndex(), 1);
}

TEST_F(ZelPlayerTest, AStepDueWhilePausedRunsOnResume)
{
    // Play() leaves the script waiting for SIT, and Pause() comes before the first frame.
    mPlayer->Play(Script("ANIM SIT\nINC A\nWAIT 10\n"));
    mPlayer->Pause();
    // The animation ends while paused: the step waits for Resume.
    Tick(2);
    EXPECT_EQ(Var('A'), 0);
    // The step that fell due is remembered and runs inside Resume(), so INC A and WAIT 10 take
    // effect without another frame.
    mPlayer->Resume();
    EXPECT_EQ(Var('A'), 1);
    EXPECT_EQ(mPlayer->GetTimer(), 10.0f);
}

TEST_F(ZelPlayerTest, AnimationsPlayByTheirChance)
{
    // With a chance of 0 each roll loses, and a lost roll must not hold up the script. Play()
    // already counts A to 1 and each round of ten updates passes about one more second, so A must
    // reach at least 50.
    mPlayer->Play(Script("ANIM SIT x 0\nINC A\nWAIT 1\n"));
    for(int i = 0; i < 50; ++i)
    {
        Tick(10);
    }
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), nullptr);
    EXPECT_GE(Var('A'), 50);

    // Without a number the chance is 100. The new Play() also clears the variables, which is why A
    // is 0 below although the first script counted past 50.
    mPlayer->Play(Script("ANIM SIT\nINC A\nWAIT 1\n"));
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), Anim("SIT"));
    EXPECT_TRUE(mPlayer->IsAnimationPlaying());
    EXPECT_LT(mPlayer->GetTimer(), 0.0f);
    EXPECT_EQ(Var('A'), 0);
    Tick();
    // Played and finished: the script went on.
    EXPECT_FALSE(mPlayer->IsAnimationPlaying());
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), Anim("SIT"));
    EXPECT_EQ(Var('A'), 1);
    EXPECT_EQ(mPlayer->GetTimer(), 1.0f);
}

TEST_F(ZelPlayerTest, OneOfPicksEachEntryAlikeAndALostRollGoesOn)
{
    // Consecutive ONEOF lines form a single node, so calling Execute() on it draws anew each time
    // without any frames. The -1 it returns is the sign to wait for the animation.
    ZEL* zel = Script("ONEOF A1\nONEOF A2\nONEOF A3\nONEOF A4\n");
    ASSERT_EQ(zel->mNodes.size(), 1u);
    std::map<Animation*, int> picks;
    for(int i = 0; i < 4000; ++i)
    {
        EXPECT_EQ(zel->mNodes[0]->Execute(mPlayer), -1.0f);
        // The pick becomes the current animation during Execute(), so it can be read at once,
        // before the next draw replaces it.
        ++picks[mPlayer->GetCurrentAnimation()];
    }
    ASSERT_EQ(picks.size(), 4u);
    // Of 4000 draws about 1000 should fall on each entry. The spread is about 27, so a margin of
    // 150 is more than five standard deviations and still shows a biased choice.
    for(const auto& entry : picks)
    {
        EXPECT_GT(entry.second, 850) << entry.first->GetName();
        EXPECT_LT(entry.second, 1150) << entry.first->GetName();
    }

    // When the roll of the chosen entry loses, no other entry is tried and nothing plays: the
    // script moves on in the same step to SET A 5.
    mPlayer->Play(Script("ONEOF SIT x 0\nONEOF STAND x 0\nSET A 5\nWAIT 1\n"));
    EXPECT_EQ(Var('A'), 5);
    EXPECT_EQ(mPlayer->GetTimer(), 1.0f);
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), nullptr);
}

TEST_F(ZelPlayerTest, WaitTimesFallInTheirRange)
{
    // The range includes the minimum and excludes the maximum. Each edge band checked below is 0.1
    // s of a 3 s range, so an even spread puts about 67 of the 2000 draws in it.
    WaitZelNode wait;
    wait.minSeconds = 2.0f;
    wait.maxSeconds = 5.0f;
    float lowest = 10.0f;
    float highest = 0.0f;
    for(int i = 0; i < 2000; ++i)
    {
        const float time = wait.Execute(mPlayer);
        ASSERT_GE(time, 2.0f);
        ASSERT_LT(time, 5.0f);
        lowest = std::min(lowest, time);
        highest = std::max(highest, time);
    }
    EXPECT_LT(lowest, 2.1f);
    EXPECT_GT(highest, 4.9f);

    // A lost roll gives 0, which lets the script go on without waiting.
    wait.chance = 0;
    EXPECT_EQ(wait.Execute(mPlayer), 0.0f);
}

TEST_F(ZelPlayerTest, TheSameSeedGivesTheSameRun)
{
    // The seed is set inside the lambda so that both runs start from the same random state.
    auto run = [this]() {
        ZelNode::SeedRandom(7);
        std::vector<float> times;
        WaitZelNode wait;
        wait.minSeconds = 0.0f;
        wait.maxSeconds = 100.0f;
        // A losing roll shows up as 0.0 in the list, which is how the counts below tell losses
        // from waits. Of 20 rolls about 10 lose, and the limits accept 3 to 17.
        wait.chance = 50;
        for(int i = 0; i < 20; ++i)
        {
            times.push_back(wait.Execute(mPlayer));
        }
        return times;
    };
    const std::vector<float> first = run();
    EXPECT_EQ(run(), first);
    // About half the rolls lose at a chance of 50.
    EXPECT_GT(std::count(first.begin(), first.end(), 0.0f), 2);
    EXPECT_LT(std::count(first.begin(), first.end(), 0.0f), 18);
}

TEST_F(ZelPlayerTest, IfJumpsWithinTheSameStep)
{
    // The nodes are SET A (0), IF (1), SET B (2), SET C (3), IF (4), SET D (5), IF (6) and WAIT
    // (7), with the labels at yes = 3, end = 6 and never = 8. The run goes 0, 1, 3, 4, 6, 7: the
    // first two conditions jump over SET B and SET D, and the third fails and falls through to the
    // WAIT.
    mPlayer->Play(Script("SET A 3\nIF A = 3 yes\nSET B 1\nLABEL yes\nSET C 1\nIF C > 0 end\nSET D 1\nLABEL end\nIF C < 1 never\nWAIT 1\nLABEL never\n"));
    EXPECT_EQ(Var('B'), 0);
    EXPECT_EQ(Var('C'), 1);
    EXPECT_EQ(Var('D'), 0);
    EXPECT_EQ(mPlayer->GetTimer(), 1.0f);
    EXPECT_EQ(mPlayer->GetNodeIndex(), 7);
}

TEST_F(ZelPlayerTest, WhenNearFiresOnceEachTimeItBecomesTrue)
{
    RQObject* gabriel = new RQObject();
    gabriel->SetNoun("GABRIEL");
    gabriel->GetTransform()->SetPosition(Vector3(100, 0, 0));
    // The object has to be in the scene, since the condition knows it only by its noun.
    SceneTestAccess::AddObject(mScene, gabriel);

    // The condition is registered once and stays active while the script circles between WAIT 1
    // and GOTO loop. When it fires, the script goes to INC A and then back into the loop.
    mPlayer->Play(Script("WHENNEAR GABRIEL 50 near\nLABEL loop\nWAIT 1\nGOTO loop\nLABEL near\nINC A\nGOTO loop\n"));
    EXPECT_EQ(mPlayer->GetDistanceConditions().size(), 1u);
    Tick(30);
    EXPECT_EQ(Var('A'), 0);

    // Exactly at the distance counts as near; the wait running now finishes first.
    gabriel->GetTransform()->SetPosition(Vector3(0, 30, 40));
    // The new place (0, 30, 40) is exactly 50 from the origin, since 900 + 1600 = 2500. A single
    // frame can notice this, but the jump is held back until the wait is over.
    Tick(1);
    EXPECT_EQ(Var('A'), 0);
    Tick(10);
    EXPECT_EQ(Var('A'), 1);
    // Three more seconds within range add nothing: only the change from far to near fires.
    Tick(30);
    EXPECT_EQ(Var('A'), 1);

    // A distance of 51 makes the condition false again, and the frames at that distance let the
    // player see it. Without them the move to 10 would be no change.
    gabriel->GetTransform()->SetPosition(Vector3(0, 0, 51));
    Tick(2);
    gabriel->GetTransform()->SetPosition(Vector3(0, 0, 10));
    // Twelve frames are 1.2 s, enough for whatever is left of the 1 s wait.
    Tick(12);
    EXPECT_EQ(Var('A'), 2);
}

TEST_F(ZelPlayerTest, WhenNearThatAlreadyHoldsJumpsAtOnceAndTheLastToFireWins)
{
    RQObject* gabriel = new RQObject();
    gabriel->SetNoun("GABRIEL");
    SceneTestAccess::AddObject(mScene, gabriel);
    RQObject* mosely = new RQObject();
    mosely->SetNoun("MOSELY");
    mosely->GetTransform()->SetPosition(Vector3(500, 0, 0));
    SceneTestAccess::AddObject(mScene, mosely);

    // GABRIEL has not been moved, so the condition is true when its node runs and the script skips
    // WAIT 1 in the same step. The noun is in lower case here and still matches.
    mPlayer->Play(Script("WHENNEAR gabriel 5 a\nWAIT 1\nLABEL a\nINC A\nWAIT 1\n"));
    EXPECT_EQ(Var('A'), 1);
    EXPECT_EQ(mPlayer->GetTimer(), 1.0f);

    // Near the owner, and near the other object: both become true in one check.
    mPlayer->Play(Script("WHENNEAR MOSELY 50 a\nWHENNEAR MOSELY 50 b GABRIEL\nWHENNOLONGERNEAR MOSELY 50 c\nWAIT 1\n"
                         "LABEL a\nINC A\nWAIT 100\nLABEL b\nINC B\nWAIT 100\nLABEL c\nINC C\nWAIT 100\n"));
    // Far away: only the third holds.
    EXPECT_EQ(Var('C'), 1);
    EXPECT_EQ(mPlayer->GetTimer(), 100.0f);
    // Node 3 is the WAIT 1 after the three conditions, so the script carries on from there without
    // running them again. The single update of 100 s uses up the long wait of the third branch.
    mPlayer->SetNodeIndex(3);
    mosely->GetTransform()->SetPosition(Vector3(10, 0, 0));
    Tick(1, 100.0f);
    // The wait running now finishes first.
    EXPECT_EQ(Var('B'), 0);
    // MOSELY is now 10 from both the owner and GABRIEL, so the first two conditions fire together.
    // The later one decides the jump, so B is counted and A is not. Eleven frames cover the 1 s
    // wait.
    Tick(11);
    EXPECT_EQ(Var('A'), 0);
    EXPECT_EQ(Var('B'), 1);

    // Running the node again keeps one entry for it.
    mPlayer->Play(Script("WHENNEAR NOBODY 5 x\nWAIT 1\nLOOP\nLABEL x\n"));
    // In 2.5 s LOOP brings the script back to the WHENNEAR node twice, so entries that piled up
    // would show in the size.
    Tick(25);
    EXPECT_EQ(mPlayer->GetDistanceConditions().size(), 1u);
}

TEST_F(ZelPlayerTest, StopPlaysTheCleanupChainThenCallsBack)
{
    // SIT leads to STAND and STAND to RISE; RISE has no pair, so the chain ends there.
    mPlayer->Play(Script("USE CLEANUP SIT STAND\nUSE CLEANUP STAND RISE\nANIM SIT\nWAIT 100\n"));
    Tick();
    EXPECT_EQ(mPlayer->GetTimer(), 100.0f);

    int done = 0;
    mPlayer->Stop([&done] { ++done; });
    // The script is gone as soon as Stop() returns, while the cleanup animations still have frames
    // to play and the callback has yet to come.
    EXPECT_EQ(mPlayer->GetZel(), nullptr);
    std::vector<std::string> played { mPlayer->GetCurrentAnimation()->GetName() };
    // The limit of five frames turns a callback that never comes into a failed check and not an
    // endless loop.
    for(int i = 0; i < 5 && done == 0; ++i)
    {
        Tick();
        if(mPlayer->GetCurrentAnimation()->GetName() != played.back())
        {
            played.push_back(mPlayer->GetCurrentAnimation()->GetName());
        }
    }
    EXPECT_EQ(played, (std::vector<std::string>{ "STAND.ANM", "RISE.ANM" }));
    EXPECT_EQ(done, 1);
}

TEST_F(ZelPlayerTest, CleanupPairsThatFormACycleEndAndCallBack)
{
    // The pairs lead from SIT through STAND and RISE back to SIT. The chain stops before an
    // animation it has already been through, so RISE is the last to play and the callback comes
    // once.
    mPlayer->Play(Script("USE CLEANUP SIT STAND\nUSE CLEANUP STAND RISE\nUSE CLEANUP RISE SIT\nANIM SIT\nWAIT 100\n"));
    Tick();
    int done = 0;
    mPlayer->Stop([&done] { ++done; });
    Tick(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), Anim("RISE"));

    // A pair of an animation with itself plays nothing.
    mPlayer->Play(Script("USE CLEANUP SIT SIT\nANIM SIT\nWAIT 100\n"));
    Tick();
    done = 0;
    mPlayer->Stop([&done] { ++done; });
    // With nothing to play, the callback runs inside Stop(), before any frame.
    EXPECT_EQ(done, 1);
}

TEST_F(ZelPlayerTest, PlayingTheSameScriptChangesNothingAndNullCleansUp)
{
    ZEL* zel = Script("USE CLEANUP SIT STAND\nANIM SIT\nINC A\nWAIT 100\n");
    mPlayer->Play(zel);
    Tick();
    EXPECT_EQ(Var('A'), 1);
    // A restart would clear A and play SIT again, leaving A at 0 and the timer negative; the
    // unchanged values show that the call was ignored.
    mPlayer->Play(zel);
    EXPECT_EQ(Var('A'), 1);
    EXPECT_EQ(mPlayer->GetTimer(), 100.0f);

    const std::vector<AnimationState>& states = mScene->GetAnimator()->GetStates();
    // Playing null ends the script but still starts the cleanup of SIT, which is why the
    // animator's newest entry is STAND.
    mPlayer->Play(nullptr);
    EXPECT_EQ(mPlayer->GetZel(), nullptr);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().params.animation, Anim("STAND"));
    EXPECT_TRUE(states.back().params.fromAutoscript);
    EXPECT_EQ(Var('A'), 0);
    // The end of STAND must not bring the old script back.
    Tick(5);
    EXPECT_EQ(mPlayer->GetZel(), nullptr);
    EXPECT_EQ(mPlayer->GetTimer(), 0.0f);
}

TEST_F(ZelPlayerTest, InterruptAnimationsMakeTheRunningNodesCallbackStale)
{
    // The interrupt comes while LONG is still playing and its node waits for it. LONG has a
    // cleanup pair, so there is something to play and the interrupt takes time.
    mPlayer->Play(Script("USE CLEANUP LONG STAND\nANIM LONG\nINC A\nWAIT 100\n"));
    int done = 0;
    mPlayer->Interrupt(false, [&done] { ++done; });
    // While interrupt animations play, the interrupt counts as a game action and the player is
    // paused; both end when the callback is made.
    EXPECT_TRUE(gActionManager.IsActionPlaying());
    EXPECT_TRUE(mPlayer->IsPaused());
    Tick(6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), Anim("STAND"));
    EXPECT_FALSE(mPlayer->IsPaused());
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    // LONG finished during the interrupt, but its node no longer advances the script.
    Tick(10);
    EXPECT_EQ(Var('A'), 0);
}

TEST_F(ZelPlayerTest, AnInterruptWithoutAnimationsCallsBackAtOnceAndTheScriptGoesOn)
{
    gGameProgress.mGameFlags.Set("Busy");
    gGameProgress.mGameFlags.Set("Chatting");
    // The flags are in lower case here and were set with capitals, so the lookup ignores case.
    // Neither interrupt kind has a position or an animation, and LONG has no cleanup.
    mPlayer->Play(Script("USE CLEARFLAG busy\nUSETALK CLEARFLAG chatting\nANIM LONG\nINC A\nWAIT 100\n"));
    int done = 0;
    mPlayer->Interrupt(false, [&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mPlayer->IsPaused());
    EXPECT_FALSE(gActionManager.IsActionPlaying());
    EXPECT_FALSE(gGameProgress.GetFlag("Busy"));
    EXPECT_TRUE(gGameProgress.GetFlag("Chatting"));
    // Nothing was played, so the callback of the ANIM node stays valid: LONG ends within these
    // frames and INC A runs.
    Tick(3);
    EXPECT_EQ(Var('A'), 1);

    // The talk interrupt clears the flag from the USETALK settings, which the earlier use
    // interrupt left alone.
    mPlayer->Interrupt(true, [&done] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(gGameProgress.GetFlag("Chatting"));
}

TEST_F(ZelPlayerTest, ATalkInterruptWalksToTheTalkPositionAndPlaysTheUseAnimation)
{
    RQActor* character = MakeCharacter("GABRIEL");
    ZelPlayer* player = character->GetZelPlayer();
    player->Play(Script("USE IPOS NOWHERE WAVE\nUSETALK IPOS NOWHERE\nWAIT 100\n"));
    // The scene has no such positions; the settings take positions from outside.
    EXPECT_EQ(player->GetSettings(false).interruptPosition, nullptr);
    EXPECT_EQ(player->GetSettings(false).interruptAnimation, Anim("WAVE"));
    EXPECT_EQ(player->GetSettings(true).interruptAnimation, nullptr);
    // The settings hold plain pointers to these locals, which live until the end of the test and
    // so outlast the interrupt. The two spots lie far apart, so the final place tells which one
    // was used.
    ScenePosition useSpot { "USE", Vector3(-40, 0, 0), Heading::None, "" };
    ScenePosition talkSpot { "TALK", Vector3(30, 0, 20), Heading::FromDegrees(90), "" };
    player->GetSettings(false).interruptPosition = &useSpot;
    player->GetSettings(true).interruptPosition = &talkSpot;

    // A skip makes the walk end at once.
    gActionManager.RequestSkip();
    int done = 0;
    player->Interrupt(true, [&done] { ++done; });
    // The walk to (30, 0, 20) is already over here. The talk settings have no animation, so WAVE
    // comes from the use settings, and the callback waits for it to end.
    gActionManager.PerformPendingActionSkip();
    const Vector3 at = character->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(at.x, 30.0f, 1e-3f);
    EXPECT_NEAR(at.z, 20.0f, 1e-3f);
    EXPECT_EQ(player->GetCurrentAnimation(), Anim("WAVE"));
    EXPECT_EQ(done, 0);
    Tick();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(gActionManager.IsActionPlaying());
}

TEST_F(ZelPlayerTest, AWalkThatEndsInsideItsNodeDoesNotStallTheScript)
{
    RQActor* character = MakeCharacter("GABRIEL");
    ZelPlayer* player = character->GetZelPlayer();
    // Requested before Play() so that the walk ends while its own node is still executing. That
    // early callback has to count, or the script would wait for one that never comes again.
    gActionManager.RequestSkip();
    player->Play(Script("WALKTO 10 0 -5\nSET A 1\nWAIT 3\n"));
    gActionManager.PerformPendingActionSkip();
    EXPECT_EQ(player->GetVariable('A'), 1);
    EXPECT_EQ(player->GetTimer(), 3.0f);
    EXPECT_NEAR(character->GetTransform()->GetLocalPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(character->GetTransform()->GetLocalPosition().z, -5.0f, 1e-3f);
}

TEST_F(ZelPlayerTest, WalksWaitForTheWalkerAndNeedACharacter)
{
    RQActor* character = MakeCharacter("GABRIEL");
    ZelPlayer* player = character->GetZelPlayer();
    // Without a skip the walk takes time, so the script stands at its first node and SET A has not
    // run.
    player->Play(Script("WALKTO 200 0 0\nSET A 1\nWAIT 3\n"));
    EXPECT_LT(player->GetTimer(), 0.0f);
    EXPECT_EQ(player->GetVariable('A'), 0);
    EXPECT_TRUE(character->mWalker->IsWalking());
    EXPECT_NEAR(character->mWalker->GetWalkDestination().x, 200.0f, 1e-3f);

    // A named position the scene lacks: the origin, after the scene's error.
    {
        // The capture keeps the expected error out of the test output and lasts only for this
        // block.
        StdoutCapture quiet;
        player->Play(Script("WALKTO DOOR\nWAIT 3\n"));
    }
    EXPECT_LT(player->GetTimer(), 0.0f);
    {
        StdoutCapture quiet;
        // Neither name exists in this scene, and the second line has no names at all. Both nodes
        // let the script go on at once, so A is 2 with no frame in between.
        player->Play(Script("CHOOSEWALK DOOR WINDOW\nCHOOSEWALK\nSET A 2\nWAIT 3\n"));
    }
    EXPECT_EQ(player->GetVariable('A'), 2);
    EXPECT_EQ(player->GetTimer(), 3.0f);

    // On a prop, walks do nothing.
    mPlayer->Play(Script("WALKTO 1 2 3\nCHOOSEWALK A B\nSET A 1\nWAIT 3\n"));
    EXPECT_EQ(Var('A'), 1);
    EXPECT_EQ(mPlayer->GetTimer(), 3.0f);
}

TEST_F(ZelPlayerTest, ANegativeWaitLeavesTheScriptStanding)
{
    // The negative value goes into the timer as it is. That is the same state as waiting for a
    // callback, but none is due here, so the script stays at the node.
    mPlayer->Play(Script("WAIT -1\nSET A 1\n"));
    EXPECT_EQ(mPlayer->GetTimer(), -1.0f);
    Tick(20);
    EXPECT_EQ(Var('A'), 0);
}

TEST_F(ZelPlayerTest, NewIdleCleansUpThenStartsTheNewScript)
{
    ZEL* next = Script("SET B 9\nWAIT 5\n");
    ZEL* first = Script("USE CLEANUP SIT STAND\nANIM SIT\nNEWIDLE X\nSET C 1\n");
    ASSERT_EQ(first->mNodes.size(), 4u);
    // The name X loads nothing, so the pointer is filled in by hand. Node 2 is the NEWIDLE line,
    // after USE CLEANUP and ANIM.
    static_cast<NewIdleZelNode*>(first->mNodes[2])->zel = next;
    mPlayer->Play(first);
    Tick();
    // SIT finished; NEWIDLE stopped the script and its cleanup plays.
    EXPECT_EQ(mPlayer->GetZel(), nullptr);
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), Anim("STAND"));
    // The next script starts only when STAND has ended. SET C 1 is never reached, because NEWIDLE
    // leaves its script for good.
    Tick();
    EXPECT_EQ(mPlayer->GetZel(), next);
    EXPECT_EQ(Var('B'), 9);
    EXPECT_EQ(Var('C'), 0);
    EXPECT_EQ(mPlayer->GetTimer(), 5.0f);

    // A NEWIDLE whose script did not load just stops.
    mPlayer->Play(Script("NEWIDLE MISSING\nSET C 1\n"));
    EXPECT_EQ(mPlayer->GetZel(), nullptr);
    EXPECT_EQ(Var('C'), 0);
}

TEST_F(ZelPlayerTest, AScriptThatRestartsItselfWithoutWaitingEnds)
{
    // NEWIDLE SELF would start the script again inside its own step, with no wait to break the
    // chain.
    WriteZel("SELF", "INC A\nNEWIDLE SELF\n");
    ZEL* self = gAssetManager.LoadZEL("SELF", AssetScope::Scene);
    ASSERT_NE(self, nullptr);
    mPlayer->Play(self);
    // The script stays set but stands with a timer of 0, and the frames below do not start it
    // again. How often A was counted is left open.
    EXPECT_EQ(mPlayer->GetZel(), self);
    EXPECT_EQ(mPlayer->GetTimer(), 0.0f);
    Tick(3);
    EXPECT_EQ(mPlayer->GetZel(), self);
}

TEST_F(ZelPlayerTest, UseNodesFillTheSelectedSettings)
{
    ZEL* other = Script("WAIT 1\n");
    ZEL* zel = Script("USE CLEANUP SIT STAND\nUSETALK CLEANUP WAVE RISE\nUSE CLEANUP SIT RISE\nUSE CLEANUP SIT NOPE\n"
                      "USE NEWIDLE X\nUSETALK NEWIDLE X\nUSE CLEARFLAG f1\nUSETALK CLEARFLAG f2\nWAIT 1\n");
    // Node 5 is the USETALK NEWIDLE line. Only this one gets a script, so the use settings must
    // keep their null pointer.
    static_cast<UseNewIdleZelNode*>(zel->mNodes[5])->zel = other;
    mPlayer->Play(zel);
    // USE nodes do not wait, so all of them have run by the time Play() returns.
    const InterruptSettings& use = mPlayer->GetSettings(false);
    const InterruptSettings& talk = mPlayer->GetSettings(true);
    // Three USE CLEANUP lines name SIT, but the settings hold one entry for it: RISE replaces
    // STAND, and the line whose cleanup animation is missing changes nothing.
    ASSERT_EQ(use.cleanups.size(), 1u);
    EXPECT_EQ(use.cleanups.at(Anim("SIT")), Anim("RISE"));
    ASSERT_EQ(talk.cleanups.size(), 1u);
    EXPECT_EQ(talk.cleanups.at(Anim("WAVE")), Anim("RISE"));
    EXPECT_EQ(use.newIdle, nullptr);
    EXPECT_EQ(talk.newIdle, other);
    EXPECT_EQ(use.clearFlag, "f1");
    EXPECT_EQ(talk.clearFlag, "f2");

    // A new Play starts from empty settings and variables.
    mPlayer->Play(Script("WAIT 1\n"));
    EXPECT_TRUE(mPlayer->GetSettings(false).cleanups.empty());
    EXPECT_TRUE(mPlayer->GetSettings(true).clearFlag.empty());
}

TEST_F(ZelPlayerTest, LocationRecordsTheOwnersPlace)
{
    mPlayer->Play(Script("LOCATION R25\nWAIT 1\n"));
    // The place is stored under the owner's noun, LAMP, and not its name, LAMP_MODEL. The lookup
    // ignores case.
    EXPECT_EQ(gLocationManager.GetActorLocation("lamp"), "R25");
    // Locations are kept in a global, so this one is emptied for the tests that follow.
    gLocationManager.SetActorLocation("LAMP", "");
}

TEST_F(ZelPlayerTest, DialogueLinesPlayAsDialogueAndAreNotTheCurrentAnimation)
{
    // The line is written both with the English prefix and with that of the current language, so
    // it loads in either case without a fallback.
    AnimationWriter yak;
    yak.frameCount = 1;
    mFolder.Write("Assets/EHELLO.YAK", yak.Write());
    mFolder.Write("Assets/" + Localizer::GetLanguagePrefix() + "HELLO.YAK", yak.Write());
    mPlayer->Play(Script("DLG HELLO\nINC A\nWAIT 1\n"));
    const std::vector<AnimationState>& states = mScene->GetAnimator()->GetStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].params.audioType, 1);
    EXPECT_FALSE(states[0].params.fromAutoscript);
    // The script still waits for the dialogue line, as the negative timer shows, although the
    // player reports no animation of its own.
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), nullptr);
    EXPECT_LT(mPlayer->GetTimer(), 0.0f);
    Tick();
    EXPECT_EQ(Var('A'), 1);
}

TEST_F(ZelPlayerTest, StopAndCancelAnimsDropsTheAnimationsCallback)
{
    mPlayer->Play(Script("ANIM LONG\nINC A\nWAIT 1\n"));
    // LONG is stopped before its first frame. Five frames later it would have ended by itself, so
    // an A of 0 shows that its callback was dropped.
    mPlayer->StopAndCancelAnims();
    EXPECT_EQ(mPlayer->GetZel(), nullptr);
    EXPECT_EQ(mPlayer->GetCurrentAnimation(), nullptr);
    EXPECT_FALSE(mPlayer->IsAnimationPlaying());
    Tick(5);
    EXPECT_EQ(Var('A'), 0);
    EXPECT_TRUE(mScene->GetAnimator()->GetStates().empty());
}

TEST_F(ZelPlayerTest, AnAnimationEndingAfterThePlayerIsGoneCallsNothing)
{
    mPlayer->Play(Script("ANIM LONG\nINC A\nWAIT 1\n"));
    // The callback of LONG belongs to a player that is destroyed before LONG has played to its
    // end, so it must not reach the player any more.
    mOwner->Destroy();
    // The owner and its player go at the end of this frame; the animation ends later.
    Tick(5);
    EXPECT_TRUE(mScene->GetAnimator()->GetStates().empty());
    mOwner = nullptr;
    mPlayer = nullptr;
}
