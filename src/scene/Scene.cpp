/*
 * Takes one location and timeblock through its life: the constructor makes the camera and
 * animator, Load turns the scene data's entries into live objects, Init wires them to the renderer
 * and sound, and Enter starts play. Load has to come before Init, which stops early without scene
 * data. New objects are filed in mObjects and in narrower lists by kind, and lookups, pausing and
 * saving walk those lists. Questions about geometry go through GetBSP, so an override set replaces
 * the scene's own set for them. Unload detaches the renderer and walkers before it deletes the
 * data they point into.
 */
#include "Scene.h"

#include <cstdio>

#include "ActionManager.h"
#include "Animator.h"
#include "AssetManager.h"
#include "BSP.h"
#include "BSPActor.h"
#include "Camera.h"
#include "BinaryReader.h"
#include "Billboard.h"
#include "GameCamera.h"
#include "GameTimers.h"
#include "LayerManager.h"
#include "LocationManager.h"
#include "Material.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "PersistState.h"
#include "RQActor.h"
#include "RQ3UI.h"
#include "RQProp.h"
#include "RaycastTool.h"
#include "Renderer.h"
#include "ReportManager.h"
#include "SceneData.h"
#include "SceneFunctions.h"
#include "SceneManager.h"
#include "SoundtrackPlayer.h"
#include "Soundtrack.h"
#include "StatusOverlay.h"
#include "StringUtil.h"
#include "Transform.h"
#include "GameProgress.h"
#include "Walker.h"
#include "WalkerBoundary.h"

// Shared by successive scenes. Load replaces it only when it finds an ego, so otherwise the
// previous name stays, and Enter counts the visit under that one.
std::string Scene::mEgoName;
// Stays null until GetGlobalAnimator is first called.
Animator* Scene::sGlobalAnimator = nullptr;

namespace
{
    // A saved scene object takes at least its name's length, its type and its state's length.
    constexpr uint64_t kMinSavedObjectBytes = 4 + 4 + 4;

    // Linear search that ignores case. The first match in list order wins, which is creation order
    // for the scene's lists, and no match gives null. The list must not hold null items.
    template<typename T>
    T* FindByName(const std::vector<T*>& list, const std::string& name)
    {
        for(T* item : list)
        {
            if(StringUtil::EqualsIgnoreCase(item->GetName(), name)) { return item; }
        }
        return nullptr;
    }

    // Works like FindByName but on nouns. Where objects share a noun, the one created first is
    // returned.
    template<typename T>
    T* FindByNoun(const std::vector<T*>& list, const std::string& noun)
    {
        for(T* item : list)
        {
            if(StringUtil::EqualsIgnoreCase(item->GetNoun(), noun)) { return item; }
        }
        return nullptr;
    }
}


// The timeblock is read once here, so this scene keeps loading and counting under it even if the
// game's progress moves on.
Scene::Scene(const std::string& location) :
    mLocation(location),
    mTimeblock(gGameProgress.GetTimeblock())
{
    mScene = this;
    // Made before any data is loaded, so later methods such as Init and ApplyCamera use mCamera
    // without a null check.
    mCamera = new GameCamera();
    Actor* animatorActor = new Actor("Animator");
    mAnimator = animatorActor->AddComponent<Animator>();
    gLayerManager.PushLayer(this);
}

Scene::~Scene()
{
    // Pops from the top until this layer is gone, which takes layers stacked above it along too.
    while(gLayerManager.IsLayerInStack(this))
    {
        // The size tells whether the pop did anything. Without this comparison the loop would spin
        // forever when the pop is refused.
        const size_t before = gLayerManager.GetLayers().size();
        gLayerManager.PopLayer();
        if(gLayerManager.GetLayers().size() == before)
        {
            // The bottom layer never pops; take this one out directly.
            gLayerManager.RemoveLayer(*this);
        }
    }
    if(mSceneData != nullptr)
    {
        Unload();
    }
}

