#pragma once
#include "Vector2.h"

// One hexagram of the hexagram-shape widget.
struct UIHexagram
{
    Vector2 center;
    // Of the circle through the six points.
    float radius = 0.0f;
    // Radians.
    float angle = 0.0f;
};
