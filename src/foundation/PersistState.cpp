/*
 * Moves values between a caller's variables and one stream, which the constructor opens and the
 * object owns until it is destroyed. The Xfer overloads tell the direction from which stream
 * pointer is set, not from the mode. On a binary load a value goes into a local first and reaches
 * the caller's variable only while the reader is still good; the raw byte overload is the
 * exception and fills the buffer directly. Sizes found in the data are measured against
 * GetBytesRemaining, and a bad one goes to FailLoad, which spoils the reader for the rest of the
 * pass. Text output goes through WriteText.
 */
#include "PersistState.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "BinaryWriter.h"
#include "Circle.h"
#include "IniParser.h"
#include "IniWriter.h"
#include "LineSegment.h"
#include "Matrix4.h"
#include "Quaternion.h"
#include "Rect.h"
#include "UIGrid.h"
#include "UIHexagram.h"
#include "UIRectangle.h"
#include "Vector2.h"
#include "Vector3.h"

// Format and mode together select exactly one of the four streams; the other three pointers stay
// null, and the Xfer overloads rely on that.
PersistState::PersistState(const char* filePath, PersistFormat format, PersistMode mode) :
    mFormat(format),
    mMode(mode)
{
    if(format == PersistFormat::Binary && mode == PersistMode::Load)
    {
        mBinaryReader = new BinaryReader(filePath);
        std::error_code error;
        uintmax_t size = std::filesystem::file_size(filePath, error);
        // With an unknown size nothing counts as left, so any nonzero count or string length is
        // refused later, while plain values still load.
        mLoadSize = error ? 0 : static_cast<uint64_t>(size);
    }
    else if(format == PersistFormat::Binary && mode == PersistMode::Save)
    {
        mBinaryWriter = new BinaryWriter(filePath);
    }
    else if(format == PersistFormat::Text && mode == PersistMode::Load)
    {
        mIniParser = new IniParser(filePath);
    }
    else if(format == PersistFormat::Text && mode == PersistMode::Save)
    {
        mIniWriter = new IniWriter(filePath);
    }
}

PersistState::PersistState() :
    mFormat(PersistFormat::Binary),
    mMode(PersistMode::Save),
    mBinaryWriter(new BinaryWriter())
{
}

PersistState::PersistState(const unsigned char* data, size_t size) :
    mFormat(PersistFormat::Binary),
    mMode(PersistMode::Load)
{
    // The reader counts in 32 bits; more than that is no save of ours.
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX));
    mBinaryReader = new BinaryReader(data, length);
    mLoadSize = length;
}

// Gives an empty string for a pass that has no binary writer.
std::string PersistState::GetSavedBytes() const
{
    return mBinaryWriter != nullptr ? mBinaryWriter->GetBytes() : std::string();
}

// At most one of these is set, and deleting null does nothing. Pointers handed out by
// GetBinaryReader and GetBinaryWriter end here too.
PersistState::~PersistState()
{
    delete mBinaryReader;
    delete mIniParser;
    delete mBinaryWriter;
    delete mIniWriter;
}

uint64_t PersistState::GetBytesRemaining() const
{
    if(mBinaryReader == nullptr || !mBinaryReader->OK())
    {
        return 0;
    }
    uint64_t position = mBinaryReader->GetPosition();
    // Guards the unsigned subtraction: at position 12 of 10 bytes it would wrap to a huge number,
    // and every size check would pass.
    return position < mLoadSize ? mLoadSize - position : 0;
}

// Needs a binary reader, so only the loading branches may call it.
void PersistState::FailLoad(const char* name, const char* what, uint64_t value)
{
    // Printed before the seek, because the bytes left are taken from the current position and
    // would read 0 afterwards.
    std::printf("Save file is damaged: %s of \"%s\" is %" PRIu64 " with %" PRIu64 " bytes left.\n",
                what, name != nullptr ? name : "", value, GetBytesRemaining());
    // Reading past the end leaves the reader failed, so no later Xfer reads anything.
    mBinaryReader->Seek(static_cast<uint32_t>(std::min<uint64_t>(mLoadSize, UINT32_MAX)));
    // A loop rather than a single read, because mLoadSize can be smaller than the real file (0
    // when its size was unknown); the seek then lands before the end and the rest has to be read
    // through.
    while(mBinaryReader->OK())
    {
        mBinaryReader->ReadByte();
    }
}

