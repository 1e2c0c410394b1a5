#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Actor;
class Scene;

// Keeps every live actor of the program, drives their frame update, and loads and
// unloads the scene between frames.
class SceneManager
{
public:
    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Called by every actor's constructor, on the main thread or the loader thread.
    void AddActor(Actor* actor);
    // Called by every actor's destructor, so that an actor deleted by someone else (or one
    // that lived on the stack) leaves nothing behind that would be updated or deleted again.
    void RemoveActor(Actor* actor);

    // The scene's own update, then Update on every actor, then LateUpdate on every actor, then deletion of destroyed
    // actors. Actors created during the pass wait for the next frame.
    void Update(float deltaTime);

    // Removes actors in the destroyed state from the list, keeping the order of the others,
    // and deletes them.
    void DeleteDestroyedActors();

    // Unloads the current scene, then deletes every remaining actor, in list order, and
    // empties the list. A load in flight is cancelled first: shutdown waits while the
    // loader thread is building the scene, a load not yet begun never begins, its end step
    // does nothing, and the loading state and the loader's count are cleared.
    void Shutdown();

    // Records a load of the location's scene; the next UpdateLoading unloads the current
    // scene and loads the new one on the background loader; on the main thread the scene
    // is then initialised, entered when asked, and done runs once.
    void LoadScene(const std::string& location, const std::function<void()>& done, bool enter);
    // Records an unload (replacing a pending one); done runs once, also without a scene.
    void UnloadScene(const std::function<void()>& done);
    // Performs the pending unload and starts the pending load, when no load runs.
    void UpdateLoading();
    // From the start of a background load until the scene is initialised (and entered).
    bool IsLoading() const { return mLoading; }
    Scene* GetScene() const { return mScene; }

    // A copy of the list, in creation order.
    std::vector<Actor*> GetActors() const;

private:
    // Guards mActors: the loader thread appends while it builds a scene.
    mutable std::mutex mActorsMutex;
    std::vector<Actor*> mActors;

    // The actors of the current pass; kept to reuse its storage.
    std::vector<Actor*> mPassActors;
    // The thread running the pass, none outside it.
    std::atomic<std::thread::id> mPassThread;

    Scene* mScene = nullptr;
    bool mLoading = false;

    // Shared by the main thread and the loader's task for the scene being loaded.
    struct LoadInFlight
    {
        std::mutex mutex;
        std::condition_variable finishedChanged;
        bool started = false;
        bool finished = false;
        bool cancelled = false;
    };
    std::shared_ptr<LoadInFlight> mLoadInFlight;
    // Stops the load in flight, if any, and waits until the loader has let go of the scene.
    void CancelLoad();

    bool mLoadRequested = false;
    std::string mLoadLocation;
    std::function<void()> mLoadDone;
    bool mLoadEnter = false;

    bool mUnloadRequested = false;
    std::function<void()> mUnloadDone;

    // Deletes the scene, destroys the actors that go with a scene and frees scene assets.
    void UnloadCurrentScene();
};

extern SceneManager gSceneManager;
