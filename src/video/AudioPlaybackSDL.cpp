/*
 * Opens an SDL device in the wanted format or a fallback, then feeds it from SDL's audio thread.
 * The callback asks DecodeFrame for a block whenever its buffer runs out and copies it to the
 * device in pieces; DecodeFrame converts the block where its format, or the length chosen by
 * SyncAudio, calls for it. The buffer and clock fields are shared with that thread without a lock,
 * so Open fills them before it starts the device and Close shuts the device before it frees them.
 * Callbacks also set the audio clock from the newest block's end time.
 */
#include "AudioPlaybackSDL.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "FFmpeg.h"
#include "PtsClock.h"
#include "VideoState.h"


namespace
{
    // Channel counts to try after a refusal, by the count refused (7 and up share the last).
    constexpr int kNextChannelCount[] = { 0, 0, 1, 6, 2, 6, 4, 6 };
    // Rates to try, lowest first after the end marker.
    constexpr int kNextSampleRate[] = { 0, 44100, 48000, 96000, 192000 };
    // Averaging of the clock difference over about 20 blocks.
    constexpr int kDifferenceAverageCount = 20;
    constexpr double kNoSyncThreshold = 10.0;
    constexpr int kSampleCorrectionPercentMax = 10;
    constexpr int kMaxChannelCount = 8;
    constexpr int kMinDeviceSampleRate = 8000;
    constexpr int kMaxDeviceSampleRate = 192000;

    bool FillChannelLayout(AVChannelLayout& layout, int64_t mask)
    {
        return mask != 0 && FFmpeg::av_channel_layout_from_mask(&layout, static_cast<uint64_t>(mask)) == 0;
    }
}

AudioPlaybackSDL::AudioPlaybackSDL()
{
    // SDL counts the starts of a subsystem, so the destructor quits it only when this start
    // succeeded; an unmatched quit would take away a start made elsewhere.
    mSubsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if(!mSubsystemStarted)
    {
        FFmpeg::av_log(nullptr, AV_LOG_ERROR, "SDL_InitSubSystem(SDL_INIT_AUDIO): %s\n", SDL_GetError());
    }
}

