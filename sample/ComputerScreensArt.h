#pragma once
#include <cstdint>

#include "SampleArt.h"

// The art of the sample game's computer screens beyond the desk, mail and search: the chart
// of the coast that the analysis screen's two map views show (the overview and the detail
// the player pans over it), the circle among the shapes, and the inventory pictures of
// what Edda scans for them: her chart and her compasses.
namespace ComputerScreensArt
{
    // Colours the sample game's tests look for.
    // The sea and the land of the chart.
    constexpr uint8_t kMapSea[3] = { 70, 118, 168 };
    constexpr uint8_t kMapLand[3] = { 200, 186, 140 };

    SampleFiles MakeAll();
}
