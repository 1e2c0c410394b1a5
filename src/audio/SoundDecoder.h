#pragma once
#include <cstdint>

struct sf_private_tag;

// Decodes WAV bytes held in memory (PCM and ADPCM) through libsndfile, without copying them,
// into interleaved 16-bit samples. Mono and stereo only.
class SoundDecoder
{
public:
    SoundDecoder() = default;
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // False when the bytes are not a sound we can play.
    bool Open(const uint8_t* data, uint32_t length);
    // Reads up to frameCount frames; 0 at the end.
    int64_t Read(int16_t* out, int64_t frameCount);
    bool Rewind();

    int GetChannels() const { return mChannels; }
    int GetSampleRate() const { return mSampleRate; }
    // Frames the header promises (the decoder may deliver fewer).
    int64_t GetFrames() const { return mFrames; }

    // Used by libsndfile's virtual reads.
    const uint8_t* data = nullptr;
    int64_t length = 0;
    int64_t position = 0;

private:
    sf_private_tag* mFile = nullptr;
    int mChannels = 0;
    int mSampleRate = 0;
    int64_t mFrames = 0;
};
