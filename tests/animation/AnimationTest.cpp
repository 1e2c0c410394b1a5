/*
 * Checks how animation text becomes typed nodes grouped by frame. A test builds text with
 * AnimationWriter, passes it to Parse from the fixture base and gets back an Animation plus
 * whatever was printed; NodeAt then picks a node by frame, position and type. Position matters
 * because some kinds of node go to the front of their frame instead of the end. Asset files that
 * sound and action lines refer to must be in mFolder before Parse runs, as they are looked up
 * during loading. The last test takes the other route, from files through gAssetManager.
 */
#include "AnimationTestSupport.h"

#include <cmath>

#include "Audio.h"

namespace
{
    // Gives null for a frame without nodes, an index past the end, or a node of a different type,
    // so a wrong kind of node looks the same as a missing one. Many expectations dereference the
    // result directly; the ASSERT_NE checks are there to end a test cleanly before that happens.
    template<typename T>
    T* NodeAt(Animation& animation, int frame, size_t index)
    {
        std::vector<AnimNode*>* nodes = animation.GetFrame(frame);
        if(nodes == nullptr || index >= nodes->size())
        {
            return nullptr;
        }
        return dynamic_cast<T*>((*nodes)[index]);
    }
}

class AnimationTest : public AnimationTestBase
{
protected:
    void WriteAssets() override
    {
        // SoundLines refers to this file as both STEPS and steps, without the extension. Four
        // bytes are enough for the test, which looks at the audio's name and does not play it.
        mFolder.Write("Assets/STEPS.WAV", "RIFF");
    }
};

TEST_F(AnimationTest, HeaderOptionsAndTypeRecord)
{
    AnimationWriter writer;
    writer.frameCount = 20;
    writer.Add("OPTIONS", { "0, FRAMERATE, 12", "0, SIMPLE", "0, NOINTERPOLATE", "0, BOUNCE" });
    // The section name is accepted and its lines are ignored: neither SETTINGS nor its content
    // shows up in the output checked below, where BOUNCE is the one complaint.
    writer.Add("SETTINGS", { "whatever, 1, 2" });
    std::string output;
    std::unique_ptr<Animation> animation = Parse(writer.Write(), "TEST.ANM", &output);
    EXPECT_EQ(animation->GetFrameCount(), 20);
    EXPECT_EQ(animation->GetFramesPerSecond(), 12);
    EXPECT_EQ(output, "Unexpected option: BOUNCE\n");
    // Having 20 frames does not create 20 entries: the map holds frames that got a node, and these
    // sections make none.
    EXPECT_TRUE(animation->mFrames.empty());

    EXPECT_STREQ(Animation::sTypeInfo.GetName(), "Animation");
    EXPECT_NE(Animation::sTypeInfo.GetVariableByName("mFrameCount"), nullptr);
    EXPECT_NE(Animation::sTypeInfo.GetVariableByName("mFramesPerSecond"), nullptr);

    // No header: no frames and the default rate; unknown sections are reported and skipped.
    std::unique_ptr<Animation> empty = Parse("[WIBBLE]\n1\n0, GLANCE\n", "TEST.ANM", &output);
    EXPECT_EQ(empty->GetFrameCount(), 0);
    EXPECT_EQ(empty->GetFramesPerSecond(), 15);
    EXPECT_EQ(output, "Unexpected animation header: WIBBLE\n");
    EXPECT_TRUE(empty->mFrames.empty());
}

TEST_F(AnimationTest, FrameRatesOfZeroOrLessBecomeTheDefault)
{
    // The text "abc" stands for a rate that cannot be read as a number; it ends at the same
    // default of 15 as zero and negative values.
    for(const char* rate : { "0", "-5", "abc" })
    {
        AnimationWriter writer;
        writer.frameCount = 5;
        writer.Add("OPTIONS", { std::string("0, FRAMERATE, ") + rate });
        EXPECT_EQ(Parse(writer.Write())->GetFramesPerSecond(), 15) << rate;
    }
}

