#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sched.h>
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

// Speed of the Sheep machine beside Lua 5.4 (and LuaJIT's interpreter) doing the
// same work: a tight integer loop, a loop of calls to native functions, and a
// realistic script. Each side is timed on processor time around the loop alone: the
// Sheep pass here, the Lua loop inside Lua (os.clock), so Lua's start-up and
// compilation never count. The two sides run in alternate rounds, in alternating
// order, on the same processor core; each reports its median, and the ratio is the
// median of the rounds' own ratios, so a slow spell of the machine falls on both
// sides of one round rather than on one side of the comparison.

namespace
{
    constexpr int kLoopCount = 10000000;
    constexpr int kCallLoopCount = 1000000;
    // Rounds of one engine pass and one reference run each (odd, for a true median).
    constexpr int kRounds = 9;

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

    // Seconds of one Lua loop in one run of the program, which prints the os.clock()
    // difference around its loop; negative when Lua cannot run. `lua` is the
    // interpreter's command line up to the program (e.g. "luajit -joff").
    double LuaLoopSeconds(const std::string& setup, const std::string& loop, const std::string& lua)
    {
        const std::string program = setup + " local t = os.clock() " + loop + " io.write(os.clock() - t)";
        const std::string command = lua + " -e '" + program + "' 2>/dev/null";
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
        return seconds;
    }

    double Median(std::vector<double> values)
    {
        if(values.empty())
        {
            return 0.0;
        }
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    // Keeps this thread, and the reference processes it starts, on the core it runs
    // on now for the scope's life, so both sides of a round see the same core and caches.
    class PinnedToOneCore
    {
    public:
        PinnedToOneCore()
        {
            const int cpu = sched_getcpu();
            mPinned = cpu >= 0 && sched_getaffinity(0, sizeof(mSaved), &mSaved) == 0;
            if(mPinned)
            {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                mPinned = sched_setaffinity(0, sizeof(one), &one) == 0;
            }
        }
        ~PinnedToOneCore()
        {
            if(mPinned) { sched_setaffinity(0, sizeof(mSaved), &mSaved); }
        }
        PinnedToOneCore(const PinnedToOneCore&) = delete;
        PinnedToOneCore& operator=(const PinnedToOneCore&) = delete;

    private:
        cpu_set_t mSaved {};
        bool mPinned = false;
    };

    // A pass allocates for its log lines (the thread's name), never per round of its loop.
    constexpr size_t kAllocationsPerPass = 64;

    // Runs the script's X$ once per round beside one run of the Lua loop; reports
    // the medians and the median ratio, and fails when a pass allocated on the heap
    // more than a pass's own lines need.
    void RunBesideLua(benchmark::State& state, SheepScript& script, const std::string& luaSetup,
                      const std::string& luaLoop, const std::string& lua = "lua5.4")
    {
        SheepVM& vm = gSheepManager.vm;
        PinnedToOneCore pinned;
        // A first pass and a first run outside the timing: the pools, the imports
        // and the interpreter's files settle.
        vm.Execute(&script, nullptr, "Bench");
        if(LuaLoopSeconds(luaSetup, luaLoop, lua) <= 0.0)
        {
            state.SkipWithError((lua + " could not be run").c_str());
            return;
        }

        std::vector<double> engine;
        std::vector<double> reference;
        std::vector<double> ratios;
        size_t allocations = 0;
        auto enginePass = [&]() {
            const size_t before = gAllocationCount.load();
            const double start = ThreadSeconds();
            vm.Execute(&script, nullptr, "Bench");
            const double seconds = ThreadSeconds() - start;
            allocations = std::max(allocations, gAllocationCount.load() - before);
            return seconds;
        };
        for(auto _ : state)
        {
            // Alternate which side goes first, so neither always follows the other.
            const bool engineFirst = engine.size() % 2 == 0;
            const double e1 = engineFirst ? enginePass() : 0.0;
            const double r = LuaLoopSeconds(luaSetup, luaLoop, lua);
            const double e = engineFirst ? e1 : enginePass();
            if(r <= 0.0)
            {
                state.SkipWithError((lua + " could not be run").c_str());
                return;
            }
            engine.push_back(e);
            reference.push_back(r);
            ratios.push_back(e / r);
        }
        if(allocations > kAllocationsPerPass)
        {
            state.SkipWithError("the pass allocated on the heap");
            return;
        }
        state.counters["engine"] = Median(engine);
        state.counters["reference"] = Median(reference);
        state.counters["ratio"] = Median(ratios);
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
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
BENCHMARK(BM_SheepLoop_vs_Lua)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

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
BENCHMARK(BM_SheepSystemCalls_vs_Lua)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

static void BM_SheepSystemCalls_vs_LuaJITInterpreter(benchmark::State& state)
{
    SystemCalls(state, "luajit -joff");
}
BENCHMARK(BM_SheepSystemCalls_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// The realistic script, 1M rounds, beside Lua 5.4 and beside LuaJIT's interpreter.
static void BM_SheepRealisticScript_vs_Lua(benchmark::State& state)
{
    RunRealistic(state, "lua5.4");
}
BENCHMARK(BM_SheepRealisticScript_vs_Lua)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

static void BM_SheepRealisticScript_vs_LuaJITInterpreter(benchmark::State& state)
{
    RunRealistic(state, "luajit -joff");
}
BENCHMARK(BM_SheepRealisticScript_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond)->Iterations(kRounds);
