/*
 * Lets scripts work on the loaded scene: its ego, actors, models, named positions, walk boundary
 * and walks. Each request fetches the scene anew through CurrentScene, so no pointer is kept from
 * one call to the next. Without a scene, requests that need one do nothing or answer 0. With a
 * scene, a missing actor or position makes the placing and walking requests call ExecError, while
 * questions about existence and visibility just answer 0. Scene functions and walks take a wait,
 * and only once they are sure to be started.
 */
#include "SheepAPI.h"

#include <cstdio>

#include "AABB.h"
#include "Animator.h"
#include "AssetManager.h"
#include "BSPActor.h"
#include "CharacterConfig.h"
#include "MeshRenderer.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Rect.h"
#include "ReportManager.h"
#include "Scene.h"
#include "SceneData.h"
#include "SceneFunctions.h"
#include "SceneInitFile.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "Transform.h"
#include "Walker.h"
#include "WalkerBoundary.h"

// System functions for the scene, its ego, models, positions and walking.

namespace
{
    // Null while no scene is loaded.
    Scene* CurrentScene()
    {
        return gSceneManager.GetScene();
    }

    // Null can mean either that no scene is loaded or that no object has the model name. A caller
    // that must treat the two differently has to test CurrentScene() itself, as
    // WalkerBoundaryBlockModel does.
    RQObject* FindModel(const std::string& name)
    {
        Scene* scene = CurrentScene();
        return scene != nullptr ? scene->GetSceneObjectByModelName(name) : nullptr;
    }

    // Null without a scene or a walk mask.
    WalkerBoundary* CurrentWalkerBoundary()
    {
        Scene* scene = CurrentScene();
        // Each link is tested before the next is followed, so callers have just one pointer to
        // check.
        SceneData* data = scene != nullptr ? scene->GetSceneData() : nullptr;
        return data != nullptr ? data->GetWalkerBoundary() : nullptr;
    }

    // The actor and the position, both looked up (so both may log) before either is tested;
    // a missing one fails the script's request.
    bool FindActorAndPosition(Scene* scene, const std::string& actorNoun, const std::string& positionName,
                              RQActor*& actor, const ScenePosition*& position)
    {
        // The scene must not be null; the caller tests that. Both results are written even on
        // failure, so after false one of them may be valid and the other null, and neither should
        // be used.
        actor = scene->GetActorByNoun(actorNoun);
        position = scene->GetPosition(positionName);
        if(actor == nullptr || position == nullptr)
        {
            ExecError();
            return false;
        }
        return true;
    }

    // Whether the actor's point (where it stands, or where its walk ends) lies strictly
    // within the distance of the position, height included.
    int IsNear(const std::string& actorNoun, const std::string& positionName, float distance, bool walkDestination)
    {
        // Negative distances have to be turned away here, because the test at the end squares the
        // distance: -5 would become 25 and act like 5. This comes before the scene is fetched, so
        // it is reported even without one.
        if(distance < 0.0f)
        {
            char text[128];
            std::snprintf(text, sizeof(text), "Warning: distance of %f is not valid - must be >= 0.",
                          static_cast<double>(distance));
            gReportManager.Log("Warning", text);
            ExecError();
            return 0;
        }
        Scene* scene = CurrentScene();
        if(scene == nullptr)
        {
            return 0;
        }
        // The actor is settled before the position is looked up, so a call with both names wrong
        // fails once, on the actor.
        RQActor* actor = scene->GetActorByNoun(actorNoun);
        if(actor == nullptr)
        {
            ExecError();
            return 0;
        }
        const ScenePosition* position = scene->GetPosition(positionName);
        if(position == nullptr)
        {
            ExecError();
            return 0;
        }
        // The transform gives where the actor is now. The walk destination gives the place it is
        // heading for, however far away it still is.
        const Vector3 point = walkDestination ? actor->GetWalkDestination() : actor->GetTransform()->GetWorldPosition();
        // Comparing squares saves a square root. For a distance of 5 and an offset of (3, 0, 4),
        // 25 > 25 is false, so a point exactly on the edge is not near. A distance of 0 therefore
        // gives 0 even on the spot.
        return distance * distance > (point - position->position).GetLengthSq() ? 1 : 0;
    }

