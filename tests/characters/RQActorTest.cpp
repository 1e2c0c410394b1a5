/*
 * Tests RQActor, a character made of three cooperating actors: the character itself, a separate
 * model actor holding the mesh, and a shadow. Much of the file checks that position and heading
 * stay in step between character and body, measured from vertices the character table names. The
 * fixture loads that table before any actor exists, and MakeActor supplies a model and a scene
 * entry for each one. The remaining tests cover fidgets and the animations that interrupt them,
 * clothes by time block, saving and loading, and placement at scene positions.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "Animation.h"
#include "CharacterManager.h"
#include "CharacterTestSupport.h"
#include "FaceController.h"
#include "MeshRenderer.h"
#include "PersistState.h"
#include "RQActor.h"
#include "RQProp.h"
#include "SceneData.h"
#include "SceneInitFile.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "Timeblock.h"
#include "VertexAnimation.h"
#include "VertexAnimator.h"
#include "Walker.h"
#include "ZEL.h"
#include "ZelPlayer.h"

namespace
{
    constexpr float kHalfPi = 1.5707964f;

    // A body whose hip vertex is at (0, 40, 0), shoe vertices at (-10, 2, -2) and (10, 3, 2)
    // and head mesh centred on (0, 60, 0.5). The hip mesh's y axis points along -Z, so the
    // body faces +Z.
    ModelWriter BodyWriter()
    {
        // The swapped axes turn a local z into a world height. The hip group's corners become (0,
        // 38, 0), (0, 40, 0) and (1, 40, 0), and index 1 is the hip vertex of the default table.
        // The shoes keep plain axes, so (0, 2, 0) plus the origin (-10, 0, -2) gives (-10, 2, -2).
        // The head's box runs from (-2, -2, 0) to (2, 2, 1), hence the centre 0.5 in front of its
        // origin.
        ModelWriter writer;
        ModelWriter::Mesh hip = MakeMesh({ { 0, 0, 38 }, { 0, 0, 40 }, { 1, 0, 40 } });
        hip.yAxis = { 0, 0, -1 };
        hip.zAxis = { 0, 1, 0 };
        writer.meshes.push_back(hip);
        writer.meshes.push_back(MakeMesh({ { 0, 2, 0 }, { 1, 2, 0 }, { 0, 3, 0 } }, { -10, 0, -2 }));
        writer.meshes.push_back(MakeMesh({ { 0, 3, 0 }, { 1, 3, 0 }, { 0, 4, 0 } }, { 10, 0, 2 }));
        writer.meshes.push_back(MakeMesh({ { -2, -2, 0 }, { 2, 2, 0 }, { 0, 2, 1 } }, { 0, 60, 0 }));
        return writer;
    }

    // The indices refer to the meshes of BodyWriter in the order they are added, 0 to 3. WEV has
    // no shoes or head configured. Each part of BROKEN points outside the model in its own way: no
    // mesh 5 or 8, no group 3 in the left shoe, no vertex 99 in the right one.
    const char* kCharacters =
        "[GAB]\n"
        "HipAxesMeshIndex = 0\nHipAxesGroupIndex = 0\nHipAxesPointIndex = 1\n"
        "LShoeAxesMeshIndex = 1\nLShoeAxesGroupIndex = 0\nLShoeAxesPointIndex = 0\n"
        "RShoeAxesMeshIndex = 2\nRShoeAxesGroupIndex = 0\nRShoeAxesPointIndex = 0\n"
        "HeadMeshIndex = 3\n"
        "ShoeType = Sneaker\n"
        "[WEV]\n"
        "HipAxesMeshIndex = 0\nHipAxesGroupIndex = 0\nHipAxesPointIndex = 1\n"
        "[BROKEN]\n"
        "HipAxesMeshIndex = 5\nHipAxesGroupIndex = 0\nHipAxesPointIndex = 1\n"
        "LShoeAxesMeshIndex = 1\nLShoeAxesGroupIndex = 3\nLShoeAxesPointIndex = 0\n"
        "RShoeAxesMeshIndex = 2\nRShoeAxesGroupIndex = 0\nRShoeAxesPointIndex = 99\n"
        "HeadMeshIndex = 8\n";

    class RQActorTest : public ::testing::Test
    {
    protected:
        // The character manager is global, and an actor takes its configuration when it is
        // constructed, so the table has to be parsed first.
        void SetUp() override
        {
            const std::string text = kCharacters;
            gCharacterManager.ParseCharacters(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
        }

        // Ends the scene before the fixture's models and entries are destroyed, because the actors
        // point into both.
        void TearDown() override
        {
            gSceneManager.Shutdown();
        }

        // The actor keeps a pointer to its scene entry, and the entry one to its model. Both are
        // held through unique_ptr, so their addresses stay the same when a test makes more actors
        // and the vectors grow.
        RQActor* MakeActor(const std::string& modelName, const std::string& noun = "GABRIEL")
        {
            mModels.push_back(BuildModel(BodyWriter(), modelName + ".MOD"));
            auto entry = std::make_unique<SceneActor>();
            entry->model = mModels.back().get();
            entry->noun = noun;
            mEntries.push_back(std::move(entry));
            return new RQActor(mEntries.back().get());
        }

        // Lets a test change the entry between construction and Init, which is when the idle,
        // hidden and initAnim settings take effect. Casting away const is allowed because
        // MakeActor creates the entry as a non-const object.
        SceneActor& EntryOf(RQActor* actor) { return const_cast<SceneActor&>(*actor->mSceneActor); }

        static void ExpectNear(const Vector3& actual, const Vector3& expected)
        {
            EXPECT_NEAR(actual.x, expected.x, 1e-3f);
            EXPECT_NEAR(actual.y, expected.y, 1e-3f);
            EXPECT_NEAR(actual.z, expected.z, 1e-3f);
        }

        std::vector<std::unique_ptr<Model>> mModels;
        std::vector<std::unique_ptr<SceneActor>> mEntries;
        SceneData mData { "TST", "110A" };
    };
}

TEST_F(RQActorTest, BuildsItsModelAndShadowActorsAndComponents)
{
    RQActor* actor = MakeActor("GAB");
    EXPECT_EQ(actor->GetName(), "GAB");
    EXPECT_EQ(actor->GetNoun(), "GABRIEL");
    EXPECT_EQ(actor->mCharConfig, &gCharacterManager.GetCharacterConfig("GAB"));
    EXPECT_EQ(actor->GetShoeType(), "Sneaker");

    const auto& components = actor->GetComponents();
    // Asserting the count first guards the indexed reads below, which pin the order of the
    // components as well as their presence.
    ASSERT_EQ(components.size(), 4u);
    EXPECT_EQ(components[1], actor->GetZelPlayer());
    EXPECT_EQ(components[2], actor->mFaceController);
    EXPECT_EQ(components[3], actor->mWalker);

    Actor* model = actor->GetModelActor();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetName(), "GAB_Model");
    ASSERT_EQ(model->GetComponents().size(), 3u);
    EXPECT_EQ(model->GetComponents()[1], actor->GetMeshRenderer());
    EXPECT_EQ(model->GetComponents()[2], actor->GetVertexAnimator());
    EXPECT_EQ(actor->GetMeshRenderer()->GetMeshes().size(), 4u);
    // A root actor of its own, not a child of the character.
    EXPECT_EQ(model->GetTransform()->GetParent(), nullptr);

    Actor* shadow = actor->GetShadowActor();
    EXPECT_EQ(shadow->GetName(), "GAB_Shadow");
    ASSERT_EQ(shadow->GetComponents().size(), 2u);
    EXPECT_EQ(shadow->GetTransform()->GetLocalScale(), Vector3(30, 30, 0));
    // The shadow's own y axis is tipped onto +Z, so its x-y plane lies flat on the ground.
    ExpectNear(shadow->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitY), Vector3(0, 0, 1));

    EXPECT_EQ(actor->mActiveFidget, -1);
    EXPECT_EQ(actor->mFloorHeight, FLT_MAX);
    EXPECT_TRUE(actor->mShadowEnabled);

    // An object made through the type information is only a shell: it has no transform and no
    // model actor, so the test just inspects it and deletes it itself.
    std::unique_ptr<RQActor> bare(static_cast<RQActor*>(RQActor::sTypeInfo.New()));
    EXPECT_EQ(bare->GetTransform(), nullptr);
    EXPECT_EQ(bare->GetModelActor(), nullptr);
    EXPECT_EQ(RQActor::sTypeInfo.GetTypeId(), 33u);
    EXPECT_EQ(RQActor::sTypeInfo.GetBaseType(), &RQObject::sTypeInfo);

    // A model the table does not list: the default entry, whose face is none.
    RQActor* stranger = MakeActor("NOBODY");
    EXPECT_EQ(stranger->mCharConfig, &gCharacterManager.GetCharacterConfig("NOBODY"));
    EXPECT_EQ(stranger->mCharConfig->faceConfig, nullptr);
    EXPECT_EQ(stranger->GetShoeType(), "Male Boot");
}

TEST_F(RQActorTest, MeasuresTheBodyFromTheConfiguredVertices)
{
    RQActor* actor = MakeActor("GAB");
    Vector3 left;
    Vector3 right;
    // The floor height of 1.25 is 0.75 below the lower shoe vertex, which is at 2.
    ExpectNear(actor->GetModelFloorAndShoePositions(left, right), Vector3(0, 1.25f, 0));
    ExpectNear(left, Vector3(-10, 2, -2));
    ExpectNear(right, Vector3(10, 3, 2));
    ExpectNear(actor->GetHeadPosition(), Vector3(0, 60, 0.5f));
    ExpectNear(actor->GetModelFacingDirection(), Vector3(0, 0, 1));

    // The model moves so that its floor point lands on the character's position.
    actor->SetPosition(Vector3(100, 0, 50));
    ExpectNear(actor->GetFloorPosition(), Vector3(100, 0, 50));
    // The floor point is 1.25 above the model's origin, so the model goes down to -1.25 to bring
    // that point to height 0.
    ExpectNear(actor->GetModelActor()->GetTransform()->GetLocalPosition(), Vector3(100, -1.25f, 50));

    // Turning the character turns the body about the character's position.
    actor->SetHeading(Heading::FromRadians(kHalfPi));
    // A heading of 0 looks along +Z, and a quarter turn brings it to +X. The further quarter turn
    // below adds to it and ends at -Z.
    ExpectNear(actor->GetModelFacingDirection(), Vector3(1, 0, 0));
    ExpectNear(actor->GetFloorPosition(), Vector3(100, 0, 50));
    actor->Rotate(kHalfPi);
    ExpectNear(actor->GetModelFacingDirection(), Vector3(0, 0, -1));

    // Following the model keeps the place and heading it has.
    actor->SyncActorToModelPositionAndRotation();
    ExpectNear(actor->GetTransform()->GetLocalPosition(), Vector3(100, 0, 50));
    EXPECT_NEAR(actor->GetHeading().ToRadians(), 2.0f * kHalfPi, 1e-3f);

    // A forced facing is taken as given.
    actor->mForcedFacingDirection = Vector3(0, 0, -3);
    // The length of 3 is kept too: the vector is not normalised, hence the exact comparison.
    EXPECT_EQ(actor->GetModelFacingDirection(), Vector3(0, 0, -3));
}

TEST_F(RQActorTest, FacingRulesOfParticularCharacters)
{
    struct Case
    {
        const char* name;
        Vector3 facing;
    };
    // SV2 and TU2 face along the hip mesh's y axis, PYX from the group's first vertex to the hip.
    for(const Case& c : { Case { "SV2", Vector3(0, 0, -1) }, Case { "TU2", Vector3(0, 0, -1) },
                          Case { "PYX", Vector3(0, 0, 1) }, Case { "MOS", Vector3(0, 0, 1) } })
    {
        // Point 2 is used here instead of 1 because it lies to the side of the group's first
        // vertex. Point 1 is straight above it and would leave no direction once flattened.
        const std::string text = std::string("[") + c.name + "]\nHipAxesMeshIndex = 0\nHipAxesGroupIndex = 0\nHipAxesPointIndex = 2\n";
        gCharacterManager.ParseCharacters(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
        RQActor* actor = MakeActor(c.name);
        const Vector3 facing = actor->GetModelFacingDirection();
        // From (0, 38, 0) to (1, 40, 0) the difference is (1, 2, 0); dropping the height gives (1,
        // 0, 0), which no rule based on the mesh axes would produce here.
        if(std::string(c.name) == "PYX")
        {
            // From (0, 38, 0) to (1, 40, 0), flattened.
            ExpectNear(facing, Vector3(1, 0, 0));
        }
        else
        {
            ExpectNear(facing, c.facing);
        }
    }
}

TEST_F(RQActorTest, AModelWithoutTheConfiguredMeshesStaysUsable)
{
    RQActor* actor = MakeActor("BROKEN");
    actor->SetPosition(Vector3(5, 1, 7));
    // With no usable hip or shoes the character's own position stands in for the floor point.
    ExpectNear(actor->GetFloorPosition(), Vector3(5, 1, 7));
    ExpectNear(actor->GetModelFacingDirection(), Vector3(0, 0, 1));
    // The fallback head is 72 above the position: 1 + 72 = 73.
    ExpectNear(actor->GetHeadPosition(), Vector3(5, 73, 7));
    // The body has no floor point to line up with the character, so it stays where it was.
    ExpectNear(actor->GetModelActor()->GetTransform()->GetLocalPosition(), Vector3::Zero);
    // The late update reads the heading back from the body. This body cannot show a turn, so the
    // heading returns to 0 instead of keeping the quarter turn, while the position is left alone.
    actor->SetHeading(Heading::FromRadians(kHalfPi));
    actor->LateUpdate(0.1f);
    ExpectNear(actor->GetTransform()->GetLocalPosition(), Vector3(5, 1, 7));
    EXPECT_NEAR(actor->GetHeading().ToRadians(), 0.0f, 1e-4f);
    // Without both shoes the shadow keeps its basic size of 30 x 30.
    EXPECT_EQ(actor->GetShadowActor()->GetTransform()->GetLocalScale(), Vector3(30, 30, 1));
}

TEST_F(RQActorTest, LateUpdateFollowsTheBodyAndFitsTheShadowToTheFeet)
{
    RQActor* actor = MakeActor("GAB");
    // Moves the body alone, as an animation would. The late update then has to bring the character
    // along, to the floor point at 0 + 1.25.
    actor->GetModelActor()->GetTransform()->SetPosition(Vector3(3, 0, 4));
    actor->LateUpdate(0.1f);
    ExpectNear(actor->GetTransform()->GetLocalPosition(), Vector3(3, 1.25f, 4));
    Actor* shadow = actor->GetShadowActor();
    // The shoes are 20 apart in x and 4 in z, and the basic 30 is added to each: 50 by 34.
    ExpectNear(shadow->GetTransform()->GetLocalScale(), Vector3(50, 34, 1));
    // No floor known: the shadow sits at that height, far out of sight.
    EXPECT_EQ(shadow->GetTransform()->GetLocalPosition().x, 3.0f);
    EXPECT_EQ(shadow->GetTransform()->GetLocalPosition().y, FLT_MAX);
    // Without a floor, snapping changes nothing.
    actor->SnapToFloor();
    ExpectNear(actor->GetTransform()->GetLocalPosition(), Vector3(3, 1.25f, 4));
}

TEST_F(RQActorTest, ShadowStaysHiddenAcrossActivityAndSaves)
{
    TempDir dir;
    const std::string path = (dir.Path() / "actor.sav").string();
    RQActor* actor = MakeActor("GAB");
    actor->SetShadowEnabled(false);
    EXPECT_FALSE(actor->GetShadowActor()->IsActive());
    // The body follows the character's activity both ways, but the shadow comes back only if it is
    // enabled.
    actor->SetActive(false);
    EXPECT_FALSE(actor->GetModelActor()->IsActive());
    actor->SetActive(true);
    EXPECT_TRUE(actor->GetModelActor()->IsActive());
    EXPECT_FALSE(actor->GetShadowActor()->IsActive());
    {
        // The block ends the save state's life before the same file is opened for loading.
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        actor->OnPersist(save);
    }
    // Switched back on so that the load has something to change; otherwise the checks below would
    // pass even if the setting were not stored.
    actor->SetShadowEnabled(true);
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        actor->OnPersist(load);
    }
    EXPECT_FALSE(actor->mShadowEnabled);
    EXPECT_FALSE(actor->GetShadowActor()->IsActive());
}

TEST_F(RQActorTest, FidgetsStartStopAndFollowTheirAutoscripts)
{
    ZEL idle("IDLE.ZEL", AssetScope::Manual);
    ZEL talk("TALK.ZEL", AssetScope::Manual);
    RQActor* actor = MakeActor("GAB");
    ZelPlayer* player = actor->GetZelPlayer();

    // Nothing started: the first late update starts the idle one.
    actor->mIdleFidget = &idle;
    actor->LateUpdate(0.0f);
    EXPECT_EQ(actor->mActiveFidget, RQActor::Idle);
    EXPECT_EQ(player->GetZel(), &idle);

    // A type without an autoscript leaves the current one running.
    actor->StartFidget(RQActor::Talk);
    EXPECT_EQ(actor->mActiveFidget, RQActor::Idle);
    // Giving the talk fidget an autoscript does not switch to it; the idle one is active until
    // StartFidget asks for Talk. Asking a second time must be harmless.
    actor->SetTalkFidget(&talk);
    actor->StartFidget(RQActor::Talk);
    actor->StartFidget(RQActor::Talk);
    EXPECT_EQ(actor->mActiveFidget, RQActor::Talk);
    EXPECT_EQ(player->GetZel(), &talk);
    EXPECT_EQ(actor->GetZelForFidget(RQActor::Talk), &talk);
    EXPECT_EQ(actor->GetZelForFidget(RQActor::None), nullptr);

    // The active type's autoscript set to null stops it.
    actor->SetTalkFidget(nullptr);
    EXPECT_EQ(actor->mActiveFidget, RQActor::None);
    EXPECT_EQ(player->GetZel(), nullptr);

    actor->StartFidget(RQActor::Idle);
    int stopped = 0;
    // The callback runs within the call itself, as no update happens before the count is checked.
    actor->StopFidget([&stopped]() { ++stopped; });
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(actor->mActiveFidget, RQActor::None);
    actor->StartFidget(RQActor::Idle);
    // Starting None amounts to stopping: the player loses its autoscript as well.
    actor->StartFidget(RQActor::None);
    EXPECT_EQ(actor->mActiveFidget, RQActor::None);
    EXPECT_EQ(player->GetZel(), nullptr);
}

TEST_F(RQActorTest, InitStartsTheIdleFidgetExceptForWev)
{
    CharacterAssets assets;
    ZEL idle("IDLE.ZEL", AssetScope::Manual);
    struct Case
    {
        const char* model;
        bool starts;
    };
    // The exception for WEV compares the letter case too, so "wev" starts its fidget. WEV still
    // stores the idle autoscript; it is merely not started, and the active fidget stays at its
    // initial -1.
    for(const Case& c : { Case { "GAB", true }, Case { "WEV", false }, Case { "wev", true } })
    {
        RQActor* actor = MakeActor(c.model);
        EntryOf(actor).idle = &idle;
        actor->Init(mData);
        EXPECT_EQ(actor->mActiveFidget, c.starts ? RQActor::Idle : -1) << c.model;
        EXPECT_EQ(actor->GetZelPlayer()->GetZel(), c.starts ? &idle : nullptr) << c.model;
        EXPECT_EQ(actor->mIdleFidget, &idle);
        EXPECT_TRUE(actor->IsActive());
    }

    // A hidden entry starts inactive, with its body.
    RQActor* hidden = MakeActor("GAB");
    // Init applies this flag, so it can be set after the actor has been built. The shadow is
    // switched off along with the body.
    EntryOf(hidden).hidden = true;
    hidden->Init(mData);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_FALSE(hidden->GetModelActor()->IsActive());
    EXPECT_FALSE(hidden->GetShadowActor()->IsActive());

    // An init animation poses the character instead of starting the fidget.
    Animation pose("GABPOSE.ANM", AssetScope::Manual);
    RQActor* posed = MakeActor("GAB");
    // The idle autoscript is set as well, to show that the init animation takes precedence over
    // it.
    EntryOf(posed).idle = &idle;
    EntryOf(posed).initAnim = &pose;
    posed->Init(mData);
    EXPECT_EQ(posed->mActiveFidget, -1);
}

TEST_F(RQActorTest, ClothesFollowTheTimeBlock)
{
    Animation defaults("DEFAULT.ANM", AssetScope::Manual);
    Animation morning("MORNING.ANM", AssetScope::Manual);
    Animation evening("EVENING.ANM", AssetScope::Manual);
    CharacterConfig config;
    // The choice is the latest slot whose time block is not after the current one. 112P falls
    // between 110A and 205P, so the morning clothes still hold; 102A comes before both, which
    // leaves the default.
    config.clothesAnims[0] = { "Default", &defaults };
    config.clothesAnims[1] = { "110A", &morning };
    config.clothesAnims[2] = { "205P", &evening };
    EXPECT_EQ(RQActor::ChooseClothesAnimation(config, Timeblock("110A")), &morning);
    EXPECT_EQ(RQActor::ChooseClothesAnimation(config, Timeblock("112P")), &morning);
    EXPECT_EQ(RQActor::ChooseClothesAnimation(config, Timeblock("205P")), &evening);
    EXPECT_EQ(RQActor::ChooseClothesAnimation(config, Timeblock("306P")), &evening);
    EXPECT_EQ(RQActor::ChooseClothesAnimation(config, Timeblock("102A")), &defaults);

    // "Default" after a time block that holds does not replace it.
    CharacterConfig reversed;
    reversed.clothesAnims[0] = { "110A", &morning };
    // The lower case spelling shows that the word is matched whatever its letter case.
    reversed.clothesAnims[1] = { "default", &defaults };
    EXPECT_EQ(RQActor::ChooseClothesAnimation(reversed, Timeblock("110A")), &morning);
    EXPECT_EQ(RQActor::ChooseClothesAnimation(reversed, Timeblock("102A")), &defaults);

    // The first slot without a code ends the list.
    CharacterConfig gap;
    // Slot 0 stays empty, so slot 1 is not reached although its time block would fit.
    gap.clothesAnims[1] = { "110A", &morning };
    EXPECT_EQ(RQActor::ChooseClothesAnimation(gap, Timeblock("110A")), nullptr);
}

TEST_F(RQActorTest, VertexAnimationsTakeOverFromFidgetsAndPutTheCharacterBack)
{
    ZEL idle("IDLE.ZEL", AssetScope::Manual);
    VertexAnimation scripted("SCRIPTED.ACT", AssetScope::Manual);
    VertexAnimation fidget("FIDGET.ACT", AssetScope::Manual);
    RQActor* actor = MakeActor("GAB");
    actor->mIdleFidget = &idle;
    actor->StartFidget(RQActor::Idle);
    // Sets the place and heading the character must return to when the scripted animation ends.
    actor->SetPosition(Vector3(10, 0, 10));
    actor->SetHeading(Heading::FromRadians(kHalfPi));

    VertexAnimParams fromAutoscript;
    fromAutoscript.vertexAnimation = &fidget;
    fromAutoscript.fromAutoscript = true;
    // An animation that comes from an autoscript belongs to the fidget, so it must not stop it.
    actor->StartAnimation(fromAutoscript);
    EXPECT_EQ(actor->GetVertexAnimator()->GetAnimParams().vertexAnimation, &fidget);
    EXPECT_EQ(actor->mActiveFidget, RQActor::Idle);

    VertexAnimParams fromScript;
    fromScript.vertexAnimation = &scripted;
    // A request from a script outranks the fidget: it clears the player and sets the active fidget
    // to None. As allowMove is not set, the move counts as temporary.
    actor->StartAnimation(fromScript);
    EXPECT_EQ(actor->GetVertexAnimator()->GetAnimParams().vertexAnimation, &scripted);
    EXPECT_EQ(actor->mActiveFidget, RQActor::None);
    EXPECT_EQ(actor->GetZelPlayer()->GetZel(), nullptr);
    EXPECT_FALSE(actor->mAnimMovesActor);

    // An autoscript animation waits while the scripted one plays.
    actor->StartAnimation(fromAutoscript);
    EXPECT_EQ(actor->GetVertexAnimator()->GetAnimParams().vertexAnimation, &scripted);

    // The character moves meanwhile; the end of a non-moving animation puts it back.
    actor->GetTransform()->SetPosition(Vector3(50, 0, 50));
    actor->GetTransform()->SetRotation(Quaternion::Identity);
    actor->StopAnimation(&scripted);
    ExpectNear(actor->GetTransform()->GetLocalPosition(), Vector3(10, 0, 10));
    EXPECT_NEAR(actor->GetHeading().ToRadians(), kHalfPi, 1e-3f);

    // An absolute request places the body.
    VertexAnimParams absolute;
    absolute.vertexAnimation = &scripted;
    absolute.absolute = true;
    absolute.absolutePosition = Vector3(1, 2, 3);
    absolute.absoluteHeading = Heading::FromRadians(kHalfPi);
    // With this set, the character is meant to keep the place where the animation leaves it.
    absolute.allowMove = true;
    actor->StartAnimation(absolute);
    EXPECT_TRUE(actor->mAnimMovesActor);
    ExpectNear(actor->GetModelActor()->GetTransform()->GetLocalPosition(), Vector3(1, 2, 3));
}

TEST_F(RQActorTest, WalksAskTheWalkerAndStandingCharactersAreTheirOwnDestination)
{
    RQActor* actor = MakeActor("GAB");
    actor->SetPosition(Vector3(7, 0, 8));
    ExpectNear(actor->GetWalkDestination(), Vector3(7, 0, 8));
    int done = 0;
    // With no animation there is no start position to walk to, so the callback runs at once. An
    // animation without content is treated alike, which is why the count rises to 2 with no update
    // in between.
    actor->WalkToAnimationStart(nullptr, [&done]() { ++done; });
    EXPECT_EQ(done, 1);
    Animation empty("EMPTY.ANM", AssetScope::Manual);
    actor->WalkToAnimationStart(&empty, [&done]() { ++done; });
    EXPECT_EQ(done, 2);
}

TEST_F(RQActorTest, SaveAndLoadRestoreBodyFidgetsAndState)
{
    CharacterAssets assets;
    assets.WriteEmpty("idle.ZEL");
    // Loaded through the asset manager, unlike the autoscripts other tests build by hand, so that
    // loading a save can get the same object by its name.
    ZEL* idle = gAssetManager.LoadZEL("idle", AssetScope::Scene);
    ASSERT_NE(idle, nullptr);
    TempDir dir;
    const std::string path = (dir.Path() / "actor.sav").string();

    RQActor* actor = MakeActor("GAB");
    actor->SetPosition(Vector3(20, 0, 30));
    actor->SetHeading(Heading::FromRadians(kHalfPi));
    actor->mIdleFidget = idle;
    actor->StartFidget(RQActor::Idle);
    {
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        actor->OnPersist(save);
    }

    // A second, fresh actor reads the save, so each value checked below must come from the file
    // and not from the first actor's state.
    RQActor* loaded = MakeActor("GAB");
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        loaded->OnPersist(load);
    }
    ExpectNear(loaded->GetTransform()->GetLocalPosition(), Vector3(20, 0, 30));
    ExpectNear(loaded->GetModelActor()->GetTransform()->GetLocalPosition(),
               actor->GetModelActor()->GetTransform()->GetLocalPosition());
    ExpectNear(loaded->GetModelFacingDirection(), Vector3(1, 0, 0));
    EXPECT_EQ(loaded->mIdleFidget, idle);
    EXPECT_EQ(loaded->mTalkFidget, nullptr);
    EXPECT_EQ(loaded->mActiveFidget, RQActor::Idle);
    // The fidget is running again after the load, and not merely recorded as active.
    EXPECT_EQ(loaded->GetZelPlayer()->GetZel(), idle);
    ExpectNear(loaded->mSavedPosition, Vector3(20, 0, 30));
}

TEST_F(RQActorTest, InitPositionPlacesAndTurnsTheCharacter)
{
    RQActor* actor = MakeActor("GAB");
    ScenePosition position;
    position.name = "door";
    position.position = Vector3(40, 0, -20);
    position.heading = Heading::FromRadians(kHalfPi);
    actor->InitPosition(&position);
    ExpectNear(actor->GetTransform()->GetLocalPosition(), Vector3(40, 0, -20));
    // The saved position moves too; otherwise the end of a non-moving animation would take the
    // character back to where it stood before.
    ExpectNear(actor->mSavedPosition, Vector3(40, 0, -20));
    ExpectNear(actor->GetFloorPosition(), Vector3(40, 0, -20));
    ExpectNear(actor->GetModelFacingDirection(), Vector3(1, 0, 0));
    EXPECT_FALSE(actor->GetVertexAnimator()->IsPlaying());
    // A null position is ignored and leaves the character where it is.
    actor->InitPosition(nullptr);
    ExpectNear(actor->GetTransform()->GetLocalPosition(), Vector3(40, 0, -20));
}

TEST_F(RQActorTest, DirectionModelsRestOnTheBodyOrGiveTheFacingWhileAnimated)
{
    // The triangle's first corner lies ahead (+X) of the middle of the other two.
    ModelWriter triangle;
    // For GAB, the middle of the last two corners is (0, 0, 0) and the first corner is (5, 0, 0),
    // so the facing is +X. For TUL, the middle of the first two is (2.5, 0, -0.5) and the third is
    // (0, 0, 1). The difference (-2.5, 0, 1.5) has length 2.915, which gives about (-0.857, 0,
    // 0.514).
    triangle.meshes.push_back(MakeMesh({ { 5, 0, 0 }, { 0, 0, -1 }, { 0, 0, 1 } }));
    std::unique_ptr<Model> model = BuildModel(triangle, "DOR_GAB.MOD");
    struct Case
    {
        const char* name;
        Vector3 animatedFacing;
    };
    // TUL and ZOR point from the middle of the first two corners to the third.
    for(const Case& c : { Case { "GAB", Vector3(1, 0, 0) }, Case { "TUL", Vector3(-0.8574929f, 0, 0.5144958f) } })
    {
        // No vertex indices are given, because this rule uses the mesh origins: hip (0, 0, 0),
        // shoes (-10, 0, -2) and (10, 0, 2). They are collinear, so their cross product is zero
        // and the facing falls back to +Z.
        const std::string text = std::string("[") + c.name + "]\nHipAxesMeshIndex = 0\nLShoeAxesMeshIndex = 1\nRShoeAxesMeshIndex = 2\n";
        gCharacterManager.ParseCharacters(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
        RQActor* actor = MakeActor(c.name);
        RQProp* direction = new RQProp(model.get());
        actor->mDirectionProp = direction;

        // At rest: the cross of the mesh origins (all in a line here: +Z) and the prop on the body.
        actor->GetModelActor()->GetTransform()->SetPosition(Vector3(1, 2, 3));
        ExpectNear(actor->GetModelFacingDirection(), Vector3(0, 0, 1));
        // Only the facing query lies between moving the body and this check, so the query itself
        // carries the resting prop along.
        ExpectNear(direction->GetTransform()->GetLocalPosition(), Vector3(1, 2, 3));

        VertexAnimation animation("DOR.ACT", AssetScope::Manual);
        VertexAnimParams params;
        params.vertexAnimation = &animation;
        direction->GetVertexAnimator()->Start(params);
        // The prop decides the facing only while it is animated, so the check below would mean
        // nothing if the start had failed.
        ASSERT_TRUE(direction->GetVertexAnimator()->IsPlaying());
        ExpectNear(actor->GetModelFacingDirection(), c.animatedFacing);
    }
}
