#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include <SDL.h>

#include "ActionManager.h"
#include "Actor.h"
#include "Animator.h"
#include "AssetManager.h"
#include "BSP.h"
#include "BSPActor.h"
#include "FixtureLocationTest.h"
#include "GameCamera.h"
#include "LayerManager.h"
#include "Loader.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "RQActor.h"
#include "RQProp.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "SceneWriters.h"
#include "SoundtrackPlayer.h"
#include "TestGameFolder.h"
#include "TestSupport.h"
#include "ThreadUtil.h"
#include "Transform.h"
#include "Walker.h"
#include "WalkerBoundary.h"

namespace
{
    bool Listed(const Actor* actor)
    {
        const std::vector<Actor*> actors = gSceneManager.GetActors();
        return std::find(actors.begin(), actors.end(), actor) != actors.end();
    }

    Actor* FindListed(const std::string& name)
    {
        for(Actor* actor : gSceneManager.GetActors())
        {
            if(actor->GetName() == name) { return actor; }
        }
        return nullptr;
    }

    // The fixture location, loaded through the scene manager on the background loader.
    class SceneLoadThreadTest : public FixtureLocationTest
    {
    protected:
        Scene* Load(bool enter)
        {
            StdoutCapture quiet;
            Scene* scene = FixtureLocation::Load(FixtureLocation::kLocation, enter);
            EXPECT_FALSE(gSceneManager.IsLoading());
            return scene;
        }
    };
}

TEST_F(SceneLoadThreadTest, LoadsTheLocationFromItsInitFilesOnTheLoader)
{
    const int visits = gLocationManager.GetLocationCountAcrossAllTimeblocks("GABRIEL", FixtureLocation::kLocation);
    Scene* scene = Load(false);
    ASSERT_NE(scene, nullptr);
    SceneData* data = scene->GetSceneData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(gLocationManager.GetLocation(), FixtureLocation::kLocation);

    // Geometry handed to the renderer, with its floor.
    ASSERT_NE(data->GetBSP(), nullptr);
    EXPECT_EQ(gRenderer.GetBSP(), data->GetBSP());
    float height = -1.0f;
    Texture* texture = nullptr;
    EXPECT_TRUE(scene->GetFloorInfo(Vector3(0, 50, 0), height, texture));
    EXPECT_FLOAT_EQ(height, 0.0f);
    EXPECT_FALSE(scene->GetFloorInfo(Vector3(500, 50, 500), height, texture));

    // Only the ego whose block holds is built; it stands at its position.
    EXPECT_EQ(Scene::GetEgoName(), "GABRIEL");
    ASSERT_NE(scene->GetEgo(), nullptr);
    EXPECT_EQ(scene->GetEgo()->GetNoun(), "GABRIEL");
    ASSERT_EQ(scene->GetActors().size(), 1u);
    EXPECT_TRUE(Listed(scene->GetEgo()));
    const Vector3 egoPosition = scene->GetEgo()->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(egoPosition.x, -100.0f, 1e-3f);
    EXPECT_NEAR(egoPosition.z, -100.0f, 1e-3f);

    // Scene objects, the hit-test object, the prop and the sky region.
    ASSERT_EQ(scene->GetBSPActors().size(), 3u);
    ASSERT_EQ(scene->GetHitTestActors().size(), 1u);
    EXPECT_EQ(scene->GetHitTestActors()[0]->GetNoun(), "DOOR");
    EXPECT_EQ(scene->GetHitTestObjectByModelName("DOOR_HIT"), scene->GetHitTestActors()[0]);
    RQObject* table = scene->GetSceneObjectByNoun("table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetVerb(), "LOOK");
    ASSERT_EQ(scene->GetProps().size(), 1u);
    EXPECT_EQ(scene->GetPropByNoun("LAMP"), scene->GetProps()[0]);
    EXPECT_EQ(scene->GetPropByNoun("LAMP2"), nullptr);
    ASSERT_NE(scene->GetSkyboxObject(12), nullptr);
    EXPECT_EQ(scene->GetSkyboxObject(12)->GetNoun(), "MOON");
    EXPECT_EQ(scene->GetObjects().size(), 5u);

    // Cameras: the time-block file's default wins.
    ASSERT_NE(data->GetDefaultRoomCamera(), nullptr);
    EXPECT_EQ(data->GetDefaultRoomCamera()->name, "top");
    EXPECT_EQ(scene->GetCamera()->GetTransform()->GetLocalPosition(), Vector3(0, FixtureLocation::kCameraHeight, 0));
    ASSERT_EQ(scene->GetCamera()->GetBounds().size(), 1u);

    // Positions, with their marker actors; triggers, conversations, walk mask.
    ASSERT_NE(scene->GetPosition("START"), nullptr);
    Actor* marker = FindListed("start");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetTransform()->GetLocalPosition(), Vector3(-100, 0, -100));
    EXPECT_EQ(data->GetTriggers().size(), 1u);
    EXPECT_EQ(data->GetConversationSettings("talk1").size(), 1u);
    ASSERT_NE(data->GetWalkerBoundary(), nullptr);
    EXPECT_EQ(data->GetWalkerBoundary()->GetSize(), Vector2(400, 400));
    EXPECT_NE(data->GetWalkerBoundary()->GetTexture(), nullptr);

    // Soundtracks play; the location's action table is in.
    ASSERT_NE(scene->GetSoundtrackPlayer(), nullptr);
    EXPECT_EQ(scene->GetSoundtrackPlayer()->GetPlayingSoundtracks().size(), 1u);
    EXPECT_NE(gActionManager.GetAction("FIX_DOOR", "LOOK"), nullptr);

    // The construction view has the walk mask, off.
    Actor* walkMask = scene->GetConstruction().GetWalkerBoundaryActor();
    ASSERT_NE(walkMask, nullptr);
    EXPECT_FALSE(scene->GetConstruction().GetShowWalkerBoundary());
    EXPECT_EQ(walkMask->GetTransform()->GetLocalPosition(), Vector3(0, 1, 0));
    scene->GetConstruction().SetShowWalkerBoundary(true);
    EXPECT_TRUE(scene->GetConstruction().GetShowWalkerBoundary());

    // Not entered until asked.
    EXPECT_FALSE(scene->IsEntered());
    EXPECT_EQ(gLocationManager.GetLocationCountAcrossAllTimeblocks("GABRIEL", FixtureLocation::kLocation), visits);
    scene->Enter();
    EXPECT_EQ(gLocationManager.GetLocationCountAcrossAllTimeblocks("GABRIEL", FixtureLocation::kLocation), visits + 1);
}