AudioPlaybackSDL::~AudioPlaybackSDL()
{
    Close();
    if(mSubsystemStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioPlaybackSDL::ParseChannelCount(const char* text, int& channels)
{
    if(text == nullptr || text[0] == '\0')
    {
        return false;
    }
    int value = 0;
    for(const char* c = text; *c != '\0'; ++c)
    {
        if(*c < '0' || *c > '9')
        {
            return false;
        }
        value = value * 10 + (*c - '0');
        // Tested after each digit, so a long string of digits is refused before the value can
        // overflow: "12" fails at its second digit. "0" passes here and is caught below.
        if(value > kMaxChannelCount)
        {
            return false;
        }
    }
    if(value < 1)
    {
        return false;
    }
    channels = value;
    return true;
}

int AudioPlaybackSDL::FirstFallbackIndex(int wantedSampleRate)
{
    int index = 0;
    for(size_t i = 1; i < std::size(kNextSampleRate); ++i)
    {
        // The list rises, so the last hit is the highest rate below the wanted one: 48000 gives
        // index 1 (44100). 44100 or less gives 0, the end marker, and then no other rate is tried.
        if(kNextSampleRate[i] < wantedSampleRate)
        {
            index = static_cast<int>(i);
        }
    }
    return index;
}

bool AudioPlaybackSDL::NextFallback(int& channels, int& sampleRate, int wantedChannels, int& sampleRateIndex)
{
    // Stereo at 48000 Hz, starting from index 1, goes to mono at 48000, stereo at 44100, mono at
    // 44100, and then stops at the end marker. Eight channels step through 6, 4, 2 and 1 before
    // the rate changes. The index is lowered after each use, and the clamp keeps it inside the
    // table.
    channels = kNextChannelCount[std::clamp(channels, 0, 7)];
    if(channels == 0)
    {
        const int index = std::clamp(sampleRateIndex, 0, static_cast<int>(std::size(kNextSampleRate)) - 1);
        sampleRate = kNextSampleRate[index];
        sampleRateIndex = index - 1;
        channels = wantedChannels;
        if(sampleRate == 0)
        {
            return false;
        }
    }
    return true;
}

int64_t AudioPlaybackSDL::GetDefaultChannelLayout(int channels)
{
    // Callable before any movie has opened FFmpeg.
    if(channels <= 0 || !FFmpeg::Load())
    {
        return 0;
    }
    AVChannelLayout layout;
    FFmpeg::av_channel_layout_default(&layout, channels);
    // Only a layout in native order carries a channel mask; for a count without a standard layout
    // this gives 0, which callers treat as unsupported.
    const int64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? static_cast<int64_t>(layout.u.mask) : 0;
    FFmpeg::av_channel_layout_uninit(&layout);
    return mask & ~static_cast<int64_t>(AV_CH_LAYOUT_STEREO_DOWNMIX);
}

void AudioPlaybackSDL::CopyBlock(Uint8* out, const Uint8* block, int length, int volume, bool muted)
{
    if(length <= 0)
    {
        return;
    }
    if(!muted && block != nullptr && volume == kMaxVolume)
    {
        std::memcpy(out, block, static_cast<size_t>(length));
        return;
    }
    // Mixing adds to what the output already holds, so it has to start from silence; the same fill
    // serves muted sound and a missing block.
    std::memset(out, 0, static_cast<size_t>(length));
    if(!muted && block != nullptr)
    {
        SDL_MixAudioFormat(out, block, AUDIO_S16SYS, static_cast<Uint32>(length), volume);
    }
}

int AudioPlaybackSDL::Open(VideoState* state, int64_t wantedChannelLayout, int wantedChannels, int wantedSampleRate)
{
    if(!mSubsystemStarted)
    {
        return -1;
    }
    if(const char* environment = SDL_getenv("SDL_AUDIO_CHANNELS"))
    {
        int channels = 0;
        if(ParseChannelCount(environment, channels))
        {
            wantedChannels = channels;
            wantedChannelLayout = GetDefaultChannelLayout(channels);
        }
        else
        {
            FFmpeg::av_log(nullptr, AV_LOG_WARNING, "SDL_AUDIO_CHANNELS must be a channel count from 1 to %d; ignored\n", kMaxChannelCount);
        }
    }
    // A mask that disagrees with the channel count is replaced by the default for that count.
    // Afterwards the count is taken from the mask, so a count without a mask becomes 0 and is
    // refused.
    if(wantedChannelLayout == 0 || std::popcount(static_cast<uint64_t>(wantedChannelLayout)) != wantedChannels)
    {
        wantedChannelLayout = GetDefaultChannelLayout(wantedChannels);
    }
    wantedChannels = std::popcount(static_cast<uint64_t>(wantedChannelLayout));
    if(wantedSampleRate <= 0 || wantedChannels <= 0)
    {
        FFmpeg::av_log(nullptr, AV_LOG_ERROR, "Invalid sample rate or channel count!\n");
        return -1;
    }

    // The rate comes from the file: the device runs at a rate it can keep (its buffer of a
    // few hundred samples lasting a moment, not minutes), and the resampler converts.
    wantedSampleRate = std::clamp(wantedSampleRate, kMinDeviceSampleRate, kMaxDeviceSampleRate);

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = wantedSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(wantedChannels);
    wanted.silence = 0;
    // A power of two that lasts roughly 33 to 67 ms, but at least 512 samples. At 48000 Hz, 48000
    // / 30 is 1600, whose log2 rounds down to 10, and 2 << 10 gives 2048 samples, about 43 ms.
    wanted.samples = static_cast<Uint16>(std::max(512, 2 << FFmpeg::av_log2(static_cast<unsigned>(wanted.freq / 30))));
    wanted.callback = AudioCallback;
    wanted.userdata = state;
    int sampleRateIndex = FirstFallbackIndex(wantedSampleRate);
    SDL_AudioSpec obtained;
    SDL_zero(obtained);
    for(;;)
    {
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if(mDevice != 0)
        {
            break;
        }
        FFmpeg::av_log(nullptr, AV_LOG_WARNING, "SDL_OpenAudio (%d channels, %d Hz): %s\n", wanted.channels, wanted.freq, SDL_GetError());
        int channels = wanted.channels;
        int rate = wanted.freq;
        if(!NextFallback(channels, rate, wantedChannels, sampleRateIndex))
        {
            FFmpeg::av_log(nullptr, AV_LOG_ERROR, "No more combinations to try, audio open failed\n");
            return -1;
        }
        wanted.channels = static_cast<Uint8>(channels);
        wanted.freq = rate;
        wantedChannelLayout = GetDefaultChannelLayout(channels);
    }
    if(obtained.format != AUDIO_S16SYS)
    {
        FFmpeg::av_log(nullptr, AV_LOG_ERROR, "SDL advised audio format %d is not supported!\n", obtained.format);
        Close();
        return -1;
    }
    if(obtained.channels != wanted.channels)
    {
        // The device may answer with its own channel count, and the converter needs a mask that
        // fits what was obtained, not what was asked for.
        wantedChannelLayout = GetDefaultChannelLayout(obtained.channels);
        if(wantedChannelLayout == 0)
        {
            FFmpeg::av_log(nullptr, AV_LOG_ERROR, "SDL advised channel count %d is not supported!\n", obtained.channels);
            Close();
            return -1;
        }
    }

    mTargetParams.format = AV_SAMPLE_FMT_S16;
    mTargetParams.frequency = obtained.freq;
    mTargetParams.channelLayout = wantedChannelLayout;
    mTargetParams.channels = obtained.channels;
    mTargetParams.frameSize = FFmpeg::av_samples_get_buffer_size(nullptr, mTargetParams.channels, 1, mTargetParams.format, 1);
    mTargetParams.bytesPerSecond = FFmpeg::av_samples_get_buffer_size(nullptr, mTargetParams.channels, mTargetParams.frequency, mTargetParams.format, 1);
    if(mTargetParams.frameSize <= 0 || mTargetParams.bytesPerSecond <= 0)
    {
        FFmpeg::av_log(nullptr, AV_LOG_ERROR, "av_samples_get_buffer_size failed\n");
        Close();
        return -1;
    }
    mHardwareBufferSize = static_cast<int>(obtained.size);
    // Starts out equal to the device's format, so blocks that already match it are played without
    // a converter until one has to be stretched or shortened.
    mSourceParams = mTargetParams;
    mSilentCallbacksAtEnd = 0;
    mDrained = false;
    mBufferSize = 0;
    mBufferIndex = 0;
    // The weight is the 20th root of 0.01, about 0.794: a difference measured 20 blocks ago still
    // counts for one percent in the running sum.
    mDifferenceWeight = std::exp(std::log(0.01) / kDifferenceAverageCount);
    mDifferenceCount = 0;
    // One device buffer in seconds, the finest step in which the clock can be trusted: 8192 bytes
    // at 192000 bytes per second give about 0.043.
    mDifferenceThreshold = static_cast<double>(mHardwareBufferSize) / mTargetParams.bytesPerSecond;
    // SDL opens a device paused, so the first callback can come only after this call, when the
    // fields above are set.
    SDL_PauseAudioDevice(mDevice, 0);
    return 0;
}

void AudioPlaybackSDL::Close()
{
    // The device goes first: closing it stops SDL's audio thread, which may still be
    // copying out of the buffers freed below.
    if(mDevice != 0)
    {
        SDL_CloseAudioDevice(mDevice);
        mDevice = 0;
    }
    if(FFmpeg::IsLoaded())
    {
        FFmpeg::swr_free(&mResampler);
        FFmpeg::av_freep(&mConversionBuffer);
    }
    mConversionBufferCapacity = 0;
    mBuffer = nullptr;
    mBufferSize = 0;
    mBufferIndex = 0;
}

void AudioPlaybackSDL::AudioCallback(void* userData, Uint8* stream, int length)
{
    VideoState* state = static_cast<VideoState*>(userData);
    AudioPlaybackSDL* self = state != nullptr ? state->GetAudioPlayback() : nullptr;
    if(self == nullptr)
    {
        std::memset(stream, 0, static_cast<size_t>(std::max(length, 0)));
        return;
    }
    // Taken before any decoding, since waiting for a block would otherwise shift the moment to
    // which the clock is tied.
    const double callbackTime = PtsClock::GetCurrentTimeSeconds();
    bool played = false;
    bool ended = false;
    while(length > 0)
    {
        if(self->mBufferIndex >= self->mBufferSize)
        {
            // Past the last block the queue stays empty: asking it for more would hold
            // SDL's audio thread until the movie is destroyed.
            ended = state->GetPlayState() == VideoState::Playing && state->IsSoundQueueSpent();
            const int size = ended ? -1 : self->DecodeFrame(state);
            if(size < 0)
            {
                self->mBuffer = nullptr;
                const int frameSize = self->mTargetParams.frameSize;
                // Silence is cut to whole frames so that the channels stay in step: with 12-byte
                // frames, 512 becomes 504. A frame larger than 512 bytes still gets one whole
                // frame, never a size of 0.
                self->mBufferSize = static_cast<unsigned>(std::max(kMinBufferSize / frameSize * frameSize, frameSize));
            }
            else
            {
                self->mBufferSize = static_cast<unsigned>(size);
            }
            self->mBufferIndex = 0;
        }
        const int chunk = static_cast<int>(std::min<unsigned>(self->mBufferSize - self->mBufferIndex, static_cast<unsigned>(length)));
        CopyBlock(stream, self->mBuffer != nullptr ? self->mBuffer + self->mBufferIndex : nullptr, chunk,
                  self->mVolume, self->mMuted);
        played = played || self->mBuffer != nullptr;
        length -= chunk;
        stream += chunk;
        self->mBufferIndex += static_cast<unsigned>(chunk);
    }
    if(ended && !played)
    {
        // One silent callback is not enough, because the last block may still be waiting in the
        // device's buffer; any sound, or a queue that is not spent, starts the count again.
        if(++self->mSilentCallbacksAtEnd >= 2)
        {
            self->mDrained = true;
        }
    }
    else
    {
        self->mSilentCallbacksAtEnd = 0;
    }
    if(!std::isnan(self->mAudioClock))
    {
        // The block's end time lies ahead of what is heard by the rest of the block plus two
        // device buffers, taken as still waiting. With 8192-byte buffers, 2816 bytes left and
        // 192000 bytes per second, that is 19200 bytes or 0.1 s, so an end time of 5.0 sets the
        // clock to 4.9.
        const double unplayed = 2.0 * self->mHardwareBufferSize + (self->mBufferSize - self->mBufferIndex);
        state->GetAudioClock().SetPtsAtTime(self->mAudioClock - unplayed / self->mTargetParams.bytesPerSecond,
                                            self->mAudioClockSerial, callbackTime);
        state->GetExternalClock().SyncTo(&state->GetAudioClock());
    }
}

int AudioPlaybackSDL::DecodeFrame(VideoState* state)
{
    if(state->GetPlayState() == VideoState::Paused)
    {
        return -1;
    }
    FrameQueue& sampleQueue = state->GetSampleQueue();
    Frame* block = nullptr;
    do
    {
        // Blocks whose serial differs from the packet queue's belong to an earlier run of packets;
        // they are taken off the queue and skipped until a current one turns up.
        block = sampleQueue.PeekReadable();
        if(block == nullptr)
        {
            return -1;
        }
        sampleQueue.Dequeue();
    }
    while(block->serial != state->GetAudioPacketQueue().GetSerial());

    const AVFrame* frame = block->frame;
    const int channels = frame->ch_layout.nb_channels;
    const int sampleRate = frame->sample_rate;
    const int sampleCount = frame->nb_samples;
    if(channels <= 0 || sampleRate <= 0 || sampleCount < 0)
    {
        return -1;
    }
    const AVSampleFormat format = static_cast<AVSampleFormat>(frame->format);
    const int dataSize = FFmpeg::av_samples_get_buffer_size(nullptr, channels, sampleCount, format, 1);
    if(dataSize < 0)
    {
        return -1;
    }
    int64_t layout = 0;
    if(frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE && std::popcount(frame->ch_layout.u.mask) == channels)
    {
        layout = static_cast<int64_t>(frame->ch_layout.u.mask);
    }
    else
    {
        layout = GetDefaultChannelLayout(channels);
    }

    const int wanted = SyncAudio(state, sampleCount);

    // A matching block needs a converter only when its length has to change. Once made, the
    // converter handles later blocks of the same format too, even those of unchanged length.
    if(format != mSourceParams.format || layout != mSourceParams.channelLayout || sampleRate != mSourceParams.frequency ||
       (wanted != sampleCount && mResampler == nullptr))
    {
        FFmpeg::swr_free(&mResampler);
        AVChannelLayout inLayout;
        AVChannelLayout outLayout;
        bool made = FillChannelLayout(inLayout, layout) && FillChannelLayout(outLayout, mTargetParams.channelLayout) &&
                    FFmpeg::swr_alloc_set_opts2(&mResampler, &outLayout, mTargetParams.format, mTargetParams.frequency,
                                        &inLayout, format, sampleRate, 0, nullptr) >= 0 &&
                    FFmpeg::swr_init(mResampler) >= 0;
        if(!made)
        {
            FFmpeg::av_log(nullptr, AV_LOG_ERROR,
                   "Cannot create sample rate converter for conversion of %d Hz %s %d channels to %d Hz %s %d channels!\n",
                   sampleRate, FFmpeg::av_get_sample_fmt_name(format), channels, mTargetParams.frequency,
                   FFmpeg::av_get_sample_fmt_name(mTargetParams.format), mTargetParams.channels);
            FFmpeg::swr_free(&mResampler);
            return -1;
        }
        mSourceParams.channelLayout = layout;
        mSourceParams.channels = channels;
        mSourceParams.frequency = sampleRate;
        mSourceParams.format = format;
    }

    int size = 0;
    if(mResampler != nullptr)
    {
        // 64-bit: a count times a rate overflows an int for long blocks at high rates.
        const int64_t outCount = static_cast<int64_t>(wanted) * mTargetParams.frequency / sampleRate + 256;
        // The extra 256 samples leave room for output the converter held back. The limit, about
        // 33.5 million samples, keeps later byte sizes inside an int: eight channels of two bytes
        // come to about 537 million.
        if(outCount > INT_MAX / 64)
        {
            return -1;
        }
        const int outSize = FFmpeg::av_samples_get_buffer_size(nullptr, mTargetParams.channels, static_cast<int>(outCount), mTargetParams.format, 0);
        if(outSize < 0)
        {
            FFmpeg::av_log(nullptr, AV_LOG_ERROR, "av_samples_get_buffer_size() failed\n");
            return -1;
        }
        if(wanted != sampleCount)
        {
            // Both values count output samples. For 1024 samples at 44100 Hz, 1044 wanted and a
            // 48000 Hz device, 21 samples are added over a distance of 1136.
            const int64_t delta = (static_cast<int64_t>(wanted) - sampleCount) * mTargetParams.frequency / sampleRate;
            const int64_t distance = static_cast<int64_t>(wanted) * mTargetParams.frequency / sampleRate;
            if(delta < INT_MIN || delta > INT_MAX || distance > INT_MAX ||
               FFmpeg::swr_set_compensation(mResampler, static_cast<int>(delta), static_cast<int>(distance)) < 0)
            {
                FFmpeg::av_log(nullptr, AV_LOG_ERROR, "swr_set_compensation() failed\n");
                return -1;
            }
        }
        FFmpeg::av_fast_malloc(&mConversionBuffer, &mConversionBufferCapacity, static_cast<size_t>(outSize));
        if(mConversionBuffer == nullptr)
        {
            return AVERROR(ENOMEM);
        }
        const int converted = FFmpeg::swr_convert(mResampler, &mConversionBuffer, static_cast<int>(outCount),
                                          const_cast<const uint8_t**>(frame->extended_data), sampleCount);
        if(converted < 0)
        {
            FFmpeg::av_log(nullptr, AV_LOG_ERROR, "swr_convert() failed\n");
            return -1;
        }
        // A completely filled buffer suggests that the converter still holds samples that did not
        // fit; starting it afresh drops them instead of letting the delay grow.
        if(converted == outCount)
        {
            FFmpeg::av_log(nullptr, AV_LOG_WARNING, "audio buffer is probably too small\n");
            if(FFmpeg::swr_init(mResampler) < 0)
            {
                FFmpeg::swr_free(&mResampler);
            }
        }
        mBuffer = mConversionBuffer;
        size = converted * mTargetParams.channels * FFmpeg::av_get_bytes_per_sample(mTargetParams.format);
    }
    else
    {
        // No copy is made: the callback reads straight from the frame, whose data must therefore
        // stay in place until the block is played out.
        mBuffer = frame->data[0];
        size = dataSize;
    }
    // The time at which the block ends: pts 2.0 with 1024 samples at 48000 Hz gives about 2.021.
    // Without a pts it is NAN, and the callback then leaves the clocks alone.
    mAudioClock = std::isnan(block->pts) ? NAN : block->pts + static_cast<double>(sampleCount) / sampleRate;
    mAudioClockSerial = block->serial;
    return size;
}

int AudioPlaybackSDL::SyncAudio(VideoState* state, int sampleCount)
{
    int wanted = sampleCount;
    if(state->GetMasterSyncType() == VideoState::kSyncAudioMaster)
    {
        return wanted;
    }
    // Positive when the sound is ahead of the master clock; more samples are then produced, so
    // that the block lasts longer and the master can catch up.
    const double diff = state->GetAudioClock().GetTime() - state->GetMasterClock();
    if(std::isnan(diff) || std::fabs(diff) >= kNoSyncThreshold)
    {
        // Too far apart to correct: start averaging afresh.
        mDifferenceSum = 0.0;
        mDifferenceCount = 0;
        return wanted;
    }
    // The sum weighs recent blocks most. For a steady difference d it approaches d / (1 - weight),
    // so multiplying by (1 - weight) below gives d back. The first 20 blocks only fill the sum;
    // the 21st is the first that can be corrected.
    mDifferenceSum = diff + mDifferenceWeight * mDifferenceSum;
    if(mDifferenceCount < kDifferenceAverageCount)
    {
        ++mDifferenceCount;
        return wanted;
    }
    const double average = mDifferenceSum * (1.0 - mDifferenceWeight);
    if(std::fabs(average) >= mDifferenceThreshold)
    {
        const int64_t count = sampleCount;
        const int64_t minimum = count * (100 - kSampleCorrectionPercentMax) / 100;
        const int64_t maximum = std::min<int64_t>(count * (100 + kSampleCorrectionPercentMax) / 100, INT_MAX);
        // The average decides whether to correct, the latest difference by how much. Being 0.05 s
        // ahead at 48000 Hz asks for 2400 more samples, but a block of 1024 is held between 921
        // and 1126, so the gap closes over many blocks.
        const int64_t corrected = count + static_cast<int64_t>(diff * mSourceParams.frequency);
        wanted = static_cast<int>(std::clamp(corrected, minimum, maximum));
    }
    FFmpeg::av_log(nullptr, AV_LOG_TRACE, "diff=%f adiff=%f sample_diff=%d apts=%0.3f %f\n",
           diff, average, wanted - sampleCount, mAudioClock, mDifferenceThreshold);
    return wanted;
}
