/*
 * Drives a soundtrack player through scripted updates and checks which node runs, for how long,
 * when a soundtrack leaves the player's list and what becomes of its sound. The tests write small
 * text soundtracks, load and play them, then read the list as steps pass. Two clocks run apart:
 * Step moves the player's timers, while the sounds themselves go on in real time under PumpUntil
 * or fade through updates of the audio manager. The action, layer, scene and audio managers are
 * globals shared by the tests, so a change made to them has to be undone before the next test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "ActionManager.h"
#include "Actor.h"
#include "AssetManager.h"
#include "AudioTestSupport.h"
#include "BinaryWriter.h"
#include "Layer.h"
#include "LayerManager.h"
#include "Loader.h"
#include "PersistState.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SoundSystem.h"
#include "Soundtrack.h"
#include "SoundtrackPlayer.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"
#include "Transform.h"

namespace
{
    // A soundtrack player on an actor driven by a scripted clock (each Step is one frame).
    class SoundtrackPlayerTest : public AudioGameFixture
    {
    protected:
        // The base fixture comes first because the tests write their files into its game folder.
        // The actor is exempt from destruction on load so that it outlives the scene load in the
        // positional test.
        void SetUp() override
        {
            AudioGameFixture::SetUp();
            mActor = new Actor("SoundtrackActor");
            mActor->SetIsDestroyOnLoad(false);
            mPlayer = mActor->AddComponent<SoundtrackPlayer>();
            // A fixed seed gives the same random draws in each run.
            mPlayer->GetRandom().Seed(42);
        }

        // A skip still pending would freeze the players of later tests, so it is carried out
        // first. The actor goes before the base fixture ends, as its player may still hold sounds.
        void TearDown() override
        {
            gActionManager.PerformPendingActionSkip();
            DestroyActor(mActor);
            AudioGameFixture::TearDown();
        }

        // Destroys the actor and has the scene manager delete it right away, so its player is gone
        // when this returns. The pointer is taken by reference and set to null, which makes a
        // second call do nothing.
        static void DestroyActor(Actor*& actor)
        {
            if(actor != nullptr)
            {
                actor->Destroy();
                gSceneManager.DeleteDestroyedActors();
                actor = nullptr;
            }
        }

        // Writes a soundtrack into the game folder and loads it at the scene scope.
        Soundtrack* Load(const std::string& name, const std::string& text)
        {
            mGame.Write("Assets/" + name + ".STK", text);
            Soundtrack* soundtrack = gAssetManager.LoadSoundtrack(name, AssetScope::Scene);
            // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that
            // return void.
            EXPECT_NE(soundtrack, nullptr) << name;
            return soundtrack;
        }

        // Updates this one actor and nothing else: 10 s of node time can pass here while a tone
        // has hardly begun to play.
        void Step(float deltaTime)
        {
            mActor->Update(deltaTime);
        }

        // at() throws on a bad index, so a test that calls this after its soundtrack has gone
        // fails at once instead of reading past the end.
        const PlayingSoundtrack& Playing(size_t index = 0)
        {
            return mPlayer->GetPlayingSoundtracks().at(index);
        }

        Actor* mActor = nullptr;
        SoundtrackPlayer* mPlayer = nullptr;
    };
}

TEST_F(SoundtrackPlayerTest, NodesFollowOneAnotherByTheirTimes)
{
    // Node 0 lasts 0.25 s, node 1 exactly 0.5 s since no maximum wait is given, and node 2 another
    // 0.25 s at half volume.
    Soundtrack* soundtrack = Load("STEPS", "[SOUND]\nName=TONE\n[WAIT]\nMinWaitMs=500\n[SOUND]\nName=TONE\nVolume=50\n");
    mPlayer->Play(soundtrack, false);
    ASSERT_EQ(mPlayer->GetPlayingSoundtracks().size(), 1u);

    // One update and the state expected right after it.
    struct Frame
    {
        float delta;
        int index;
        // A node is counted when it is left, not when it starts: node 0 is already playing in the
        // first row, yet its count stays 0 until the third.
        std::vector<int> counts;
        // Seconds left for the current node. Time beyond the end of a node is dropped: in the
        // third row 0.05 - 0.1 leaves -0.05, but the wait still starts with its full 0.5.
        float timer;
    };
    // The first node ran at once: a quarter-second sound.
    const Frame frames[] = {
        { 0.1f, 0, { 0, 0, 0 }, 0.15f },
        { 0.1f, 0, { 0, 0, 0 }, 0.05f },
        { 0.1f, 1, { 1, 0, 0 }, 0.5f },  // the sound's time is up: the wait
        { 0.5f, 2, { 1, 1, 0 }, 0.25f }, // a timer reaching 0 moves on too
        { 0.3f, 0, { 1, 1, 1 }, 0.25f }, // round again
        { 0.3f, 1, { 2, 1, 1 }, 0.5f },
    };
    EXPECT_EQ(Playing().currentNodeIndex, 0);
    // Play has run node 0 itself, so its length is in the timer before any update.
    EXPECT_FLOAT_EQ(Playing().timer, 0.25f);
    int frame = 0;
    for(const Frame& f : frames)
    {
        Step(f.delta);
        ++frame;
        EXPECT_EQ(Playing().currentNodeIndex, f.index) << "frame " << frame;
        EXPECT_EQ(Playing().executionCounts, f.counts) << "frame " << frame;
        // A tolerance is needed because taking 0.1f away repeatedly builds up rounding error.
        EXPECT_NEAR(Playing().timer, f.timer, 1e-5f) << "frame " << frame;
    }
    // The second sound plays at half volume; the wait left no sound behind.
    Step(0.5f);
    float volume = 0.0f;
    // The table ended in the wait with 0.5 s left, so the single step above was enough to reach
    // node 2.
    ASSERT_EQ(Playing().currentNodeIndex, 2);
    Playing().results.soundHandle.channel.GetVolume(&volume);
    EXPECT_NEAR(volume, 0.5f, 1e-6f);
}

TEST_F(SoundtrackPlayerTest, OnceOrForEver)
{
    Soundtrack* soundtrack = Load("ONE", "[SOUND]\nName=TONE\n");
    // For ever: the sound is played again each time it ends.
    mPlayer->Play(soundtrack, false);
    for(int i = 1; i <= 10; ++i)
    {
        // A step as long as the tone brings the timer to 0 each time, so the only node is left and
        // started again, and step i leaves a count of i.
        Step(0.25f);
        ASSERT_EQ(mPlayer->GetPlayingSoundtracks().size(), 1u);
        EXPECT_EQ(Playing().executionCounts, std::vector<int>{ i });
    }
    // The list has to be empty here: a soundtrack that is still in it ignores a further Play, and
    // the play-once flag would not take effect.
    mPlayer->StopAll(true);

    // Once: removed in the update in which its timer runs out; stop method 0 lets it end.
    mPlayer->Play(soundtrack, true);
    // A copy, because the list entry it comes from is about to be removed.
    PlayingSoundHandle handle = Playing().results.soundHandle;
    Step(0.2f);
    EXPECT_EQ(mPlayer->GetPlayingSoundtracks().size(), 1u);
    Step(0.05f);
    EXPECT_TRUE(mPlayer->GetPlayingSoundtracks().empty());
    // Only scripted time has passed, so the tone still has sound left to play after its soundtrack
    // is gone.
    EXPECT_TRUE(handle.IsPlaying());
}

TEST_F(SoundtrackPlayerTest, RepeatLimits)
{
    // The sound may run twice; afterwards it is skipped, one frame per skip.
    Soundtrack* soundtrack = Load("REPEAT", "[SOUND]\nName=TONE\nRepeat=2\n[WAIT]\nMinWaitMs=100\n");
    mPlayer->Play(soundtrack, false);
    std::vector<int> timers;
    for(int i = 0; i < 9; ++i)
    {
        // Stepping by exactly what is left moves on one node per pass. A skipped node leaves the
        // timer at 0, and then an ordinary frame of 16 ms is used.
        Step(Playing().timer > 0.0f ? Playing().timer : 0.016f);
        timers.push_back(static_cast<int>(std::lround(Playing().timer * 1000.0f)));
    }
    // wait, sound, wait, skip, wait, skip, wait ...
    EXPECT_EQ(timers, (std::vector<int>{ 100, 250, 100, 0, 100, 0, 100, 0, 100 }));
    // The wait has no limit, so it alone keeps the soundtrack going after the sound has used up
    // its two runs.
    EXPECT_EQ(mPlayer->GetPlayingSoundtracks().size(), 1u);

    // With every node limited, the soundtrack ends once all limits are used up.
    Soundtrack* limited = Load("LIMITED", "[SOUND]\nName=TONE\nRepeat=1\nStopMethod=2\n[WAIT]\nMinWaitMs=100\nRepeat=1\n");
    mPlayer->StopAll(true);
    mPlayer->Play(limited, false);
    Step(0.25f);
    ASSERT_EQ(mPlayer->GetPlayingSoundtracks().size(), 1u);
    // The wait's single run ends here and the sound has had its own, so the search for a next node
    // finds none and the soundtrack is removed in this same update.
    Step(0.1f);
    EXPECT_TRUE(mPlayer->GetPlayingSoundtracks().empty());

    // No nodes: nothing to play, gone at the first update.
    mPlayer->Play(Load("EMPTY", "[SOUNDTRACK]\nSoundType=Music\n"), false);
    // Even a soundtrack without nodes gets a list entry; the update is what removes it.
    ASSERT_EQ(mPlayer->GetPlayingSoundtracks().size(), 1u);
    Step(0.016f);
    EXPECT_TRUE(mPlayer->GetPlayingSoundtracks().empty());
}

TEST_F(SoundtrackPlayerTest, ALoopingSoundHoldsItsSoundtrack)
{
    Soundtrack* soundtrack = Load("HOLD", "[SOUND]\nName=TONE\nLoop=1\n[WAIT]\nMinWaitMs=100\n");
    mPlayer->Play(soundtrack, false);
    // Ten seconds of node time, forty times the length of the tone, must not move the soundtrack
    // past a looping node.
    for(int i = 0; i < 20; ++i)
    {
        Step(0.5f);
    }
    EXPECT_EQ(Playing().currentNodeIndex, 0);
    // The looping node is never left, so even its own count stays at 0.
    EXPECT_EQ(Playing().executionCounts, (std::vector<int>{ 0, 0 }));
    // The condition never holds, so the full 0.35 s goes by. An unlooped tone of 0.25 s would have
    // ended.
    PumpUntil([] { return false; }, 0.35);
    EXPECT_TRUE(Playing().results.soundHandle.IsPlaying());
}

TEST_F(SoundtrackPlayerTest, OneInstancePerPlayer)
{
    Soundtrack* soundtrack = Load("AMB", "[SOUNDTRACK]\nSoundType=Ambient\n[SOUND]\nName=TONE\nLoop=1\n");
    mPlayer->Play(soundtrack, false);
    mPlayer->Play(soundtrack, true);
    mPlayer->Play(nullptr, false);
    EXPECT_EQ(mPlayer->GetPlayingSoundtracks().size(), 1u);
    // The second Play asked for play-once. The flag is still false, so that call was ignored and
    // did not replace or restart the first.
    EXPECT_FALSE(Playing().playOnce);

    Actor* other = new Actor("OtherSoundtrackActor");
    other->SetIsDestroyOnLoad(false);
    SoundtrackPlayer* second = other->AddComponent<SoundtrackPlayer>();
    second->Play(soundtrack, false);
    EXPECT_EQ(second->GetPlayingSoundtracks().size(), 1u);
    // The limit is per player: the same asset in a second player gets a channel of its own.
    EXPECT_NE(second->GetPlayingSoundtracks()[0].results.soundHandle.channel, Playing().results.soundHandle.channel);
    // A player that goes away stops what it played (by stop method: here it plays to its end).
    DestroyActor(other);
    EXPECT_EQ(mPlayer->GetPlayingSoundtracks().size(), 1u);
}

TEST_F(SoundtrackPlayerTest, StopTable)
{
    // What a stop does to a sound, by stop method and force.
    struct Case
    {
        const char* what;
        int stopMethod;
        // In the rows below, force changes only method 0, which then stops at once. A fade is kept
        // even when forced.
        bool force;
        bool playingAfter;   // right after the stop
        bool playingLater;   // after 0.3 s of updates
    };
    const Case cases[] = {
        { "plays to its end", 0, false, true, true },
        { "plays to its end, forced", 0, true, false, false },
        { "fades out", 1, false, true, false },
        { "fades out, forced", 1, true, true, false },
        { "stops at once", 2, false, false, false },
    };
    // Gives each case a file and asset name of its own, so that no case plays a soundtrack loaded
    // for an earlier one.
    int index = 0;
    for(const Case& c : cases)
    {
        // Looping, so that only the stop ends the sound.
        Soundtrack* soundtrack = Load("STOP" + std::to_string(index++), "[SOUND]\nName=TONE\nLoop=1\nFadeOutMs=200\nStopMethod=" +
                                                                             std::to_string(c.stopMethod) + "\n");
        mPlayer->Play(soundtrack, false);
        // Copied before the stop, since StopAll empties the list at once even when the sound goes
        // on playing or fading.
        PlayingSoundHandle handle = Playing().results.soundHandle;
        ASSERT_TRUE(handle.IsPlaying()) << c.what;
        mPlayer->StopAll(c.force);
        EXPECT_TRUE(mPlayer->GetPlayingSoundtracks().empty()) << c.what;
        // An update of zero length lets the manager act on the stop without moving a fade forward.
        gAudioManager.Update(0.0f);
        EXPECT_EQ(handle.IsPlaying(), c.playingAfter) << c.what;
        // Six updates of 0.05 s make 0.3 s, enough to finish the 200 ms fade.
        for(int i = 0; i < 6; ++i)
        {
            gAudioManager.Update(0.05f);
        }
        EXPECT_EQ(handle.IsPlaying(), c.playingLater) << c.what;
        // The unforced method 0 case leaves a looping tone that would otherwise play on into the
        // next case.
        gAudioManager.StopAll();
    }
}

TEST_F(SoundtrackPlayerTest, StopByNameOrAsset)
{
    // Stop method 2 ends the sounds at once even unforced, so the handle can be checked right
    // after the stop.
    Soundtrack* amb = Load("AMB", "[SOUND]\nName=TONE\nLoop=1\nStopMethod=2\n");
    Soundtrack* music = Load("MUSIC", "[SOUND]\nName=TONE\nLoop=1\nStopMethod=2\n");
    Soundtrack* birds = Load("BIRDS", "[SOUND]\nName=TONE\nLoop=1\nStopMethod=2\n");
    mPlayer->Play(amb, false);
    mPlayer->Play(music, false);
    mPlayer->Play(birds, false);
    // A name that matches nothing and a null stop nothing, even with force.
    mPlayer->Stop("nothing", true);
    mPlayer->Stop(nullptr, true);
    EXPECT_EQ(mPlayer->GetPlayingSoundtracks().size(), 3u);

    // Taken before the stop, because index 0 belongs to the music afterwards.
    PlayingSoundHandle ambHandle = Playing(0).results.soundHandle;
    // Without its extension, in any case; the others keep their order.
    mPlayer->Stop("amb", false);
    ASSERT_EQ(mPlayer->GetPlayingSoundtracks().size(), 2u);
    EXPECT_EQ(Playing(0).soundtrack, music);
    EXPECT_EQ(Playing(1).soundtrack, birds);
    EXPECT_FALSE(ambHandle.IsPlaying());
    // The name also matches with its extension; the last one is stopped by its asset pointer.
    mPlayer->Stop("birds.stk", false);
    mPlayer->Stop(music, false);
    EXPECT_TRUE(mPlayer->GetPlayingSoundtracks().empty());
}

TEST_F(SoundtrackPlayerTest, MissingSoundsAreSkippedAndTheSoundtrackGoesOn)
{
    Soundtrack* soundtrack = Load("GAPS", "[SOUND]\nName=GONE\n[SOUND]\nName=TONE\n");
    // Starts after the load, so that only what Play prints is compared.
    StdoutCapture capture;
    mPlayer->Play(soundtrack, false);
    EXPECT_EQ(capture.Stop(), "Soundtrack GAPS.STK: sound GONE not found; node skipped.\n");
    // The skipped node stays current with a timer of 0. Play does not go on to the next node
    // itself; the following update does.
    EXPECT_FLOAT_EQ(Playing().timer, 0.0f);
    Step(0.016f);
    EXPECT_EQ(Playing().currentNodeIndex, 1);
    EXPECT_TRUE(Playing().results.soundHandle.IsPlaying());
}

TEST_F(SoundtrackPlayerTest, PositionalSoundsFollowTheirSceneObject)
{
    // A loaded scene with one object named after its model.
    ThreadUtil::Init();
    // Loading takes many updates and partly runs elsewhere: the loop advances it, runs what was
    // queued for the main thread, and sleeps 1 ms to give other threads time. The limit of 10000
    // passes makes a stuck load fail the test instead of hanging it.
    bool loaded = false;
    gSceneManager.LoadScene("TST", [&loaded] { loaded = true; }, false);
    StdoutCapture quiet;
    for(int i = 0; i < 10000 && !loaded; ++i)
    {
        gSceneManager.UpdateLoading();
        ThreadUtil::RunFunctionsOnMainThread();
        SDL_Delay(1);
    }
    quiet.Stop();
    ASSERT_TRUE(loaded);
    ASSERT_NE(gSceneManager.GetScene(), nullptr);
    RQObject* statue = new RQObject();
    statue->SetName("Statue01");
    statue->GetTransform()->SetPosition(Vector3(10.0f, 0.0f, 20.0f));
    SceneTestAccess::AddObject(gSceneManager.GetScene(), statue);

    // The node's own position (1, 1, 1) differs from both statue positions, so a match can only
    // come from following. The name is found although its case differs.
    Soundtrack* soundtrack = Load("FOLLOW", "[SOUND]\nName=TONE\nLoop=1\n3D=1\nX=1\nY=1\nZ=1\nFollow=statue01\n");
    mPlayer->Play(soundtrack, false);
    // A reference into the player's list, valid as long as no soundtrack is started or stopped;
    // StopAll comes after its last use.
    const PlayingSoundHandle& handle = Playing().results.soundHandle;
    EXPECT_EQ(Playing().results.followObj, statue);
    Vector3 position;
    ASSERT_EQ(handle.channel.Get3DAttributes(&position, nullptr), SoundResult::OK);
    EXPECT_EQ(position, Vector3(10.0f, 0.0f, 20.0f));

    statue->GetTransform()->SetPosition(Vector3(-5.0f, 2.0f, 3.0f));
    // Moving the object does not move the sound by itself; the player passes the new position on
    // in its update.
    Step(0.016f);
    handle.channel.Get3DAttributes(&position, nullptr);
    EXPECT_EQ(position, Vector3(-5.0f, 2.0f, 3.0f));

    // The list entry points at the statue, so the soundtrack is stopped before the scene holding
    // the statue is unloaded.
    mPlayer->StopAll(true);
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);
}

TEST_F(SoundtrackPlayerTest, PausesWithItsLayer)
{
    Soundtrack* soundtrack = Load("LAYER", "[SOUND]\nName=TONE\n[WAIT]\nMinWaitMs=300\n");
    mPlayer->Play(soundtrack, false);
    const PlayingSoundHandle handle = Playing().results.soundHandle;

    // A screen over the scene pauses music and ambience; the scene disables its player.
    Layer screen("PauseLayer");
    screen.OverrideAudioState(true);
    gLayerManager.PushLayer(&screen);
    // The test does the scene's part by hand. Disabling the player holds the node timers, while
    // the layer pauses the channel, so the two stay in step.
    mPlayer->SetEnabled(false);
    bool paused = false;
    handle.channel.GetPaused(&paused);
    EXPECT_TRUE(paused);
    // One second of updates, four times what node 0 needs to finish.
    for(int i = 0; i < 10; ++i)
    {
        Step(0.1f);
    }
    // Timers stood still, and the sound did not end.
    EXPECT_EQ(Playing().currentNodeIndex, 0);
    EXPECT_FLOAT_EQ(Playing().timer, 0.25f);
    // Longer than the tone in real time: unpaused, it would have ended by now.
    PumpUntil([] { return false; }, 0.35);
    EXPECT_TRUE(handle.IsPlaying());

    // The manager was given the address of a local, so the layer is popped before the test
    // returns.
    gLayerManager.PopLayer(&screen);
    mPlayer->SetEnabled(true);
    handle.channel.GetPaused(&paused);
    EXPECT_FALSE(paused);
    // The whole 0.25 s is still needed to reach the wait, as none of it was used up during the
    // pause.
    Step(0.25f);
    EXPECT_EQ(Playing().currentNodeIndex, 1);
}

TEST_F(SoundtrackPlayerTest, ASaveRestartsWhatPlayedFromTheFirstNode)
{
    Soundtrack* music = Load("SAVEMUSIC", "[SOUND]\nName=TONE\n[WAIT]\nMinWaitMs=400\n[SOUND]\nName=TONE\n");
    Soundtrack* ambience = Load("SAVEAMB", "[SOUNDTRACK]\nSoundType=Ambient\n[SOUND]\nName=TONE\nLoop=1\n");
    mPlayer->Play(music, false);
    mPlayer->Play(ambience, true);
    Step(0.3f);
    // The music is now past its first node, so a restart from node 0 can be told from a resumed
    // position.
    ASSERT_EQ(Playing(0).currentNodeIndex, 1);

    TempDir dir;
    const std::string path = (dir.Path() / "player.sav").string();
    {
        // The block ends the saving state before the same file is opened for loading.
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        mPlayer->OnPersist(save);
    }

    Actor* loadedActor = new Actor("LoadedSoundtrackActor");
    loadedActor->SetIsDestroyOnLoad(false);
    SoundtrackPlayer* loaded = loadedActor->AddComponent<SoundtrackPlayer>();
    // Something already playing in the loading player is stopped.
    loaded->Play(Load("OLD", "[SOUND]\nName=TONE\nLoop=1\n"), false);
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded->OnPersist(load);
    }
    // Two entries, not three: loading replaced the list instead of adding to it.
    ASSERT_EQ(loaded->GetPlayingSoundtracks().size(), 2u);
    EXPECT_EQ(loaded->GetPlayingSoundtracks()[0].soundtrack, music);
    EXPECT_EQ(loaded->GetPlayingSoundtracks()[1].soundtrack, ambience);
    for(const PlayingSoundtrack& playing : loaded->GetPlayingSoundtracks())
    {
        EXPECT_EQ(playing.currentNodeIndex, 0);
        // The ambience was started with play-once, yet comes back without it: a loaded soundtrack
        // goes on for ever.
        EXPECT_FALSE(playing.playOnce);
        EXPECT_TRUE(playing.results.soundHandle.IsPlaying());
    }
    DestroyActor(loadedActor);
}

TEST_F(SoundtrackPlayerTest, ADamagedSaveCountIsBoundedByWhatIsLeft)
{
    TempDir dir;
    const std::string path = (dir.Path() / "damaged.sav").string();
    {
        // A count of a trillion soundtracks followed by four bytes.
        BinaryWriter writer(path.c_str());
        // The save begins with a 64-bit count of soundtracks. The reader has to compare it with
        // the bytes left, or it would try to read a trillion entries from four bytes.
        writer.WriteULong(1000000000000ull);
        writer.WriteUInt(0);
    }
    // Something must be playing beforehand, so that the empty list at the end shows that a damaged
    // save clears it too.
    mPlayer->Play(Load("KEPT", "[SOUND]\nName=TONE\nLoop=1\n"), false);
    StdoutCapture capture;
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        mPlayer->OnPersist(load);
    }
    EXPECT_NE(capture.Stop().find("Save file is damaged"), std::string::npos);
    EXPECT_TRUE(mPlayer->GetPlayingSoundtracks().empty());
}

TEST_F(SoundtrackPlayerTest, NothingAdvancesWhileAnActionIsSkipped)
{
    Soundtrack* soundtrack = Load("SKIP", "[SOUND]\nName=TONE\n[WAIT]\nMinWaitMs=300\n");
    mPlayer->Play(soundtrack, false);
    gActionManager.RequestSkip();
    // Half a second of updates, twice the length of node 0, passes while the skip is pending.
    for(int i = 0; i < 5; ++i)
    {
        Step(0.1f);
    }
    EXPECT_EQ(Playing().currentNodeIndex, 0);
    EXPECT_FLOAT_EQ(Playing().timer, 0.25f);
    // Afterwards the timer goes on where it was.
    gActionManager.PerformPendingActionSkip();
    ASSERT_FALSE(gActionManager.IsSkippingCurrentAction());
    // 0.25 - 0.2 leaves about 0.05, so node 0 still holds; the next step uses up the rest. Had the
    // skipped frames counted, this step would already have reached the wait.
    Step(0.2f);
    EXPECT_EQ(Playing().currentNodeIndex, 0);
    Step(0.05f);
    EXPECT_EQ(Playing().currentNodeIndex, 1);
}
