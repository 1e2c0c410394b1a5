#include "SampleComputerLeg.h"

// Window pixels of what the leg clicks (640 x 480, from the top-left).
namespace
{
    // The laptop on the crate, and its verb bar's PICKUP button by the pointer (just right of
    // it, or under it when the bar also offers the key Rowan holds).
    constexpr const char* kLaptop = "437 232";
    constexpr const char* kLaptopPickup = "447 232";
    // The desk's main buttons along the top.
    constexpr const char* kSearchButton = "42 39";
    constexpr const char* kMailButton = "122 39";
    constexpr const char* kAnalyzeButton = "278 39";
    constexpr const char* kAddDataButton = "438 39";
    // Every screen's Desk button, and the desk's Off button, bottom right.
    constexpr const char* kDeskButton = "582 461";
    constexpr const char* kOffButton = "590 461";
    // The first letter in the mail list.
    constexpr const char* kFirstLetter = "280 190";
    // The brass key, first in the inventory, and its verb bar's LOOK button.
    constexpr const char* kInventoryKey = "76 106";
    constexpr const char* kInventoryKeyLook = "60 106";
    // The analysis screen's File menu, its Open file entry, the scanned photograph in the
    // file list, the Analyse button and the OK of the result.
    constexpr const char* kFileMenu = "38 30";
    constexpr const char* kOpenFile = "60 44";
    constexpr const char* kKeyPhotoFile = "115 119";
    constexpr const char* kAnalyseButton = "478 461";
    constexpr const char* kResultOk = "320 303";

    // The computer's own buttons answer a press after a short flash (0.3 s of game time):
    // this many frames, at most 60 a second, always cover it.
    constexpr int kFlashFrames = 40;
}

SampleScriptLeg SampleComputerLeg::UseTheComputer(int frame, int firstShot)
{
    SampleScriptLeg leg;
    int at = frame;
    int shot = firstShot;
    auto line = [&leg, &at](int after, const std::string& command) {
        at += after;
        leg.text += std::to_string(at) + " " + command + "\n";
    };
    // Hovered first, then pressed: a button answers the press it was under the pointer for.
    auto click = [&line](int after, const char* where) {
        line(after, std::string("mouse ") + where);
        line(1, std::string("click ") + where);
    };
    auto screenshot = [&line, &leg, &shot](int after) {
        line(after, "shot");
        leg.shots.push_back(shot++);
    };

    click(0, kLaptop);
    click(4, kLaptopPickup);
    // Edda's cellar loads and the desk opens.
    screenshot(10);

    click(1, kMailButton);
    click(8, kFirstLetter);
    screenshot(8);
    click(1, kDeskButton);

    click(kFlashFrames, kSearchButton);
    line(8, "type lighthouse");
    line(2, "key Return");
    screenshot(8);
    line(1, std::string("print flag ") + kPageFlag);
    click(1, kDeskButton);

    // Add Data asks for an item and opens the inventory after 2 s; looking at the key scans
    // it, and the scanner types the new file's name.
    click(kFlashFrames, kAddDataButton);
    line(2, "idle");
    click(2, kInventoryKey);
    click(4, kInventoryKeyLook);
    for(int i = 0; i < 4; ++i)
    {
        line(2, "idle");
    }

    click(4, kAnalyzeButton);
    click(8, kFileMenu);
    click(4, kOpenFile);
    click(kFlashFrames, kKeyPhotoFile);
    click(kFlashFrames, kAnalyseButton);
    // Edda reads the mark aloud.
    line(kFlashFrames, "idle");
    line(2, "idle");
    screenshot(2);
    line(1, std::string("print flag ") + kAnalysisFlag);

    click(1, kResultOk);
    click(kFlashFrames, kDeskButton);
    click(kFlashFrames, kOffButton);
    // Back through Edda's cellar to Rowan's.
    line(kFlashFrames + 10, "print location");
    screenshot(1);
    leg.nextFrame = at + 1;
    return leg;
}
