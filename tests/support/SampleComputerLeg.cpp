#include "SampleComputerLeg.h"

#include "SampleComputerPlaces.h"

// Window pixels of what the leg clicks (640 x 480, from the top-left).
namespace
{
    using namespace SampleComputerPlaces;

    // The desk's main buttons along the top.
    constexpr const char* kSearchButton = "42 39";
    constexpr const char* kMailButton = "122 39";
    // The desk's Off button, bottom right.
    constexpr const char* kOffButton = "590 461";
    // The first letter in the mail list.
    constexpr const char* kFirstLetter = "280 190";
    // The brass key, first in the inventory, and its verb bar's LOOK button.
    constexpr const char* kInventoryKey = "76 106";
    constexpr const char* kInventoryKeyLook = "60 106";
    // The OK of the photograph's analysis.
    constexpr const char* kResultOk = "320 303";
}

SampleScriptWriter::SampleScriptWriter(const std::string& start, int frame, int firstShot) : mFrame(frame), mShot(firstShot)
{
    mLeg.text = start;
    mLeg.nextFrame = frame;
}

void SampleScriptWriter::Line(int after, const std::string& command)
{
    mFrame += after;
    mLeg.text += std::to_string(mFrame) + " " + command + "\n";
    mLeg.nextFrame = mFrame + 1;
}

void SampleScriptWriter::Click(int after, const char* where)
{
    Line(after, std::string("mouse ") + where);
    Line(1, std::string("click ") + where);
}

void SampleScriptWriter::Shot(int after)
{
    Line(after, "shot");
    mLeg.shots.push_back(mShot++);
}

void SampleComputerLeg::TakeTheLaptop(SampleScriptWriter& script)
{
    script.Click(0, kLaptop);
    script.Click(4, kLaptopPickup);
    // Edda says she takes the terminal; then her cellar loads.
    script.Line(2, "idle");
}

void SampleComputerLeg::Choose(SampleScriptWriter& script, const char* menu, const char* entry)
{
    script.Line(kFlashFrames, std::string("mouse ") + menu);
    script.Click(4, entry);
}

void SampleComputerLeg::ScanWithAddData(SampleScriptWriter& script, const char* item, const char* look)
{
    // Add Data asks for an item and opens the inventory after 2 s; looking at the item scans
    // it, and the scanner types the new file's name.
    script.Click(kFlashFrames, kAddDataButton);
    script.Line(2, "idle");
    script.Click(2, item);
    script.Click(4, look);
    for(int i = 0; i < 4; ++i)
    {
        script.Line(2, "idle");
    }
}

SampleScriptLeg SampleComputerLeg::UseTheComputer(int frame, int firstShot)
{
    SampleScriptWriter script("", frame, firstShot);
    TakeTheLaptop(script);
    // Edda's cellar loads and the desk opens.
    script.Shot(10);

    script.Click(1, kMailButton);
    script.Click(8, kFirstLetter);
    script.Shot(8);
    script.Click(1, kDeskButton);

    script.Click(kFlashFrames, kSearchButton);
    script.Line(8, "type lighthouse");
    script.Line(2, "key Return");
    script.Shot(8);
    script.Line(1, std::string("print flag ") + kPageFlag);
    script.Click(1, kDeskButton);

    ScanWithAddData(script, kInventoryKey, kInventoryKeyLook);

    script.Click(4, kAnalyzeButton);
    script.Click(8, kFileMenu);
    script.Click(4, kOpenFile);
    script.Click(kFlashFrames, kFirstPicture);
    script.Click(kFlashFrames, kAnalyseButton);
    // Edda reads the mark aloud.
    script.Line(kFlashFrames, "idle");
    script.Line(2, "idle");
    script.Shot(2);
    script.Line(1, std::string("print flag ") + kAnalysisFlag);

    script.Click(1, kResultOk);
    script.Click(kFlashFrames, kDeskButton);
    script.Click(kFlashFrames, kOffButton);
    // Back through Edda's cellar to Rowan's.
    script.Line(kFlashFrames + 10, "print location");
    script.Shot(1);
    return script.Leg();
}