    // Names a model of the scene itself, which the Scene shows or hides by name. ShowModel and
    // HideModel instead switch an object found through FindModel.
    void SetSceneModelVisible(const std::string& modelName, bool visible)
    {
        if(Scene* scene = CurrentScene())
        {
            scene->SetSceneModelVisibility(modelName, visible);
        }
    }

    // Blocks or frees a pair of regions. Both numbers go to the boundary unchecked, and without a
    // boundary the call has no effect.
    void SetRegionsBlocked(int regionA, int regionB, bool blocked)
    {
        if(WalkerBoundary* boundary = CurrentWalkerBoundary())
        {
            boundary->SetRegionBlocked(regionA, regionB, blocked);
        }
    }

    void SetHitTestInteractive(const std::string& modelName, bool interactive)
    {
        Scene* scene = CurrentScene();
        // The pointer is null without a scene as well as for an unknown name. Both cases pass
        // silently, with no ExecError.
        if(BSPActor* hitTest = scene != nullptr ? scene->GetHitTestObjectByModelName(modelName) : nullptr)
        {
            hitTest->SetInteractive(interactive);
        }
    }
}

static int CallSceneFunction(const std::string& name)
{
    if(CurrentScene() != nullptr)
    {
        // The wait is taken only with a scene loaded, so a script that calls this without one goes
        // straight on. The name is not checked here.
        SceneFunctions::Execute(name, AddWait());
    }
    return 0;
}
static Value CallSceneFunction(const Value& name)
{
    return CallSceneFunction(name.GetString());
}
RegFunc1(CallSceneFunction, SheepVoid, SheepString, true, false);

// Replaces the asset the loaded scene uses, not the location; SetLocation is the request for going
// elsewhere.
static int SetScene(const std::string& sceneName)
{
    if(Scene* scene = CurrentScene())
    {
        scene->OverrideSceneAsset(sceneName, std::string());
    }
    return 0;
}
static Value SetScene(const Value& sceneName)
{
    return SetScene(sceneName.GetString());
}
RegFunc1(SetScene, SheepVoid, SheepString, false, false);

// Textures are not preloaded apart, so this is SetScene under another name.
static int SetSceneNoPreloadTextures(const std::string& sceneName)
{
    return SetScene(sceneName);
}
static Value SetSceneNoPreloadTextures(const Value& sceneName)
{
    return SetSceneNoPreloadTextures(sceneName.GetString());
}
RegFunc1(SetSceneNoPreloadTextures, SheepVoid, SheepString, false, false);

// Kept for the scripts that call it; lightmaps arrive with the scene's geometry.
static int UploadSceneLightmaps(const std::string&)
{
    return 0;
}
static Value UploadSceneLightmaps(const Value& name)
{
    return UploadSceneLightmaps(name.GetString());
}
RegFunc1(UploadSceneLightmaps, SheepVoid, SheepString, false, false);

// Changes the ego within the loaded scene only. IsCurrentEgo and GetEgoName go by
// Scene::GetEgoName() instead.
static int SetEgo(const std::string& actorNoun)
{
    if(Scene* scene = CurrentScene())
    {
        scene->SetEgo(actorNoun);
    }
    return 0;
}
static Value SetEgo(const Value& actorNoun)
{
    return SetEgo(actorNoun.GetString());
}
RegFunc1(SetEgo, SheepVoid, SheepString, false, false);

// The ego name chosen at the last scene load, not the actor SetEgo picked since.
static int IsCurrentEgo(const std::string& noun)
{
    return StringUtil::EqualsIgnoreCase(noun, Scene::GetEgoName()) ? 1 : 0;
}
static Value IsCurrentEgo(const Value& noun)
{
    return IsCurrentEgo(noun.GetString());
}
RegFunc1(IsCurrentEgo, SheepInt, SheepString, false, false);

// Hands a string back to the script, so it is registered with SheepString as its result type,
// where the other functions here use SheepInt or SheepVoid.
static std::string GetEgoName()
{
    return Scene::GetEgoName();
}
static Value GetEgoName(const Value&)
{
    return GetEgoName();
}
RegFunc0(GetEgoName, SheepString, false, false);

static int InitEgoPosition(const std::string& positionName)
{
    Scene* scene = CurrentScene();
    // The scene reports an unusable position by returning false, and that marks the call as
    // failed. With no scene loaded, the && skips the request and nothing is marked.
    if(scene != nullptr && !scene->InitEgoPosition(positionName))
    {
        ExecError();
    }
    return 0;
}
static Value InitEgoPosition(const Value& positionName)
{
    return InitEgoPosition(positionName.GetString());
}
RegFunc1(InitEgoPosition, SheepVoid, SheepString, false, false);

