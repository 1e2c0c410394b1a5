#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SheepAssembler.h"
#include "SheepScript.h"
#include "SheepValue.h"
#include "TestSupport.h"
#include "Value.h"

// What the test system functions saw and what they hand back.
struct SheepTestCalls
{
    std::vector<Value> lastArgs;         // arguments of the last recording call
    int noArgCalls = 0;                  // calls of TestNoArgs
    Value noArgPlaceholder;              // the placeholder TestNoArgs received
    std::vector<std::function<void()>> waits; // callbacks handed to TestWait
    int emptyWaits = 0;                  // TestWait calls that got no callback
    std::string stringResult = "result"; // what TestGetString returns
    std::string seenTag;                 // tag seen by TestGetTag

    void Reset() { *this = SheepTestCalls(); }
};
extern SheepTestCalls gSheepTestCalls;

// A script loaded from the assembler's image, named like a script asset.
std::unique_ptr<SheepScript> MakeScript(const SheepAssembler& assembler, const std::string& name = "TEST.SHP");
std::unique_ptr<SheepScript> LoadImage(const std::vector<uint8_t>& image, const std::string& name = "TEST.SHP");

// Makes the streams the machine logs to print bare text to standard output, and
// puts their settings back afterwards.
class SheepLogToStdout : public LogStreamsToStdout
{
public:
    SheepLogToStdout() : LogStreamsToStdout({ "SheepMachine", "Error" }) { }
};
