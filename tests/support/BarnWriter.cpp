/*
 * Builds a whole archive in memory from the listed directories and entries. Build first lays out
 * the data area to learn each entry's offset, then works out where that area will start, writes
 * the header, a blank record table and the directory lists, fills in the table, and appends the
 * data. The start is computed before anything is written, so its sizes have to agree with the
 * fields written later. Overrides replace single written values and leave the rest of the layout
 * as it is. WriteTo saves the result.
 */
#include "BarnWriter.h"

#include <fstream>
#include <stdexcept>

#include <lzo/lzo1x.h>
#include <zlib.h>

namespace
{
    // Lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
    void PutU32(std::string& out, uint32_t value)
    {
        for(int i = 0; i < 4; ++i)
        {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    }

    // Overwrites four bytes that must already exist; it does not grow the string.
    void PutU32At(std::string& out, std::size_t at, uint32_t value)
    {
        for(int i = 0; i < 4; ++i)
        {
            out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }

    // Adds exactly length bytes, cutting or zero-padding the text. Text that fills the field gets
    // no terminator.
    void PutFixed(std::string& out, const std::string& text, std::size_t length)
    {
        std::string field = text.substr(0, length);
        field.resize(length, '\0');
        out += field;
    }

    bool IsCompressed(uint8_t compression)
    {
        return compression == 1 || compression == 2;
    }
}

// The reference points into the directories vector, so adding another directory may invalidate it.
BarnWriter::Directory& BarnWriter::AddDirectory(const std::string& barnName)
{
    directories.push_back(Directory());
    directories.back().barnName = barnName;
    return directories.back();
}

// The entry goes into the directory added last, or into a new unnamed one if there is none. The
// returned reference, used to set overrides, may dangle after the next Add.
BarnWriter::Entry& BarnWriter::Add(const std::string& name, const std::string& data, uint8_t compression)
{
    if(directories.empty())
    {
        AddDirectory();
    }
    Entry entry;
    entry.name = name;
    entry.data = data;
    entry.compression = compression;
    directories.back().entries.push_back(entry);
    return directories.back().entries.back();
}

// Any compression value other than 1 or 2 returns the data unchanged; failures of either library
// throw.
std::string BarnWriter::Compress(const std::string& data, uint8_t compression)
{
    if(compression == 1)
    {
        // Starts as the worst-case size for the buffer; compress2 replaces it with the real
        // length, to which the output is then cut.
        uLongf length = compressBound(data.size());
        std::string out(length, '\0');
        if(compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                     reinterpret_cast<const Bytef*>(data.data()), data.size(), Z_BEST_COMPRESSION) != Z_OK)
        {
            throw std::runtime_error("compress2 failed");
        }
        out.resize(length);
        return out;
    }
    if(compression == 2)
    {
        if(lzo_init() != LZO_E_OK)
        {
            throw std::runtime_error("lzo_init failed");
        }
        std::string work(LZO1X_1_MEM_COMPRESS, '\0');
        // Data that does not compress grows, so the buffer allows for LZO's worst case: 1600 bytes
        // get 1600 + 100 + 67 = 1767.
        lzo_uint length = data.size() + data.size() / 16 + 64 + 3;
        std::string out(length, '\0');
        if(lzo1x_1_compress(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                            reinterpret_cast<unsigned char*>(out.data()), &length, work.data()) != LZO_E_OK)
        {
            throw std::runtime_error("lzo1x_1_compress failed");
        }
        out.resize(length);
        return out;
    }
    return data;
}

std::string BarnWriter::Build() const
{
    // Data area first, in memory, so entry offsets are known.
    std::string data;
    struct Placed { uint32_t offset; uint32_t size; };
    std::vector<std::vector<Placed>> placed;
    for(const Directory& directory : directories)
    {
        placed.emplace_back();
        for(const Entry& entry : directory.entries)
        {
            // Taken before the prefix is written, so a compressed entry's offset points at its
            // prefix and not at its stream.
            const uint32_t offset = static_cast<uint32_t>(data.size());
            std::string stored;
            if(IsCompressed(entry.compression))
            {
                stored = entry.stream ? *entry.stream : Compress(entry.data, entry.compression);
                // The eight prefix bytes are not part of the recorded size: 100 bytes compressed
                // to 40 take up 48 here, with a size of 40.
                PutU32(data, entry.unpackedSize ? *entry.unpackedSize : static_cast<uint32_t>(entry.data.size()));
                PutU32(data, 0);
            }
            else
            {
                stored = entry.stream ? *entry.stream : entry.data;
            }
            data += stored;
            // Added as signed 64-bit so that a negative delta works: 10 stored bytes with a delta
            // of -3 are recorded as 7.
            placed.back().push_back({ offset, static_cast<uint32_t>(static_cast<int64_t>(stored.size()) + entry.sizeDelta) });
        }
    }

    const uint32_t recordCount = static_cast<uint32_t>(directories.size() + extraRecords.size() + (writeDataRecord ? 1 : 0));

    // The data area comes last; without a data-area record the base is 0 and
    // entry offsets are absolute.
    std::size_t dataStart = 24 + 4 + 28 * static_cast<std::size_t>(recordCount) + dataPadding;
    for(const Directory& directory : directories)
    {
        // A directory header: 32 bytes of name, 48 zero bytes and the 4-byte entry count.
        dataStart += 84;
        for(const Entry& entry : directory.entries)
        {
            // The fixed part is size 4, offset 4, five zero bytes, compression 1 and name length
            // 1; then come the name and its terminator. "A.TXT" takes 15 + 5 + 1 = 21.
            dataStart += 15 + entry.name.size() + 1;
        }
    }
    // One directory holding just "A.TXT", with no padding or extra records, gives 28 + 28 + 84 +
    // 21 = 161, so its offset 0 is written as 161.
    const uint32_t offsetBias = writeDataRecord ? 0 : static_cast<uint32_t>(dataStart);

    std::string out;
    PutFixed(out, firstMagic, 4);
    PutFixed(out, secondMagic, 4);
    out.append(12, '\0');
    PutU32(out, 24); // directory table follows the header

    PutU32(out, recordCount);
    const std::size_t tableStart = out.size();
    // Reserved as zeros because the offsets the records need are known only once the directories
    // are written.
    out.append(28 * static_cast<std::size_t>(recordCount), '\0');

    // Directory headers and entry lists; their offsets go back into the table.
    for(std::size_t i = 0; i < directories.size(); ++i)
    {
        const Directory& directory = directories[i];
        const uint32_t headerOffset = static_cast<uint32_t>(out.size());
        PutFixed(out, directory.barnName, 32);
        out.append(48, '\0');
        PutU32(out, directory.entryCountOverride ? *directory.entryCountOverride : static_cast<uint32_t>(directory.entries.size()));
        const uint32_t entryOffset = static_cast<uint32_t>(out.size());
        for(std::size_t j = 0; j < directory.entries.size(); ++j)
        {
            const Entry& entry = directory.entries[j];
            PutU32(out, placed[i][j].size);
            PutU32(out, entry.offsetOverride ? *entry.offsetOverride : placed[i][j].offset + offsetBias);
            out.append(5, '\0');
            out.push_back(static_cast<char>(entry.compression));
            out.push_back(static_cast<char>(entry.name.size()));
            out += entry.name;
            out.push_back('\0');
        }
        // Directory records come first in the table, in order. Only the tag and the values at 20
        // and 24 are set; the bytes between stay zero.
        const std::size_t record = tableStart + i * 28;
        PutU32At(out, record, kDirectoryTag);
        PutU32At(out, record + 20, headerOffset);
        PutU32At(out, record + 24, entryOffset);
    }
    for(std::size_t i = 0; i < extraRecords.size(); ++i)
    {
        const std::size_t record = tableStart + (directories.size() + i) * 28;
        PutU32At(out, record, extraRecords[i].tag);
        PutU32At(out, record + 20, extraRecords[i].valueA);
        PutU32At(out, record + 24, extraRecords[i].valueB);
    }
    // Has to precede the data record, which takes the current length as the start of the data
    // area.
    out.append(dataPadding, '\0');
    if(writeDataRecord)
    {
        const std::size_t record = tableStart + (directories.size() + extraRecords.size()) * 28;
        PutU32At(out, record, kDataTag);
        PutU32At(out, record + 20, static_cast<uint32_t>(out.size()));
    }
    out += data;
    return out;
}

bool BarnWriter::WriteTo(const std::string& path) const
{
    // Binary mode keeps newline bytes in the data from being translated on Windows.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = Build();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
