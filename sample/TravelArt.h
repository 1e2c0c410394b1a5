#pragma once
#include "SampleArt.h"

// The sample game's travel and gadget art, made by code: the travel map of the coast with its
// sixteen named place buttons, its tune and sounds, the sea and sky seen from the harbour's
// store at noon, and the fingerprint kit (cloth,
// dust, tape and brush, with the cursors of the tools in hand) with the close-up of a hand
// mirror, its hidden print and the lifted print's inventory pictures.
namespace TravelArt
{
    // Colours the sample game's tests look for: the map's sea and land.
    constexpr uint8_t kMapSea[3] = { 40, 90, 150 };
    constexpr uint8_t kMapLand[3] = { 110, 150, 80 };
    // The note on the map (its rectangle, paper and ink): what the blinking dot is, and how to
    // leave the map without riding.
    struct NoteRect
    {
        int x0;
        int y0;
        int x1;
        int y1;
    };
    constexpr NoteRect kNote { 12, 436, 268, 470 };
    constexpr uint8_t kNotePaper[3] = { 235, 222, 180 };
    constexpr uint8_t kNoteInk[3] = { 40, 30, 20 };
    // The colour of the player's blinking dot on the map.
    constexpr uint8_t kPlayerDot[3] = { 0, 255, 0 };
    // The sea and the noon sky through the harbour store's window (its sky is bluest at the
    // horizon's height of the window's middle).
    constexpr uint8_t kHarbourSea[3] = { 40, 90, 130 };
    constexpr uint8_t kHarbourSky[3] = { 170, 200, 235 };
    // The kit's felt.
    constexpr uint8_t kKitFelt[3] = { 40, 90, 60 };
    // The kit's tools: the cloth's two reds, the powder in the dust tin, the tape roll.
    constexpr uint8_t kClothRed[3] = { 190, 60, 60 };
    constexpr uint8_t kClothDarkRed[3] = { 160, 45, 45 };
    constexpr uint8_t kDust[3] = { 150, 150, 160 };
    constexpr uint8_t kDustTinRim[3] = { 70, 70, 80 };
    constexpr uint8_t kTape[3] = { 230, 220, 180 };
    // The lifted print's inventory picture: its strip of tape and its whorls.
    constexpr uint8_t kPrintTape[3] = { 225, 215, 175 };
    constexpr uint8_t kPrintInk[3] = { 50, 50, 60 };

    SampleFiles MakeAll();
}
