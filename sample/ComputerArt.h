#pragma once
#include <cstdint>

#include "SampleArt.h"

// The art and sound of the sample game's computer, made by code: its bitmap fonts (the
// desk's, the menu bar's and the web pages'), the desk with its eight main buttons, the
// screens' background, the frame pieces of its windows and menu bar, the close and scroll
// arrows, the photograph of the brass key the scanner takes, the
// laptop on the crate in the cellar, and the computer's clicks, beeps and hums.
namespace ComputerArt
{
    // Colours the sample game's tests look for.
    // The desk, around and below its buttons.
    constexpr uint8_t kDesk[3] = { 22, 48, 66 };
    // The desk's name, HALVERN ON-LINE, in the middle of it.
    constexpr uint8_t kDeskTitle[3] = { 200, 220, 235 };
    // The main buttons' face while up.
    constexpr uint8_t kMainButton[3] = { 46, 84, 128 };
    // Behind every screen of the computer (mail, search, analysis ...).
    constexpr uint8_t kScreen[3] = { 12, 26, 38 };
    // The velvet the key lies on in its photograph.
    constexpr uint8_t kPhotoVelvet[3] = { 120, 28, 40 };

    SampleFiles MakeAll();
}
