#include <benchmark/benchmark.h>

#include <string>

#include "IniParser.h"

namespace
{
// About 1 MB of text in the shapes the data files use: headers with conditions,
// several pairs per line, braced vectors, remarks and block comments.
const std::string& GeneratedText()
{
    static const std::string text = []
    {
        std::string out;
        out.reserve(1100000);
        int section = 0;
        while(out.size() < 1000000)
        {
            out += "[Section" + std::to_string(section) + "=IsCurrentTime(\"110A\")]\r\n";
            out += "// remark about section " + std::to_string(section) + "\r\n";
            for(int line = 0; line < 20; ++line)
            {
                out += "Name = Object" + std::to_string(line) + ", Verb = LOOK, Pos = {" +
                       std::to_string(line) + ".5, 2.25, -" + std::to_string(section) + "}, Heading = 90\r\n";
            }
            if(section % 4 == 0)
            {
                out += "/* disabled\r\nOld = 1\r\n*/\r\n";
            }
            out += "\r\n";
            ++section;
        }
        return out;
    }();
    return text;
}

void BM_IniParseAll(benchmark::State& state)
{
    const std::string& text = GeneratedText();
    const bool multiplePairs = state.range(0) != 0;
    std::size_t sections = 0;
    for(auto _ : state)
    {
        IniParser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
        parser.mMultipleKeyValuePairsPerLine = multiplePairs;
        parser.ParseAll();
        sections = parser.mSections.size();
        benchmark::DoNotOptimize(parser.mSections.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["sections"] = static_cast<double>(sections);
}
BENCHMARK(BM_IniParseAll)->Arg(1)->Arg(0)->ArgName("multiplePairs")->Unit(benchmark::kMillisecond);

void BM_IniReadLines(benchmark::State& state)
{
    const std::string& text = GeneratedText();
    std::size_t pairs = 0;
    for(auto _ : state)
    {
        IniParser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
        pairs = 0;
        while(parser.ReadLine())
        {
            while(parser.ReadKeyValuePair())
            {
                ++pairs;
            }
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_IniReadLines)->Unit(benchmark::kMillisecond);
}
