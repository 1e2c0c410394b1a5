#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ReportManager.h"
#include "SheepCompiler.h"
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

    // A script of kLines lines in the shapes the game's scripts use: declarations,
    // functions with assignments, arithmetic, calls, if chains, waits, labels and comments.
    const std::string& GeneratedScript()
    {
        static const std::string text = []
        {
            std::string out = "symbols\n{\n";
            int lines = 2;
            for(int i = 0; i < 100; ++i, ++lines)
            {
                out += "    int v" + std::to_string(i) + "$ = " + std::to_string(i) + ";\n";
            }
            out += "    float f$ = 1.5;\n    string s$ = \"text\";\n}\ncode\n{\n";
            lines += 5;
            int function = 0;
            while(lines < kLines - 12)
            {
                out += "    Function" + std::to_string(function) + "$()\n    {\n";
                lines += 2;
                for(int block = 0; block < 5 && lines < kLines - 12; ++block)
                {
                    std::string v = "v" + std::to_string((function + block) % 100) + "$";
                    out += "        // block " + std::to_string(block) + "\n";
                    out += "        " + v + " = " + v + " * 3 + f$ / 2 - 7;\n";
                    out += "        if (" + v + " > 10 && f$ <= 2.5) {\n";
                    out += "            BenchTakeInt(" + v + ");\n";
                    out += "        } else if (" + v + " == 3) {\n";
                    out += "            s$ = BenchGetString(\"name\", 2);\n";
                    out += "        } else { goto done" + std::to_string(function) + "_" + std::to_string(block) + "$; }\n";
                    out += "        wait { BenchTakeInt(1); BenchTakeInt(" + v + " - 1); }\n";
                    out += "    done" + std::to_string(function) + "_" + std::to_string(block) + "$:\n";
                    lines += 9;
                }
                out += "    }\n";
                ++lines;
                ++function;
            }
            // Comment lines up to the exact count; the last line closes the code section.
            for(; lines < kLines - 1; ++lines)
            {
                out += "// end\n";
            }
            out += "}";
            return out;
        }();
        return text;
    }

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

static void BM_SheepCompile5000Lines(benchmark::State& state)
{
    const std::string& text = GeneratedScript();
    const int lines = CountLines(text);
    for(auto _ : state)
    {
        SheepCompiler compiler;
        std::unique_ptr<SheepScript> script(compiler.CompileToAsset("BENCH", text));
        if(script == nullptr)
        {
            state.SkipWithError("the generated script did not compile");
            break;
        }
        benchmark::DoNotOptimize(script->GetCodeSize());
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["lines"] = lines;
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_SheepCompile5000Lines)->Unit(benchmark::kMillisecond);
