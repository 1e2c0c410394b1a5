/*
 * Measures three stages of getting an asset: opening an archive's directory, extracting one entry,
 * and finding an asset that is already loaded. Each stage runs beside a plain equivalent through
 * RunBesideReference, and a failed check on the results marks the benchmark as an error. The
 * archives are written once, when Folder is first called, and each benchmark that needs them does
 * so before its timed part. The extraction cases also share one open archive from BigBarn.
 */
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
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
        // Built on the first call and shared afterwards, so the archive writer and the references
        // work on identical bytes.
        static const std::string bytes = [] {
            std::string out(kEntryBytes, '\0');
            uint32_t value = 12345;
            for(std::size_t i = 0; i < out.size(); ++i)
            {
                // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same in every run.
                // The next line uses the upper half because the low bits of such a generator
                // repeat after short cycles.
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
            // mkdtemp writes the generated name over the X characters, so this has to be a
            // writable array and not a pointer to a literal.
            char templ[] = "/tmp/assetbench-XXXXXX";
            path = mkdtemp(templ);
            std::filesystem::create_directories(path / "Data");

            BarnWriter many;
            for(int i = 0; i < 10000; ++i)
            {
                // One byte of content each, since only the directory is measured. The compression
                // types cycle: entry 0 gets 0, entry 1 gets 1, entry 2 gets 2, entry 3 gets 0
                // again.
                many.Add("ENTRY_" + std::to_string(i) + ".TXT", "x", static_cast<uint8_t>(i % 3));
            }
            many.WriteTo((path / "Data" / "many.brn").string());

            BarnWriter big;
            // The same megabyte stored three ways, so the extraction cases differ only in
            // compression.
            big.Add("STORED.DAT", EntryBytes(), 0);
            big.Add("ZLIB.DAT", EntryBytes(), 1);
            big.Add("LZO.DAT", EntryBytes(), 2);
            big.Add("SMALL.TXT", "cached text", 0);
            big.WriteTo((path / "Data" / "big.brn").string());
        }
        ~BenchFolder()
        {
            // The overload with an error code does not report a failed removal by throwing, which
            // would end the program if it escaped a destructor.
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
        // The folder is created while this object is being constructed, so it is finished first.
        // Static objects are destroyed in reverse order, and the archive object is therefore gone
        // before its folder is removed.
        static BarnFile barn(Folder().Barn("big.brn"), 1);
        return barn;
    }
}

namespace
{
    struct PlainEntry
    {
        std::string name;
        uint32_t offset = 0;
        uint32_t size = 0;
        uint32_t compression = 0;
    };

    // Reads a little-endian number on any host: 10 27 00 00 in hex gives 0x2710 = 10000. The top
    // byte is made unsigned before the shift, because a value of 0x80 or more would not fit a
    // signed int.
    uint32_t U32(const unsigned char* bytes)
    {
        return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    }

