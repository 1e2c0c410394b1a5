#pragma once
#include <vector>

class Actor;
class Model;
class Scene;
class SceneData;

// The construction-mode view of a scene: camera-bound boxes, the walk mask laid on the
// floor with its blocked areas, and the trigger rectangles. All start off.
class SceneConstruction
{
public:
    // Main thread, once the scene data is resolved.
    void Init(Scene* scene, SceneData* sceneData);
    // Draws the views that are on, for this frame.
    void Render();

    void SetShowCameraBounds(bool show) { mShowCameraBounds = show; }
    bool GetShowCameraBounds() const { return mShowCameraBounds; }
    // Nothing without a walk mask.
    void SetShowWalkerBoundary(bool show);
    bool GetShowWalkerBoundary() const;
    void SetShowRegionsTriggers(bool show) { mShowRegionsTriggers = show; }
    bool GetShowRegionsTriggers() const { return mShowRegionsTriggers; }

    Actor* GetWalkerBoundaryActor() const { return mWalkerBoundaryActor; }
    const std::vector<Model*>& GetCameraBoundsModels() const { return mCameraBoundsModels; }

private:
    Scene* mScene = nullptr;
    SceneData* mSceneData = nullptr;
    bool mShowCameraBounds = false;
    std::vector<Model*> mCameraBoundsModels;
    // A scene actor, deleted with the scene's other actors.
    Actor* mWalkerBoundaryActor = nullptr;
    bool mShowRegionsTriggers = false;
};
