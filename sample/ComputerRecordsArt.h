#pragma once
#include <cstdint>

#include "SampleArt.h"

// The art of the sample game's computer records: the suspects' fingerprints that their
// records show, the inventory pictures of the print card and the stone rubbing Edda scans,
// the translator's arrow between its languages, and the identity-card maker's two
// photographs, its bracket and its cards, one for each category and photograph.
namespace ComputerRecordsArt
{
    // Colours the sample game's tests look for.
    // The card a suspect's fingerprint is inked on, and the ink.
    constexpr uint8_t kPrintCard[3] = { 232, 226, 208 };
    constexpr uint8_t kPrintInk[3] = { 52, 60, 92 };
    // The backdrop of both photographs.
    constexpr uint8_t kMugshotWall[3] = { 150, 160, 172 };
    // Rowan's coat and Edda's dress in them.
    constexpr uint8_t kRowanCoat[3] = { 40, 70, 160 };
    constexpr uint8_t kEddaDress[3] = { 170, 40, 40 };
    // The band across the top of the press cards.
    constexpr uint8_t kPressBand[3] = { 30, 30, 30 };

    SampleFiles MakeAll();
}
