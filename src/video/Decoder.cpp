/*
 * Turns the packets of one stream into timed frames on a thread of its own. Init hands over the
 * codec and Start picks the thread function by stream type; the thread calls DecodeFrame again and
 * again and puts the results into a frame queue. The serial of the last packet is compared with
 * the queue's, so that packets and frames from before a jump are dropped, and it is passed on with
 * each queued frame. Abort must end the thread before Destroy frees the codec.
 */
#include "Decoder.h"

#include <cmath>

#include <SDL.h>

#include "FFmpeg.h"
#include "FrameQueue.h"
#include "PacketQueue.h"
#include "PtsClock.h"
#include "VideoState.h"


namespace
{
    // Pictures further than this from the master clock are on another timeline: never dropped early.
    constexpr double kNoSyncThreshold = 10.0;
}

Decoder::~Decoder()
{
    Destroy();
}

void Decoder::Init(AVCodecContext* codecContext, PacketQueue* queue, SDL_cond* emptyQueueCondition)
{
    Destroy();
    // Owned from here on: Destroy frees the context, while the queue and the condition are only
    // borrowed and must outlive the thread.
    mCodecContext = codecContext;
    mQueue = queue;
    mPacket = FFmpeg::av_packet_alloc();
    mPacketPending = false;
    mEmptyQueueCondition = emptyQueueCondition;
    mStartPts = AV_NOPTS_VALUE;
    mStartPtsTimeBase = { 0, 1 };
    mNextPts = AV_NOPTS_VALUE;
    mNextPtsTimeBase = { 0, 1 };
    mPacketSerial = -1;
    mFinished = 0;
}

void Decoder::SetStartPts(int64_t startPts, AVRational timeBase)
{
    mStartPts = startPts;
    mStartPtsTimeBase = timeBase;
}

int Decoder::Start(VideoState* state)
{
    if(mCodecContext == nullptr || mQueue == nullptr || mPacket == nullptr)
    {
        return AVERROR(ENOMEM);
    }
    // Comes before the thread is created, because DecodeFrame gives up at once on an aborted queue
    // and the thread would end.
    mQueue->Start();
    SDL_ThreadFunction function = nullptr;
    const char* name = nullptr;
    switch(mCodecContext->codec_type)
    {
    case AVMEDIA_TYPE_VIDEO:
        function = DecodeVideoThread;
        name = "Decoder::DecodeVideo";
        break;
    case AVMEDIA_TYPE_AUDIO:
        function = DecodeAudioThread;
        name = "Decoder::DecodeAudio";
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        function = DecodeSubtitlesThread;
        name = "Decoder::DecodeSubtitles";
        break;
    default:
        return AVERROR(EINVAL);
    }
    mThread = SDL_CreateThread(function, name, state);
    if(mThread == nullptr)
    {
        FFmpeg::av_log(nullptr, AV_LOG_ERROR, "SDL_CreateThread(): %s\n", SDL_GetError());
        return AVERROR(ENOMEM);
    }
    return 0;
}

void Decoder::Abort(FrameQueue* frameQueue)
{
    if(mQueue != nullptr)
    {
        // The order matters: the thread may be waiting for a packet or for a free slot, so both
        // queues are woken before the wait, which could otherwise last forever. Packets are
        // cleared last, when the thread no longer takes any. A second call finds no thread and
        // does not wait.
        mQueue->Abort();
    }
    if(frameQueue != nullptr)
    {
        frameQueue->Signal();
    }
    if(mThread != nullptr)
    {
        SDL_WaitThread(mThread, nullptr);
        mThread = nullptr;
    }
    if(mQueue != nullptr)
    {
        mQueue->Clear();
    }
}

void Decoder::Destroy()
{
    if(!FFmpeg::IsLoaded())
    {
        return;
    }
    // The decoding thread uses both of these, so it must have ended by now; nothing here waits for
    // it.
    FFmpeg::av_packet_free(&mPacket);
    FFmpeg::avcodec_free_context(&mCodecContext);
    mPacketPending = false;
}

bool Decoder::ReachedEOF() const
{
    return mQueue != nullptr && mFinished.load() == mQueue->GetSerial();
}

