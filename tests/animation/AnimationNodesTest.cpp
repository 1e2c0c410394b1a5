/*
 * Runs each kind of animation node through a real Animator and checks its effect on scene objects,
 * sound, faces, captions, textures and visibility. A test writes nodes as text with
 * AnimationWriter, Make parses them, and then Start runs the nodes of the first frame at once,
 * Frame moves time on by hand, and Sample applies one chosen frame. Results are read from the
 * lists a RecordingObject keeps, from the state of the global managers, or from captured log text.
 * Objects, characters and asset files are put in place before the animation starts, because nodes
 * look them up by name. The managers outlive a test, so the fixture resets them around each one.
 */
#include "AnimationTestSupport.h"

#include "BSP.h"
#include "BspWriter.h"
#include "Renderer.h"

#include "../audio/AudioTestSupport.h"
#include "SoundSystem.h"

#include "AudioManager.h"
#include "CharacterConfig.h"
#include "DialogueManager.h"
#include "FaceConfig.h"
#include "FaceController.h"
#include "FootstepManager.h"
#include "Material.h"
#include "CaptionsOverlay.h"
#include "RQ3UI.h"
#include "RQActor.h"
#include "Soundtrack.h"
#include "ShownCaptions.h"
#include "SoundtrackPlayer.h"
#include "Texture.h"

// Shared fixture: a loaded scene, one actor carrying the Animator under test, and helpers that
// fill the scene and step time. Tests drive the actor themselves instead of running a game loop,
// so an animation advances only by the time they pass in.
class AnimationNodesTest : public AnimationTestBase
{
protected:
    void WriteAssets() override
    {
        // The same tone is written under two names, so tests tell STEPS from HUM by the sound
        // object that plays and not by its content. The bytes go into the string by iterator range
        // because WAV data contains zero bytes, which would cut short a string built from a plain
        // char pointer.
        const std::vector<uint8_t> wav = WritePcm16Wav(MakeTone(440.0f, 0.5f, 2.0f, 22050), 1, 22050);
        mFolder.Write("Assets/STEPS.WAV", std::string(wav.begin(), wav.end()));
        mFolder.Write("Assets/HUM.WAV", std::string(wav.begin(), wav.end()));
        mFolder.Write("Assets/TOWN.STK", "[SOUND]\nName=HUM\nLoop=1\n");
        const std::string bmp = Bmp32(1, 1, { Color32::Red });
        // All these textures hold the same red pixel. The swap tests therefore compare Texture
        // pointers, as colours could not tell OLD from NEW.
        for(const char* name : { "NEW.BMP", "GAB_ah.BMP", "SMILE.BMP", "OLD.BMP", "OTHER.BMP" })
        {
            mFolder.Write(std::string("Assets/") + name, bmp);
        }
    }

    void SetUp() override
    {
        AnimationTestBase::SetUp();
        mScene = LoadScene();
        // A failed assertion here ends SetUp, and googletest then skips the test body but still
        // runs TearDown. No test therefore meets the null mAnimator.
        ASSERT_NE(mScene, nullptr);
        mAnimatorActor = new Actor("Animator");
        mAnimator = mAnimatorActor->AddComponent<Animator>();
        // The speaker is global state, so it is reset before the test as well as after it; the
        // dialogue test expects to find only what its own nodes set.
        gDialogueManager = DialogueManager();
    }

    void TearDown() override
    {
        gDialogueManager = DialogueManager();
        // The renderer keeps pointing at the BSP a test gave it, so the pointer is cleared before
        // the base class tears down the rest.
        gRenderer.SetBSP(nullptr);
        // Sounds are stopped while the audio manager is still running, and only then is it shut
        // down. The fade and playing lists are emptied by hand so that no entry reaches the next
        // test, where the counts of playing sounds are compared exactly.
        gAudioManager.StopAll();
        gAudioManager.mFades.clear();
        gAudioManager.Shutdown();
        gAudioManager.mPlayingSounds.clear();
        ResetSoundPrefs();
        AnimationTestBase::TearDown();
    }

    // Adds an object that records the vertex animations started, stopped and sampled on it. Nodes
    // find it through the scene by its name, and withRenderer gives it the MeshRenderer that the
    // texture and visibility tests need.
    RecordingObject* AddObject(const std::string& name, bool withRenderer = false)
    {
        RecordingObject* object = new RecordingObject(name, withRenderer);
        SceneTestAccess::AddObject(mScene, object);
        return object;
    }