void Scene::Load()
{
    // A second call does nothing, so the objects are not created twice.
    if(mSceneData != nullptr)
    {
        return;
    }
    gLocationManager.SetLocation(mLocation);
    mSceneData = new SceneData(mLocation, mTimeblock.ToString());
    mEgoSceneActor = mSceneData->DetermineWhoEgoWillBe();
    if(mEgoSceneActor != nullptr)
    {
        mEgoName = mEgoSceneActor->noun;
    }
    mSceneData->ResolveSceneData();

    for(const SceneActor* entry : mSceneData->GetActors())
    {
        // Several entries may be flagged as ego, but only the chosen one becomes an actor. With
        // two flagged entries, the one that is not mEgoSceneActor is left out; with none chosen,
        // both are.
        if(!entry->ego || entry == mEgoSceneActor)
        {
            CreateSceneActor(entry);
        }
    }
    for(const SceneModel* entry : mSceneData->GetModels())
    {
        CreateSceneModel(entry);
    }
    for(const ScenePosition* position : mSceneData->GetPositions())
    {
        // Markers are plain actors that are not filed in mObjects, so the scene's lookups, pausing
        // and saving pass them by.
        Actor* marker = new Actor(position->name);
        marker->GetTransform()->SetPosition(position->position);
        marker->GetTransform()->SetRotation(Quaternion(Vector3::UnitY, position->heading.ToRadians()));
    }
}

// Used by Load and also by OnPersist, when a saved actor is not in the scene yet. A null entry is
// tolerated: the actor then has no model name and cannot become the ego.
RQActor* Scene::CreateSceneActor(const SceneActor* entry)
{
    RQActor* actor = new RQActor(entry);
    mActors.push_back(actor);
    mObjects.push_back(actor);
    if(entry != nullptr && entry->ego && entry == mEgoSceneActor)
    {
        mEgo = actor;
    }
    const std::string modelName = entry != nullptr && entry->model != nullptr ? entry->model->GetNameNoExtension() : std::string();
    // An actor may have a companion model, named "DOR_" plus its own model's name. The prop made
    // from it goes into mObjects but not into mProps, so Init's prop loop and the prop lookups do
    // not see it.
    if(Model* directionModel = gAssetManager.LoadModel("DOR_" + modelName, AssetScope::Global))
    {
        RQProp* directionProp = new RQProp(directionModel);
        actor->SetDirectionProp(directionProp);
        mObjects.push_back(directionProp);
        if(MeshRenderer* renderer = directionProp->GetMeshRenderer())
        {
            // Only the drawing is switched off; the prop itself stays active and belongs to the
            // scene's objects.
            renderer->SetEnabled(false);
        }
    }
    return actor;
}

// Works on the scene data's own geometry, not on an override. If there is no geometry, or it
// yields no actor for the name, null is returned and no list changes. The entry must not be null,
// which CreateSceneModel has checked.
BSPActor* Scene::CreateBSPActor(const SceneModel* entry)
{
    BSP* bsp = mSceneData != nullptr ? mSceneData->GetBSP() : nullptr;
    BSPActor* actor = bsp != nullptr ? bsp->CreateBSPActor(entry->name) : nullptr;
    if(actor == nullptr)
    {
        return nullptr;
    }
    mObjects.push_back(actor);
    mBSPActors.push_back(actor);
    actor->SetNoun(entry->noun);
    actor->SetVerb(entry->verb);
    return actor;
}

