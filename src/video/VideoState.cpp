/*
 * Plays one movie with a read thread, a decoder for each opened stream and the thread that calls
 * Update. The constructor opens the input, starts the decoders and then the read thread, which
 * moves packets into the packet queues; the decoders work from these, and Update shows the
 * resulting pictures. mPlayState and mAbort tie the threads together: the read thread sets Stopped
 * when it ends, and the destructor sets mAbort and joins that thread before it takes anything
 * down. Pausing freezes the clocks, while the read thread goes on filling the queues up to their
 * limits.
 */
#include "VideoState.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include <SDL.h>

#include "FFmpeg.h"
#include "AudioPlaybackSDL.h"
#include "Texture.h"
#include "VideoPlayback.h"


namespace
{
    // Read-ahead bounds: all queues together, and per stream packets covering a second.
    constexpr int kMaxQueueSize = 15 * 1024 * 1024;
    constexpr int kMinFrames = 25;
    constexpr uint32_t kReadWaitMilliseconds = 10;
    constexpr uint32_t kFirstPictureWaitMilliseconds = 1;
    constexpr int kMaxFailedReads = 50;
    // Longer than any device buffer takes to play out.
    constexpr uint32_t kMaxDrainMilliseconds = 2000;
}

// The video and audio clocks watch the serials of their packet queues, so a flush makes them read
// NaN. The external clock follows no queue and cannot go stale that way.
VideoState::VideoState(const char* path) :
    mVideoClock(mVideoPacketQueue.GetSerialPointer()),
    mAudioClock(mAudioPacketQueue.GetSerialPointer()),
    mExternalClock(nullptr)
{
    if(!FFmpeg::Load())
    {
        return;
    }
    // Names from data reach FFmpeg only as local files: no other protocol is allowed, and
    // the prefix keeps a name that looks like a URL a file name.
    const std::string url = std::string("file:") + (path != nullptr ? path : "");
    mFileName = FFmpeg::av_strdup(path != nullptr ? path : "");
    Open(url.c_str(), nullptr);
}

// Reads through the caller's input. The name is passed on without the file prefix, because FFmpeg
// reads from the given context and does not open the name itself.
VideoState::VideoState(const char* name, AVIOContext* input) :
    mVideoClock(mVideoPacketQueue.GetSerialPointer()),
    mAudioClock(mAudioPacketQueue.GetSerialPointer()),
    mExternalClock(nullptr)
{
    if(!FFmpeg::Load())
    {
        return;
    }
    mFileName = FFmpeg::av_strdup(name != nullptr ? name : "");
    if(input == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "Could not open video file.\n");
        return;
    }
    Open(mFileName != nullptr ? mFileName : "", input);
}

