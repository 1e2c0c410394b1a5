#pragma once
#include "SampleArt.h"

// The engine's four standard pointers, made by code: the arrow, the highlight over anything
// that can be used (in two looks that take turns while it rests there) and the wait cursor,
// an hourglass whose sand runs while a scene loads. Each is a 24-bit picture whose magenta
// is transparent, with its ".CUR" keys beside it.
namespace CursorArt
{
    // Colours the tests look for in the pointer's picture.
    constexpr uint8_t kArrow[3] = { 250, 250, 250 };
    constexpr uint8_t kHighlight[3] = { 240, 190, 40 };
    constexpr uint8_t kHighlightAlt[3] = { 255, 215, 90 };
    constexpr uint8_t kWaitGlass[3] = { 120, 200, 235 };
    constexpr uint8_t kWaitSand[3] = { 225, 180, 90 };
    // The wait cursor's frames, side by side.
    constexpr int kWaitFrames = 4;

    SampleFiles MakeAll();
}
