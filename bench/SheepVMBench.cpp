#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "SheepAssembler.h"
#include "SheepInstruction.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "SysFuncs.h"

// Speed of the Sheep machine beside Lua 5.4 doing the same work: a tight integer
// loop, and a loop of calls to native functions. Each side is timed on processor
// time around the loop alone: the Sheep pass here, the Lua loop inside Lua
// (os.clock), so Lua's start-up and compilation never count. Both sides report
// their best run, the figure least disturbed by other work on the machine.

namespace
{
    constexpr int kLoopCount = 10000000;
    constexpr int kCallLoopCount = 1000000;
    constexpr int kLuaRuns = 5;

    using I = SheepInstruction;

    double ThreadSeconds()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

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

    // Best seconds of one Lua loop over several runs of the program, which prints
    // the os.clock() difference around its loop; negative when Lua cannot run.
    double LuaLoopSeconds(const std::string& setup, const std::string& loop)
    {
        const std::string program = setup + " local t = os.clock() " + loop + " io.write(os.clock() - t)";
        const std::string command = "lua5.4 -e '" + program + "' 2>/dev/null";
        double best = std::numeric_limits<double>::max();
        for(int run = 0; run < kLuaRuns; ++run)
        {
            std::FILE* pipe = popen(command.c_str(), "r");
            if(pipe == nullptr)
            {
                return -1.0;
            }
            double seconds = -1.0;
            const int fields = std::fscanf(pipe, "%lf", &seconds);
            if(pclose(pipe) != 0 || fields != 1 || seconds < 0.0)
            {
                return -1.0;
            }
            best = std::min(best, seconds);
        }
        return best;
    }

    // A pass allocates for its log lines (the thread's name), never per round of its loop.
    constexpr size_t kAllocationsPerPass = 64;

    // Runs the script's X$ once per iteration; reports the best pass beside Lua's
    // best loop, and fails when a pass allocated on the heap more than a pass's own lines need.
    void RunBesideLua(benchmark::State& state, const std::vector<uint8_t>& image, const std::string& luaSetup,
                      const std::string& luaLoop)
    {
        SheepScript script("BENCH.SHP", AssetScope::Manual);
        script.Load(image.data(), static_cast<unsigned>(image.size()));
        SheepVM& vm = gSheepManager.vm;
        // A first pass outside the timing: the pools and the imports settle.
        vm.Execute(&script, nullptr, "Bench");

        double best = std::numeric_limits<double>::max();
        size_t allocations = 0;
        for(auto _ : state)
        {
            const size_t before = gAllocationCount.load();
            const double start = ThreadSeconds();
            vm.Execute(&script, nullptr, "Bench");
            best = std::min(best, ThreadSeconds() - start);
            allocations = std::max(allocations, gAllocationCount.load() - before);
        }
        const double lua = LuaLoopSeconds(luaSetup, luaLoop);
        if(lua <= 0.0)
        {
            state.SkipWithError("lua5.4 could not be run");
            return;
        }
        if(allocations > kAllocationsPerPass)
        {
            state.SkipWithError("the pass allocated on the heap");
            return;
        }
        state.counters["engine"] = best;
        state.counters["reference"] = lua;
        state.counters["ratio"] = best / lua;
        state.counters["heap_allocations"] = static_cast<double>(allocations);
    }
}

// i$ = i$ + 1 while i$ < 10M, against the same loop on a Lua local.
static void BM_SheepLoop_vs_Lua(benchmark::State& state)
{
    RunBesideLua(state, LoopImage(kLoopCount, nullptr), "local i = 0",
                 "repeat i = i + 1 until not (i < " + std::to_string(kLoopCount) + ")");
}
BENCHMARK(BM_SheepLoop_vs_Lua)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same loop with two native calls a round: BenchAdd(i$, 2) and BenchName(7),
// whose int argument becomes a string; against Lua calling two C functions of
// its library that do the same (math.max on two ints, tostring of 7).
static void BM_SheepSystemCalls_vs_Lua(benchmark::State& state)
{
    std::vector<uint8_t> image = LoopImage(kCallLoopCount, [](SheepAssembler& script) {
        const int add = script.AddImport("BenchAdd", SheepInt, { SheepInt, SheepInt });
        const int name = script.AddImport("BenchName", SheepString, { SheepString });
        script.Op(I::LoadI, 0).PushI(2).Call(add).Op(I::Pop);
        script.PushI(7).Call(name).Op(I::Pop);
    });
    RunBesideLua(state, image, "local add, name = math.max, tostring local i = 0",
                 "repeat i = i + 1 add(i, 2) name(7) until not (i < " + std::to_string(kCallLoopCount) + ")");
}
BENCHMARK(BM_SheepSystemCalls_vs_Lua)->Unit(benchmark::kMillisecond)->Iterations(5);
