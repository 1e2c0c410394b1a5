#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ActionManager.h"
#include "Actor.h"
#include "GameProgress.h"
#include "LocationManager.h"
#include "PersistState.h"
#include "RQActor.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneFunctions.h"
#include "SceneManager.h"
#include "SceneTestAccess.h"
#include "TestSupport.h"

// A location whose scene holds the named objects before its scene functions initialise it.
class PuzzleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        gSceneManager.Shutdown();
        gLocationManager.SetLocation("");
        gGameProgress = GameProgress();
        gActionManager = ActionManager();
    }

    // Loads an empty scene, adds the objects, then runs the location's "Init" entry as the
    // scene does once its objects exist. The scene itself loads under a location without
    // entries, so that its own initialisation finds no objects yet and makes no puzzle.
    Scene* LoadLocation(const std::string& location, const std::vector<std::string>& objectNames)
    {
        gLocationManager.SetLocation("");
        Scene* scene = SceneTestAccess::LoadScene("TST");
        EXPECT_NE(scene, nullptr);
        if(scene == nullptr)
        {
            return nullptr;
        }
        for(const std::string& name : objectNames)
        {
            RQObject* object = new RQObject();
            object->SetName(name);
            SceneTestAccess::AddObject(scene, object);
        }
        gLocationManager.SetLocation(location);
        bool called = false;
        SceneFunctions::Execute("Init", [&called]() { called = true; });
        EXPECT_TRUE(called);
        return scene;
    }

    // Saves the scene's puzzle state into a file and gives its path.
    std::string Save(Scene* scene)
    {
        const std::string path = (mDir.Path() / "puzzle.sav").string();
        PersistState save(path.c_str(), PersistFormat::Binary, PersistMode::Save);
        save.SetSaveVersion(kSceneSaveVersion);
        scene->OnPersist(save);
        return path;
    }

    void Load(Scene* scene, const std::string& path)
    {
        PersistState load(path.c_str(), PersistFormat::Binary, PersistMode::Load);
        load.SetSaveVersion(kSceneSaveVersion);
        scene->OnPersist(load);
    }

    // Loads the location and gives its puzzle actor, or null.
    template<typename T>
    T* LoadPuzzle(const std::string& location, const std::vector<std::string>& objectNames)
    {
        return LoadLocation(location, objectNames) != nullptr ? FindActor<T>() : nullptr;
    }

    template<typename T>
    static T* FindActor()
    {
        for(Actor* actor : gSceneManager.GetActors())
        {
            if(T* found = dynamic_cast<T*>(actor))
            {
                if(!found->IsDestroyed()) { return found; }
            }
        }
        return nullptr;
    }

    // Saves of this version and later hold the scene's state.
    static constexpr int32_t kSceneSaveVersion = 4;
    TempDir mDir;
};
