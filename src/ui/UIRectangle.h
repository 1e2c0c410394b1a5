#pragma once
#include "Vector2.h"

// One rectangle of the rectangle-shape widget.
struct UIRectangle
{
    Vector2 center;
    Vector2 size;
    // Radians, counter-clockwise about the centre.
    float angle = 0.0f;
};