// On every false return count is 0, so a caller can't loop over a bad number. minItemSize must not
// be 0, as it is a divisor.
bool PersistState::ReadCount(const char* name, uint64_t minItemSize, uint64_t& count)
{
    count = 0;
    if(!mBinaryReader->OK())
    {
        return false;
    }
    count = mBinaryReader->ReadULong();
    if(!mBinaryReader->OK())
    {
        count = 0;
        return false;
    }
    // Dividing avoids an overflow: 2^62 items of 4 bytes would multiply to 0 and seem to fit. With
    // 10 bytes left and items of 4, 10 / 4 gives 2, so a count of 3 fails. The bytes left are
    // those after the count itself.
    if(count > GetBytesRemaining() / minItemSize)
    {
        FailLoad(name, "the count", count);
        count = 0;
        return false;
    }
    return true;
}

void PersistState::WriteCount(uint64_t count)
{
    mBinaryWriter->WriteULong(count);
}

void PersistState::WriteText(const char* name, const std::string& text)
{
    mIniWriter->WriteKeyValue(name, text.c_str());
}

// A failed read leaves the caller's value, often a default, as it was; the number overloads below
// work the same way. Any nonzero byte loads as true.
void PersistState::Xfer(const char* name, bool& value)
{
    if(mBinaryReader != nullptr)
    {
        uint8_t byte = mBinaryReader->ReadByte();
        if(mBinaryReader->OK())
        {
            value = byte != 0;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteByte(value ? 1 : 0);
    }
    else if(mIniWriter != nullptr)
    {
        WriteText(name, value ? "true" : "false");
    }
}

void PersistState::Xfer(const char* name, int16_t& value)
{
    if(mBinaryReader != nullptr)
    {
        int16_t read = mBinaryReader->ReadShort();
        if(mBinaryReader->OK())
        {
            value = read;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteShort(value);
    }
    else if(mIniWriter != nullptr)
    {
        WriteText(name, std::to_string(value));
    }
}

void PersistState::Xfer(const char* name, uint16_t& value)
{
    if(mBinaryReader != nullptr)
    {
        uint16_t read = mBinaryReader->ReadUShort();
        if(mBinaryReader->OK())
        {
            value = read;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteUShort(value);
    }
    else if(mIniWriter != nullptr)
    {
        WriteText(name, std::to_string(value));
    }
}

void PersistState::Xfer(const char* name, int32_t& value)
{
    if(mBinaryReader != nullptr)
    {
        int32_t read = mBinaryReader->ReadInt();
        if(mBinaryReader->OK())
        {
            value = read;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteInt(value);
    }
    else if(mIniWriter != nullptr)
    {
        WriteText(name, std::to_string(value));
    }
}

void PersistState::Xfer(const char* name, uint32_t& value)
{
    if(mBinaryReader != nullptr)
    {
        uint32_t read = mBinaryReader->ReadUInt();
        if(mBinaryReader->OK())
        {
            value = read;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteUInt(value);
    }
    else if(mIniWriter != nullptr)
    {
        WriteText(name, std::to_string(value));
    }
}

// The 64-bit overloads have no text branch, so a text save passes over them without writing a
// line.
void PersistState::Xfer(const char*, int64_t& value)
{
    if(mBinaryReader != nullptr)
    {
        int64_t read = mBinaryReader->ReadLong();
        if(mBinaryReader->OK())
        {
            value = read;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteLong(value);
    }
}

void PersistState::Xfer(const char*, uint64_t& value)
{
    if(mBinaryReader != nullptr)
    {
        uint64_t read = mBinaryReader->ReadULong();
        if(mBinaryReader->OK())
        {
            value = read;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteULong(value);
    }
}

void PersistState::Xfer(const char* name, float& value)
{
    if(mBinaryReader != nullptr)
    {
        float read = mBinaryReader->ReadFloat();
        if(mBinaryReader->OK())
        {
            value = read;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteFloat(value);
    }
    else if(mIniWriter != nullptr)
    {
        // The longest finite float needs a sign, 39 digits, a point and 6 decimals, 47 characters,
        // so 64 is enough. Six decimals lose small values: 0.0000001 is written as 0.000000.
        char text[64];
        std::snprintf(text, sizeof(text), "%f", value);
        WriteText(name, text);
    }
}

void PersistState::Xfer(const char* name, std::string& value)
{
    if(mBinaryReader != nullptr)
    {
        uint32_t length = mBinaryReader->ReadUInt();
        if(!mBinaryReader->OK())
        {
            return;
        }
        // Checked before ReadString is asked for that many bytes: a damaged length of 4000000000
        // with 20 bytes left fails here. A length equal to what is left is fine, and so is 0 at
        // the very end.
        if(length > GetBytesRemaining())
        {
            FailLoad(name, "the string length", length);
            return;
        }
        // Cut at the first zero byte, if the text holds one; all bytes are consumed.
        std::string read = mBinaryReader->ReadString(length);
        if(mBinaryReader->OK())
        {
            value = std::move(read);
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteMedString(value);
    }
    else if(mIniWriter != nullptr)
    {
        WriteText(name, value);
    }
}

// Splits the work because the streams count in 32 bits: 5368709120 bytes go as 4294967295 and then
// 1073741825. Bytes that arrived before a failure stay in the buffer.
void PersistState::Xfer(const char*, unsigned char* data, size_t count)
{
    // Sizes come from the caller, never from the file; a short file simply reads less.
    if(mBinaryReader != nullptr)
    {
        while(count > 0 && mBinaryReader->OK())
        {
            uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(count, UINT32_MAX));
            uint32_t read = mBinaryReader->Read(data, chunk);
            data += read;
            count -= read;
            // Stops on a short read whatever OK says; otherwise reads that return 0 could repeat
            // without count ever falling.
            if(read < chunk)
            {
                break;
            }
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        while(count > 0)
        {
            uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(count, UINT32_MAX));
            mBinaryWriter->Write(data, chunk);
            data += chunk;
            count -= chunk;
        }
    }
}

void PersistState::Xfer(const char* name, char* data, size_t count)
{
    Xfer(name, reinterpret_cast<unsigned char*>(data), count);
}

namespace
{
// Reads or writes n consecutive floats; on a load the values are stored only when all arrived.
void XferFloats(BinaryReader* reader, BinaryWriter* writer, float* const* values, int n)
{
    if(reader != nullptr)
    {
        // Sets the limit for n: 16, which a Matrix4 uses in full.
        float read[16];
        for(int i = 0; i < n; ++i)
        {
            read[i] = reader->ReadFloat();
        }
        // One check after the loop is enough because a failed reader stays failed. No value ends
        // up half old and half new.
        if(reader->OK())
        {
            for(int i = 0; i < n; ++i)
            {
                *values[i] = read[i];
            }
        }
    }
    else if(writer != nullptr)
    {
        for(int i = 0; i < n; ++i)
        {
            writer->WriteFloat(*values[i]);
        }
    }
}
}

// In this and the following overloads the order of the pointers is the order in the file, for both
// directions. Changing it would make existing saves load into the wrong fields.
void PersistState::Xfer(const char*, Vector2& value)
{
    float* values[] = { &value.x, &value.y };
    XferFloats(mBinaryReader, mBinaryWriter, values, 2);
}

void PersistState::Xfer(const char*, Vector3& value)
{
    float* values[] = { &value.x, &value.y, &value.z };
    XferFloats(mBinaryReader, mBinaryWriter, values, 3);
}

void PersistState::Xfer(const char*, Quaternion& value)
{
    float* values[] = { &value.x, &value.y, &value.z, &value.w };
    XferFloats(mBinaryReader, mBinaryWriter, values, 4);
}

void PersistState::Xfer(const char*, Matrix4& value)
{
    // Storage order: column by column.
    float* values[16];
    for(int column = 0; column < 4; ++column)
    {
        for(int row = 0; row < 4; ++row)
        {
            // The element at row 0, column 3, the x of a translation, becomes float 12 of the 16,
            // counting from 0.
            values[column * 4 + row] = &value(row, column);
        }
    }
    XferFloats(mBinaryReader, mBinaryWriter, values, 16);
}

void PersistState::Xfer(const char*, LineSegment& value)
{
    float* values[] = { &value.start.x, &value.start.y, &value.start.z, &value.end.x, &value.end.y, &value.end.z };
    XferFloats(mBinaryReader, mBinaryWriter, values, 6);
}

void PersistState::Xfer(const char*, Circle& value)
{
    float* values[] = { &value.center.x, &value.center.y, &value.radius };
    XferFloats(mBinaryReader, mBinaryWriter, values, 3);
}

void PersistState::Xfer(const char*, Rect& value)
{
    float* values[] = { &value.x, &value.y, &value.width, &value.height };
    XferFloats(mBinaryReader, mBinaryWriter, values, 4);
}

void PersistState::Xfer(const char*, UIRectangle& value)
{
    float* values[] = { &value.center.x, &value.center.y, &value.size.x, &value.size.y, &value.angle };
    XferFloats(mBinaryReader, mBinaryWriter, values, 5);
}

// Written out by hand because an integer and a byte follow the five floats, which XferFloats can't
// carry. Both branches must keep the same order.
void PersistState::Xfer(const char*, UIGrid& value)
{
    if(mBinaryReader != nullptr)
    {
        float read[5];
        for(float& f : read)
        {
            f = mBinaryReader->ReadFloat();
        }
        int32_t divisions = mBinaryReader->ReadInt();
        uint8_t border = mBinaryReader->ReadByte();
        // Nothing is stored until all seven values have arrived, so a short file leaves the grid
        // whole.
        if(mBinaryReader->OK())
        {
            value.center = Vector2(read[0], read[1]);
            value.size = Vector2(read[2], read[3]);
            value.angle = read[4];
            value.divisions = divisions;
            // Only the byte 1 is true here.
            value.border = border == 1;
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        mBinaryWriter->WriteFloat(value.center.x);
        mBinaryWriter->WriteFloat(value.center.y);
        mBinaryWriter->WriteFloat(value.size.x);
        mBinaryWriter->WriteFloat(value.size.y);
        mBinaryWriter->WriteFloat(value.angle);
        mBinaryWriter->WriteInt(value.divisions);
        mBinaryWriter->WriteByte(value.border ? 1 : 0);
    }
}

void PersistState::Xfer(const char*, UIHexagram& value)
{
    float* values[] = { &value.center.x, &value.center.y, &value.radius, &value.angle };
    XferFloats(mBinaryReader, mBinaryWriter, values, 4);
}

void PersistState::Xfer(const char* name, StringSet& value)
{
    if(mBinaryReader != nullptr)
    {
        uint64_t count = 0;
        // Every string takes at least its 4-byte length.
        if(!ReadCount(name, 4, count))
        {
            return;
        }
        // Cleared only once the count has passed, so a bad count leaves the old set alone. A
        // failure further on leaves just the strings read so far.
        value.clear();
        for(uint64_t i = 0; i < count && mBinaryReader->OK(); ++i)
        {
            std::string item;
            Xfer(name, item);
            // Without this test a failed read would add an empty string to the set.
            if(mBinaryReader->OK())
            {
                value.insert(std::move(item));
            }
        }
    }
    else if(mBinaryWriter != nullptr)
    {
        WriteCount(value.size());
        // The set is unordered, so equal sets may be written in different orders; compare loaded
        // sets, not the bytes.
        for(const std::string& item : value)
        {
            mBinaryWriter->WriteMedString(item);
        }
    }
}