// Chooses the kind of object from the entry's type and files it in the matching lists. Null means
// that nothing was created; Load ignores that, while OnPersist reports it and skips the saved
// state.
RQObject* Scene::CreateSceneModel(const SceneModel* entry)
{
    if(entry == nullptr)
    {
        return nullptr;
    }
    switch(entry->type)
    {
    case SceneModelType::Scene:
    {
        BSPActor* actor = CreateBSPActor(entry);
        if(actor != nullptr && entry->hidden)
        {
            // A hidden scene model is made inactive as a whole, unlike a hidden hit test below,
            // which only loses its interactivity.
            actor->SetActive(false);
        }
        return actor;
    }
    case SceneModelType::Prop:
    case SceneModelType::ZelProp:
    {
        RQProp* prop = new RQProp(*entry);
        mProps.push_back(prop);
        mObjects.push_back(prop);
        return prop;
    }
    case SceneModelType::HitTest:
    {
        // Names starting with "skybox_" stand for regions of the skybox, not pieces of geometry,
        // so no BSP actor is made for them.
        if(entry->name.size() >= 7 && StringUtil::StartsWithIgnoreCase(entry->name, "skybox_"))
        {
            RQObject* region = new RQObject();
            region->SetNoun(entry->noun);
            unsigned int number = 0;
            // Reads digits right after the seven-character prefix and stops at the first other
            // character. A name without digits there gives 0.
            for(size_t i = 7; i < entry->name.size() && entry->name[i] >= '0' && entry->name[i] <= '9'; ++i)
            {
                number = number * 10 + static_cast<unsigned int>(entry->name[i] - '0');
                // Reducing at every digit keeps the value within uint8_t and prevents overflow on
                // long numbers. For "skybox_300" it goes 3, 30, then 300 % 256 = 44, so the region
                // is stored under 44.
                number %= 256;
            }
            // Regions live only in this map and are reached through GetSkyboxObject. A later entry
            // with the same number takes over the slot.
            mSkyboxObjects[static_cast<uint8_t>(number)] = region;
            return region;
        }
        BSPActor* actor = CreateBSPActor(entry);
        if(actor == nullptr)
        {
            return nullptr;
        }
        // This list is what later marks the actor as a hit test: SetSceneModelVisibility treats
        // its members differently, and OverrideSceneAsset repeats their setup on the new geometry.
        mHitTestActors.push_back(actor);
        mSceneData->GetBSP()->SetHitTest(entry->name, true);
        actor->SetVisible(false);
        if(entry->hidden)
        {
            actor->SetInteractive(false);
        }
        return actor;
    }
    }
    // Reached only by a type value that has no case above, since the cases all return.
    std::printf("Unaccounted for model type: %d\n", static_cast<int>(entry->type));
    return nullptr;
}

void Scene::Init()
{
    // The construction tool and the status overlay are set up even when no scene data was loaded.
    mConstruction.Init(this, mSceneData);
    mStatusOverlay = new StatusOverlay();
    if(mSceneData == nullptr)
    {
        return;
    }
    // Without any geometry (not even the default one) whatever is drawn stays.
    if(mSceneData->GetBSP() != nullptr)
    {
        gRenderer.SetBSP(mSceneData->GetBSP());
    }
    gRenderer.SetSkybox(mSceneData->GetSkybox());

    if(const RoomSceneCamera* camera = mSceneData->GetDefaultRoomCamera())
    {
        mCamera->GetTransform()->SetPosition(camera->position);
        mCamera->SetAngle(camera->angle);
    }
    // A zero-length update lets the camera process its new placement without time passing. The
    // bounds models are added only afterwards.
    mCamera->Update(0.0f);
    for(const std::string& name : mSceneData->GetGeneralSettings().cameraBoundsModelNames)
    {
        if(Model* model = gAssetManager.LoadModel(name, AssetScope::Scene))
        {
            mCamera->AddBounds(model);
        }
    }

    for(RQProp* prop : mProps)
    {
        prop->Init(*mSceneData);
    }
    for(RQActor* actor : mActors)
    {
        actor->Init(*mSceneData);
    }
    // Props with an initial animation are put at its frame 0, once the props and actors have been
    // initialised.
    for(const SceneModel* entry : mSceneData->GetModels())
    {
        if((entry->type == SceneModelType::Prop || entry->type == SceneModelType::ZelProp) && entry->initAnim != nullptr)
        {
            mAnimator->Sample(entry->initAnim, 0, entry->name);
        }
    }

    Actor* soundtrackActor = new Actor("SoundtrackPlayer");
    // The player does not exist before this point, which is why SetPaused, OnPersist and Unload
    // test it for null.
    mSoundtrackPlayer = soundtrackActor->AddComponent<SoundtrackPlayer>();
    for(Soundtrack* soundtrack : mSceneData->GetSoundtracks())
    {
        mSoundtrackPlayer->Play(soundtrack, false);
    }

    // Comes last so that the location's own Init function finds the camera, objects and
    // soundtracks in place.
    SceneFunctions::Execute(mLocation, "Init", nullptr);
}

