/*
 * Builds WAV files in memory, well-formed or deliberately odd, and decodes 16-bit ones back to
 * samples. PCM files are put together chunk by chunk with the little-endian helpers, while ADPCM
 * goes through libsndfile, whose virtual file callbacks all work on one MemoryFile. A tone from
 * MakeTone can be fed to either writer, and the resulting bytes to MakeAudio or to ReadPcm16Wav.
 * Samples are interleaved by channel throughout.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sndfile.h>

#include "Audio.h"
#include "LittleEndian.h"

namespace
{
    // libsndfile writing into a growing byte vector.
    struct MemoryFile
    {
        std::vector<uint8_t> bytes;
        sf_count_t position = 0;
    };

    sf_count_t MemLength(void* user)
    {
        return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
    }
    sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
    {
        MemoryFile* file = static_cast<MemoryFile*>(user);
        sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? MemLength(user) : 0;
        // Seeking before the start is clamped to 0, but seeking past the end is allowed; a write
        // there grows the vector and leaves zeros in the gap.
        file->position = std::max<sf_count_t>(0, base + offset);
        return file->position;
    }
    sf_count_t MemRead(void* out, sf_count_t count, void* user)
    {
        MemoryFile* file = static_cast<MemoryFile*>(user);
        const sf_count_t available = std::max<sf_count_t>(0, MemLength(user) - file->position);
        const sf_count_t take = std::min(count, available);
        std::memcpy(out, file->bytes.data() + file->position, static_cast<size_t>(take));
        file->position += take;
        return take;
    }
    sf_count_t MemWrite(const void* in, sf_count_t count, void* user)
    {
        MemoryFile* file = static_cast<MemoryFile*>(user);
        const size_t end = static_cast<size_t>(file->position + count);
        // The vector grows only when the write passes its end, because libsndfile also goes back
        // to rewrite the header over bytes already there.
        if(file->bytes.size() < end)
        {
            file->bytes.resize(end);
        }
        std::memcpy(file->bytes.data() + file->position, in, static_cast<size_t>(count));
        file->position += count;
        return count;
    }
    sf_count_t MemTell(void* user)
    {
        return static_cast<MemoryFile*>(user)->position;
    }

    uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at)
    {
        // The top byte is widened before its shift, since a value of 128 or more shifted by 24
        // would not fit a signed int. The bytes 44 AC 00 00 in hex read as 44100. The caller makes
        // sure that four bytes are there.
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
    }
    uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at)
    {
        return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    }
}

std::vector<uint8_t> WriteWavFile(const std::vector<WavChunk>& chunks)
{
    std::vector<uint8_t> body;
    body.insert(body.end(), { 'W', 'A', 'V', 'E' });
    for(const WavChunk& chunk : chunks)
    {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        // A declared size replaces only the number in the header; the body is still written whole,
        // so a test can make the two disagree.
        PutU32(body, chunk.declaredSize.value_or(static_cast<uint32_t>(chunk.body.size())));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        // RIFF chunks start at even offsets. The padding byte is not counted in the chunk's own
        // size, but it is in the file's.
        if(chunk.body.size() % 2 != 0)
        {
            body.push_back(0);
        }
    }
    std::vector<uint8_t> file = { 'R', 'I', 'F', 'F' };
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself: a file without
    // chunks declares 4, for the WAVE tag alone.
    PutU32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

WavChunk WavFormatChunk(uint16_t format, uint16_t channels, uint32_t sampleRate, uint32_t bytesPerSecond,
                        uint16_t blockAlign, uint16_t bitsPerSample, std::optional<uint16_t> extraSize)
{
    WavChunk chunk;
    chunk.id = "fmt ";
    PutU16(chunk.body, format);
    PutU16(chunk.body, channels);
    PutU32(chunk.body, sampleRate);
    PutU32(chunk.body, bytesPerSecond);
    PutU16(chunk.body, blockAlign);
    PutU16(chunk.body, bitsPerSample);
    // Without an extra size the body is 16 bytes long; an extra size of 0 still adds its own field
    // and makes it 18.
    if(extraSize)
    {
        PutU16(chunk.body, *extraSize);
        chunk.body.resize(chunk.body.size() + *extraSize, 0);
    }
    return chunk;
}

WavChunk WavDataChunk(const std::vector<int16_t>& samples)
{
    WavChunk chunk;
    chunk.id = "data";
    for(int16_t sample : samples)
    {
        PutU16(chunk.body, static_cast<uint16_t>(sample));
    }
    return chunk;
}

std::vector<uint8_t> WritePcm16Wav(const std::vector<int16_t>& samples, int channels, int sampleRate)
{
    // One frame holds a 2-byte sample per channel: stereo at 44100 Hz gives 4 bytes a frame and
    // 176400 bytes a second.
    const uint16_t blockAlign = static_cast<uint16_t>(channels * 2);
    return WriteWavFile({ WavFormatChunk(1, static_cast<uint16_t>(channels), static_cast<uint32_t>(sampleRate),
                                         static_cast<uint32_t>(sampleRate) * blockAlign, blockAlign, 16),
                          WavDataChunk(samples) });
}

std::vector<uint8_t> WriteAdpcmWav(const std::vector<int16_t>& samples, int channels, int sampleRate, bool ms)
{
    MemoryFile file;
    SF_VIRTUAL_IO io = { MemLength, MemSeek, MemRead, MemWrite, MemTell };
    SF_INFO info = { };
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | (ms ? SF_FORMAT_MS_ADPCM : SF_FORMAT_IMA_ADPCM);
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if(out == nullptr)
    {
        return { };
    }
    // The count is in frames, not samples: 8 samples on 2 channels are 4 frames. Samples left over
    // from an incomplete frame are not written.
    sf_writef_short(out, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    // Closing writes out what libsndfile still holds and completes the header, so the bytes are
    // whole only after this call.
    sf_close(out);
    return file.bytes;
}

std::vector<int16_t> MakeTone(float frequency, float amplitude, float seconds, int sampleRate, int channels)
{
    const size_t frames = static_cast<size_t>(std::lround(seconds * sampleRate));
    std::vector<int16_t> samples;
    samples.reserve(frames * channels);
    for(size_t i = 0; i < frames; ++i)
    {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / sampleRate);
        for(int c = 0; c < channels; ++c)
        {
            // The amplitude has to stay between -1 and 1 for the result to fit 16 bits; 1 peaks at
            // 32767. Every channel gets the same value.
            samples.push_back(static_cast<int16_t>(std::lround(value * 32767.0)));
        }
    }
    return samples;
}

std::unique_ptr<Audio> MakeAudio(const std::string& name, const std::vector<uint8_t>& bytes)
{
    auto audio = std::make_unique<Audio>(name, AssetScope::Manual);
    // At least one byte is allocated, even for empty input, while Load is told the true size. The
    // buffer is handed over and not freed here.
    uint8_t* copy = new uint8_t[std::max<size_t>(bytes.size(), 1)];
    std::copy(bytes.begin(), bytes.end(), copy);
    audio->Load(copy, static_cast<uint32_t>(bytes.size()));
    return audio;
}

DecodedWav ReadPcm16Wav(const std::vector<uint8_t>& bytes)
{
    DecodedWav result;
    if(bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        return result;
    }
    size_t at = 12;
    int bits = 0;
    while(at + 8 <= bytes.size())
    {
        const std::string id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        // The sound output may leave the sizes unwritten until it closes; trust the file's end.
        uint32_t size = ReadU32(bytes, at + 4);
        at += 8;
        if(id == "fmt " && at + 16 <= bytes.size())
        {
            // Offsets within the chunk's body: channels at 2, sample rate at 4, bits per sample at
            // 14. The format tag at 0 is not looked at.
            result.channels = ReadU16(bytes, at + 2);
            result.sampleRate = static_cast<int>(ReadU32(bytes, at + 4));
            bits = ReadU16(bytes, at + 14);
        }
        else if(id == "data")
        {
            // A size of 0 or one that runs past the file means up to the file's end: in a 100-byte
            // file with data from 44 and a size of 0, 28 samples are read. An odd last byte is
            // dropped.
            const size_t end = std::min<size_t>(bytes.size(), size == 0 || at + size > bytes.size() ? bytes.size() : at + size);
            for(size_t i = at; i + 1 < end; i += 2)
            {
                result.samples.push_back(static_cast<int16_t>(ReadU16(bytes, i)));
            }
            break;
        }
        // Skips the padding byte too: a chunk of 5 bytes takes up 6.
        at += size + (size % 2);
    }
    // The bits are still 0 when no format chunk came before the data, so such a file also gives an
    // empty result.
    if(bits != 16)
    {
        return DecodedWav();
    }
    return result;
}
