#pragma once
#include <vector>

#include "Actor.h"
#include "Vector2.h"

class Camera;
class Model;

// The player's free camera in a scene: the actor "Camera" with the view's Camera component.
// TODO: the AudioListener component, moving, turning, floor height, bounds, glides, the
// mouse ray cast with cursors and clicks, and the option bar.
class GameCamera : public Actor
{
public:
    GameCamera();

    Camera* GetCamera() const { return mCamera; }

    // x turns about the vertical axis, y tilts about the X axis, both in radians.
    // TODO: kept as the camera's turn and tilt for moving and turning.
    void SetAngle(const Vector2& angle);
    const Vector2& GetAngle() const { return mAngle; }

    // Models whose boxes the camera may not enter. TODO: the collision itself.
    void AddBounds(Model* model) { mBoundsModels.push_back(model); }
    const std::vector<Model*>& GetBounds() const { return mBoundsModels; }

    // The scene runs (not paused). TODO: stops moving and interaction while false.
    void SetSceneActive(bool active) { mSceneActive = active; }
    bool IsSceneActive() const { return mSceneActive; }

private:
    Camera* mCamera = nullptr;
    Vector2 mAngle;
    std::vector<Model*> mBoundsModels;
    bool mSceneActive = true;
};
