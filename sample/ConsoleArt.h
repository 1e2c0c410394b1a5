#pragma once
#include "SampleArt.h"

// The developer console's look, made by code: its two fonts (the scrollback's and the
// command line's, small letters drawn as capitals, with the punctuation Sheep statements
// use), its tiled background in both sizes, and the little figure shown while its key is held.
namespace ConsoleArt
{
    // Colours the sample game's tests look for: the background and the command line's ink.
    constexpr uint8_t kBackground[3] = { 20, 40, 30 };
    constexpr uint8_t kCommandInk[3] = { 255, 230, 120 };

    SampleFiles MakeAll();
}
