/*
 * Decodes numbers and strings from a memory or file stream, advancing one shared read position.
 * Numbers pass through ReadRaw and are put together from single bytes, so the host's byte order
 * does not matter; signed and floating types reuse the unsigned readers. Strings end up in the
 * ReadString overload that fills an existing string, which limits the length by GetRemaining.
 * After a short read the numeric calls keep returning zero until Seek clears the state, so a
 * parser can test OK() once after several reads.
 */
#include "BinaryReader.h"

#include <bit>
#include <cstring>
#include <fstream>

#include "FileSystem.h"
#include "mstream.h"

BinaryReader::BinaryReader(const unsigned char* data, uint32_t length)
    : BinaryReader(reinterpret_cast<const char*>(data), length)
{
}

BinaryReader::BinaryReader(const char* data, uint32_t length)
    : mStream(new imstream(data, length)),
      mSize(length)
{
}

BinaryReader::BinaryReader(const char* filePath)
{
    // The stream object exists even for an unusable path, so the other methods need no null check;
    // such a reader simply starts out failed.
    std::ifstream* file = new std::ifstream();
    mStream = file;
    if(filePath == nullptr || !File::IsRegular(filePath))
    {
        file->setstate(std::ios::failbit);
        return;
    }
    file->open(filePath, std::ios::in | std::ios::binary);
    if(file->good())
    {
        // The file's size bounds every length read from it.
        std::streambuf* buffer = file->rdbuf();
        std::streamoff end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
        if(end > 0)
        {
            mSize = static_cast<uint64_t>(end);
        }
        // Measuring the size left the position at the end; without going back, the first read
        // would find no data.
        if(buffer->pubseekpos(0, std::ios::in) == std::streampos(std::streamoff(-1)))
        {
            file->setstate(std::ios::failbit);
        }
    }
}

BinaryReader::~BinaryReader()
{
    delete mStream;
}

void BinaryReader::Seek(uint32_t position)
{
    // clear() drops the fail mark along with the end mark, so a reader that ran off the end can be
    // used again. A failure without the end mark, such as a file that did not open, stays.
    if(mStream->eof())
    {
        mStream->clear();
    }
    if(mStream->fail())
    {
        return;
    }
    if(mStream->rdbuf()->pubseekpos(position, std::ios::in) == std::streampos(std::streamoff(-1)))
    {
        mStream->setstate(std::ios::failbit);
    }
}

void BinaryReader::Skip(uint32_t count)
{
    // Going through the buffer keeps the end-of-data mark, which istream::seekg would drop.
    if(!mStream->good())
    {
        return;
    }
    if(mStream->rdbuf()->pubseekoff(count, std::ios::cur, std::ios::in) == std::streampos(std::streamoff(-1)))
    {
        mStream->setstate(std::ios::failbit);
    }
}

