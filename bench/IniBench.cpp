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

// A line as the parser sees it: cut at "//", trailing carriage returns and zero bytes
// dropped, then spaces and then tabs trimmed from both ends.
std::string_view PrepareLine(std::string_view line)
{
    line = line.substr(0, line.find("//"));
    while(!line.empty() && (line.back() == '\r' || line.back() == '\0')) { line.remove_suffix(1); }
    for(const char blank : { ' ', '\t' })
    {
        while(!line.empty() && line.front() == blank) { line.remove_prefix(1); }
        while(!line.empty() && line.back() == blank) { line.remove_suffix(1); }
    }
    return line;
}

std::string_view TrimBlanks(std::string_view part)
{
    while(!part.empty() && (part.front() == ' ' || part.front() == '\t')) { part.remove_prefix(1); }
    while(!part.empty() && (part.back() == ' ' || part.back() == '\t')) { part.remove_suffix(1); }
    return part;
}

// The next pair of a line: up to a comma outside braces when several pairs share a line.
std::string_view NextPair(std::string_view& rest, bool multiplePairs)
{
    int depth = 0;
    for(std::size_t i = 0; multiplePairs && i < rest.size(); ++i)
    {
        depth += rest[i] == '{' ? 1 : rest[i] == '}' ? -1 : 0;
        if(rest[i] == ',' && depth == 0)
        {
            const std::string_view pair = rest.substr(0, i);
            rest.remove_prefix(i + 1);
            return pair;
        }
    }
    const std::string_view pair = rest;
    rest = std::string_view();
    return pair;
}

struct PlainSection
{
    std::string name;
    std::string condition;
    std::vector<std::vector<std::pair<std::string, std::string>>> lines;
};

// The sections of the text split in one pass over a string_view: a header line starts a
// section (or renames one that has no lines yet), block comments are skipped, every other
// line becomes its pairs, a key without '=' standing for its own value.
void PlainSplitSections(const std::string& text, bool multiplePairs, std::vector<PlainSection>& sections)
{
    sections.clear();
    PlainSection section;
    bool inComment = false;
    std::string_view rest(text);
    while(!rest.empty())
    {
        const std::size_t end = rest.find('\n');
        const std::string_view line = PrepareLine(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if(line.empty()) { continue; }
        if(line.starts_with("/*"))
        {
            inComment = true;
            continue;
        }
        if(inComment)
        {
            inComment = line.find("*/") == std::string_view::npos;
            continue;
        }
        if(line.size() >= 3 && line.front() == '[')
        {
            if(!section.lines.empty())
            {
                sections.push_back(std::move(section));
                section = PlainSection();
            }
            std::string_view name = line.substr(1, line.find(']', 1) - 1);
            const std::size_t equals = name.find('=');
            section.condition = equals == std::string_view::npos ? std::string() : std::string(name.substr(equals + 1));
            section.name = name.substr(0, equals);
            continue;
        }
        auto& pairs = section.lines.emplace_back();
        std::string_view remaining = line;
        while(!remaining.empty())
        {
            const std::string_view pair = NextPair(remaining, multiplePairs);
            const std::size_t equals = pair.find('=');
            const std::string_view key = TrimBlanks(pair.substr(0, equals));
            pairs.emplace_back(key, equals == std::string_view::npos ? key : TrimBlanks(pair.substr(equals + 1)));
        }
    }
    if(!section.name.empty() || !section.condition.empty() || !section.lines.empty())
    {
        sections.push_back(std::move(section));
    }
}

bool SameSections(const std::vector<IniSection>& parsed, const std::vector<PlainSection>& plain)
{
    if(parsed.size() != plain.size())
    {
        return false;
    }
    for(std::size_t s = 0; s < plain.size(); ++s)
    {
        const IniSection& a = parsed[s];
        const PlainSection& b = plain[s];
        if(a.name != b.name || a.condition != b.condition || a.lines.size() != b.lines.size())
        {
            return false;
        }
        for(std::size_t l = 0; l < b.lines.size(); ++l)
        {
            if(a.lines[l].entries.size() != b.lines[l].size())
            {
                return false;
            }
            for(std::size_t e = 0; e < b.lines[l].size(); ++e)
            {
                if(a.lines[l].entries[e].key != b.lines[l][e].first || a.lines[l].entries[e].value != b.lines[l][e].second)
                {
                    return false;
                }
            }
        }
    }
    return true;
}

// Parsing the whole text into sections, beside the one-pass plain split of the same bytes
// into the same sections, lines and pairs (with several pairs per line, or one).
void BM_IniParseAll(benchmark::State& state)
{
    const std::string& text = GeneratedText();
    const bool multiplePairs = state.range(0) != 0;
    std::vector<PlainSection> plain;
    {
        IniParser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
        parser.mMultipleKeyValuePairsPerLine = multiplePairs;
        parser.ParseAll();
        PlainSplitSections(text, multiplePairs, plain);
        if(plain.empty() || !SameSections(parser.mSections, plain))
        {
            state.SkipWithError("the parser and the plain split disagree");
            return;
        }
    }
    std::size_t sections = 0;
    RunBesideReference(
        state, 1,
        [&] {
            IniParser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
            parser.mMultipleKeyValuePairsPerLine = multiplePairs;
            parser.ParseAll();
            sections = parser.mSections.size();
            benchmark::DoNotOptimize(parser.mSections.data());
        },
        [&] {
            std::vector<PlainSection> fresh;
            PlainSplitSections(text, multiplePairs, fresh);
            benchmark::DoNotOptimize(fresh.data());
            plain = std::move(fresh);
        });
    if(sections != plain.size())
    {
        state.SkipWithError("the parser and the plain split disagree");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()) * 2);
    state.counters["sections"] = static_cast<double>(sections);
}
BENCHMARK(BM_IniParseAll)->Arg(1)->Arg(0)->ArgName("multiplePairs")->Unit(benchmark::kMillisecond);