TEST_F(SceneLoadThreadTest, UnloadTakesTheSceneItsActorsAndItsGeometryAway)
{
    Scene* scene = Load(true);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsEntered());
    RQActor* ego = scene->GetEgo();
    ASSERT_NE(ego, nullptr);
    Animator* global = Scene::GetGlobalAnimator();
    gSceneManager.Update(0.1f);
    Walker* walker = ego->GetComponent<Walker>();
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->GetWalkerBoundary(), scene->GetSceneData()->GetWalkerBoundary());

    // The walk mask goes with the data; the walkers, deleted later, no longer point at it.
    scene->Unload();
    EXPECT_EQ(scene->GetSceneData(), nullptr);
    EXPECT_EQ(walker->GetWalkerBoundary(), nullptr);

    EXPECT_EQ(gAssetManager.mModelCache.mCache.count("GAB.MOD"), 1u);
    int unloaded = 0;
    gSceneManager.UnloadScene([&unloaded] { ++unloaded; });
    gSceneManager.UpdateLoading();
    EXPECT_EQ(unloaded, 1);
    // The scene's models went with its other assets.
    EXPECT_EQ(gAssetManager.mModelCache.mCache.count("GAB.MOD"), 0u);
    EXPECT_EQ(gSceneManager.GetScene(), nullptr);
    EXPECT_EQ(gRenderer.GetBSP(), nullptr);
    EXPECT_FALSE(Listed(ego));
    EXPECT_EQ(FindListed("start"), nullptr);
    EXPECT_FALSE(gLayerManager.IsLayerInStack("SceneLayer"));
    // The global animator lives on.
    EXPECT_EQ(Scene::GetGlobalAnimator(), global);
    EXPECT_EQ(Scene::GetActiveAnimator(), global);
}

TEST_F(SceneLoadThreadTest, LayersAboveTheScenePauseItAndOnlyTheInventoryKeepsItsSoundtracks)
{
    Scene* scene = Load(true);
    ASSERT_NE(scene, nullptr);
    SoundtrackPlayer* player = scene->GetSoundtrackPlayer();
    ASSERT_NE(player, nullptr);
    RQProp* lamp = scene->GetPropByNoun("LAMP");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(Scene::GetActiveAnimator(), scene->GetAnimator());

    struct Case
    {
        const char* layer;
        bool soundtrackPlays;
    };
    for(const Case& c : { Case { "InventoryLayer", true }, Case { "OptionsLayer", false } })
    {
        Layer layer(c.layer);
        gLayerManager.PushLayer(&layer);
        EXPECT_TRUE(scene->IsPaused()) << c.layer;
        EXPECT_EQ(player->IsEnabled(), c.soundtrackPlays) << c.layer;
        EXPECT_FALSE(scene->GetAnimator()->IsEnabled()) << c.layer;
        EXPECT_FALSE(scene->GetCamera()->IsSceneActive()) << c.layer;
        EXPECT_FALSE(lamp->IsUpdateEnabled()) << c.layer;
        EXPECT_FALSE(scene->GetEgo()->GetModelActor()->IsUpdateEnabled()) << c.layer;
        EXPECT_EQ(Scene::GetActiveAnimator(), Scene::GetGlobalAnimator()) << c.layer;

        gLayerManager.PopLayer(&layer);
        EXPECT_FALSE(scene->IsPaused()) << c.layer;
        EXPECT_TRUE(player->IsEnabled()) << c.layer;
        EXPECT_TRUE(scene->GetAnimator()->IsEnabled()) << c.layer;
        EXPECT_TRUE(lamp->IsUpdateEnabled()) << c.layer;
    }
}

