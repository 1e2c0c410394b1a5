#include "SheepAPI.h"

// System functions for the scene, its ego, models, positions and walking.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc1(CallSceneFunction, SheepVoid, SheepString, true, false);
NotBuiltFunc1(SetScene, SheepVoid, SheepString, false, false);
NotBuiltFunc1(SetSceneNoPreloadTextures, SheepVoid, SheepString, false, false);
NotBuiltFunc1(UploadSceneLightmaps, SheepVoid, SheepString, false, false);
NotBuiltFunc1(SetEgo, SheepVoid, SheepString, false, false);
NotBuiltFunc1(IsCurrentEgo, SheepInt, SheepString, false, false);
NotBuiltFunc0(GetEgoName, SheepString, false, false);
NotBuiltFunc1(InitEgoPosition, SheepVoid, SheepString, false, false);
NotBuiltFunc2(SetActorPosition, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc1(DumpActorPosition, SheepVoid, SheepString, false, true);
NotBuiltFunc3(IsActorNear, SheepInt, SheepString, SheepString, SheepFloat, false, false);
NotBuiltFunc3(IsWalkingActorNear, SheepInt, SheepString, SheepString, SheepFloat, false, false);
NotBuiltFunc1(DoesActorExist, SheepInt, SheepString, false, false);
NotBuiltFunc1(DoesModelExist, SheepInt, SheepString, false, false);
NotBuiltFunc1(IsModelVisible, SheepInt, SheepString, false, false);
NotBuiltFunc1(ShowModel, SheepVoid, SheepString, false, false);
NotBuiltFunc1(HideModel, SheepVoid, SheepString, false, false);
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
