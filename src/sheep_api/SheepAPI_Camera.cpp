/*
 * Gives scripts control of the scene's camera: its lens values, its boundaries, its cuts and
 * glides, and the inspection of objects. The helpers at the top look the camera up anew on each
 * call, so nothing here keeps a pointer across a scene change. Without a scene, setters do nothing
 * and getters return 0. Glides and inspections pass a wait's callback to the scene, while cuts
 * take no wait. Whether an ordinary cut happens depends on two switches, the cinematics setting
 * and the forced mode, which other functions here change.
 */
#include "SheepAPI.h"

#include <algorithm>
#include <cstdio>

#include "Camera.h"
#include "GameCamera.h"
#include "MeshRenderer.h"
#include "RQObject.h"
#include "ReportManager.h"
#include "Scene.h"
#include "SceneManager.h"

// System functions for the game camera.

namespace
{
    // Null while no scene is loaded.
    GameCamera* SceneGameCamera()
    {
        Scene* scene = gSceneManager.GetScene();
        return scene != nullptr ? scene->GetCamera() : nullptr;
    }

    // The camera component of the scene's game camera; null without one.
    Camera* CameraComponent()
    {
        GameCamera* gameCamera = SceneGameCamera();
        return gameCamera != nullptr ? gameCamera->GetCamera() : nullptr;
    }

    void SetBoundsEnabled(bool enabled)
    {
        // Without a scene the request is dropped, not remembered for the next one.
        if(GameCamera* gameCamera = SceneGameCamera())
        {
            gameCamera->SetBoundsEnabled(enabled);
        }
    }

    // The model of the scene object of that name; null without object or mesh renderer.
    Model* FindBoundsModel(const std::string& modelName)
    {
        // Each lookup runs only if the one before it found something, so a missing link anywhere
        // in the chain ends as null instead of a null dereference.
        Scene* scene = gSceneManager.GetScene();
        RQObject* object = scene != nullptr ? scene->GetSceneObjectByModelName(modelName) : nullptr;
        MeshRenderer* renderer = object != nullptr ? object->GetMeshRenderer() : nullptr;
        return renderer != nullptr ? renderer->GetModel() : nullptr;
    }
}

static float GetCameraFOV()
{
    Camera* camera = CameraComponent();
    // The camera reports radians, but scripts work in degrees, as SetCameraFOV does. The factor is
    // 180 divided by pi: 1.0472 radians come out as about 60 degrees. The 0 returned without a
    // camera lies outside the range SetCameraFOV sets.
    return camera != nullptr ? camera->GetCameraFovRadians() * 57.295776f : 0.0f;
}
static Value GetCameraFOV(const Value&)
{
    return GetCameraFOV();
}
RegFunc0(GetCameraFOV, SheepFloat, false, false);

static int SetCameraFOV(float degrees)
{
    // Checked before the camera is looked up, so the warning appears even when there is no camera
    // to change. A request for 200 is set as 180, one for 0.5 as 1; the limits themselves pass
    // without a warning.
    if(degrees < 1.0f || degrees > 180.0f)
    {
        gReportManager.Log("Warning", "Warning: camera FOV must be between 1 and 180. Clamping to fit...");
        degrees = std::clamp(degrees, 1.0f, 180.0f);
    }
    if(Camera* camera = CameraComponent())
    {
        camera->SetCameraFovDegrees(degrees);
    }
    return 0;
}
static Value SetCameraFOV(const Value& degrees)
{
    return SetCameraFOV(degrees.GetFloat());
}
RegFunc1(SetCameraFOV, SheepVoid, SheepFloat, false, false);

static float GetCameraClipBack()
{
    Camera* camera = CameraComponent();
    // The clip back distance is the camera's far plane, the clip front distance its near plane. A
    // result of 0 here means there is no camera.
    return camera != nullptr ? camera->GetFarClipPlaneDistance() : 0.0f;
}
static Value GetCameraClipBack(const Value&)
{
    return GetCameraClipBack();
}
RegFunc0(GetCameraClipBack, SheepFloat, false, false);

static int SetCameraClipBack(float distance)
{
    if(Camera* camera = CameraComponent())
    {
        // Passed on as given: unlike the field of view, the distance is not clamped here, so
        // keeping it beyond the front plane is up to the script.
        camera->SetFarClipPlaneDistance(distance);
    }
    return 0;
}
static Value SetCameraClipBack(const Value& distance)
{
    return SetCameraClipBack(distance.GetFloat());
}
RegFunc1(SetCameraClipBack, SheepVoid, SheepFloat, false, false);