TEST_F(AnimationTest, EveryKeywordMakesItsNode)
{
    AnimationWriter writer;
    writer.frameCount = 50;
    writer.Add("RQ3", {
        "1, FOOTSTEP, gab",
        "2, FOOTSCUFF, gab",
        "3, PLAYSOUNDTRACK, town",
        "3, PLAYSOUNDTRACKTBS, night",
        "4, STOPSOUNDTRACK, town",
        "4, STOPALLSOUNDTRACKS",
        "5, CAMERA, high, GLIDE",
        "5, CAMERA, low",
        "6, LIPSYNCH, gab, ah",
        "7, FACETEX, gab, gabsmile, H",
        "7, FACETEX, gab, gabeyes, eyelids",
        "7, FACETEX, gab, gableft, l",
        "7, FACETEX, gab, gabright, R",
        "7, FACETEX, gab, gabmouth, x",
        "8, UNFACETEX, gab, h",
        "8, UNFACETEX, gab, e",
        "8, UNFACETEX, gab, l",
        "9, GLANCE, gab, 1.5, 2, -3",
        "10, MOOD, gab, angry",
        "11, EXPRESSION, gab, shrug",
        "12, CAPTION, Hello, world",
        "13, SPEAKERCAPTION, 20, gab, Well, well, well",
        "14, DIALOGUECUE",
        "15, DIALOGUE, E123ABC",
        "16, DIALOGUE, e123ABC",
        "17, DIALOGUE, X123ABC",
        "18, SPEAKER, gab",
        "18, SPEAKER, mos",
    });
    std::unique_ptr<Animation> a = Parse(writer.Write());
    // The first lookup is asserted so that a parse that made no nodes stops here, before the
    // dereferences that follow.
    ASSERT_NE(NodeAt<FootstepAnimNode>(*a, 1, 0), nullptr);
    EXPECT_EQ(NodeAt<FootstepAnimNode>(*a, 1, 0)->actorNoun, "gab");
    EXPECT_EQ(NodeAt<FootscuffAnimNode>(*a, 2, 0)->actorNoun, "gab");
    EXPECT_EQ(NodeAt<PlaySoundtrackAnimNode>(*a, 3, 0)->soundtrackName, "town");
    EXPECT_FALSE(NodeAt<PlaySoundtrackAnimNode>(*a, 3, 0)->tbs);
    // Both soundtrack lines name frame 3, so the second is at index 1: nodes of this kind keep
    // file order within a frame.
    EXPECT_TRUE(NodeAt<PlaySoundtrackAnimNode>(*a, 3, 1)->tbs);
    EXPECT_EQ(NodeAt<StopSoundtrackAnimNode>(*a, 4, 0)->soundtrackName, "town");
    EXPECT_EQ(NodeAt<StopSoundtrackAnimNode>(*a, 4, 1)->soundtrackName, "");
    EXPECT_TRUE(NodeAt<CameraAnimNode>(*a, 5, 0)->glide);
    EXPECT_EQ(NodeAt<CameraAnimNode>(*a, 5, 1)->cameraName, "low");
    EXPECT_FALSE(NodeAt<CameraAnimNode>(*a, 5, 1)->glide);
    EXPECT_EQ(NodeAt<LipSyncAnimNode>(*a, 6, 0)->mouthName, "ah");
    std::vector<int> elements;
    for(size_t i = 0; i < 5; ++i)
    {
        elements.push_back(NodeAt<FaceTexAnimNode>(*a, 7, i)->faceElement);
    }
    // The five FACETEX lines in order: H gives 0, eyelids 1, l 3, R 4 and x 2. Upper and lower
    // case both work, a longer word counts like its first letter, and the unknown x falls back to
    // 2.
    EXPECT_EQ(elements, std::vector<int>({ 0, 1, 3, 4, 2 }));
    EXPECT_EQ(NodeAt<FaceTexAnimNode>(*a, 7, 0)->textureName, "gabsmile");
    EXPECT_EQ(NodeAt<UnFaceTexAnimNode>(*a, 8, 0)->faceElement, 0);
    EXPECT_EQ(NodeAt<UnFaceTexAnimNode>(*a, 8, 1)->faceElement, 1);
    // Here l gives 2, whereas a FACETEX line turns the same letter into 3. The two keywords do not
    // share one mapping.
    EXPECT_EQ(NodeAt<UnFaceTexAnimNode>(*a, 8, 2)->faceElement, 2);
    EXPECT_EQ(NodeAt<GlanceAnimNode>(*a, 9, 0)->position, Vector3(1.5f, 2, -3));
    EXPECT_EQ(NodeAt<MoodAnimNode>(*a, 10, 0)->moodName, "angry");
    EXPECT_EQ(NodeAt<ExpressionAnimNode>(*a, 11, 0)->expressionName, "shrug");
    // Commas separate fields, yet a caption may contain them: everything after the keyword is kept
    // as one text. For SPEAKERCAPTION the same holds after the end frame and the speaker.
    EXPECT_EQ(NodeAt<CaptionAnimNode>(*a, 12, 0)->caption, "Hello, world");
    SpeakerCaptionAnimNode* speakerCaption = NodeAt<SpeakerCaptionAnimNode>(*a, 13, 0);
    EXPECT_EQ(speakerCaption->endFrame, 20);
    EXPECT_EQ(speakerCaption->speakerNoun, "gab");
    EXPECT_EQ(speakerCaption->caption, "Well, well, well");
    EXPECT_NE(NodeAt<DialogueCueAnimNode>(*a, 14, 0), nullptr);
    // A leading E is dropped in either case, so E123ABC and e123ABC both become 123ABC. Another
    // first letter, such as X, stays part of the id.
    EXPECT_EQ(NodeAt<DialogueAnimNode>(*a, 15, 0)->dialogueId, "123ABC");
    EXPECT_EQ(NodeAt<DialogueAnimNode>(*a, 16, 0)->dialogueId, "123ABC");
    EXPECT_EQ(NodeAt<DialogueAnimNode>(*a, 17, 0)->dialogueId, "X123ABC");
    // Speakers go to the front of their frame.
    EXPECT_EQ(NodeAt<SpeakerAnimNode>(*a, 18, 0)->speakerNoun, "mos");
    EXPECT_EQ(NodeAt<SpeakerAnimNode>(*a, 18, 1)->speakerNoun, "gab");
}

