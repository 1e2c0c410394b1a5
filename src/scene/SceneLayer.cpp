/*
 * Pauses the scene when another layer covers it and resumes it on return; a scene without data is
 * not paused.
 */
#include "SceneLayer.h"

#include "Scene.h"
#include "SoundtrackPlayer.h"
#include "StringUtil.h"

void SceneLayer::OnEnter(Layer*)
{
    if(mScene != nullptr)
    {
        mScene->SetPaused(false);
    }
}

void SceneLayer::OnExit(Layer* nextTop)
{
    if(mScene == nullptr || mScene->GetSceneData() == nullptr)
    {
        return;
    }
    mScene->SetPaused(true);
    // Comes after the pause, so the soundtrack ends up enabled.
    if(nextTop != nullptr && StringUtil::EqualsIgnoreCase(nextTop->GetName(), "InventoryLayer") &&
       mScene->GetSoundtrackPlayer() != nullptr)
    {
        mScene->GetSoundtrackPlayer()->SetEnabled(true);
    }
}