// Builds everything in the order of dependence: packet queues, the frame queues that point to
// them, the condition handed to the decoders, the format context, the streams and last the read
// thread. A failure logs or returns early and leaves what exists to the destructor.
void VideoState::Open(const char* url, AVIOContext* input)
{
    FFmpeg::KeepLogToWarnings();
    if(mVideoPacketQueue.Init() < 0 || mAudioPacketQueue.Init() < 0 || mSubtitlePacketQueue.Init() < 0)
    {
        return;
    }
    if(mPictureQueue.Init(&mVideoPacketQueue, kPictureQueueSize, true) < 0 ||
       mSampleQueue.Init(&mAudioPacketQueue, kSampleQueueSize, true) < 0 ||
       mSubtitleQueue.Init(&mSubtitlePacketQueue, kSubtitleQueueSize, false) < 0)
    {
        return;
    }
    mContinueReadCondition = SDL_CreateCond();
    if(mContinueReadCondition == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "SDL_CreateCond(): %s\n", SDL_GetError());
        return;
    }

    mFormatContext = FFmpeg::avformat_alloc_context();
    if(mFormatContext == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "Could not allocate context.\n");
        return;
    }
    // Set before the open call, so that FFmpeg has the callback for each blocking operation on
    // this context.
    mFormatContext->interrupt_callback.callback = DecodeInterruptCallback;
    mFormatContext->interrupt_callback.opaque = this;
    if(input != nullptr)
    {
        // With the custom flag, closing the format context leaves the input alone: it stays the
        // caller's to free, and it must outlive this object, whose read thread uses it until
        // joined.
        mFormatContext->pb = input;
        mFormatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* options = nullptr;
    FFmpeg::av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = FFmpeg::avformat_open_input(&mFormatContext, url, nullptr, &options);
    // The open call leaves the options it did not use in the dictionary, which has to be freed
    // whether it succeeded or not.
    FFmpeg::av_dict_free(&options);
    if(opened < 0)
    {
        // The context is freed by the failed open.
        mFormatContext = nullptr;
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "Could not open video file.\n");
        return;
    }
    FFmpeg::av_format_inject_global_side_data(mFormatContext);
    // Only a warning: the streams may still be playable, and OpenStream turns away those that are
    // not.
    if(FFmpeg::avformat_find_stream_info(mFormatContext, nullptr) < 0)
    {
        FFmpeg::av_log(nullptr, AV_LOG_WARNING, "%s: could not find codec parameters\n", mFileName);
    }
    // Probing a short file can run to its end; the mark is cleared so that reading does not start
    // with a leftover end.
    if(mFormatContext->pb != nullptr)
    {
        mFormatContext->pb->eof_reached = 0;
    }

    // The audio is looked for with the video as related stream, and the subtitles with the audio
    // or, without one, the video, so that streams of one programme are preferred together.
    const int videoIndex = FFmpeg::av_find_best_stream(mFormatContext, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = FFmpeg::av_find_best_stream(mFormatContext, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    const int subtitleIndex = FFmpeg::av_find_best_stream(mFormatContext, AVMEDIA_TYPE_SUBTITLE, -1,
                                                  audioIndex >= 0 ? audioIndex : videoIndex, nullptr, 0);
    if(videoIndex >= 0)
    {
        OpenStream(videoIndex);
    }
    if(audioIndex >= 0)
    {
        OpenStream(audioIndex);
    }
    if(subtitleIndex >= 0)
    {
        OpenStream(subtitleIndex);
    }
    // Subtitles alone do not make a movie.
    if(mVideoStreamIndex < 0 && mAudioStreamIndex < 0)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "Failed to open video/audio for '%s'\n", mFileName);
        return;
    }

    // Set before the thread exists: a thread that ends at once sets Stopped, and setting Playing
    // afterwards would overwrite that.
    mPlayState = Playing;
    mReadThread = SDL_CreateThread(ReadThread, "read_thread", this);
    if(mReadThread == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "SDL_CreateThread(): %s\n", SDL_GetError());
        mPlayState = Stopped;
        return;
    }

    // Callers show the texture as soon as this returns, so the first picture is waited
    // for. A movie without pictures is not, nor one whose pictures all failed to decode:
    // its sound plays while the game goes on.
    if(mVideoPlayback != nullptr)
    {
        while(mPlayState == Playing && mVideoPlayback->GetTexture() == nullptr &&
              !IsPictureQueueSpent())
        {
            // The texture is created inside this call, so waiting without it would never end the
            // loop by a picture. The loop also ends when the read thread stops.
            mVideoPlayback->Update(this);
            if(mVideoPlayback->GetTexture() == nullptr)
            {
                SDL_Delay(kFirstPictureWaitMilliseconds);
            }
        }
    }
}

// The order matters. The read thread is joined first because it uses the context and the queues;
// the streams are closed while the context that owns them still exists; the queues and the
// condition go last, after the decoders that were given them.
VideoState::~VideoState()
{
    mAbort = true;
    if(mReadThread != nullptr)
    {
        // The wait is short: a blocking read is broken off by the interrupt callback, and the
        // thread's own waits time out after 10 milliseconds.
        SDL_WaitThread(mReadThread, nullptr);
        mReadThread = nullptr;
    }
    if(mFormatContext != nullptr)
    {
        CloseStream(mAudioStreamIndex);
        CloseStream(mVideoStreamIndex);
        CloseStream(mSubtitleStreamIndex);
        FFmpeg::avformat_close_input(&mFormatContext);
    }
    mVideoPacketQueue.Destroy();
    mAudioPacketQueue.Destroy();
    mSubtitlePacketQueue.Destroy();
    mPictureQueue.Destroy();
    mSampleQueue.Destroy();
    mSubtitleQueue.Destroy();
    if(mContinueReadCondition != nullptr)
    {
        SDL_DestroyCond(mContinueReadCondition);
        mContinueReadCondition = nullptr;
    }
    if(FFmpeg::IsLoaded())
    {
        FFmpeg::av_freep(&mFileName);
    }
    mPlayState = Stopped;
}

