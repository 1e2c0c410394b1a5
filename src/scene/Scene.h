#pragma once
#include <functional>
#include <string>
#include <vector>

class Animator;
class GameCamera;
class PersistState;
class RQActor;
class RQObject;
class SoundtrackPlayer;
class Texture;
class Vector3;
struct ScenePosition;

// The running scene of one location.
// TODO: scene data from the init files, objects, cameras, positions, regions, triggers,
// the walker boundary, soundtracks, interaction and the scene layer.
class Scene
{
public:
    // Builds the player camera and the scene's animator (on the actor "Animator").
    // TODO: the scene layer, the soundtrack player and the construction view.
    explicit Scene(const std::string& location);
    virtual ~Scene() = default;

    const std::string& GetLocation() const { return mLocation; }

    // TODO: read the scene init files and scene assets; runs on the background loader.
    void Load();
    // TODO: build the objects of the loaded data on the main thread.
    void Init();
    // TODO: visit counting, the entering action, autoscripts and ambient light.
    void Enter();
    bool IsEntered() const { return mEntered; }

    GameCamera* GetCamera() const { return mCamera; }
    Animator* GetAnimator() const { return mAnimator; }
    // TODO: the full scene system also keeps this animator across scene loads and
    // forgets it when every actor is deleted.
    static Animator* GetGlobalAnimator();
    // The scene's animator while a scene is loaded and its animator runs, else the global one.
    static Animator* GetActiveAnimator();
    // After every actor was deleted: the next GetGlobalAnimator makes a new one.
    static void ForgetGlobalAnimator() { sGlobalAnimator = nullptr; }
    // TODO: the player character the scene builds in Init; null until then.
    RQActor* GetEgo() const { return mEgo; }

    // TODO: camera, soundtracks, surface flags, override scene name, walker boundary, the
    // GPS overlay, the player and every scene object, for save versions above 3.
    void OnPersist(PersistState& ps);

    // The scene data's position of that name; logs on "Error" and gives null without one.
    // TODO: the positions of the scene data; until it exists every name is unknown.
    const ScenePosition* GetPosition(const std::string& name) const;
    // The floor height and texture under the point in the drawn scene geometry; false
    // without geometry or without floor below. TODO: the scene data's BSP.
    bool GetFloorInfo(const Vector3& position, float& height, Texture*& texture) const;
    // The floor height under the point in the drawn scene geometry; 0 without geometry or
    // without floor below.
    float GetFloorY(const Vector3& position) const;

    // Lookups compare without regard to case and give the first match, or null.
    RQObject* GetSceneObjectByModelName(const std::string& name) const;
    RQObject* GetSceneObjectByNoun(const std::string& noun) const;
    // Logs on "Error" when no character has the noun.
    RQActor* GetActorByNoun(const std::string& noun) const;

    // TODO: created in Init; null until then.
    SoundtrackPlayer* GetSoundtrackPlayer() const { return mSoundtrackPlayer; }

    // Puts the camera at the named camera position at once, or glides there.
    // TODO: the room, cinematic and dialogue cameras of the scene data; until they exist,
    // every name is unknown: the error is logged and a glide calls back at once.
    void SetCameraPosition(const std::string& name);
    void GlideToCameraPosition(const std::string& name, const std::function<void()>& callback);

    // The texture of every surface of the drawn scene geometry's object of that name.
    // TODO: the override scene asset's BSP when one is set.
    void ApplyTextureToSceneModel(const std::string& name, Texture* texture);
    // A BSP actor of that name is shown (hit-test actors) or activated; otherwise the drawn
    // scene geometry's object of that name. TODO: hit-test actors.
    void SetSceneModelVisibility(const std::string& name, bool visible);

private:
    static Animator* sGlobalAnimator;
    // Tests fill the object lists that scene loading will fill.
    friend class SceneTestAccess;

    std::string mLocation;
    bool mEntered = false;
    GameCamera* mCamera = nullptr;
    Animator* mAnimator = nullptr;
    RQActor* mEgo = nullptr;

    SoundtrackPlayer* mSoundtrackPlayer = nullptr;
    // TODO: filled while the scene loads: characters, props and BSP actors.
    std::vector<RQObject*> mObjects;
    std::vector<RQActor*> mActors;
};