void Scene::Enter()
{
    mEntered = true;
    // Counted before the enter action runs, so a script that asks for the count in that action
    // already sees this visit included.
    gLocationManager.IncLocationCount(mEgoName, mLocation, mTimeblock);
    gActionManager.ExecuteAction("SCENE", "ENTER", nullptr);
    for(RQProp* prop : mProps)
    {
        MeshRenderer* renderer = prop->GetMeshRenderer();
        Model* model = renderer != nullptr ? renderer->GetModel() : nullptr;
        if(model != nullptr && model->IsBillboard())
        {
            Billboard* billboard = prop->GetComponent<Billboard>();
            if(billboard != nullptr && billboard->IsEnabled())
            {
                // What its late update does, at once: face the camera.
                billboard->FaceDirection(mCamera->GetTransform()->GetLocalRotation().Rotate(Vector3::UnitZ));
            }
        }
    }
    // Lights the actors straight away instead of leaving them unlit until the first Update.
    ApplyAmbientLightColorToActors();
}

// Samples the light at an actor's floor position and gives the same colour to its materials. It is
// repeated every unpaused frame because actors move. Without geometry the previous colours stay.
void Scene::ApplyAmbientLightColorToActors()
{
    BSP* bsp = GetBSP();
    if(bsp == nullptr)
    {
        return;
    }
    for(RQActor* actor : mActors)
    {
        MeshRenderer* renderer = actor->GetMeshRenderer();
        if(renderer == nullptr)
        {
            continue;
        }
        const Color32 color = bsp->CalculateAmbientLightColor(actor->GetFloorPosition());
        for(Material& material : renderer->GetMaterials())
        {
            material.SetColor("uAmbientColor", color);
        }
    }
}

void Scene::Update(float deltaTime)
{
    // Runs before the pause check, so the raycast tool gets its frame start in paused frames too.
    RaycastTool::StartFrame();
    if(mPaused)
    {
        return;
    }
    ApplyAmbientLightColorToActors();
    if(mEgo != nullptr && mSceneData != nullptr && !mSceneData->GetTriggers().empty())
    {
        const Vector3 position = mEgo->GetTransform()->GetLocalPosition();
        // Triggers are flat rectangles on the floor plane, so height is dropped: a position of
        // (10, 60, -4) is tested as (10, -4).
        const Vector2 point(position.x, position.z);
        for(const SceneRegionOrTrigger* trigger : mSceneData->GetTriggers())
        {
            // The action check is made anew for each trigger, so an action started by one holds
            // back overlapping ones later in the list while it plays. Nothing remembers that a
            // trigger has fired: while the ego stays inside, it fires again once no action is
            // playing.
            if(trigger->rect.Contains(point) && !gActionManager.IsActionPlaying())
            {
                gActionManager.ExecuteAction(trigger->name, "WALK", nullptr);
            }
        }
    }
    GameTimers::Update(deltaTime);
}

