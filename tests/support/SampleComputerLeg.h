#pragma once
#include "SampleScriptLegs.h"

// The stretch of an input script in which a player uses the sample game's computer, to run
// alone or joined with the other legs into a longer route.
class SampleComputerLeg
{
public:
    // From the cellar with the door camera, Rowan carrying the brass key: the laptop on the
    // crate clicked and its PICKUP button pressed, Edda takes the terminal. She reads the
    // first letter, searches the web for the lighthouse, scans the brass key with Add Data,
    // opens its photograph in the analysis screen and analyses it (her line about the mark
    // is waited for), then leaves through Desk and Off: the cellar comes back with Rowan.
    // Prints the two flags the page and the analysis set (after each) and the location at
    // the end. Screenshots: the desk, the letter, the web page, the analysis, the cellar.
    static SampleScriptLeg UseTheComputer(int frame, int firstShot);

    // The flags it prints, set once the page has shown and the photograph been analysed.
    static constexpr const char* kPageFlag = "CVL_ReadLighthousePage";
    static constexpr const char* kAnalysisFlag = "AnalyzedBasePainting3";
};