// FFmpeg polls this during blocking input; a result other than 0 makes the operation fail, which
// gets the read thread out of a stalled read.
int VideoState::DecodeInterruptCallback(void* state)
{
    return static_cast<VideoState*>(state)->mAbort.load() ? 1 : 0;
}

void VideoState::Update()
{
    if(mVideoPlayback != nullptr)
    {
        mVideoPlayback->Update(this);
    }
}

// Null for a movie without video and until the first picture has been converted.
Texture* VideoState::GetVideoTexture() const
{
    return mVideoPlayback != nullptr ? mVideoPlayback->GetTexture() : nullptr;
}

// After this the texture survives the closing of the video stream, and whoever took it has to
// delete it.
void VideoState::RelenquishVideoTextureOwnership()
{
    if(mVideoPlayback != nullptr)
    {
        mVideoPlayback->SetOwnsTexture(false);
    }
}

void VideoState::SetTransparentColor(const Color32& color)
{
    if(mVideoPlayback != nullptr)
    {
        mVideoPlayback->SetTransparentColor(color);
    }
}

void VideoState::ClearTransparentColor()
{
    if(mVideoPlayback != nullptr)
    {
        mVideoPlayback->ClearTransparentColor();
    }
}

// A wanted master without its stream falls back: video to audio, audio to the external clock. The
// result can change while playing, because it depends on the streams that are open at the moment.
int VideoState::GetMasterSyncType() const
{
    if(mSyncType == kSyncVideoMaster)
    {
        return mVideoStream.load() != nullptr ? kSyncVideoMaster : kSyncAudioMaster;
    }
    if(mSyncType == kSyncAudioMaster)
    {
        return mAudioStream.load() != nullptr ? kSyncAudioMaster : kSyncExternalClock;
    }
    return kSyncExternalClock;
}

double VideoState::GetMasterClock() const
{
    switch(GetMasterSyncType())
    {
    case kSyncVideoMaster:
        return mVideoClock.GetTime();
    case kSyncAudioMaster:
        return mAudioClock.GetTime();
    default:
        return mExternalClock.GetTime();
    }
}

// Switches between Playing and Paused; a stopped movie is left as it is. The clocks are brought up
// to date before their pause flags change, since the flag decides how a clock's stored time is
// read.
void VideoState::TogglePause()
{
    const int32_t playState = mPlayState.load();
    if(playState == Stopped)
    {
        return;
    }
    if(playState == Paused)
    {
        // Moves the timer past the pause, so that the waiting picture is not taken for late: with
        // the video clock last set at 100.0 and playback resumed at 107.0, the timer moves on by 7
        // seconds.
        mFrameTimer += mVideoClock.GetSecondsSinceLastUpdate();
        mVideoClock.SetPaused(false);
        mVideoClock.SetPtsToCurrentTime();
    }
    // Must come before the flag changes. When pausing, the running time is stored and then frozen;
    // when resuming, the frozen time is stored with the present as its start. Paused at 5.0, the
    // clock goes on from 5.0 however long the pause was.
    mExternalClock.SetPtsToCurrentTime();
    const bool pause = playState == Playing;
    mAudioClock.SetPaused(pause);
    mVideoClock.SetPaused(pause);
    mExternalClock.SetPaused(pause);
    // The read thread may have ended meanwhile; an ended movie stays ended.
    int32_t expected = playState;
    mPlayState.compare_exchange_strong(expected, pause ? Paused : Playing);
    // A pause or resume ends a step in progress.
    if(mVideoPlayback != nullptr)
    {
        mVideoPlayback->SetStep(false);
    }
}

// Resumes a paused movie and lets the playback pause it again after one picture. The flag is set
// after TogglePause, which would otherwise clear it.
void VideoState::StepToNextFrame()
{
    if(mPlayState.load() == Paused)
    {
        TogglePause();
    }
    if(mVideoPlayback != nullptr)
    {
        mVideoPlayback->SetStep(true);
    }
}