// Does nothing when the data is already gone, so an explicit call followed by the destructor is
// fine.
void Scene::Unload()
{
    if(mSceneData == nullptr)
    {
        return;
    }
    if(mSoundtrackPlayer != nullptr)
    {
        // Has to happen while the scene data still exists, because the list of soundtracks comes
        // from it.
        for(Soundtrack* soundtrack : mSceneData->GetSoundtracks())
        {
            mSoundtrackPlayer->Stop(soundtrack->GetName(), true);
        }
    }
    // Only what this scene handed over: another scene may already draw its own.
    if(gRenderer.GetBSP() == mSceneData->GetBSP() || (mOverrideBSP != nullptr && gRenderer.GetBSP() == mOverrideBSP))
    {
        gRenderer.SetBSP(nullptr);
    }
    if(gRenderer.GetSkybox() == mSceneData->GetSkybox())
    {
        gRenderer.SetSkybox(nullptr);
    }
    // The walk mask goes with the data, before the walkers' actors are deleted: no walker
    // may keep pointing at it.
    if(WalkerBoundary* boundary = mSceneData->GetWalkerBoundary())
    {
        // Goes through the scene manager's actors and not just mActors, so a walker on any of them
        // is found.
        for(Actor* actor : gSceneManager.GetActors())
        {
            Walker* walker = actor->GetComponent<Walker>();
            if(walker != nullptr && walker->GetWalkerBoundary() == boundary)
            {
                walker->SetWalkerBoundary(nullptr);
            }
        }
    }
    delete mSceneData;
    // Null is the mark for "not loaded" that the other methods test.
    mSceneData = nullptr;
}

// Update stops through mPaused, but components and objects update on their own and must be
// switched one by one.
void Scene::SetPaused(bool paused)
{
    mPaused = paused;
    const bool running = !paused;
    if(mSoundtrackPlayer != nullptr)
    {
        mSoundtrackPlayer->SetEnabled(running);
    }
    if(mAnimator != nullptr)
    {
        mAnimator->SetEnabled(running);
    }
    if(mCamera != nullptr)
    {
        mCamera->SetSceneActive(running);
    }
    for(RQObject* object : mObjects)
    {
        object->SetUpdateEnabled(running);
    }
    // An actor's model is a separate actor that is not in mObjects, so the loop above does not
    // reach it.
    for(RQActor* actor : mActors)
    {
        if(Actor* modelActor = actor->GetModelActor())
        {
            modelActor->SetUpdateEnabled(running);
        }
    }
}

Animator* Scene::GetGlobalAnimator()
{
    if(sGlobalAnimator == nullptr)
    {
        Actor* actor = new Actor("Global Animator");
        // Keeps the actor alive across scene changes, so the static pointer can be reused by the
        // next scene.
        actor->SetIsDestroyOnLoad(false);
        sGlobalAnimator = actor->AddComponent<Animator>();
    }
    return sGlobalAnimator;
}

// Pausing disables the scene's animator, so while a scene is paused this returns the global one,
// as it does when there is no scene.
Animator* Scene::GetActiveAnimator()
{
    Scene* scene = gSceneManager.GetScene();
    if(scene != nullptr && scene->mAnimator != nullptr && scene->mAnimator->IsActiveAndEnabled())
    {
        return scene->mAnimator;
    }
    return GetGlobalAnimator();
}