// Puts the actor on the position at once, with its heading, and takes no wait. WalkTo is the
// request that makes it walk there.
static int SetActorPosition(const std::string& actorNoun, const std::string& positionName)
{
    Scene* scene = CurrentScene();
    RQActor* actor = nullptr;
    const ScenePosition* position = nullptr;
    // The scene is tested first because FindActorAndPosition uses it without a check.
    if(scene == nullptr || !FindActorAndPosition(scene, actorNoun, positionName, actor, position))
    {
        return 0;
    }
    if(actor->mWalker != nullptr)
    {
        // Stopped before the move, so that an unfinished walk does not carry on from the new
        // place.
        actor->mWalker->StopWalk();
    }
    actor->SetPosition(position->position);
    actor->SetHeading(position->heading);
    // Standing in the first frame of the walk-start pose.
    if(actor->mCharConfig != nullptr && actor->mCharConfig->walkStartAnim != nullptr && scene->GetAnimator() != nullptr)
    {
        // Frame 0 is sampled rather than played, so the actor takes the pose without starting to
        // walk. Actors without a configuration or a walk-start animation keep their pose.
        scene->GetAnimator()->Sample(actor->mCharConfig->walkStartAnim, 0);
    }
    return 0;
}
static Value SetActorPosition(const Value& actorNoun, const Value& positionName)
{
    return SetActorPosition(actorNoun.GetString(), positionName.GetString());
}
RegFunc2(SetActorPosition, SheepVoid, SheepString, SheepString, false, false);

static int DumpActorPosition(const std::string& actorNoun)
{
    Scene* scene = CurrentScene();
    if(scene == nullptr)
    {
        return 0;
    }
    RQActor* actor = scene->GetActorByNoun(actorNoun);
    if(actor == nullptr)
    {
        // Asking for a missing actor's position is a failure, whereas DoesActorExist can be used
        // to find out without one.
        ExecError();
        return 0;
    }
    actor->DumpPosition();
    return 0;
}
static Value DumpActorPosition(const Value& actorNoun)
{
    return DumpActorPosition(actorNoun.GetString());
}
RegFunc1(DumpActorPosition, SheepVoid, SheepString, false, true);

static int IsActorNear(const std::string& actorNoun, const std::string& positionName, float distance)
{
    // Measures from where the actor is at this moment, even in the middle of a walk.
    return IsNear(actorNoun, positionName, distance, false);
}
static Value IsActorNear(const Value& actorNoun, const Value& positionName, const Value& distance)
{
    return IsActorNear(actorNoun.GetString(), positionName.GetString(), distance.GetFloat());
}
RegFunc3(IsActorNear, SheepInt, SheepString, SheepString, SheepFloat, false, false);

// Answers for the end of the walk, so it can give 1 while the actor is still on its way and
// IsActorNear gives 0.
static int IsWalkingActorNear(const std::string& actorNoun, const std::string& positionName, float distance)
{
    return IsNear(actorNoun, positionName, distance, true);
}
static Value IsWalkingActorNear(const Value& actorNoun, const Value& positionName, const Value& distance)
{
    return IsWalkingActorNear(actorNoun.GetString(), positionName.GetString(), distance.GetFloat());
}
RegFunc3(IsWalkingActorNear, SheepInt, SheepString, SheepString, SheepFloat, false, false);

// A missing actor is a normal answer here, not a failure, so ExecError is not called.
static int DoesActorExist(const std::string& actorNoun)
{
    Scene* scene = CurrentScene();
    return scene != nullptr && scene->GetActorByNoun(actorNoun) != nullptr ? 1 : 0;
}
static Value DoesActorExist(const Value& actorNoun)
{
    return DoesActorExist(actorNoun.GetString());
}
RegFunc1(DoesActorExist, SheepInt, SheepString, false, false);

static int DoesModelExist(const std::string& modelName)
{
    return FindModel(modelName) != nullptr ? 1 : 0;
}
static Value DoesModelExist(const Value& modelName)
{
    return DoesModelExist(modelName.GetString());
}
RegFunc1(DoesModelExist, SheepInt, SheepString, false, false);

