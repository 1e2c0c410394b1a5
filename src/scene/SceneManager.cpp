#include "SceneManager.h"

#include <algorithm>

#include "Actor.h"
#include "AssetManager.h"
#include "DialogueManager.h"
#include "Loader.h"
#include "Scene.h"

SceneManager gSceneManager;

void SceneManager::AddActor(Actor* actor)
{
    std::lock_guard<std::mutex> lock(mActorsMutex);
    mActors.push_back(actor);
}

void SceneManager::RemoveActor(Actor* actor)
{
    {
        std::lock_guard<std::mutex> lock(mActorsMutex);
        auto it = std::find(mActors.begin(), mActors.end(), actor);
        if(it != mActors.end())
        {
            mActors.erase(it);
        }
    }
    // The pass belongs to the thread running it; an actor deleted during it is skipped.
    if(mPassThread.load() == std::this_thread::get_id())
    {
        std::replace(mPassActors.begin(), mPassActors.end(), actor, static_cast<Actor*>(nullptr));
    }
}

void SceneManager::Update(float deltaTime)
{
    // The loader thread builds the new scene's actors meanwhile.
    if(mLoading)
    {
        return;
    }
    if(mScene != nullptr)
    {
        mScene->Update(deltaTime);
    }
    // The pass covers the actors listed when it begins. Entries are only ever appended
    // while it runs, so the first n stay in place; copying them lets the loader thread
    // append without the main thread holding the lock through every update.
    {
        std::lock_guard<std::mutex> lock(mActorsMutex);
        mPassActors.assign(mActors.begin(), mActors.end());
    }
    mPassThread = std::this_thread::get_id();
    // Indexed: an update may delete an actor of the pass, which empties its slot.
    for(size_t i = 0; i < mPassActors.size(); ++i)
    {
        if(mPassActors[i] != nullptr)
        {
            mPassActors[i]->Update(deltaTime);
        }
    }
    for(size_t i = 0; i < mPassActors.size(); ++i)
    {
        if(mPassActors[i] != nullptr)
        {
            mPassActors[i]->LateUpdate(deltaTime);
        }
    }
    mPassActors.clear();
    mPassThread = std::thread::id();
    DeleteDestroyedActors();
}

void SceneManager::DeleteDestroyedActors()
{
    std::vector<Actor*> destroyed;
    {
        std::lock_guard<std::mutex> lock(mActorsMutex);
        size_t kept = 0;
        for(Actor* actor : mActors)
        {
            if(actor->IsDestroyed())
            {
                destroyed.push_back(actor);
            }
            else
            {
                mActors[kept++] = actor;
            }
        }
        mActors.resize(kept);
    }
    // Deleted outside the lock: a destructor may build or register other actors.
    for(Actor* actor : destroyed)
    {
        delete actor;
    }
}

void SceneManager::CancelLoad()
{
    std::shared_ptr<LoadInFlight> load = std::move(mLoadInFlight);
    mLoadInFlight = nullptr;
    if(load == nullptr)
    {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(load->mutex);
        load->cancelled = true;
        load->finishedChanged.wait(lock, [&load] { return !load->started || load->finished; });
    }
    if(mLoading)
    {
        mLoading = false;
        Loader::RemoveLoadingTask();
    }
}

void SceneManager::Shutdown()
{
    // The scene must outlive the loader's use of it.
    CancelLoad();
    UnloadCurrentScene();
    mLoadRequested = false;
    mLoadDone = nullptr;
    mUnloadRequested = false;
    mUnloadDone = nullptr;
    std::vector<Actor*> actors;
    {
        std::lock_guard<std::mutex> lock(mActorsMutex);
        actors.swap(mActors);
    }
    for(Actor* actor : actors)
    {
        delete actor;
    }
    // Its actor went with the others.
    Scene::ForgetGlobalAnimator();
}

std::vector<Actor*> SceneManager::GetActors() const
{
    std::lock_guard<std::mutex> lock(mActorsMutex);
    return mActors;
}

void SceneManager::LoadScene(const std::string& location, const std::function<void()>& done, bool enter)
{
    mLoadRequested = true;
    mLoadLocation = location;
    mLoadDone = done;
    mLoadEnter = enter;
}

void SceneManager::UnloadScene(const std::function<void()>& done)
{
    mUnloadRequested = true;
    mUnloadDone = done;
}

void SceneManager::UnloadCurrentScene()
{
    if(mScene != nullptr)
    {
        mScene->Unload();
        delete mScene;
        mScene = nullptr;
    }
    // A conversation must not keep pointers to the actors deleted below.
    gDialogueManager.OnSceneUnloaded();
    {
        std::lock_guard<std::mutex> lock(mActorsMutex);
        for(Actor* actor : mActors)
        {
            if(actor->IsDestroyOnLoad())
            {
                actor->Destroy();
            }
        }
    }
    DeleteDestroyedActors();
    gAssetManager.UnloadAssets(AssetScope::Scene);
}

void SceneManager::UpdateLoading()
{
    if(mLoading)
    {
        return;
    }
    if(mUnloadRequested)
    {
        mUnloadRequested = false;
        std::function<void()> done = std::move(mUnloadDone);
        mUnloadDone = nullptr;
        UnloadCurrentScene();
        if(done)
        {
            done();
        }
    }
    // An unload's completion may itself have asked for a load; it starts here too.
    if(mLoadRequested)
    {
        mLoadRequested = false;
        UnloadCurrentScene();

        // The scene is current from here; the main thread keeps away from it while loading.
        Scene* scene = new Scene(mLoadLocation);
        mScene = scene;
        std::function<void()> done = std::move(mLoadDone);
        mLoadDone = nullptr;
        const bool enter = mLoadEnter;
        mLoading = true;
        Loader::AddLoadingTask();
        std::shared_ptr<LoadInFlight> load = std::make_shared<LoadInFlight>();
        mLoadInFlight = load;
        Loader::sLoadingTasks.AddTask([scene, load]() {
            {
                std::lock_guard<std::mutex> lock(load->mutex);
                if(load->cancelled)
                {
                    return;
                }
                load->started = true;
            }
            scene->Load();
            {
                std::lock_guard<std::mutex> lock(load->mutex);
                load->finished = true;
            }
            load->finishedChanged.notify_all();
        }, [this, scene, done, enter, load]() {
            // After a shutdown the scene is gone and the count already given back.
            {
                std::lock_guard<std::mutex> lock(load->mutex);
                if(load->cancelled)
                {
                    return;
                }
            }
            mLoadInFlight = nullptr;
            scene->Init();
            if(enter)
            {
                scene->Enter();
            }
            mLoading = false;
            if(done)
            {
                done();
            }
            Loader::RemoveLoadingTask();
        });
    }
}
