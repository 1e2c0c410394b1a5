#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <unistd.h>

#include <lzo/lzo1x.h>
#include <zlib.h>

#include "AssetManager.h"
#include "BarnFile.h"
#include "BenchPair.h"
#include "BarnWriter.h"
#include "StringUtil.h"
#include "TextAsset.h"

namespace
{
    const std::size_t kEntryBytes = 1 << 20;

    // Text-like bytes that compress about as well as game data tables do.
    const std::string& EntryBytes()
    {
        static const std::string bytes = [] {
            std::string out(kEntryBytes, '\0');
            uint32_t value = 12345;
            for(std::size_t i = 0; i < out.size(); ++i)
            {
                value = value * 1103515245u + 12345u;
                out[i] = "etaoin shrdlu,.=\n0123456789ETAOIN"[(value >> 16) % 34];
            }
            return out;
        }();
        return bytes;
    }

    // A folder under /tmp holding the benchmark archives, removed at exit.
    struct BenchFolder
    {
        std::filesystem::path path;
        BenchFolder()
        {
            char templ[] = "/tmp/assetbench-XXXXXX";
            path = mkdtemp(templ);
            std::filesystem::create_directories(path / "Data");

            BarnWriter many;
            for(int i = 0; i < 10000; ++i)
            {
                many.Add("ENTRY_" + std::to_string(i) + ".TXT", "x", static_cast<uint8_t>(i % 3));
            }
            many.WriteTo((path / "Data" / "many.brn").string());

            BarnWriter big;
            big.Add("STORED.DAT", EntryBytes(), 0);
            big.Add("ZLIB.DAT", EntryBytes(), 1);
            big.Add("LZO.DAT", EntryBytes(), 2);
            big.Add("SMALL.TXT", "cached text", 0);
            big.WriteTo((path / "Data" / "big.brn").string());
        }
        ~BenchFolder()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
        std::string Barn(const char* name) const { return (path / "Data" / name).string(); }
    };

    const BenchFolder& Folder()
    {
        static BenchFolder folder;
        return folder;
    }

    BarnFile& BigBarn()
    {
        static BarnFile barn(Folder().Barn("big.brn"), 1);
        return barn;
    }
}

static void BM_DirectoryLoad10k(benchmark::State& state)
{
    const std::string path = Folder().Barn("many.brn");
    for(auto _ : state)
    {
        BarnFile barn(path, 1);
        benchmark::DoNotOptimize(barn.GetAssetCount());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DirectoryLoad10k)->Unit(benchmark::kMillisecond);

// One entry read through the archive, beside the same bytes handled straight from
// memory: a copy for stored bytes, and the libraries decompressing the stream into a
// fresh buffer of the same size.
static void BM_CreateAssetBuffer(benchmark::State& state, const char* name, int compression)
{
    BarnFile& barn = BigBarn();
    const std::string stream = compression == 0 ? EntryBytes() : BarnWriter::Compress(EntryBytes(), compression);
    bool intact = true;
    auto engine = [&]() {
        uint32_t size = 0;
        uint8_t* bytes = barn.CreateAssetBuffer(name, size);
        intact = intact && bytes != nullptr && size == kEntryBytes;
        benchmark::DoNotOptimize(bytes);
        delete[] bytes;
    };
    auto reference = [&]() {
        std::unique_ptr<uint8_t[]> out(new uint8_t[kEntryBytes + 1]);
        if(compression == 0)
        {
            std::memcpy(out.get(), stream.data(), kEntryBytes);
        }
        else if(compression == 1)
        {
            uLongf length = kEntryBytes;
            uncompress(out.get(), &length, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
        }
        else
        {
            lzo_uint length = kEntryBytes;
            lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(), out.get(),
                                  &length, nullptr);
        }
        benchmark::DoNotOptimize(out.get());
    };
    RunBesideReference(state, 4, engine, reference);
    if(!intact)
    {
        state.SkipWithError("the entry did not decode");
    }
    state.SetBytesProcessed(state.iterations() * kEntryBytes * 2);
}
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, stored, "STORED.DAT", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, zlib, "ZLIB.DAT", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, lzo, "LZO.DAT", 2)->Unit(benchmark::kMicrosecond);

// A cached asset through the asset manager (name, lock, cache), beside one probe of a
// case-insensitive hash map holding the same asset.
static void BM_LoadAssetCacheHit(benchmark::State& state)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder().path);
    gAssetManager.Init();
    gAssetManager.LoadBarn("big.brn", 1);
    TextAsset* first = gAssetManager.LoadText("SMALL.TXT", AssetScope::Global);
    std::unordered_map<std::string, TextAsset*, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> map;
    map["SMALL.TXT"] = first;
    const std::string name = "small.txt";
    bool same = true;
    auto engine = [&]() {
        TextAsset* text = gAssetManager.LoadText(name, AssetScope::Global);
        same = same && text == first;
        benchmark::DoNotOptimize(text);
    };
    auto reference = [&]() {
        auto it = map.find(name);
        benchmark::DoNotOptimize(it->second);
    };
    RunBesideReference(state, 1000, engine, reference);
    if(first == nullptr || !same)
    {
        state.SkipWithError("SMALL.TXT did not load from the cache");
    }
    gAssetManager.Shutdown();
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_LoadAssetCacheHit);