int Decoder::DecodeFrame(AVFrame* frame, AVSubtitle* subtitle)
{
    if(mCodecContext == nullptr || mQueue == nullptr || mPacket == nullptr)
    {
        return -1;
    }
    const AVMediaType type = mCodecContext->codec_type;
    for(;;)
    {
        // Frames still inside the codec are fetched before it gets another packet. When the
        // queue's serial has moved on they are out of date, and this step is skipped. It returns 1
        // with a frame, 0 at the end of the stream and -1 once aborted; EAGAIN means that the
        // codec needs more input.
        if(mQueue->GetSerial() == mPacketSerial && type != AVMEDIA_TYPE_SUBTITLE && frame != nullptr)
        {
            int result = 0;
            do
            {
                if(mQueue->IsAborted())
                {
                    return -1;
                }
                result = FFmpeg::avcodec_receive_frame(mCodecContext, frame);
                if(result >= 0)
                {
                    if(type == AVMEDIA_TYPE_VIDEO)
                    {
                        frame->pts = frame->best_effort_timestamp;
                        return 1;
                    }
                    // A sound block without a rate has no place in time.
                    if(frame->sample_rate <= 0)
                    {
                        FFmpeg::av_frame_unref(frame);
                        continue;
                    }
                    const AVRational sampleTimeBase = { 1, frame->sample_rate };
                    if(frame->pts != AV_NOPTS_VALUE)
                    {
                        frame->pts = FFmpeg::av_rescale_q(frame->pts, mCodecContext->pkt_timebase, sampleTimeBase);
                    }
                    else if(mNextPts != AV_NOPTS_VALUE && mNextPtsTimeBase.num > 0 && mNextPtsTimeBase.den > 0)
                    {
                        frame->pts = FFmpeg::av_rescale_q(mNextPts, mNextPtsTimeBase, sampleTimeBase);
                    }
                    if(frame->pts != AV_NOPTS_VALUE)
                    {
                        // Where the next block should start, in case it has no pts: a block at
                        // 48000 with 1024 samples puts the next one at 49024. The time base is
                        // kept with it, as the rate may change in between.
                        mNextPts = frame->pts + frame->nb_samples;
                        mNextPtsTimeBase = sampleTimeBase;
                    }
                    return 1;
                }
                if(result == AVERROR_EOF)
                {
                    // Records which serial has ended, so that ReachedEOF turns false again when
                    // the queue moves to a new one. A drained codec accepts no packets until it is
                    // flushed.
                    mFinished = mPacketSerial.load();
                    FFmpeg::avcodec_flush_buffers(mCodecContext);
                    return 0;
                }
            }
            while(result != AVERROR(EAGAIN));
        }

        // The next packet of the present serial.
        for(;;)
        {
            if(mQueue->GetPacketCount() == 0 && mEmptyQueueCondition != nullptr)
            {
                SDL_CondSignal(mEmptyQueueCondition);
            }
            // A packet the codec did not accept earlier goes first; mPacketSerial still holds its
            // serial.
            if(mPacketPending)
            {
                mPacketPending = false;
            }
            else
            {
                int serial = 0;
                if(mQueue->Dequeue(true, mPacket, &serial) < 0)
                {
                    return -1;
                }
                mPacketSerial = serial;
            }
            if(mQueue->GetSerial() == mPacketSerial)
            {
                break;
            }
            FFmpeg::av_packet_unref(mPacket);
        }

        if(PacketQueue::IsFlushPacket(mPacket))
        {
            FFmpeg::avcodec_flush_buffers(mCodecContext);
            mFinished = 0;
            // After a flush the times are counted on from the start pts, not from the last block
            // before the jump.
            mNextPts = mStartPts;
            mNextPtsTimeBase = mStartPtsTimeBase;
            FFmpeg::av_packet_unref(mPacket);
            continue;
        }

        if(type == AVMEDIA_TYPE_SUBTITLE)
        {
            // Subtitle codecs are not drained, so the end packet finishes the stream at once.
            if(PacketQueue::IsEofPacket(mPacket) || subtitle == nullptr)
            {
                mFinished = mPacketSerial.load();
                FFmpeg::av_packet_unref(mPacket);
                return 0;
            }
            int gotSubtitle = 0;
            const int result = FFmpeg::avcodec_decode_subtitle2(mCodecContext, subtitle, &gotSubtitle, mPacket);
            FFmpeg::av_packet_unref(mPacket);
            if(result >= 0 && gotSubtitle != 0)
            {
                return 1;
            }
            continue;
        }

        // The end-of-stream packet is empty: sending it drains the codec, so the frames it
        // still holds come out before it answers AVERROR_EOF.
        if(FFmpeg::avcodec_send_packet(mCodecContext, mPacket) == AVERROR(EAGAIN))
        {
            FFmpeg::av_log(mCodecContext, AV_LOG_ERROR, "Receive_frame and send_packet both returned EAGAIN, which is an API violation.\n");
            // The packet is kept, not released, so that the next round sends it again instead of
            // losing its data.
            mPacketPending = true;
        }
        else
        {
            FFmpeg::av_packet_unref(mPacket);
        }
    }
}

namespace
{
    // Decodes frames into the queue until the decoder is aborted: keep may drop a frame
    // before it takes a slot, fill stamps the slot with the frame's timing.
    template<typename Keep, typename Fill>
    int RunFrameLoop(Decoder& decoder, FrameQueue& queue, Keep keep, Fill fill)
    {
        AVFrame* frame = FFmpeg::av_frame_alloc();
        if(frame == nullptr)
        {
            return AVERROR(ENOMEM);
        }
        for(;;)
        {
            const int got = decoder.DecodeFrame(frame, nullptr);
            if(got < 0)
            {
                break;
            }
            // The end of the stream does not end the thread: the next call waits for new packets,
            // so decoding can resume after a jump.
            if(got == 0)
            {
                continue;
            }
            if(!keep(frame))
            {
                FFmpeg::av_frame_unref(frame);
                continue;
            }
            Frame* slot = queue.PeekWritable();
            if(slot == nullptr)
            {
                break;
            }
            slot->serial = decoder.GetPacketSerial();
            slot->position = frame->pkt_pos;
            fill(slot, frame);
            // Moves the data without a copy and leaves the frame empty for the next round, so fill
            // has to read it before this. The slot is queued only when complete.
            FFmpeg::av_frame_move_ref(slot->frame, frame);
            queue.Enqueue();
        }
        FFmpeg::av_frame_free(&frame);
        return 0;
    }
}

