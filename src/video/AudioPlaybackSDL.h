#pragma once
#include <atomic>
#include <cstdint>

#include <SDL.h>

extern "C"
{
#include <libavutil/samplefmt.h>
}

class VideoState;
struct SwrContext;

// Plays a movie's sound on an SDL audio device of its own, apart from the game's sound:
// SDL's audio thread takes decoded blocks from the sample queue, converts them to the
// device's format when needed, and sets the movie's audio clock, the master clock.
class AudioPlaybackSDL
{
public:
    // A sound format: rate, channels, channel mask, sample format and byte sizes.
    struct AudioParams
    {
        int frequency = 0;
        int channels = 0;
        int64_t channelLayout = 0;
        AVSampleFormat format = AV_SAMPLE_FMT_NONE;
        int frameSize = 0;
        int bytesPerSecond = 0;
    };

    static constexpr int kMaxVolume = SDL_MIX_MAXVOLUME;
    // Bytes of silence played while no sound can be had.
    static constexpr int kMinBufferSize = 512;

    // Starts SDL's audio subsystem; the destructor quits it again.
    AudioPlaybackSDL();
    ~AudioPlaybackSDL();
    AudioPlaybackSDL(const AudioPlaybackSDL&) = delete;
    AudioPlaybackSDL& operator=(const AudioPlaybackSDL&) = delete;

    // Opens and starts the device, falling back to fewer channels and other rates: 0 or -1.
    int Open(VideoState* state, int64_t wantedChannelLayout, int wantedChannels, int wantedSampleRate);
    void Close();

    static void AudioCallback(void* state, Uint8* stream, int length);
    // Bytes in the next block, or negative when nothing can be played.
    int DecodeFrame(VideoState* state);
    // The sample count to produce for a block of this many samples.
    int SyncAudio(VideoState* state, int sampleCount);

    // "SDL_AUDIO_CHANNELS": a plain decimal count from 1 to 8, nothing else; false leaves
    // the count alone.
    static bool ParseChannelCount(const char* text, int& channels);
    // One step down the list of formats to try after the device refused one: fewer
    // channels first, then the wanted count at the next lower rate. False when none is left.
    static bool NextFallback(int& channels, int& sampleRate, int wantedChannels, int& sampleRateIndex);
    // Where the rate fallback starts: the number of listed rates below the wanted one.
    static int FirstFallbackIndex(int wantedSampleRate);
    // A channel mask for the count (stereo downmix removed); 0 when there is none.
    static int64_t GetDefaultChannelLayout(int channels);
    // Copies one block out: plain at full volume, mixed at a lower one onto silence,
    // silence when muted or without a block.
    static void CopyBlock(Uint8* out, const Uint8* block, int length, int volume, bool muted);

    const AudioParams& GetTargetParams() const { return mTargetParams; }
    const AudioParams& GetSourceParams() const { return mSourceParams; }
    int GetHardwareBufferSize() const { return mHardwareBufferSize; }
    SDL_AudioDeviceID GetDevice() const { return mDevice; }
    bool HasResampler() const { return mResampler != nullptr; }
    // True once the device has played past the movie's last block: the decoder had ended,
    // nothing was queued and the callbacks since then held only silence.
    bool IsDrained() const { return mDrained.load(); }

private:
    SDL_AudioDeviceID mDevice = 0;
    int mHardwareBufferSize = 0;
    AudioParams mSourceParams;
    AudioParams mTargetParams;
    int mVolume = kMaxVolume;
    bool mMuted = false;
    const Uint8* mBuffer = nullptr;
    double mAudioClock = 0.0;
    SwrContext* mResampler = nullptr;
    uint8_t* mConversionBuffer = nullptr;
    unsigned int mConversionBufferCapacity = 0;
    unsigned int mBufferSize = 0;
    unsigned int mBufferIndex = 0;
    int mAudioClockSerial = -1;
    double mDifferenceSum = 0.0;
    double mDifferenceWeight = 0.0;
    double mDifferenceThreshold = 0.0;
    int mDifferenceCount = 0;
    bool mSubsystemStarted = false;
    // Whole callbacks of silence since the last block went out; SDL may still hold the
    // block before them as its one buffer.
    int mSilentCallbacksAtEnd = 0;
    std::atomic<bool> mDrained { false };
};