static int IsModelVisible(const std::string& modelName)
{
    RQObject* object = FindModel(modelName);
    // A model that is not found counts as not visible. A script that must tell hidden from missing
    // can ask DoesModelExist as well.
    return object != nullptr && object->IsActive() ? 1 : 0;
}
static Value IsModelVisible(const Value& modelName)
{
    return IsModelVisible(modelName.GetString());
}
RegFunc1(IsModelVisible, SheepInt, SheepString, false, false);

static int ShowModel(const std::string& modelName)
{
    if(RQObject* object = FindModel(modelName))
    {
        // Makes the whole object active, which is the same state IsModelVisible reads. An unknown
        // model is skipped without a failure.
        object->SetActive(true);
    }
    return 0;
}
static Value ShowModel(const Value& modelName)
{
    return ShowModel(modelName.GetString());
}
RegFunc1(ShowModel, SheepVoid, SheepString, false, false);

static int HideModel(const std::string& modelName)
{
    if(RQObject* object = FindModel(modelName))
    {
        object->SetActive(false);
    }
    return 0;
}
static Value HideModel(const Value& modelName)
{
    return HideModel(modelName.GetString());
}
RegFunc1(HideModel, SheepVoid, SheepString, false, false);

// Asks about the models the Scene knows by scene model name. DoesModelExist looks among the
// scene's objects, so the two can answer differently for one name.
static int DoesSceneModelExist(const std::string& modelName)
{
    Scene* scene = CurrentScene();
    return scene != nullptr && scene->DoesSceneModelExist(modelName) ? 1 : 0;
}
static Value DoesSceneModelExist(const Value& modelName)
{
    return DoesSceneModelExist(modelName.GetString());
}
RegFunc1(DoesSceneModelExist, SheepInt, SheepString, false, false);

static int IsSceneModelVisible(const std::string& modelName)
{
    Scene* scene = CurrentScene();
    return scene != nullptr && scene->IsSceneModelVisible(modelName) ? 1 : 0;
}
static Value IsSceneModelVisible(const Value& modelName)
{
    return IsSceneModelVisible(modelName.GetString());
}
RegFunc1(IsSceneModelVisible, SheepInt, SheepString, false, false);

static int ShowSceneModel(const std::string& modelName)
{
    SetSceneModelVisible(modelName, true);
    return 0;
}
static Value ShowSceneModel(const Value& modelName)
{
    return ShowSceneModel(modelName.GetString());
}
RegFunc1(ShowSceneModel, SheepVoid, SheepString, false, false);

static int HideSceneModel(const std::string& modelName)
{
    SetSceneModelVisible(modelName, false);
    return 0;
}
static Value HideSceneModel(const Value& modelName)
{
    return HideSceneModel(modelName.GetString());
}
RegFunc1(HideSceneModel, SheepVoid, SheepString, false, false);

// Only switches whether the hit test object is interactive; its visibility is not touched here.
static int EnableHitTestModel(const std::string& modelName)
{
    SetHitTestInteractive(modelName, true);
    return 0;
}
static Value EnableHitTestModel(const Value& modelName)
{
    return EnableHitTestModel(modelName.GetString());
}
RegFunc1(EnableHitTestModel, SheepVoid, SheepString, false, false);

static int DisableHitTestModel(const std::string& modelName)
{
    SetHitTestInteractive(modelName, false);
    return 0;
}
static Value DisableHitTestModel(const Value& modelName)
{
    return DisableHitTestModel(modelName.GetString());
}
RegFunc1(DisableHitTestModel, SheepVoid, SheepString, false, false);

static int WalkerBoundaryBlockModel(const std::string& modelName)
{
    // Tested apart from the model, since FindModel returns null in both cases. Without a scene the
    // request ends quietly, while a missing model or one without a mesh renderer is a failure.
    if(CurrentScene() == nullptr)
    {
        return 0;
    }
    RQObject* object = FindModel(modelName);
    MeshRenderer* renderer = object != nullptr ? object->GetMeshRenderer() : nullptr;
    if(renderer == nullptr)
    {
        ExecError();
        return 0;
    }
    // A scene without a walk boundary has nothing to block, and this is not treated as a failure.
    if(WalkerBoundary* boundary = CurrentWalkerBoundary())
    {
        // The floor under the object's world box, named as the script spelled the model.
        const AABB box = renderer->GetAABB();
        // Takes the lowest x and z and the size along each, and drops the height. A box from (10,
        // 0, 20) to (14, 8, 26) gives a Rect at 10, 20 that is 4 by 6. The box is read once, so
        // the blocked area does not follow a model that moves later; a script has to call this
        // again.
        boundary->SetUnwalkableRect(modelName, Rect(box.min.x, box.min.z, box.max.x - box.min.x, box.max.z - box.min.z));
    }
    return 0;
}
static Value WalkerBoundaryBlockModel(const Value& modelName)
{
    return WalkerBoundaryBlockModel(modelName.GetString());
}
RegFunc1(WalkerBoundaryBlockModel, SheepVoid, SheepString, false, false);

