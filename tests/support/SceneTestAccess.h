#pragma once
#include <functional>
#include <string>

#include <SDL.h>

#include "Scene.h"
#include "SceneManager.h"
#include "TestSupport.h"
#include "ThreadUtil.h"

// Puts objects into a scene's lists the way scene loading fills them.
class SceneTestAccess
{
public:
    static void AddObject(Scene* scene, RQObject* object) { scene->mObjects.push_back(object); }
    static void AddActor(Scene* scene, RQActor* actor, RQObject* asObject)
    {
        scene->mActors.push_back(actor);
        scene->mObjects.push_back(asObject);
    }
    static void SetObjects(Scene* scene, const std::vector<RQObject*>& objects) { scene->mObjects = objects; }
    static void AddBSPActor(Scene* scene, BSPActor* actor) { scene->mBSPActors.push_back(actor); }
    static const std::function<void()>& GetFloorClickCallback(Scene* scene) { return scene->mFloorClickCallback; }
    static void SetEgoName(const std::string& noun) { Scene::mEgoName = noun; }
    static void SetSoundtrackPlayer(Scene* scene, SoundtrackPlayer* player) { scene->mSoundtrackPlayer = player; }

    // Loads an (empty) scene of the location through the scene manager, and so through the
    // background loader, as the game does; the scene, or null when it did not load.
    static Scene* LoadScene(const std::string& location = "TST")
    {
        StdoutCapture quiet;
        gSceneManager.LoadScene(location, nullptr, false);
        for(int i = 0; i < 10000 && (gSceneManager.GetScene() == nullptr || gSceneManager.IsLoading()); ++i)
        {
            gSceneManager.UpdateLoading();
            ThreadUtil::RunFunctionsOnMainThread();
            SDL_Delay(1);
        }
        return gSceneManager.GetScene();
    }
};
