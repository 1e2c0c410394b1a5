#pragma once
#include "Layer.h"

class Scene;

// The scene's entry on the layer stack: covered, the scene pauses; on top again, it runs.
class SceneLayer : public Layer
{
public:
    SceneLayer() : Layer("SceneLayer") { }

protected:
    void OnEnter(Layer* previousTop) override;
    // Pauses the scene; its soundtracks keep playing only under the inventory.
    void OnExit(Layer* nextTop) override;

    Scene* mScene = nullptr;
};