// Line by line as ReadLine and ReadKeyValuePair go: empty lines and bracketed header
// lines skipped, block comments read as pairs like any line, every pair cut at "//",
// rid of tabs and trimmed of spaces; a key without '=' keeps the previous value. Each
// pair is handed to visit(key, value).
template<typename Visit>
void PlainReadLines(const std::string& text, std::string& key, std::string& value, Visit&& visit)
{
    auto trimSpaces = [](std::string_view part) {
        while(!part.empty() && part.front() == ' ') { part.remove_prefix(1); }
        while(!part.empty() && part.back() == ' ') { part.remove_suffix(1); }
        return part;
    };
    std::string pair;
    std::string_view rest(text);
    while(!rest.empty())
    {
        const std::size_t end = rest.find('\n');
        const std::string_view line = PrepareLine(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if(line.empty() || (line.size() >= 3 && line.front() == '[' && line.back() == ']')) { continue; }
        std::string_view remaining = line;
        while(!remaining.empty())
        {
            const std::string_view raw = NextPair(remaining, true);
            pair.clear();
            for(const char c : raw.substr(0, raw.find("//")))
            {
                if(c != '\t') { pair += c; }
            }
            const std::string_view trimmed = trimSpaces(pair);
            const std::size_t equals = trimmed.find('=');
            key = trimSpaces(trimmed.substr(0, equals));
            if(equals != std::string_view::npos)
            {
                value = trimSpaces(trimmed.substr(equals + 1));
            }
            visit(key, value);
        }
    }
}

// Reading the text pair by pair, beside the plain line split handing out the same pairs
// one at a time in the same order.
void BM_IniReadLines(benchmark::State& state)
{
    const std::string& text = GeneratedText();
    {
        std::vector<std::pair<std::string, std::string>> parsed;
        IniParser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
        while(parser.ReadLine())
        {
            while(parser.ReadKeyValuePair())
            {
                parsed.emplace_back(parser.mCurrentKeyValue.key, parser.mCurrentKeyValue.value);
            }
        }
        std::vector<std::pair<std::string, std::string>> plain;
        std::string key;
        std::string value;
        PlainReadLines(text, key, value, [&](const std::string& k, const std::string& v) { plain.emplace_back(k, v); });
        if(parsed.empty() || parsed != plain)
        {
            state.SkipWithError("the parser and the plain split disagree on the pairs");
            return;
        }
    }
    std::size_t pairs = 0;
    std::size_t referencePairs = 0;
    std::string key;
    std::string value;
    RunBesideReference(
        state, 1,
        [&] {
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
        },
        [&] {
            referencePairs = 0;
            PlainReadLines(text, key, value, [&](const std::string& k, const std::string&) {
                benchmark::DoNotOptimize(k.data());
                ++referencePairs;
            });
            benchmark::DoNotOptimize(referencePairs);
        });
    if(pairs != referencePairs)
    {
        state.SkipWithError("the parser and the plain split disagree on the pairs");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()) * 2);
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
