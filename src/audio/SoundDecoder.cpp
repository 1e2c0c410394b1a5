/*
 * Feeds a block of memory to libsndfile through callbacks and hands back 16-bit frames. Open
 * stores the bytes and resets the position before libsndfile parses the header, since parsing
 * already calls back into this object. Later reads and rewinds go the same way, so the bytes must
 * outlive the decoder's use and the decoder must stay at one address.
 */
#include "SoundDecoder.h"

#include <algorithm>
#include <cstring>

#include <sndfile.h>

namespace
{
    sf_count_t GetLength(void* user)
    {
        return static_cast<SoundDecoder*>(user)->length;
    }

    sf_count_t Seek(sf_count_t offset, int whence, void* user)
    {
        SoundDecoder* decoder = static_cast<SoundDecoder*>(user);
        sf_count_t base = 0;
        switch(whence)
        {
        case SEEK_CUR: base = decoder->position; break;
        case SEEK_END: base = decoder->length; break;
        default: base = 0; break;
        }
        // Keep the position inside the bytes, whatever the header asked for.
        const sf_count_t target = base + offset;
        // With 100 bytes, a seek to 20 past the end gives 120 and lands on 100; the next read then
        // returns 0.
        decoder->position = std::clamp<sf_count_t>(target, 0, decoder->length);
        return decoder->position;
    }

    sf_count_t Read(void* out, sf_count_t count, void* user)
    {
        SoundDecoder* decoder = static_cast<SoundDecoder*>(user);
        if(count <= 0)
        {
            return 0;
        }
        const sf_count_t available = decoder->length - decoder->position;
        // With 100 bytes and the position at 90, a request for 64 copies 10.
        const sf_count_t take = std::min(count, available);
        if(take <= 0)
        {
            return 0;
        }
        std::memcpy(out, decoder->data + decoder->position, static_cast<size_t>(take));
        decoder->position += take;
        return take;
    }

    sf_count_t Write(const void*, sf_count_t, void*)
    {
        return 0;
    }

    sf_count_t Tell(void* user)
    {
        return static_cast<SoundDecoder*>(user)->position;
    }

    // The order of the entries is fixed by SF_VIRTUAL_IO. The table holds no state, so all
    // decoders can share it; the user pointer tells them apart.
    SF_VIRTUAL_IO sMemoryIO = { GetLength, Seek, Read, Write, Tell };

    // Far beyond any real sound; refuses headers that claim absurd rates.
    const int kMaxSampleRate = 384000;
}

SoundDecoder::~SoundDecoder()
{
    if(mFile != nullptr)
    {
        sf_close(mFile);
    }
}

bool SoundDecoder::Open(const uint8_t* bytes, uint32_t byteCount)
{
    if(mFile != nullptr)
    {
        sf_close(mFile);
        mFile = nullptr;
    }
    if(bytes == nullptr || byteCount == 0)
    {
        return false;
    }
    data = bytes;
    length = byteCount;
    position = 0;

    // libsndfile expects the format field to be zero when it opens a file for reading.
    SF_INFO info = { };
    mFile = sf_open_virtual(&sMemoryIO, SFM_READ, &info, this);
    if(mFile == nullptr)
    {
        return false;
    }
    if(info.channels < 1 || info.channels > 2 || info.samplerate < 1 || info.samplerate > kMaxSampleRate)
    {
        sf_close(mFile);
        mFile = nullptr;
        return false;
    }
    mChannels = info.channels;
    mSampleRate = info.samplerate;
    mFrames = std::max<sf_count_t>(info.frames, 0);
    return true;
}

int64_t SoundDecoder::Read(int16_t* out, int64_t frameCount)
{
    if(mFile == nullptr || frameCount <= 0)
    {
        return 0;
    }
    // Counts are in frames, so out needs frameCount times the channel count: 4096 stereo frames
    // fill 8192 values. A negative count becomes 0, which callers treat as the end.
    return std::max<sf_count_t>(sf_readf_short(mFile, out, frameCount), 0);
}

bool SoundDecoder::Rewind()
{
    return mFile != nullptr && sf_seek(mFile, 0, SEEK_SET) == 0;
}