TEST_F(AnimationTest, ShortAndUnknownKeywordLines)
{
    AnimationWriter writer;
    writer.frameCount = 10;
    // Lower-case section name; short lines are skipped silently; a misspelt keyword is
    // reported and the rest is still read.
    writer.Add("rq3", { "1, FOOTSTEP", "1, GLANCE, gab, 1, 2", "2, FOOTSTPE, gab", "3, MOOD, gab, sad", "4" });
    std::string output;
    std::unique_ptr<Animation> a = Parse(writer.Write(), "TEST.ANM", &output);
    EXPECT_EQ(output, "Unexpected RQ3 animation keyword: FOOTSTPE\n");
    // A frame whose lines were all skipped has no list, not an empty one, so callers of GetFrame
    // must be ready for null.
    EXPECT_EQ(a->GetFrame(1), nullptr);
    EXPECT_EQ(a->GetFrame(2), nullptr);
    ASSERT_NE(NodeAt<MoodAnimNode>(*a, 3, 0), nullptr);
}

TEST_F(AnimationTest, ModelAndSceneAppearanceSections)
{
    AnimationWriter writer;
    writer.frameCount = 10;
    // The second line of each texture section lacks the texture name and must leave no node; the
    // size checks on frames 1 and 2 prove it.
    writer.Add("STEXTURES", { "1, extra, door01, doorred", "1, short, door01" });
    writer.Add("MTEXTURES", { "2, lamp, 1, 3, lampon", "2, lamp, 1, 3" });
    writer.Add("SVISIBILITY", { "3, extra, door01, false", "3, extra, door02, YES" });
    // The number of fields picks the form. Five fields address one submesh (mesh 1, submesh 2,
    // on), three address the whole model (off). Four or two fit neither form and are skipped,
    // which leaves two nodes on frame 4.
    writer.Add("MVISIBILITY", { "4, lamp, 1, 2, on", "4, lamp, off", "4, lamp, 1, 2", "4, lamp" });
    std::unique_ptr<Animation> a = Parse(writer.Write());
    SceneTextureAnimNode* sceneTexture = NodeAt<SceneTextureAnimNode>(*a, 1, 0);
    ASSERT_NE(sceneTexture, nullptr);
    EXPECT_EQ(sceneTexture->extraName, "extra");
    EXPECT_EQ(sceneTexture->sceneModelName, "door01");
    EXPECT_EQ(sceneTexture->textureName, "doorred");
    EXPECT_EQ(a->GetFrame(1)->size(), 1u);
    ModelTextureAnimNode* modelTexture = NodeAt<ModelTextureAnimNode>(*a, 2, 0);
    EXPECT_EQ(modelTexture->modelName, "lamp");
    EXPECT_EQ(modelTexture->meshIndex, 1);
    EXPECT_EQ(modelTexture->submeshIndex, 3);
    EXPECT_EQ(modelTexture->textureName, "lampon");
    EXPECT_EQ(a->GetFrame(2)->size(), 1u);
    EXPECT_FALSE(NodeAt<SceneModelVisibilityAnimNode>(*a, 3, 0)->visible);
    EXPECT_TRUE(NodeAt<SceneModelVisibilityAnimNode>(*a, 3, 1)->visible);
    ASSERT_EQ(a->GetFrame(4)->size(), 2u);
    ModelVisibilityAnimNode* submesh = NodeAt<ModelVisibilityAnimNode>(*a, 4, 0);
    EXPECT_EQ(submesh->meshIndex, 1);
    EXPECT_EQ(submesh->submeshIndex, 2);
    EXPECT_TRUE(submesh->visible);
    ModelVisibilityAnimNode* whole = NodeAt<ModelVisibilityAnimNode>(*a, 4, 1);
    // An index of -1 in both fields marks a node that is meant for the whole model.
    EXPECT_EQ(whole->meshIndex, -1);
    EXPECT_EQ(whole->submeshIndex, -1);
    EXPECT_FALSE(whole->visible);
    // Model names match without regard to case but must match in full: lamp is a prefix of lamp2
    // and still does not apply to it.
    EXPECT_TRUE(whole->AppliesToModel("LAMP"));
    EXPECT_FALSE(whole->AppliesToModel("lamp2"));
}

