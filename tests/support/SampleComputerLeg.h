#pragma once
#include <string>

#include "SampleScriptLegs.h"

// Writes an input script a command at a time, each a number of frames after the one before.
class SampleScriptWriter
{
public:
    // Starts after the given lines, with the next command at `frame` and screenshots numbered from `firstShot`.
    SampleScriptWriter(const std::string& start, int frame, int firstShot = 0);

    // A command `after` frames after the one before.
    void Line(int after, const std::string& command);
    // The pointer over a place, then a press there a frame later: a button answers the
    // press it was under the pointer for.
    void Click(int after, const char* where);
    // A screenshot, its number noted in the leg.
    void Shot(int after);

    // The script so far; its next frame is the one after the last command.
    const SampleScriptLeg& Leg() const { return mLeg; }
    const std::string& Text() const { return mLeg.text; }

private:
    SampleScriptLeg mLeg;
    int mFrame = 0;
    int mShot = 0;
};

// The stretch of an input script in which a player uses the sample game's computer, to run
// alone or joined with the other legs into a longer route.
class SampleComputerLeg
{
public:
    // Window pixels (640 x 480, from the top-left) of the laptop on the crate and its verb
    // bar's PICKUP button by the pointer (just right of it, or under it when the bar also
    // offers the key Rowan holds), the desk's ADD DATA button and every screen's Desk button.
    static constexpr const char* kLaptop = "437 232";
    static constexpr const char* kLaptopPickup = "447 232";
    static constexpr const char* kAddDataButton = "438 39";
    static constexpr const char* kDeskButton = "582 461";
    // The computer's own buttons answer a press after a short flash (0.3 s of game time):
    // this many frames, at most 60 a second, always cover it.
    static constexpr int kFlashFrames = 40;

    // The laptop clicked and its PICKUP pressed: Edda's cellar loads with the desk open.
    static void TakeTheLaptop(SampleScriptWriter& script);
    // A menu of the computer's menu bar opened under the pointer, and one of its entries chosen.
    static void Choose(SampleScriptWriter& script, const char* menu, const char* entry);
    // ADD DATA on an inventory item: the button, the item and its verb bar's LOOK; the
    // scan is waited out.
    static void ScanWithAddData(SampleScriptWriter& script, const char* item, const char* look);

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
