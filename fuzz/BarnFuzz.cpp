// Feeds archives to the Barn reader: the directory reader, then entry decoding.
// Input either is the archive itself, or patches a small valid archive (stored,
// zlib, LZO and pointer entries) so that short runs reach the decoders. A stored entry
// reads back at the size its directory entry declares.
#include <cstdint>
#include <cstdio>
#include <string>

#include "BarnFile.h"
#include "BarnFuzzTemplate.h"
#include "FuzzWorkFolder.h"

namespace
{
    // The directory, then every entry of the template decoded.
    void ReadArchive(const std::string& path)
    {
        BarnFile barn(path, 1);
        barn.OutputAssetList();
        for(const char* name : { "S", "Z", "L", "P", "s" })
        {
            uint32_t outSize = 0;
            uint8_t* bytes = barn.CreateAssetBuffer(name, outSize);
            if(bytes != nullptr)
            {
                // A stored entry gives exactly the bytes its directory entry declares.
                const BarnAsset* asset = barn.GetAsset(name);
                if(asset != nullptr && !asset->IsPointer() && asset->compressionType == 0 && outSize != asset->size)
                {
                    __builtin_trap();
                }
                // Touch every byte, including the terminating zero.
                volatile uint8_t sum = 0;
                for(uint32_t j = 0; j <= outSize; ++j)
                {
                    sum = sum + bytes[j];
                }
                delete[] bytes;
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = BarnFuzzTemplate();
    static const std::string path = FuzzWorkPath("input.brn");
    QuietFuzzOutput();

    std::string archive;
    if(size > 0 && (data[0] & 1) != 0)
    {
        archive.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    else
    {
        // Patch mode: (position, byte) pairs overwrite the template; a trailing odd byte cuts it.
        archive = base;
        std::size_t i = size > 0 ? 1 : 0;
        for(; i + 2 < size; i += 3)
        {
            const std::size_t at = ((static_cast<std::size_t>(data[i]) << 8) | data[i + 1]) % archive.size();
            archive[at] = static_cast<char>(data[i + 2]);
        }
        if(i < size)
        {
            archive.resize(archive.size() - (data[i] % 16));
        }
    }

    if(std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(archive.data(), 1, archive.size(), file);
        std::fclose(file);
    }
    ReadArchive(path);
    std::remove(path.c_str());
    return 0;
}
