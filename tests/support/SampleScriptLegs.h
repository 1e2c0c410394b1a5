#pragma once
#include <string>
#include <vector>

// One stretch of an input script for the sample game, to run alone or joined with others
// into a longer route: its lines, the first frame free after it, and the numbers of the
// screenshots it takes, in order.
struct SampleScriptLeg
{
    std::string text;
    int nextFrame = 0;
    std::vector<int> shots;
};

// Legs of the sample game as a player plays them, each from a given frame and screenshot
// number, in the room as it starts (the door camera, Rowan at the door, Edda by the window).
class SampleScriptLegs
{
public:
    // Edda tells of the sea: a screenshot before, fourteen while she speaks (her captions are
    // printed during the last of them), and one after her line has ended.
    static SampleScriptLeg EddaSpeaks(int frame, int firstShot);
    static constexpr int kSpeakingShots = 14;

    // The crate clicked, its PICKUP button pressed: Rowan walks to it and the death screen
    // shows. Its Retry button puts him back at the door. Prints the ego's position before and
    // after, and the captions after; screenshots: the verb bar, the death screen, the room.
    static SampleScriptLeg CrateDeathAndRetry(int frame, int firstShot);

    // The fingerprint kit open on the harbour's hand mirror: its print lifted with the brush
    // (taken by its right end), the dust, a rub over the print with the button held, Rowan's
    // line on the dusted print played out, the tape, the print and the cloth. Prints the
    // captions as the line plays and the inventory at the end; screenshots: the kit as
    // opened, the dusted print.
    static SampleScriptLeg LiftTheMirrorPrint(int frame, int firstShot);

    // The console opened with its key, a statement typed and run, the console closed.
    // Screenshots: before opening, the typed line, after running it, after closing.
    static SampleScriptLeg ConsoleTyping(int frame, int firstShot);
    // The statement typed, and the line it prints.
    static constexpr const char* kConsoleStatement = "PrintString(\"Hello,Edda\");";
    static constexpr const char* kConsolePrinted = "Hello,Edda";
};
