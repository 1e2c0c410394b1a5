#pragma once
#include "Component.h"

// Places the 3D listener at its actor every frame (the player camera, a root actor).
class AudioListener : public Component
{
    TYPEINFO_SUB(AudioListener, Component);
public:
    explicit AudioListener(Actor* owner = nullptr) : Component(owner) { }

protected:
    void OnUpdate(float deltaTime) override;
};