    // The noun is what RQ3 nodes name a character by, and they match it without regard to case:
    // the tests write both "gab" and "GAB" for the same actor.
    RQActor* AddCharacter(const std::string& noun)
    {
        RQActor* actor = new RQActor(nullptr);
        actor->SetName(noun);
        actor->SetNoun(noun);
        SceneTestAccess::AddActor(mScene, actor, actor);
        return actor;
    }

    // Parses text as an animation named name, kept alive for the test.
    Animation* Make(const AnimationWriter& writer, const std::string& name = "TEST.ANM")
    {
        mAnimations.push_back(Parse(writer.Write(), name));
        return mAnimations.back().get();
    }

    // Starts the animation and plays it to its end.
    void PlayThrough(Animation* animation, AnimParams params = AnimParams())
    {
        // params is a copy, so a caller can reuse its own request for several runs; only the copy
        // is given the animation.
        params.animation = animation;
        mAnimator->Start(params);
        // The limit stops a test from hanging when an animation does not end: 100 steps of 0.1
        // seconds are 10 seconds, or 150 frames at 15 per second, far more than the two-frame
        // animations played this way.
        for(int i = 0; i < 100 && !mAnimator->GetStates().empty(); ++i)
        {
            mAnimatorActor->Update(0.1f);
            mAnimatorActor->LateUpdate(0.1f);
        }
    }

    // Plays one game frame of dt seconds. Animations run at 15 frames per second, so 1/15 second
    // moves one animation frame on; tests add a small margin so that rounding cannot leave the
    // time just short of the next frame.
    void Frame(float dt)
    {
        mAnimatorActor->Update(dt);
        mAnimatorActor->LateUpdate(dt);
    }

    Scene* mScene = nullptr;
    Actor* mAnimatorActor = nullptr;
    Animator* mAnimator = nullptr;
    // Owns the parsed animations. Each sits behind its own unique_ptr, so the pointers Make
    // returned stay valid when the vector grows, and they last until the fixture is destroyed,
    // which is after TearDown.
    std::vector<std::unique_ptr<Animation>> mAnimations;
};

TEST_F(AnimationNodesTest, VertexAnimationStartsLateByTheCatchUp)
{
    WriteSimpleAct("LAMPSWAY.ACT", "LAMP");
    // The ACT file names its model LAMP while the object is "lamp", so this also covers finding
    // the object without regard to case.
    RecordingObject* lamp = AddObject("lamp");
    AnimationWriter writer;
    writer.frameCount = 20;
    writer.Add("ACTIONS", { "3, LAMPSWAY" });
    Animation* animation = Make(writer);
    AnimParams params;
    params.animation = animation;
    params.startFrame = 9;
    params.allowMove = true;
    params.fromAutoscript = true;
    mAnimator->Start(params);
    ASSERT_EQ(lamp->started.size(), 1u);
    const VertexAnimParams& started = lamp->started[0];
    EXPECT_EQ(started.vertexAnimation->GetName(), "LAMPSWAY.ACT");
    EXPECT_EQ(started.framesPerSecond, 15);
    // The node belongs to frame 3 but the animation starts at frame 9, so the vertex animation
    // begins (9 - 3) / 15 = 0.4 seconds in, as if it had played from its own frame.
    EXPECT_NEAR(started.startTime, 0.4f, 1e-5f);
    EXPECT_FALSE(started.absolute);
    EXPECT_TRUE(started.absoluteHeading.IsNone());
    EXPECT_TRUE(started.allowMove);
    EXPECT_TRUE(started.fromAutoscript);
    EXPECT_EQ(started.parent, nullptr);
    EXPECT_FALSE(started.stopCallback);

    // Stopping the animation stops the vertex animations of the frames it reached.
    mAnimator->Stop(animation);
    ASSERT_EQ(lamp->stopped.size(), 1u);
    EXPECT_EQ(lamp->stopped[0], started.vertexAnimation);
}

