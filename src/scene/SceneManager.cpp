#include "SceneManager.h"

#include "Actor.h"

SceneManager gSceneManager;

void SceneManager::AddActor(Actor* actor)
{
    std::lock_guard<std::mutex> lock(mActorsMutex);
    mActors.push_back(actor);
}

void SceneManager::Update(float deltaTime)
{
    // The pass covers the actors listed when it begins. Entries are only ever appended
    // while it runs, so the first n stay in place; copying them lets the loader thread
    // append without the main thread holding the lock through every update.
    {
        std::lock_guard<std::mutex> lock(mActorsMutex);
        mPassActors.assign(mActors.begin(), mActors.end());
    }
    for(Actor* actor : mPassActors)
    {
        actor->Update(deltaTime);
    }
    for(Actor* actor : mPassActors)
    {
        actor->LateUpdate(deltaTime);
    }
    mPassActors.clear();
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
