#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "BenchPair.h"

#include "ReportManager.h"
#include "SheepCompiler.h"
#include "SheepParser.hpp"
#include "SheepScanner.h"
#include "SheepScript.h"
#include "SysFuncs.h"

namespace
{
    Value BenchTakeInt(const Value&)
    {
        return Value(0);
    }
    RegFunc1(BenchTakeInt, SheepVoid, SheepInt, true, false);

    Value BenchGetString(const Value&, const Value&)
    {
        return Value(std::string("s"));
    }
    RegFunc2(BenchGetString, SheepString, SheepString, SheepFloat, false, false);

    constexpr int kLines = 5000;

    enum class Language { Sheep, Lua };

    // A script of kLines lines in the shapes the game's scripts use: declarations,
    // functions with assignments, arithmetic, calls, if chains, waits, labels and comments.
    // In Lua the same statements line for line: the variables as locals of the chunk, the
    // functions global, a wait's calls as plain calls, and Sheep's section and brace lines,
    // which have no Lua statement, as comments.
    std::string WriteScript(Language language)
    {
        const bool sheep = language == Language::Sheep;
        const std::string comment = sheep ? "//" : "--";
        auto name = [sheep](const std::string& base) { return sheep ? base + "$" : base; };
        std::string out = sheep ? "symbols\n{\n" : "-- symbols\n-- {\n";
        int lines = 2;
        for(int i = 0; i < 100; ++i, ++lines)
        {
            out += sheep ? "    int v" + std::to_string(i) + "$ = " + std::to_string(i) + ";\n"
                         : "local v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        }
        out += sheep ? "    float f$ = 1.5;\n    string s$ = \"text\";\n}\ncode\n{\n"
                     : "local f = 1.5\nlocal s = \"text\"\n-- }\n-- code\n-- {\n";
        lines += 5;
        int function = 0;
        while(lines < kLines - 12)
        {
            out += sheep ? "    Function" + std::to_string(function) + "$()\n    {\n"
                         : "function Function" + std::to_string(function) + "()\n    -- {\n";
            lines += 2;
            for(int block = 0; block < 5 && lines < kLines - 12; ++block)
            {
                const std::string v = name("v" + std::to_string((function + block) % 100));
                const std::string f = name("f");
                const std::string label = name("done" + std::to_string(function) + "_" + std::to_string(block));
                out += "        " + comment + " block " + std::to_string(block) + "\n";
                if(sheep)
                {
                    out += "        " + v + " = " + v + " * 3 + " + f + " / 2 - 7;\n";
                    out += "        if (" + v + " > 10 && " + f + " <= 2.5) {\n";
                    out += "            BenchTakeInt(" + v + ");\n";
                    out += "        } else if (" + v + " == 3) {\n";
                    out += "            s$ = BenchGetString(\"name\", 2);\n";
                    out += "        } else { goto " + label + "; }\n";
                    out += "        wait { BenchTakeInt(1); BenchTakeInt(" + v + " - 1); }\n";
                    out += "    " + label + ":\n";
                }
                else
                {
                    out += "        " + v + " = " + v + " * 3 + " + f + " / 2 - 7\n";
                    out += "        if " + v + " > 10 and " + f + " <= 2.5 then\n";
                    out += "            BenchTakeInt(" + v + ")\n";
                    out += "        elseif " + v + " == 3 then\n";
                    out += "            s = BenchGetString(\"name\", 2)\n";
                    out += "        else goto " + label + " end\n";
                    out += "        BenchTakeInt(1); BenchTakeInt(" + v + " - 1)\n";
                    out += "    ::" + label + "::\n";
                }
                lines += 9;
            }
            out += sheep ? "    }\n" : "end\n";
            ++lines;
            ++function;
        }
        // Comment lines up to the exact count; the last line closes the code section.
        for(; lines < kLines - 1; ++lines)
        {
            out += comment + " end\n";
        }
        out += sheep ? "}" : "-- }";
        return out;
    }

    const std::string& GeneratedScript()
    {
        static const std::string text = WriteScript(Language::Sheep);
        return text;
    }

    // A folder of its own for the Lua files, removed with the object.
    class ScratchFolder
    {
    public:
        ScratchFolder() : mPath(std::filesystem::temp_directory_path() / ("kelvane-sheep-compile-bench-" + std::to_string(getpid())))
        {
            std::error_code error;
            std::filesystem::create_directories(mPath, error);
        }
        ~ScratchFolder()
        {
            std::error_code error;
            std::filesystem::remove_all(mPath, error);
        }
        // The file's path; empty when it could not be written.
        std::string Write(const std::string& name, const std::string& text) const
        {
            const std::filesystem::path path = mPath / name;
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if(file == nullptr)
            {
                return std::string();
            }
            const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            return std::fclose(file) == 0 && written ? path.string() : std::string();
        }
    private:
        std::filesystem::path mPath;
    };

    int CountLines(const std::string& text)
    {
        int lines = 1;
        for(char c : text)
        {
            lines += c == '\n' ? 1 : 0;
        }
        return lines;
    }
}

// The same statements compiled by Lua 5.4: the Lua text of the script (WriteScript) is
// given to `lua5.4`, which reads it and times `load` on it with os.clock, inside Lua, so
// its start-up and the file read never count; it reports its best of kLoadsPerRun loads.
// One batch of engine compiles and one Lua run alternate; best of each. Both must compile
// without error, Lua's text must have the same number of lines and reach Lua whole.
static void BM_SheepCompile5000Lines(benchmark::State& state)
{
    constexpr int kLoadsPerRun = 5;
    const std::string& text = GeneratedScript();
    const std::string luaText = WriteScript(Language::Lua);
    const int lines = CountLines(text);
    if(CountLines(luaText) != lines)
    {
        state.SkipWithError("the Lua program has another number of lines");
        return;
    }
    ScratchFolder folder;
    const std::string luaPath = folder.Write("bench.lua", luaText);
    const std::string driverPath = folder.Write("load.lua",
        "local file = assert(io.open(arg[1], 'rb'))\n"
        "local text = file:read('a')\n"
        "file:close()\n"
        "local best = math.huge\n"
        "for i = 1, tonumber(arg[2]) do\n"
        "    local start = os.clock()\n"
        "    local chunk, message = load(text, '=bench', 't')\n"
        "    local seconds = os.clock() - start\n"
        "    if not chunk then io.stderr:write(message, '\\n') os.exit(1) end\n"
        "    if seconds < best then best = seconds end\n"
        "end\n"
        "io.write(string.format('%.9f %d', best, #text))\n");
    if(luaPath.empty() || driverPath.empty())
    {
        state.SkipWithError("could not write the Lua program");
        return;
    }
    const std::string command = "lua5.4 '" + driverPath + "' '" + luaPath + "' " + std::to_string(kLoadsPerRun);

    using Clock = std::chrono::steady_clock;
    double bestEngine = std::numeric_limits<double>::max();
    double bestReference = std::numeric_limits<double>::max();
    for(auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for(int i = 0; i < kLoadsPerRun; ++i)
        {
            SheepCompiler compiler;
            std::unique_ptr<SheepScript> script(compiler.CompileToAsset("BENCH", text));
            if(script == nullptr || script->GetCodeSize() == 0)
            {
                state.SkipWithError("the generated script did not compile");
                return;
            }
            benchmark::DoNotOptimize(script->GetCodeSize());
        }
        bestEngine = std::min(bestEngine, std::chrono::duration<double>(Clock::now() - start).count() / kLoadsPerRun);

        double luaSeconds = -1.0;
        unsigned long luaBytes = 0;
        if(std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r"))
        {
            const int fields = std::fscanf(pipe, "%lf %lu", &luaSeconds, &luaBytes);
            if(pclose(pipe) != 0 || fields != 2)
            {
                luaSeconds = -1.0;
            }
        }
        if(luaSeconds < 0.0 || luaBytes != luaText.size())
        {
            state.SkipWithError("Lua did not compile the same program (is lua5.4 installed?)");
            return;
        }
        bestReference = std::min(bestReference, luaSeconds);
    }
    ReportBesideReference(state, bestEngine, bestReference);
    state.counters["lines"] = lines;
    state.counters["lines/s"] = static_cast<double>(lines) / bestEngine;
    state.counters["bytes/s"] = static_cast<double>(text.size()) / bestEngine;
}
BENCHMARK(BM_SheepCompile5000Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

namespace
{
    // One function of `count` statements, each a chain whose clause values stay until the
    // assignment after it: "if (n$) { 1 } else { 2 } n$ = 1;".
    std::string ChainScript(int count)
    {
        std::string text = "symbols { int n$; }\ncode\n{\n    X$()\n    {\n";
        for(int i = 0; i < count; ++i)
        {
            text += "        if (n$) { 1 } else { 2 } n$ = 1;\n";
        }
        return text + "    }\n}\n";
    }

    // Seconds one compilation of the text takes; negative when it did not compile.
    double CompileSeconds(const std::string& text)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        SheepCompiler compiler;
        std::unique_ptr<SheepScript> script(compiler.CompileToAsset("BENCH", text));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return script != nullptr && script->GetCodeSize() > 0 ? seconds : -1.0;
    }

    // Seconds the compiler's own scanner takes to read the text's tokens: work that grows
    // with the text alone. Negative when the text does not scan to its end.
    double ScanSeconds(const std::string& text)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        std::istringstream stream(text);
        SheepScanner scanner(&stream);
        size_t tokens = 0;
        while(scanner.Scan().kind() != Sheep::Parser::symbol_kind::S_YYEOF)
        {
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return tokens > 0 ? seconds : -1.0;
    }

    // One function of `count` assignments, each of a string constant of its own.
    std::string StringsScript(int count)
    {
        std::string text = "symbols { string s$; }\ncode\n{\n    X$()\n    {\n";
        for(int i = 0; i < count; ++i)
        {
            text += "        s$ = \"text number " + std::to_string(i) + "\";\n";
        }
        return text + "    }\n}\n";
    }

    // Compiling the script of state.range(0) statements beside the scanner reading the same
    // text, per statement, best of the rounds; and how both grow from 1,000 statements to this
    // many, measured in the same rounds ("growth", "reference_growth": as many times as there
    // are more statements when the work is linear).
    void CompileBesideScan(benchmark::State& state, std::string (*write)(int))
    {
        constexpr int kBase = 1000;
        const int count = static_cast<int>(state.range(0));
        const std::string text = write(count);
        const std::string base = write(kBase);
        double compile = std::numeric_limits<double>::max();
        double scan = compile;
        double baseCompile = compile;
        double baseScan = compile;
        for(auto _ : state)
        {
            const double figures[] = { CompileSeconds(text), ScanSeconds(text), CompileSeconds(base), ScanSeconds(base) };
            if(*std::min_element(std::begin(figures), std::end(figures)) < 0.0)
            {
                state.SkipWithError("the script did not compile");
                return;
            }
            compile = std::min(compile, figures[0]);
            scan = std::min(scan, figures[1]);
            baseCompile = std::min(baseCompile, figures[2]);
            baseScan = std::min(baseScan, figures[3]);
        }
        ReportBesideReference(state, compile / count, scan / count);
        state.counters["statements"] = count;
        state.counters["growth"] = compile / baseCompile;
        state.counters["reference_growth"] = scan / baseScan;
    }
}

// If/else chains whose clause values wait for the statement after them.
static void BM_SheepCompileChains(benchmark::State& state)
{
    CompileBesideScan(state, ChainScript);
}
BENCHMARK(BM_SheepCompileChains)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A distinct string constant in every statement: looking each up must not cost more as
// the table grows.
static void BM_SheepCompileStringConstants(benchmark::State& state)
{
    CompileBesideScan(state, StringsScript);
}
BENCHMARK(BM_SheepCompileStringConstants)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(10);
