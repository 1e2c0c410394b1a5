#pragma once
#include "SampleArt.h"

// The sample game's travel and gadget art, made by code: the travel map of the coast with the
// buttons of the inn and the harbour, the harbour's evening sky, and the fingerprint kit with
// the close-up of a hand mirror and its hidden print.
namespace TravelArt
{
    // Colours the sample game's tests look for: the map's sea and land.
    constexpr uint8_t kMapSea[3] = { 40, 90, 150 };
    constexpr uint8_t kMapLand[3] = { 110, 150, 80 };
    // The kit's felt.
    constexpr uint8_t kKitFelt[3] = { 40, 90, 60 };

    SampleFiles MakeAll();
}
