// Archive entries that point into another archive, resolved through the asset manager as
// the game resolves them. A fixed archive holds pointers into the fuzzed one; the fuzzed
// archive is either the input itself or (by the first byte) a small valid archive patched
// by the input, which holds the pointed-to entries stored and compressed and a pointer
// back into the first archive.
#include <cstdint>
#include <string>

#include "BarnPointerFuzzTemplate.h"
#include "FuzzGameFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = BarnPointerFuzzTemplate();
    const std::string& assets = FuzzAssetsFolder([](const std::string& folder) {
        const std::string first = BarnPointingArchive();
        WriteFuzzAsset(folder, "FUZZA.BRN", reinterpret_cast<const uint8_t*>(first.data()), first.size());
    });
    if(assets.empty())
    {
        return 0;
    }
    static const bool firstLoaded = gAssetManager.LoadBarn("FUZZA.BRN", 1);
    (void)firstLoaded;

    std::string archive;
    if(size > 0 && (data[0] & 1) != 0)
    {
        archive.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    else
    {
        // (position, byte) pairs overwrite the template; a trailing odd byte cuts it.
        archive = base;
        size_t i = size > 0 ? 1 : 0;
        for(; i + 2 < size; i += 3)
        {
            const size_t at = ((static_cast<size_t>(data[i]) << 8) | data[i + 1]) % archive.size();
            archive[at] = static_cast<char>(data[i + 2]);
        }
        if(i < size)
        {
            archive.resize(archive.size() - (data[i] % 16));
        }
    }
    gAssetManager.UnloadBarn("FUZZB.BRN");
    if(!WriteFuzzAsset(assets, "FUZZB.BRN", reinterpret_cast<const uint8_t*>(archive.data()), archive.size()))
    {
        return 0;
    }
    gAssetManager.LoadBarn("FUZZB.BRN", 0);
    for(const char* name : { "OWN.TXT", "P.TXT", "Z.TXT", "LOOP.TXT", "GONE.TXT" })
    {
        uint32_t outSize = 0;
        uint8_t* bytes = gAssetManager.CreateAssetBuffer(name, outSize);
        if(bytes != nullptr)
        {
            // Every byte, and the terminating zero.
            volatile uint8_t sum = 0;
            for(uint32_t j = 0; j <= outSize; ++j)
            {
                sum = sum + bytes[j];
            }
            delete[] bytes;
        }
    }
    return 0;
}