TEST_F(AnimationNodesTest, StoppingStopsTheVertexAnimationsUpToAndIncludingTheCurrentFrame)
{
    // Vertex animations on frames 0, 4, 5 and 8 of a 12-frame animation, stopped at frame 4
    // (reached by a start there, or by playing), by Stop and by StopAll: the ones of frames 0
    // and 4 stop, the later ones never started and are left alone.
    RecordingObject* lamp = AddObject("lamp");
    AnimationWriter writer;
    writer.frameCount = 12;
    std::vector<std::string> lines;
    for(int frame : { 0, 4, 5, 8 })
    {
        WriteSimpleAct("SWAY" + std::to_string(frame) + ".ACT", "LAMP");
        lines.push_back(std::to_string(frame) + ", SWAY" + std::to_string(frame));
    }
    writer.Add("ACTIONS", lines);
    Animation* animation = Make(writer);
    // Both ways of reaching frame 4 must give the same result. A start at frame 4 also starts the
    // vertex animation of frame 0, with a catch-up, so SWAY0 has to be stopped there just as it is
    // after playing from the beginning.
    for(bool startThere : { true, false })
    {
        for(bool all : { false, true })
        {
            SCOPED_TRACE(std::string(startThere ? "started at frame 4" : "played to frame 4") + (all ? ", StopAll" : ", Stop"));
            // The lamp serves all four rounds, so the record is emptied to let the counts below
            // cover this round alone.
            lamp->stopped.clear();
            AnimParams params;
            params.animation = animation;
            params.startFrame = startThere ? 4 : 0;
            mAnimator->Start(params);
            for(int i = 0; !startThere && i < 4; ++i)
            {
                // Four steps come to 4 * (1/15 + 0.0001) * 15 = 4.006 frames: past the start of
                // frame 4 and well short of frame 5, whose node must not run.
                Frame(1.0f / 15.0f + 0.0001f);
            }
            ASSERT_EQ(mAnimator->GetStates().size(), 1u);
            ASSERT_EQ(mAnimator->GetStates()[0].currentFrame, 4);
            if(all)
            {
                mAnimator->StopAll();
            }
            else
            {
                mAnimator->Stop(animation);
            }
            std::vector<std::string> stopped;
            for(VertexAnimation* vertexAnimation : lamp->stopped)
            {
                stopped.push_back(vertexAnimation->GetName());
            }
            EXPECT_EQ(stopped, (std::vector<std::string> { "SWAY0.ACT", "SWAY4.ACT" }));
            // Stopped once: the next frame ends the state without stopping anything again.
            Frame(0.0f);
            EXPECT_TRUE(mAnimator->GetStates().empty());
            EXPECT_EQ(lamp->stopped.size(), 2u);
        }
    }
}

TEST_F(AnimationNodesTest, VertexAnimationsFollowTheModelNamedByTheAnimation)
{
    WriteSimpleAct("PROPWAVE.ACT", "PROP");
    RecordingObject* prop = AddObject("PROP");
    RecordingObject* rowan = AddObject("RWN", true);
    RecordingObject* door = AddObject("DORFRONT");
    WriteSimpleAct("DOORSWING.ACT", "DORFRONT");
    AnimationWriter writer;
    writer.frameCount = 2;
    writer.Add("ACTIONS", { "0, PROPWAVE", "0, DOORSWING" });
    // The animation's name begins with RWN, the name of the object added above, and that is where
    // the parent comes from when the request gives none.
    Animation* animation = Make(writer, "RWNWAVE.ANM");

    PlayThrough(animation);
    ASSERT_EQ(prop->started.size(), 1u);
    EXPECT_EQ(prop->started[0].parent, rowan);
    EXPECT_FALSE(prop->started[0].allowMove);

    // No parent when the request says so.
    AnimParams noParent;
    noParent.noParent = true;
    PlayThrough(animation, noParent);
    ASSERT_EQ(prop->started.size(), 2u);
    EXPECT_EQ(prop->started[1].parent, nullptr);

    // A request parent is used, except for the object itself and for "dor" objects.
    Actor* walker = new Actor("walker");
    AnimParams withParent;
    withParent.parent = walker;
    PlayThrough(animation, withParent);
    ASSERT_EQ(prop->started.size(), 3u);
    EXPECT_EQ(prop->started[2].parent, walker);
    ASSERT_EQ(door->started.size(), 3u);
    EXPECT_EQ(door->started[2].parent, nullptr);
    withParent.parent = prop;
    PlayThrough(animation, withParent);
    // Each run adds one entry to the record, so index 3 is this fourth run. The prop was asked to
    // follow itself, and gets no parent instead.
    EXPECT_EQ(prop->started[3].parent, nullptr);
}

