#pragma once
#include "SampleArt.h"

// The sample game's travel and gadget art, made by code: the travel map of the coast with its
// sixteen named place buttons, the harbour's evening sky, and the fingerprint kit (cloth,
// dust, tape and brush, with the cursors of the tools in hand) with the close-up of a hand
// mirror, its hidden print and the lifted print's inventory pictures.
namespace TravelArt
{
    // Colours the sample game's tests look for: the map's sea and land.
    constexpr uint8_t kMapSea[3] = { 40, 90, 150 };
    constexpr uint8_t kMapLand[3] = { 110, 150, 80 };
    // The kit's felt.
    constexpr uint8_t kKitFelt[3] = { 40, 90, 60 };
    // The whorls of the lifted print's inventory picture.
    constexpr uint8_t kPrintInk[3] = { 50, 50, 60 };

    SampleFiles MakeAll();
}