TEST_F(AnimationTest, SoundLines)
{
    AnimationWriter writer;
    writer.frameCount = 10;
    writer.Add("SOUNDS", {
        "1, STEPS, 80",
        "2, STEPS, 50, 1, 2, 3",
        "3, steps, 50, 1, 2, 3, 40, 900",
        "4, steps, 50, -10, 0, 5",
        "5, steps, 50, lamp, 30, 300",
        "6, missing, 50",
        "7, steps",
    });
    std::unique_ptr<Animation> a = Parse(writer.Write());
    SoundAnimNode* flat = NodeAt<SoundAnimNode>(*a, 1, 0);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(flat->audio, nullptr);
    EXPECT_EQ(flat->audio->GetName(), "STEPS.WAV");
    EXPECT_EQ(flat->volume, 80);
    EXPECT_FALSE(flat->is3D);
    SoundAnimNode* placed = NodeAt<SoundAnimNode>(*a, 2, 0);
    EXPECT_TRUE(placed->is3D);
    EXPECT_EQ(placed->position, Vector3(1, 2, 3));
    // A position without distances leaves -1 here, which differs from a distance of 0 written in
    // the file, as on frame 4.
    EXPECT_EQ(placed->minDistance, -1.0f);
    SoundAnimNode* ranged = NodeAt<SoundAnimNode>(*a, 3, 0);
    EXPECT_EQ(ranged->minDistance, 40.0f);
    EXPECT_EQ(ranged->maxDistance, 900.0f);
    // A leading minus sign is no digit: -10 names a model.
    SoundAnimNode* negative = NodeAt<SoundAnimNode>(*a, 4, 0);
    EXPECT_EQ(negative->modelName, "-10");
    // Once -10 is taken as a model name, the 0 and 5 after it are read as minimum and maximum
    // distance, not as y and z.
    EXPECT_EQ(negative->minDistance, 0.0f);
    EXPECT_EQ(negative->maxDistance, 5.0f);
    EXPECT_EQ(NodeAt<SoundAnimNode>(*a, 5, 0)->modelName, "lamp");
    EXPECT_EQ(NodeAt<SoundAnimNode>(*a, 5, 0)->maxDistance, 300.0f);
    // A missing sound leaves a node without audio; a line without volume makes none.
    ASSERT_NE(NodeAt<SoundAnimNode>(*a, 6, 0), nullptr);
    EXPECT_EQ(NodeAt<SoundAnimNode>(*a, 6, 0)->audio, nullptr);
    EXPECT_EQ(a->GetFrame(7), nullptr);
}

