#pragma once
#include <limits>
#include <string>

class Actor;

// The result of a ray cast against models, scene geometry or objects.
struct RaycastHit
{
    // Along the ray; the largest finite float while nothing was hit.
    float distance = std::numeric_limits<float>::max();
    // Name of what was hit.
    std::string name;
    // The object hit; null when the hit is no actor.
    Actor* actor = nullptr;
};
