#pragma once
#include "Actor.h"

// Black at half opacity over the scene, the status line and the option bar while a
// location change loads; captions, movies and modal screens draw above it.
class SceneTransitioner : public Actor
{
public:
    SceneTransitioner();
    ~SceneTransitioner() override;

    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
};