    // The archive's directory read with stdio: header, directory table, each directory's
    // header and entries, into a map keyed by the upper-cased name (lookups ignore case).
    // False for a file that is not whole.
    bool ReadDirectoryPlain(const std::string& path, std::unordered_map<std::string, PlainEntry>& entries)
    {
        // Old results go first, so a file that cannot be opened leaves an empty map. A file that
        // breaks off later returns false with the entries read so far.
        entries.clear();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if(file == nullptr)
        {
            return false;
        }
        bool whole = false;
        unsigned char header[24];
        // The conditions run in order, so the table's offset at byte 20 is used only once all 24
        // header bytes are read and the signature matches.
        if(std::fread(header, 1, 24, file) == 24 && std::memcmp(header, "RQ3!", 4) == 0 &&
           std::fseek(file, U32(header + 20), SEEK_SET) == 0)
        {
            unsigned char count[4];
            whole = std::fread(count, 1, 4, file) == 4;
            std::vector<std::pair<uint32_t, uint32_t>> directories;
            for(uint32_t i = 0; whole && i < U32(count); ++i)
            {
                unsigned char record[28];
                whole = std::fread(record, 1, 28, file) == 28;
                // Records with another tag are skipped, but their 28 bytes have been read, so the
                // file stands at the next record.
                if(whole && U32(record) == 0x44446972)
                {
                    directories.emplace_back(U32(record + 20), U32(record + 24));
                }
            }
            // The offsets are collected first because the seeks here would lose the position in
            // the directory table.
            for(const auto& [headerOffset, entryOffset] : directories)
            {
                unsigned char directory[84];
                whole = whole && std::fseek(file, headerOffset, SEEK_SET) == 0 && std::fread(directory, 1, 84, file) == 84 &&
                        std::fseek(file, entryOffset, SEEK_SET) == 0;
                // The number of entries is at byte 80 of the directory's header.
                for(uint32_t j = 0; whole && j < U32(directory + 80); ++j)
                {
                    // Of the fixed part, the size is taken from byte 0, the offset from byte 4,
                    // the compression from byte 13 and the name length from byte 14. The name
                    // follows directly.
                    unsigned char fixed[15];
                    char name[257];
                    // One byte more than the name is requested to step over the byte behind it,
                    // but its absence at the end of the file is accepted. The longest name needs
                    // 255 + 1 bytes, which fits the buffer.
                    whole = std::fread(fixed, 1, 15, file) == 15 && std::fread(name, 1, fixed[14] + 1u, file) >= fixed[14];
                    if(!whole)
                    {
                        break;
                    }
                    PlainEntry entry;
                    // The name ends at its stated length or at the first zero byte, whichever
                    // comes first.
                    entry.name.assign(name, strnlen(name, fixed[14]));
                    entry.size = U32(fixed);
                    entry.offset = U32(fixed + 4);
                    // Type 3 is recorded as 0, so that the comparison with the engine's entries
                    // treats both as the same.
                    entry.compression = fixed[13] == 3 ? 0 : fixed[13];
                    std::string key = entry.name;
                    for(char& c : key)
                    {
                        // toupper is undefined for negative values, hence the cast to unsigned
                        // char.
                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    }
                    // If two names differ only in case, the later entry replaces the earlier one.
                    entries[std::move(key)] = std::move(entry);
                }
            }
        }
        std::fclose(file);
        return whole;
    }
}

// Opening an archive of 10,000 entries, beside its directory read with plain stdio into
// a std::unordered_map; both must list the same names with the same offsets, sizes and
// compression. Items are entries.
static void BM_DirectoryLoad10k(benchmark::State& state)
{
    const std::string path = Folder().Barn("many.brn");
    {
        // An untimed comparison of both directories, in its own scope so that this archive object
        // is gone before timing starts.
        BarnFile barn(path, 1);
        std::unordered_map<std::string, PlainEntry> entries;
        bool same = ReadDirectoryPlain(path, entries) && barn.GetError().empty() && barn.GetAssetCount() == entries.size() &&
                    entries.size() == 10000;
        for(const auto& [key, entry] : entries)
        {
            // After the first mismatch the pointer stays null, so same remains false for the rest
            // of the loop.
            const BarnAsset* asset = same ? barn.GetAsset(entry.name) : nullptr;
            same = asset != nullptr && asset->name == entry.name && asset->offset == entry.offset &&
                   asset->size == entry.size && asset->compressionType == entry.compression;
        }
        if(!same)
        {
            state.SkipWithError("the two directories differ");
            return;
        }
    }
    std::unordered_map<std::string, PlainEntry> entries;
    std::size_t engineCount = 0;
    RunBesideReference(
        state, 1,
        [&] {
            BarnFile barn(path, 1);
            engineCount = barn.GetAssetCount();
            benchmark::DoNotOptimize(engineCount);
        },
        [&] {
            // A new map for each run makes the reference pay for its allocations, as the engine
            // does with a new BarnFile.
            std::unordered_map<std::string, PlainEntry> fresh;
            ReadDirectoryPlain(path, fresh);
            benchmark::DoNotOptimize(fresh.size());
            entries = std::move(fresh);
        });
    if(engineCount != 10000 || entries.size() != 10000)
    {
        state.SkipWithError("an archive did not list its 10,000 entries");
        return;
    }
    state.SetItemsProcessed(state.iterations() * 10000 * 2);
}
BENCHMARK(BM_DirectoryLoad10k)->Unit(benchmark::kMillisecond);