static float GetCameraClipFront()
{
    Camera* camera = CameraComponent();
    return camera != nullptr ? camera->GetNearClipPlaneDistance() : 0.0f;
}
static Value GetCameraClipFront(const Value&)
{
    return GetCameraClipFront();
}
RegFunc0(GetCameraClipFront, SheepFloat, false, false);

static int SetCameraClipFront(float distance)
{
    if(Camera* camera = CameraComponent())
    {
        camera->SetNearClipPlaneDistance(distance);
    }
    return 0;
}
static Value SetCameraClipFront(const Value& distance)
{
    return SetCameraClipFront(distance.GetFloat());
}
RegFunc1(SetCameraClipFront, SheepVoid, SheepFloat, false, false);

static int EnableCinematics()
{
    // A static setting of GameCamera, so it can be changed with no scene loaded, unlike the
    // boundaries and the forced mode. CutToCameraAngle reads it.
    GameCamera::SetCinematicsEnabled(true);
    return 0;
}
static Value EnableCinematics(const Value&)
{
    return EnableCinematics();
}
RegFunc0(EnableCinematics, SheepVoid, false, false);

static int DisableCinematics()
{
    GameCamera::SetCinematicsEnabled(false);
    return 0;
}
static Value DisableCinematics(const Value&)
{
    return DisableCinematics();
}
RegFunc0(DisableCinematics, SheepVoid, false, false);

static int EnableCameraBoundaries()
{
    SetBoundsEnabled(true);
    return 0;
}
static Value EnableCameraBoundaries(const Value&)
{
    return EnableCameraBoundaries();
}
RegFunc0(EnableCameraBoundaries, SheepVoid, false, true);

static int DisableCameraBoundaries()
{
    SetBoundsEnabled(false);
    return 0;
}
static Value DisableCameraBoundaries(const Value&)
{
    return DisableCameraBoundaries();
}
RegFunc0(DisableCameraBoundaries, SheepVoid, false, true);

// Not searched first: blocking a model twice lists it twice.
static int CameraBoundaryBlockModel(const std::string& modelName)
{
    Model* model = FindBoundsModel(modelName);
    GameCamera* gameCamera = SceneGameCamera();
    // A name that leads to no model is skipped without a log entry, so a misspelt name in a script
    // shows only by its missing effect.
    if(model != nullptr && gameCamera != nullptr)
    {
        gameCamera->AddBounds(model);
    }
    return 0;
}
static Value CameraBoundaryBlockModel(const Value& modelName)
{
    return CameraBoundaryBlockModel(modelName.GetString());
}
RegFunc1(CameraBoundaryBlockModel, SheepVoid, SheepString, false, false);

static int CameraBoundaryUnblockModel(const std::string& modelName)
{
    // Found by the same lookup as in CameraBoundaryBlockModel, so the object must still be in the
    // scene under that name, with its mesh renderer, for its bounds to be removed.
    Model* model = FindBoundsModel(modelName);
    GameCamera* gameCamera = SceneGameCamera();
    if(model != nullptr && gameCamera != nullptr)
    {
        gameCamera->RemoveBounds(model);
    }
    return 0;
}
static Value CameraBoundaryUnblockModel(const Value& modelName)
{
    return CameraBoundaryUnblockModel(modelName.GetString());
}
RegFunc1(CameraBoundaryUnblockModel, SheepVoid, SheepString, false, false);

static int GlideToCameraAngle(const std::string& cameraName)
{
    // AddWait is called inside the scene test. With no scene nothing would call the callback, so
    // no wait may be taken.
    if(Scene* scene = gSceneManager.GetScene())
    {
        scene->GlideToCameraPosition(cameraName, AddWait());
    }
    return 0;
}
static Value GlideToCameraAngle(const Value& cameraName)
{
    return GlideToCameraAngle(cameraName.GetString());
}
RegFunc1(GlideToCameraAngle, SheepVoid, SheepString, true, false);

