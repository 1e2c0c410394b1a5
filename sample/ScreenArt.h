#pragma once
#include "SampleArt.h"

// The sample game's screens, made by code: the title screen with its four buttons, the
// card of its one time block with an animated title, the quit pop-up, the pause sign, the
// progress screens of saving and loading, the title tune (played by "TITLETHEME.STK" among
// the sample's data) and the clock and click sounds.
namespace ScreenArt
{
    // Colours the sample game's tests look for.
    // The title's night sky (top and bottom of its gradient) and its gold band.
    constexpr uint8_t kTitleSkyTop[3] = { 10, 16, 60 };
    constexpr uint8_t kTitleSkyBottom[3] = { 30, 50, 120 };
    constexpr uint8_t kTitleGold[3] = { 220, 170, 40 };
    // The card's evening orange.
    constexpr uint8_t kCardOrange[3] = { 230, 120, 30 };
    // The quit pop-up's panel, and its yes (green) and no (red) buttons.
    constexpr uint8_t kQuitPanel[3] = { 70, 70, 110 };
    constexpr uint8_t kQuitYes[3] = { 40, 170, 60 };
    constexpr uint8_t kQuitNo[3] = { 190, 40, 40 };

    SampleFiles MakeAll();
}
