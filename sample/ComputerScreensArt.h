#pragma once
#include <cstdint>
#include <vector>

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

    // Where the chart's coast runs at the height v (fractions of the chart's side from its
    // bottom edge): the sea lies west of it, at smaller fractions.
    float CoastAt(float v);

    // A named place of the chart, as fractions of its side from the bottom-left corner.
    struct ChartPlace
    {
        float u;
        float v;
        const char* name;
        // An islet at sea rather than a mark on land.
        bool islet;
    };
    // The lighthouse, the standing stone and the circle's three places, as both map views
    // and the chart's close-up show them.
    const std::vector<ChartPlace>& ChartPlaces();

    SampleFiles MakeAll();
}