TEST_F(AnimationNodesTest, AbsoluteNodesArePlacedOnlyWithoutARequestParent)
{
    WriteSimpleAct("PROPWAVE.ACT", "PROP");
    RecordingObject* prop = AddObject("PROP");
    AnimationWriter writer;
    writer.frameCount = 2;
    // Offset x 1, z 2, y 3 (negated), offset heading 30; position x 10, z 20, y 30; heading 90.
    writer.Add("ACTIONS", { "0, PROPWAVE, 1, 2, 3, 30, 10, 20, 30, 90" });
    Animation* animation = Make(writer);
    PlayThrough(animation);
    ASSERT_EQ(prop->started.size(), 1u);
    // This refers into the prop's record, so all its checks come before the next PlayThrough adds
    // an entry there.
    const VertexAnimParams& placed = prop->started[0];
    EXPECT_TRUE(placed.absolute);
    // The request left allowMove at its default, which reaches a relative node as false in the
    // test above; absolute placement turns it on by itself.
    EXPECT_TRUE(placed.allowMove);
    EXPECT_EQ(placed.parent, nullptr);
    // Offset (-1, -3, -2) turned a quarter turn about +Y: x' = z, z' = -x.
    EXPECT_NEAR(placed.absolutePosition.x, 10 - 2, 1e-4f);
    EXPECT_NEAR(placed.absolutePosition.y, 30 - 3, 1e-4f);
    EXPECT_NEAR(placed.absolutePosition.z, 20 + 1, 1e-4f);
    // The offset heading is taken from the heading: 90 - 30 = 60 degrees.
    EXPECT_NEAR(placed.absoluteHeading.ToDegrees(), 60.0f, 1e-3f);

    Actor* walker = new Actor("walker");
    AnimParams withParent;
    withParent.parent = walker;
    PlayThrough(animation, withParent);
    ASSERT_EQ(prop->started.size(), 2u);
    // With a request parent the same node counts as relative: the parent decides where the prop
    // goes, and the position in the node is not used.
    EXPECT_FALSE(prop->started[1].absolute);
    EXPECT_EQ(prop->started[1].parent, walker);

    // Sampling always places absolutely, at 15 frames per second from the start.
    mAnimator->Sample(animation, 0, "prop");
    ASSERT_EQ(prop->sampled.size(), 1u);
    EXPECT_EQ(prop->sampledFrames[0], 0);
    EXPECT_TRUE(prop->sampled[0].absolute);
    EXPECT_EQ(prop->sampled[0].framesPerSecond, 15);
    // The same x as in the played case, 10 - 2 = 8, even though the last request had a parent:
    // sampling takes nothing from earlier requests.
    EXPECT_NEAR(prop->sampled[0].absolutePosition.x, 8.0f, 1e-4f);
    // The third argument limits sampling to the object of that name, so with another name the
    // prop's record stays at one entry.
    mAnimator->Sample(animation, 0, "other");
    EXPECT_EQ(prop->sampled.size(), 1u);
}

TEST_F(AnimationNodesTest, SoundsPlayAtTheirVolumeInTheRequestsCategory)
{
    ResetSoundPrefs();
    ASSERT_TRUE(gAudioManager.Initialize());
    RecordingObject* radio = AddObject("RADIO");
    radio->GetTransform()->SetPosition(Vector3(5, 6, 7));
    AnimationWriter writer;
    writer.frameCount = 3;
    writer.Add("SOUNDS", { "0, STEPS, 80", "1, HUM, 50, NOBODY, 10, 20", "2, HUM, 50, RADIO" });
    Animation* animation = Make(writer);
    AnimParams params;
    params.animation = animation;
    // Category 1 must lead to the voice group, which is compared below; the volume of 80 in the
    // node is a percentage and arrives at the channel as 0.8.
    params.audioType = 1;
    mAnimator->Start(params);
    ASSERT_EQ(gAudioManager.mPlayingSounds.size(), 1u);
    PlayingSoundHandle first = gAudioManager.mPlayingSounds[0];
    float volume = 0.0f;
    first.channel.GetVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.8f);
    SoundGroup group;
    first.channel.GetChannelGroup(&group);
    EXPECT_EQ(group, gAudioManager.GetChannelGroupForAudioType(AudioType::VO));
    uint32_t mode = 0;
    first.channel.GetMode(&mode);
    EXPECT_FALSE(mode & SoundMode::Is3D);

    // 3D sounds (a sound is made once, 2D or 3D, so these use another one), at the node's
    // place when its model is missing, else at the model.
    for(int frame = 1; frame < 3; ++frame)
    {
        // Stopping what played before leaves the list empty, so the single entry found after the
        // step must be the sound of the new frame.
        gAudioManager.StopAll();
        Frame(1.0f / 15.0f + 0.001f);
        ASSERT_EQ(gAudioManager.mPlayingSounds.size(), 1u) << frame;
        gAudioManager.mPlayingSounds[0].channel.GetMode(&mode);
        EXPECT_TRUE(mode & SoundMode::Is3D) << frame;
        gAudioManager.mPlayingSounds[0].channel.GetVolume(&volume);
        EXPECT_FLOAT_EQ(volume, 0.5f) << frame;
    }

    // Nothing plays for a node without sound.
    gAudioManager.StopAll();
    SoundAnimNode silent;
    silent.Play(nullptr);
    EXPECT_TRUE(gAudioManager.mPlayingSounds.empty());
}