// Saving and loading run through the same calls, so their order is the save format. Moving, adding
// or removing one breaks existing saves unless it depends on the save version.
void Scene::OnPersist(PersistState& ps)
{
    // Saves up to version 3 are left alone here: nothing is read and the scene keeps its state.
    if(ps.GetSaveVersion() <= 3)
    {
        return;
    }
    mCamera->OnPersist(ps);
    // Init made the player; a scene is saved and restored only after its Init.
    if(mSoundtrackPlayer != nullptr)
    {
        mSoundtrackPlayer->OnPersist(ps);
    }
    if(mSceneData != nullptr && mSceneData->GetBSP() != nullptr)
    {
        mSceneData->GetBSP()->OnPersist(ps);
    }
    ps.Xfer("mOverrideSceneName", mOverrideSceneName);
    if(mSceneData != nullptr && mSceneData->GetWalkerBoundary() != nullptr)
    {
        mSceneData->GetWalkerBoundary()->OnPersist(ps);
    }
    gRQ3UI.PersistSceneGadgets(ps);

    std::string egoNoun = mEgo != nullptr ? mEgo->GetNoun() : std::string();
    ps.Xfer("egoNoun", egoNoun);
    if(ps.IsLoading())
    {
        // The ego is saved by noun, not by pointer. A noun that no actor has leaves mEgo null and
        // logs an error.
        mEgo = GetActorByNoun(egoNoun);
    }

    uint64_t objectCount = mObjects.size();
    ps.Xfer("objectCount", objectCount);
    BinaryReader* countReader = ps.GetBinaryReader();
    // A plausibility check on the count before looping. With 120 bytes left, at most 120 / 12 = 10
    // objects can follow, so 11 is rejected. Dividing the remainder, not multiplying the count,
    // avoids overflow on a huge value.
    if(ps.IsLoading() && countReader != nullptr && objectCount > countReader->GetRemaining() / kMinSavedObjectBytes)
    {
        std::printf("Saved scene holds %llu objects, more than its data can - skipping them.\n",
                    static_cast<unsigned long long>(objectCount));
        objectCount = 0;
    }
    for(uint64_t i = 0; i < objectCount; ++i)
    {
        if(ps.IsSaving())
        {
            RQObject* object = mObjects[i];
            std::string name = object->GetName();
            uint32_t objType = object->GetTypeInfo().GetTypeId();
            ps.Xfer("name", name);
            ps.Xfer("objType", objType);
            RQObject::PersistWithLength(ps, object);
            continue;
        }

        std::string name;
        uint32_t objType = 0;
        ps.Xfer("name", name);
        ps.Xfer("objType", objType);
        BinaryReader* reader = ps.GetBinaryReader();
        // After a failed read the name and type mean nothing, so the loop ends instead of acting
        // on them.
        if(reader != nullptr && !reader->OK())
        {
            break;
        }
        RQObject* object = FindByName(mObjects, name);
        if(object != nullptr)
        {
            // State written by one class must not be read by another, even if the names match.
            if(object->GetTypeInfo().GetTypeId() != objType)
            {
                std::printf("Type mismatch for object %s - skipping.\n", name.c_str());
                object = nullptr;
            }
        }
        else if(mSceneData != nullptr)
        {
            // The save may hold an object that the current scene did not create. It is built from
            // its scene data entry, trying models before actors, and then takes its saved state
            // like the others.
            if(const SceneModel* model = mSceneData->FindSceneModelForLoad(name))
            {
                object = CreateSceneModel(model);
            }
            else if(const SceneActor* actor = mSceneData->FindSceneActorForLoad(name))
            {
                object = CreateSceneActor(actor);
            }
            if(object == nullptr)
            {
                std::printf("Object %s doesn't exist in the scene and can't be spawned - skipping.\n", name.c_str());
            }
        }
        else
        {
            std::printf("Object %s doesn't exist in the scene and can't be spawned - skipping.\n", name.c_str());
        }
        // A null object skips the saved bytes by their length.
        RQObject::PersistWithLength(ps, object);
    }

    for(const std::function<void(PersistState&)>& callback : mPersistCallbacks)
    {
        callback(ps);
    }
    // Applied last, so hit tests created by the loop above are carried over too. The floor name is
    // not saved; an empty one makes the override use the scene's usual floor.
    if(ps.IsLoading() && !mOverrideSceneName.empty())
    {
        OverrideSceneAsset(mOverrideSceneName, std::string());
    }
}

RQObject* Scene::GetSkyboxObject(uint8_t index) const
{
    auto it = mSkyboxObjects.find(index);
    return it != mSkyboxObjects.end() ? it->second : nullptr;
}

RQObject* Scene::GetSceneObjectByModelName(const std::string& name) const { return FindByName(mObjects, name); }
RQObject* Scene::GetSceneObjectByNoun(const std::string& noun) const { return FindByNoun(mObjects, noun); }
RQProp* Scene::GetPropByModelName(const std::string& name) const { return FindByName(mProps, name); }
RQProp* Scene::GetPropByNoun(const std::string& noun) const { return FindByNoun(mProps, noun); }
BSPActor* Scene::GetHitTestObjectByModelName(const std::string& name) const { return FindByName(mHitTestActors, name); }

