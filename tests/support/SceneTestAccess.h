#pragma once
#include "Scene.h"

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
    static void SetSoundtrackPlayer(Scene* scene, SoundtrackPlayer* player) { scene->mSoundtrackPlayer = player; }
};