TEST_F(AnimationNodesTest, FootstepsPlayTheCharactersShoeOnItsFloor)
{
    ResetSoundPrefs();
    ASSERT_TRUE(gAudioManager.Initialize());
    // Carpet (the floor of a character on no known floor) has a step and a scuff for boots.
    const std::string floors = "[Floors]\nCarpet, carpet1\n";
    const std::string steps = "[Male Boot]\nCarpet, STEPS\n";
    const std::string scuffs = "[Male Boot]\nCarpet, HUM\n";
    gFootstepManager.ParseFloorMap(reinterpret_cast<const uint8_t*>(floors.data()), static_cast<uint32_t>(floors.size()));
    gFootstepManager.ParseFootsteps(reinterpret_cast<const uint8_t*>(steps.data()), static_cast<uint32_t>(steps.size()));
    gFootstepManager.ParseFootscuffs(reinterpret_cast<const uint8_t*>(scuffs.data()), static_cast<uint32_t>(scuffs.size()));
    RQActor* gab = AddCharacter("GAB");
    // These two checks guard the setup: the tables above cover only boots on carpet, so another
    // shoe type or a known floor would make the nodes silent for a reason the test is not about.
    ASSERT_EQ(gab->GetShoeType(), "Male Boot");
    ASSERT_EQ(gab->mFloorTexture, nullptr);

    AnimationWriter writer;
    writer.frameCount = 2;
    writer.Add("RQ3", { "0, FOOTSTEP, gab", "1, FOOTSCUFF, GAB", "1, FOOTSTEP, NOBODY" });
    Animation* animation = Make(writer);
    mAnimator->Start(animation);
    ASSERT_EQ(gAudioManager.mPlayingSounds.size(), 1u);
    // Asking for the same clip with the same settings gives back the sound that already exists, so
    // equality shows which file the node played.
    EXPECT_EQ(gAudioManager.mPlayingSounds[0].sound, gAudioManager.CreateSound(gAssetManager.LoadAudio("STEPS", AssetScope::Global), AudioType::SFX, true, false));
    uint32_t mode = 0;
    gAudioManager.mPlayingSounds[0].channel.GetMode(&mode);
    EXPECT_TRUE(mode & SoundMode::Is3D);

    gAudioManager.StopAll();
    StdoutCapture capture;
    {
        LogStreamsToStdout errors({ "Error" });
        Frame(1.0f / 15.0f + 0.001f);
    }
    EXPECT_NE(capture.Stop().find("Error: Who the hell is 'NOBODY'?"), std::string::npos);
    ASSERT_EQ(gAudioManager.mPlayingSounds.size(), 1u);
    EXPECT_EQ(gAudioManager.mPlayingSounds[0].sound, gAudioManager.CreateSound(gAssetManager.LoadAudio("HUM", AssetScope::Global), AudioType::SFX, true, false));
    // TearDown does not reset this manager, so the tables parsed here would otherwise stay in
    // place for later tests.
    gFootstepManager = FootstepManager();
}

TEST_F(AnimationNodesTest, SoundtrackNodesDriveTheScenesPlayer)
{
    Actor* playerActor = new Actor("SoundtrackPlayer");
    SoundtrackPlayer* player = playerActor->AddComponent<SoundtrackPlayer>();
    // Soundtrack nodes reach their player through the scene, so the scene must know it before the
    // animation starts.
    SceneTestAccess::SetSoundtrackPlayer(mScene, player);
    AnimationWriter writer;
    writer.frameCount = 3;
    writer.Add("RQ3", { "0, PLAYSOUNDTRACK, TOWN", "0, PLAYSOUNDTRACK, MISSING", "1, STOPSOUNDTRACK, TOWN",
                        "2, PLAYSOUNDTRACKTBS, TOWN", "2, STOPALLSOUNDTRACKS" });
    Animation* animation = Make(writer);
    mAnimator->Start(animation);
    // Two nodes run on frame 0, but the file MISSING.STK does not exist, so only TOWN plays and
    // the failed node does not disturb it.
    ASSERT_EQ(player->GetPlayingSoundtracks().size(), 1u);
    EXPECT_EQ(player->GetPlayingSoundtracks()[0].soundtrack->GetName(), "TOWN.STK");
    Frame(1.0f / 15.0f + 0.001f);
    EXPECT_TRUE(player->GetPlayingSoundtracks().empty());
    AnimParams params;
    params.animation = animation;
    params.startFrame = 2;
    mAnimator->Start(params);
    // Frame 2 starts TOWN again and then stops all soundtracks. The nodes of one frame run in the
    // same update, so nothing is left playing by the time Start returns.
    EXPECT_TRUE(player->GetPlayingSoundtracks().empty());
}

