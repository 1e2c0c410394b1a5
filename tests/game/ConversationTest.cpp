/*
 * Runs conversations in a loaded fixture scene and checks the actors' fidgets, the dialogue camera
 * and the moment the enter and exit callbacks fire. A test starts or ends a conversation, steps
 * the scene with Frames() and looks at actor and camera state in between. A step whose actors have
 * animations calls back after they are over; one without them calls back inside the call. The
 * dialogue manager is global, so the fixture replaces it in both SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnimationWriter.h"
#include "AssetManager.h"
#include "Camera.h"
#include "Config.h"
#include "DialogueManager.h"
#include "FixtureLocationTest.h"
#include "GameCamera.h"
#include "RQActor.h"
#include "SaveManager.h"
#include "Scene.h"
#include "Transform.h"
#include "ZEL.h"

namespace
{
    // The fixture location with a second character and a conversation "TALK2": Gabriel
    // talks in it (with enter and exit animations), Mosely listens, and an entry for
    // nobody; the conversation has an initial and a final dialogue camera.
    class ConversationTest : public FixtureLocationTest
    {
    protected:
        // Length of both GABIN and GABOUT. The tests step 4 * 2 + 4 = 12 frames to be past either
        // one, which is 0.8 s of scene time.
        static constexpr int kAnimFrames = 4;

        void SetUp() override
        {
            ThreadUtil::Init();
            gDialogueManager = DialogueManager();
            const std::string assets = mFolder.Path("Assets");
            FixtureLocation::Write(assets);
            SifWriter specific;
            specific.Section("ROOM_CAMERAS").Line("top, pos={0, 300, 0}, angle={0, 90}, default");
            specific.Section("ACTORS").Line("model=MOS, noun=mosely, pos=start, idle=MOSIDLE");
            specific.Section("DIALOGUE_CAMERAS")
                .Line("opening, dialogue=TALK2, pos={10, 20, 30}, angle={0, 0}, fov=40, initial")
                .Line("closing, dialogue=TALK2, pos={-10, 25, 35}, angle={0, 0}, fov=70, final");
            // TALK1 names no fidget and no animation, so entering and ending it take no time. The
            // NOBODY entry has an enter animation but no actor to play it, and the enter step must
            // not wait for it.
            specific.Section("LISTENERS")
                .Line("dialogue=TALK1, actor=GABRIEL")
                .Line("dialogue=TALK2, actor=GABRIEL, talk=GABTALK, enter=GABIN, exit=GABOUT")
                .Line("dialogue=TALK2, actor=MOSELY, listen=MOSLISTEN")
                .Line("dialogue=TALK2, actor=NOBODY, talk=GABTALK, enter=GABIN");
            mFolder.Write("Assets/FIX110A.SIF", specific.Build());
            // Empty files are enough, because the tests compare which fidget an actor holds and
            // not what it does.
            for(const char* zel : { "GABTALK", "GABIDLE", "MOSLISTEN", "MOSIDLE", "MOSTALK" })
            {
                mFolder.Write(std::string("Assets/") + zel + ".ZEL", "");
            }
            for(const char* anim : { "GABIN", "GABOUT" })
            {
                AnimationWriter writer;
                writer.frameCount = kAnimFrames;
                mFolder.Write(std::string("Assets/") + anim + ".ANM", writer.Write());
            }
            mFolder.InitAssets();
            StdoutCapture quiet;
            mScene = FixtureLocation::Load(FixtureLocation::kLocation, true);
            ASSERT_NE(mScene, nullptr);
            mGabriel = mScene->GetActorByNoun("GABRIEL");
            mMosely = mScene->GetActorByNoun("MOSELY");
            ASSERT_NE(mGabriel, nullptr);
            ASSERT_NE(mMosely, nullptr);
            // Both actors start out idle, so that a later Talk or Listen must come from the
            // conversation.
            mGabriel->SetIdleFidget(Zel("GABIDLE"));
            mGabriel->StartFidget(RQActor::Idle);
            mMosely->StartFidget(RQActor::Idle);
        }

        void TearDown() override
        {
            // The setting is static and one test turns it off, so it is put back for whatever runs
            // next.
            GameCamera::SetCinematicsEnabled(true);
            gDialogueManager = DialogueManager();
            FixtureLocationTest::TearDown();
        }

        static ZEL* Zel(const std::string& name) { return gAssetManager.LoadZEL(name, AssetScope::Scene); }

        void Frames(int count)
        {
            // Fixed steps of 1/15 s keep the number of frames an animation takes the same on every
            // machine.
            for(int i = 0; i < count; ++i)
            {
                gSceneManager.Update(1.0f / 15.0f);
            }
        }

        // Radians times 180/pi, to compare with the degrees written in the scene file.
        float Fov() const { return mScene->GetCamera()->GetCamera()->GetCameraFovRadians() * 57.29578f; }
        Vector3 CameraPosition() const { return mScene->GetCamera()->GetTransform()->GetWorldPosition(); }

        Scene* mScene = nullptr;
        RQActor* mGabriel = nullptr;
        RQActor* mMosely = nullptr;
    };
}

TEST_F(ConversationTest, EnteringGivesListedActorsTheirFidgetsAndWaitsForEnterAnimations)
{
    int entered = 0;
    // Lower case on purpose: the scene file says TALK2, and the name must match regardless of
    // case.
    gDialogueManager.SetConversation("talk2", [&entered] { ++entered; });
    EXPECT_TRUE(gDialogueManager.InConversation());
    // The initial dialogue camera, with its field of view.
    EXPECT_NEAR(CameraPosition().x, 10.0f, 0.01f);
    EXPECT_NEAR(CameraPosition().z, 30.0f, 0.01f);
    EXPECT_NEAR(Fov(), 40.0f, 0.1f);

    Frames(1);
    // Gabriel's enter animation is still playing.
    EXPECT_EQ(entered, 0);
    // 12 more frames take the scene past the enter animation, and the callback must have come
    // once, not once per listed actor.
    Frames(kAnimFrames * 2 + 4);
    EXPECT_EQ(entered, 1);

    // The entry decides the state: Gabriel has a talk fidget but no listen fidget and so talks,
    // while Mosely has only a listen fidget and listens.
    EXPECT_EQ(mGabriel->mTalkFidget, Zel("GABTALK"));
    EXPECT_EQ(mGabriel->mActiveFidget, RQActor::Talk);
    EXPECT_EQ(mMosely->mListenFidget, Zel("MOSLISTEN"));
    EXPECT_EQ(mMosely->mTalkFidget, nullptr);
    EXPECT_EQ(mMosely->mActiveFidget, RQActor::Listen);
}

TEST_F(ConversationTest, EndingRestoresFidgetsAfterExitAnimationsAndMovesToTheFinalCamera)
{
    // Gives Mosely a talk fidget of his own beforehand, so that the end has a real value to bring
    // back and not just null.
    mMosely->SetTalkFidget(Zel("MOSTALK"));
    gDialogueManager.SetConversation("TALK2", nullptr);
    Frames(kAnimFrames * 2 + 4);

    int ended = 0;
    gDialogueManager.EndConversation([&ended] { ++ended; });
    // The conversation counts as over from the call on, and the camera has moved too, although the
    // callback still waits for Gabriel's exit animation.
    EXPECT_FALSE(gDialogueManager.InConversation());
    EXPECT_NEAR(CameraPosition().x, -10.0f, 0.01f);
    EXPECT_NEAR(Fov(), 70.0f, 0.1f);
    // The fidgets from before the conversation are back at once; Mosely (no exit
    // animation) idles at once, Gabriel once his exit animation is over.
    EXPECT_EQ(mGabriel->mTalkFidget, nullptr);
    EXPECT_EQ(mMosely->mListenFidget, nullptr);
    EXPECT_EQ(mMosely->mTalkFidget, Zel("MOSTALK"));
    EXPECT_EQ(mMosely->mActiveFidget, RQActor::Idle);
    EXPECT_EQ(ended, 0);
    Frames(kAnimFrames * 2 + 4);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(mGabriel->mActiveFidget, RQActor::Idle);
}

TEST_F(ConversationTest, WithoutCinematicsTheCameraStays)
{
    GameCamera::SetCinematicsEnabled(false);
    ASSERT_FALSE(GameCamera::AreCinematicsEnabled());
    const Vector3 before = CameraPosition();
    const float fov = Fov();
    gDialogueManager.SetConversation("TALK2", nullptr);
    Frames(kAnimFrames * 2 + 4);
    gDialogueManager.EndConversation(nullptr);
    // An exact comparison is fine here: nothing may have moved the camera, so there is no rounding
    // to allow for. Both dialogue cameras of TALK2 would have changed it.
    EXPECT_EQ(CameraPosition(), before);
    EXPECT_FLOAT_EQ(Fov(), fov);
}

TEST_F(ConversationTest, SpeakersSwitchFidgetsOnlyWhenListedForTheConversation)
{
    gDialogueManager.SetConversation("TALK2", nullptr);
    Frames(kAnimFrames * 2 + 4);
    // A dialogue with fidgets whose line is missing still leaves fidgets on.
    {
        StdoutCapture quiet;
        gDialogueManager.StartDialogue("NOLINE1", 1, true, nullptr);
    }
    // Gabriel already talks since the enter step, so naming him as speaker must leave that as it
    // is.
    gDialogueManager.SetSpeaker("GABRIEL");
    EXPECT_EQ(mGabriel->mActiveFidget, RQActor::Talk);
    // Mosely has no conversation talk fidget: he keeps listening; Gabriel has no
    // conversation listen fidget: he keeps talking.
    gDialogueManager.SetSpeaker("MOSELY");
    EXPECT_EQ(mMosely->mActiveFidget, RQActor::Listen);
    EXPECT_EQ(mGabriel->mActiveFidget, RQActor::Talk);
}

TEST_F(ConversationTest, ASupersededStepCallsBackAtOnceAndItsAnimationsNoLongerCount)
{
    int entered = 0;
    int ended = 0;
    gDialogueManager.SetConversation("TALK2", [&entered] { ++entered; });
    Frames(1);
    // The rest of the test means something only while the enter step is still waiting.
    ASSERT_EQ(entered, 0);
    // Ending while Gabriel's enter animation plays releases the enter step's waiter.
    gDialogueManager.EndConversation([&ended] { ++ended; });
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(ended, 0);
    // The enter animation belongs to a step that no longer exists. Its end must neither call the
    // first callback again nor count towards the exit step, and so both counters stop at 1.
    Frames(kAnimFrames * 2 + 4);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(gDialogueManager.InConversation());
}

TEST_F(ConversationTest, AnEndCallbackMayStartTheNextConversation)
{
    // TALK1 has no animations, so the end callback runs inside EndConversation and starts the next
    // conversation from there.
    gDialogueManager.SetConversation("TALK1", nullptr);
    int started = 0;
    gDialogueManager.EndConversation([&started] {
        gDialogueManager.SetConversation("TALK1", [&started] { ++started; });
    });
    EXPECT_EQ(started, 1);
    // The old conversation must be cleared before its callback runs; clearing it afterwards would
    // wipe out the one just started.
    EXPECT_TRUE(gDialogueManager.InConversation());
}

TEST_F(ConversationTest, UnloadingTheSceneMidStepReleasesTheWaiterAndForgetsTheActors)
{
    int entered = 0;
    gDialogueManager.SetConversation("TALK2", [&entered] { ++entered; });
    Frames(1);
    ASSERT_EQ(entered, 0);
    {
        StdoutCapture quiet;
        gSceneManager.UnloadScene(nullptr);
        gSceneManager.UpdateLoading();
    }
    // With the scene gone the animation can no longer finish, so the unload itself has to let the
    // waiter go, or whatever waits on it would hang.
    EXPECT_EQ(entered, 1);
    // Nothing of the old scene is touched any more.
    gDialogueManager.EndConversation(nullptr);
    gDialogueManager.SetSpeaker("GABRIEL");
    EXPECT_EQ(entered, 1);
}

TEST_F(ConversationTest, APreviousSpeakerLeftInAnotherSceneIsNoErrorButAMissingSpeakerIs)
{
    // Mosely speaks last here, with fidgets on; then the game moves on to a time block in
    // which the location has no Mosely.
    {
        StdoutCapture quiet;
        gDialogueManager.StartDialogue("NOLINE1", 1, true, nullptr);
    }
    gDialogueManager.SetSpeaker("MOSELY");
    // mGabriel and mMosely were taken from the scene loaded before, so from the reload on the test
    // goes through mScene instead.
    gGameProgress.SetTimeblock(Timeblock("102P"));
    {
        StdoutCapture quiet;
        mScene = FixtureLocation::Load(FixtureLocation::kLocation, true);
    }
    ASSERT_NE(mScene, nullptr);
    // Confirms the setting first: without Mosely gone, the quiet change of speaker below would
    // prove nothing.
    ASSERT_EQ(mScene->GetActors().size(), 1u);
    ASSERT_EQ(mScene->GetActors()[0]->GetNoun(), "GABRIEL");
    StdoutCapture capture;
    // The change also concerns the previous speaker, MOSELY, who cannot be found here. That is
    // normal after a change of scene and must not be logged as an error.
    gDialogueManager.SetSpeaker("GABRIEL");
    const std::string changed = capture.Stop();
    EXPECT_EQ(changed.find("Who the hell"), std::string::npos) << changed;
    EXPECT_EQ(gDialogueManager.GetSpeaker(), "GABRIEL");

    // A new speaker that is nobody in the scene is still reported.
    StdoutCapture missing;
    gDialogueManager.SetSpeaker("NOBODY");
    EXPECT_NE(missing.Stop().find("Error: Who the hell is 'NOBODY'?"), std::string::npos);
}
