#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchPair.h"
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

// The reference: the same bytes split plainly into lines, then into key = value pairs
// at commas, with the blanks around each part trimmed; header and comment lines
// are kept whole. Every part is copied into a string, as a parser's results are.
std::size_t PlainSplit(const std::string& text, std::vector<std::pair<std::string, std::string>>& pairs)
{
    pairs.clear();
    auto trim = [](std::string_view part) {
        while(!part.empty() && (part.front() == ' ' || part.front() == '\t')) { part.remove_prefix(1); }
        while(!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r')) { part.remove_suffix(1); }
        return part;
    };
    std::string_view rest(text);
    while(!rest.empty())
    {
        const std::size_t end = rest.find('\n');
        std::string_view line = trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if(line.empty()) { continue; }
        if(line.front() == '[' || line.front() == '/' || line.front() == '*')
        {
            pairs.emplace_back(std::string(line), std::string());
            continue;
        }
        // Commas inside braces belong to the value.
        int depth = 0;
        std::size_t start = 0;
        for(std::size_t i = 0; i <= line.size(); ++i)
        {
            const char c = i < line.size() ? line[i] : ',';
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            if(c != ',' || depth > 0) { continue; }
            const std::string_view part = line.substr(start, i - start);
            const std::size_t equals = part.find('=');
            pairs.emplace_back(std::string(trim(part.substr(0, equals))),
                               equals == std::string_view::npos ? std::string() : std::string(trim(part.substr(equals + 1))));
            start = i + 1;
        }
    }
    return pairs.size();
}

// The parser on the whole text beside the plain split of the same bytes.
void BM_IniParse_vs_PlainSplit(benchmark::State& state)
{
    const std::string& text = GeneratedText();
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(200000);
    std::size_t sections = 0;
    RunBesideReference(state, 1,
        [&]() {
            IniParser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
            parser.mMultipleKeyValuePairsPerLine = true;
            parser.ParseAll();
            sections = parser.mSections.size();
            benchmark::DoNotOptimize(parser.mSections.data());
        },
        [&]() {
            benchmark::DoNotOptimize(PlainSplit(text, pairs));
        });
    state.counters["sections"] = static_cast<double>(sections);
    state.counters["pairs"] = static_cast<double>(pairs.size());
}
BENCHMARK(BM_IniParse_vs_PlainSplit)->Unit(benchmark::kMillisecond);
}