TEST_F(AnimationNodesTest, CameraNodesAskTheScene)
{
    AnimationWriter writer;
    writer.frameCount = 1;
    writer.Add("RQ3", { "0, CAMERA, HIGH, GLIDE", "0, CAMERA, LOW" });
    Animation* animation = Make(writer);
    StdoutCapture capture;
    {
        LogStreamsToStdout errors({ "Error" });
        mAnimator->Start(animation);
        mAnimator->Sample(animation, 0);
    }
    const std::string text = capture.Stop();
    // The scene has no cameras yet: both names are reported as unknown, twice.
    size_t high = 0;
    size_t low = 0;
    // Moving on by one after each match keeps find from returning the same message again. Start
    // and Sample each run both camera nodes, which is why every name must turn up exactly twice.
    for(size_t at = 0; (at = text.find("'HIGH' is not a valid room camera.", at)) != std::string::npos; ++at)
    {
        ++high;
    }
    for(size_t at = 0; (at = text.find("'LOW' is not a valid room camera.", at)) != std::string::npos; ++at)
    {
        ++low;
    }
    EXPECT_EQ(high, 2u);
    EXPECT_EQ(low, 2u);
}

TEST_F(AnimationNodesTest, FaceNodesDriveTheCharactersFace)
{
    RQActor* gab = AddCharacter("GAB");
    // A white 4 x 4 face whose mouth sits at its corner.
    Texture faceTexture(4, 4, Color32::White, Texture::Format::RGB);
    FaceConfig face;
    face.identifier = "GAB";
    face.faceTexture = &faceTexture;
    CharacterConfig config;
    config.faceConfig = &face;
    gab->mCharConfig = &config;
    gab->mFaceController->SetCharacterConfig(config);
    AnimationWriter mood;
    mood.frameCount = 1;
    // Setting the mood "angry" looks for animations named from the face identifier, the mood and
    // "on" or "off". Empty ones are enough here. None is written for the expression "shrug", so
    // the error naming GABshrug.anm proves that its name is built the same way.
    mFolder.Write("Assets/GABangryon.ANM", mood.Write());
    mFolder.Write("Assets/GABangryoff.ANM", mood.Write());

    AnimationWriter writer;
    writer.frameCount = 3;
    writer.Add("RQ3", { "0, LIPSYNCH, gab, ah", "0, FACETEX, gab, SMILE, eyelids", "0, MOOD, gab, angry",
                        "0, EXPRESSION, gab, shrug", "1, UNFACETEX, gab, e", "2, MOOD, nobody, sad" });
    Animation* animation = Make(writer);
    FaceController* controller = gab->mFaceController;
    StdoutCapture capture;
    {
        LogStreamsToStdout errors({ "Error" });
        mAnimator->Start(animation);
    }
    const std::string logged = capture.Stop();
    // The mouth named after the face ("GAB_ah", red) is painted over the white corner,
    // loaded at the playing animation's scope.
    Texture* mouth = gAssetManager.LoadTexture("GAB_ah", AssetScope::Scene);
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->GetScope(), AssetScope::Scene);
    const uint8_t* pixel = faceTexture.GetPixelData();
    const uint8_t* painted = mouth->GetPixelData();
    // The corner must have changed from white, and must match the loaded mouth byte for byte.
    // Comparing with the loaded texture avoids relying on the exact red it holds.
    EXPECT_FALSE(pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), std::vector<uint8_t>(painted, painted + 3));
    // The rest of the face stays white.
    EXPECT_EQ(pixel[3 * 5], 255);
    // Eyelid parts stop the automatic blinks until they are cleared.
    EXPECT_FALSE(controller->IsAutoBlinking());
    EXPECT_EQ(controller->GetMood(), "angry");
    EXPECT_NE(logged.find("rq3 animation 'GABshrug.anm' not found."), std::string::npos);
    Frame(1.0f / 15.0f + 0.001f);
    EXPECT_TRUE(controller->IsAutoBlinking());

    // Sampling leaves the textures of playing animations alone.
    mAnimator->Sample(animation, 0);
    EXPECT_TRUE(controller->IsAutoBlinking());
    mAnimator->Sample(animation, 1);
    EXPECT_TRUE(controller->IsAutoBlinking());
}