uint32_t BinaryReader::GetPosition() const
{
    if(mStream->fail())
    {
        return 0;
    }
    std::streamoff position = mStream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint64_t BinaryReader::GetRemaining() const
{
    if(mStream->fail())
    {
        return 0;
    }
    std::streamoff position = mStream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    // Stops the unsigned subtraction from wrapping: position 12 in 10 bytes gives 0, not a huge
    // count.
    if(position < 0 || static_cast<uint64_t>(position) >= mSize)
    {
        return 0;
    }
    return mSize - static_cast<uint64_t>(position);
}

uint32_t BinaryReader::Read(unsigned char* buffer, uint32_t count)
{
    return Read(reinterpret_cast<char*>(buffer), count);
}

uint32_t BinaryReader::Read(char* buffer, uint32_t count)
{
    // Returns before touching the stream, so an empty read cannot change its state.
    if(count == 0)
    {
        return 0;
    }
    mStream->read(buffer, count);
    // A short read keeps the bytes that did arrive, unlike ReadRaw, which zeroes them.
    return static_cast<uint32_t>(mStream->gcount());
}

void BinaryReader::ReadRaw(unsigned char* out, uint32_t size)
{
    mStream->read(reinterpret_cast<char*>(out), size);
    if(static_cast<uint32_t>(mStream->gcount()) != size)
    {
        // A value cut short by the end of the data reads as zero, never as half a value.
        std::memset(out, 0, size);
    }
}

uint8_t BinaryReader::ReadByte()
{
    unsigned char bytes[1];
    ReadRaw(bytes, 1);
    return bytes[0];
}

int8_t BinaryReader::ReadSByte()
{
    return static_cast<int8_t>(ReadByte());
}

uint16_t BinaryReader::ReadUShort()
{
    unsigned char b[2];
    ReadRaw(b, 2);
    // The low byte comes first: 34 12 in the data gives 0x1234.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int16_t BinaryReader::ReadShort()
{
    return static_cast<int16_t>(ReadUShort());
}

uint32_t BinaryReader::ReadUInt()
{
    unsigned char b[4];
    ReadRaw(b, 4);
    // The casts come before the shifts because a byte is promoted to signed int, where a top byte
    // of 0x80 or more shifted by 24 would reach the sign bit.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

int32_t BinaryReader::ReadInt()
{
    return static_cast<int32_t>(ReadUInt());
}

uint64_t BinaryReader::ReadULong()
{
    unsigned char b[8];
    ReadRaw(b, 8);
    uint64_t value = 0;
    // The last byte is the most significant, so it goes in first and is pushed up by the seven
    // that follow.
    for(int i = 7; i >= 0; --i)
    {
        value = (value << 8) | b[i];
    }
    return value;
}

int64_t BinaryReader::ReadLong()
{
    return static_cast<int64_t>(ReadULong());
}

float BinaryReader::ReadFloat()
{
    // Keeps the bits and converts nothing: bytes 00 00 80 3F form 0x3F800000, which is 1.0.
    return std::bit_cast<float>(ReadUInt());
}

double BinaryReader::ReadDouble()
{
    return std::bit_cast<double>(ReadULong());
}

Vector2 BinaryReader::ReadVector2()
{
    // Separate statements fix the order of the reads; as constructor arguments they could be
    // evaluated in either order and swap x and y.
    const float x = ReadFloat();
    const float y = ReadFloat();
    return Vector2(x, y);
}

Vector3 BinaryReader::ReadVector3()
{
    const float x = ReadFloat();
    const float y = ReadFloat();
    const float z = ReadFloat();
    return Vector3(x, y, z);
}

std::string BinaryReader::ReadString(uint32_t length)
{
    std::string result;
    ReadString(length, result);
    return result;
}

void BinaryReader::ReadString(uint32_t length, std::string& out)
{
    out.clear();
    if(length == 0)
    {
        return;
    }
    // A length taken from the data may be anything: never allocate more than what is
    // left. A field longer than that reads what there is and fails as a short read does.
    const uint64_t remaining = GetRemaining();
    const bool truncated = length > remaining;
    if(truncated)
    {
        // The narrowing loses nothing, since remaining is below a 32-bit length here. A length of
        // 1000 with 12 bytes left reads those 12.
        length = static_cast<uint32_t>(remaining);
    }
    out.assign(length, '\0');
    if(length > 0)
    {
        mStream->read(out.data(), length);
    }
    if(truncated)
    {
        // Reading exactly the bytes that are left would succeed, so the shortfall has to be marked
        // by hand.
        mStream->setstate(std::ios::eofbit | std::ios::failbit);
    }
    std::size_t nul = out.find('\0');
    if(nul != std::string::npos)
    {
        // Only the result is cut; the stream has already passed the whole field. Five bytes "ab",
        // NUL, "cd" give "ab" and move the position by five.
        out.resize(nul);
    }
}

std::string BinaryReader::ReadString8()
{
    std::string result;
    ReadString8(result);
    return result;
}

void BinaryReader::ReadString8(std::string& out)
{
    // A prefix lost to the end of the data reads as 0 and so yields an empty string.
    uint32_t length = ReadByte();
    ReadString(length, out);
}

std::string BinaryReader::ReadString16()
{
    std::string result;
    ReadString16(result);
    return result;
}

void BinaryReader::ReadString16(std::string& out)
{
    uint32_t length = ReadUShort();
    ReadString(length, out);
}

std::string BinaryReader::ReadString32()
{
    std::string result;
    ReadString32(result);
    return result;
}

void BinaryReader::ReadString32(std::string& out)
{
    uint32_t length = ReadUInt();
    ReadString(length, out);
}
