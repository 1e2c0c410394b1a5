#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ReportManager.h"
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
    void Int32(std::vector<uint8_t>& bytes, int32_t value)
    {
        for(int i = 0; i < 4; ++i) { bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i))); }
    }

    void Name(std::vector<uint8_t>& bytes, const std::string& name)
    {
        bytes.push_back(static_cast<uint8_t>(name.size()));
        bytes.push_back(0);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }

    std::vector<uint8_t> Component(const char* label, int32_t dataSize, const std::vector<int32_t>& offsets,
                                   const std::vector<uint8_t>& entries)
    {
        std::vector<uint8_t> block(12, 0);
        for(size_t i = 0; label[i] != 0 && i < 12; ++i) { block[i] = static_cast<uint8_t>(label[i]); }
        block.insert(block.end(), 8, 0);
        Int32(block, dataSize);
        Int32(block, static_cast<int32_t>(offsets.size()));
        for(int32_t offset : offsets) { Int32(block, offset); }
        block.insert(block.end(), entries.begin(), entries.end());
        return block;
    }

    // A well-formed image around the given code: the imports of the functions
    // above (and one nobody registered), a few string constants, one variable of
    // each type and the function X$ at offset 0.
    std::vector<uint8_t> ImageAroundCode(const uint8_t* code, size_t size)
    {
        std::vector<uint8_t> imports;
        auto addImport = [&](const char* name, char returnType, std::vector<char> args) {
            Name(imports, name);
            imports.push_back(static_cast<uint8_t>(returnType));
            imports.push_back(static_cast<uint8_t>(args.size()));
            for(char a : args) { imports.push_back(static_cast<uint8_t>(a)); }
        };
        addImport("FuzzEcho", SheepString, { SheepString });
        addImport("FuzzSum", SheepInt, { SheepInt, SheepFloat });
        addImport("FuzzHalf", SheepFloat, { SheepFloat });
        addImport("FuzzWait", SheepVoid, {});
        addImport("FuzzError", SheepVoid, {});
        addImport("FuzzNobody", SheepInt, { SheepInt });

        const std::vector<std::string> strings = { "a", "12abc", "", "2.5" };
        std::vector<uint8_t> stringBytes;
        std::vector<int32_t> stringOffsets;
        for(const std::string& text : strings)
        {
            stringOffsets.push_back(static_cast<int32_t>(stringBytes.size()));
            stringBytes.insert(stringBytes.end(), text.begin(), text.end());
            stringBytes.push_back(0);
        }

        std::vector<uint8_t> variables;
        Name(variables, "n$");
        Int32(variables, SheepInt);
        Int32(variables, 0);
        Name(variables, "f$");
        Int32(variables, SheepFloat);
        Int32(variables, 0);
        Name(variables, "s$");
        Int32(variables, SheepString);
        Int32(variables, 0);

        std::vector<uint8_t> functions;
        Name(functions, "X$");
        functions.push_back(0);
        functions.push_back(0);
        Int32(functions, 0);

        const std::vector<std::vector<uint8_t>> blocks = {
            Component("SysImports", 0, { 0, 0, 0, 0, 0, 0 }, imports),
            Component("StringConsts", static_cast<int32_t>(stringBytes.size()), stringOffsets, stringBytes),
            Component("Variables", 0, { 0, 0, 0 }, variables),
            Component("Functions", 0, { 0 }, functions),
            Component("Code", static_cast<int32_t>(size), { 0 }, std::vector<uint8_t>(code, code + size)),
        };
        std::vector<uint8_t> image = { 'R', 'Q', '3', 'S', 'h', 'e', 'e', 'p' };
        Int32(image, 0);
        Int32(image, 28 + 4 * static_cast<int32_t>(blocks.size()));
        Int32(image, 0);
        Int32(image, 0);
        Int32(image, static_cast<int32_t>(blocks.size()));
        int32_t offset = 0;
        for(const auto& block : blocks)
        {
            Int32(image, offset);
            offset += static_cast<int32_t>(block.size());
        }
        for(const auto& block : blocks) { image.insert(image.end(), block.begin(), block.end()); }
        return image;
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
