#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SheepInstruction.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "SysFuncs.h"

// Speed of the Sheep machine: a tight integer loop and a loop of system calls,
// in instructions per second, and the same tight loop in Lua 5.4 run as a
// separate process for comparison.

namespace
{
    constexpr int kLoopCount = 10000000;
    constexpr int kCallLoopCount = 1000000;

    void Int32(std::vector<uint8_t>& bytes, int32_t value)
    {
        uint32_t v;
        std::memcpy(&v, &value, 4);
        for(int i = 0; i < 4; ++i) { bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); }
    }

    void Name(std::vector<uint8_t>& bytes, const std::string& name)
    {
        bytes.push_back(static_cast<uint8_t>(name.size()));
        bytes.push_back(0);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }

    void Op(std::vector<uint8_t>& code, SheepInstruction op) { code.push_back(static_cast<uint8_t>(op)); }
    void Op(std::vector<uint8_t>& code, SheepInstruction op, int32_t operand)
    {
        code.push_back(static_cast<uint8_t>(op));
        Int32(code, operand);
    }

    struct ImportDecl
    {
        std::string name;
        char returnType;
        std::vector<char> args;
    };

    // A compiled image with one int variable i$ = 0, one function X$ at 0, the imports and the code.
    std::vector<uint8_t> BuildImage(const std::vector<ImportDecl>& imports, const std::vector<uint8_t>& code)
    {
        auto component = [](const char* label, int32_t dataSize, int32_t count, const std::vector<uint8_t>& entries) {
            std::vector<uint8_t> block(12, 0);
            std::memcpy(block.data(), label, std::strlen(label));
            block.insert(block.end(), 8, 0);
            Int32(block, dataSize);
            Int32(block, count);
            for(int32_t i = 0; i < count; ++i) { Int32(block, 0); }
            block.insert(block.end(), entries.begin(), entries.end());
            return block;
        };
        std::vector<uint8_t> importEntries;
        for(const ImportDecl& import : imports)
        {
            Name(importEntries, import.name);
            importEntries.push_back(static_cast<uint8_t>(import.returnType));
            importEntries.push_back(static_cast<uint8_t>(import.args.size()));
            for(char a : import.args) { importEntries.push_back(static_cast<uint8_t>(a)); }
        }
        std::vector<uint8_t> variableEntries;
        Name(variableEntries, "i$");
        Int32(variableEntries, SheepInt);
        Int32(variableEntries, 0);
        std::vector<uint8_t> functionEntries;
        Name(functionEntries, "X$");
        functionEntries.push_back(0);
        functionEntries.push_back(0);
        Int32(functionEntries, 0);

        std::vector<std::vector<uint8_t>> blocks = {
            component("SysImports", 0, static_cast<int32_t>(imports.size()), importEntries),
            component("Variables", 0, 1, variableEntries),
            component("Functions", 0, 1, functionEntries),
            component("Code", static_cast<int32_t>(code.size()), 1, code),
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

    // i$ = i$ + 1 while i$ < count; `body` emits extra code inside the loop.
    std::vector<uint8_t> LoopCode(int count, void (*body)(std::vector<uint8_t>&))
    {
        using I = SheepInstruction;
        std::vector<uint8_t> code;
        const int top = 0;
        Op(code, I::LoadI, 0);
        Op(code, I::PushI, 1);
        Op(code, I::AddI);
        Op(code, I::StoreI, 0);
        if(body != nullptr) { body(code); }
        Op(code, I::LoadI, 0);
        Op(code, I::PushI, count);
        Op(code, I::IsLessI);
        const int end = static_cast<int>(code.size()) + 5 + 5;
        Op(code, I::BranchIfZero, end);
        Op(code, I::Branch, top);
        Op(code, I::ReturnV);
        return code;
    }

    Value BenchAdd(const Value& a, const Value& b)
    {
        return Value(a.GetInt() + b.GetInt());
    }
    RegFunc2(BenchAdd, SheepInt, SheepInt, SheepInt, false, false);

    Value BenchName(const Value& a)
    {
        return Value(a.GetString());
    }
    RegFunc1(BenchName, SheepString, SheepString, false, false);

    double sSheepLoopSeconds = 0.0;

    // Returns the seconds one run of the script took, on average.
    double RunScript(benchmark::State& state, SheepScript& script)
    {
        SheepVM& vm = gSheepManager.vm;
        uint64_t instructions = 0;
        double seconds = 0.0;
        for(auto _ : state)
        {
            const uint64_t before = vm.GetInstructionCount();
            auto start = std::chrono::steady_clock::now();
            vm.Execute(&script, nullptr, "Bench");
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            instructions += vm.GetInstructionCount() - before;
        }
        state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
        state.counters["instructions"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kAvgIterations);
        return state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0.0;
    }
}

static void BM_SheepTightLoop(benchmark::State& state)
{
    std::vector<uint8_t> image = BuildImage({}, LoopCode(kLoopCount, nullptr));
    SheepScript script("BENCH.SHP", AssetScope::Manual);
    script.Load(image.data(), static_cast<unsigned>(image.size()));
    sSheepLoopSeconds = RunScript(state, script);
    state.counters["loops/s"] = benchmark::Counter(static_cast<double>(kLoopCount) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SheepTightLoop)->Unit(benchmark::kMillisecond);

static void BM_SheepSystemCalls(benchmark::State& state)
{
    using I = SheepInstruction;
    // Each iteration: BenchAdd(i$, 2) popped, BenchName("name") popped.
    std::vector<uint8_t> image = BuildImage(
        { { "BenchAdd", SheepInt, { SheepInt, SheepInt } }, { "BenchName", SheepString, { SheepString } } },
        LoopCode(kCallLoopCount, [](std::vector<uint8_t>& code) {
            Op(code, I::LoadI, 0);
            Op(code, I::PushI, 2);
            Op(code, I::PushI, 2);
            Op(code, I::CallSysFuncI, 0);
            Op(code, I::Pop);
            Op(code, I::PushI, 7);
            Op(code, I::PushI, 1);
            Op(code, I::CallSysFuncS, 1);
            Op(code, I::Pop);
        }));
    SheepScript script("BENCHCALLS.SHP", AssetScope::Manual);
    script.Load(image.data(), static_cast<unsigned>(image.size()));
    RunScript(state, script);
    state.counters["calls/s"] = benchmark::Counter(2.0 * kCallLoopCount * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SheepSystemCalls)->Unit(benchmark::kMillisecond);

// The same loop in Lua 5.4, a process per iteration; the process's start-up is
// measured on its own and taken off.
static double RunLua(const char* program)
{
    std::string command = std::string("lua5.4 -e '") + program + "' >/dev/null 2>&1";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1.0;
}

static void BM_LuaTightLoop(benchmark::State& state)
{
    const std::string loop = "local i = 0 while i < " + std::to_string(kLoopCount) + " do i = i + 1 end";
    double startup = RunLua("local i = 0");
    if(startup < 0.0)
    {
        state.SkipWithError("lua5.4 could not be run");
        return;
    }
    double total = 0.0;
    for(auto _ : state)
    {
        double seconds = RunLua(loop.c_str());
        if(seconds < 0.0)
        {
            state.SkipWithError("lua5.4 failed");
            return;
        }
        double loopSeconds = seconds > startup ? seconds - startup : seconds;
        state.SetIterationTime(loopSeconds);
        total += loopSeconds;
    }
    double luaSeconds = total / static_cast<double>(state.iterations());
    state.counters["loops/s"] = benchmark::Counter(kLoopCount / luaSeconds);
    if(sSheepLoopSeconds > 0.0)
    {
        // Above 1: the Sheep machine takes that many times as long as Lua for the same loop.
        state.counters["sheep_time_over_lua"] = benchmark::Counter(sSheepLoopSeconds / luaSeconds);
    }
}
BENCHMARK(BM_LuaTightLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
