#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Lays out Barn archives for tests, from the archive format tables:
// header, directory table, directory headers with their entries, then the data area
// (last, so that a stream can be made to run off the end of the file).
class BarnWriter
{
public:
    struct Entry
    {
        std::string name;
        std::string data;
        // The compression byte written: 0 stored, 1 zlib, 2 LZO1X, 3 stored; anything else as is.
        uint8_t compression = 0;
        // Stored bytes to use instead of compressing data (damaged streams).
        std::optional<std::string> stream;
        // Unpacked size written in a compressed entry's prefix; data's size by default.
        std::optional<uint32_t> unpackedSize;
        // Added to the size field, so the entry claims more (or fewer) bytes than it has.
        int64_t sizeDelta = 0;
        // Used instead of the computed offset field.
        std::optional<uint32_t> offsetOverride;
    };

    struct Directory
    {
        // Empty: the entries' bytes lie in this archive; otherwise a pointer directory.
        std::string barnName;
        std::vector<Entry> entries;
        // Used instead of the real entry count.
        std::optional<uint32_t> entryCountOverride;
    };

    struct Record
    {
        uint32_t tag = 0;
        uint32_t valueA = 0;
        uint32_t valueB = 0;
    };

    std::string firstMagic = "RQ3!";
    std::string secondMagic = "Barn";
    std::vector<Directory> directories;
    // Extra directory-table records written after the real ones.
    std::vector<Record> extraRecords;
    // Without a data-area record, entry offsets are written from the start of the file.
    bool writeDataRecord = true;
    // Bytes of padding written before the data area (moves the data-area base).
    uint32_t dataPadding = 0;

    Directory& AddDirectory(const std::string& barnName = std::string());
    Entry& Add(const std::string& name, const std::string& data, uint8_t compression = 0);

    std::string Build() const;
    bool WriteTo(const std::string& path) const;

    // The stored stream of data for compression 1 (zlib compress2) or 2 (lzo1x_1_compress).
    static std::string Compress(const std::string& data, uint8_t compression);

    static const uint32_t kDirectoryTag = 0x44446972;
    static const uint32_t kDataTag = 0x44617461;
};