TEST_F(AnimationTest, ActionLinesLoadVertexAnimations)
{
    // The second argument is the model name stored in the file. It differs from the file name on
    // purpose: the queries below search by model, so LAMPSWAY.ACT is found as LAMP.
    WriteSimpleAct("RWNWAVE.ACT", "RWN");
    WriteSimpleAct("DOR_A.ACT", "DOOR_A");
    WriteSimpleAct("DOR_B.ACT", "DOOR_B");
    WriteSimpleAct("LAMPSWAY.ACT", "LAMP");
    AnimationWriter writer;
    writer.frameCount = 10;
    writer.Add("ACTIONS", {
        "0, RWNWAVE",
        "0, DOR_A",
        "0, DOR_B",
        "1, RWNWAVE, 1, 2, 3, 90, 7",
        "2, LAMPSWAY, 1, 2, 3, 90, 10, 20, 30, 45",
        "3, nothere",
        "4, LAMPSWAY",
    });
    std::string output;
    std::unique_ptr<Animation> a = Parse(writer.Write(), "TEST.ANM", &output);
    EXPECT_EQ(output, "Failed to load vertex animation nothere!\n");
    // A failed load makes no node, unlike a missing sound, so frame 3 stays without a list.
    EXPECT_EQ(a->GetFrame(3), nullptr);
    // Door animations go to the front in reverse file order.
    ASSERT_EQ(a->GetFrame(0)->size(), 3u);
    EXPECT_EQ(NodeAt<VertexAnimNode>(*a, 0, 0)->vertexAnimation->GetName(), "DOR_B.ACT");
    EXPECT_EQ(NodeAt<VertexAnimNode>(*a, 0, 1)->vertexAnimation->GetName(), "DOR_A.ACT");
    EXPECT_EQ(NodeAt<VertexAnimNode>(*a, 0, 2)->vertexAnimation->GetName(), "RWNWAVE.ACT");
    // Seven lines minus the failed one. This list follows the order within the frame too, so the
    // door moved to the front of frame 0 comes first here as well.
    ASSERT_EQ(a->GetVertexAnimNodes().size(), 6u);
    EXPECT_EQ(a->GetVertexAnimNodes()[0]->vertexAnimation->GetName(), "DOR_B.ACT");
    // Parse creates the animation with scene scope, and the vertex animations it loads carry the
    // same scope.
    EXPECT_EQ(a->GetVertexAnimNodes()[0]->vertexAnimation->GetScope(), AssetScope::Scene);
    // Seven entries: absolute with the offset, no position or heading.
    VertexAnimNode* seven = NodeAt<VertexAnimNode>(*a, 1, 0);
    EXPECT_TRUE(seven->absolute);
    // The file's 1, 2, 3 becomes (-1, -3, -2): the second and third numbers trade places and all
    // three are negated.
    EXPECT_EQ(seven->offset, Vector3(-1, -3, -2));
    EXPECT_EQ(seven->offsetHeading, 90.0f);
    EXPECT_EQ(seven->absolutePosition, Vector3::Zero);
    EXPECT_EQ(seven->absoluteHeading, 0.0f);
    VertexAnimNode* ten = NodeAt<VertexAnimNode>(*a, 2, 0);
    // The absolute position has its last two numbers swapped like the offset but is not negated:
    // 10, 20, 30 becomes (10, 30, 20).
    EXPECT_EQ(ten->absolutePosition, Vector3(10, 30, 20));
    EXPECT_EQ(ten->absoluteHeading, 45.0f);
    EXPECT_FALSE(NodeAt<VertexAnimNode>(*a, 4, 0)->absolute);

    // Queries.
    VertexAnimation* lampSway = NodeAt<VertexAnimNode>(*a, 4, 0)->vertexAnimation;
    EXPECT_TRUE(a->ContainsVertexAnimation(lampSway));
    EXPECT_FALSE(a->ContainsVertexAnimation(nullptr));
    EXPECT_EQ(a->GetVertexAnimationOnFrameForModel(4, "lamp"), NodeAt<VertexAnimNode>(*a, 4, 0));
    EXPECT_EQ(a->GetVertexAnimationOnFrameForModel(3, "lamp"), nullptr);
    // LAMP is animated on frames 2 and 4; the node of the earlier frame is returned.
    EXPECT_EQ(a->GetFirstVertexAnimationForModel("LAMP"), ten);
    EXPECT_EQ(a->GetFirstVertexAnimationForModel("rwn"), NodeAt<VertexAnimNode>(*a, 0, 2));
    EXPECT_EQ(a->GetFirstVertexAnimationForModel("nobody"), nullptr);
    // The absolute position turns the offset by the heading.
    Vector3 position = ten->CalcAbsolutePosition();
    // 0.785398 is 45 degrees in radians, the node's absolute heading. The offset's x and z are
    // turned by it, so x is 10 - 3 * 0.7071, about 7.879. The turn is about the vertical axis, so
    // y just adds its offset: 30 - 3 = 27.
    EXPECT_NEAR(position.x, 10 + (-1 * std::cos(0.785398f) + -2 * std::sin(0.785398f)), 1e-4f);
    EXPECT_NEAR(position.y, 30 - 3, 1e-4f);
}

