#include "SheepAPI.h"

// System functions for the game camera.
// TODO: each one is registered with its signature; the engine side of these is not built yet.

NotBuiltFunc0(GetCameraFOV, SheepFloat, false, false);
NotBuiltFunc1(SetCameraFOV, SheepVoid, SheepFloat, false, false);
NotBuiltFunc0(GetCameraClipBack, SheepFloat, false, false);
NotBuiltFunc1(SetCameraClipBack, SheepVoid, SheepFloat, false, false);
NotBuiltFunc0(GetCameraClipFront, SheepFloat, false, false);
NotBuiltFunc1(SetCameraClipFront, SheepVoid, SheepFloat, false, false);
NotBuiltFunc0(EnableCinematics, SheepVoid, false, false);
NotBuiltFunc0(DisableCinematics, SheepVoid, false, false);
NotBuiltFunc0(EnableCameraBoundaries, SheepVoid, false, true);
NotBuiltFunc0(DisableCameraBoundaries, SheepVoid, false, true);
NotBuiltFunc1(CameraBoundaryBlockModel, SheepVoid, SheepString, false, false);
NotBuiltFunc1(CameraBoundaryUnblockModel, SheepVoid, SheepString, false, false);
NotBuiltFunc1(GlideToCameraAngle, SheepVoid, SheepString, true, false);
NotBuiltFunc1(CutToCameraAngle, SheepVoid, SheepString, false, false);
NotBuiltFunc1(ForceCutToCameraAngle, SheepVoid, SheepString, false, false);
NotBuiltFunc1(SetForcedCameraCuts, SheepVoid, SheepInt, false, false);
NotBuiltFunc0(ClearForcedCameraCuts, SheepVoid, false, false);
NotBuiltFunc2(SetCameraAngleType, SheepVoid, SheepString, SheepString, false, false);
NotBuiltFunc1(DefaultInspect, SheepVoid, SheepString, true, false);
NotBuiltFunc0(InspectObject, SheepVoid, true, false);
NotBuiltFunc0(Uninspect, SheepVoid, true, false);
NotBuiltFunc2(InspectModelUsingAngle, SheepVoid, SheepString, SheepString, false, false);

void LinkSheepAPI_Camera()
{
}
