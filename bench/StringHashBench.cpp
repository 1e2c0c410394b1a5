#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "BenchPair.h"
#include "StringUtil.h"

// Hashing cost of the case-insensitive hash used by every name lookup
// (assets, streams, flags, localized texts), beside the textbook form of the same hash
// (Bernstein's djb2, xor variant, over a C string with a-z folded to A-Z) on the same
// names, timed alternately. Both must give the same hash for
// every name. Names are built before timing, so the loop itself allocates nothing.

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

    // hash = hash * 33 ^ c from 5381, over the upper-cased bytes.
    uint64_t Djb2UpperCase(const char* text)
    {
        uint64_t hash = 5381;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        while(int c = *p++)
        {
            // Names are ASCII; std::toupper's call per byte would double the cost.
            if(c >= 'a' && c <= 'z')
            {
                c -= 'a' - 'A';
            }
            hash = ((hash << 5) + hash) ^ static_cast<uint64_t>(c);
        }
        return hash;
    }

    void HashNames(benchmark::State& state, std::size_t minLength, std::size_t maxLength)
    {
        const std::vector<std::string> names = MakeNames(minLength, maxLength, 1024);
        const StringUtil::CaseInsensitiveHash hash;
        for(const std::string& name : names)
        {
            if(hash(name) != Djb2UpperCase(name.c_str()))
            {
                state.SkipWithError("the engine's hash differs from the textbook djb2");
                return;
            }
        }
        std::size_t index = 0;
        std::size_t referenceIndex = 0;
        RunBesideReference(
            state, 1024,
            [&] {
                benchmark::DoNotOptimize(hash(names[index]));
                index = (index + 1) & 1023;
            },
            [&] {
                benchmark::DoNotOptimize(Djb2UpperCase(names[referenceIndex].c_str()));
                referenceIndex = (referenceIndex + 1) & 1023;
            });
        if(index != referenceIndex)
        {
            state.SkipWithError("the engine and the reference hashed different names");
        }
    }
}

// Units are hashes of one name.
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