TEST_F(AnimationTest, NodesPastTheEndMoveToTheLastFrame)
{
    AnimationWriter writer;
    writer.frameCount = 20;
    writer.Add("RQ3", { "19, MOOD, a, first", "20, MOOD, a, twenty", "30, MOOD, a, thirty", "5, MOOD, a, five" });
    std::unique_ptr<Animation> a = Parse(writer.Write());
    // With 20 frames the last is 19. The nodes for 20 and 30 join it behind the one already there,
    // in ascending order of their old frames.
    ASSERT_EQ(a->GetFrame(19)->size(), 3u);
    EXPECT_EQ(NodeAt<MoodAnimNode>(*a, 19, 0)->moodName, "first");
    EXPECT_EQ(NodeAt<MoodAnimNode>(*a, 19, 1)->moodName, "twenty");
    EXPECT_EQ(NodeAt<MoodAnimNode>(*a, 19, 2)->moodName, "thirty");
    // The node's own frameNumber is changed as well, so it agrees with the list that holds it.
    EXPECT_EQ(NodeAt<MoodAnimNode>(*a, 19, 2)->frameNumber, 19);
    EXPECT_EQ(a->GetFrame(20), nullptr);
    EXPECT_EQ(a->GetFrame(30), nullptr);
    EXPECT_NE(a->GetFrame(5), nullptr);

    // With no frames every node ends on frame -1.
    AnimationWriter none;
    none.frameCount = 0;
    none.Add("RQ3", { "0, MOOD, a, zero", "3, MOOD, a, three" });
    std::unique_ptr<Animation> b = Parse(none.Write());
    // The last frame is the count minus one, here 0 - 1 = -1. Frames 0 and 3 both lie past it, and
    // the map accepts the negative key.
    ASSERT_NE(b->GetFrame(-1), nullptr);
    EXPECT_EQ(b->GetFrame(-1)->size(), 2u);
    // The frames that were emptied are removed from the map, so one entry remains.
    EXPECT_EQ(b->mFrames.size(), 1u);
}

TEST_F(AnimationTest, LoadsThroughTheAssetManagerInItsOwnCaches)
{
    AnimationWriter writer;
    writer.frameCount = 3;
    writer.Add("RQ3", { "1, MOOD, a, b" });
    // The same text is stored under the same base name with two extensions, so a cache shared by
    // both loaders would return one object for both and fail the anm and mom comparison.
    mFolder.Write("Assets/WAVE.ANM", writer.Write());
    mFolder.Write("Assets/WAVE.MOM", writer.Write());
    mFolder.Write("Assets/E1.YAK", writer.Write());
    Animation* anm = gAssetManager.LoadAnimation("WAVE", AssetScope::Scene);
    Animation* mom = gAssetManager.LoadMomAnimation("WAVE", AssetScope::Scene);
    Animation* yak = gAssetManager.LoadYak("E1", AssetScope::Scene);
    ASSERT_NE(anm, nullptr);
    ASSERT_NE(mom, nullptr);
    ASSERT_NE(yak, nullptr);
    EXPECT_NE(anm, mom);
    EXPECT_EQ(anm->GetFrameCount(), 3);
    EXPECT_NE(yak->GetFrame(1), nullptr);
    // A second request with the same name and scope returns the cached object, not a new parse.
    EXPECT_EQ(gAssetManager.LoadAnimation("WAVE", AssetScope::Scene), anm);
}