// The silent lookup, for callers to whom a missing actor is no error; GetActorByNoun logs one.
RQActor* Scene::FindActorByNoun(const std::string& noun) const { return FindByNoun(mActors, noun); }

RQActor* Scene::GetActorByNoun(const std::string& noun) const
{
    if(RQActor* actor = FindActorByNoun(noun))
    {
        return actor;
    }
    gReportManager.Log("Error", "Error: Who the hell is '" + noun + "'?");
    return nullptr;
}

// An unknown noun is logged and the current ego stays.
void Scene::SetEgo(const std::string& noun)
{
    if(RQActor* actor = GetActorByNoun(noun))
    {
        mEgo = actor;
    }
}

const ScenePosition* Scene::GetPosition(const std::string& name) const
{
    const ScenePosition* position = mSceneData != nullptr ? mSceneData->GetScenePosition(name) : nullptr;
    if(position == nullptr)
    {
        gReportManager.Log("Error", "Error: '" + name + "' is not a valid position. Call DumpPositions() to see valid positions.");
    }
    return position;
}

// Returns false without an ego or when the position is unknown. A position that names no camera
// still counts as success: the ego is placed, the view stays and a warning is logged.
bool Scene::InitEgoPosition(const std::string& name)
{
    if(mEgo == nullptr)
    {
        return false;
    }
    const ScenePosition* position = GetPosition(name);
    if(position == nullptr)
    {
        return false;
    }
    mEgo->InitPosition(position);
    if(!position->camera.empty())
    {
        SetCameraPosition(position->camera);
    }
    else
    {
        gReportManager.Log("Warning", "No camera information is supplied in position '" + name + "'.");
    }
    return true;
}

// Prefers the override, then the scene's own geometry, then whatever the renderer is drawing. The
// result can still be null, so callers check it.
BSP* Scene::GetBSP() const
{
    if(mOverrideBSP != nullptr)
    {
        return mOverrideBSP;
    }
    if(mSceneData != nullptr && mSceneData->GetBSP() != nullptr)
    {
        return mSceneData->GetBSP();
    }
    return gRenderer.GetBSP();
}

bool Scene::GetFloorInfo(const Vector3& position, float& height, Texture*& texture) const
{
    BSP* bsp = GetBSP();
    return bsp != nullptr && bsp->GetFloorInfo(position, height, texture);
}

// Gives 0 both for a floor at height 0 and for no floor at all. Callers that must tell these apart
// need GetFloorInfo.
float Scene::GetFloorY(const Vector3& position) const
{
    float height = 0.0f;
    Texture* texture = nullptr;
    return GetFloorInfo(position, height, texture) ? height : 0.0f;
}

void Scene::SetCameraPosition(const std::string& name)
{
    const SceneCamera* camera = mSceneData != nullptr ? mSceneData->GetAnyCameraWithName(name) : nullptr;
    if(camera == nullptr)
    {
        gReportManager.Log("Error", "Error: '" + name + "' is not a valid room camera.");
        return;
    }
    ApplyCamera(*camera);
}

// Jumps to the camera's position and angle and takes over its field of view, which
// GlideToCameraPosition leaves unchanged.
void Scene::ApplyCamera(const SceneCamera& camera)
{
    mCamera->GetTransform()->SetPosition(camera.position);
    mCamera->SetAngle(camera.angle);
    if(Camera* view = mCamera->GetCamera())
    {
        view->SetCameraFovDegrees(camera.fov);
    }
}

void Scene::GlideToCameraPosition(const std::string& name, const std::function<void()>& callback)
{
    const SceneCamera* camera = mSceneData != nullptr ? mSceneData->GetAnyCameraWithName(name) : nullptr;
    if(camera == nullptr)
    {
        gReportManager.Log("Error", "Error: '" + name + "' is not a valid room camera.");
        // The callback runs even when the camera is unknown, so whoever waits for the glide to end
        // can go on.
        if(callback)
        {
            callback();
        }
        return;
    }
    mCamera->Glide(camera->position, camera->angle, callback);
}

