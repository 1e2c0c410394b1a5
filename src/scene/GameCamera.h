#pragma once
#include "Actor.h"

// The player's free camera in a scene: the actor "Camera".
// TODO: the Camera and AudioListener components, moving, turning, floor height, bounds,
// glides, the mouse ray cast with cursors and clicks, and the option bar.
class GameCamera : public Actor
{
public:
    GameCamera();
};
