#include "Audio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AudioManager.h"
#include "BinaryReader.h"

TYPEINFO_INIT(Audio, Asset, 0);

namespace
{
    // Reads a four-character chunk name; false when it differs or the bytes ran out.
    bool ReadTag(BinaryReader& reader, const char* expected)
    {
        char tag[4] = { };
        return reader.Read(tag, 4) == 4 && std::memcmp(tag, expected, 4) == 0;
    }

    // Skips bytes the header says to skip, but never past the end of the data.
    bool SkipWithin(BinaryReader& reader, uint32_t total, uint32_t count)
    {
        const uint32_t position = reader.GetPosition();
        if(!reader.OK() || count > total - position)
        {
            return false;
        }
        reader.Skip(count);
        return reader.OK();
    }

    bool Fail(const char* message)
    {
        std::printf("%s\n", message);
        return false;
    }
}

void Audio::InitTypeInfo()
{
}

Audio::~Audio()
{
    delete[] mDataBuffer;
    mDataBuffer = nullptr;
    // Assets freed at exit may outlive the manager.
    if(!AudioManager::sDestroyed)
    {
        gAudioManager.ReleaseAudioData(this);
    }
}

void Audio::Load(uint8_t* data, uint32_t size)
{
    delete[] mDataBuffer;
    mDataBuffer = data;
    mDataBufferLength = data != nullptr ? size : 0;
    mDuration = 0.0f;
    ParseHeader();
}

void Audio::ParseHeader()
{
    if(mDataBuffer == nullptr)
    {
        return;
    }
    const uint32_t total = mDataBufferLength;
    BinaryReader reader(mDataBuffer, total);
    if(!ReadTag(reader, "RIFF"))
    {
        Fail("WAV file does not have RIFF identifier!");
        return;
    }
    reader.ReadUInt();
    if(!ReadTag(reader, "WAVE"))
    {
        Fail("WAV file does not have WAVE identifier!");
        return;
    }
    if(!ReadTag(reader, "fmt "))
    {
        Fail("WAV file chunk didn't start with 'fmt ' identifier!");
        return;
    }
    const uint32_t formatSize = reader.ReadUInt();
    const uint16_t format = reader.ReadUShort();
    reader.ReadUShort(); // channels
    reader.ReadUInt();   // sample rate
    const uint32_t bytesPerSecond = reader.ReadUInt();
    reader.ReadUInt();   // block alignment, bits per sample
    if(formatSize > 16)
    {
        const uint16_t extraSize = reader.ReadUShort();
        if(!SkipWithin(reader, total, extraSize))
        {
            Fail("WAV file is missing data chunk!");
            return;
        }
    }
    if(format != mPCMFormat)
    {
        if(!ReadTag(reader, "fact"))
        {
            Fail("Non-PCM WAV file is missing fact chunk!");
            return;
        }
        const uint32_t factSize = reader.ReadUInt();
        if(!SkipWithin(reader, total, factSize))
        {
            Fail("WAV file is missing data chunk!");
            return;
        }
    }
    if(!ReadTag(reader, "data"))
    {
        Fail("WAV file is missing data chunk!");
        return;
    }
    uint32_t dataSize = reader.ReadUInt();
    if(!reader.OK())
    {
        Fail("WAV file is missing data chunk!");
        return;
    }
    // The header may claim more sound than the file holds; the duration counts only what is there.
    dataSize = std::min(dataSize, total - reader.GetPosition());
    mDuration = bytesPerSecond > 0 ? static_cast<float>(dataSize) / static_cast<float>(bytesPerSecond) : 0.0f;
}