void Scene::SetCameraPositionForConversation(const std::string& conversation, bool initial)
{
    if(mSceneData == nullptr || mCamera == nullptr)
    {
        return;
    }
    // The opening of a conversation falls back to the final camera when it has no initial one;
    // otherwise the final camera is looked up directly. If neither exists, the view stays as it
    // is.
    const SceneCamera* camera = initial ? mSceneData->GetInitialDialogueCameraForConversation(conversation) : nullptr;
    if(camera == nullptr)
    {
        camera = mSceneData->GetFinalDialogueCameraForConversation(conversation);
    }
    if(camera == nullptr)
    {
        return;
    }
    ApplyCamera(*camera);
}

// Changes whichever geometry GetBSP picks, so during an override the scene's own set keeps its
// texture.
void Scene::ApplyTextureToSceneModel(const std::string& name, Texture* texture)
{
    if(BSP* bsp = GetBSP())
    {
        bsp->SetTexture(name, texture);
    }
}

bool Scene::IsSceneModelVisible(const std::string& name) const
{
    BSP* bsp = GetBSP();
    return bsp != nullptr && bsp->IsVisible(name);
}

bool Scene::DoesSceneModelExist(const std::string& name) const
{
    BSP* bsp = GetBSP();
    return bsp != nullptr && bsp->Exists(name);
}

void Scene::SetSceneModelVisibility(const std::string& name, bool visible)
{
    RQObject* object = GetSceneObjectByModelName(name);
    // The type check is what makes the cast below valid. Objects of other kinds, such as props,
    // fall through to the geometry lookup by name.
    if(object != nullptr && object->GetTypeInfo().IsTypeOf(BSPActor::sTypeInfo.GetTypeId()))
    {
        if(GetHitTestObjectByModelName(name) != nullptr)
        {
            // A hit test changes only whether it is drawn. Deactivating the whole actor, as for
            // ordinary scene models, would affect more than its visibility.
            static_cast<BSPActor*>(object)->SetVisible(visible);
        }
        else
        {
            object->SetActive(visible);
        }
        return;
    }
    if(BSP* bsp = GetBSP())
    {
        bsp->SetVisible(name, visible);
    }
}

void Scene::SetFixedModelLighting(const std::string& name, const Color32& color)
{
    if(RQObject* object = GetSceneObjectByModelName(name))
    {
        object->SetFixedLightingColor(color);
    }
}

void Scene::OverrideSceneAsset(const std::string& sceneName, const std::string& floorName)
{
    // Stored before loading, so the name is kept for saving even when no geometry comes of it.
    mOverrideSceneName = sceneName;
    SceneGeometryData geometry;
    geometry.Load(sceneName);
    mOverrideBSP = geometry.GetBSP();
    // Without new geometry the renderer keeps drawing what it had, and GetBSP falls back to the
    // scene's own set.
    if(mOverrideBSP == nullptr)
    {
        return;
    }
    std::string floor = floorName;
    if(floor.empty() && mSceneData != nullptr)
    {
        floor = mSceneData->GetGeneralSettings().floorModelName;
    }
    mOverrideBSP->SetFloorObjectName(floor);
    // Hit test flags and visibility were set on the scene's own geometry when the actors were
    // created, so the replacement needs them set again under the same names.
    for(BSPActor* actor : mHitTestActors)
    {
        mOverrideBSP->SetVisible(actor->GetName(), false);
        mOverrideBSP->SetHitTest(actor->GetName(), true);
    }
    gRenderer.SetBSP(mOverrideBSP);
}

// Clearing the name also keeps the override out of the next save. The renderer returns to the
// scene's own geometry, or to none if the scene is not loaded.
void Scene::ClearSceneAssetOverride()
{
    mOverrideSceneName.clear();
    mOverrideBSP = nullptr;
    gRenderer.SetBSP(mSceneData != nullptr ? mSceneData->GetBSP() : nullptr);
}