// The model itself is not looked up, so its rect can be cleared even if the object can no longer
// be found. The name is the key, so it should be given as it was when blocking.
static int WalkerBoundaryUnblockModel(const std::string& modelName)
{
    if(WalkerBoundary* boundary = CurrentWalkerBoundary())
    {
        boundary->ClearUnwalkableRect(modelName);
    }
    return 0;
}
static Value WalkerBoundaryUnblockModel(const Value& modelName)
{
    return WalkerBoundaryUnblockModel(modelName.GetString());
}
RegFunc1(WalkerBoundaryUnblockModel, SheepVoid, SheepString, false, false);

// Undone by WalkerBoundaryUnblockRegion with the same two numbers.
static int WalkerBoundaryBlockRegion(int regionA, int regionB)
{
    SetRegionsBlocked(regionA, regionB, true);
    return 0;
}
static Value WalkerBoundaryBlockRegion(const Value& regionA, const Value& regionB)
{
    return WalkerBoundaryBlockRegion(regionA.GetInt(), regionB.GetInt());
}
RegFunc2(WalkerBoundaryBlockRegion, SheepVoid, SheepInt, SheepInt, false, false);

static int WalkerBoundaryUnblockRegion(int regionA, int regionB)
{
    SetRegionsBlocked(regionA, regionB, false);
    return 0;
}
static Value WalkerBoundaryUnblockRegion(const Value& regionA, const Value& regionB)
{
    return WalkerBoundaryUnblockRegion(regionA.GetInt(), regionB.GetInt());
}
RegFunc2(WalkerBoundaryUnblockRegion, SheepVoid, SheepInt, SheepInt, false, false);

static int WalkTo(const std::string& actorNoun, const std::string& positionName)
{
    Scene* scene = CurrentScene();
    if(scene == nullptr)
    {
        return 0;
    }
    // The position is looked up only for an actor that exists.
    RQActor* actor = scene->GetActorByNoun(actorNoun);
    // A missing actor leaves the position null too, so the single test below covers both, and past
    // it the actor is known to exist.
    const ScenePosition* position = actor != nullptr ? scene->GetPosition(positionName) : nullptr;
    if(position == nullptr)
    {
        ExecError();
        return 0;
    }
    // Takes the wait only after both lookups have succeeded, so a failed request does not hold the
    // script. The actor also gets the heading, not just the place to stop at.
    actor->WalkToExact(position->position, position->heading, AddWait());
    return 0;
}
static Value WalkTo(const Value& actorNoun, const Value& positionName)
{
    return WalkTo(actorNoun.GetString(), positionName.GetString());
}
RegFunc2(WalkTo, SheepVoid, SheepString, SheepString, true, false);

static int WalkToAnimation(const std::string& actorNoun, const std::string& animationName)
{
    Scene* scene = CurrentScene();
    if(scene == nullptr)
    {
        return 0;
    }
    RQActor* actor = scene->GetActorByNoun(actorNoun);
    // Loaded even if the actor was not found, because both are tested together afterwards. The
    // animation is requested with scene scope.
    Animation* animation = gAssetManager.LoadAnimation(animationName, AssetScope::Scene);
    if(actor == nullptr || animation == nullptr)
    {
        ExecError();
        return 0;
    }
    // The goal comes from the animation's start, not from a named position. The animation is not
    // played here; the script is held only for the walk.
    actor->WalkToAnimationStart(animation, AddWait());
    return 0;
}
static Value WalkToAnimation(const Value& actorNoun, const Value& animationName)
{
    return WalkToAnimation(actorNoun.GetString(), animationName.GetString());
}
RegFunc2(WalkToAnimation, SheepVoid, SheepString, SheepString, true, false);
