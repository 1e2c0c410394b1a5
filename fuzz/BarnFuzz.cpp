// Feeds archives to the Barn reader: the directory reader, then entry decoding.
// Input either is the archive itself, or patches a small valid archive (stored,
// zlib, LZO and pointer entries) so that short runs reach the decoders.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <lzo/lzo1x.h>
#include <zlib.h>

#include "BarnFile.h"

namespace
{
    void PutU32(std::string& out, uint32_t value)
    {
        for(int i = 0; i < 4; ++i)
        {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    }

    void SetU32(std::string& out, std::size_t at, uint32_t value)
    {
        for(int i = 0; i < 4; ++i)
        {
            out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }

    std::string Template()
    {
        const std::string text = "Some text that repeats, some text that repeats, some text.";
        std::string zlibStream(compressBound(text.size()), '\0');
        uLongf zlibLength = zlibStream.size();
        compress2(reinterpret_cast<Bytef*>(zlibStream.data()), &zlibLength,
                  reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
        zlibStream.resize(zlibLength);
        lzo_init();
        std::string work(LZO1X_1_MEM_COMPRESS, '\0');
        std::string lzoStream(text.size() * 2 + 64, '\0');
        lzo_uint lzoLength = lzoStream.size();
        lzo1x_1_compress(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                         reinterpret_cast<unsigned char*>(lzoStream.data()), &lzoLength, work.data());
        lzoStream.resize(lzoLength);

        struct Entry { std::string name; std::string stored; uint8_t type; };
        const Entry local[] = { { "S", text, 0 }, { "Z", zlibStream, 1 }, { "L", lzoStream, 2 } };

        std::string data;
        std::string entries;
        for(const Entry& entry : local)
        {
            PutU32(entries, static_cast<uint32_t>(entry.stored.size()));
            PutU32(entries, static_cast<uint32_t>(data.size()));
            entries.append(5, '\0');
            entries.push_back(static_cast<char>(entry.type));
            entries.push_back(static_cast<char>(entry.name.size()));
            entries += entry.name + '\0';
            if(entry.type != 0)
            {
                PutU32(data, static_cast<uint32_t>(text.size()));
                PutU32(data, 0);
            }
            data += entry.stored;
        }
        std::string pointerEntry;
        PutU32(pointerEntry, 0);
        PutU32(pointerEntry, 0);
        pointerEntry.append(5, '\0');
        pointerEntry += std::string("\0\x01P\0", 4);

        std::string out = "RQ3!Barn";
        out.append(12, '\0');
        PutU32(out, 24);
        PutU32(out, 3);
        const std::size_t table = out.size();
        out.append(3 * 28, '\0');
        const uint32_t header1 = static_cast<uint32_t>(out.size());
        out.append(80, '\0');
        PutU32(out, 3);
        const uint32_t entries1 = static_cast<uint32_t>(out.size());
        out += entries;
        const uint32_t header2 = static_cast<uint32_t>(out.size());
        out += std::string("other.brn").append(71, '\0');
        PutU32(out, 1);
        const uint32_t entries2 = static_cast<uint32_t>(out.size());
        out += pointerEntry;
        const uint32_t dataBase = static_cast<uint32_t>(out.size());
        out += data;
        SetU32(out, table, 0x44446972);
        SetU32(out, table + 20, header1);
        SetU32(out, table + 24, entries1);
        SetU32(out, table + 28, 0x44446972);
        SetU32(out, table + 48, header2);
        SetU32(out, table + 52, entries2);
        SetU32(out, table + 56, 0x44617461);
        SetU32(out, table + 76, dataBase);
        return out;
    }

    std::string TempPath()
    {
        char path[] = "/tmp/barnfuzz-XXXXXX";
        const int fd = mkstemp(path);
        if(fd >= 0)
        {
            close(fd);
        }
        return path;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = Template();
    static const std::string path = TempPath();
    static bool quiet = (std::freopen("/dev/null", "w", stdout) != nullptr);
    (void)quiet;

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
    BarnFile barn(path, 1);
    barn.OutputAssetList();
    for(const char* name : { "S", "Z", "L", "P", "s" })
    {
        uint32_t outSize = 0;
        uint8_t* bytes = barn.CreateAssetBuffer(name, outSize);
        if(bytes != nullptr)
        {
            // Touch every byte, including the terminating zero.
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