// Returns the stream's index, or a negative value on failure. Until a decoder is initialised with
// it, codecContext belongs to this method, and the failure paths up to there free it.
int VideoState::OpenStream(int streamIndex)
{
    if(mFormatContext == nullptr || streamIndex < 0 || static_cast<unsigned>(streamIndex) >= mFormatContext->nb_streams)
    {
        return -1;
    }
    AVStream* stream = mFormatContext->streams[streamIndex];
    // Lets the demuxer deliver the stream's packets; CloseStream sets the opposite.
    stream->discard = AVDISCARD_DEFAULT;

    AVCodecContext* codecContext = FFmpeg::avcodec_alloc_context3(nullptr);
    if(codecContext == nullptr)
    {
        return AVERROR(ENOMEM);
    }
    int result = FFmpeg::avcodec_parameters_to_context(codecContext, stream->codecpar);
    if(result < 0)
    {
        FFmpeg::avcodec_free_context(&codecContext);
        return result;
    }
    // Tells the decoder in which unit the packets' timestamps are.
    codecContext->pkt_timebase = stream->time_base;
    const AVCodec* codec = FFmpeg::avcodec_find_decoder(codecContext->codec_id);
    if(codec == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_WARNING, "No decoder could be found for codec %s\n", FFmpeg::avcodec_get_name(codecContext->codec_id));
        FFmpeg::avcodec_free_context(&codecContext);
        return AVERROR(EINVAL);
    }
    codecContext->codec_id = codec->id;
    result = FFmpeg::avcodec_open2(codecContext, codec, nullptr);
    if(result < 0)
    {
        FFmpeg::avcodec_free_context(&codecContext);
        return result;
    }

    Decoder* decoder = nullptr;
    switch(codecContext->codec_type)
    {
    case AVMEDIA_TYPE_AUDIO:
    {
        const AVChannelLayout& layout = codecContext->ch_layout;
        // The mask is only a valid member of the layout's union in native order. Other layouts
        // pass 0, and the channel count is passed separately.
        const int64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? static_cast<int64_t>(layout.u.mask) : 0;
        mAudioPlayback = new AudioPlaybackSDL();
        // The audio stream is set first: the device's callback may run as soon as it opens.
        mAudioStream = stream;
        mAudioStreamIndex = streamIndex;
        mAudioDecoder.Init(codecContext, &mAudioPacketQueue, mContinueReadCondition);
        result = mAudioPlayback->Open(this, mask, layout.nb_channels, codecContext->sample_rate);
        // CloseAudio also undoes a half-finished opening: it clears the stream and its index
        // again, so the read loop queues no packets for it and the master falls back to another
        // clock.
        if(result < 0)
        {
            CloseAudio();
            return result;
        }
        const AVInputFormat* format = mFormatContext->iformat;
        // A demuxer that rules out a generic way of seeking and has no seek function of its own
        // gives the decoder the stream's start time to begin from.
        if((format->flags & (AVFMT_NOBINSEARCH | AVFMT_NOGENSEARCH | AVFMT_NO_BYTE_SEEK)) != 0 && format->read_seek == nullptr)
        {
            mAudioDecoder.SetStartPts(stream->start_time, stream->time_base);
        }
        decoder = &mAudioDecoder;
        break;
    }
    case AVMEDIA_TYPE_VIDEO:
        mVideoPlayback = new VideoPlayback();
        mVideoStream = stream;
        mVideoStreamIndex = streamIndex;
        decoder = &mVideoDecoder;
        decoder->Init(codecContext, &mVideoPacketQueue, mContinueReadCondition);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        mSubtitleStream = stream;
        mSubtitleStreamIndex = streamIndex;
        decoder = &mSubtitleDecoder;
        decoder->Init(codecContext, &mSubtitlePacketQueue, mContinueReadCondition);
        break;
    default:
        FFmpeg::av_log(nullptr, AV_LOG_ERROR, "Unexpected codec type!");
        FFmpeg::avcodec_free_context(&codecContext);
        return AVERROR(EINVAL);
    }
    // Started last, when the stream, its index and its playback are in place for the new thread to
    // use.
    result = decoder->Start(this);
    return result < 0 ? result : streamIndex;
}

