#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "SceneConstruction.h"
#include "SceneLayer.h"
#include "SceneRaycastResult.h"
#include "Timeblock.h"

struct Action;
class Animator;
class BSP;
class BSPActor;
class Color32;
class GameCamera;
class PersistState;
class Ray;
class RQActor;
class RQObject;
class RQProp;
class SceneData;
class SoundtrackPlayer;
class StatusOverlay;
class Texture;
class Vector3;
struct SceneActor;
struct SceneCamera;
struct SceneModel;
struct ScenePosition;

// The running scene of one location. Its life: constructed on the main thread (camera,
// animator, layer pushed); Load on the background loader (scene data resolved, objects
// built); Init on the main thread (geometry handed to the renderer, props and characters
// set up, soundtracks started); Enter (visit counted, SCENE ENTER run); Update every
// frame; Unload; deleted. The scene owns only its scene data: every object it creates is
// an actor of the scene manager's list, deleted with the scene's other actors.
class Scene : public SceneLayer
{
public:
    explicit Scene(const std::string& location);
    ~Scene() override;

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetLocation() const { return mLocation; }
    const Timeblock& GetTimeblock() const { return mTimeblock; }

    // Loader thread: resolves the scene data and builds the scene's objects.
    void Load();
    // Main thread, after Load.
    void Init();
    void Enter();
    bool IsEntered() const { return mEntered; }
    // Main thread, every frame: triggers and game timers, unless paused.
    void Update(float deltaTime);
    // Stops the soundtracks, takes the geometry from the renderer and frees the data.
    void Unload();

    RQActor* CreateSceneActor(const SceneActor* entry);
    RQObject* CreateSceneModel(const SceneModel* entry);

    void SetPaused(bool paused);
    bool IsPaused() const { return mPaused; }

    // Camera, soundtracks, geometry flags, walk mask, the ego and every scene object, for
    // save versions above 3. A saved object that no longer fits is skipped by its length.
    void OnPersist(PersistState& ps);
    void AddPersistCallback(const std::function<void(PersistState&)>& callback) { mPersistCallbacks.push_back(callback); }
    void SetFloorClickCallback(const std::function<void()>& callback) { mFloorClickCallback = callback; }

    static const std::string& GetEgoName() { return mEgoName; }
    static Animator* GetGlobalAnimator();
    static Animator* GetActiveAnimator();
    // After every actor was deleted: the next GetGlobalAnimator makes a new one.
    static void ForgetGlobalAnimator() { sGlobalAnimator = nullptr; }

    SceneData* GetSceneData() const { return mSceneData; }
    GameCamera* GetCamera() const { return mCamera; }
    Animator* GetAnimator() const { return mAnimator; }
    SoundtrackPlayer* GetSoundtrackPlayer() const { return mSoundtrackPlayer; }
    StatusOverlay* GetStatusOverlay() const { return mStatusOverlay; }
    RQActor* GetEgo() const { return mEgo; }
    RQObject* GetActiveObject() const { return mActiveObject; }
    SceneConstruction& GetConstruction() { return mConstruction; }

    const std::vector<RQObject*>& GetObjects() const { return mObjects; }
    const std::vector<RQActor*>& GetActors() const { return mActors; }
    const std::vector<RQProp*>& GetProps() const { return mProps; }
    const std::vector<BSPActor*>& GetBSPActors() const { return mBSPActors; }
    const std::vector<BSPActor*>& GetHitTestActors() const { return mHitTestActors; }
    RQObject* GetSkyboxObject(uint8_t index) const;

    // Lookups compare without regard to case and give the first match, or null.
    RQObject* GetSceneObjectByModelName(const std::string& name) const;
    RQObject* GetSceneObjectByNoun(const std::string& noun) const;
    RQProp* GetPropByModelName(const std::string& name) const;
    RQProp* GetPropByNoun(const std::string& noun) const;
    BSPActor* GetHitTestObjectByModelName(const std::string& name) const;
    // Logs on "Error" when no character has the noun.
    RQActor* GetActorByNoun(const std::string& noun) const;
    // The same without the error, for a character that may well be elsewhere.
    RQActor* FindActorByNoun(const std::string& noun) const;
    void SetEgo(const std::string& noun);

    // The scene data's position of that name; logs on "Error" and gives null without one.
    const ScenePosition* GetPosition(const std::string& name) const;
    bool InitEgoPosition(const std::string& name);

    // The override BSP, else the scene data's, else (a scene without geometry of its own,
    // not even the default one) whatever the renderer draws.
    BSP* GetBSP() const;
    // The floor height and texture under the point; false without geometry or floor below.
    bool GetFloorInfo(const Vector3& position, float& height, Texture*& texture) const;
    // The floor height under the point; 0 without geometry or without floor below.
    float GetFloorY(const Vector3& position) const;

