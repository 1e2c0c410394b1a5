#pragma once
#include "SampleArt.h"

// The close-ups that INSPECT shows of the inventory items Edda brings to the terminal, each
// drawn at its own size rather than its icon blown up: the chart of the coast with its
// places named, her drawing compasses, Denny's print card, the rubbing of the standing
// stone's Latin, the harbour master's tape, the print from the lighthouse door and the
// paper with the circle's centre.
namespace CloseUpArt
{
    // Every close-up's size, as the key's.
    constexpr int kWidth = 240;
    constexpr int kHeight = 180;
    // Colours the sample game's tests look for: the rubbing's charcoal and its pale letters,
    // the chart's sea.
    constexpr uint8_t kCharcoal[3] = { 70, 68, 66 };
    constexpr uint8_t kRubbedLetter[3] = { 214, 210, 198 };
    constexpr uint8_t kChartSea[3] = { 70, 118, 168 };
    // Where the rubbing's first line of Latin starts, and its letters' scale.
    constexpr int kRubbingTextLeft = 24;
    constexpr int kRubbingTextTop = 34;
    constexpr int kRubbingScale = 2;

    SampleFiles MakeAll();
}
