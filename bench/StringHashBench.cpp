#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "StringUtil.h"

// Hashing cost of the case-insensitive hash used by every name lookup
// (assets, streams, flags, localized texts). Names are built before timing,
// so the loop itself allocates nothing.

namespace
{
    std::vector<std::string> MakeNames(std::size_t minLength, std::size_t maxLength, std::size_t count)
    {
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.";
        std::mt19937 rng(1234);
        std::uniform_int_distribution<std::size_t> length(minLength, maxLength);
        std::uniform_int_distribution<std::size_t> letter(0, sizeof(alphabet) - 2);
        std::vector<std::string> names;
        names.reserve(count);
        for(std::size_t i = 0; i < count; ++i)
        {
            std::string name(length(rng), ' ');
            for(char& c : name) { c = alphabet[letter(rng)]; }
            names.push_back(std::move(name));
        }
        return names;
    }

    void HashNames(benchmark::State& state, std::size_t minLength, std::size_t maxLength)
    {
        const std::vector<std::string> names = MakeNames(minLength, maxLength, 1024);
        const StringUtil::CaseInsensitiveHash hash;
        std::size_t index = 0;
        for(auto _ : state)
        {
            benchmark::DoNotOptimize(hash(names[index]));
            index = (index + 1) & 1023;
        }
        state.SetItemsProcessed(state.iterations());
    }
}

static void BM_CaseInsensitiveHash(benchmark::State& state)
{
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    HashNames(state, length, length);
}
BENCHMARK(BM_CaseInsensitiveHash)->Arg(8)->Arg(16)->Arg(24)->Arg(32);

static void BM_CaseInsensitiveHashMixed8To32(benchmark::State& state)
{
    HashNames(state, 8, 32);
}
BENCHMARK(BM_CaseInsensitiveHashMixed8To32);