// Only while the player wants cinematics, or cuts are forced.
static int CutToCameraAngle(const std::string& cameraName)
{
    Scene* scene = gSceneManager.GetScene();
    GameCamera* gameCamera = SceneGameCamera();
    // The cinematics setting is static and needs no camera, so the camera is tested only for the
    // forced mode. With cinematics off and forced mode on, the cut happens; with both off, the
    // view stays where it is and nothing is logged.
    if(scene != nullptr && (GameCamera::AreCinematicsEnabled() || (gameCamera != nullptr && gameCamera->IsForcedCinematicMode())))
    {
        scene->SetCameraPosition(cameraName);
    }
    return 0;
}
static Value CutToCameraAngle(const Value& cameraName)
{
    return CutToCameraAngle(cameraName.GetString());
}
RegFunc1(CutToCameraAngle, SheepVoid, SheepString, false, false);

static int ForceCutToCameraAngle(const std::string& cameraName)
{
    if(Scene* scene = gSceneManager.GetScene())
    {
        // The same cut as in CutToCameraAngle, but without asking for the cinematics setting or
        // the forced mode.
        scene->SetCameraPosition(cameraName);
    }
    return 0;
}
static Value ForceCutToCameraAngle(const Value& cameraName)
{
    return ForceCutToCameraAngle(cameraName.GetString());
}
RegFunc1(ForceCutToCameraAngle, SheepVoid, SheepString, false, false);

static int SetForcedCameraCuts(int on)
{
    if(GameCamera* gameCamera = SceneGameCamera())
    {
        // Any value other than 0 turns the mode on, so 2 works like 1, and 0 does the same as
        // ClearForcedCameraCuts.
        gameCamera->SetForcedCinematicMode(on != 0);
    }
    return 0;
}
static Value SetForcedCameraCuts(const Value& on)
{
    return SetForcedCameraCuts(on.GetInt());
}
RegFunc1(SetForcedCameraCuts, SheepVoid, SheepInt, false, false);

static int ClearForcedCameraCuts()
{
    if(GameCamera* gameCamera = SceneGameCamera())
    {
        gameCamera->SetForcedCinematicMode(false);
    }
    return 0;
}
static Value ClearForcedCameraCuts(const Value&)
{
    return ClearForcedCameraCuts();
}
RegFunc0(ClearForcedCameraCuts, SheepVoid, false, false);

// Kept for the scripts that call it: it only says what it was asked.
static int SetCameraAngleType(const std::string& cameraName, const std::string& angleType)
{
    std::printf("SetCameraAngleType(%s, %s)\n", cameraName.c_str(), angleType.c_str());
    return 0;
}
static Value SetCameraAngleType(const Value& cameraName, const Value& angleType)
{
    return SetCameraAngleType(cameraName.GetString(), angleType.GetString());
}
RegFunc2(SetCameraAngleType, SheepVoid, SheepString, SheepString, false, false);
static int DefaultInspect(const std::string& noun)
{
    if(Scene* scene = gSceneManager.GetScene())
    {
        // The noun names what to inspect, and the scene receives the wait's callback to report the
        // end. InspectModelUsingAngle uses the overload that also takes a camera name.
        scene->InspectObject(noun, AddWait());
    }
    return 0;
}
static Value DefaultInspect(const Value& noun)
{
    return DefaultInspect(noun.GetString());
}
RegFunc1(DefaultInspect, SheepVoid, SheepString, true, false);

static int InspectObject()
{
    if(Scene* scene = gSceneManager.GetScene())
    {
        // No noun is given: the scene itself knows which object is active.
        scene->InspectActiveObject(AddWait());
    }
    return 0;
}
static Value InspectObject(const Value&)
{
    return InspectObject();
}
RegFunc0(InspectObject, SheepVoid, true, false);

static int Uninspect()
{
    if(Scene* scene = gSceneManager.GetScene())
    {
        // Leaving an inspection is waitable too, so a script can hold its next step until the
        // scene reports back.
        scene->UninspectObject(AddWait());
    }
    return 0;
}
static Value Uninspect(const Value&)
{
    return Uninspect();
}
RegFunc0(Uninspect, SheepVoid, true, false);

// Declared not waitable, yet a script that waits for it waits for the inspection glide.
static int InspectModelUsingAngle(const std::string& noun, const std::string& cameraName)
{
    if(Scene* scene = gSceneManager.GetScene())
    {
        scene->InspectObject(noun, cameraName, AddWait());
    }
    return 0;
}
static Value InspectModelUsingAngle(const Value& noun, const Value& cameraName)
{
    return InspectModelUsingAngle(noun.GetString(), cameraName.GetString());
}
RegFunc2(InspectModelUsingAngle, SheepVoid, SheepString, SheepString, false, false);
