#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SheepAssembler.h"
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

    using I = SheepInstruction;

    // A script with one int variable i$ = 0 and one function X$ at 0:
    // i$ = i$ + 1 while i$ < count; `body` adds code (and imports) inside the loop.
    std::vector<uint8_t> LoopImage(int count, void (*body)(SheepAssembler&))
    {
        SheepAssembler script;
        const int i = script.AddIntVariable("i$", 0);
        script.Function("X$").Label("top");
        script.Op(I::LoadI, i).PushI(1).Op(I::AddI).Op(I::StoreI, i);
        if(body != nullptr) { body(script); }
        script.Op(I::LoadI, i).PushI(count).Op(I::IsLessI);
        script.Jump(I::BranchIfZero, "end").Jump(I::Branch, "top");
        script.Label("end").Op(I::ReturnV);
        return script.BuildImage();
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
    std::vector<uint8_t> image = LoopImage(kLoopCount, nullptr);
    SheepScript script("BENCH.SHP", AssetScope::Manual);
    script.Load(image.data(), static_cast<unsigned>(image.size()));
    sSheepLoopSeconds = RunScript(state, script);
    state.counters["loops/s"] = benchmark::Counter(static_cast<double>(kLoopCount) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SheepTightLoop)->Unit(benchmark::kMillisecond);

static void BM_SheepSystemCalls(benchmark::State& state)
{
    // Each iteration: BenchAdd(i$, 2) popped, BenchName(7) popped.
    std::vector<uint8_t> image = LoopImage(kCallLoopCount, [](SheepAssembler& script) {
        const int add = script.AddImport("BenchAdd", SheepInt, { SheepInt, SheepInt });
        const int name = script.AddImport("BenchName", SheepString, { SheepString });
        script.Op(I::LoadI, 0).PushI(2).Call(add).Op(I::Pop);
        script.PushI(7).Call(name).Op(I::Pop);
    });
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
