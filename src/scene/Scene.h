#pragma once
#include <string>

class Animator;
class PersistState;
class RQActor;
class Vector3;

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

    // TODO: the animator the scene builds in Init; null until then.
    Animator* GetAnimator() const { return mAnimator; }
    // TODO: the player character the scene builds in Init; null until then.
    RQActor* GetEgo() const { return mEgo; }
    // The floor height under the point in the drawn scene geometry; 0 without geometry or
    // without floor below.
    float GetFloorY(const Vector3& point) const;

    // TODO: camera, soundtracks, surface flags, override scene name, walker boundary, the
    // GPS overlay, the player and every scene object, for save versions above 3.
    void OnPersist(PersistState& ps);

private:
    std::string mLocation;
    bool mEntered = false;
    Animator* mAnimator = nullptr;
    RQActor* mEgo = nullptr;
};
