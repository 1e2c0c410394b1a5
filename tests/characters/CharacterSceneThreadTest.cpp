/*
 * Runs billboards, faces and characters inside a loaded scene, where they depend on its camera,
 * its animator and the renderer's floor geometry. The fixture loads the scene and shuts the scene
 * manager down again after each test. Each test builds its own actor, triggers one behaviour, and
 * then looks at the resulting transform or asks Playing whether the animator runs an animation.
 * Stopping the animator between steps keeps an earlier animation from satisfying a later check.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include <SDL.h>

#include "Animation.h"
#include "Animator.h"
#include "AssetManager.h"
#include "BSP.h"
#include "BspWriter.h"
#include "Billboard.h"
#include "CharacterConfig.h"
#include "CharacterManager.h"
#include "CharacterTestSupport.h"
#include "FaceConfig.h"
#include "FaceController.h"
#include "GameCamera.h"
#include "Loader.h"
#include "RQActor.h"
#include "Renderer.h"
#include "RQProp.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneInitFile.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

namespace
{
    // Scene objects with a current scene, loaded through the scene manager (and so through
    // the background loader) as the game does.
    class CharacterSceneThreadTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Thread support must be set up before the scene is loaded, since that goes through
            // the background loader. If one of the assertions below fails, gtest skips the test
            // body but still calls TearDown.
            ThreadUtil::Init();
            mScene = SceneTestAccess::LoadScene();
            ASSERT_NE(mScene, nullptr);
            ASSERT_NE(mScene->GetAnimator(), nullptr);
            ASSERT_NE(mScene->GetCamera(), nullptr);
        }

        void TearDown() override
        {
            StdoutCapture quiet;
            gSceneManager.Shutdown();
        }

        // Whether the scene's animator plays that animation.
        bool Playing(const Animation* animation) const
        {
            // Animations are compared by address, so the caller must pass the very object that was
            // played. States marked done can still be in the list and do not count as playing.
            for(const AnimationState& state : mScene->GetAnimator()->GetStates())
            {
                if(state.params.animation == animation && !state.done)
                {
                    return true;
                }
            }
            return false;
        }

        Scene* mScene = nullptr;
    };
}

TEST_F(CharacterSceneThreadTest, BillboardsFaceTheSceneCamera)
{
    ModelWriter writer;
    writer.flags = 2;
    // With a single mesh the pivot is the corner mean at the lowest y: x = (4 + 8 + 8) / 3, about
    // 6.67.
    writer.meshes.push_back(MakeMesh({ { 4, 0, 0 }, { 8, 0, 0 }, { 8, 6, 0 } }));
    std::unique_ptr<Model> model = BuildModel(writer, "SIGN.MOD");
    RQProp* prop = new RQProp(model.get());
    Billboard* billboard = prop->GetComponent<Billboard>();
    ASSERT_NE(billboard, nullptr);
    const Vector3 pivot = billboard->GetRotatePosition();

    // A camera looking along -X.
    Transform* camera = mScene->GetCamera()->GetTransform();
    camera->SetRotation(Quaternion(Vector3::UnitY, 3.0f * 1.5707964f));
    // The turn happens in the late update, so a new camera rotation has no effect on the prop
    // until this call.
    prop->LateUpdate(0.0f);
    EXPECT_NEAR(prop->GetHeading().ToRadians(), 3.0f * 1.5707964f, 1e-4f);
    const Vector3 turned = billboard->GetRotatePosition();
    EXPECT_NEAR((turned - pivot).GetLength(), 0.0f, 1e-4f);

    // Moving the camera without turning it changes nothing.
    const Vector3 position = prop->GetTransform()->GetLocalPosition();
    // The billboard copies the camera's viewing direction and does not aim at its position, so
    // this move must leave the heading at three quarter turns.
    camera->SetPosition(Vector3(100, 50, -30));
    prop->LateUpdate(0.0f);
    EXPECT_NEAR((prop->GetTransform()->GetLocalPosition() - position).GetLength(), 0.0f, 1e-4f);
    EXPECT_NEAR(prop->GetHeading().ToRadians(), 3.0f * 1.5707964f, 1e-4f);
}

TEST_F(CharacterSceneThreadTest, FaceAnimationsPlayOnTheSceneAnimator)
{
    CharacterAssets assets;
    assets.WriteEmpty("GabeSadon.ANM");
    assets.WriteEmpty("GabeSadoff.ANM");
    assets.WriteEmpty("GabeSmile.ANM");
    // No file is written for this animation. Blinking by name must therefore find this same
    // object, through a name in lower case and without the extension.
    Animation blink("GABEBLINK.ANM", AssetScope::Manual);
    FaceConfig face;
    face.identifier = "Gabe";
    face.blinkAnim1 = &blink;
    // Higher than a percentage can be, so a draw on that scale cannot pick the second slot, which
    // is not set here.
    face.blinkAnim1Percent = 101;
    CharacterConfig config;
    config.faceConfig = &face;
    Actor* actor = new Actor("GAB");
    FaceController* controller = actor->AddComponent<FaceController>();
    controller->SetCharacterConfig(config);

    controller->Blink();
    EXPECT_TRUE(Playing(&blink));
    // Without this, the blink just played would make the next check pass even if the named blink
    // did nothing.
    mScene->GetAnimator()->StopAll();

    controller->Blink("gabeblink");
    EXPECT_TRUE(Playing(&blink));

    controller->DoExpression("Smile");
    // The animation name is the face identifier followed by the expression. Comparing addresses
    // works because loading the same name again gives the object the controller played.
    EXPECT_TRUE(Playing(gAssetManager.LoadAnimation("GabeSmile", AssetScope::Scene)));
    controller->SetMood("Sad");
    Animation* on = gAssetManager.LoadAnimation("GabeSadon", AssetScope::Scene);
    Animation* off = gAssetManager.LoadAnimation("GabeSadoff", AssetScope::Scene);
    EXPECT_TRUE(Playing(on));
    // Setting a mood plays only the \"on\" animation. The \"off\" one must wait until the mood is
    // cleared.
    EXPECT_FALSE(Playing(off));
    controller->ClearMood();
    EXPECT_TRUE(Playing(off));
}

TEST_F(CharacterSceneThreadTest, CharactersPutOnTheirClothesForTheTimeBlock)
{
    Animation defaults("GAB_DEFAULT.ANM", AssetScope::Manual);
    Animation morning("GAB_MORNING.ANM", AssetScope::Manual);
    const std::string table = "[CLOTHED]\nShoeType = Boot\n";
    gCharacterManager.ParseCharacters(reinterpret_cast<const uint8_t*>(table.data()), static_cast<uint32_t>(table.size()));
    // The actor reads its clothes from the shared table entry, so the test has to change that
    // entry itself. The accessor hands it out as const, hence the cast.
    CharacterConfig& config = const_cast<CharacterConfig&>(gCharacterManager.GetCharacterConfig("CLOTHED"));
    // The table entry lives for the whole run: its clothes come off when the test ends.
    struct Undress
    {
        CharacterConfig& config;
        // Locals are destroyed in reverse order, so this clears the table's pointers before the
        // two animations they point to are gone. It also runs when an ASSERT leaves the test
        // early.
        ~Undress()
        {
            for(CharacterClothes& clothes : config.clothesAnims)
            {
                clothes = CharacterClothes();
            }
        }
    } undress { config };
    config.clothesAnims[0] = { "Default", &defaults };
    config.clothesAnims[1] = { "110A", &morning };
    std::unique_ptr<Model> model = TriangleModel("CLOTHED.MOD");
    SceneActor entry;
    entry.model = model.get();
    RQActor* actor = new RQActor(&entry);
    // Only the model was filled in, so the character entry must have been found from the model's
    // name. Without this match, the clothes set above would never be used.
    ASSERT_EQ(actor->mCharConfig, &config);

    // No clothes are listed for 102A, so the \"Default\" ones must be chosen.
    SceneData before("TST", "102A");
    actor->Init(before);
    EXPECT_TRUE(Playing(&defaults));
    EXPECT_FALSE(Playing(&morning));
    mScene->GetAnimator()->StopAll();
    SceneData morningData("TST", "110A");
    actor->Init(morningData);
    EXPECT_TRUE(Playing(&morning));
    // The animator's states point at the animations, which are local to this test, so they are
    // stopped before those go out of scope.
    mScene->GetAnimator()->StopAll();
}

TEST_F(CharacterSceneThreadTest, CharactersStandOnTheSceneFloor)
{
    BspFile file;
    const uint16_t surface = file.AddObjectSurface("floor", "");
    file.AddPolygon(surface, { { -50, 10, -50 }, { 50, 10, -50 }, { 50, 10, 50 }, { -50, 10, 50 } });
    auto bsp = std::make_unique<BSP>("FLOOR.BSP", AssetScope::Manual);
    const std::vector<uint8_t> bytes = WriteBsp(file);
    ASSERT_TRUE(bsp->ParseFromData(bytes.data(), static_cast<uint32_t>(bytes.size())));
    // Must match the name of the object the polygon was added to, as the floor is looked up by it.
    bsp->SetFloorObjectName("floor");
    struct DrawnGeometry
    {
        explicit DrawnGeometry(BSP* bsp) { gRenderer.SetBSP(bsp); }
        // The renderer keeps a plain pointer. This object is declared after the BSP and so is
        // destroyed first, which clears the pointer before the geometry is freed.
        ~DrawnGeometry() { gRenderer.SetBSP(nullptr); }
    } drawn(bsp.get());

    std::unique_ptr<Model> model = TriangleModel("STANDER.MOD");
    SceneActor entry;
    entry.model = model.get();
    RQActor* actor = new RQActor(&entry);

    actor->SetPosition(Vector3(5, 0, 5));
    // The floor is found although the actor was placed 10 units below it, and setting the position
    // is enough to update the height.
    EXPECT_FLOAT_EQ(actor->mFloorHeight, 10.0f);
    actor->SnapToFloor();
    // The floor's 10 plus a shoe thickness of 0.75, the fallback for characters missing from the
    // table.
    EXPECT_FLOAT_EQ(actor->GetTransform()->GetLocalPosition().y, 10.75f);
    actor->LateUpdate(0.0f);
    // The shadow lies 0.08 above the floor itself and not above the actor, which would give 10.83.
    EXPECT_FLOAT_EQ(actor->GetShadowActor()->GetTransform()->GetLocalPosition().y, 10.08f);

    // Off the floor: no floor known, and snapping does nothing.
    actor->SetPosition(Vector3(500, 3, 500));
    // FLT_MAX stands for an unknown floor. It has to be tested before use, since snapping to it
    // would throw the actor out of the scene. The polygon ends at 50, so a point at 500 has
    // nothing below it.
    EXPECT_EQ(actor->mFloorHeight, FLT_MAX);
    actor->SnapToFloor();
    EXPECT_FLOAT_EQ(actor->GetTransform()->GetLocalPosition().y, 3.0f);
}