// Undoes OpenStream. The index is reset to -1, so closing the same member again returns at the
// check below.
void VideoState::CloseStream(int streamIndex)
{
    if(mFormatContext == nullptr || streamIndex < 0 || static_cast<unsigned>(streamIndex) >= mFormatContext->nb_streams)
    {
        return;
    }
    AVStream* stream = mFormatContext->streams[streamIndex];
    stream->discard = AVDISCARD_ALL;
    switch(stream->codecpar->codec_type)
    {
    case AVMEDIA_TYPE_AUDIO:
        CloseAudio();
        break;
    case AVMEDIA_TYPE_VIDEO:
        // The decoder is stopped and destroyed before the playback goes. Deleting the playback
        // deletes the texture too, unless its ownership was given up.
        mVideoDecoder.Abort(&mPictureQueue);
        mVideoDecoder.Destroy();
        delete mVideoPlayback;
        mVideoPlayback = nullptr;
        mVideoStream = nullptr;
        mVideoStreamIndex = -1;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        mSubtitleDecoder.Abort(&mSubtitleQueue);
        mSubtitleDecoder.Destroy();
        mSubtitleStream = nullptr;
        mSubtitleStreamIndex = -1;
        break;
    default:
        break;
    }
}

void VideoState::CloseAudio()
{
    // The queue is aborted first, so a callback waiting for sound returns and the device
    // can close.
    mAudioDecoder.Abort(&mSampleQueue);
    if(mAudioPlayback != nullptr)
    {
        mAudioPlayback->Close();
        delete mAudioPlayback;
        mAudioPlayback = nullptr;
    }
    // Destroyed only after the device is closed, when no callback can still be asking for sound.
    mAudioDecoder.Destroy();
    mAudioStream = nullptr;
    mAudioStreamIndex = -1;
}

// Tells whether a stream has enough read ahead. A stream that is missing, aborted or just an
// attached picture counts as satisfied, since it would otherwise keep the reader going on behalf
// of a queue that does not fill.
bool VideoState::HasEnoughPackets(AVStream* stream, int streamIndex, PacketQueue& queue) const
{
    if(streamIndex < 0 || stream == nullptr || queue.IsAborted() || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0)
    {
        return true;
    }
    const int64_t duration = queue.GetDuration();
    // More than 25 packets are needed, and more than a second when the duration is known. In a
    // time base of 1/1000, 30 packets lasting 1200 units are enough, while 30 lasting 800 are not.
    return queue.GetPacketCount() > kMinFrames && (duration == 0 || av_q2d(stream->time_base) * static_cast<double>(duration) > 1.0);
}

void VideoState::ReadThreadEnd(int)
{
    mPlayState = Stopped;
}