// One entry read through the archive, beside the same bytes handled straight from
// memory: a copy for stored bytes, and the libraries decompressing the stream into a
// fresh buffer of the same size.
static void BM_CreateAssetBuffer(benchmark::State& state, const char* name, int compression)
{
    BarnFile& barn = BigBarn();
    // Compressed once, outside the timed code, so the reference measures decompression only.
    const std::string stream = compression == 0 ? EntryBytes() : BarnWriter::Compress(EntryBytes(), compression);
    bool intact = true;
    auto engine = [&]() {
        uint32_t size = 0;
        uint8_t* bytes = barn.CreateAssetBuffer(name, size);
        // A single null result or wrong size fails the whole run.
        intact = intact && bytes != nullptr && size == kEntryBytes;
        benchmark::DoNotOptimize(bytes);
        // The caller owns the returned array and has to free it with delete[].
        delete[] bytes;
    };
    auto reference = [&]() {
        // Plain new leaves the bytes uninitialised, so no time goes into zeroing memory that is
        // overwritten at once.
        std::unique_ptr<uint8_t[]> out(new uint8_t[kEntryBytes + 1]);
        if(compression == 0)
        {
            std::memcpy(out.get(), stream.data(), kEntryBytes);
        }
        else if(compression == 1)
        {
            // Holds the buffer's capacity on entry and the decompressed size on return, so it is
            // set again for each call.
            uLongf length = kEntryBytes;
            uncompress(out.get(), &length, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
        }
        else
        {
            lzo_uint length = kEntryBytes;
            // This variant checks the output limit given in length. The last argument is work
            // memory, which LZO1X decompression does not use.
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
// In these three lines the entry name and the compression number must agree with what BenchFolder
// wrote, or the reference would do different work from the engine.
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, stored, "STORED.DAT", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, zlib, "ZLIB.DAT", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreateAssetBuffer, lzo, "LZO.DAT", 2)->Unit(benchmark::kMicrosecond);

// A cached asset through the asset manager (name, lock, cache), beside one probe of a
// case-insensitive hash map holding the same asset.
static void BM_LoadAssetCacheHit(benchmark::State& state)
{
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end for the other benchmarks.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder().path);
    gAssetManager.Init();
    gAssetManager.LoadBarn("big.brn", 1);
    // This first load is not timed; it brings the asset into the cache that the timed calls then
    // hit.
    TextAsset* first = gAssetManager.LoadText("SMALL.TXT", AssetScope::Global);
    std::unordered_map<std::string, TextAsset*, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> map;
    map["SMALL.TXT"] = first;
    // Lower case on purpose: the asset was loaded in upper case, so both lookups have to ignore
    // case to find it.
    const std::string name = "small.txt";
    bool same = true;
    auto engine = [&]() {
        TextAsset* text = gAssetManager.LoadText(name, AssetScope::Global);
        // The same pointer each time shows that the asset was not loaded anew.
        same = same && text == first;
        benchmark::DoNotOptimize(text);
    };
    auto reference = [&]() {
        // The entry was inserted above and the map ignores case, so the iterator is used without a
        // test for end().
        auto it = map.find(name);
        benchmark::DoNotOptimize(it->second);
    };
    RunBesideReference(state, 1000, engine, reference);
    if(first == nullptr || !same)
    {
        state.SkipWithError("SMALL.TXT did not load from the cache");
    }
    // The map only borrows its pointer and is not used again after this.
    gAssetManager.Shutdown();
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_LoadAssetCacheHit);
