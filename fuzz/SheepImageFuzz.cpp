#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ReportManager.h"
#include "SheepAssembler.h"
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

namespace
{
    // A well-formed image around the given code: the imports of the functions
    // above (and one nobody registered), a few string constants, one variable of
    // each type and the function X$ at offset 0.
    std::vector<uint8_t> ImageAroundCode(const uint8_t* code, size_t size)
    {
        SheepAssembler script;
        script.AddImport("FuzzEcho", SheepString, { SheepString });
        script.AddImport("FuzzSum", SheepInt, { SheepInt, SheepFloat });
        script.AddImport("FuzzHalf", SheepFloat, { SheepFloat });
        script.AddImport("FuzzWait", SheepVoid, {});
        script.AddImport("FuzzError", SheepVoid, {});
        script.AddImport("FuzzNobody", SheepInt, { SheepInt });
        for(const char* text : { "a", "12abc", "", "2.5" })
        {
            script.AddString(text);
        }
        script.AddIntVariable("n$", 0);
        script.AddFloatVariable("f$", 0.0f);
        script.AddStringVariable("s$");
        script.Function("X$").Bytes(code, size);
        return script.BuildImage();
    }
}

// The first byte chooses what the rest is: with an even byte, a compiled image
// (after the magic, so every run reaches the image parser); with an odd byte, the
// code of a well-formed image, so arbitrary bytecode reaches the machine. The
// first function of the loaded script (lowest code offset) then runs with a step
// limit; waits are completed afterwards, and anything still running is stopped so
// the pools do not grow from run to run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = []() {
        // Damaged data makes the loader and the machine talk a lot; the findings
        // that matter (sanitizer reports) go to standard error.
        gReportManager.ClearStreamOutput("Error");
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)quiet;
    if(size == 0)
    {
        return 0;
    }
    std::vector<uint8_t> image;
    if((data[0] & 1) == 0)
    {
        image = { 'R', 'Q', '3', 'S', 'h', 'e', 'e', 'p' };
        image.insert(image.end(), data + 1, data + size);
    }
    else
    {
        image = ImageAroundCode(data + 1, size - 1);
    }
    SheepScript script("FUZZ.SHP", AssetScope::Manual);
    script.Load(image.data(), static_cast<unsigned>(image.size()));

    SheepVM& vm = gSheepManager.vm;
    vm.SetStepLimit(2000);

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
