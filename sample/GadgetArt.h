#pragma once
#include "SampleArt.h"

// The sample game's binoculars and GPS art, made by code: the harbour wall "CD1" and the
// cliff path "LER" (a stone quay under a sky box of sea and noon sky, with the lighthouse
// on the point to the east), the lighthouse seen close through the binoculars (the scene
// "PL3VIEW": one picture facing the zoomed camera), the binoculars' mask and buttons, the
// props (the door out of the harbour's store room, the binoculars on the wall, the steps
// and the GPS unit on the path) and the GPS device with its map, cross-hair and font.
namespace GadgetArt
{
    // The quay's floor, in x and z.
    constexpr float kQuayHalf = 200.0f;

    // Colours the sample game's tests look for.
    // The sea of the sky box and the noon sky above it, palest at the horizon.
    constexpr uint8_t kSea[3] = { 30, 70, 120 };
    constexpr uint8_t kSky[3] = { 170, 205, 240 };
    // The lighthouse's red bands in the close view, and the rock it stands on.
    constexpr uint8_t kLighthouseRed[3] = { 200, 30, 40 };
    constexpr uint8_t kRock[3] = { 90, 80, 70 };
    // The binoculars' sight: the columns of its marks, either side of the middle of the view,
    // 3.5 degrees of bearing each way (the range the binoculars zoom to a place from).
    constexpr uint32_t kSightLeft = 295;
    constexpr uint32_t kSightRight = 345;
    // The binoculars' buttons: zoom (green), leave (red), the arrow pad (grey).
    constexpr uint8_t kZoomButton[3] = { 40, 150, 70 };
    constexpr uint8_t kExitButton[3] = { 160, 50, 50 };
    constexpr uint8_t kArrowPad[3] = { 70, 70, 80 };
    // The GPS device's case, its map's land and the cross-hair.
    constexpr uint8_t kGpsCase[3] = { 230, 200, 40 };
    constexpr uint8_t kGpsLand[3] = { 120, 170, 90 };
    constexpr uint8_t kGpsCross[3] = { 250, 20, 200 };

    SampleFiles MakeAll();
}
