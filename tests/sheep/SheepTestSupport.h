#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SheepAssembler.h"
#include "SheepProgram.h"
#include "SheepScript.h"
#include "SheepValue.h"
#include "SysFuncs.h"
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

// Puts the registry of system functions back as it was when the scope began, so that
// functions a test declares do not outlive it: a repeated or reordered run finds their
// names unregistered again. Loaded scripts are bound to the restored registry.
class SysFuncRegistryScope
{
public:
    SysFuncRegistryScope() : mSaved(GetSysFuncs()) { }
    ~SysFuncRegistryScope()
    {
        SysFuncs& registry = GetSysFuncs();
        const uint64_t generation = registry.generation;
        registry = mSaved;
        // Newer than anything remembered, so every import looks again.
        registry.generation = generation + 1;
        SheepProgram::RebindAllImports();
    }
    SysFuncRegistryScope(const SysFuncRegistryScope&) = delete;
    SysFuncRegistryScope& operator=(const SysFuncRegistryScope&) = delete;

private:
    SysFuncs mSaved;
};