TEST_F(SceneLoadThreadTest, SaveAndRestoreRoundTripSkipsObjectsThatNoLongerFit)
{
    Scene* scene = Load(true);
    ASSERT_NE(scene, nullptr);
    RQProp* lamp = scene->GetPropByNoun("LAMP");
    ASSERT_NE(lamp, nullptr);
    lamp->GetTransform()->SetPosition(Vector3(12, 3, 45));
    scene->SetSceneModelVisibility("table", false);
    // An actor the scene data names but did not build (its block does not hold).
    const SceneActor* mosEntry = scene->GetSceneData()->FindSceneActorForLoad("MOS");
    ASSERT_NE(mosEntry, nullptr);
    RQActor* mos = scene->CreateSceneActor(mosEntry);
    mos->GetTransform()->SetPosition(Vector3(7, 0, 8));
    // An object nothing can rebuild, before the ones that must still load.
    RQObject* ghost = new RQObject();
    ghost->SetName("GHOST");
    {
        std::vector<RQObject*> objects = scene->GetObjects();
        objects.insert(objects.begin(), ghost);
        SceneTestAccess::SetObjects(scene, objects);
    }

    // The soundtrack was stopped before saving, so the restored scene plays none.
    scene->GetSoundtrackPlayer()->StopAll(true);

    TempDir dir;
    const std::string path = (dir.Path() / "scene.sav").string();
    {
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        save.SetSaveVersion(4);
        scene->OnPersist(save);
    }

    // A fresh load of the location, as a saved game does: not entered.
    scene = Load(false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetActors().size(), 1u);
    ASSERT_EQ(scene->GetSoundtrackPlayer()->GetPlayingSoundtracks().size(), 1u);
    RQObject* table = scene->GetSceneObjectByModelName("table");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->IsActive());
    // A plain object under the prop's name comes first: its saved bytes do not fit it.
    RQObject* impostor = new RQObject();
    impostor->SetName("LAMP");
    {
        std::vector<RQObject*> objects = scene->GetObjects();
        objects.insert(objects.begin(), impostor);
        SceneTestAccess::SetObjects(scene, objects);
    }

    StdoutCapture capture;
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        load.SetSaveVersion(4);
        scene->OnPersist(load);
    }
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("Object GHOST doesn't exist in the scene and can't be spawned - skipping."), std::string::npos)
        << output;
    EXPECT_NE(output.find("Type mismatch for object LAMP - skipping."), std::string::npos) << output;

    // Later objects loaded: the table is hidden again, the missing actor was rebuilt.
    EXPECT_FALSE(table->IsActive());
    RQActor* restored = scene->GetActorByNoun("MOSELY");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetTransform()->GetLocalPosition(), Vector3(7, 0, 8));
    ASSERT_NE(scene->GetEgo(), nullptr);
    EXPECT_EQ(scene->GetEgo()->GetNoun(), "GABRIEL");
    // The impostor took the prop's place in the lookup, so the prop kept its fresh state.
    RQProp* lamp2 = scene->GetPropByNoun("LAMP");
    ASSERT_NE(lamp2, nullptr);
    EXPECT_NE(lamp2->GetTransform()->GetLocalPosition(), Vector3(12, 3, 45));
    EXPECT_TRUE(scene->GetSoundtrackPlayer()->GetPlayingSoundtracks().empty());
}

TEST_F(SceneLoadThreadTest, RestoringASaveWithAnImpossibleObjectCountLoadsNothing)
{
    Scene* scene = new Scene("NONE");
    TempDir dir;
    const std::string path = (dir.Path() / "bad.sav").string();
    {
        // What a scene without data or objects writes; its object count comes last.
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        save.SetSaveVersion(4);
        scene->OnPersist(save);
    }
    {
        // A count of more objects than the bytes left could hold, small as it is.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(-8, std::ios::end);
        const uint64_t count = 50;
        file.write(reinterpret_cast<const char*>(&count), sizeof(count));
    }
    StdoutCapture capture;
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        load.SetSaveVersion(4);
        scene->OnPersist(load);
    }
    const std::string output = capture.Stop();
    EXPECT_NE(output.find("Saved scene holds 50 objects, more than its data can - skipping them."), std::string::npos)
        << output;
    EXPECT_TRUE(scene->GetObjects().empty());

    // Versions up to 3 exchange nothing.
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        load.SetSaveVersion(3);
        StdoutCapture quiet;
        scene->OnPersist(load);
        EXPECT_EQ(quiet.Stop(), "");
    }
    delete scene;
}
