#pragma once
#include <string>

class Animator;
class GameCamera;
class PersistState;

// The running scene of one location.
// TODO: scene data from the init files, objects, cameras, positions, regions, triggers,
// the walker boundary, soundtracks, interaction and the scene layer.
class Scene
{
public:
    explicit Scene(const std::string& location) : mLocation(location) { }
    virtual ~Scene() = default;

    const std::string& GetLocation() const { return mLocation; }

    // TODO: read the scene init files and scene assets; runs on the background loader.
    void Load();
    // TODO: build the objects of the loaded data on the main thread.
    void Init();
    // TODO: visit counting, the entering action, autoscripts and ambient light.
    void Enter();
    bool IsEntered() const { return mEntered; }

    // The player camera; null until the scene builds one.
    // TODO: the scene's constructor creates the camera.
    GameCamera* GetCamera() const { return mCamera; }
    // The animator of the scene's own animations; null until the scene builds one.
    // TODO: the scene's constructor creates it on the actor "Animator".
    Animator* GetAnimator() const { return mAnimator; }

    // TODO: camera, soundtracks, surface flags, override scene name, walker boundary, the
    // GPS overlay, the player and every scene object, for save versions above 3.
    void OnPersist(PersistState& ps);

private:
    std::string mLocation;
    bool mEntered = false;
    GameCamera* mCamera = nullptr;
    Animator* mAnimator = nullptr;
};
