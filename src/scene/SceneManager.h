#pragma once
#include <mutex>
#include <vector>

class Actor;

// Keeps every live actor of the program and drives their frame update.
// TODO: scene loading and unloading (LoadScene, UnloadScene, UpdateLoading, IsLoading,
// GetScene), the current scene's update ahead of the actor pass, no pass or deletion while
// a load is pending, and unloading the scene in Shutdown.
class SceneManager
{
public:
    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Called by every actor's constructor, on the main thread or the loader thread.
    void AddActor(Actor* actor);

    // Update on every actor, then LateUpdate on every actor, then deletion of destroyed
    // actors. Actors created during the pass wait for the next frame.
    void Update(float deltaTime);

    // Removes actors in the destroyed state from the list, keeping the order of the others,
    // and deletes them.
    void DeleteDestroyedActors();

    // Deletes every remaining actor, in list order, and empties the list.
    void Shutdown();

    // A copy of the list, in creation order.
    std::vector<Actor*> GetActors() const;

private:
    // Guards mActors: the loader thread appends while it builds a scene.
    mutable std::mutex mActorsMutex;
    std::vector<Actor*> mActors;

    // The actors of the current pass; kept to reuse its storage.
    std::vector<Actor*> mPassActors;
};

extern SceneManager gSceneManager;
