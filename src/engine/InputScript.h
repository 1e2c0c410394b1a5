#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Kelvane;

// A test hook: a short script of input and checks, one command per line, each at a frame
// number ("<frame> <command> <arguments>"), that drives the real program as a person would
// and prints what a test wants to know. Frames are counted from 1 while a scene is up and
// no scene loads. A frame number written "t<frame>" counts instead from the first frame
// before any scene is up (the title screen and the time-block card); those commands run
// before every other, and any left when the first scene comes up are dropped, with every
// key and button they held let go. Commands:
//   key NAME [FRAMES]   hold a key (an SDL scancode name such as "F5" or "Left Shift") for
//                       that many frames (1)
//   mouse X Y           move the pointer (window pixels from the top-left)
//   click X Y [FRAMES]  press the left button there, held for that many frames (1)
//   rclick X Y [FRAMES] the same with the right button
//   type WORD           type the word into the text field that has the keyboard, if any
//   action NOUN VERB    run the action for that noun and verb, as the verb bar would
//   shot                write a screenshot of the last frame
//   print flag NAME     print "script: flag NAME = 0|1"
//   print location      print "script: location CODE"
//   print captions      print "script: caption SPEAKER: TEXT" for each caption the captions
//                       overlay shows (none while the player has captions off)
//   print inventory     print "script: inventory EGO: ITEM ITEM..."
//   print ego           print "script: ego X Z", the ego's floor position (one decimal),
//                       or "script: ego none" without an ego
//   print camera        print "script: camera X Y Z", the player camera's position (one
//                       decimal), or "script: camera none"
//   print score         print "script: score N of MAX"
//   print sounds        print "script: sound NAME" for each sound playing, by name, then
//                       "script: sounds end"
//   print message       print "script: message TEXT" while the message box shows, else
//                       "script: message none"
//   print frames        print "script: frames N mean M min A max B sd S ms", the times
//                       between counted frames that followed one another since the
//                       first scene frame or the last "print frames"
//   idle                hold the frame count while an action plays or the ego walks
//                       (an action's approach): later commands wait for them, however
//                       long they take on this machine
//   close               ask to close the window, as its close button does
//   blur                the window loses the input focus, as when another window takes it
//                       (the frame count then stands still until the focus comes back)
//   speed N             run the game world N times as fast (1 to 1000), until the first
//                       scene comes up: a script passes the title and the card quickly
//   quit                end the program
// Empty lines and lines starting with '#' are skipped.
class InputScript
{
public:
    struct Command
    {
        unsigned long frame = 0;
        // Counted before the first scene ("t<frame>").
        bool beforeScene = false;
        std::string name;
        std::vector<std::string> arguments;
    };

    // False, with a message naming the line, when a line is not a known command with
    // its arguments.
    bool Parse(const std::string& text, std::string& error);
    const std::vector<Command>& GetCommands() const { return mCommands; }

    // Puts the script's keyboard and mouse under the input manager.
    void Install();
    // True for a frame that counts: a scene is up and nothing loads.
    static bool IsSceneFrame();
    // True for a frame drawn after every load so far finished (title, card or room).
    static bool IsShownFrame();
    // After every frame: runs the commands due by the engine's frame number.
    void OnFrame(Kelvane& engine);

private:
    void Run(const Command& command, Kelvane& engine);

    std::vector<Command> mCommands;
    size_t mNext = 0;
    // Frames counted so far, before the first scene and with a scene up.
    unsigned long mTitleFrame = 0;
    unsigned long mFrame = 0;
    bool mSceneSeen = false;
    // Set by "speed": the time multiplier goes back to 1 when the first scene comes up.
    bool mSpeedChanged = false;
    // Set by "idle": the count stands still until no action plays.
    bool mHoldWhileActing = false;
    // Times between consecutive counted frames, for "print frames".
    struct FrameTimes
    {
        unsigned long count = 0;
        double sum = 0.0;
        double sumOfSquares = 0.0;
        double least = 0.0;
        double most = 0.0;
    };
    FrameTimes mFrameTimes;
    uint64_t mLastFrameTicks = 0;
    unsigned long mLastCountedFrame = 0;
};
