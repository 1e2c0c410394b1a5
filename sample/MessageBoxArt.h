#pragma once
#include "SampleArt.h"

// The sample game's message box, made by code: the Yes and No buttons in their three looks
// and the gold frame round the box ("MSGBOX.TXT" among the data lays them out).
namespace MessageBoxArt
{
    // Colours the sample game's tests look for: the box (as "MSGBOX.TXT" gives it), its
    // frame and the Yes button.
    constexpr uint8_t kBox[3] = { 30, 40, 80 };
    constexpr uint8_t kFrame[3] = { 200, 160, 60 };
    constexpr uint8_t kYes[3] = { 60, 140, 70 };

    SampleFiles MakeAll();
}
