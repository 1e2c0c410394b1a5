#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <lzo/lzo1x.h>
#include <zlib.h>

#include "AssetManager.h"
#include "BarnFile.h"
#include "BarnWriter.h"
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

// The reader: one locked read of the stored bytes, then decompression.
static void BM_CreateAssetBuffer(benchmark::State& state, const char* name)
{
    BarnFile& barn = BigBarn();
    for(auto _ : state)
    {
        uint32_t size = 0;
        uint8_t* bytes = barn.CreateAssetBuffer(name, size);
        benchmark::DoNotOptimize(bytes);
        delete[] bytes;
    }
    state.SetBytesProcessed(state.iterations() * kEntryBytes);
}
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, stored, "STORED.DAT")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, zlib, "ZLIB.DAT")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, lzo, "LZO.DAT")->Unit(benchmark::kMicrosecond);

// Baselines on the same bytes: a plain file read for stored data, and the libraries
// decompressing from memory into a fresh buffer of the same size.
static void BM_Direct_stored(benchmark::State& state)
{
    const std::string path = Folder().Barn("big.brn");
    std::ifstream file(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t at = all.find(EntryBytes().substr(0, 64));
    for(auto _ : state)
    {
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(at));
        std::unique_ptr<char[]> bytes(new char[kEntryBytes + 1]);
        in.read(bytes.get(), kEntryBytes);
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(state.iterations() * kEntryBytes);
}
BENCHMARK(BM_Direct_stored)->Unit(benchmark::kMicrosecond);

static void BM_Direct_zlib(benchmark::State& state)
{
    const std::string stream = BarnWriter::Compress(EntryBytes(), 1);
    for(auto _ : state)
    {
        std::unique_ptr<uint8_t[]> out(new uint8_t[kEntryBytes + 1]);
        uLongf length = kEntryBytes;
        const int code = uncompress(out.get(), &length, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(state.iterations() * kEntryBytes);
}
BENCHMARK(BM_Direct_zlib)->Unit(benchmark::kMicrosecond);

static void BM_Direct_lzo(benchmark::State& state)
{
    const std::string stream = BarnWriter::Compress(EntryBytes(), 2);
    for(auto _ : state)
    {
        std::unique_ptr<uint8_t[]> out(new uint8_t[kEntryBytes + 1]);
        lzo_uint length = kEntryBytes;
        const int code = lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(),
                                               out.get(), &length, nullptr);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(state.iterations() * kEntryBytes);
}
BENCHMARK(BM_Direct_lzo)->Unit(benchmark::kMicrosecond);

// A cached asset: a hash lookup under a short lock.
static void BM_LoadAssetCacheHit(benchmark::State& state)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder().path);
    gAssetManager.Init();
    gAssetManager.LoadBarn("big.brn", 1);
    TextAsset* first = gAssetManager.LoadText("SMALL.TXT", AssetScope::Global);
    for(auto _ : state)
    {
        TextAsset* text = gAssetManager.LoadText("small.txt", AssetScope::Global);
        benchmark::DoNotOptimize(text);
    }
    if(first == nullptr)
    {
        state.SkipWithError("SMALL.TXT did not load");
    }
    gAssetManager.Shutdown();
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_LoadAssetCacheHit);
