/*
 * Checks how Audio reads WAV headers: the chunk order it accepts, the duration it works out and
 * the exact text it prints when it refuses a header. Files are built in memory with the WavWriter
 * helpers, some with a false size or cut short, and handed to MakeAudio while stdout is captured.
 * A refused header still gives an Audio that holds its bytes, with a duration of 0.
 */
#include <gtest/gtest.h>

#include "Audio.h"
#include "TestSupport.h"
#include "WavWriter.h"

namespace
{
    std::vector<int16_t> Silence(size_t count)
    {
        return std::vector<int16_t>(count, 0);
    }

    struct HeaderCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        float duration;
        std::string message;
    };

    std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size)
    {
        bytes.resize(size);
        return bytes;
    }
}

TEST(Audio, HeaderTable)
{
    // 44100 bytes a second: 22050 mono 16-bit frames.
    const WavChunk fmt16 = WavFormatChunk(1, 1, 22050, 44100, 2, 16);
    const WavChunk fmt18 = WavFormatChunk(1, 1, 22050, 44100, 2, 16, 0);
    const WavChunk fmtExtra = WavFormatChunk(1, 1, 22050, 44100, 2, 16, 6);
    const WavChunk adpcm = WavFormatChunk(17, 1, 22050, 11100, 512, 4, 2);
    WavChunk fact{ "fact", { 0, 0, 0, 0 }, std::nullopt };
    WavChunk list{ "LIST", { 'I', 'N', 'F', 'O' }, std::nullopt };
    // 44100 samples of two bytes are 88200 bytes, which last 2.0 s at 44100 bytes a second.
    WavChunk data = WavDataChunk(Silence(44100));
    WavChunk lyingData = WavDataChunk(Silence(100));
    lyingData.declaredSize = 0xFFFFFFF0u;
    const WavChunk zeroRate = WavFormatChunk(1, 1, 22050, 0, 2, 16);
    WavChunk hugeExtra = WavFormatChunk(1, 1, 22050, 44100, 2, 16, 0);
    // Bytes 16 and 17 of the fmt body hold the extra size, low byte first, so this claims 65535
    // bytes where there are none. A reader that skips them lands among the 88200 zero bytes of
    // samples, where no data identifier stands.
    hugeExtra.body[16] = 0xFF;
    hugeExtra.body[17] = 0xFF;
    // Claims the largest signed 32-bit size with no body behind it, so a position moved on by it
    // leaves the file.
    WavChunk hugeFact{ "fact", { }, 0x7FFFFFFFu };

    // With a 16-byte fmt the places are fixed: the fmt body fills bytes 20 to 35 and the data size
    // bytes 40 to 43. The cuts to 30 and 42 bytes below fall inside those two fields.
    const std::vector<uint8_t> good = WriteWavFile({ fmt16, data });
    const HeaderCase cases[] = {
        { "16-byte fmt", good, 2.0f, "" },
        { "18-byte fmt with no extra bytes", WriteWavFile({ fmt18, data }), 2.0f, "" },
        { "fmt with 6 extra bytes", WriteWavFile({ fmtExtra, data }), 2.0f, "" },
        { "non-PCM with fact", WriteWavFile({ adpcm, fact, WavDataChunk(Silence(5550)) }), 1.0f, "" },
        { "non-PCM without fact", WriteWavFile({ adpcm, data }), 0.0f, "Non-PCM WAV file is missing fact chunk!\n" },
        { "not RIFF", std::vector<uint8_t>{ 'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E' }, 0.0f,
          "WAV file does not have RIFF identifier!\n" },
        { "not WAVE", std::vector<uint8_t>{ 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ' }, 0.0f,
          "WAV file does not have WAVE identifier!\n" },
        { "list before fmt", WriteWavFile({ list, fmt16, data }), 0.0f,
          "WAV file chunk didn't start with 'fmt ' identifier!\n" },
        { "list before data", WriteWavFile({ fmt16, list, data }), 0.0f, "WAV file is missing data chunk!\n" },
        { "empty", { }, 0.0f, "WAV file does not have RIFF identifier!\n" },
        { "cut inside fmt", Truncated(good, 30), 0.0f, "WAV file is missing data chunk!\n" },
        { "cut inside the data size", Truncated(good, 42), 0.0f, "WAV file is missing data chunk!\n" },
        // Outside input: what the header claims is held to what the file has.
        { "data size beyond the file", WriteWavFile({ fmt16, lyingData }), 200.0f / 44100.0f, "" },
        { "zero bytes a second", WriteWavFile({ zeroRate, data }), 0.0f, "" },
        { "extra size beyond the file", WriteWavFile({ hugeExtra, data }), 0.0f, "WAV file is missing data chunk!\n" },
        { "fact size beyond the file", WriteWavFile({ adpcm, hugeFact }), 0.0f, "WAV file is missing data chunk!\n" },
    };
    for(const HeaderCase& c : cases)
    {
        // The capture has to start before MakeAudio, since the message must be out by the time
        // Stop is called, ahead of GetDuration.
        StdoutCapture capture;
        std::unique_ptr<Audio> audio = MakeAudio("CASE.WAV", c.bytes);
        EXPECT_EQ(capture.Stop(), c.message) << c.what;
        EXPECT_FLOAT_EQ(audio->GetDuration(), c.duration) << c.what;
        EXPECT_EQ(audio->GetDataBufferLength(), c.bytes.size()) << c.what;
    }
}

TEST(Audio, KeepsTheBytesItWasGiven)
{
    const std::vector<uint8_t> bytes = WritePcm16Wav(Silence(10), 1, 22050);
    std::unique_ptr<Audio> audio = MakeAudio("KEEP.WAV", bytes);
    ASSERT_NE(audio->GetDataBuffer(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(audio->GetDataBuffer(), audio->GetDataBuffer() + audio->GetDataBufferLength()), bytes);
    EXPECT_EQ(Audio::sTypeInfo.GetName(), std::string("Audio"));
}

TEST(Audio, AdpcmFilesFromTheEncoderParse)
{
    // The encoder writes "fmt ", "fact", then "data" in that order.
    for(bool ms : { false, true })
    {
        std::vector<uint8_t> bytes = WriteAdpcmWav(MakeTone(440.0f, 0.5f, 1.0f, 22050), 1, 22050, ms);
        ASSERT_FALSE(bytes.empty());
        StdoutCapture capture;
        std::unique_ptr<Audio> audio = MakeAudio("ADPCM.WAV", bytes);
        EXPECT_EQ(capture.Stop(), "") << ms;
        // The last ADPCM block is padded to its full size, so the length may differ a little from
        // one second.
        EXPECT_NEAR(audio->GetDuration(), 1.0f, 0.05f) << ms;
    }
}
