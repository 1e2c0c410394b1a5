#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SheepManager.h"
#include "SheepScript.h"
#include "SysFuncs.h"

// A few system functions so imports in the data can resolve and reach the call
// bridge, argument conversion and the wait protocol.
namespace
{
    std::vector<std::function<void()>> sWaits;

    Value FuzzEcho(const Value& text)
    {
        return Value(text.GetString());
    }
    RegFunc1(FuzzEcho, SheepString, SheepString, false, false);

    Value FuzzSum(const Value& a, const Value& b)
    {
        return Value(a.GetInt() + static_cast<int>(b.GetFloat()));
    }
    RegFunc2(FuzzSum, SheepInt, SheepInt, SheepFloat, false, false);

    Value FuzzHalf(const Value& x)
    {
        return Value(x.GetFloat() * 0.5f);
    }
    RegFunc1(FuzzHalf, SheepFloat, SheepFloat, false, false);

    Value FuzzWait(const Value&)
    {
        std::function<void()> callback = AddWait();
        if(callback) { sWaits.push_back(callback); }
        return Value(0);
    }
    RegFunc0(FuzzWait, SheepVoid, true, false);

    Value FuzzError(const Value&)
    {
        ExecError();
        return Value(0);
    }
    RegFunc0(FuzzError, SheepVoid, false, false);
}

// Loads the input, after the magic, as a compiled image and runs its first function (the one with
// the lowest code offset) with a step limit; waits are completed afterwards, and
// anything still running is stopped so the pools do not grow from run to run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input follows the magic, so every run reaches the image parser.
    std::vector<uint8_t> image = { 'R', 'Q', '3', 'S', 'h', 'e', 'e', 'p' };
    image.insert(image.end(), data, data + size);
    SheepScript script("FUZZ.SHP", AssetScope::Manual);
    script.Load(image.data(), static_cast<unsigned>(image.size()));

    SheepVM& vm = gSheepManager.vm;
    vm.SetStepLimit(20000);

    int offset = script.GetCodeSize() > 0 ? 0 : -1;
    const std::string* name = nullptr;
    for(int candidate = 0; candidate < script.GetCodeSize() && name == nullptr; ++candidate)
    {
        name = script.GetFunctionAtOffset(candidate);
        if(name != nullptr) { offset = candidate; }
    }
    if(offset >= 0)
    {
        vm.StartExecution(vm.GetInstance(&script), offset, name != nullptr ? *name : "X$", nullptr, "Fuzz");
        // Completing waits resumes blocked threads, which may wait again.
        for(int round = 0; round < 4 && !sWaits.empty(); ++round)
        {
            std::vector<std::function<void()>> waits = std::move(sWaits);
            sWaits.clear();
            for(auto& wait : waits) { wait(); }
        }
        vm.StopExecution("Fuzz");
        // Stopped threads' links are detached: calling the rest only frees the links.
        std::vector<std::function<void()>> waits = std::move(sWaits);
        sWaits.clear();
        for(auto& wait : waits) { wait(); }
    }
    return 0;
}