int Decoder::DecodeVideoThread(void* argument)
{
    VideoState* state = static_cast<VideoState*>(argument);
    Decoder& decoder = state->GetVideoDecoder();
    AVStream* stream = state->GetVideoStream();
    if(stream == nullptr)
    {
        return AVERROR(EINVAL);
    }
    const AVRational timeBase = stream->time_base;
    const AVRational frameRate = FFmpeg::av_guess_frame_rate(state->GetFormatContext(), stream, nullptr);
    // Seconds per picture: 25 pictures a second give 0.04. An unknown rate gives 0.
    const double frameDuration = frameRate.num != 0 && frameRate.den != 0 ? av_q2d(AVRational { frameRate.den, frameRate.num }) : 0.0;
    const auto seconds = [timeBase](const AVFrame* frame) {
        return frame->pts == AV_NOPTS_VALUE ? NAN : static_cast<double>(frame->pts) * av_q2d(timeBase);
    };

    const auto keep = [&](const AVFrame* frame) {
        if(frame->pts == AV_NOPTS_VALUE || state->GetMasterSyncType() == VideoState::kSyncVideoMaster)
        {
            return true;
        }
        // Late already: dropped before it costs a conversion, while another picture is on
        // its way. The end-of-stream marker is no picture: the last one is always shown.
        const double diff = seconds(frame) - state->GetMasterClock();
        // A picture at 4.96 s against a master clock at 5.00 s is 0.04 s late and may go. It is
        // kept when the clock has no time yet, or while the video clock still carries another
        // serial, as for the first picture after a jump.
        return !(!std::isnan(diff) && std::fabs(diff) < kNoSyncThreshold && diff < 0.0 &&
                 decoder.GetPacketSerial() == state->GetVideoClock().GetSerial() &&
                 state->GetVideoPacketQueue().GetDataPacketCount() > 0);
    };
    const auto fill = [&](Frame* slot, AVFrame* frame) {
        frame->sample_aspect_ratio = FFmpeg::av_guess_sample_aspect_ratio(state->GetFormatContext(), stream, frame);
        slot->pts = seconds(frame);
        slot->duration = frameDuration;
        slot->width = frame->width;
        slot->height = frame->height;
        slot->format = frame->format;
        slot->sampleAspectRatio = frame->sample_aspect_ratio;
        slot->uploaded = false;
    };
    return RunFrameLoop(decoder, state->GetPictureQueue(), keep, fill);
}

int Decoder::DecodeAudioThread(void* argument)
{
    VideoState* state = static_cast<VideoState*>(argument);
    const auto keep = [](const AVFrame*) { return true; };
    const auto fill = [](Frame* slot, AVFrame* frame) {
        const double rate = static_cast<double>(frame->sample_rate);
        // DecodeFrame has put the pts into units of one sample and refused rates of 0 or less, so
        // this division gives seconds.
        slot->pts = frame->pts == AV_NOPTS_VALUE ? NAN : static_cast<double>(frame->pts) / rate;
        slot->duration = static_cast<double>(frame->nb_samples) / rate;
    };
    return RunFrameLoop(state->GetAudioDecoder(), state->GetSampleQueue(), keep, fill);
}

int Decoder::DecodeSubtitlesThread(void* argument)
{
    VideoState* state = static_cast<VideoState*>(argument);
    Decoder& decoder = state->GetSubtitleDecoder();
    FrameQueue& subtitleQueue = state->GetSubtitleQueue();
    for(;;)
    {
        // The slot is taken first because the subtitle is decoded straight into it. A slot that is
        // not queued afterwards is used again in the next round.
        Frame* slot = subtitleQueue.PeekWritable();
        if(slot == nullptr)
        {
            break;
        }
        const int got = decoder.DecodeFrame(nullptr, &slot->subtitle);
        if(got < 0)
        {
            break;
        }
        if(got == 0)
        {
            continue;
        }
        // Only bitmap subtitles are timed.
        if(slot->subtitle.format != 0)
        {
            FFmpeg::avsubtitle_free(&slot->subtitle);
            continue;
        }
        slot->serial = decoder.GetPacketSerial();
        // Subtitle times are in microseconds: 2500000 gives 2.5 s.
        slot->pts = slot->subtitle.pts != AV_NOPTS_VALUE ? static_cast<double>(slot->subtitle.pts) / AV_TIME_BASE : 0.0;
        slot->position = -1;
        slot->width = decoder.GetCodecContext()->width;
        slot->height = decoder.GetCodecContext()->height;
        slot->uploaded = false;
        subtitleQueue.Enqueue();
    }
    return 0;
}
