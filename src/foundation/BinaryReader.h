#pragma once
#include <cstdint>
#include <istream>
#include <string>

#include "Vector2.h"
#include "Vector3.h"

// Reads little-endian numbers and strings from a caller's memory (in place, never
// copied) or from a file it opens itself. A read that meets the end of the data puts
// the reader into the end-of-data and failed state; parsers test OK() to notice.
class BinaryReader
{
public:
    BinaryReader(const unsigned char* data, uint32_t length);
    BinaryReader(const char* data, uint32_t length);
    explicit BinaryReader(const char* filePath);
    ~BinaryReader();

    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    // Absolute move; clears the state first when the end of the data had been met.
    void Seek(uint32_t position);
    // Relative move forward; leaves the state as it is.
    void Skip(uint32_t count);
    // Position from the start; 0 while the stream is failed.
    uint32_t GetPosition() const;

    // Reads up to count bytes; returns how many arrived.
    uint32_t Read(unsigned char* buffer, uint32_t count);
    uint32_t Read(char* buffer, uint32_t count);

    uint8_t ReadByte();
    int8_t ReadSByte();
    uint16_t ReadUShort();
    int16_t ReadShort();
    uint32_t ReadUInt();
    int32_t ReadInt();
    uint64_t ReadULong();
    int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();

    // A fixed field of length bytes, cut at its first NUL.
    std::string ReadString(uint32_t length);
    void ReadString(uint32_t length, std::string& out);

    // An unsigned length of 8, 16 or 32 bits, then that many bytes, cut at the first NUL.
    std::string ReadString8();
    void ReadString8(std::string& out);
    std::string ReadString16();
    void ReadString16(std::string& out);
    std::string ReadString32();
    void ReadString32(std::string& out);

    // Consecutive floats: x, y (and z).
    Vector2 ReadVector2();
    Vector3 ReadVector3();

    bool OK() const { return mStream->good(); }

    // Bytes between the read position and the end of the data; 0 while failed. A count
    // read from the data is checked against it before anything is allocated or looped.
    uint64_t GetRemaining() const;

private:
    // Reads exactly size bytes into out; all zero when the data ends first.
    void ReadRaw(unsigned char* out, uint32_t size);

    std::istream* mStream = nullptr;
    // Total bytes of the memory block or of the file when it was opened.
    uint64_t mSize = 0;
};