// Reads packets into the queues until the movie has been played to its end, the input fails or
// mAbort is set. Each way out goes through ReadThreadEnd, so that the state becomes Stopped and
// nobody waits for a movie that has no reader.
int VideoState::ReadThread(void* argument)
{
    VideoState* state = static_cast<VideoState*>(argument);
    SDL_mutex* waitMutex = SDL_CreateMutex();
    if(waitMutex == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_FATAL, "SDL_CreateMutex(): %s\n", SDL_GetError());
        state->ReadThreadEnd(AVERROR(ENOMEM));
        return AVERROR(ENOMEM);
    }
    AVPacket* packet = FFmpeg::av_packet_alloc();
    if(packet == nullptr)
    {
        SDL_DestroyMutex(waitMutex);
        state->ReadThreadEnd(AVERROR(ENOMEM));
        return AVERROR(ENOMEM);
    }
    AVFormatContext* context = state->mFormatContext;
    const auto waitForRoom = [&]() {
        SDL_LockMutex(waitMutex);
        // The mutex is local and guards no data; SDL just needs one for the wait. A signal sent
        // before the wait begins is missed, which the timeout limits to 10 milliseconds.
        SDL_CondWaitTimeout(state->mContinueReadCondition, waitMutex, kReadWaitMilliseconds);
        SDL_UnlockMutex(waitMutex);
    };

    bool endOfFile = false;
    // When the last sound block left the queue, while the device drains it.
    bool draining = false;
    uint32_t soundOutSince = 0;
    int failedReads = 0;
    int result = 0;
    while(!state->mAbort)
    {
        AVStream* videoStream = state->mVideoStream.load();
        AVStream* audioStream = state->mAudioStream.load();
        AVStream* subtitleStream = state->mSubtitleStream.load();
        const int queued = state->mAudioPacketQueue.GetSize() + state->mVideoPacketQueue.GetSize() + state->mSubtitlePacketQueue.GetSize();
        // The total limit holds even when one stream is still short of packets, so a file with
        // badly interleaved streams cannot fill the memory.
        if(queued > kMaxQueueSize ||
           (state->HasEnoughPackets(audioStream, state->mAudioStreamIndex, state->mAudioPacketQueue) &&
            state->HasEnoughPackets(videoStream, state->mVideoStreamIndex, state->mVideoPacketQueue) &&
            state->HasEnoughPackets(subtitleStream, state->mSubtitleStreamIndex, state->mSubtitlePacketQueue)))
        {
            waitForRoom();
            continue;
        }
        // Reaching the end of the file is not the end of the movie: the queues must be played out
        // first. While paused this test fails, so the thread stays and the movie can be resumed at
        // its end.
        if(state->mPlayState == Playing && endOfFile && (audioStream == nullptr || state->IsSoundQueueSpent()) &&
           (videoStream == nullptr || state->IsPictureQueueSpent()))
        {
            // The last sound block has only left the queue: the movie ends once the device
            // has played it, or after a while if the device stopped asking for sound.
            const uint32_t now = SDL_GetTicks();
            if(!draining)
            {
                draining = true;
                soundOutSince = now;
            }
            const AudioPlaybackSDL* playback = state->mAudioPlayback;
            // The difference of unsigned ticks stays right when the counter wraps around.
            if(audioStream == nullptr || playback == nullptr || playback->IsDrained() ||
               now - soundOutSince > kMaxDrainMilliseconds)
            {
                break;
            }
        }
        else
        {
            // Playback is not finished after all, for instance because it was paused, so the drain
            // time is measured afresh later.
            draining = false;
        }
        result = FFmpeg::av_read_frame(context, packet);
        if(result < 0)
        {
            // A demuxer that keeps failing without reaching the end is treated as at the end,
            // so that damaged files finish instead of holding their owner forever.
            ++failedReads;
            // endOfFile makes this happen once per end: further failed reads add no more end
            // packets.
            if((result == AVERROR_EOF || FFmpeg::avio_feof(context->pb) || failedReads >= kMaxFailedReads) && !endOfFile)
            {
                if(videoStream != nullptr)
                {
                    state->mVideoPacketQueue.EnqueueEof(state->mVideoStreamIndex);
                }
                if(audioStream != nullptr)
                {
                    state->mAudioPacketQueue.EnqueueEof(state->mAudioStreamIndex);
                }
                if(subtitleStream != nullptr)
                {
                    state->mSubtitlePacketQueue.EnqueueEof(state->mSubtitleStreamIndex);
                }
                endOfFile = true;
            }
            // An error of the input itself ends the movie at once, without waiting for the queues
            // to play out.
            if(context->pb != nullptr && context->pb->error != 0)
            {
                break;
            }
            // At the end of the file the loop keeps coming through here, pausing between attempts,
            // until the queues are spent.
            waitForRoom();
            continue;
        }
        // A read that works means that the end was not final, and that earlier failures were not
        // in a row.
        endOfFile = false;
        failedReads = 0;
        if(packet->stream_index == state->mAudioStreamIndex && audioStream != nullptr)
        {
            state->mAudioPacketQueue.Enqueue(packet);
        }
        else if(packet->stream_index == state->mVideoStreamIndex && videoStream != nullptr &&
                (videoStream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
        {
            state->mVideoPacketQueue.Enqueue(packet);
        }
        else if(packet->stream_index == state->mSubtitleStreamIndex && subtitleStream != nullptr)
        {
            state->mSubtitlePacketQueue.Enqueue(packet);
        }
        else
        {
            // Packets of streams that are not played, and attached pictures, are released here,
            // since the same packet is filled again by the next read.
            FFmpeg::av_packet_unref(packet);
        }
    }
    FFmpeg::av_packet_free(&packet);
    SDL_DestroyMutex(waitMutex);
    // Comes after the thread's own cleanup; a pause switched at the same moment cannot undo it,
    // because TogglePause changes the state only if it is still the one it read.
    state->ReadThreadEnd(result);
    return 0;
}
