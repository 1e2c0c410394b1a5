#pragma once
#include "RaycastHit.h"

class RQObject;

// What a ray into the scene found: the nearest hit, and the object a click on it is about.
// A hit may have no object: bare geometry, nounless or inactive objects when only
// interactive ones count, and ignored objects.
struct SceneRaycastResult
{
    RaycastHit hit;
    RQObject* object = nullptr;
};
