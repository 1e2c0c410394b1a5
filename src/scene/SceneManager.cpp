#include "SceneManager.h"

#include <algorithm>

#include "Actor.h"
#include "AssetManager.h"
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

void SceneManager::Shutdown()
{
    delete mScene;
    mScene = nullptr;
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
    delete mScene;
    mScene = nullptr;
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

        Scene* scene = new Scene(mLoadLocation);
        std::function<void()> done = std::move(mLoadDone);
        mLoadDone = nullptr;
        const bool enter = mLoadEnter;
        mLoading = true;
        Loader::AddLoadingTask();
        Loader::sLoadingTasks.AddTask([scene]() { scene->Load(); }, [this, scene, done, enter]() {
            mScene = scene;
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
