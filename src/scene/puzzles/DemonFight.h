#pragma once
#include "Actor.h"
#include "Vector3.h"

// Changes two rules of the demon's room while it is loaded: a click on the bare floor only
// records that it happened, and once the scripts start the circling phase the character
// Rowan is held on a circle around the room's centre, facing along it.
class DemonFight : public Actor
{
public:
    static constexpr float kRadius = 210.0f;

    DemonFight();

    // The point on the circle nearest to the position and the direction along the circle
    // there; false when the position is the centre itself (no direction to project along).
    static bool ProjectOntoCircle(const Vector3& position, Vector3& onCircle, Vector3& tangent);

protected:
    void OnLateUpdate(float deltaTime) override;
};
