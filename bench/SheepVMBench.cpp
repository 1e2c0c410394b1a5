#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AllocationCounter.h"
#include "SheepAssembler.h"
#include "SheepCompiler.h"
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
    // `lua` is the interpreter's command line up to the program (e.g. "luajit -joff").
    double LuaLoopSeconds(const std::string& setup, const std::string& loop, const std::string& lua = "lua5.4")
    {
        const std::string program = setup + " local t = os.clock() " + loop + " io.write(os.clock() - t)";
        const std::string command = lua + " -e '" + program + "' 2>/dev/null";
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
    void RunBesideLua(benchmark::State& state, SheepScript& script, const std::string& luaSetup,
                      const std::string& luaLoop, const std::string& lua = "lua5.4")
    {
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
        const double reference = LuaLoopSeconds(luaSetup, luaLoop, lua);
        if(reference <= 0.0)
        {
            state.SkipWithError((lua + " could not be run").c_str());
            return;
        }
        if(allocations > kAllocationsPerPass)
        {
            state.SkipWithError("the pass allocated on the heap");
            return;
        }
        state.counters["engine"] = best;
        state.counters["reference"] = reference;
        state.counters["ratio"] = best / reference;
        state.counters["heap_allocations"] = static_cast<double>(allocations);
    }

    void RunBesideLua(benchmark::State& state, const std::vector<uint8_t>& image, const std::string& luaSetup,
                      const std::string& luaLoop, const std::string& lua = "lua5.4")
    {
        SheepScript script("BENCH.SHP", AssetScope::Manual);
        script.Load(image.data(), static_cast<unsigned>(image.size()));
        RunBesideLua(state, script, luaSetup, luaLoop, lua);
    }

    // The game's flags and the current location, for the realistic script's two calls.
    std::unordered_map<std::string, int>& BenchFlags()
    {
        static std::unordered_map<std::string, int> flags = { { "GardenGateOpenedAfterMidnight", 1 },
                                                              { "TalkedToTheInnkeeper", 0 } };
        return flags;
    }

    Value BenchGetFlag(const Value& name)
    {
        auto& flags = BenchFlags();
        auto it = flags.find(name.GetString());
        return Value(it != flags.end() ? it->second : 0);
    }
    RegFunc1(BenchGetFlag, SheepInt, SheepString, false, false);

    Value BenchIsLocation(const Value& location)
    {
        static const std::string current = "R25";
        return Value(location.GetString() == current ? 1 : 0);
    }
    RegFunc1(BenchIsLocation, SheepInt, SheepString, false, false);

    constexpr int kRealisticRounds = 1000000;

    // A script as the game writes them, compiled from source by the engine's compiler:
    // a loop of if/else on int arithmetic, float arithmetic, a flag looked up by a
    // name longer than any inline string buffer and a location check.
    const char* const kRealisticSource = R"(
symbols
{
    int i$ = 0;
    int score$ = 0;
    int hits$ = 0;
    float x$ = 0.0;
}
code
{
    X$()
    {
        i$ = 0;
        score$ = 0;
        hits$ = 0;
        x$ = 0.0;
    top$:
        i$ = i$ + 1;
        if (i$ - (i$ / 3) * 3 == 0) { score$ = score$ + 2; } else { score$ = score$ - 1; }
        x$ = x$ * 0.5 + 1.25;
        if (BenchGetFlag("GardenGateOpenedAfterMidnight") == 1 && BenchIsLocation("R25") == 1) { hits$ = hits$ + 1; }
        if (i$ < 1000000) { goto top$; }
    }
}
)";

    // The same program in Lua: locals for the variables, C functions of Lua's library
    // for the same native work (a hash lookup by name, a comparison of two strings).
    const std::string kRealisticLuaSetup =
        "local flags = { GardenGateOpenedAfterMidnight = 1, TalkedToTheInnkeeper = 0 } "
        "local getflag, islocation = rawget, rawequal local i, score, hits, x = 0, 0, 0, 0.0";
    const std::string kRealisticLuaLoop =
        "repeat i = i + 1 "
        "if i % 3 == 0 then score = score + 2 else score = score - 1 end "
        "x = x * 0.5 + 1.25 "
        "if getflag(flags, \"GardenGateOpenedAfterMidnight\") == 1 and islocation(\"R25\", \"R25\") then hits = hits + 1 end "
        "until not (i < " + std::to_string(kRealisticRounds) + ")";

    void RunRealistic(benchmark::State& state, const std::string& lua)
    {
        SheepCompiler compiler;
        std::unique_ptr<SheepScript> script(compiler.CompileToAsset("REALISTIC", kRealisticSource));
        if(script == nullptr)
        {
            state.SkipWithError("the realistic script did not compile");
            return;
        }
        RunBesideLua(state, *script, kRealisticLuaSetup, kRealisticLuaLoop, lua);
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
static void SystemCalls(benchmark::State& state, const std::string& lua)
{
    std::vector<uint8_t> image = LoopImage(kCallLoopCount, [](SheepAssembler& script) {
        const int add = script.AddImport("BenchAdd", SheepInt, { SheepInt, SheepInt });
        const int name = script.AddImport("BenchName", SheepString, { SheepString });
        script.Op(I::LoadI, 0).PushI(2).Call(add).Op(I::Pop);
        script.PushI(7).Call(name).Op(I::Pop);
    });
    RunBesideLua(state, image, "local add, name = math.max, tostring local i = 0",
                 "repeat i = i + 1 add(i, 2) name(7) until not (i < " + std::to_string(kCallLoopCount) + ")", lua);
}

static void BM_SheepSystemCalls_vs_Lua(benchmark::State& state)
{
    SystemCalls(state, "lua5.4");
}
BENCHMARK(BM_SheepSystemCalls_vs_Lua)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_SheepSystemCalls_vs_LuaJITInterpreter(benchmark::State& state)
{
    SystemCalls(state, "luajit -joff");
}
BENCHMARK(BM_SheepSystemCalls_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond)->Iterations(5);

// The realistic script, 1M rounds, beside Lua 5.4 and beside LuaJIT's interpreter.
static void BM_SheepRealisticScript_vs_Lua(benchmark::State& state)
{
    RunRealistic(state, "lua5.4");
}
BENCHMARK(BM_SheepRealisticScript_vs_Lua)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_SheepRealisticScript_vs_LuaJITInterpreter(benchmark::State& state)
{
    RunRealistic(state, "luajit -joff");
}
BENCHMARK(BM_SheepRealisticScript_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond)->Iterations(5);
