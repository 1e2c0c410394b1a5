#pragma once
#include <cstdint>

#include "Vector2.h"

// One grid of the grid-shape widget.
struct UIGrid
{
    Vector2 center;
    // Full width and height.
    Vector2 size;
    // Radians, counter-clockwise about the centre.
    float angle = 0.0f;
    // Cells per side.
    int32_t divisions = 8;
    // Draw the outline.
    bool border = true;
};
