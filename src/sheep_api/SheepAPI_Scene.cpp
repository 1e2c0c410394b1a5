#include "SheepAPI.h"

#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneManager.h"

// System functions for the scene, its ego, models, positions and walking.
// TODO: those declared with NotBuiltFunc wait for the scene's positions, ego, replacement
// geometry, hit-test objects, walker boundary and scene functions.

namespace
{
    // Null while no scene is loaded.
    Scene* CurrentScene()
    {
        return gSceneManager.GetScene();
    }

    RQObject* FindModel(const std::string& name)
    {
        Scene* scene = CurrentScene();
        return scene != nullptr ? scene->GetSceneObjectByModelName(name) : nullptr;
    }
}

NotBuiltFunc1(CallSceneFunction, SheepVoid, SheepString, true, false);
NotBuiltFunc1(SetScene, SheepVoid, SheepString, false, false);
NotBuiltFunc1(SetSceneNoPreloadTextures, SheepVoid, SheepString, false, false);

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

NotBuiltFunc1(SetEgo, SheepVoid, SheepString, false, false);
NotBuiltFunc1(IsCurrentEgo, SheepInt, SheepString, false, false);
NotBuiltFunc0(GetEgoName, SheepString, false, false);
NotBuiltFunc1(InitEgoPosition, SheepVoid, SheepString, false, false);
NotBuiltFunc2(SetActorPosition, SheepVoid, SheepString, SheepString, false, false);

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

NotBuiltFunc3(IsActorNear, SheepInt, SheepString, SheepString, SheepFloat, false, false);
NotBuiltFunc3(IsWalkingActorNear, SheepInt, SheepString, SheepString, SheepFloat, false, false);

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

NotBuiltFunc1(DoesSceneModelExist, SheepInt, SheepString, false, false);
NotBuiltFunc1(IsSceneModelVisible, SheepInt, SheepString, false, false);
NotBuiltFunc1(ShowSceneModel, SheepVoid, SheepString, false, false);
NotBuiltFunc1(HideSceneModel, SheepVoid, SheepString, false, false);
NotBuiltFunc1(EnableHitTestModel, SheepVoid, SheepString, false, false);
NotBuiltFunc1(DisableHitTestModel, SheepVoid, SheepString, false, false);
NotBuiltFunc1(WalkerBoundaryBlockModel, SheepVoid, SheepString, false, false);
NotBuiltFunc1(WalkerBoundaryUnblockModel, SheepVoid, SheepString, false, false);
NotBuiltFunc2(WalkerBoundaryBlockRegion, SheepVoid, SheepInt, SheepInt, false, false);
NotBuiltFunc2(WalkerBoundaryUnblockRegion, SheepVoid, SheepInt, SheepInt, false, false);
NotBuiltFunc2(WalkTo, SheepVoid, SheepString, SheepString, true, false);
NotBuiltFunc2(WalkToAnimation, SheepVoid, SheepString, SheepString, true, false);

void LinkSheepAPI_Scene()
{
}
