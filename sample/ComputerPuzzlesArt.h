#pragma once
#include <cstdint>

#include "SampleArt.h"

struct Picture;

// The art of the sample game's later map puzzle and its tape: the three places on the chart
// that lie on one circle (the second step of the map, after the sunrise line), the paper of
// their centre's position that Edda gets for it, the square among the shapes (the paper
// scans as it), and the inventory picture of the harbour
// master's tape that the translator takes from French.
namespace ComputerPuzzlesArt
{
    // Colours the sample game's tests look for.
    // The marks of the circle's three places on the chart.
    constexpr uint8_t kCircleMark[3] = { 150, 30, 120 };
    // The tape's cassette.
    constexpr uint8_t kTapeCase[3] = { 60, 60, 70 };

    // The three places on the circle, in detail-map pixels (of 1368) from the bottom-left
    // corner, where the analysis looks for the circle's points.
    struct CirclePlace
    {
        float x;
        float y;
        const char* name;
        bool islet;
    };
    inline constexpr CirclePlace kCirclePlaces[] = {
        { 404.0f, 1095.0f, "CHAPEL ROCK", true },
        { 301.0f, 386.0f, "GULL ISLE", true },
        { 990.0f, 326.0f, "BEACON HILL", false },
    };

    // Paints the three places onto the chart of the given side in pixels (342 or 1368).
    void PaintCirclePlaces(Picture& chart, int size);

    SampleFiles MakeAll();
}
