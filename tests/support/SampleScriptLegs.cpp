#include "SampleScriptLegs.h"

#include <algorithm>

namespace
{
    // Builds a leg line by line, at frames counted from its start.
    struct LegBuilder
    {
        SampleScriptLeg leg;
        int start = 0;
        int shot = 0;

        void At(int offset, const std::string& command)
        {
            leg.text += std::to_string(start + offset) + " " + command + "\n";
            if(command == "shot")
            {
                leg.shots.push_back(shot++);
            }
            leg.nextFrame = std::max(leg.nextFrame, start + offset + 1);
        }
    };
}

SampleScriptLeg SampleScriptLegs::EddaSpeaks(int frame, int firstShot)
{
    LegBuilder b { {}, frame, firstShot };
    b.At(0, "shot");
    b.At(0, "action EDDA T_SEA");
    // A tenth of a second apart at sixty frames a second; however slow the frames, the last
    // comes well before the line's five seconds end (a frame never moves the game on by
    // more than a twentieth of a second).
    for(int k = 1; k <= kSpeakingShots; ++k)
    {
        b.At(6 * k, "shot");
    }
    b.At(6 * kSpeakingShots, "print captions");
    b.At(6 * kSpeakingShots, "idle");
    b.At(6 * kSpeakingShots + 6, "shot");
    return b.leg;
}

SampleScriptLeg SampleScriptLegs::CrateDeathAndRetry(int frame, int firstShot)
{
    // The crate's front is under (450, 300); its bar, centred there, holds INSPECT, LOOK,
    // PICKUP and CANCEL, 40 pixels each: PICKUP is right of the pointer. The death screen's
    // Retry button is under (222, 443).
    LegBuilder b { {}, frame, firstShot };
    b.At(0, "mouse 450 300");
    b.At(1, "click 450 300");
    b.At(7, "shot");
    b.At(9, "click 470 300");
    b.At(10, "idle");
    b.At(14, "print ego");
    b.At(14, "shot");
    b.At(16, "click 222 443");
    b.At(17, "idle");
    b.At(20, "print ego");
    b.At(20, "print captions");
    b.At(20, "shot");
    return b.leg;
}

SampleScriptLeg SampleScriptLegs::LiftTheMirrorPrint(int frame, int firstShot)
{
    // The brush lies under (175, 378), the dust under (212, 283), the print on the mirror
    // under (568, 324), the tape under (331, 300), the cloth under (70, 306).
    LegBuilder b { {}, frame, firstShot };
    b.At(0, "shot");
    b.At(1, "click 175 378");
    b.At(5, "click 212 283");
    b.At(9, "click 560 324 45");
    for(int k = 10; k <= 51; ++k)
    {
        b.At(k, k % 2 == 1 ? "mouse 576 324" : "mouse 560 324");
    }
    b.At(52, "print captions");
    b.At(53, "idle");
    b.At(56, "shot");
    // The tape taken (the first click puts the brush down), the print lifted, the cloth.
    b.At(59, "click 331 300");
    b.At(63, "click 331 300");
    b.At(67, "click 568 324");
    b.At(71, "click 70 306");
    b.At(81, "print inventory");
    return b.leg;
}

SampleScriptLeg SampleScriptLegs::ConsoleTyping(int frame, int firstShot)
{
    LegBuilder b { {}, frame, firstShot };
    b.At(0, "shot");
    b.At(0, "key `");
    b.At(3, std::string("type ") + kConsoleStatement);
    b.At(5, "shot");
    b.At(6, "key Return");
    b.At(9, "shot");
    b.At(10, "key `");
    b.At(13, "shot");
    return b.leg;
}
