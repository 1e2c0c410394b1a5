#pragma once
#include <cstdint>
#include <string>

// One directory entry of a Barn archive.
struct BarnAsset
{
    // Null when the bytes lie in this archive; otherwise the name of the archive
    // that holds them (points into the owning BarnFile's list of barn names).
    const std::string* barnName = nullptr;

    // The name as stored in the archive.
    std::string name;

    // Where the stored bytes start, relative to the archive's data-area base.
    uint32_t offset = 0;

    // Number of stored bytes (for compressed entries: the stream after its 8-byte prefix).
    uint32_t size = 0;

    // 0 stored, 1 zlib, 2 LZO1X.
    uint32_t compressionType = 0;

    bool IsPointer() const { return barnName != nullptr; }
};
