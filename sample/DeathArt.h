#pragma once
#include "SampleArt.h"

// The sample game's death screen, made by code: its picture (the crate fallen on Rowan, and
// the words), its three buttons in their four looks, and its short musical tag.
namespace DeathArt
{
    // Colours the sample game's tests look for: the picture's background and the Retry button.
    constexpr uint8_t kBackground[3] = { 60, 8, 12 };
    constexpr uint8_t kRetry[3] = { 60, 140, 70 };

    SampleFiles MakeAll();
}
