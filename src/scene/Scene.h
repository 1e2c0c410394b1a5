#pragma once
#include <string>
#include <vector>

class PersistState;
class RQObject;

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

    // TODO: camera, soundtracks, surface flags, override scene name, walker boundary, the
    // GPS overlay, the player and every scene object, for save versions above 3.
    void OnPersist(PersistState& ps);

    // Any scene object whose name (its model name) equals the text without regard to case;
    // null without a message.
    RQObject* GetSceneObjectByModelName(const std::string& name) const;

private:
    // Tests fill the object lists that scene loading will fill.
    friend class SceneTestAccess;

    std::string mLocation;
    bool mEntered = false;
    // TODO: filled while the scene loads: characters, props and BSP actors.
    std::vector<RQObject*> mObjects;
};
