#pragma once
#include <cstdint>
#include <ostream>
#include <string>

// Writes little-endian numbers and strings into a caller's fixed memory (in place,
// never grown), into memory of its own that grows as needed, or into a file it creates. A write that does not fit fails the writer;
// later writes then do nothing.
class BinaryWriter
{
public:
    BinaryWriter(unsigned char* data, uint32_t length);
    BinaryWriter(char* data, uint32_t length);
    explicit BinaryWriter(const char* filePath);
    // Into memory of its own, read back with GetBytes.
    BinaryWriter();
    ~BinaryWriter();

    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    // Absolute move; clears the state first when it holds the end-of-data mark.
    void Seek(uint32_t position);
    void Skip(uint32_t count);
    // Write position; 0 while the stream is failed.
    uint32_t GetPosition() const;

    bool OK() const { return mStream->good(); }
    void Flush() { mStream->flush(); }
    // What a writer into its own memory holds; empty for the other kinds.
    std::string GetBytes() const;

    void Write(const unsigned char* data, uint32_t count);
    void Write(const char* data, uint32_t count);

    void WriteByte(uint8_t value);
    void WriteSByte(int8_t value);
    void WriteUShort(uint16_t value);
    void WriteShort(int16_t value);
    void WriteUInt(uint32_t value);
    void WriteInt(int32_t value);
    void WriteULong(uint64_t value);
    void WriteLong(int64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);

    // Length 0: the bytes alone. Otherwise a field of exactly length bytes, cut or NUL-padded.
    void WriteString(const std::string& text, uint32_t length);
    // The length as 8, 16 or 32 bits, then the bytes.
    void WriteTinyString(const std::string& text);
    void WriteShortString(const std::string& text);
    void WriteMedString(const std::string& text);

private:
    std::ostream* mStream = nullptr;
};
