#pragma once
#include "Actor.h"

// The player's free camera in a scene: the actor "Camera".
// TODO: the Camera and AudioListener components, moving, turning, floor height, bounds,
// glides, the mouse ray cast with cursors and clicks, and the option bar.
class GameCamera : public Actor
{
public:
    GameCamera();

    // Remembers the field of view / sets the remembered one again, so a script's change
    // lasts only as long as its action.
    // TODO: the Camera component's field of view; until the camera has one nothing changes.
    void SaveFov() { }
    void RestoreFov() { }
};
