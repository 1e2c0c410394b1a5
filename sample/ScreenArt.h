#pragma once
#include "SampleArt.h"

// The sample game's screens, made by code: the title screen with the game's name and its four
// buttons, the card of its one time block with its day and hour unrolling on a banner, the
// quit pop-up with its question, the pause sign, the
// progress screens of saving and loading, the title tune (played by "TITLETHEME.STK" among
// the sample's data) and the clock and click sounds.
namespace ScreenArt
{
    // Colours the sample game's tests look for.
    // The title's night sky (top and bottom of its gradient) and its gold band.
    constexpr uint8_t kTitleSkyTop[3] = { 10, 16, 60 };
    constexpr uint8_t kTitleSkyBottom[3] = { 30, 50, 120 };
    constexpr uint8_t kTitleGold[3] = { 220, 170, 40 };
    // The game's name on the title, in gold capitals of that scale, their top at that row.
    constexpr const char* kTitleName = "ROWAN QUADE 3";
    constexpr int kTitleNameScale = 5;
    constexpr int kTitleNameTop = 220;
    // The card's evening orange.
    constexpr uint8_t kCardOrange[3] = { 230, 120, 30 };
    // The card's title: a banner of that size with the day and the hour in dark letters
    // twice the font's size from that column, which the card places at its bottom-left.
    constexpr int kCardTitleWidth = 200;
    constexpr int kCardTitleHeight = 24;
    constexpr int kCardTitleTextLeft = 16;
    constexpr const char* kCardTitleText = "DAY 2, 12 NOON";
    constexpr uint8_t kCardTitleBanner[3] = { 255, 245, 220 };
    constexpr uint8_t kCardTitleInk[3] = { 90, 40, 10 };
    // The quit pop-up's panel, and its yes (green) and no (red) buttons.
    constexpr uint8_t kQuitPanel[3] = { 70, 70, 110 };
    constexpr uint8_t kQuitYes[3] = { 40, 170, 60 };
    constexpr uint8_t kQuitNo[3] = { 190, 40, 40 };
    // The words of the pop-up and of the pause sign.
    constexpr const char* kQuitQuestion = "QUIT THE GAME?";
    constexpr const char* kPausedWord = "PAUSED";

    SampleFiles MakeAll();
}
