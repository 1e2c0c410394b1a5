#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Audio;

// One chunk of a RIFF WAVE file. The declared size may lie about the body (for headers
// that claim more than the file holds).
struct WavChunk
{
    std::string id;
    std::vector<uint8_t> body;
    std::optional<uint32_t> declaredSize;
};

// "RIFF", the size, "WAVE", then the chunks in order (odd bodies padded).
std::vector<uint8_t> WriteWavFile(const std::vector<WavChunk>& chunks);

// A "fmt " chunk: 16 bytes, or 18 with an extra-size field followed by that many bytes.
WavChunk WavFormatChunk(uint16_t format, uint16_t channels, uint32_t sampleRate, uint32_t bytesPerSecond,
                        uint16_t blockAlign, uint16_t bitsPerSample, std::optional<uint16_t> extraSize = std::nullopt);
// A "data" chunk of 16-bit samples.
WavChunk WavDataChunk(const std::vector<int16_t>& samples);

// A plain 16-bit PCM file of interleaved samples.
std::vector<uint8_t> WritePcm16Wav(const std::vector<int16_t>& samples, int channels, int sampleRate);
// An IMA ADPCM (ms false) or Microsoft ADPCM (ms true) file, encoded by libsndfile.
std::vector<uint8_t> WriteAdpcmWav(const std::vector<int16_t>& samples, int channels, int sampleRate, bool ms);

// A sine tone of interleaved 16-bit samples (the same on every channel); amplitude 0 to 1.
std::vector<int16_t> MakeTone(float frequency, float amplitude, float seconds, int sampleRate, int channels = 1);

// An Audio asset that owns a copy of the bytes, as the asset manager would load it.
std::unique_ptr<Audio> MakeAudio(const std::string& name, const std::vector<uint8_t>& bytes);

// What a 16-bit PCM WAV file holds (for files written by the sound output).
struct DecodedWav
{
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
};
// Reads a 16-bit PCM WAV file by searching its chunks; empty on anything else.
DecodedWav ReadPcm16Wav(const std::vector<uint8_t>& bytes);
