/*
 * Turns a noun into a camera view and hands it, with the callback, to mCamera. The overloads
 * taking a noun or a camera name resolve to a SceneCamera pointer and meet in the overload that
 * takes one. There a found camera supplies position and angle, and a null one leads to a view
 * computed from the object. mCamera must be set by the time a view has been found.
 */
#include "Scene.h"

#include <algorithm>
#include <cmath>

#include "AABB.h"
#include "Camera.h"
#include "GameCamera.h"
#include "Heading.h"
#include "MeshRenderer.h"
#include "RQActor.h"
#include "RQObject.h"
#include "SceneData.h"
#include "SceneInitFile.h"
#include "Transform.h"

void Scene::InspectObject(const std::string& noun, const std::function<void()>& callback)
{
    const SceneCamera* camera = mSceneData != nullptr ? mSceneData->GetInspectCamera(noun) : nullptr;
    // The noun is tried first, then the object's name, then its model's name; the first match
    // wins. If all fail, camera stays null and the view is computed instead.
    if(camera == nullptr && mSceneData != nullptr)
    {
        // An inspect camera named after the object, or after its model.
        if(RQObject* object = GetSceneObjectByNoun(noun))
        {
            camera = mSceneData->GetInspectCamera(object->GetName());
            if(camera == nullptr && object->GetMeshRenderer() != nullptr)
            {
                camera = mSceneData->GetInspectCamera(object->GetMeshRenderer()->GetModelName());
            }
        }
    }
    InspectObject(noun, camera, callback);
}

void Scene::InspectObject(const std::string& noun, const std::string& cameraName, const std::function<void()>& callback)
{
    InspectObject(noun, mSceneData != nullptr ? mSceneData->GetAnyCameraWithName(cameraName) : nullptr, callback);
}

void Scene::InspectObject(const std::string& noun, const SceneCamera* camera, const std::function<void()>& callback)
{
    if(camera != nullptr)
    {
        mCamera->Inspect(noun, camera->position, camera->angle, callback);
        return;
    }

    // No camera: a view worked out from the object.
    RQObject* object = GetSceneObjectByNoun(noun);
    // With nothing to look at the camera stays put, yet the callback still runs, so a caller
    // waiting on it can go on.
    if(object == nullptr)
    {
        if(callback)
        {
            callback();
        }
        return;
    }
    Vector3 position;
    Vector2 yawPitch;
    if(object->GetTypeInfo().IsTypeOf(RQActor::sTypeInfo.GetTypeId()))
    {
        // In front of a character's face, looking back at it.
        const Vector3 forward = object->GetTransform()->GetWorldRotation().Rotate(Vector3(0.0f, 0.0f, 1.0f));
        // A head at (0, 60, 0) facing +Z puts the camera at (0, 60, 50), looking level toward -Z.
        position = static_cast<RQActor*>(object)->GetHeadPosition() + forward * 50.0f;
        yawPitch = Vector2(Heading::FromDirection(-forward).ToRadians(), 0.0f);
    }
    else
    {
        // Far enough along the line from the object to the camera to take in its whole box.
        const AABB box = object->GetAABB();
        const Vector3 size = box.max - box.min;
        const float extent = std::max({ size.x, size.y, size.z });
        const Vector3 centre = box.min + size * 0.5f;
        const Vector3 direction = Vector3::Normalize(mCamera->GetTransform()->GetWorldPosition() - centre);
        const float fov = mCamera->GetCamera() != nullptr ? mCamera->GetCamera()->GetCameraFovRadians() : 1.0471976f;
        // The fallback angle is 60 degrees: a box whose longest side is 10 then gives 10 / 0.866,
        // about 11.5 units from its centre.
        const float distance = std::fabs(extent / std::sin(fov));
        position = centre + direction * distance;
        // Rounding can leave direction.y just past 1, where asin yields NaN, hence the clamp. A
        // direction.y of 0.5 gives a pitch of about 0.52 radians.
        yawPitch = Vector2(Heading::FromDirection(-direction).ToRadians(),
                           std::asin(std::clamp(direction.y, -1.0f, 1.0f)));
    }
    mCamera->Inspect(noun, position, yawPitch, callback);
}

void Scene::InspectActiveObject(const std::function<void()>& callback)
{
    if(mActiveObject == nullptr)
    {
        if(callback)
        {
            callback();
        }
        return;
    }
    InspectObject(mActiveObject->GetNoun(), callback);
}

void Scene::UninspectObject(const std::function<void()>& callback)
{
    mCamera->Uninspect(callback);
}