TEST_F(AnimationNodesTest, GlancePrintsTheNounAndPosition)
{
    AnimationWriter writer;
    writer.frameCount = 1;
    writer.Add("RQ3", { "0, GLANCE, gab, 1.5, 2, -3.25" });
    Animation* animation = Make(writer);
    StdoutCapture capture;
    mAnimator->Start(animation);
    // No character was added, so the node prints its noun just as written without looking it up.
    // The whole output is compared, so an extra message or padded decimals would fail the test.
    EXPECT_EQ(capture.Stop(), "gab GLANCE AT (1.5, 2, -3.25)\n");
}

TEST_F(AnimationNodesTest, DialogueAndCaptionNodes)
{
    AnimationWriter writer;
    writer.frameCount = 30;
    writer.Add("RQ3", { "0, CAPTION, first", "0, SPEAKER, GAB", "1, SPEAKERCAPTION, 16, MOS, Well, then", "2, DIALOGUE, E1234567",
                        "3, DIALOGUECUE" });
    Animation* animation = Make(writer);
    // The captions helper must exist before Start, because the first caption is shown during that
    // call.
    ShownCaptions captions(mFolder);
    mAnimator->Start(animation);
    EXPECT_EQ(gDialogueManager.GetSpeaker(), "GAB");
    // The speaker node runs first on its frame.
    EXPECT_EQ(ShownCaptions::Lines(), std::vector<std::string>{ "GAB: first" });

    Frame(1.0f / 15.0f + 0.001f);
    // The caption text contains a comma itself. Everything after the speaker belongs to it, so
    // "Well, then" must arrive as one piece.
    EXPECT_EQ(ShownCaptions::Lines(), (std::vector<std::string>{ "GAB: first", "MOS: Well, then" }));
    // The oldest caption got the time: (16 - 1) frames at 15 per second.
    EXPECT_FLOAT_EQ(gRQ3UI.GetCaptionsOverlay()->GetRemoveTimer(), 1.0f);

    StdoutCapture lines;
    // No margin is needed from here on: the extra 0.001 second of the first step carries over, so
    // these steps land just past frames 2 and 3.
    Frame(1.0f / 15.0f);
    // The node's one-line dialogue asks for its yak, which this folder lacks.
    EXPECT_NE(lines.Stop().find("Couldn't load yak 1234567 - skipping to next dialogue line."), std::string::npos);
    Frame(1.0f / 15.0f);
    // The cue ends the dialogue outside a conversation: nobody speaks.
    EXPECT_EQ(gDialogueManager.GetSpeaker(), "");
}

TEST_F(AnimationNodesTest, ModelTextureSwapCoversSubmeshesSharingTheFirstTexture)
{
    RecordingObject* lamp = AddObject("LAMP", true);
    std::unique_ptr<Model> model = BuildModel(Meshes({ 4, 3 }));
    MeshRenderer* renderer = lamp->GetMeshRenderer();
    renderer->SetModel(model.get());
    Texture* old = gAssetManager.LoadSceneTexture("OLD", AssetScope::Scene);
    Texture* other = gAssetManager.LoadSceneTexture("OTHER", AssetScope::Scene);
    // Mesh 0: other, other, old, old; mesh 1: old, other, old.
    std::vector<Texture*> textures = { other, other, old, old, old, other, old };
    for(size_t i = 0; i < textures.size(); ++i)
    {
        renderer->GetMaterial(static_cast<int>(i))->SetTexture("uDiffuse", textures[i]);
    }
    AnimationWriter writer;
    writer.frameCount = 1;
    // The first node aims at mesh 0, submesh 2, which holds OLD. The other two must change
    // nothing: one names an object that does not exist, the other a mesh index of 4 where the
    // model has two meshes.
    writer.Add("MTEXTURES", { "0, LAMP, 0, 2, NEW", "0, NOBODY, 0, 0, NEW", "0, LAMP, 4, 0, NEW" });
    Animation* animation = Make(writer);
    mAnimator->Start(animation);
    Texture* fresh = gAssetManager.LoadSceneTexture("NEW", AssetScope::Scene);
    // The swap starts at index 2 and goes on over 3 and 4, so it crosses into mesh 1. Index 6 held
    // OLD as well but keeps it, as it lies beyond index 5, which has a different texture.
    std::vector<Texture*> expected = { other, other, fresh, fresh, fresh, other, old };
    for(size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(renderer->GetMaterial(static_cast<int>(i))->GetTexture("uDiffuse"), expected[i]) << i;
    }
}