    // Puts the camera at the named camera position at once (with its field of view), or
    // glides there; an unknown name is logged and a glide's callback runs at once.
    void SetCameraPosition(const std::string& name);
    void GlideToCameraPosition(const std::string& name, const std::function<void()>& callback);
    // The conversation's initial dialogue camera (or, without one or when not initial, its
    // final one), applied at once with its field of view; no such camera: nothing.
    void SetCameraPositionForConversation(const std::string& conversation, bool initial);

    void ApplyTextureToSceneModel(const std::string& name, Texture* texture);
    bool IsSceneModelVisible(const std::string& name) const;
    bool DoesSceneModelExist(const std::string& name) const;
    // A hit-test actor of that name is shown or hidden, another BSP actor activated or
    // deactivated; otherwise the BSP's object of that name.
    void SetSceneModelVisibility(const std::string& name, bool visible);
    void SetFixedModelLighting(const std::string& name, const Color32& color);

    // Draws another scene asset's geometry in place of the scene's own.
    void OverrideSceneAsset(const std::string& sceneName, const std::string& floorName);
    void ClearSceneAssetOverride();
    const std::string& GetOverrideSceneName() const { return mOverrideSceneName; }

    void ApplyAmbientLightColorToActors();

    // Inspecting: the camera remembers where it was and glides to a view of the object of
    // that noun, calling back on arrival; without such an object or view, at once.
    void InspectObject(const std::string& noun, const std::function<void()>& callback);
    // The named room, cinematic or dialogue camera gives the view; unknown: as above, from
    // the object itself.
    void InspectObject(const std::string& noun, const std::string& cameraName, const std::function<void()>& callback);
    void InspectObject(const std::string& noun, const SceneCamera* camera, const std::function<void()>& callback);
    // The object the player last interacted with; none: the callback at once.
    void InspectActiveObject(const std::function<void()>& callback);
    // Glides back from an inspection; none under way: the callback at once.
    void UninspectObject(const std::function<void()>& callback);

    // Ray casts and the player's clicks; see SceneInteraction.cpp.
    // The nearest object mesh, then the geometry, then (with nothing hit) the sky regions.
    // With interactiveOnly, inactive and nounless objects give a hit without an object.
    // Objects of the ignore list (null or a count of 0: none) are passed through.
    SceneRaycastResult Raycast(const Ray& ray, bool interactiveOnly = false, RQObject** ignore = nullptr,
                               int ignoreCount = 0) const;
    // A coarse cast against the objects' bounding boxes, then the geometry.
    SceneRaycastResult RaycastAABBs(const Ray& ray, RQObject** ignore = nullptr, int ignoreCount = 0) const;
    // A click along the ray, on the object (null: whatever the ray hits): the floor walks the
    // ego, an object's own verb acts at once, anything else opens the verb bar.
    void Interact(const Ray& ray, RQObject* object);
    // The ego approaches as the action asks, then the action runs. Without an ego or a walk
    // mask to approach with, the action runs at once.
    void ExecuteAction(const Action* action);
    // Escape: skips the playing action, or else finishes every character's walk.
    void SkipCurrentAction();

private:
    // Moves the player camera to the scene camera's position and angle and takes its field of view.
    void ApplyCamera(const SceneCamera& camera);
    // Tests fill the object lists that scene loading fills.
    friend class SceneTestAccess;

    // The scene geometry's object of the entry's name as a listed object with its noun
    // and verb; null when the geometry lacks it.
    BSPActor* CreateBSPActor(const SceneModel* entry);

    std::string mLocation;
    Timeblock mTimeblock;
    SceneData* mSceneData = nullptr;
    std::string mOverrideSceneName;
    BSP* mOverrideBSP = nullptr;
    Animator* mAnimator = nullptr;
    SoundtrackPlayer* mSoundtrackPlayer = nullptr;
    StatusOverlay* mStatusOverlay = nullptr;
    GameCamera* mCamera = nullptr;
    std::vector<RQObject*> mObjects;
    std::vector<RQActor*> mActors;
    std::vector<RQProp*> mProps;
    std::vector<BSPActor*> mBSPActors;
    std::vector<BSPActor*> mHitTestActors;
    std::unordered_map<uint8_t, RQObject*> mSkyboxObjects;
    const SceneActor* mEgoSceneActor = nullptr;
    RQActor* mEgo = nullptr;
    RQObject* mActiveObject = nullptr;
    bool mPaused = false;
    bool mEntered = false;
    SceneConstruction mConstruction;
    std::function<void()> mFloorClickCallback;
    std::vector<std::function<void(PersistState&)>> mPersistCallbacks;

    static std::string mEgoName;
    static Animator* sGlobalAnimator;
};
