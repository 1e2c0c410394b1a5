/*
 * Encodes numbers and strings onto one output stream, whether it writes to fixed memory, growing
 * memory or a file. The typed writers break values into bytes, low byte first, and pass them to
 * the Write overload taking char pointers, so the result is the same on hosts of either byte
 * order. The layouts mirror those of BinaryReader. Because a failed stream ignores further writes,
 * a caller can write a whole record and test OK() afterwards.
 */
#include "BinaryWriter.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <sstream>

#include "FileSystem.h"
#include "mstream.h"

BinaryWriter::BinaryWriter(unsigned char* data, uint32_t length)
    : BinaryWriter(reinterpret_cast<char*>(data), length)
{
}

BinaryWriter::BinaryWriter(char* data, uint32_t length)
    : mStream(new omstream(data, length))
{
}

BinaryWriter::BinaryWriter(const char* filePath)
    : mStream(new std::ofstream())
{
    // The check comes before the open because trunc empties an existing file at once.
    if(filePath != nullptr && File::CanWriteTo(filePath))
    {
        // Binary mode keeps line-feed bytes from being translated on platforms that do so for
        // text.
        static_cast<std::ofstream*>(mStream)->open(filePath, std::ios::out | std::ios::binary | std::ios::trunc);
    }
    else
    {
        mStream->setstate(std::ios::failbit);
    }
}

BinaryWriter::BinaryWriter()
    // Readable as well, so that a seek back over written bytes and forward again works.
    : mStream(new std::ostringstream(std::ios::in | std::ios::out | std::ios::binary))
{
}

std::string BinaryWriter::GetBytes() const
{
    // The cast finds out which kind of target this is. The result is a copy of the whole buffer,
    // including bytes beyond the current position after a seek back.
    const std::ostringstream* memory = dynamic_cast<const std::ostringstream*>(mStream);
    return memory != nullptr ? memory->str() : std::string();
}

BinaryWriter::~BinaryWriter()
{
    // Deleting a file stream flushes and closes it.
    delete mStream;
}

void BinaryWriter::Seek(uint32_t position)
{
    if(mStream->eof())
    {
        mStream->clear();
    }
    if(mStream->fail())
    {
        return;
    }
    // Later writes overwrite from here, which lets a caller fill in a count afterwards: write 0 as
    // a placeholder, write the items, seek back, write the real count, then seek to the end again.
    if(mStream->rdbuf()->pubseekpos(position, std::ios::out) == std::streampos(std::streamoff(-1)))
    {
        mStream->setstate(std::ios::failbit);
    }
}

void BinaryWriter::Skip(uint32_t count)
{
    if(!mStream->good())
    {
        return;
    }
    // In the writer's own memory this can only cross bytes already written; going past them fails.
    if(mStream->rdbuf()->pubseekoff(count, std::ios::cur, std::ios::out) == std::streampos(std::streamoff(-1)))
    {
        mStream->setstate(std::ios::failbit);
    }
}

uint32_t BinaryWriter::GetPosition() const
{
    if(mStream->fail())
    {
        return 0;
    }
    std::streamoff position = mStream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::out);
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

void BinaryWriter::Write(const unsigned char* data, uint32_t count)
{
    Write(reinterpret_cast<const char*>(data), count);
}

void BinaryWriter::Write(const char* data, uint32_t count)
{
    if(count > 0)
    {
        mStream->write(data, count);
    }
}

void BinaryWriter::WriteByte(uint8_t value)
{
    Write(reinterpret_cast<const char*>(&value), 1);
}

void BinaryWriter::WriteSByte(int8_t value)
{
    WriteByte(static_cast<uint8_t>(value));
}

void BinaryWriter::WriteUShort(uint16_t value)
{
    const unsigned char b[2] = { static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8) };
    Write(b, 2);
}

void BinaryWriter::WriteShort(int16_t value)
{
    WriteUShort(static_cast<uint16_t>(value));
}

void BinaryWriter::WriteUInt(uint32_t value)
{
    unsigned char b[4];
    for(int i = 0; i < 4; ++i)
    {
        // The cast keeps the lowest eight bits of the shifted value: 0x01020304 is written as 04
        // 03 02 01.
        b[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    Write(b, 4);
}

void BinaryWriter::WriteInt(int32_t value)
{
    WriteUInt(static_cast<uint32_t>(value));
}

void BinaryWriter::WriteULong(uint64_t value)
{
    unsigned char b[8];
    for(int i = 0; i < 8; ++i)
    {
        b[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    Write(b, 8);
}

void BinaryWriter::WriteLong(int64_t value)
{
    WriteULong(static_cast<uint64_t>(value));
}

void BinaryWriter::WriteFloat(float value)
{
    // The bit pattern is stored unchanged, so ReadFloat gets back the identical value, negative
    // zero included.
    WriteUInt(std::bit_cast<uint32_t>(value));
}

void BinaryWriter::WriteDouble(double value)
{
    WriteULong(std::bit_cast<uint64_t>(value));
}

void BinaryWriter::WriteString(const std::string& text, uint32_t length)
{
    if(length == 0)
    {
        // No length or terminator is stored, so whoever reads this must know the size from
        // elsewhere.
        Write(text.data(), static_cast<uint32_t>(text.size()));
        return;
    }
    // With a length of 5, "abc" is followed by two NULs; with a length of 2 it becomes "ab". Text
    // that fills the field gets no NUL, which ReadString accepts when given the same length.
    const uint32_t used = static_cast<uint32_t>(std::min<std::size_t>(text.size(), length));
    Write(text.data(), used);
    for(uint32_t i = used; i < length; ++i)
    {
        WriteByte(0);
    }
}

void BinaryWriter::WriteTinyString(const std::string& text)
{
    // The prefix cannot count beyond 255; the bytes written match the prefix so the
    // string reads back (shortened) instead of corrupting what follows.
    const uint8_t length = static_cast<uint8_t>(std::min<std::size_t>(text.size(), UINT8_MAX));
    WriteByte(length);
    Write(text.data(), length);
}

void BinaryWriter::WriteShortString(const std::string& text)
{
    // Cut at 65535 bytes so that prefix and content agree; ReadString16 reads this form.
    const uint16_t length = static_cast<uint16_t>(std::min<std::size_t>(text.size(), UINT16_MAX));
    WriteUShort(length);
    Write(text.data(), length);
}

void BinaryWriter::WriteMedString(const std::string& text)
{
    // ReadString32 is the counterpart. Like the other prefixed forms, text with a NUL inside is
    // written whole but comes back cut there.
    const uint32_t length = static_cast<uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
    WriteUInt(length);
    Write(text.data(), length);
}