TEST_F(AnimationNodesTest, ModelVisibilityHidesSubmeshesOrTheWholeObject)
{
    RecordingObject* lamp = AddObject("LAMP", true);
    std::unique_ptr<Model> model = BuildModel(Meshes({ 2 }));
    MeshRenderer* renderer = lamp->GetMeshRenderer();
    renderer->SetModel(model.get());
    AnimationWriter writer;
    writer.frameCount = 3;
    writer.Add("MVISIBILITY", { "0, LAMP, 0, 1, false", "1, LAMP, off", "2, LAMP, on" });
    Animation* animation = Make(writer);
    mAnimator->Start(animation);
    renderer->Render(true, false);
    // The model has two submeshes and the node of frame 0 hides submesh 1, so a single draw call
    // is left.
    EXPECT_EQ(mGapi.gapi.CountCalls("DrawIndexed"), 1u);
    Frame(1.0f / 15.0f + 0.001f);
    EXPECT_FALSE(lamp->IsActive());
    Frame(1.0f / 15.0f);
    EXPECT_TRUE(lamp->IsActive());
    mAnimator->Sample(animation, 1, "lamp");
    EXPECT_FALSE(lamp->IsActive());
}

TEST_F(AnimationNodesTest, NodesDoNothingWithoutAScene)
{
    WriteSimpleAct("PROPWAVE.ACT", "PROP");
    AnimationWriter writer;
    writer.frameCount = 1;
    writer.Add("ACTIONS", { "0, PROPWAVE" });
    writer.Add("RQ3", { "0, CAMERA, HIGH", "0, MOOD, GAB, sad", "0, PLAYSOUNDTRACK, TOWN" });
    writer.Add("MVISIBILITY", { "0, PROP, off" });
    // Unloading frees scene-scope assets, so the animation is read afterwards.
    gSceneManager.UnloadScene(nullptr);
    gSceneManager.UpdateLoading();
    ASSERT_EQ(gSceneManager.GetScene(), nullptr);
    Animation* animation = Make(writer);
    // The fixture's actor was not given this setting, so the test makes an animator of its own
    // after the unload instead of using mAnimator.
    Actor* keeper = new Actor("keeper");
    keeper->SetIsDestroyOnLoad(false);
    Animator* animator = keeper->AddComponent<Animator>();
    StdoutCapture capture;
    {
        LogStreamsToStdout errors({ "Error" });
        animator->Start(animation);
        animator->Sample(animation, 0);
    }
    // With a scene, the camera node would report HIGH as an unknown camera. Silence shows that the
    // nodes give up at the missing scene, before they look anything up.
    EXPECT_EQ(capture.Stop(), "");
}

TEST_F(AnimationNodesTest, SceneGeometryTexturesAndVisibility)
{
    BspFile file;
    const uint16_t door = file.AddObjectSurface("door01", "OLD");
    file.AddPolygon(door, { { 0, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 } });
    const uint16_t window = file.AddObjectSurface("window", "OLD");
    file.AddPolygon(window, { { 2, 0, 0 }, { 2, 1, 0 }, { 3, 1, 0 } });
    const std::vector<uint8_t> bytes = WriteBsp(file);
    mFolder.Write("Assets/ROOM.BSP", std::string(bytes.begin(), bytes.end()));
    BSP* bsp = gAssetManager.LoadBSP("ROOM", AssetScope::Scene);
    ASSERT_NE(bsp, nullptr);
    // Scene texture and visibility nodes act on the renderer's current BSP. Their second field,
    // "extra", is not the name of this one, yet they still take effect on it.
    gRenderer.SetBSP(bsp);

    AnimationWriter writer;
    writer.frameCount = 2;
    writer.Add("STEXTURES", { "0, extra, door01, NEW", "0, extra, window, MISSING" });
    writer.Add("SVISIBILITY", { "1, extra, window, false" });
    Animation* animation = Make(writer);
    mAnimator->Start(animation);
    Texture* fresh = gAssetManager.LoadSceneTexture("NEW", AssetScope::Scene);
    Texture* old = gAssetManager.LoadSceneTexture("OLD", AssetScope::Scene);
    // AddObjectSurface returned the surface's index, which is the same in the loaded BSP and so
    // can be used to look the surface up here.
    EXPECT_EQ(bsp->GetSurfaces()[door].texture, fresh);
    // A texture that cannot be loaded changes nothing.
    EXPECT_EQ(bsp->GetSurfaces()[window].texture, old);
    EXPECT_TRUE(bsp->IsVisible("window"));
    Frame(1.0f / 15.0f + 0.001f);
    EXPECT_FALSE(bsp->IsVisible("window"));
    EXPECT_TRUE(bsp->IsVisible("door01"));
    mAnimator->Sample(animation, 1);
}
